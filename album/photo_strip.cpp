#include "album/photo_strip.h"

#include "album/basket_file.h"
#include "album/editor_buttons.h"
#include "album/editor_panel.h"
#include "album/photo_basket.h"
#include "foundation/file_kind.h"
#include "foundation/program_messages.h"
#include "foundation/thumb_list.h"

HWND PhotoStripWindow = nullptr;
CThumbList* PhotoStripList = nullptr;

namespace {

EditorPanelState PhotoStripState;

const PanelListSkin PhotoStripSkin = {
    RECT{0, 0, 824, 92}, RECT{40, 0, 760, 92}, RECT{40, 1, 160, 90}, L"bg_bt_1024_92.png",
    {L"icon_back.png", L"icon_back.png", nullptr}, {L"icon_next.png", L"icon_next.png", nullptr},
    L"Album_Bottom_Focus.png", nullptr, L"Album_File_Shadow_L.png", L"Album_File_Shadow_R.png",
    L"Album_Bottom_Shadow.png", POINT{75, 0}, ListThumbBox{22, 7, 75, 75}, ListLabelBand{0, 50, 32, true},
    0, 6, 1, PhotoStripAnimTimerId, MessageEditorItemTapped, MessageThumbsLoaded, MessageEditorItemDropped};

// The basket's entries again, read from its file, in the strip.
bool FillPhotoStrip(HWND)
{
    DeletePathList(PhotoBasket);
    LoadPhotoBasket();
    RefillPhotoStrip();
    return true;
}


// Delete mode: a tapped photo leaves the basket and slides out of the strip.
void RemoveTappedPhoto(LPARAM itemId)
{
    const CThumbItem* item = PhotoStripList ? PhotoStripList->ItemById(static_cast<uint64_t>(itemId)) : nullptr;
    if (!item)
        return;
    // The strip leaves out basket entries that are no image, so its index is only a first guess.
    RemoveBasketPhoto(item->text, item->index);
    PhotoStripList->RemoveItemAnimated(item->index);
}

// After a removal the first photo in view becomes the selected one.
void SelectFirstVisiblePhoto()
{
    if (PhotoStripList && PhotoStripList->firstVisible)
        SelectAndShow(PhotoStripList, PhotoStripList->firstVisible->index);
}

bool OnStripMessage(HWND, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case MessageEditorDeletePage:
        RemoveTappedPhoto(lParam);
        return true;
    case MessageEditorPageRemoved:
        SelectFirstVisiblePhoto();
        return true;
    default:
        return false;
    }
}

const EditorPanelKind PhotoStripKind = {
    L"PhotoStripDlgProc", DragSourceKind::Photo, &PhotoStripWindow, &PhotoStripList, &PhotoStripState,
    &PhotoStripSkin, RECT{100, 508, 924, 600}, nullptr, PhotoStripPollTimerId,
    FillPhotoStrip, nullptr, nullptr, OnStripMessage};

}  // namespace

void RefillPhotoStrip()
{
    if (!PhotoStripList || !PhotoBasket)
        return;
    PhotoStripList->Fill(PhotoBasket, nullptr, FileKindAnyImage);
    PhotoStripList->Relayout();
    if (PhotoStripWindow)
        InvalidateRect(PhotoStripWindow, nullptr, FALSE);
}

void RefreshAfterPhotoPicker()
{
    PrunePhotoBasket();
    RefillPhotoStrip();
    // Delete mode never outlives a visit to the picker.
    SetAlbumEditorDeleteMode(false);
}

INT_PTR CALLBACK PhotoStripDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunEditorPanelProc(PhotoStripKind, window, message, wParam, lParam);
}
