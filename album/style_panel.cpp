#include "album/style_panel.h"

HWND StylePanelWindow = nullptr;
CThumbList* StylePanelList = nullptr;

int FillStylePanel(bool) { return 1; }
void SelectCurrentStyleInPanel() {}
INT_PTR CALLBACK StylePanelDlgProc(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return message == WM_INITDIALOG;
}
