// Input as the hardware gives it: through the system's input queue (SendInput), so that the
// window under the pointer gets the messages the way a touch or a mouse makes them.
#pragma once

#include <windows.h>

// The left button pressed or let go at a point of the screen.
inline void InjectLeftButton(POINT screen, bool down)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
    SendInput(1, &input, sizeof(input));
}
