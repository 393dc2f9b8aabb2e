/*
 * Copies, fills and paints 32-bit pixels by locking bitmap bits and working on whole rows.
 * CopyPixels and CopyRowPixels check their rectangles with CopyFits, describe the source as
 * PixelRows and meet in WriteRows, which locks the target and copies. The checks come before the
 * target is locked, so a refusal leaves it unchanged. FillOpaquePixels and PaintOpaquePixels do
 * not blend, and so they take opaque colour only.
 */
#include "album/pixel_copy.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/image_helpers.h"

namespace {

// An empty or inverted inner rectangle counts as outside, so the width and height taken from an
// accepted one are above zero.
bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom && inner.left < inner.right && inner.top < inner.bottom;
}

// Rows of 32-bit pixels: the first at `first`, each `stride` bytes after the one before.
struct PixelRows {
    const BYTE* first;
    int stride;
    // GDI+ can give a negative stride for a bottom-up bitmap; the signed offset then steps back
    // through memory.
    const uint32_t* row(int y) const { return reinterpret_cast<const uint32_t*>(first + static_cast<ptrdiff_t>(y) * stride); }
};

bool RowsOpaque(const PixelRows& rows, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = rows.row(y);
        for (int x = 0; x < width; ++x) {
            if ((row[x] >> 24) != 0xFF)
                return false;
        }
    }
    return true;
}

PixelRows RowsOf(const BitmapBitsLock& bits)
{
    return PixelRows{static_cast<const BYTE*>(bits.data().Scan0), bits.data().Stride};
}

// Writes width x height pixels of the rows to the target with their top-left corner at `to`
// (inside the target).
bool WriteRows(GpBitmap* target, POINT to, const PixelRows& rows, int width, int height, PixelCopy kind)
{
    if (kind == PixelCopy::OnlyOpaque && !RowsOpaque(rows, width, height))
        return false;
    // Just the copied rectangle is locked, so row 0 of the lock is row to.y of the target and
    // starts at column to.x.
    const BitmapBitsLock write(target, Gdiplus::GpRect(to.x, to.y, width, height), Gdiplus::ImageLockModeWrite,
                               PixelFormat32bppARGB);
    if (!write)
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(write.row(static_cast<UINT>(y)), rows.row(y), rowBytes);
    return true;
}

// The place a copy of `from` lands at `to` is inside the target, and `from` inside `source`.
bool CopyFits(GpBitmap* target, POINT to, const RECT& source, const RECT& from)
{
    // The source's size moved to the target corner: from {10, 20, 110, 70} copied to (5, 5) gives
    // {5, 5, 105, 55}.
    const RECT place{to.x, to.y, to.x + (from.right - from.left), to.y + (from.bottom - from.top)};
    return target && Inside(from, source) && Inside(place, GetBitmapRect(target));
}

}  // namespace

bool CopyPixels(GpBitmap* target, POINT to, GpBitmap* source, const RECT& from, PixelCopy kind)
{
    if (!source || !CopyFits(target, to, GetBitmapRect(source), from))
        return false;
    const int width = from.right - from.left;
    const int height = from.bottom - from.top;
    const BitmapBitsLock read(source, Gdiplus::GpRect(from.left, from.top, width, height), Gdiplus::ImageLockModeRead,
                              PixelFormat32bppARGB);
    return read && WriteRows(target, to, RowsOf(read), width, height, kind);
}

bool CopyRowPixels(GpBitmap* target, POINT to, const BYTE* rows, int width, int height, int stride, const RECT& from,
                   PixelCopy kind)
{
    if (!rows || stride < width * 4 || !CopyFits(target, to, RECT{0, 0, width, height}, from))
        return false;
    // The first pixel of the cut: with stride 400, top 2 and left 10 it lies 2 * 400 + 10 * 4 =
    // 840 bytes in. The stride stays that of the full picture.
    const PixelRows first{rows + static_cast<ptrdiff_t>(from.top) * stride + static_cast<ptrdiff_t>(from.left) * 4, stride};
    return WriteRows(target, to, first, from.right - from.left, from.bottom - from.top, kind);
}

bool FillOpaquePixels(GpBitmap* target, const RECT& rect, Gdiplus::ARGB color)
{
    if (!target || (color >> 24) != 0xFF)
        return false;
    const RECT whole = GetBitmapRect(target);
    RECT cut{};
    if (!IntersectRect(&cut, &rect, &whole))
        return true;  // nothing of it on the bitmap: a fill draws nothing either
    const int width = cut.right - cut.left;
    const int height = cut.bottom - cut.top;
    const BitmapBitsLock write(target, Gdiplus::GpRect(cut.left, cut.top, width, height), Gdiplus::ImageLockModeWrite,
                               PixelFormat32bppARGB);
    if (!write)
        return false;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(write.row(static_cast<UINT>(y)));
        std::fill(row, row + width, static_cast<uint32_t>(color));
    }
    return true;
}

bool PaintOpaquePixels(HDC dc, POINT to, GpBitmap* source)
{
    // A null source gives an empty rectangle, which the size test below turns away before anything
    // is locked.
    const RECT whole = source ? GetBitmapRect(source) : RECT{};
    const int width = whole.right - whole.left;
    const int height = whole.bottom - whole.top;
    if (!dc || width <= 0 || height <= 0)
        return false;
    const BitmapBitsLock read(source, Gdiplus::GpRect(0, 0, width, height), Gdiplus::ImageLockModeRead,
                              PixelFormat32bppARGB);
    const int stride = read ? read.data().Stride : 0;
    // A failed lock leaves the stride 0, which fails the first test because width is at least 1,
    // so RowsOpaque is not reached. The stride must divide by 4 because biWidth counts pixels: 100
    // pixels in rows of 416 bytes give a biWidth of 104, of which 100 are painted.
    if (stride < width * 4 || stride % 4 != 0 || !RowsOpaque(RowsOf(read), width, height))
        return false;
    // The locked rows as a top-down 32-bit DIB as wide as a row's stride; its first `width`
    // columns are the picture.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = stride / 4;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return StretchDIBits(dc, to.x, to.y, width, height, 0, 0, width, height, read.data().Scan0, &info, DIB_RGB_COLORS,
                         SRCCOPY) > 0;
}
