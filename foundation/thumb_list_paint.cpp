// Painting of the thumbnail grid list and its drag feedback. A paint draws everything through
// one GDI+ graphics: a page slide repaints every timer tick.
#include "foundation/thumb_list.h"

#include <algorithm>
#include <string>

#include "foundation/image_helpers.h"
#include "foundation/rect_geometry.h"

namespace {

constexpr Gdiplus::ARGB PlaceholderCell = 0xFFFFFFFF;
constexpr Gdiplus::ARGB PlaceholderBox = 0xFF7D7D7D;
constexpr Gdiplus::ARGB DragImageBlank = 0xFFC8C8C8;
// The part of the first-item frame that a drag image shows.
constexpr RECT FirstItemFrameDragPart{37, 16, 107, 102};
// Pixels added on each side of the thumbnail box, by GetDragRect and CreateDragImage alike; a 100
// x 80 box gives a 108 x 88 drag image.
constexpr int DragMargin = 4;
// Items of these kinds and above (folders, drives, special folders) stand without a shadow.
constexpr unsigned FirstKindWithoutShadow = 64;

SIZE SizeOf(GpBitmap* bitmap)
{
    const RECT r = GetBitmapRect(bitmap);
    return SIZE{r.right, r.bottom};
}

RECT RectAt(int x, int y, SIZE size) { return RECT{x, y, x + size.cx, y + size.cy}; }

bool HasArea(const RECT& r) { return r.right > r.left && r.bottom > r.top; }

// One paint: the graphics, the kind of target and its size.
struct Canvas {
    GpGraphics* graphics;
    DrawTarget target;
    // Left at zero when the target is a DC.
    SIZE size;

    void Draw(GpBitmap* image, const RECT* source, const RECT& dst, int mode) const
    {
        // Skipping a null image lets callers pass optional bitmaps unchecked. A null source is
        // passed on; an empty one draws nothing.
        if (image && (!source || HasArea(*source)))
            DrawBitmapOnGraphics(graphics, target, size, dst, image, source, mode);
    }
    void Fill(Gdiplus::ARGB colour, const RECT& rect) const { FillRectOnGraphics(graphics, colour, rect); }
};

// Keeps drawing inside a rectangle until it goes.
class ClipScope {
public:
    ClipScope(GpGraphics* graphics, const RECT& rect) : graphics_(graphics)
    {
        // Without a saved state the clip could not be undone, so none is set and drawing goes on
        // unclipped.
        if (gp::GdipSaveGraphics(graphics_, &state_) != Gdiplus::Ok)
            return;
        saved_ = true;
        // Intersecting keeps a clip already in force. GDI+ takes a width and height here, not
        // right and bottom.
        gp::GdipSetClipRectI(graphics_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                             Gdiplus::CombineModeIntersect);
    }
    ~ClipScope()
    {
        if (saved_)
            gp::GdipRestoreGraphics(graphics_, state_);
    }
    // A copy would restore the same saved state a second time.
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    GpGraphics* graphics_;
    Gdiplus::GraphicsState state_ = 0;
    bool saved_ = false;
};

}  // namespace

// Gives the items that touch listRect, with their cells moved by the slide or removal in progress.
// The item pointers are borrowed from the list and hold only while its items stay.
std::vector<CThumbList::PaintedItem> CThumbList::ItemsToPaint() const
{
    std::vector<PaintedItem> painted;
    if (items.empty() || !windowStart || !firstVisible)
        return painted;
    // At most four pages from the window's start: with 12 items to a page, a start at 12 and 50
    // items, the end is 50, not 60.
    const int end = std::min(windowStart->index + 4 * PageSize(), GetCount());
    for (int i = windowStart->index; i < end; ++i) {
        const CThumbItem* item = items[static_cast<size_t>(i)].get();
        RECT rect = item->cellRect;
        // An item being removed moves by the removal offset alone, even when its index also lies
        // in the sliding range. A negative offsetFromIndex turns the slide off.
        if (item->removing)
            OffsetRect(&rect, removeOffsetX, removeOffsetY);
        else if (offsetFromIndex >= 0 && i >= offsetFromIndex)
            OffsetRect(&rect, pageOffsetX, pageOffsetY);
        // Past the list's trailing edge nothing more shows; before its leading edge this one does not.
        if (vertical ? rect.top > listRect.bottom : rect.left > listRect.right)
            break;
        if (vertical ? rect.bottom < listRect.top : rect.right < listRect.left)
            continue;
        painted.push_back(PaintedItem{item, rect});
    }
    return painted;
}

namespace {

// Everything one paint needs of the list, drawn in order.
class ListPainter {
public:
    ListPainter(const CThumbList& list, const Canvas& canvas) : list_(list), canvas_(canvas) {}

    // The order is the stacking: background, items, edge shadows, arrows. The inner block ends the
    // clip to viewRect before the shadows and arrows are drawn, so these are not cut by it.
    void Paint() const
    {
        PaintBackground();
        {
            const ClipScope clip(canvas_.graphics, list_.viewRect);
            for (const CThumbList::PaintedItem& painted : list_.ItemsToPaint())
                PaintItem(*painted.item, painted.rect);
        }
        // A list that fits on one page has nowhere to scroll to.
        if (list_.GetCount() <= list_.PageSize())
            return;
        PaintEdgeShadows();
        PaintArrows();
    }

private:
    // The part of the background under the list stretched over the list. When the background
    // holds all of that part, source and destination are the same size and it is copied 1:1:
    // the stretch would only resample it, the slowest step of a paint by far.
    void PaintBackground() const
    {
        GpBitmap* background = list_.background.get();
        if (!background)
            return;
        const RECT& list = list_.listRect;
        const RECT own = GetBitmapRect(background);
        RECT inside{};
        // A list at 10,10 to 310,210 on an 800 x 600 background is wholly held and copied; on a
        // background 200 wide the intersection is narrower than the list, so it is stretched.
        const bool holdsAll = IntersectRect(&inside, &list, &own) && EqualRect(&inside, &list);
        canvas_.Draw(background, &list, list, holdsAll ? PlaceCopy : PlaceStretch);
    }

    void PaintItem(const CThumbItem& item, const RECT& rect) const
    {
        // cell.source below is measured in pixels of this image and then cuts both the shadow and
        // the focus frames, so with a shadow set its size governs the frames too.
        GpBitmap* frameSource = list_.itemShadow ? list_.itemShadow.get() : list_.focusImage.get();
        const SIZE frameSize = frameSource ? SizeOf(frameSource) : SIZE{rect.right - rect.left, rect.bottom - rect.top};
        const ThumbClip cell = ClipThumbToView(rect, list_.viewRect, frameSize);
        if (!cell.visible)
            return;
        const RECT box = RectAt(rect.left + list_.thumbOffsetX, rect.top + list_.thumbOffsetY,
                                SIZE{list_.thumbWidth, list_.thumbHeight});
        // An item still waiting for its thumbnail gets the shadow whatever its kind, or two plain
        // fills, and neither label nor focus frame.
        if (!item.thumbnail) {
            if (list_.itemShadow) {
                canvas_.Draw(list_.itemShadow.get(), &cell.source, cell.draw, PlaceFit);
            } else {
                canvas_.Fill(PlaceholderCell, cell.draw);
                RECT shown{};
                // A fill has no source to scale, so a plain intersection is enough to keep it in
                // view.
                if (IntersectRect(&shown, &box, &list_.viewRect))
                    canvas_.Fill(PlaceholderBox, shown);
            }
            PaintDeleteIcon(item, rect);
            return;
        }
        if (list_.itemShadow && item.kind < FirstKindWithoutShadow)
            canvas_.Draw(list_.itemShadow.get(), &cell.source, cell.draw, PlaceFit);
        // Clipped apart from the cell, as its source is in the thumbnail's own pixels and the box
        // can be out of view while the cell's edge still shows.
        const ThumbClip picture = ClipThumbToView(box, list_.viewRect, SizeOf(item.thumbnail.get()));
        if (picture.visible)
            canvas_.Draw(item.thumbnail.get(), &picture.source, picture.draw, PlaceFit);
        PaintLabel(item, box);
        // The first item's own frame replaces the common one but is used only when the common one
        // exists.
        if (item.selected && list_.focusImage) {
            GpBitmap* frame = item.index == 0 && list_.firstItemFocusImage ? list_.firstItemFocusImage.get()
                                                                           : list_.focusImage.get();
            canvas_.Draw(frame, &cell.source, cell.draw, PlaceFit);
        }
        PaintDeleteIcon(item, rect);
    }

    // The label drawn at paint time: the text and, from the second item on, its index.
    void PaintLabel(const CThumbItem& item, const RECT& box) const
    {
        if (!item.labelAtPaint || !list_.labelsShown || item.text.empty())
            return;
        const std::wstring label = ThumbLabelText(item.text, item.index);
        // The band is inset equally on both sides: a box at 100, 160 wide, with an inset of 8
        // gives 108 to 252.
        const RECT band{box.left + list_.labelInsetX, box.top + list_.labelOffsetY,
                        box.left + list_.thumbWidth - list_.labelInsetX, box.top + list_.labelOffsetY + list_.labelHeight};
        canvas_.Draw(list_.labelImage.get(), nullptr, band, PlaceFit);
        DrawTextFitted(canvas_.graphics, label.c_str(), list_.labelColour, list_.labelFace.c_str(),
                       static_cast<float>(list_.labelSize), list_.rightToLeft != 0, band);
    }

    // Drawn last for an item, so it lies over the thumbnail and frame. It needs a delete message
    // set on the list as well as the image and the item's flag.
    void PaintDeleteIcon(const CThumbItem& item, const RECT& rect) const
    {
        if (!list_.deleteMessage || !list_.deleteIcon || !item.hasDeleteIcon)
            return;
        // The image's own size is both the target and the source size, so the icon is copied
        // unscaled and only cut at the view's edge.
        const SIZE size = SizeOf(list_.deleteIcon.get());
        const ThumbClip icon = ClipThumbToView(RectAt(rect.left + list_.deleteIconX, rect.top + list_.deleteIconY, size),
                                               list_.viewRect, size);
        if (icon.visible)
            canvas_.Draw(list_.deleteIcon.get(), &icon.source, icon.draw, PlaceCopy);
    }

    void PaintEdgeShadows() const
    {
        const RECT& view = list_.viewRect;
        if (GpBitmap* leading = list_.leadingEdgeShadow.get())
            canvas_.Draw(leading, nullptr, RectAt(view.left, view.top, SizeOf(leading)), PlaceCopy);
        if (GpBitmap* trailing = list_.trailingEdgeShadow.get()) {
            // The shadow ends flush with the view's far edge: in a vertical list with the view's
            // bottom at 600, one 20 high starts at 580.
            const SIZE size = SizeOf(trailing);
            const RECT at = list_.vertical ? RectAt(view.left, view.bottom - size.cy, size)
                                           : RectAt(view.right - size.cx, view.top, size);
            canvas_.Draw(trailing, nullptr, at, PlaceCopy);
        }
    }

    // Pressed wins over being at the end, and a missing look falls through to the next test. The
    // result can be null, which Draw skips.
    static GpBitmap* ArrowLook(bool pressed, bool atEnd, const BitmapPtr& normal, const BitmapPtr& pressedLook,
                               const BitmapPtr& disabledLook)
    {
        if (pressed && pressedLook)
            return pressedLook.get();
        if (atEnd && disabledLook)
            return disabledLook.get();
        return normal.get();
    }

    void PaintArrows() const
    {
        canvas_.Draw(ArrowLook(list_.forwardPressed, list_.atLastPage, list_.forwardArrow, list_.forwardArrowPressed,
                               list_.forwardArrowDisabled),
                     nullptr, list_.forwardMask.GetRect(), PlaceCopy);
        canvas_.Draw(ArrowLook(list_.backwardPressed, list_.atFirstPage, list_.backwardArrow,
                               list_.backwardArrowPressed, list_.backwardArrowDisabled),
                     nullptr, list_.backwardMask.GetRect(), PlaceCopy);
    }

    const CThumbList& list_;
    // Held by reference, so the list and canvas must outlive the painter; both callers use it
    // within one statement.
    const Canvas& canvas_;
};

}  // namespace

void CThumbList::PaintToBitmap(GpBitmap* bitmap) const
{
    if (!owner || !bitmap)
        return;
    const GraphicsPtr graphics = CreateGraphicsOnBitmap(bitmap);
    if (!graphics)
        return;
    const Canvas canvas{graphics.get(), DrawTarget::Bitmap, SizeOf(bitmap)};
    ListPainter(*this, canvas).Paint();
}

void CThumbList::PaintToDC(HDC dc) const
{
    if (!owner || !dc)
        return;
    const GraphicsPtr graphics = CreateGraphicsOnDC(dc);
    if (!graphics)
        return;
    const Canvas canvas{graphics.get(), DrawTarget::DC, SIZE{}};
    ListPainter(*this, canvas).Paint();
}

// The dragged item's thumbnail box with its margin, in screen coordinates, or in the list's own
// when there is no owner. Empty without a drag item.
RECT CThumbList::GetDragRect() const
{
    if (!dragItem)
        return RECT{};
    const RECT& cell = dragItem->cellRect;
    RECT r = RectAt(cell.left + thumbOffsetX, cell.top + thumbOffsetY, SIZE{thumbWidth, thumbHeight});
    InflateRect(&r, DragMargin, DragMargin);
    // The margin must not reach outside the cell: with the cell's left at 0 and a thumbnail offset
    // of 2, the left edge would be -2 and becomes 0.
    r = RECT{std::max(r.left, cell.left), std::max(r.top, cell.top), std::min(r.right, cell.right),
             std::min(r.bottom, cell.bottom)};
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    if (owner) {
        ClientToScreen(owner, &corners[0]);
        ClientToScreen(owner, &corners[1]);
    }
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

BitmapPtr CThumbList::CreateDragImage() const
{
    if (!dragItem)
        return {};
    const SIZE size{thumbWidth + 2 * DragMargin, thumbHeight + 2 * DragMargin};
    // Colour 0 has zero alpha, so the margin stays transparent where no frame covers it.
    BitmapPtr image = CreateFilledBitmap(size.cx, size.cy, 0);
    const GraphicsPtr graphics = CreateGraphicsOnBitmap(image.get());
    if (!graphics)
        return {};
    const Canvas canvas{graphics.get(), DrawTarget::Bitmap, size};
    const RECT inset{DragMargin, DragMargin, DragMargin + thumbWidth, DragMargin + thumbHeight};
    if (dragItem->thumbnail)
        canvas.Draw(dragItem->thumbnail.get(), nullptr, inset, PlaceFit);
    else
        canvas.Fill(DragImageBlank, inset);
    // Unlike in PaintItem, the first item's frame does not depend on focusImage here. Its 70 x 86
    // part is stretched over the whole image, margin included.
    if (dragItem->index == 0 && firstItemFocusImage) {
        canvas.Draw(firstItemFocusImage.get(), &FirstItemFrameDragPart, RECT{0, 0, size.cx, size.cy}, PlaceStretch);
    } else if (focusImage) {
        // The frame as around the cell, placed so that the thumbnail box meets the inset.
        const SIZE cell{dragItem->cellRect.right - dragItem->cellRect.left,
                        dragItem->cellRect.bottom - dragItem->cellRect.top};
        // With a thumbnail offset of 10 the frame starts at 4 - 10 = -6: its outer 6 pixels fall
        // off the bitmap, and its box begins at 4, where the thumbnail was drawn.
        canvas.Draw(focusImage.get(), nullptr, RectAt(DragMargin - thumbOffsetX, DragMargin - thumbOffsetY, cell),
                    PlaceFit);
    }
    return image;
}
