#include "viewer/viewer_photo.h"

#include <algorithm>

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
    TexturePixels pixels;
    if (!RenderDevice || !MakeTexturePixels(photo.width, photo.height, photo.pixels.data(), photo.pixels.size(),
                                            D3DFMT_A8R8G8B8, MipLevels::One, pixels))
        return {};
    return CreateTextureFromPixels(pixels, TexturePool::Managed);
}

}  // namespace ViewerPhoto
