/*
 * Turns item indexes into grid places, cells, page bounds and slide steps by plain arithmetic,
 * with no state of its own. An index becomes a place, the place a cell relative to the first
 * visible item, and the cell is then cut to the view. Paging, ensure-visible and removal yield a
 * new first visible index, whose page bounds ThumbWindowAt works out. Slides and hit masks change
 * only what the caller passes in.
 */
#include "foundation/thumb_grid.h"

#include <algorithm>
#include <cstdlib>

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

constexpr int MinSlideStep = 32;

}  // namespace

ThumbGridPos ThumbGridPosition(int index, bool vertical, int columns, int rows)
{
    // Guards the divisions below; bad input gives the same place as item 0.
    if (index < 0 || columns <= 0 || rows <= 0)
        return {};
    if (vertical)
        return ThumbGridPos{index % columns, index / columns};
    return ThumbGridPos{index / rows, index % rows};
}

RECT ThumbCellRect(const RECT& firstCell, ThumbGridPos pos, ThumbGridPos first, bool vertical)
{
    // Only the paging axis scrolls. In a horizontal list with 100 x 80 cells, first column 3 and
    // an item at column 5, row 1, the cell moves by 200 and 80.
    const int across = vertical ? pos.column : pos.column - first.column;
    const int down = vertical ? pos.row - first.row : pos.row;
    RECT cell = firstCell;
    OffsetRect(&cell, across * Width(firstCell), down * Height(firstCell));
    return cell;
}

ThumbWindow ThumbWindowAt(int first, int pageSize, int count)
{
    ThumbWindow w;
    // An empty list ends here too, as no first is below count 0; the defaults say no items and
    // both ends reached.
    if (first < 0 || first >= count || pageSize <= 0)
        return w;
    w.firstVisible = first;
    // With first 4 and page size 6, 10 items give -1 and the last page, while 11 items give 10.
    w.nextPageFirst = first + pageSize <= count - 1 ? first + pageSize : -1;
    w.windowStart = std::max(first - pageSize, 0);
    w.atFirstPage = first <= 0;
    w.atLastPage = first + pageSize >= count;
    return w;
}

int ThumbEnsureVisibleIndex(int index, ThumbGridPos pos, bool vertical, int columns, int rows)
{
    // Taking off pos.column lands on a row's start. With 3 columns, 2 rows and index 10 (column 1,
    // row 3): 10 - 3 - 1 = 6, the start of row 2, so rows 2 and 3 show.
    if (vertical)
        return pos.row < rows ? 0 : std::max(index - (rows - 1) * columns - pos.column, 0);
    return pos.column < columns ? 0 : std::max(index - (columns - 1) * rows - pos.row, 0);
}

int ThumbPageForwardIndex(int first, int pageSize, int count)
{
    return first + pageSize <= count - 1 ? first + pageSize : first;
}

int ThumbPageBackwardIndex(int first, int pageSize) { return std::max(first - pageSize, 0); }

int ThumbFirstVisibleAfterRemoval(int oldFirst, int removedIndex, int newCount, int pageSize)
{
    int first = oldFirst >= 0 ? oldFirst : std::max(removedIndex - 1, 0);
    // The old first item fell off the end: 12 items left with first 12 and page size 6 give 6.
    if (first >= newCount)
        return std::max(newCount - pageSize, 0);
    // A start inside the first page snaps to 0, but only if something was visible before.
    if (oldFirst >= 0 && first < pageSize)
        first = 0;
    return first;
}

int ThumbSlideStep(int distance, int viewWidth)
{
    if (distance == 0)
        return 0;
    const int size = std::abs(distance);
    if (size == MinSlideStep)
        return distance;
    // In a view 300 wide, distance 40 gives 32, -200 gives -100 and 1000 gives 150. A step may
    // exceed a short distance; StepThumbSlide then ends the slide.
    int step = std::max(std::max(size, MinSlideStep) / 2, MinSlideStep);
    if (viewWidth / 2 > 0)
        step = std::min(step, viewWidth / 2);
    return distance < 0 ? -step : step;
}

void StepThumbSlide(int& offset, int& step, bool keepStep, int viewWidth)
{
    if (offset == 0 || step == 0)
        return;
    // Relies on step having offset's sign, as ThumbSlideStep gives it; otherwise the offset would
    // grow. From offset 100 and step 50 in a view 300 wide: 50, then 18 with step 32, then 0.
    if (std::abs(step) < std::abs(offset)) {
        offset -= step;
        if (!keepStep)
            step = ThumbSlideStep(offset, viewWidth);
    } else {
        offset = 0;
        step = 0;
    }
}

ThumbMove ClassifyThumbMove(POINT press, POINT now, bool vertical, bool dragCandidate)
{
    const int dx = now.x - press.x;
    const int dy = now.y - press.y;
    if (std::abs(dx) < ThumbDragThreshold && std::abs(dy) < ThumbDragThreshold)
        return ThumbMove::None;
    // Tested before the direction, so a pressed item can be dragged along either axis.
    if (dragCandidate)
        return ThumbMove::Drag;
    const int along = vertical ? dy : dx;
    if (std::abs(along) < ThumbSwipeDistance)
        return ThumbMove::None;
    return along < 0 ? ThumbMove::PageForward : ThumbMove::PageBackward;
}

std::wstring ThumbLabelText(const std::wstring& text, int index)
{
    return index != 0 ? text + std::to_wstring(index) : text;
}

ThumbClip ClipThumbToView(const RECT& rect, const RECT& view, SIZE sourceSize)
{
    ThumbClip clip;
    if (!IntersectRect(&clip.draw, &rect, &view))
        return ThumbClip{};
    clip.visible = true;
    // Margins are taken off in picture pixels, unscaled: a cell losing 20 pixels on the right cuts
    // a 200 wide picture at 180.
    clip.source = RECT{clip.draw.left - rect.left, clip.draw.top - rect.top,
                       sourceSize.cx - (rect.right - clip.draw.right), sourceSize.cy - (rect.bottom - clip.draw.bottom)};
    return clip;
}

RECT HitMask::GetRect() const { return RECT{left, top, left + width, top + height}; }

bool HitMask::Test(int x, int y) const
{
    // Right and bottom edges are outside, which keeps the index below within data.
    if (data.empty() || x < left || y < top || x >= left + width || y >= top + height)
        return false;
    const size_t col = static_cast<size_t>(x - left);
    const size_t row = static_cast<size_t>(y - top);
    return (data[row * static_cast<size_t>(stride) + col / 8] >> (col & 7)) & 1;
}

bool BuildHitMask(HitMask& mask, GpBitmap* image)
{
    // Cleared first, so a failure further down leaves a mask that hits nothing.
    mask.data.clear();
    Gdiplus::PixelFormat format = 0;
    UINT width = 0;
    UINT height = 0;
    if (!image || gp::GdipGetImagePixelFormat(image, &format) != Gdiplus::Ok ||
        gp::GdipGetImageWidth(image, &width) != Gdiplus::Ok || gp::GdipGetImageHeight(image, &height) != Gdiplus::Ok ||
        width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF)
        return false;
    mask.width = static_cast<int>(width);
    mask.height = static_cast<int>(height);
    mask.stride = (mask.width + 7) / 8;
    const UINT bits = Gdiplus::GetPixelFormatSize(format);
    if (bits != 24 && bits != 32)
        return true;  // a depth without a hit rule: nothing is hit
    // A 32-bit picture without alpha keeps no alpha in its fourth byte: it counts as opaque.
    const bool byAlpha = bits == 32 && Gdiplus::IsAlphaPixelFormat(format);
    std::vector<uint8_t> data(static_cast<size_t>(mask.stride) * height, 0);
    if (!byAlpha) {
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                data[y * static_cast<size_t>(mask.stride) + x / 8] |= static_cast<uint8_t>(1u << (x & 7));
    } else {
        // GDI+ converts to this format while locking, so the alpha is byte 3 of each pixel
        // whatever the picture's own alpha format.
        const BitmapBitsLock lock(image, Gdiplus::GpRect(0, 0, mask.width, mask.height), Gdiplus::ImageLockModeRead,
                                  PixelFormat32bppARGB);
        if (!lock)
            return false;
        for (UINT y = 0; y < height; ++y) {
            const BYTE* row = lock.row(y);
            for (UINT x = 0; x < width; ++x)
                if (row[x * 4 + 3] != 0)
                    data[y * static_cast<size_t>(mask.stride) + x / 8] |= static_cast<uint8_t>(1u << (x & 7));
        }
    }
    // Reached only once the mask is complete; a failed lock leaves the data empty.
    mask.data.swap(data);
    return true;
}
