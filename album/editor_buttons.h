// The two buttons that frame the photo strip: add photos (a short press animation, then the
// album photo picker) and delete mode (on and off). GUI thread only.
#pragma once

#include <windows.h>

bool LoadAddButtonSkins();
void FreeAddButtonSkins();
bool LoadDeleteButtonSkins();
void FreeDeleteButtonSkins();
// Switches the lists' delete messages and redraws the editor for the mode.
void SetAlbumEditorDeleteMode(bool on);
INT_PTR CALLBACK AddButtonDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DeleteButtonDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
