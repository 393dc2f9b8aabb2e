#include "album/photo_strip.h"

#include "album/basket_file.h"
#include "album/editor_panel.h"
#include "album/editor_state.h"
#include "album/photo_basket.h"
#include "foundation/file_kind.h"
#include "foundation/program_messages.h"

namespace {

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
    CThumbList* strip = AlbumEditor.photoStrip.get();
    const CThumbItem* item = strip ? strip->ItemById(static_cast<uint64_t>(itemId)) : nullptr;
    if (!item)
        return;
    // The strip leaves out basket entries that are no image, so its index is only a first guess.
    RemoveBasketPhoto(item->text, item->index);
    strip->RemoveItemAnimated(item->index);
}

// After a removal the first photo in view becomes the selected one.
void SelectFirstVisiblePhoto()
{
    if (AlbumEditor.photoStrip && AlbumEditor.photoStrip->firstVisible)
        SelectAndShow(AlbumEditor.photoStrip.get(), AlbumEditor.photoStrip->firstVisible->index);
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
    L"PhotoStripDlgProc", DragSourceKind::Photo, &AlbumEditorState::photoStripWindow, &AlbumEditorState::photoStrip,
    &AlbumEditorState::photoStripPanel,
    &PhotoStripSkin, RECT{100, 508, 924, 600}, nullptr, PhotoStripPollTimerId,
    FillPhotoStrip, nullptr, nullptr, OnStripMessage};

}  // namespace

void RefillPhotoStrip()
{
    if (!AlbumEditor.photoStrip || !PhotoBasket)
        return;
    AlbumEditor.photoStrip->Fill(PhotoBasket, nullptr, FileKindAnyImage);
    AlbumEditor.photoStrip->Relayout();
    if (AlbumEditor.photoStripWindow)
        InvalidateRect(AlbumEditor.photoStripWindow, nullptr, FALSE);
}

INT_PTR CALLBACK PhotoStripDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunEditorPanelProc(PhotoStripKind, window, message, wParam, lParam);
}
