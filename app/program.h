// The program's start-up, message loop and shut-down.
#pragma once

#include <windows.h>

// Runs the whole program; the exit code.
int RunProgram(HINSTANCE instance, const wchar_t* arguments);
// The one message loop of the GUI thread; the WM_QUIT code.
int RunMessageLoop();
