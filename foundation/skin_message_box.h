// The message box of the program's own windows.
#pragma once

#include <windows.h>

// Message box types: 2 gives the buttons 7, 8 and 9; 4 the single button 9 (OK).
constexpr int MessageBoxYesNoCancel = 2;
constexpr int MessageBoxOk = 4;

// Shows the text over the parent and returns the id of the button pressed.
int ShowSkinMessageBox(const wchar_t* text, HWND parent, int type);
