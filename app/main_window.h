// The main window: a full-screen dialog without controls that owns the other windows and
// is the program's command hub (its commands and messages: foundation/program_messages.h).
#pragma once

#include <windows.h>

#include "foundation/program_messages.h"

// The single-instance event's name.
extern const wchar_t* const SingleInstanceEventName;

INT_PTR CALLBACK MainDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ShowInFront();
void ExitProgram();
