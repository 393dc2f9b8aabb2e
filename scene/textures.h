// Textures made from images on the scene's device, and where an image lies in its texture.
// GUI thread only: the device is never touched by a worker thread, which hands over pixels
// (BMP data) instead.
#pragma once

#include <windows.h>
#include <d3d9.h>

#include <vector>

#include "foundation/gdiplus_handles.h"
#include "foundation/win_handles.h"

struct CSceneItem;

// The smallest power of two from 1 to 2048 not below n (2048 above that).
int TextureSide(int n);

// A managed texture of the next power-of-two size with a full mip chain from BMP data, and
// the size of the image it was made from. hr reports why it failed (E_OUTOFMEMORY matters).
ComPtr<IDirect3DTexture9> CreateTextureFromBmpData(const std::vector<BYTE>& data, int* imageWidth,
                                                   int* imageHeight, HRESULT* hr = nullptr);
// The same texture made from a bitmap; null on failure.
ComPtr<IDirect3DTexture9> CreateTextureFromBitmap(GpBitmap* bitmap);
// A texture of one level and the next power-of-two sides, holding width x height pixels
// (32-bit, alpha unused, rows without gaps, top row first) in its top-left corner, the rest
// black. For pictures drawn at their own size, which need no smaller levels: it costs a copy,
// where the mip chain costs a filter pass. A dynamic texture of the default pool where the
// device has them: lost with the device, so its owner releases it when the device is
// invalidated. Null on failure.
ComPtr<IDirect3DTexture9> CreateOpaqueTexture(int width, int height, const std::vector<BYTE>& pixels);

// Puts the bitmap's pixels over the top left of a 32-bit texture (one made as above from a
// picture of the bitmap's size) and makes its smaller levels again, each pixel the mean of
// 2 x 2 of the level above. Far quicker than a new texture, for a picture changed in place.
// False when the texture is not of 32-bit pixels or smaller than the bitmap.
bool RefillTexture(IDirect3DTexture9* texture, GpBitmap* bitmap);

// Writes the u, v extents of an image of imageWidth x imageHeight in its texture into the
// item's quad (bottom left, top left, top right, bottom right) of its owner screen's array.
void WriteTextureExtents(const CSceneItem& item, IDirect3DTexture9* texture, int imageWidth, int imageHeight);
