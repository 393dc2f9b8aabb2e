// The album's pictures: page sides, the cover, whole pages (the cover, or a spread of two sides
// on the open-book background) and page thumbnails, all GDI+ bitmaps.
#include "album/album_document.h"

#include <algorithm>

#include "foundation/image_helpers.h"
#include "foundation/photo_loading.h"
#include "foundation/rect_geometry.h"

namespace {

constexpr Gdiplus::ARGB White = 0xFFFFFFFF;
constexpr Gdiplus::ARGB Transparent = 0x00000000;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

BitmapPtr CopyOf(const BitmapPtr& image) { return image ? CloneBitmap(image.get()) : BitmapPtr(); }

// A slot's photo through its crop (empty: the whole photo), fitted into its place.
void DrawSlotPhoto(GpBitmap* canvas, const AlbumPhotoSlot& slot)
{
    if (!slot.image || !IsDrawablePlace(slot.place))
        return;
    DrawBitmapOnBitmap(canvas, slot.place, slot.image.get(), IsRectEmpty(slot.crop) ? nullptr : &slot.crop, PlaceFit);
}

void DrawTitle(GpBitmap* canvas, const AlbumCoverStyle& style, const std::wstring& title, bool rightToLeft)
{
    if (!title.empty())
        DrawTextOnBitmap(style.titleRect, style.titleColor, style.fontFace.c_str(), static_cast<float>(style.fontSize),
                         rightToLeft, canvas, title.c_str());
}

const std::array<RECT, AlbumSlotCount>& TemplateSlots(const AlbumTemplate& style, int kind)
{
    return kind == SideLeft ? style.leftSlots : style.rightSlots;
}

AlbumSide* CoverSide(const std::vector<std::unique_ptr<AlbumPage>>& pages)
{
    if (pages.empty() || !pages.front()->right || pages.front()->right->kind != SideCover)
        return nullptr;
    return pages.front()->right.get();
}

}  // namespace

bool CAlbum::LoadSlotPhoto(AlbumPhotoSlot& slot, bool reload)
{
    if (reload)
        slot.image.reset();
    if (!slot.image && HasPhoto(slot)) {
        const std::wstring file = SlotPhotoFile(slot);
        if (!file.empty())
            slot.image = LoadPhoto(file, 0, 0, nullptr, nullptr);
    }
    return slot.image != nullptr;
}

void CAlbum::ReleasePhotoUnlessCurrent(AlbumPage* page, AlbumPhotoSlot& slot)
{
    if (page != currentPage)
        slot.image.reset();
}

BitmapPtr CAlbum::RenderSide(AlbumPage* page, int kind, bool reload)
{
    if (templates.empty() || !page)
        return {};
    if (kind == SideCover)
        return RenderCover(reload);
    const AlbumTemplate* style = GetTemplate(page->templateIndex);
    if (!style)
        return {};
    const bool left = kind == SideLeft;
    AlbumSide* side = left ? page->left.get() : page->right.get();
    if (!side || side->kind != kind)
        return {};
    if (side->image) {
        if (!reload)
            return CloneBitmap(side->image.get());
        side->image.reset();
    }
    const RECT area = left ? coverStyle.leftPageRect : coverStyle.rightPageRect;
    BitmapPtr canvas = coverStyle.backImage
                           ? CropBitmap(coverStyle.backImage.get(), area.left, area.top, area.right, area.bottom)
                           : CreateFilledBitmap(Width(area), Height(area), White);
    if (!canvas)
        return {};
    GpBitmap* const background = left ? style->leftImage.get() : style->rightImage.get();
    if (background)
        DrawBitmapOnBitmap(canvas.get(), GetBitmapRect(canvas.get()), background, nullptr, PlaceFit);
    const std::array<RECT, AlbumSlotCount>& rects = TemplateSlots(*style, kind);
    for (int i = 0; i < AlbumSlotCount; ++i) {
        AlbumPhotoSlot& slot = side->slots[i];
        FillRectOnBitmap(canvas.get(), White, rects[i]);
        if (reload || !slot.image)
            LoadSlotPhoto(slot, reload);
        DrawSlotPhoto(canvas.get(), slot);
        ReleasePhotoUnlessCurrent(page, slot);
    }
    return canvas;
}

BitmapPtr CAlbum::RenderCover(bool reload)
{
    AlbumSide* side = CoverSide(pages);
    BitmapPtr canvas = side ? DrawCover(reload || !side->slots[0].image) : BitmapPtr();
    if (canvas)
        DrawTitle(canvas.get(), coverStyle, side->slots[1].caption, rightToLeft != 0);
    return canvas;
}

BitmapPtr CAlbum::RenderCoverPlain()
{
    const AlbumSide* side = CoverSide(pages);
    return side ? DrawCover(HasPhoto(side->slots[0])) : BitmapPtr();
}

// The cover without its title: on a transparent canvas of the cover frame's size, the photo
// slot filled white, the photo (loaded again when asked) and the frame over it.
BitmapPtr CAlbum::DrawCover(bool reloadPhoto)
{
    const AlbumTemplate* cover = GetTemplate(0);
    AlbumSide* side = CoverSide(pages);
    if (!cover || !side || !cover->rightImage)
        return {};
    const RECT frame = GetBitmapRect(cover->rightImage.get());
    BitmapPtr canvas = CreateFilledBitmap(Width(frame), Height(frame), Transparent);
    if (!canvas)
        return {};
    FillRectOnBitmap(canvas.get(), White, cover->rightSlots[0]);
    AlbumPhotoSlot& photo = side->slots[0];
    if (reloadPhoto)
        LoadSlotPhoto(photo, true);
    DrawSlotPhoto(canvas.get(), photo);
    ReleasePhotoUnlessCurrent(pages.front().get(), photo);
    DrawBitmapOnBitmap(canvas.get(), frame, cover->rightImage.get(), nullptr, PlaceFit);
    return canvas;
}

int CAlbum::RedrawCoverSide(AlbumSide* side, bool reload)
{
    if (!currentTemplate || !side || !side->image)
        return 0;
    AlbumPhotoSlot& photo = side->slots[0];
    LoadSlotPhoto(photo, reload || !photo.image);
    GpBitmap* canvas = side->image.get();
    FillRectOnBitmap(canvas, White, coverStyle.photoRect);
    DrawSlotPhoto(canvas, photo);
    if (coverStyle.frontImage)
        DrawBitmapOnBitmap(canvas, GetBitmapRect(canvas), coverStyle.frontImage.get(), nullptr, PlaceFit);
    DrawTitle(canvas, coverStyle, side->slots[1].caption, rightToLeft != 0);
    return 1;
}

int CAlbum::RedrawPageSlot(int slotIndex, AlbumSide* side, bool reload)
{
    if (slotIndex < 0 || slotIndex >= AlbumSlotCount || !currentTemplate || !side || !side->image)
        return 0;
    AlbumPhotoSlot& slot = side->slots[slotIndex];
    LoadSlotPhoto(slot, reload || !slot.image);
    FillRectOnBitmap(side->image.get(), White, TemplateSlots(*currentTemplate, side->kind)[slotIndex]);
    DrawSlotPhoto(side->image.get(), slot);
    return 1;
}

int CAlbum::RefreshSlot(int slotIndex, AlbumSide* side, int kind, bool reload)
{
    if (!side)
        return 0;
    if (side->image) {
        if (kind == SideCover)
            return RedrawCoverSide(side, reload);
        return RedrawPageSlot(slotIndex, side, reload);
    }
    return RenderSideInto(currentPage, kind, reload);
}

BitmapPtr CAlbum::RenderPage(AlbumPage* page)
{
    if (!page)
        return {};
    if (page->right && page->right->kind == SideCover)
        return page->right->image ? CloneBitmap(page->right->image.get()) : RenderCover(true);
    BitmapPtr right = page->right && page->right->image ? CopyOf(page->right->image) : RenderSide(page, SideRight, false);
    BitmapPtr left = page->left && page->left->image ? CopyOf(page->left->image) : RenderSide(page, SideLeft, false);
    const RECT leftSize = left ? GetBitmapRect(left.get()) : RECT{};
    const RECT rightSize = right ? GetBitmapRect(right.get()) : RECT{};
    int width = Width(leftSize) + Width(rightSize);
    int height = std::max(Height(leftSize), Height(rightSize));
    RECT leftPlace{0, 0, Width(leftSize), Height(leftSize)};
    RECT rightPlace{Width(leftSize), 0, Width(leftSize) + Width(rightSize), Height(rightSize)};
    if (coverStyle.backImage) {
        const RECT back = GetBitmapRect(coverStyle.backImage.get());
        width = std::max(width, Width(back));
        height = std::max(height, Height(back));
        if (coverStyle.leftPageRect.left != 0)
            leftPlace = coverStyle.leftPageRect;
        if (coverStyle.rightPageRect.left != 0)
            rightPlace = coverStyle.rightPageRect;
    }
    BitmapPtr canvas = coverStyle.backImage ? CloneBitmap(coverStyle.backImage.get())
                                            : CreateFilledBitmap(width, height, White);
    if (!canvas)
        return {};
    if (left)
        DrawBitmapOnBitmap(canvas.get(), leftPlace, left.get(), nullptr, PlaceCopy);
    if (right)
        DrawBitmapOnBitmap(canvas.get(), rightPlace, right.get(), nullptr, PlaceCopy);
    return canvas;
}

BitmapPtr CAlbum::RenderPageAt(int index)
{
    return index >= 0 && index < GetPageCount() ? RenderPage(pages[index].get()) : BitmapPtr();
}

BitmapPtr CAlbum::GetSideImage(int kind, int index)
{
    if (index < 0 || index >= GetPageCount())
        return {};
    AlbumPage* page = pages[index].get();
    if (kind == SideCover && page->right)
        return page->right->image ? CopyOf(page->right->image) : RenderCover(true);
    if (kind == SideRight && page->right)
        return page->right->image ? CopyOf(page->right->image) : RenderSide(page, SideRight, false);
    if (page->left && page->left->image)
        return CopyOf(page->left->image);
    return RenderSide(page, SideLeft, false);
}

GpBitmap* CAlbum::GetPageThumbnail(AlbumPage* page)
{
    if (!page)
        return nullptr;
    if (page->thumbnail)
        return page->thumbnail.get();
    const BitmapPtr picture = RenderPage(page);
    BitmapPtr thumbnail = picture ? CreateFilledBitmap(thumbnailWidth, thumbnailHeight, White) : BitmapPtr();
    if (!thumbnail)
        return nullptr;
    DrawBitmapOnBitmap(thumbnail.get(), GetBitmapRect(thumbnail.get()), picture.get(), nullptr, PlaceFit);
    page->thumbnail = std::move(thumbnail);
    return page->thumbnail.get();
}

int CAlbum::RenderSideInto(AlbumPage* page, int kind, bool reload)
{
    if (!page)
        return 0;
    BitmapPtr image = RenderSide(page, kind, reload);
    if (!image)
        return 0;
    AlbumSide* side = kind == SideLeft ? page->left.get() : page->right.get();
    if (!side)
        return 0;
    side->image = std::move(image);
    return 1;
}
