// The page list's items, one per album page with the cover first: what the editor's drawing and
// input change in the list (AlbumEditor.pageList) when a page is added or drawn anew. The panel
// window that shows the list is page_list_panel.h. GUI thread only.
#pragma once

#include "foundation/gdiplus_handles.h"

struct CThumbItem;

// Appends a page item showing the bitmap (the caller keeps it); null without the list.
CThumbItem* AddPageListItem(GpBitmap* bitmap, const wchar_t* caption, bool hasDeleteIcon);
// Refreshes the item of a page that changed (the caller keeps the bitmap).
void SetPageListItemBitmap(GpBitmap* bitmap, const wchar_t* caption, CThumbItem* item);
// The item of the page with this index, or null.
CThumbItem* PageListItem(int index);
// The picture of the page, fitted into its item as the list fits a new item's.
void FitPageListItem(GpBitmap* bitmap, CThumbItem* item);
