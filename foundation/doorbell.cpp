/*
 * Carries a ring from any thread to the thread that opened the bell, by posting a message to a
 * hidden window. The atomic handle is the only state shared between threads. Rings carry no data
 * and each posts its own message, so an answer must cope with finding nothing new.
 */
#include "foundation/doorbell.h"

#include "foundation/guarded_call.h"
#include "foundation/program_messages.h"

bool Doorbell::Open()
{
    if (window_.load())
        return true;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = className_;
    RegisterClassExW(&windowClass);  // fails harmlessly when a bell of the class was opened before
    const HWND window = CreateWindowExW(0, className_, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (!window)
        return false;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    window_.store(window);
    return true;
}

void Doorbell::Close()
{
    // The exchange empties the handle before the window goes, so a second Close does nothing.
    // DestroyWindow works only on the thread that made the window.
    if (const HWND window = window_.exchange(nullptr))
        DestroyWindow(window);
}

void Doorbell::Ring() const
{
    if (const HWND window = window_.load())
        PostMessageW(window, MessageDoorbellRing, 0, 0);
}

LRESULT CALLBACK Doorbell::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto defaultHandling = [&] { return DefWindowProcW(window, message, wParam, lParam); };
    if (message != MessageDoorbellRing)
        return defaultHandling();
    const auto* bell = reinterpret_cast<const Doorbell*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return GuardedCall(L"Doorbell", defaultHandling, [bell] {
        // Null for a message handled before Open has stored the pointer.
        if (bell && bell->answer_)
            bell->answer_();
        return LRESULT{0};
    });
}
