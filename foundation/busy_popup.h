// The busy pop-up: a full-screen window on a thread of its own that shows the screen
// darkened, a panel with a running animation and a text while the GUI thread works. The
// caller finishes it with a final text, either at once or after a success picture.
//
// Show, finish and close are called from one thread (the GUI thread). The pop-up's thread
// runs its own nested loop with its own done flag, so it never ends a modal loop of the
// GUI thread, and a GUI dialog closing never ends the pop-up.
#pragma once

#include <windows.h>
#include <atomic>

#include "foundation/gdiplus_handles.h"

// The pop-up's window, null while none is open. Written by the pop-up's thread; callers
// test it before finishing (a pop-up that failed to start is not finished).
extern std::atomic<HWND> BusyPopupWindow;
// The pop-up thread while it runs, null once it has ended; callers test it to tell whether
// a pop-up is still up (to ignore input meanwhile). The handle belongs to this module: it
// is closed when the thread is waited for, never by the thread itself.
extern std::atomic<HANDLE> BusyPopupThread;

// Longest text shown, terminator included; longer texts are cut.
constexpr size_t BusyPopupTextLength = 260;

// Shows the pop-up with the text over a copy of the background (null: a capture of the
// screen). An earlier pop-up still showing its success picture is waited for first. Returns
// as soon as the pop-up's window exists, or its thread has given up. Result 0.
int ShowBusyPopup(GpBitmap* background, const wchar_t* text);
// The same over a capture of the screen.
void ShowBusyPopup(const wchar_t* text);

// How the running animation ends: the pop-up closes at once, or the success or the failure
// picture and the final text stay for five seconds (a tap closes them earlier).
enum class BusyEnd { CloseAtOnce, Success, Failure };
// Ends the running animation with the final text (null: none). Nothing happens when no pop-up
// is open.
void EndBusyPopup(const wchar_t* finalText, BusyEnd end);
// The same: with showSuccess the success picture, else closed at once.
void FinishBusyPopup(const wchar_t* finalText, bool showSuccess);
// The end that shows how the work went.
constexpr BusyEnd BusyEndOf(bool succeeded) { return succeeded ? BusyEnd::Success : BusyEnd::Failure; }

// Closes an open pop-up at once in any state and waits until its thread has ended. For
// the exit path, before GDI+ shuts down; does nothing when no pop-up runs.
void CloseBusyPopup();
