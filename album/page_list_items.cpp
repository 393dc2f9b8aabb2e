/*
 * Puts page pictures and captions into the editor's page list. AddPageListItem makes an item;
 * SetPageListItemBitmap refreshes one through FitPageListItem and has the list window repainted.
 */
#include "album/page_list_items.h"

#include <string>
#include <utility>

#include "album/editor_state.h"
#include "foundation/file_kind.h"
#include "foundation/image_helpers.h"

void FitPageListItem(GpBitmap* bitmap, CThumbItem* item)
{
    // The page list must exist here; SetPageListItemBitmap checks that before calling.
    const CThumbList& list = *AlbumEditor.pageList;
    RECT placed{};
    BitmapPtr fitted = ScaleBitmap(list.thumbWidth, bitmap, list.thumbHeight, PlaceFit, true, &placed);
    // Picture and rectangle change together; without a scaled bitmap the item keeps both old ones.
    if (fitted) {
        item->thumbnail = std::move(fitted);
        item->imageRect = placed;
    }
}

CThumbItem* AddPageListItem(GpBitmap* bitmap, const wchar_t* caption, bool hasDeleteIcon)
{
    CThumbList* list = AlbumEditor.pageList.get();
    if (!list)
        return nullptr;
    CThumbItem* item = list->AddBitmapItem(bitmap, caption, FileKindAnyImage, 1);
    if (item)
        item->hasDeleteIcon = hasDeleteIcon ? 1 : 0;
    return item;
}

void SetPageListItemBitmap(GpBitmap* bitmap, const wchar_t* caption, CThumbItem* item)
{
    CThumbList* list = AlbumEditor.pageList.get();
    if (!list || !item)
        return;
    FitPageListItem(bitmap, item);
    item->text = caption ? std::wstring(caption).substr(0, ThumbTextMaxLength) : std::wstring();
    // These pointers may be null or name the same item; the refreshed item keeps its own mark.
    for (CThumbItem* marked : {list->dragItem, list->pressedItem, list->selectedItem})
        if (marked && marked != item)
            marked->selected = 0;
    // InvalidateRect with a null window would repaint all windows.
    if (AlbumEditor.pageListWindow)
        InvalidateRect(AlbumEditor.pageListWindow, nullptr, FALSE);
}

CThumbItem* PageListItem(int index)
{
    return AlbumEditor.pageList ? AlbumEditor.pageList->GetItem(index) : nullptr;
}
