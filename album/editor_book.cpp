/*
 * Gets the album editor's page turn and picture slots ready for the page shown. FillPageTurn looks
 * up which picture each of the turn's four places needs and makes those chosen by a bit mask.
 * SetupPageTurnImages calls it for all places or one and then hides the title field, while
 * TurnPicturesShowing finds the bits of the places that show a given picture. These read the
 * shared AlbumEditor, so a mask holds only while its cover mode and turn direction stay the same.
 * LayoutPageSlots works separately, on the current page's slots.
 */
#include "album/editor_book.h"

#include <array>

#include "album/editor_state.h"
#include "album/pixel_copy.h"
#include "foundation/image_helpers.h"
#include "foundation/soft_keyboard.h"

namespace {

// The turn replaces and frees its pictures, so those the editor keeps are handed over as copies.
BitmapPtr CopyOf(const BitmapPtr& image) { return image ? CloneBitmap(image.get()) : BitmapPtr(); }

// What the open cover shows: page 1, or without it the book's back with page style 1's empty
// pages. Made once for both halves.
struct OpenCover {
    BitmapPtr picture;
    bool empty = false;  // page 1 is missing
    bool made = false;
};

const OpenCover& OpenCoverOf(CAlbum& album, OpenCover& cover)
{
    if (!cover.made) {
        // Set before rendering, so that a failed attempt is not repeated for the other half.
        cover.made = true;
        cover.picture = album.RenderPageAt(1);
        cover.empty = !cover.picture;
        if (cover.empty)
            cover.picture = CloneBitmap(album.coverStyle.backImage.get());
    }
    return cover;
}

// One half of the open cover: 1 the left, 2 the right.
BitmapPtr MakeOpenCoverHalf(CAlbum& album, const OpenCover& cover, int half)
{
    if (!cover.picture)
        return {};
    const RECT size = GetBitmapRect(cover.picture.get());
    // Both halves get the same width and an odd last column is left out: a width of 881 gives two
    // halves of 440.
    const int w = (size.right - size.left) / 2;
    const int h = size.bottom - size.top;
    BitmapPtr made = CreateFilledBitmap(w, h, 0);
    if (!made)
        return {};
    const RECT part = half == 1 ? RECT{0, 0, w, h} : RECT{w, 0, 2 * w, h};
    // An opaque page's rows are copied, which gives what drawing them does.
    if (!CopyPixels(made.get(), POINT{0, 0}, cover.picture.get(), part, PixelCopy::OnlyOpaque))
        DrawBitmapOnBitmap(made.get(), RECT{0, 0, w, h}, cover.picture.get(), &part, PlaceFit);
    // Page style 1's empty pages are drawn only when page 1 is missing. If the album has no such
    // style either, the half shows the bare back.
    const AlbumTemplate* first = cover.empty ? album.GetTemplate(1) : nullptr;
    if (!first)
        return made;
    const AlbumCoverStyle& style = album.coverStyle;
    if (half == 1 && first->leftImage)
        DrawBitmapOnBitmap(made.get(), style.leftPageRect, first->leftImage.get(), nullptr, PlaceFit);
    if (half == 2 && first->rightImage) {
        // rightPageRect is measured across the whole open cover, while this bitmap starts at its
        // middle, so the rectangle moves left by w: with w 440, a left edge of 460 becomes 20.
        const RECT& r = style.rightPageRect;
        DrawBitmapOnBitmap(made.get(), RECT{r.left - w, r.top, r.right - w, r.bottom}, first->rightImage.get(),
                           nullptr, PlaceFit);
    }
    return made;
}

BitmapPtr MakeTurnPicture(TurnPicture picture, OpenCover& cover)
{
    CAlbum& album = *AlbumEditor.album;
    const int current = AlbumEditor.currentPage;
    // A negative neighbour means there is no page to turn to in that direction; the editor's blank
    // pages are shown instead.
    const int neighbour = NeighbourPage(current, AlbumEditor.turnBackward, album.GetPageCount());
    switch (picture) {
    case TurnPicture::HelpPage:
        return CopyOf(AlbumEditor.helpPage);
    case TurnPicture::Cover:
        return album.GetSideImage(SideCover, 0);
    case TurnPicture::OpenCoverLeft:
        return MakeOpenCoverHalf(album, OpenCoverOf(album, cover), 1);
    case TurnPicture::OpenCoverRight:
        return MakeOpenCoverHalf(album, OpenCoverOf(album, cover), 2);
    case TurnPicture::CurrentLeft:
        return album.GetSideImage(SideLeft, current);
    case TurnPicture::CurrentRight:
        return album.GetSideImage(SideRight, current);
    case TurnPicture::NeighbourLeft:
        return neighbour < 0 ? CopyOf(AlbumEditor.blankLeft) : album.GetSideImage(SideLeft, neighbour);
    case TurnPicture::NeighbourRight:
        return neighbour < 0 ? CopyOf(AlbumEditor.blankRight) : album.GetSideImage(SideRight, neighbour);
    }
    return {};
}

std::array<TurnPicture, 4> TurnPictureList()
{
    // The position in this array is the bit number in the masks: 0 shown left, 1 shown right, 2
    // next left, 3 next right. The targets in FillPageTurn have to keep the same order.
    const TurnPictures pictures = PageTurnPictures(AlbumEditor.coverMode, AlbumEditor.turnBackward);
    return {pictures.shownLeft, pictures.shownRight, pictures.nextLeft, pictures.nextRight};
}

}  // namespace

CPageTurn* FillPageTurn(unsigned which)
{
    if (!AlbumEditor.album || !AlbumEditor.coverTurn || !AlbumEditor.spreadTurn)
        return nullptr;
    // Page 0 is the cover, so the mode has to be set before TurnPictureList reads it. On other
    // pages the mode stays as it was.
    if (AlbumEditor.currentPage == 0)
        AlbumEditor.coverMode = true;
    CPageTurn* turn = ActivePageTurn();
    const std::array<TurnPicture, 4> pictures = TurnPictureList();
    PageTurnImage* const targets[] = {&turn->shownLeft, &turn->shownRight, &turn->nextLeft, &turn->nextRight};
    // Lives for one call: both halves of the open cover share one rendering of page 1, and a later
    // call renders it afresh.
    OpenCover cover;
    for (size_t i = 0; i < pictures.size(); ++i) {
        // A mask of 5 makes the shown left and the next left picture; the other two places keep
        // what they had.
        if (which & (1u << i)) {
            // The old picture is freed first, so that old and new do not take up memory together.
            targets[i]->image.reset();
            targets[i]->image = MakeTurnPicture(pictures[i], cover);
        }
    }
    turn->SetOverlay(EditorLayout::Spread, AlbumEditor.album->coverStyle.backImageName.c_str());
    return turn;
}

unsigned TurnPicturesShowing(TurnPicture picture)
{
    const std::array<TurnPicture, 4> pictures = TurnPictureList();
    unsigned bits = 0;
    for (size_t i = 0; i < pictures.size(); ++i)
        bits |= pictures[i] == picture ? 1u << i : 0u;
    return bits;
}

void LayoutPageSlots()
{
    if (!AlbumEditor.album)
        return;
    CAlbum& album = *AlbumEditor.album;
    const AlbumPage* page = album.GetCurrentPage();
    if (!page)
        return;
    const RECT icon = AlbumEditor.editIcon ? GetBitmapRect(AlbumEditor.editIcon.get()) : RECT{};
    const SIZE iconSize{icon.right - icon.left, icon.bottom - icon.top};
    // Template 0 is the cover, which has a right picture only in this layout. When a page's style
    // is not found, the slots stay as they were.
    if (page->templateIndex == 0) {
        AlbumEditor.slots = LayoutCoverSlots(album.coverStyle, page->right.get(), iconSize);
    } else if (const AlbumTemplate* style = album.GetTemplate(page->templateIndex)) {
        AlbumEditor.slots = LayoutSpreadSlots(*style, page->left.get(), page->right.get(), iconSize);
    }
}

CPageTurn* SetupPageTurnImages(int kind)
{
    // Kind 3 gives 1 << 2, the next left picture alone. A kind outside 0 to 4 remakes no picture,
    // yet the overlay is still set and the turn returned.
    CPageTurn* turn = FillPageTurn(kind == 0 ? AllTurnPictures : kind >= 1 && kind <= 4 ? 1u << (kind - 1) : 0u);
    if (!turn)
        return nullptr;
    const HWND field = AlbumEditor.titleField;
    // On page 0 the title field stays as it is; on other pages the soft keyboard goes away
    // together with it.
    if (field && IsWindowVisible(field) && AlbumEditor.currentPage != 0) {
        HideSoftKeyboard();
        ShowWindow(field, SW_HIDE);
    }
    turn->ShowCornerHint(true);
    return turn;
}
