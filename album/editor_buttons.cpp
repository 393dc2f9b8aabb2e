#include "album/editor_buttons.h"

HWND AddButtonWindow = nullptr;
HWND DeleteButtonWindow = nullptr;
int AlbumDeleteMode = 0;
int AddButtonFrame = 0;

bool LoadAddButtonSkins() { return true; }
void FreeAddButtonSkins() {}
bool LoadDeleteButtonSkins() { return true; }
void FreeDeleteButtonSkins() {}
void SetAlbumEditorDeleteMode(bool) {}
INT_PTR CALLBACK AddButtonDlgProc(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return message == WM_INITDIALOG;
}
INT_PTR CALLBACK DeleteButtonDlgProc(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return message == WM_INITDIALOG;
}
