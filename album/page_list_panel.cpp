#include "album/page_list_panel.h"

HWND PageListWindow = nullptr;
CThumbList* PageList = nullptr;

int InitPageList(HWND) { return 1; }
CThumbItem* AddPageListItem(GpBitmap*, const wchar_t*, bool) { return nullptr; }
void SetPageListItemBitmap(GpBitmap*, const wchar_t*, CThumbItem*) {}
CThumbItem* PageListItem(int) { return nullptr; }
void SelectCurrentPageInList() {}
INT_PTR CALLBACK PageListDlgProc(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return message == WM_INITDIALOG;
}
