#include "scene/textures.h"

#include <d3dx9.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

#include "foundation/d3d9_handles.h"
#include "foundation/image_helpers.h"
#include "scene/render_device.h"
#include "scene/scene_item.h"

int TextureSide(int n)
{
    int side = 1;
    while (side < n && side < 2048)
        side *= 2;
    return side;
}

ComPtr<IDirect3DTexture9> CreateTextureFromBmpData(const std::vector<BYTE>& data, int* imageWidth,
                                                   int* imageHeight, HRESULT* hr)
{
    HRESULT result = D3DERR_INVALIDCALL;
    ComPtr<IDirect3DTexture9> texture;
    D3DXIMAGE_INFO info{};
    if (RenderDevice && !data.empty() && data.size() <= UINT_MAX)
        result = D3DXCreateTextureFromFileInMemoryEx(RenderDevice.get(), data.data(), static_cast<UINT>(data.size()),
                                                     D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                                     D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, &info,
                                                     nullptr, texture.put());
    if (FAILED(result))
        texture.reset();
    if (hr)
        *hr = result;
    if (imageWidth)
        *imageWidth = texture ? static_cast<int>(info.Width) : 0;
    if (imageHeight)
        *imageHeight = texture ? static_cast<int>(info.Height) : 0;
    return texture;
}

ComPtr<IDirect3DTexture9> CreateTextureFromBitmap(GpBitmap* bitmap)
{
    std::vector<BYTE> bmp;
    if (!RenderDevice || !bitmap || !BitmapToBmpData(bitmap, bmp))
        return {};
    return CreateTextureFromBmpData(bmp, nullptr, nullptr);
}

namespace {

bool HasFourBytePixels(const D3DSURFACE_DESC& desc)
{
    return desc.Format == D3DFMT_A8R8G8B8 || desc.Format == D3DFMT_X8R8G8B8;
}

BYTE* WritableRow(const SurfaceLock& lock, UINT y) { return const_cast<BYTE*>(lock.row(y)); }

// Level `level` made again from the level above it.
bool HalveLevel(IDirect3DTexture9* texture, UINT level)
{
    ComPtr<IDirect3DSurface9> upper, lower;
    D3DSURFACE_DESC up{}, low{};
    if (FAILED(texture->GetSurfaceLevel(level - 1, upper.put())) || FAILED(texture->GetSurfaceLevel(level, lower.put())) ||
        FAILED(texture->GetLevelDesc(level - 1, &up)) || FAILED(texture->GetLevelDesc(level, &low)))
        return false;
    const SurfaceLock from(upper.get(), nullptr, D3DLOCK_READONLY);
    const SurfaceLock to(lower.get(), nullptr, 0);
    if (!from || !to)
        return false;
    for (UINT y = 0; y < low.Height; ++y) {
        const BYTE* a = from.row(std::min(2 * y, up.Height - 1));
        const BYTE* b = from.row(std::min(2 * y + 1, up.Height - 1));
        BYTE* out = WritableRow(to, y);
        for (UINT x = 0; x < low.Width; ++x) {
            const UINT left = 4 * std::min(2 * x, up.Width - 1);
            const UINT right = 4 * std::min(2 * x + 1, up.Width - 1);
            for (UINT c = 0; c < 4; ++c)
                out[4 * x + c] = static_cast<BYTE>((a[left + c] + a[right + c] + b[left + c] + b[right + c] + 2) / 4);
        }
    }
    return true;
}

}  // namespace

bool RefillTexture(IDirect3DTexture9* texture, GpBitmap* bitmap)
{
    D3DSURFACE_DESC desc{};
    UINT width = 0, height = 0;
    if (!texture || !bitmap || FAILED(texture->GetLevelDesc(0, &desc)) || !HasFourBytePixels(desc) ||
        gp::GdipGetImageWidth(bitmap, &width) != Gdiplus::Ok || gp::GdipGetImageHeight(bitmap, &height) != Gdiplus::Ok ||
        width == 0 || height == 0 || width > desc.Width || height > desc.Height)
        return false;
    {
        ComPtr<IDirect3DSurface9> top;
        if (FAILED(texture->GetSurfaceLevel(0, top.put())))
            return false;
        const RECT area{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
        const SurfaceLock to(top.get(), &area, 0);
        const BitmapBitsLock from(bitmap, Gdiplus::GpRect(0, 0, static_cast<INT>(width), static_cast<INT>(height)),
                                  Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
        if (!to || !from)
            return false;
        for (UINT y = 0; y < height; ++y)
            std::memcpy(WritableRow(to, y), from.row(y), static_cast<size_t>(width) * 4);
    }
    for (UINT level = 1; level < texture->GetLevelCount(); ++level)
        if (!HalveLevel(texture, level))
            return false;
    return true;
}

ComPtr<IDirect3DTexture9> CreateOpaqueTexture(int width, int height, const std::vector<BYTE>& pixels)
{
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    if (!RenderDevice || width <= 0 || height <= 0 || pixels.size() < rowBytes * static_cast<size_t>(height))
        return {};
    const UINT sideWidth = static_cast<UINT>(TextureSide(width));
    const UINT sideHeight = static_cast<UINT>(TextureSide(height));
    if (sideWidth < static_cast<UINT>(width) || sideHeight < static_cast<UINT>(height))
        return {};
    // A dynamic texture is filled without waiting for the frames in flight; a managed one makes
    // the lock wait for them.
    struct Kind {
        DWORD usage;
        D3DPOOL pool;
        DWORD lockFlags;
    };
    constexpr Kind Kinds[] = {{D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT, D3DLOCK_DISCARD}, {0, D3DPOOL_MANAGED, 0}};
    ComPtr<IDirect3DTexture9> texture;
    const Kind* kind = Kinds;
    for (; kind != std::end(Kinds); ++kind)
        if (SUCCEEDED(RenderDevice->CreateTexture(sideWidth, sideHeight, 1, kind->usage, D3DFMT_X8R8G8B8, kind->pool,
                                                  texture.put(), nullptr)))
            break;
    ComPtr<IDirect3DSurface9> surface;
    if (!texture || FAILED(texture->GetSurfaceLevel(0, surface.put())))
        return {};
    {
        SurfaceLock lock(surface.get(), nullptr, kind->lockFlags);
        if (!lock)
            return {};
        const size_t sideBytes = static_cast<size_t>(sideWidth) * 4;
        for (UINT y = 0; y < sideHeight; ++y) {
            BYTE* row = lock.row(y);
            const size_t copied = y < static_cast<UINT>(height) ? rowBytes : 0;
            if (copied)
                std::memcpy(row, pixels.data() + rowBytes * y, copied);
            std::memset(row + copied, 0, sideBytes - copied);
        }
    }
    return texture;
}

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
    if (item.ownerScreen == ScreenAlbumBook) {
        if (BookVertices)
            write(BookVertices + item.firstVertex);
    } else if (item.ownerScreen >= 0 && item.ownerScreen < ScreenCount && ScreenVertexArrays[item.ownerScreen]) {
        write(ScreenVertexArrays[item.ownerScreen] + item.firstVertex);
    }
}
