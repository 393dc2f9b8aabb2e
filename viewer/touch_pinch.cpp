#include "viewer/touch_pinch.h"

#include <atomic>
#include <utility>

#include "foundation/doorbell.h"
#include "foundation/guarded_call.h"
#include "foundation/handover_queue.h"
#include "scene/render_window.h"
#include "viewer/viewer_state.h"

namespace {

void DeliverQueued();

// Rings the GUI thread: the reader thread pushes, the GUI thread answers.
Doorbell Bell(L"PictovaTouchDoorbell", DeliverQueued);
// Written on the GUI thread, read on the reader thread.
std::atomic<HWND> Target{nullptr};
// The reports on their way.
HandoverQueue<TouchReport> Queue([] { Bell.Ring(); }, MaxQueuedTouchReports);
// GUI thread only.
void (*Deliver)(const TouchReport&) = nullptr;

void DeliverQueued()
{
    for (const TouchReport& report : Queue.TakeAll())
        if (Deliver)
            Deliver(report);
    RequestFrames();  // the reports may have started a move
}

void QueueReport(const TouchReport& report)
{
    const HWND target = Target.load();
    if (!Bell.IsOpen() || !target || GetForegroundWindow() != target)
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
    return Bell.Open();
}

void CloseTouchPinchHandover()
{
    Target.store(nullptr);
    Bell.Close();
    Queue.Clear();
}

void SetTouchPinchTarget(HWND foregroundWindow) { Target.store(foregroundWindow); }
