// The page list: one thumbnail per album page, the cover first, left of the album editor's
// page area. A tap goes to the page; in delete mode it asks to delete it. GUI thread only.
#pragma once

#include <windows.h>

#include "foundation/gdiplus_handles.h"

class CThumbList;
struct CThumbItem;

extern HWND PageListWindow;
extern CThumbList* PageList;

// Sets the list up and adds one item per album page (also on MessagePageListRebuild).
int InitPageList(HWND window);
// Appends a page item showing the bitmap (the caller keeps it).
CThumbItem* AddPageListItem(GpBitmap* bitmap, const wchar_t* caption, bool hasDeleteIcon);
// Refreshes the item of a page that changed (the caller keeps the bitmap).
void SetPageListItemBitmap(GpBitmap* bitmap, const wchar_t* caption, CThumbItem* item);
// The item of the page with this index, or null.
CThumbItem* PageListItem(int index);
// Makes the editor's current page current in the album and selects its item.
void SelectCurrentPageInList();
INT_PTR CALLBACK PageListDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
