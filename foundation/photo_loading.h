// Photos decoded for display at a reduced size: JPEG files through the scaled decoder
// (scaled_jpeg.h), other formats (and JPEGs in colour spaces that decoder leaves alone) at full
// size through the image helpers. Uses only its arguments: safe on worker threads.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"

// A photo decoded at the smallest size that still covers minWidth x minHeight (0 x 0 decodes
// at full size). outWidth/outHeight report the photo's own size. Null when the file cannot be
// read, is not a picture, or is too large to decode.
BitmapPtr LoadPhoto(const std::wstring& path, int minWidth, int minHeight, int* outWidth, int* outHeight);

// A new bitmap of the format holding a copy of width x height pixels of 4 bytes (rows
// without gaps, top row first). Null when it cannot be made.
BitmapPtr BitmapFromArgb(int width, int height, const BYTE* argb, Gdiplus::PixelFormat format);
// The other way: the bitmap's pixels as 32-bit ARGB rows without gaps, top row first; out,
// width and height are left alone on failure.
bool CopyBitmapArgb(GpBitmap* bitmap, int& width, int& height, std::vector<BYTE>& out);
