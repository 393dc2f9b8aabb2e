#include "album/photo_strip.h"

HWND PhotoStripWindow = nullptr;
CThumbList* PhotoStripList = nullptr;

void RefillPhotoStrip() {}
INT_PTR CALLBACK PhotoStripDlgProc(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return message == WM_INITDIALOG;
}
