#include "viewer/viewer_photo.h"

#include <algorithm>
#include <cstring>

#include "foundation/d3d9_handles.h"
#include "foundation/image_header.h"
#include "foundation/path_helpers.h"
#include "foundation/photo_loading.h"
#include "scene/render_device.h"
#include "scene/textures.h"
#include "viewer/viewer_geometry.h"

namespace ViewerPhoto {

namespace {

constexpr int ThinnestSide = 2;

// The size the file's header declares, when the first bytes say it.
bool DeclaredSize(const std::wstring& path, int& width, int& height)
{
    std::vector<BYTE> head;
    return ReadFileHead(path, PhotoHeaderBytes, head) && DeclaredImageSize(head.data(), head.size(), &width, &height);
}

}  // namespace

SIZE FitPhotoToBox(int photoWidth, int photoHeight, int boxWidth, int boxHeight)
{
    int64_t w = boxWidth;
    int64_t h = boxHeight;
    if (photoWidth > 0 && photoHeight > 0) {
        if (h * photoWidth > w * photoHeight)
            h = w * photoHeight / photoWidth;
        else
            w = h * photoWidth / photoHeight;
    }
    return SIZE{static_cast<LONG>(std::max<int64_t>(w, ThinnestSide)),
                static_cast<LONG>(std::max<int64_t>(h, ThinnestSide))};
}

PictureLoad LoadScreenPhoto(const std::wstring& path, ScreenPhoto& out)
{
    using ViewerGeometry::ScreenHeight;
    using ViewerGeometry::ScreenWidth;
    out = ScreenPhoto{};
    // Decoded at the smallest size that covers the photo fitted into the screen: mostly the
    // fitted size itself, which then needs no scaling.
    int declaredWidth = 0, declaredHeight = 0;
    SIZE cover{ScreenWidth, ScreenHeight};
    if (DeclaredSize(path, declaredWidth, declaredHeight))
        cover = FitPhotoToBox(declaredWidth, declaredHeight, ScreenWidth, ScreenHeight);
    ScaledJpeg decoded;
    const PictureLoad outcome = LoadPhotoPixels(path, cover.cx, cover.cy, decoded);
    if (outcome != PictureLoad::Loaded)
        return outcome;
    const SIZE fitted = FitPhotoToBox(decoded.imageWidth, decoded.imageHeight, ScreenWidth, ScreenHeight);
    ScreenPhoto result;
    if (decoded.width == fitted.cx && decoded.height == fitted.cy) {
        result.width = decoded.width;
        result.height = decoded.height;
        result.pixels = std::move(decoded.pixels);
    } else {
        const BitmapPtr photo =
            BitmapFromArgb(decoded.width, decoded.height, decoded.pixels.data(), PixelFormat32bppARGB);
        const BitmapPtr scaled =
            photo ? ScaleBitmap(fitted.cx, photo.get(), fitted.cy, PlaceStretch, false, nullptr) : BitmapPtr();
        if (!scaled || !CopyBitmapArgb(scaled.get(), result.width, result.height, result.pixels))
            return PictureLoad::Unreadable;
    }
    out = std::move(result);
    return PictureLoad::Loaded;
}

ComPtr<IDirect3DTexture9> CreatePhotoTexture(const ScreenPhoto& photo)
{
    const size_t rowBytes = static_cast<size_t>(photo.width) * 4;
    if (!RenderDevice || photo.width <= 0 || photo.height <= 0 ||
        photo.pixels.size() < rowBytes * static_cast<size_t>(photo.height))
        return {};
    ComPtr<IDirect3DTexture9> texture;
    ComPtr<IDirect3DSurface9> surface;
    if (FAILED(RenderDevice->CreateTexture(static_cast<UINT>(TextureSide(photo.width)),
                                           static_cast<UINT>(TextureSide(photo.height)), 1, 0, D3DFMT_A8R8G8B8,
                                           D3DPOOL_MANAGED, texture.put(), nullptr)) ||
        FAILED(texture->GetSurfaceLevel(0, surface.put())))
        return {};
    D3DSURFACE_DESC desc{};
    if (FAILED(surface->GetDesc(&desc)))
        return {};
    // Only the photo is written, with one more column and row that repeat its edge, which
    // linear filtering at its border samples; the rest of the texture is never drawn.
    const UINT width = std::min<UINT>(static_cast<UINT>(photo.width) + 1, desc.Width);
    const UINT height = std::min<UINT>(static_cast<UINT>(photo.height) + 1, desc.Height);
    const RECT area{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    const SurfaceLock lock(surface.get(), &area, 0);
    if (!lock)
        return {};
    auto* bits = static_cast<BYTE*>(lock.rect().pBits);
    const size_t pitch = static_cast<size_t>(lock.rect().Pitch);
    for (UINT y = 0; y < height; ++y) {
        const size_t source = std::min<size_t>(y, static_cast<size_t>(photo.height) - 1);
        const BYTE* from = photo.pixels.data() + rowBytes * source;
        BYTE* row = bits + pitch * y;
        std::memcpy(row, from, rowBytes);
        if (width > static_cast<UINT>(photo.width))
            std::memcpy(row + rowBytes, from + rowBytes - 4, 4);
    }
    return texture;
}

}  // namespace ViewerPhoto
