// Photos decoded for display at a reduced size: JPEG files through the scaled decoder
// (scaled_jpeg.h), other formats (and JPEGs in colour spaces that decoder leaves alone) at full
// size through the image helpers. Uses only its arguments: safe on worker threads.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"
#include "foundation/image_helpers.h"
#include "foundation/scaled_jpeg.h"

// A photo decoded at the smallest size that still covers minWidth x minHeight (0 x 0 decodes
// at full size). outWidth/outHeight report the photo's own size. Null when the file cannot be
// read, is not a picture, or is too large to decode; outcome (may be null) says which.
BitmapPtr LoadPhoto(const std::wstring& path, int minWidth, int minHeight, int* outWidth, int* outHeight,
                    PictureLoad* outcome = nullptr);

// The same photo as 32-bit pixels (B, G, R, A), without a bitmap in between: a JPEG as its
// decoder gives it, another picture copied out of its bitmap (at its own size). out is left
// alone unless the result is PictureLoad::Loaded.
PictureLoad LoadPhotoPixels(const std::wstring& path, int minWidth, int minHeight, ScaledJpeg& out);

// A new bitmap of the format holding a copy of width x height pixels of 4 bytes (rows
// without gaps, top row first). Null when it cannot be made.
BitmapPtr BitmapFromArgb(int width, int height, const BYTE* argb, Gdiplus::PixelFormat format);
// The other way: the bitmap's pixels as 32-bit ARGB rows without gaps, top row first; out,
// width and height are left alone on failure.
bool CopyBitmapArgb(GpBitmap* bitmap, int& width, int& height, std::vector<BYTE>& out);
