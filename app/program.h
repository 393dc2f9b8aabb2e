// The program's start-up, message loop and shut-down.
#pragma once

#include <windows.h>

// Runs the whole program; the exit code.
int RunProgram(HINSTANCE instance, const wchar_t* arguments);
// The single-instance wake-up thread: brings the main window to the front whenever another
// start signals the event, until the exit command signals it with ExitRequested set.
DWORD WINAPI InstanceWakeThreadProc(void* event);
// The one message loop of the GUI thread; the WM_QUIT code.
int RunMessageLoop();
