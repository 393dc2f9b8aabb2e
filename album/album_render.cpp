// The album's pictures: page sides, the cover, whole pages (the cover, or a spread of two sides
// on the open-book background) and page thumbnails, all GDI+ bitmaps.
#include "album/album_document.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "album/editor_layout.h"
#include "album/pixel_copy.h"
#include "album/style_images.h"
#include "foundation/image_helpers.h"
#include "foundation/photo_loading.h"
#include "foundation/rect_geometry.h"
#include "foundation/skin_cache.h"

namespace {

constexpr Gdiplus::ARGB White = 0xFFFFFFFF;
constexpr Gdiplus::ARGB Transparent = 0x00000000;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

BitmapPtr CopyOf(const BitmapPtr& image) { return image ? CloneBitmap(image.get()) : BitmapPtr(); }

// The part of the source as a new bitmap, its pixels copied row by row as they are: what
// CropBitmap draws for a part inside the source, without the drawing (slow for a page-sized
// picture).
BitmapPtr CopyPart(GpBitmap* source, const RECT& part)
{
    GpBitmap* raw = nullptr;
    if (Width(part) > 0 && Height(part) > 0 &&
        gp::GdipCreateBitmapFromScan0(Width(part), Height(part), 0, PixelFormat32bppARGB, nullptr, &raw) == Gdiplus::Ok) {
        BitmapPtr copy(raw);
        if (CopyPixels(copy.get(), POINT{0, 0}, source, part, PixelCopy::Exact))
            return copy;
    }
    return CropBitmap(source, part.left, part.top, part.right, part.bottom);
}

// A side image put on the spread at 1:1: an opaque side of the place's size is copied row by
// row, which is what drawing it gives; any other is drawn.
void PutSide(GpBitmap* canvas, const RECT& place, GpBitmap* side)
{
    const RECT size = GetBitmapRect(side);
    const bool fits = Width(size) == Width(place) && Height(size) == Height(place);
    if (!fits || !CopyPixels(canvas, POINT{place.left, place.top}, side, size, PixelCopy::OnlyOpaque))
        DrawBitmapOnBitmap(canvas, place, side, nullptr, PlaceCopy);
}

// A page side without its photos: the book's part under it (white without a book) with the page
// style's picture fitted over it.
BitmapPtr DrawSideBase(GpBitmap* book, const RECT& area, GpBitmap* background)
{
    BitmapPtr canvas = book ? CopyPart(book, area) : CreateFilledBitmap(Width(area), Height(area), White);
    if (canvas && background)
        DrawBitmapOnBitmap(canvas.get(), GetBitmapRect(canvas.get()), background, nullptr, PlaceFit);
    return canvas;
}

// The same, made once for each book, page style picture and place and kept, as fitting the
// style's picture takes GDI+ most of a side's drawing. The album's style pictures are loaded by
// their names, so the names and the place say which pixels the drawing gives.
BitmapPtr SideBase(HMODULE module, const AlbumCoverStyle& cover, const AlbumTemplate& style, bool left)
{
    const RECT area = left ? cover.leftPageRect : cover.rightPageRect;
    GpBitmap* const book = cover.backImage.get();
    GpBitmap* const background = left ? style.leftImage.get() : style.rightImage.get();
    const std::wstring& backgroundName = left ? style.leftImageName : style.rightImageName;
    const auto draw = [&] { return DrawSideBase(book, area, background); };
    if (!book || !background || cover.backImageName.empty() || backgroundName.empty())
        return draw();
    const std::wstring key = cover.backImageName + L"|" + backgroundName + L"|" + std::to_wstring(area.left) + L"," +
                             std::to_wstring(area.top) + L"," + std::to_wstring(area.right) + L"," +
                             std::to_wstring(area.bottom);
    return MadeStyleImage(key, module, draw);
}

int TitleIconWidth(HMODULE module)
{
    const BitmapPtr icon = module ? LoadCachedSkinImage(CoverTitleIconName, module) : BitmapPtr();
    return icon ? Width(GetBitmapRect(icon.get())) : 0;
}

void DrawTitle(GpBitmap* canvas, const AlbumCoverStyle& style, const std::wstring& title, bool rightToLeft,
               HMODULE module)
{
    if (title.empty())
        return;
    const float size = static_cast<float>(style.fontSize);
    const int line = static_cast<int>(std::ceil(CaptionLineHeight(style.fontFace.c_str(), size)));
    const RECT box = CoverTitleTextBox(style.titleRect, TitleIconWidth(module), line);
    DrawTextOnBitmap(box, style.titleColor, style.fontFace.c_str(), size, rightToLeft, canvas, title.c_str());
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

// The slots of the sides, in order.
std::vector<AlbumPhotoSlot*> SlotsOf(std::initializer_list<AlbumSide*> sides)
{
    std::vector<AlbumPhotoSlot*> slots;
    for (AlbumSide* side : sides) {
        if (side) {
            for (AlbumPhotoSlot& slot : side->slots)
                slots.push_back(&slot);
        }
    }
    return slots;
}

BitmapPtr PictureOf(const ScaledJpeg& pixels)
{
    // Opaque pixels: plain and premultiplied alpha agree, and GDI+ draws premultiplied sources
    // without converting them first.
    return BitmapFromArgb(pixels.width, pixels.height, pixels.pixels.data(), PixelFormat32bppPARGB);
}

// An empty slot's white, filled by rows (GDI+ fills pixel by pixel under Wine).
void FillSlot(GpBitmap* canvas, const RECT& rect)
{
    if (!FillOpaquePixels(canvas, rect, White))
        FillRectOnBitmap(canvas, White, rect);
}

// Where a photo of width x height lands fitted into the place through crop (empty: all of it),
// when it lands there 1:1; empty otherwise.
PlacedDraw OneToOnePlace(GpBitmap* canvas, const RECT& place, int width, int height, const RECT& crop)
{
    const RECT size = GetBitmapRect(canvas);
    PlacedDraw placed = PlaceBitmap(DrawTarget::Bitmap, PlaceFit, place, width, height, IsRectEmpty(crop) ? nullptr : &crop,
                                    Width(size), Height(size));
    placed.empty = placed.empty || Width(placed.src) != Width(placed.dst) || Height(placed.src) != Height(placed.dst);
    return placed;
}

// A slot's photo through its crop (empty: the whole photo), fitted into its place: the photo
// decoded for this drawing when there is one, else the slot's own. An opaque photo that lands
// 1:1 is copied by rows, which is what drawing it gives; any other is drawn.
void DrawSlotPhoto(GpBitmap* canvas, const AlbumPhotoSlot& slot, AlbumDrawnPhotos& drawn)
{
    if (!IsDrawablePlace(slot.place))
        return;
    const auto found = drawn.find(&slot);
    AlbumDrawnPhoto* const decoded = found != drawn.end() ? &found->second : nullptr;
    const RECT& crop = decoded ? decoded->crop : slot.crop;
    if (decoded && !decoded->picture) {
        const ScaledJpeg& pixels = decoded->pixels;
        const PlacedDraw placed = OneToOnePlace(canvas, slot.place, pixels.width, pixels.height, crop);
        if (!placed.empty && CopyRowPixels(canvas, POINT{placed.dst.left, placed.dst.top}, pixels.pixels.data(),
                                           pixels.width, pixels.height, pixels.width * 4, placed.src,
                                           PixelCopy::OnlyOpaque))
            return;
        decoded->picture = PictureOf(pixels);
    }
    GpBitmap* const picture = decoded ? decoded->picture.get() : slot.image.get();
    if (!picture)
        return;
    const RECT size = GetBitmapRect(picture);
    const PlacedDraw placed = OneToOnePlace(canvas, slot.place, Width(size), Height(size), crop);
    if (placed.empty ||
        !CopyPixels(canvas, POINT{placed.dst.left, placed.dst.top}, picture, placed.src, PixelCopy::OnlyOpaque))
        DrawBitmapOnBitmap(canvas, slot.place, picture, IsRectEmpty(crop) ? nullptr : &crop, PlaceFit);
}

// The slot's own photo, without one decoded for the drawing.
void DrawSlotPhoto(GpBitmap* canvas, const AlbumPhotoSlot& slot)
{
    AlbumDrawnPhotos none;
    DrawSlotPhoto(canvas, slot, none);
}

}  // namespace


bool CAlbum::LoadSlotPhoto(AlbumPhotoSlot& slot, bool reload)
{
    if (reload)
        slot.image.reset();
    LoadSlotPhotos({&slot}, false);
    return slot.image != nullptr;
}

void CAlbum::LoadSlotPhotoFile(AlbumPhotoSlot& slot)
{
    const std::wstring file = SlotPhotoFile(slot);
    if (!file.empty())
        slot.image = LoadPhoto(file, 0, 0, nullptr, nullptr);
}

SlotPhotoRequest CAlbum::PhotoRequest(const AlbumPhotoSlot& slot, bool slotSized) const
{
    SlotPhotoRequest request;
    request.path = slot.path;
    if (slot.path.empty()) {
        request.source = photoSource_;
        request.stored = slot.stored;
    }
    if (slotSized) {
        request.crop = slot.crop;
        request.place = slot.place;
    }
    return request;
}

AlbumDrawnPhotos CAlbum::LoadSlotPhotos(const std::vector<AlbumPhotoSlot*>& slots, bool slotSized)
{
    PendingSlotPhotos pending = StartSlotPhotos(slots, slotSized);
    return std::move(FinishSlotPhotos(pending));
}

PendingSlotPhotos CAlbum::StartSlotPhotos(const std::vector<AlbumPhotoSlot*>& slots, bool slotSized) const
{
    PendingSlotPhotos pending;
    pending.slotSized = slotSized;
    std::vector<SlotPhotoRequest> requests;
    for (AlbumPhotoSlot* slot : slots) {
        // A photo decoded at its slot's size is only drawn, and only into a place it can be.
        if (slot->image || !HasPhoto(*slot) || (slotSized && !IsDrawablePlace(slot->place)))
            continue;
        pending.loading.push_back(slot);
        requests.push_back(PhotoRequest(*slot, slotSized));
    }
    if (!requests.empty())
        pending.batch = std::make_unique<SlotPhotoBatch>(std::move(requests));
    return pending;
}

AlbumDrawnPhotos& CAlbum::FinishSlotPhotos(PendingSlotPhotos& pending)
{
    if (!pending.batch)
        return pending.drawn;
    std::vector<SlotPhotoPixels> decoded = pending.batch->Take();
    pending.batch.reset();
    for (size_t i = 0; i < pending.loading.size(); ++i) {
        AlbumPhotoSlot& slot = *pending.loading[i];
        SlotPhotoPixels& result = decoded[i];
        if (!result.handled) {
            LoadSlotPhotoFile(slot);
            continue;
        }
        if (result.outcome != PictureLoad::Loaded)
            continue;
        if (!pending.slotSized) {
            slot.image = PictureOf(result.pixels);
            continue;
        }
        const ScaledJpeg& pixels = result.pixels;
        const RECT crop = ScaleCrop(slot.crop, pixels.imageWidth, pixels.imageHeight, pixels.width, pixels.height);
        pending.drawn[&slot] = AlbumDrawnPhoto{std::move(result.pixels), BitmapPtr(), crop};
    }
    return pending.drawn;
}

void CAlbum::ReleasePhotoUnlessCurrent(AlbumPage* page, AlbumPhotoSlot& slot)
{
    if (page != currentPage)
        slot.image.reset();
}

BitmapPtr CAlbum::RenderSide(AlbumPage* page, int kind, bool reload)
{
    return RenderSideWith(page, kind, reload, nullptr);
}

BitmapPtr CAlbum::RenderSideWith(AlbumPage* page, int kind, bool reload, PendingSlotPhotos* decoded)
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
    BitmapPtr canvas = SideBase(module, coverStyle, *style, left);
    if (!canvas)
        return {};
    if (reload) {
        for (AlbumPhotoSlot& slot : side->slots)
            slot.image.reset();
    }
    AlbumDrawnPhotos own = decoded ? AlbumDrawnPhotos() : LoadSlotPhotos(SlotsOf({side}), page != currentPage);
    AlbumDrawnPhotos& drawn = decoded ? FinishSlotPhotos(*decoded) : own;
    const std::array<RECT, AlbumSlotCount>& rects = TemplateSlots(*style, kind);
    for (int i = 0; i < AlbumSlotCount; ++i) {
        AlbumPhotoSlot& slot = side->slots[i];
        FillSlot(canvas.get(), rects[i]);
        DrawSlotPhoto(canvas.get(), slot, drawn);
        ReleasePhotoUnlessCurrent(page, slot);
    }
    return canvas;
}

BitmapPtr CAlbum::RenderCover(bool reload)
{
    AlbumSide* side = CoverSide(pages);
    BitmapPtr canvas = side ? DrawCover(reload || !side->slots[0].image) : BitmapPtr();
    if (canvas)
        DrawTitle(canvas.get(), coverStyle, side->slots[1].caption, rightToLeft != 0, module);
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
    FillSlot(canvas.get(), cover->rightSlots[0]);
    AlbumPhotoSlot& photo = side->slots[0];
    AlbumPage* const coverPage = pages.front().get();
    if (reloadPhoto)
        photo.image.reset();
    AlbumDrawnPhotos drawn = reloadPhoto ? LoadSlotPhotos({&photo}, coverPage != currentPage) : AlbumDrawnPhotos();
    DrawSlotPhoto(canvas.get(), photo, drawn);
    ReleasePhotoUnlessCurrent(coverPage, photo);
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
    FillSlot(canvas, coverStyle.photoRect);
    DrawSlotPhoto(canvas, photo);
    if (coverStyle.frontImage)
        DrawBitmapOnBitmap(canvas, GetBitmapRect(canvas), coverStyle.frontImage.get(), nullptr, PlaceFit);
    DrawTitle(canvas, coverStyle, side->slots[1].caption, rightToLeft != 0, module);
    return 1;
}

int CAlbum::RedrawPageSlot(int slotIndex, AlbumSide* side, bool reload)
{
    if (slotIndex < 0 || slotIndex >= AlbumSlotCount || !currentTemplate || !side || !side->image)
        return 0;
    AlbumPhotoSlot& slot = side->slots[slotIndex];
    LoadSlotPhoto(slot, reload || !slot.image);
    FillSlot(side->image.get(), TemplateSlots(*currentTemplate, side->kind)[slotIndex]);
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
    // The photos of both sides are decoded together, while the first side's background is drawn.
    const auto toDraw = [](const std::unique_ptr<AlbumSide>& side) { return side && !side->image ? side.get() : nullptr; };
    PendingSlotPhotos drawn = StartSlotPhotos(SlotsOf({toDraw(page->right), toDraw(page->left)}), page != currentPage);
    // The book under the sides is copied while they decode, too.
    BitmapPtr book = coverStyle.backImage ? CloneBitmap(coverStyle.backImage.get()) : BitmapPtr();
    BitmapPtr right = page->right && page->right->image ? CopyOf(page->right->image)
                                                        : RenderSideWith(page, SideRight, false, &drawn);
    BitmapPtr left = page->left && page->left->image ? CopyOf(page->left->image)
                                                     : RenderSideWith(page, SideLeft, false, &drawn);
    // Photos of a side that was not drawn still go into their slots, as a drawing leaves them.
    FinishSlotPhotos(drawn);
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
    BitmapPtr canvas = coverStyle.backImage ? std::move(book) : CreateFilledBitmap(width, height, White);
    if (!canvas)
        return {};
    if (left)
        PutSide(canvas.get(), leftPlace, left.get());
    if (right)
        PutSide(canvas.get(), rightPlace, right.get());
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
