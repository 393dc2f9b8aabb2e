#include "viewer/touch_pinch.h"

#include <atomic>
#include <utility>

#include "foundation/guarded_call.h"
#include "foundation/handover_queue.h"
#include "foundation/program_messages.h"
#include "scene/render_window.h"
#include "viewer/viewer_state.h"

namespace {

constexpr wchar_t DoorbellClass[] = L"PictovaTouchDoorbell";

// Written on the GUI thread, read on the reader thread.
std::atomic<HWND> Doorbell{nullptr};
std::atomic<HWND> Target{nullptr};
// The reports on their way; the ring posts to the doorbell of the GUI thread.
HandoverQueue<TouchReport> Queue(
    [] {
        if (const HWND bell = Doorbell.load())
            PostMessageW(bell, MessageTouchReportsQueued, 0, 0);
    },
    MaxQueuedTouchReports);
// GUI thread only.
void (*Deliver)(const TouchReport&) = nullptr;

void DeliverQueued()
{
    for (const TouchReport& report : Queue.TakeAll())
        if (Deliver)
            Deliver(report);
}

LRESULT CALLBACK DoorbellProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto defaultHandling = [&] { return DefWindowProcW(window, message, wParam, lParam); };
    if (message != MessageTouchReportsQueued)
        return defaultHandling();
    return GuardedCall(L"DoorbellProc", defaultHandling, [] {
        DeliverQueued();
        RequestFrames();  // the reports may have started a move
        return LRESULT{0};
    });
}

void QueueReport(const TouchReport& report)
{
    const HWND bell = Doorbell.load();
    const HWND target = Target.load();
    if (!bell || !target || GetForegroundWindow() != target)
        return;
    if (report.touchCount == 2)
        TwoFingerTouch.store(1);
    else if (report.touchCount == 1)
        TwoFingerTouch.store(0);
    else
        return;
    // One ring per batch: the GUI thread takes everything queued when it answers.
    Queue.Push(report);
}

}  // namespace

// Runs on Tactilink's reader thread, whose frames no exception may cross.
void __cdecl TouchPinchCallback(TouchReport report)
{
    GuardedCall(L"TouchPinchCallback", [&] { QueueReport(report); });
}

bool OpenTouchPinchHandover(void (*deliver)(const TouchReport& report))
{
    Deliver = deliver;
    if (Doorbell.load())
        return true;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DoorbellProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = DoorbellClass;
    RegisterClassExW(&windowClass);
    const HWND window =
        CreateWindowExW(0, DoorbellClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    Doorbell.store(window);
    return window != nullptr;
}

void CloseTouchPinchHandover()
{
    Target.store(nullptr);
    if (const HWND window = Doorbell.exchange(nullptr))
        DestroyWindow(window);
    Queue.Clear();
}

void SetTouchPinchTarget(HWND foregroundWindow) { Target.store(foregroundWindow); }
