/*
 * Turns pictures into Direct3D textures with power-of-two sides and records where the picture lies
 * in them. The pixel route has two halves: the layout functions build TexturePixels in plain
 * memory without touching the device, then CreateTextureFromPixels or RefillTextureFromPixels
 * copies those levels into a texture through CopyLevels. CreateTextureFromBmpData instead hands
 * the whole file to D3DX, and CreateTextureFromBitmap falls back on it when the pixel route gives
 * nothing. RefillTexture writes a bitmap straight into an existing texture and rebuilds its
 * smaller levels in place. Creation depends on the shared RenderDevice being set, and since the
 * picture seldom fills its texture, WriteTextureExtents fits an item's quad to the part it covers.
 */
#include "scene/textures.h"

#include <d3dx9.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

#include "foundation/d3d9_handles.h"
#include "foundation/image_helpers.h"
#include "foundation/photo_loading.h"
#include "scene/render_device.h"
#include "scene/scene_item.h"

// Doubles from 1 until n is reached: 300 gives 512, 512 stays 512, and 0 or a negative n gives 1.
// Above 2048 the result is smaller than n, so a caller that copies n pixels into such a side must
// refuse larger pictures first, as MakeTexturePixels does.
int TextureSide(int n)
{
    int side = 1;
    while (side < n && side < 2048)
        side *= 2;
    return side;
}

// The default sizes make D3DX round each side up to a power of two and build the full mip chain,
// while D3DX_FILTER_NONE keeps the picture unscaled in the top left corner. That is the same
// placement LayOutPicture gives, so one extents calculation serves textures of both routes.
ComPtr<IDirect3DTexture9> CreateTextureFromBmpData(const std::vector<BYTE>& data, int* imageWidth,
                                                   int* imageHeight, HRESULT* hr)
{
    HRESULT result = D3DERR_INVALIDCALL;
    ComPtr<IDirect3DTexture9> texture;
    D3DXIMAGE_INFO info{};
    // D3DX takes the length as a UINT, so a longer buffer is refused here rather than having its
    // size cut short by the cast. When this test fails, result keeps D3DERR_INVALIDCALL and the
    // caller still gets a failure code.
    if (RenderDevice && !data.empty() && data.size() <= UINT_MAX)
        result = D3DXCreateTextureFromFileInMemoryEx(RenderDevice.get(), data.data(), static_cast<UINT>(data.size()),
                                                     D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                                     D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, &info,
                                                     nullptr, texture.put());
    if (FAILED(result))
        texture.reset();
    if (hr)
        *hr = result;
    // info holds the size of the picture in the file, not the rounded size of the texture, which
    // is what WriteTextureExtents needs as its image size. Both sizes are 0 on failure.
    if (imageWidth)
        *imageWidth = texture ? static_cast<int>(info.Width) : 0;
    if (imageHeight)
        *imageHeight = texture ? static_cast<int>(info.Height) : 0;
    return texture;
}

// Locks the bitmap as 32-bit ARGB, so GDI+ converts other pixel formats, and passes the rows on.
// The lock has to outlive the call to MakeTexturePixels in the direct case, because that call
// reads the locked memory itself.
bool TexturePixelsFromBitmap(GpBitmap* bitmap, TexturePixels& out)
{
    UINT width = 0, height = 0;
    if (gp::GdipGetImageWidth(bitmap, &width) != Gdiplus::Ok || gp::GdipGetImageHeight(bitmap, &height) != Gdiplus::Ok ||
        width == 0 || height == 0 || width > 2048 || height > 2048)
        return false;
    const Gdiplus::GpRect rect{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
    const BitmapBitsLock lock(bitmap, rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
    if (!lock)
        return false;
    const size_t rowBytes = 4 * static_cast<size_t>(width);
    // MakeTexturePixels wants rows without gaps. When the stride is exactly 4 bytes a pixel the
    // locked block can be passed as it is; any other stride needs the rows gathered into a buffer
    // first. A failed allocation of that buffer leaves as std::bad_alloc, which
    // CreateTextureFromBitmap catches.
    if (lock.data().Stride == static_cast<INT>(rowBytes))
        return MakeTexturePixels(static_cast<int>(width), static_cast<int>(height), lock.row(0), rowBytes * height,
                                 D3DFMT_A8R8G8B8, MipLevels::Full, out);
    std::vector<BYTE> rows(rowBytes * height);
    for (UINT y = 0; y < height; ++y)
        std::memcpy(rows.data() + rowBytes * y, lock.row(y), rowBytes);
    return MakeTexturePixels(static_cast<int>(width), static_cast<int>(height), rows.data(), rows.size(),
                             D3DFMT_A8R8G8B8, MipLevels::Full, out);
}

// The sizes are zeroed first so that every early return leaves them defined. They are set from the
// layout only once the texture exists.
ComPtr<IDirect3DTexture9> CreateTextureFromBitmap(GpBitmap* bitmap, int* imageWidth, int* imageHeight)
{
    if (imageWidth)
        *imageWidth = 0;
    if (imageHeight)
        *imageHeight = 0;
    if (!RenderDevice || !bitmap)
        return {};
    // Laid out here and copied in: several times quicker than Direct3D's loading of the same
    // picture as a file in memory, which counts when a screen's controls are made again.
    TexturePixels pixels;
    try {
        if (TexturePixelsFromBitmap(bitmap, pixels)) {
            ComPtr<IDirect3DTexture9> texture = CreateTextureFromPixels(pixels, TexturePool::Managed);
            if (texture) {
                if (imageWidth)
                    *imageWidth = pixels.imageWidth;
                if (imageHeight)
                    *imageHeight = pixels.imageHeight;
                return texture;
            }
        }
    } catch (const std::bad_alloc&) {
    }
    // Reached when the layout, its memory or the texture failed, including for a bitmap with a
    // side above 2048, which the layout refuses. The bitmap is then written out as BMP data and
    // loaded by D3DX.
    std::vector<BYTE> bmp;
    if (!BitmapToBmpData(bitmap, bmp))
        return {};
    return CreateTextureFromBmpData(bmp, imageWidth, imageHeight);
}

namespace {

// The layout and halving code works in steps of 4 bytes, so it may only be used on these two
// formats.
bool HasFourBytePixels(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8; }

// Fills a level below from the one above: each pixel the mean of 2 x 2 of the level above (its
// last row or column taken twice where a side is 1 already).
void HalvePixels(const BYTE* upper, UINT upWidth, UINT upHeight, size_t upPitch, BYTE* lower, UINT lowWidth,
                 UINT lowHeight, size_t lowPitch)
{
    for (UINT y = 0; y < lowHeight; ++y) {
        // Clamping to the last row matters once a side has reached 1. Going from 4 x 1 to 2 x 1, y
        // is 0 and both a and b point to row 0, so each result is the mean of two different
        // pixels, each counted twice.
        const BYTE* a = upper + upPitch * std::min(2 * y, upHeight - 1);
        const BYTE* b = upper + upPitch * std::min(2 * y + 1, upHeight - 1);
        BYTE* out = lower + lowPitch * y;
        for (UINT x = 0; x < lowWidth; ++x) {
            const UINT left = 4 * std::min(2 * x, upWidth - 1);
            const UINT right = 4 * std::min(2 * x + 1, upWidth - 1);
            // Each of the four bytes is averaged on its own, alpha included, and adding 2 before
            // the division rounds to nearest: 10, 11, 11 and 11 sum to 43, and 45 / 4 gives 11.
            // The sum is worked out as int, so four bytes of 255 cannot overflow.
            for (UINT c = 0; c < 4; ++c)
                out[4 * x + c] = static_cast<BYTE>((a[left + c] + a[right + c] + b[left + c] + b[right + c] + 2) / 4);
        }
    }
}

// Level `level` made again from the level above it.
bool HalveLevel(IDirect3DTexture9* texture, UINT level)
{
    // Needs level 1 or higher, since it reads level - 1. The two levels are separate surfaces with
    // their own locks and pitches, and the upper one must already hold its final pixels.
    ComPtr<IDirect3DSurface9> upper, lower;
    D3DSURFACE_DESC up{}, low{};
    if (FAILED(texture->GetSurfaceLevel(level - 1, upper.put())) || FAILED(texture->GetSurfaceLevel(level, lower.put())) ||
        FAILED(texture->GetLevelDesc(level - 1, &up)) || FAILED(texture->GetLevelDesc(level, &low)))
        return false;
    const SurfaceLock from(upper.get(), nullptr, D3DLOCK_READONLY);
    SurfaceLock to(lower.get(), nullptr, 0);
    if (!from || !to)
        return false;
    HalvePixels(from.row(0), up.Width, up.Height, static_cast<size_t>(from.rect().Pitch), to.row(0), low.Width,
                low.Height, static_cast<size_t>(to.rect().Pitch));
    return true;
}

}  // namespace

// For a 300 x 200 picture in a 512 x 256 level, each picture row is 1200 bytes, then 4 bytes
// repeating its last pixel, then 844 zero bytes. Row 200 repeats row 199, and rows 201 to 255 are
// all zero. The picture must have at least one row and one column, because the edge is copied from
// the last of each.
void LayOutPicture(int width, int height, const BYTE* pixels, BYTE* level, size_t pitch, UINT levelWidth,
                   UINT levelHeight)
{
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const size_t sideBytes = static_cast<size_t>(levelWidth) * 4;
    // One row more than the picture, unless it already fills the level's height; edgeBytes does
    // the same for the columns. Without these limits a picture of exactly 512 x 256 would be
    // written past the end of its rows and its level.
    const UINT rows = std::min<UINT>(static_cast<UINT>(height) + 1, levelHeight);
    const size_t edgeBytes = levelWidth > static_cast<UINT>(width) ? 4 : 0;
    for (UINT y = 0; y < levelHeight; ++y) {
        BYTE* row = level + pitch * y;
        size_t filled = 0;
        if (y < rows) {
            const BYTE* from = pixels + rowBytes * std::min<UINT>(y, static_cast<UINT>(height) - 1);
            std::memcpy(row, from, rowBytes);
            std::memcpy(row + rowBytes, from + rowBytes - 4, edgeBytes);
            filled = rowBytes + edgeBytes;
        }
        std::memset(row + filled, 0, sideBytes - filled);
    }
}

bool MakeTexturePixels(int width, int height, const BYTE* pixels, size_t byteCount, D3DFORMAT format,
                       MipLevels mips, TexturePixels& out)
{
    // Clears out before pixels is read, so pixels must not point into out's own levels.
    out = TexturePixels{};
    constexpr int LargestSide = 2048;
    // Dividing the byte count avoids any overflow from multiplying the sides. For 3 x 2 pixels, 23
    // bytes give 23 / 4 / 3 = 1, less than 2 rows, and are refused, while 24 bytes give 2 and
    // pass. The width test stands before it and keeps the divisor from being 0.
    if (!pixels || width <= 0 || height <= 0 || width > LargestSide || height > LargestSide ||
        byteCount / 4 / static_cast<size_t>(width) < static_cast<size_t>(height) || !HasFourBytePixels(format))
        return false;
    TexturePixels made;
    made.imageWidth = width;
    made.imageHeight = height;
    made.format = format;
    try {
        TextureLevel top;
        top.width = static_cast<UINT>(TextureSide(width));
        top.height = static_cast<UINT>(TextureSide(height));
        top.pixels.resize(static_cast<size_t>(top.width) * 4 * top.height);
        LayOutPicture(width, height, pixels, top.pixels.data(), static_cast<size_t>(top.width) * 4, top.width,
                      top.height);
        made.levels.push_back(std::move(top));
        // Runs until both sides are 1, the shorter one staying at 1 while the longer goes on
        // halving: 512 x 256 ends with 2 x 1 and 1 x 1, ten levels in all. Direct3D's full chain
        // has the same count, which CopyLevels compares.
        while (mips == MipLevels::Full && (made.levels.back().width > 1 || made.levels.back().height > 1)) {
            // This reference points into made.levels and is no longer valid after the push_back
            // below, so it must be taken afresh in each round and not used after the push.
            const TextureLevel& up = made.levels.back();
            TextureLevel low;
            low.width = std::max(up.width / 2, 1u);
            low.height = std::max(up.height / 2, 1u);
            low.pixels.resize(static_cast<size_t>(low.width) * low.height * 4);
            HalvePixels(up.pixels.data(), up.width, up.height, static_cast<size_t>(up.width) * 4, low.pixels.data(),
                        low.width, low.height, static_cast<size_t>(low.width) * 4);
            made.levels.push_back(std::move(low));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Handed over only when all levels are complete, so a failed allocation leaves out empty
    // rather than with part of a chain.
    out = std::move(made);
    return true;
}

namespace {

// Copies the bytes because header fields such as the one at offset 18 need not be aligned for
// their type. There is no bounds check here: the caller makes sure offset plus the size of T lies
// within the data.
template <typename T>
T ReadLe(const std::vector<BYTE>& data, size_t offset)
{
    T value{};
    std::memcpy(&value, data.data() + offset, sizeof value);
    return value;
}

// The rows of an uncompressed 32- or 24-bit BMP, top row first, 4 bytes a pixel; a 32-bit one
// keeps its fourth byte as alpha, as Direct3D's own BMP loading does. False for any other kind.
bool ReadUncompressedBmp(const std::vector<BYTE>& data, int& width, int& height, std::vector<BYTE>& pixels)
{
    constexpr size_t Headers = 14 + 40;
    if (data.size() < Headers || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint32_t offset = ReadLe<uint32_t>(data, 10);
    const int32_t w = ReadLe<int32_t>(data, 18);
    const int32_t h = ReadLe<int32_t>(data, 22);
    const uint16_t bits = ReadLe<uint16_t>(data, 28);
    const uint32_t compression = ReadLe<uint32_t>(data, 30);
    const bool plain = compression == BI_RGB || (compression == BI_BITFIELDS && bits == 32);
    // INT32_MIN is refused before std::abs, which has no valid result for it. A negative height is
    // allowed and means that the rows are stored top first.
    if (!plain || (bits != 32 && bits != 24) || w <= 0 || h == 0 || h == INT32_MIN || w > 2048 ||
        std::abs(h) > 2048)
        return false;
    const size_t rows = static_cast<size_t>(std::abs(h));
    // BMP rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits take 9 bytes, and (9 + 3)
    // / 4 * 4 gives a stride of 12.
    const size_t stride = (static_cast<size_t>(w) * bits / 8 + 3) / 4 * 4;
    // The offset is compared first so that the unsigned subtraction cannot wrap, and the division
    // checks the room for all rows without multiplying.
    if (offset > data.size() || (data.size() - offset) / stride < rows)
        return false;
    const size_t pixelBytes = bits / 8;
    pixels.resize(static_cast<size_t>(w) * rows * 4);
    for (size_t y = 0; y < rows; ++y) {
        // A positive height means the bottom row comes first in the file, so output row 0 is then
        // taken from stored row rows - 1.
        const BYTE* from = data.data() + offset + stride * (h < 0 ? y : rows - 1 - y);
        BYTE* to = pixels.data() + static_cast<size_t>(w) * 4 * y;
        for (int32_t x = 0; x < w; ++x, from += pixelBytes, to += 4) {
            std::memcpy(to, from, 3);
            to[3] = bits == 32 ? from[3] : 0xFF;
        }
    }
    width = w;
    height = static_cast<int>(rows);
    return true;
}

}  // namespace

// Pictures the direct reader refuses, such as palette or compressed ones, are decoded by GDI+ into
// the same layout of 4 bytes a pixel. The size limit is applied again by MakeTexturePixels, so a
// picture too large for the direct reader also fails after the detour.
bool TexturePixelsFromBmpData(const std::vector<BYTE>& data, D3DFORMAT format, MipLevels mips, TexturePixels& out)
{
    out = TexturePixels{};
    int width = 0, height = 0;
    std::vector<BYTE> pixels;
    if (!ReadUncompressedBmp(data, width, height, pixels)) {
        // Any other BMP through GDI+.
        const BitmapPtr picture = data.empty() ? BitmapPtr() : LoadPictureFromMemory(data.size(), data.data());
        if (!picture || !CopyBitmapArgb(picture.get(), width, height, pixels))
            return false;
    }
    return MakeTexturePixels(width, height, pixels.data(), pixels.size(), format, mips, out);
}

namespace {

// Each level of the pixels copied into the same level of the texture, which has the pixels'
// format, levels and sides; a dynamic texture's levels are discarded, not waited for.
bool CopyLevels(IDirect3DTexture9* texture, const TexturePixels& pixels)
{
    const UINT levelCount = static_cast<UINT>(pixels.levels.size());
    if (!texture || pixels.empty() || texture->GetLevelCount() != levelCount)
        return false;
    for (UINT i = 0; i < levelCount; ++i) {
        const TextureLevel& level = pixels.levels[i];
        ComPtr<IDirect3DSurface9> surface;
        D3DSURFACE_DESC desc{};
        // Each level is checked just before its copy, so a mismatch found at a later level returns
        // false with the earlier levels already overwritten.
        if (FAILED(texture->GetLevelDesc(i, &desc)) || desc.Format != pixels.format || desc.Width != level.width ||
            desc.Height != level.height || FAILED(texture->GetSurfaceLevel(i, surface.put())))
            return false;
        // Direct3D accepts the discard flag only for dynamic textures, so the flag is chosen from
        // the texture's own usage. Discarding gives up the level's old contents, which is fine
        // because every row of it is written below.
        SurfaceLock lock(surface.get(), nullptr, (desc.Usage & D3DUSAGE_DYNAMIC) ? D3DLOCK_DISCARD : 0);
        if (!lock)
            return false;
        const size_t rowBytes = static_cast<size_t>(level.width) * 4;
        // The driver may make its rows longer than the pixels need. Only when the pitch is exactly
        // the row size can the level be copied as one block.
        if (static_cast<size_t>(lock.rect().Pitch) == rowBytes) {
            std::memcpy(lock.row(0), level.pixels.data(), rowBytes * level.height);
        } else {
            for (UINT y = 0; y < level.height; ++y)
                std::memcpy(lock.row(y), level.pixels.data() + rowBytes * y, rowBytes);
        }
    }
    return true;
}

}  // namespace

ComPtr<IDirect3DTexture9> CreateTextureFromPixels(const TexturePixels& pixels, TexturePool pool, HRESULT* hr)
{
    HRESULT result = D3DERR_INVALIDCALL;
    const auto failed = [&](HRESULT why) {
        if (hr)
            *hr = why;
        return ComPtr<IDirect3DTexture9>();
    };
    if (!RenderDevice || pixels.empty())
        return failed(result);
    struct Kind {
        DWORD usage;
        D3DPOOL pool;
    };
    constexpr Kind Managed{0, D3DPOOL_MANAGED};
    constexpr Kind Kinds[] = {{D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT}, Managed};
    const TextureLevel& top = pixels.levels.front();
    const UINT levelCount = static_cast<UINT>(pixels.levels.size());
    ComPtr<IDirect3DTexture9> texture;
    // A dynamic request starts at the first kind and falls through to the managed one if creation
    // fails; a managed request starts at the second and has a single try. After two failures hr
    // carries the code of the managed try.
    const Kind* kind = pool == TexturePool::Dynamic ? Kinds : &Kinds[1];
    for (; kind != std::end(Kinds); ++kind) {
        result = RenderDevice->CreateTexture(top.width, top.height, levelCount, kind->usage, pixels.format, kind->pool,
                                             texture.put(), nullptr);
        if (SUCCEEDED(result))
            break;
    }
    if (FAILED(result))
        return failed(result);
    // CopyLevels gives no reason for a failure, so hr gets the general E_FAIL, and the new texture
    // is released as its ComPtr goes out of scope.
    if (!CopyLevels(texture.get(), pixels))
        return failed(E_FAIL);
    if (hr)
        *hr = S_OK;
    return texture;
}

bool RefillTextureFromPixels(IDirect3DTexture9* texture, const TexturePixels& pixels)
{
    return CopyLevels(texture, pixels);
}

// Works on the texture's own memory instead of a TexturePixels, so it needs no buffers for the
// levels. The bitmap may be smaller than the top level, and pixels outside its area are not
// written.
bool RefillTexture(IDirect3DTexture9* texture, GpBitmap* bitmap)
{
    D3DSURFACE_DESC desc{};
    UINT width = 0, height = 0;
    if (!texture || !bitmap || FAILED(texture->GetLevelDesc(0, &desc)) || !HasFourBytePixels(desc.Format) ||
        gp::GdipGetImageWidth(bitmap, &width) != Gdiplus::Ok || gp::GdipGetImageHeight(bitmap, &height) != Gdiplus::Ok ||
        width == 0 || height == 0 || width > desc.Width || height > desc.Height)
        return false;
    {
        // This block ends the locks on level 0 and on the bitmap before the loop below, where
        // HalveLevel locks level 0 again to read it.
        ComPtr<IDirect3DSurface9> top;
        if (FAILED(texture->GetSurfaceLevel(0, top.put())))
            return false;
        const RECT area{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
        SurfaceLock to(top.get(), &area, 0);
        const BitmapBitsLock from(bitmap, Gdiplus::GpRect(0, 0, static_cast<INT>(width), static_cast<INT>(height)),
                                  Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
        if (!to || !from)
            return false;
        for (UINT y = 0; y < height; ++y)
            std::memcpy(to.row(y), from.row(y), static_cast<size_t>(width) * 4);
    }
    // The order must be upward from 1, since each level is averaged from the one just rebuilt;
    // level 2 made before level 1 would still show the old picture.
    for (UINT level = 1; level < texture->GetLevelCount(); ++level)
        if (!HalveLevel(texture, level))
            return false;
    return true;
}

// A 300 x 200 picture in a 512 x 256 texture gives u = 300 / 512 = 0.586 and v = 200 / 256 =
// 0.781, so the quad stops at the picture's edge and leaves the padding out. Without a texture, a
// vertex array or a valid first vertex, nothing is written.
void WriteTextureExtents(const CSceneItem& item, IDirect3DTexture9* texture, int imageWidth, int imageHeight)
{
    D3DSURFACE_DESC desc{};
    if (!texture || FAILED(texture->GetLevelDesc(0, &desc)) || desc.Width == 0 || desc.Height == 0 ||
        item.firstVertex < 0)
        return;
    const float u = static_cast<float>(imageWidth) / static_cast<float>(desc.Width);
    const float v = static_cast<float>(imageHeight) / static_cast<float>(desc.Height);
    // Bottom left, top left, top right, bottom right: only the far edges move.
    const auto write = [&](auto* quad) {
        quad[0].v = v;
        quad[2].u = u;
        quad[3].u = u;
        quad[3].v = v;
    };
    // The book screen is tested first because its vertices are in an array of their own; the other
    // screens are looked up by number, which is checked against ScreenCount before it is used as
    // an index.
    if (item.ownerScreen == ScreenAlbumBook) {
        if (BookVertices)
            write(BookVertices + item.firstVertex);
    } else if (item.ownerScreen >= 0 && item.ownerScreen < ScreenCount && ScreenVertexArrays[item.ownerScreen]) {
        write(ScreenVertexArrays[item.ownerScreen] + item.firstVertex);
    }
}
