#include "album/pixel_copy.h"

#include <cstdint>
#include <cstring>

#include "foundation/image_helpers.h"

namespace {

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom && inner.left < inner.right && inner.top < inner.bottom;
}

bool RowsOpaque(const BitmapBitsLock& bits, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(bits.row(static_cast<UINT>(y)));
        for (int x = 0; x < width; ++x) {
            if ((row[x] >> 24) != 0xFF)
                return false;
        }
    }
    return true;
}

}  // namespace

bool CopyPixels(GpBitmap* target, POINT to, GpBitmap* source, const RECT& from, PixelCopy kind)
{
    if (!target || !source)
        return false;
    const int width = from.right - from.left;
    const int height = from.bottom - from.top;
    const RECT place{to.x, to.y, to.x + width, to.y + height};
    if (!Inside(from, GetBitmapRect(source)) || !Inside(place, GetBitmapRect(target)))
        return false;
    const BitmapBitsLock read(source, Gdiplus::GpRect(from.left, from.top, width, height), Gdiplus::ImageLockModeRead,
                              PixelFormat32bppARGB);
    if (!read || (kind == PixelCopy::OnlyOpaque && !RowsOpaque(read, width, height)))
        return false;
    const BitmapBitsLock write(target, Gdiplus::GpRect(to.x, to.y, width, height), Gdiplus::ImageLockModeWrite,
                               PixelFormat32bppARGB);
    if (!write)
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(write.row(static_cast<UINT>(y)), read.row(static_cast<UINT>(y)), rowBytes);
    return true;
}

bool PaintOpaquePixels(HDC dc, POINT to, GpBitmap* source)
{
    const RECT whole = source ? GetBitmapRect(source) : RECT{};
    const int width = whole.right - whole.left;
    const int height = whole.bottom - whole.top;
    if (!dc || width <= 0 || height <= 0)
        return false;
    const BitmapBitsLock read(source, Gdiplus::GpRect(0, 0, width, height), Gdiplus::ImageLockModeRead,
                              PixelFormat32bppARGB);
    const int stride = read ? read.data().Stride : 0;
    if (stride < width * 4 || stride % 4 != 0 || !RowsOpaque(read, width, height))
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
