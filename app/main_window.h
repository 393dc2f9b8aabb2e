// The main window: a full-screen dialog without controls that owns the other windows and
// is the program's command hub (its commands and messages: foundation/program_messages.h).
#pragma once

#include <windows.h>
#include <string>

#include "foundation/program_messages.h"

// The single-instance event's name.
extern const wchar_t* const SingleInstanceEventName;

INT_PTR CALLBACK MainDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ShowInFront();
// Command 1003: opens the path in the album editor and hides the 3-D window; true when the
// editor opened. Otherwise the 3-D window is shown with its current screen, so that a path
// that does not open never leaves the user without a screen.
bool OpenInEditor(const std::wstring& path);
void ExitProgram();
