// Unscaled copies of a bitmap's pixels into another by rows, and opaque fills by rows, for the
// pictures the album editor and the album's spreads draw again and again. GDI+ under Wine blends a drawn image pixel by pixel through calls;
// where a copy of the rows gives the same picture, it is many times quicker.
// GUI thread, on 32-bit ARGB bitmaps.
#pragma once

#include <windows.h>

#include "foundation/gdiplus_handles.h"

enum class PixelCopy {
    Exact,       // every pixel as it is, alpha too, as a source-copy drawing puts it
    OnlyOpaque,  // the same, but only when every copied pixel is opaque, which a drawing over
                 // anything gives too; nothing is copied when one is not
};

// Copies the source's `from` rectangle to the target with its top-left corner at `to`. False,
// with nothing copied, when a rectangle leaves its bitmap, the bits cannot be locked, or (for
// OnlyOpaque) a pixel is not opaque: the caller then draws as before.
bool CopyPixels(GpBitmap* target, POINT to, GpBitmap* source, const RECT& from, PixelCopy kind);
// The same from rows of 32-bit pixels in memory (B, G, R, A bytes each; `stride` bytes from one
// row to the next) of a picture of width x height.
bool CopyRowPixels(GpBitmap* target, POINT to, const BYTE* rows, int width, int height, int stride, const RECT& from,
                   PixelCopy kind);
// Fills the rectangle, cut at the bitmap's edges, with an opaque colour by rows, as a GDI+ fill
// gives. False, with nothing filled, for a colour that is not opaque or bits that cannot be
// locked: the caller then fills as before.
bool FillOpaquePixels(GpBitmap* target, const RECT& rect, Gdiplus::ARGB color);
// Paints the whole source unscaled onto the device context with its top-left corner at `to`,
// as drawing it there gives when every pixel is opaque. False, with nothing painted, when a
// pixel is not opaque or the bits cannot be locked: the caller then draws as before.
bool PaintOpaquePixels(HDC dc, POINT to, GpBitmap* source);
