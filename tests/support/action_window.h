// A message-only window that runs scripted actions inside whatever loop takes its messages:
// posted ones (WM_APP, wParam the index of the action) and one repeated on a timer until it
// says stop. Lets a test script what happens inside a modal loop.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "foundation/win_handles.h"

class ActionWindow {
public:
    ActionWindow()
    {
        WNDCLASSEXW description{};
        description.cbSize = sizeof(description);
        description.lpfnWndProc = Proc;
        description.hInstance = GetModuleHandleW(nullptr);
        description.lpszClassName = L"PictovaTestActions";
        RegisterClassExW(&description);
        window_.reset(CreateWindowExW(0, description.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      GetModuleHandleW(nullptr), this));
    }
    ActionWindow(const ActionWindow&) = delete;
    ActionWindow& operator=(const ActionWindow&) = delete;
    bool ok() const { return window_.get() != nullptr; }

    void Post(std::function<void()> action)
    {
        actions_.push_back(std::move(action));
        PostMessageW(window_.get(), WM_APP, actions_.size() - 1, 0);
    }
    // Runs check every 20 ms until it returns true.
    void Repeat(std::function<bool()> check)
    {
        repeated_ = std::move(check);
        SetTimer(window_.get(), 1, 20, nullptr);
    }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<ActionWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == WM_APP && wParam < self->actions_.size()) {
            const std::function<void()> action = self->actions_[wParam];  // actions may post more
            action();
            return 0;
        }
        if (self && message == WM_TIMER && self->repeated_) {
            const std::function<bool()> check = self->repeated_;
            if (check()) {
                KillTimer(window, 1);
                self->repeated_ = nullptr;
            }
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    UniqueWindow window_;
    std::vector<std::function<void()>> actions_;
    std::function<bool()> repeated_;
};
