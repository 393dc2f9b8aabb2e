/*
 * Draws bitmaps pixel by pixel through GDI+'s flat functions and reads them back to measure and
 * compare them. Comparison goes from DifferenceBounds through PixelAt to NearColour, so alpha
 * counts like the other three channels.
 */
#include "support/test_bitmaps.h"

#include <algorithm>
#include <cstdlib>

BitmapPtr MakeTestBitmap(int width, int height, Gdiplus::PixelFormat format,
                         const std::function<Gdiplus::ARGB(int x, int y)>& colour)
{
    GpBitmap* raw = nullptr;
    // Nothing is drawn when GDI+ refuses the size or format; the caller gets a null pointer.
    if (gp::GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &raw) != Gdiplus::Ok)
        return BitmapPtr();
    BitmapPtr bitmap(raw);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            gp::GdipBitmapSetPixel(bitmap.get(), x, y, colour(x, y));
    return bitmap;
}

BitmapPtr MakeSolidBitmap(int width, int height, Gdiplus::ARGB colour, Gdiplus::PixelFormat format)
{
    return MakeTestBitmap(width, height, format, [colour](int, int) { return colour; });
}

Gdiplus::ARGB PixelAt(GpBitmap* bitmap, int x, int y)
{
    Gdiplus::ARGB colour = 0;
    gp::GdipBitmapGetPixel(bitmap, x, y, &colour);
    return colour;
}

SIZE BitmapSize(GpBitmap* bitmap)
{
    UINT width = 0, height = 0;
    gp::GdipGetImageWidth(bitmap, &width);
    gp::GdipGetImageHeight(bitmap, &height);
    return SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
}

bool NearColour(Gdiplus::ARGB a, Gdiplus::ARGB b, int tolerance)
{
    // Takes one byte at a time, blue first. 0xFF102030 and 0xFF102838 differ by 8 in blue and
    // green, so they are near at tolerance 8 but not at 7.
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        if (std::abs(ca - cb) > tolerance)
            return false;
    }
    return true;
}

RECT DifferenceBounds(GpBitmap* a, GpBitmap* b, const RECT& area, int tolerance)
{
    // Starts inside out, so the first differing pixel sets all four sides. Right and bottom are
    // exclusive: a lone difference at (5, 7) gives {5, 7, 6, 8}.
    RECT bounds{area.right, area.bottom, area.left, area.top};
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x) {
            if (NearColour(PixelAt(a, x, y), PixelAt(b, x, y), tolerance))
                continue;
            bounds.left = std::min(bounds.left, x);
            bounds.top = std::min(bounds.top, y);
            bounds.right = std::max(bounds.right, x + 1);
            bounds.bottom = std::max(bounds.bottom, y + 1);
        }
    return bounds.left < bounds.right ? bounds : RECT{};
}
