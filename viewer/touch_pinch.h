// The touch panel's reports on their way to the viewer. The device library calls
// TouchPinchCallback on its reader thread; the callback only notes whether two fingers are down
// and queues the report, then rings a message-only window of the GUI thread, which hands the
// queued reports, in order, to the viewer. No scene state is touched on the reader thread.
#pragma once

#include <windows.h>

#include "touchpanel/touch_report.h"

void __cdecl TouchPinchCallback(TouchReport report);

// GUI thread: makes the doorbell window once; deliver receives each report on the GUI thread.
bool OpenTouchPinchHandover(void (*deliver)(const TouchReport& report));
void CloseTouchPinchHandover();
// Reports count only while this window is in front; null (the viewer is not shown) ignores them.
void SetTouchPinchTarget(HWND foregroundWindow);
// The most reports kept while the GUI thread is busy; older ones are dropped first.
constexpr size_t MaxQueuedTouchReports = 256;
