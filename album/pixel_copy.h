// Unscaled copies of a bitmap's pixels into another by rows, for the pictures the album editor
// draws again on every change. GDI+ under Wine blends a drawn image pixel by pixel through calls;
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
// Paints the whole source unscaled onto the device context with its top-left corner at `to`,
// as drawing it there gives when every pixel is opaque. False, with nothing painted, when a
// pixel is not opaque or the bits cannot be locked: the caller then draws as before.
bool PaintOpaquePixels(HDC dc, POINT to, GpBitmap* source);
