// Textures made from images on the scene's device, and where an image lies in its texture.
// The device is touched on the GUI thread only: a worker thread lays a picture out as its
// texture wants it (TexturePixels, levels and all), and the GUI thread then only creates the
// texture and copies the levels in.
#pragma once

#include <windows.h>
#include <d3d9.h>

#include <cstddef>
#include <vector>

#include "foundation/gdiplus_handles.h"
#include "foundation/win_handles.h"

struct CSceneItem;

// The smallest power of two from 1 to 2048 not below n (2048 above that).
int TextureSide(int n);

// One level of a texture's pixels: width x height, 4 bytes a pixel (B, G, R, A), rows without
// gaps, top row first.
struct TextureLevel {
    UINT width = 0, height = 0;
    std::vector<BYTE> pixels;
};
// A picture laid out as its texture: level 0 has the next power-of-two sides (TextureSide) with
// the picture in its top-left corner, then one column and one row that repeat the picture's edge
// (linear filtering at the border samples them) and black beyond. Each smaller level, when there
// are any, is the mean of 2 x 2 pixels of the level above, down to 1 x 1.
struct TexturePixels {
    int imageWidth = 0, imageHeight = 0;  // the picture's own size
    D3DFORMAT format = D3DFMT_X8R8G8B8;  // A8R8G8B8 or X8R8G8B8
    std::vector<TextureLevel> levels;    // level 0 first; empty when none could be made
    bool empty() const { return levels.empty(); }
};
enum class MipLevels { One, Full };
// Level 0 as above, written into rows of pitch bytes (every byte of the level's levelWidth x
// levelHeight pixels, nothing of a row's slack beyond them): a picture of width x height (1 to
// the level's sides) goes straight into a locked texture level this way. Pure, for any thread.
void LayOutPicture(int width, int height, const BYTE* pixels, BYTE* level, size_t pitch, UINT levelWidth,
                   UINT levelHeight);
// Lays width x height pixels (4 bytes a pixel, rows without gaps, top row first; byteCount long
// at least) out as a texture of the format. Pure, for any thread. False, with out empty, for a
// side of 0 or above 2048, too few bytes or a format of other than 32-bit pixels.
bool MakeTexturePixels(int width, int height, const BYTE* pixels, size_t byteCount, D3DFORMAT format,
                       MipLevels mips, TexturePixels& out);
// The bitmap's pixels laid out as a texture of 32-bit pixels with alpha and a full mip chain;
// false when it cannot be read or is too large for one. Any thread that owns the bitmap.
bool TexturePixelsFromBitmap(GpBitmap* bitmap, TexturePixels& out);
// The same from BMP data (what the card builders make): an uncompressed 32-bit one keeps its
// alpha, as Direct3D's own BMP loading does; any thread.
bool TexturePixelsFromBmpData(const std::vector<BYTE>& data, D3DFORMAT format, MipLevels mips, TexturePixels& out);

// Where a texture made from pixels lives. Managed: kept through a device reset; its lock may wait
// for the frames in flight. Dynamic: a dynamic texture of the default pool where the device has
// them, filled without waiting for those frames, but lost with the device, so its owner releases
// it when the device is invalidated (managed where the device has none).
enum class TexturePool { Managed, Dynamic };
// A texture of the pixels' format, sides and levels, each level copied in (GUI thread). Null on
// failure; hr reports why (E_OUTOFMEMORY matters).
ComPtr<IDirect3DTexture9> CreateTextureFromPixels(const TexturePixels& pixels, TexturePool pool,
                                                  HRESULT* hr = nullptr);
// The pixels copied into a texture made as above for pixels of the same format, sides and levels
// (GUI thread): a texture that takes one picture after another is made once. False when the
// texture does not match them or cannot be locked (its contents are then undefined).
bool RefillTextureFromPixels(IDirect3DTexture9* texture, const TexturePixels& pixels);

// A managed texture of the next power-of-two size with a full mip chain from BMP data, and
// the size of the image it was made from. hr reports why it failed (E_OUTOFMEMORY matters).
ComPtr<IDirect3DTexture9> CreateTextureFromBmpData(const std::vector<BYTE>& data, int* imageWidth,
                                                   int* imageHeight, HRESULT* hr = nullptr);
// The same texture made from a bitmap (alpha kept), and the size of the bitmap; null on failure.
ComPtr<IDirect3DTexture9> CreateTextureFromBitmap(GpBitmap* bitmap, int* imageWidth = nullptr,
                                                  int* imageHeight = nullptr);
// Puts the bitmap's pixels over the top left of a 32-bit texture (one made as above from a
// picture of the bitmap's size) and makes its smaller levels again, each pixel the mean of
// 2 x 2 of the level above. Far quicker than a new texture, for a picture changed in place.
// False when the texture is not of 32-bit pixels or smaller than the bitmap.
bool RefillTexture(IDirect3DTexture9* texture, GpBitmap* bitmap);

// Writes the u, v extents of an image of imageWidth x imageHeight in its texture into the
// item's quad (bottom left, top left, top right, bottom right) of its owner screen's array.
void WriteTextureExtents(const CSceneItem& item, IDirect3DTexture9* texture, int imageWidth, int imageHeight);
