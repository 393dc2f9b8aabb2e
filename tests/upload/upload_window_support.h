// What the upload's window tests share beside the skinned windows' support: waiting on a
// condition while the windows run, and taps as the system's own mouse input.
#pragma once

#include <windows.h>

#include <functional>

#include "app/skin_test_support.h"

// Pumps the thread's queue until done, at most about ten seconds (only a hang runs that long).
inline bool PumpUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 200 && !done(); ++i) {
        MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, 0);
        PumpMessages();
    }
    return done();
}

// The mouse's left button goes down or up at point (screen coordinates) as the system's input,
// and the messages it makes are handled.
inline void MouseButton(POINT point, DWORD button)
{
    SetCursorPos(point.x, point.y);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = button;
    SendInput(1, &input, sizeof(input));
    for (int i = 0; i < 3; ++i) {
        MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, 0);
        PumpMessages();
    }
}
inline void Press(POINT point) { MouseButton(point, MOUSEEVENTF_LEFTDOWN); }
inline void Release(POINT point) { MouseButton(point, MOUSEEVENTF_LEFTUP); }
inline void Tap(POINT point)
{
    Press(point);
    Release(point);
}
