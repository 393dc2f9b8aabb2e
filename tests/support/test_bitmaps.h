// Small generated bitmaps for tests, and pixel reads.
#pragma once

#include <functional>

#include "foundation/gdiplus_handles.h"

// A bitmap of the format whose pixel (x, y) is colour(x, y) (0xAARRGGBB).
BitmapPtr MakeTestBitmap(int width, int height, Gdiplus::PixelFormat format,
                         const std::function<Gdiplus::ARGB(int x, int y)>& colour);
BitmapPtr MakeSolidBitmap(int width, int height, Gdiplus::ARGB colour,
                          Gdiplus::PixelFormat format = PixelFormat32bppARGB);
Gdiplus::ARGB PixelAt(GpBitmap* bitmap, int x, int y);
SIZE BitmapSize(GpBitmap* bitmap);
// Colours within a tolerance per channel (lossy formats, scaling).
bool NearColour(Gdiplus::ARGB a, Gdiplus::ARGB b, int tolerance);
// The smallest rectangle of `area` that holds every pixel where a and b differ by more than the
// tolerance in a channel (a text's ink, drawn on b's copy a); empty when none differs.
RECT DifferenceBounds(GpBitmap* a, GpBitmap* b, const RECT& area, int tolerance);
