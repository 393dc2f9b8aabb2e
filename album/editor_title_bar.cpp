#include "album/editor_title_bar.h"

HWND TitleBarWindow = nullptr;

bool LoadTitleBarSkins() { return true; }
void FreeTitleBarSkins() {}
void RenderAlbumEditorTitleBar() {}
bool SaveAlbumInPlace(bool) { return false; }
INT_PTR CALLBACK TitleBarDlgProc(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return message == WM_INITDIALOG;
}
