// The page list: one thumbnail per album page, the cover first, left of the album editor's
// page area. A tap goes to the page; in delete mode it asks to delete it. Its items, which the
// editor changes as pages change, are page_list_items.h. GUI thread only.
#pragma once

#include <windows.h>

// Sets the list up and adds one item per album page (also on MessagePageListRebuild).
int InitPageList(HWND window);
// Makes the editor's current page current in the album and selects its item.
void SelectCurrentPageInList();
INT_PTR CALLBACK PageListDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
