// The album editor's title bar and menu strip: the caption, the three tabs, the launcher,
// minimise and close buttons, and the New, Open, Save, Save as, Export and Print buttons.
// A child dialog of the editor window, drawn from its own back buffer. GUI thread only.
#pragma once

#include <windows.h>

extern HWND TitleBarWindow;

// Loads the images and composes the menu strips and tab images; false when one is missing.
bool LoadTitleBarSkins();
void FreeTitleBarSkins();
// Redraws the back buffer; does not invalidate the window.
void RenderAlbumEditorTitleBar();
// Saves the album to its own file behind the busy pop-up; true when saved.
bool SaveAlbumInPlace(bool closeAtOnce);
INT_PTR CALLBACK TitleBarDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
