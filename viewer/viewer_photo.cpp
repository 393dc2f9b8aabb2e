#include "viewer/viewer_photo.h"

#include <algorithm>
#include <new>

#include "foundation/image_header.h"
#include "foundation/path_helpers.h"
#include "foundation/photo_loading.h"
#include "foundation/rect_geometry.h"
#include "scene/render_device.h"
#include "scene/textures.h"
#include "viewer/viewer_geometry.h"

namespace ViewerPhoto {

namespace {

// A texture two pixels thin draws a line of one (the photo quad draws a pixel less).
constexpr int ThinnestSide = LineThickness;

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

bool DeclaredScreenSize(const std::wstring& path, SIZE& out)
{
    int declaredWidth = 0, declaredHeight = 0;
    if (!DeclaredSize(path, declaredWidth, declaredHeight))
        return false;
    out = FitPhotoToBox(declaredWidth, declaredHeight, ViewerGeometry::ScreenWidth, ViewerGeometry::ScreenHeight);
    return true;
}

PictureLoad LoadScreenPhoto(const std::wstring& path, ScreenPhoto& out)
{
    using ViewerGeometry::ScreenHeight;
    using ViewerGeometry::ScreenWidth;
    out = ScreenPhoto{};
    // Decoded at the smallest size that covers the photo fitted into the screen: mostly the
    // fitted size itself, which then needs no scaling.
    SIZE cover{ScreenWidth, ScreenHeight};
    DeclaredScreenSize(path, cover);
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

ComPtr<IDirect3DTexture9> CreatePhotoTexture(const ScreenPhoto& photo, TexturePool pool)
{
    if (ComPtr<IDirect3DTexture9> texture = PendingPhotoTexture(SIZE{photo.width, photo.height}, pool).Fill(photo))
        return texture;
    TexturePixels pixels;
    if (!RenderDevice || !MakeTexturePixels(photo.width, photo.height, photo.pixels.data(), photo.pixels.size(),
                                            D3DFMT_A8R8G8B8, MipLevels::One, pixels))
        return {};
    return CreateTextureFromPixels(pixels, pool);
}

PendingPhotoTexture::PendingPhotoTexture(SIZE photo, TexturePool pool) : size_(photo)
{
    constexpr int LargestSide = 2048;
    if (!RenderDevice || photo.cx <= 0 || photo.cy <= 0 || photo.cx > LargestSide || photo.cy > LargestSide)
        return;
    struct Kind {
        DWORD usage;
        D3DPOOL pool;
        DWORD lockFlags;
    };
    constexpr Kind Managed{0, D3DPOOL_MANAGED, 0};
    constexpr Kind Dynamic{D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT, D3DLOCK_DISCARD};
    const UINT width = static_cast<UINT>(TextureSide(photo.cx));
    const UINT height = static_cast<UINT>(TextureSide(photo.cy));
    const auto make = [&](const Kind& kind) {
        texture_.reset();
        return SUCCEEDED(RenderDevice->CreateTexture(width, height, 1, kind.usage, D3DFMT_A8R8G8B8, kind.pool,
                                                     texture_.put(), nullptr)) &&
               SUCCEEDED(texture_->GetSurfaceLevel(0, level_.put()));
    };
    // A device without dynamic textures gets a managed one.
    const Kind& kind = pool == TexturePool::Dynamic && make(Dynamic) ? Dynamic : Managed;
    if (&kind == &Managed && !make(Managed)) {
        texture_.reset();
        return;
    }
    // A managed level's lock waits for the frames in flight (while the photo decodes, for a tapped
    // one); a dynamic level's does not.
    lock_ = std::make_unique<SurfaceLock>(level_.get(), nullptr, kind.lockFlags);
    if (!*lock_) {
        lock_.reset();
        level_.reset();
        texture_.reset();
    }
}

ComPtr<IDirect3DTexture9> PendingPhotoTexture::Fill(const ScreenPhoto& photo)
{
    D3DSURFACE_DESC desc{};
    if (!lock_ || photo.width != size_.cx || photo.height != size_.cy ||
        photo.pixels.size() / 4 / static_cast<size_t>(photo.width) < static_cast<size_t>(photo.height) ||
        FAILED(level_->GetDesc(&desc)))
        return {};
    LayOutPicture(photo.width, photo.height, photo.pixels.data(), lock_->row(0),
                  static_cast<size_t>(lock_->rect().Pitch), desc.Width, desc.Height);
    lock_.reset();
    level_.reset();
    return std::move(texture_);
}

namespace {

// LoadScreenPhoto, with a photo too large for the memory left unreadable.
PictureLoad DecodeScreenPhoto(const std::wstring& path, ScreenPhoto& out)
{
    try {
        return LoadScreenPhoto(path, out);
    } catch (const std::bad_alloc&) {
        out = ScreenPhoto{};
        return PictureLoad::Unreadable;
    }
}

}  // namespace

ScreenPhotoDecoder::ScreenPhotoDecoder(void (*ring)())
    : worker_(
          L"ScreenPhotoDecoder",
          [](const Request& request, Result& result) {
              result.id = request.id;
              // A photo that cannot be shown is handed over too: its outcome says why.
              result.outcome = DecodeScreenPhoto(request.path, result.photo);
              return true;
          },
          [ring] {
              if (ring)
                  ring();
          })
{
}

bool ScreenPhotoDecoder::Begin(const std::wstring& path)
{
    if (!started_)
        started_ = worker_.Start();
    if (!started_)
        return false;
    worker_.Restart({Request{++lastId_, path}}, RequestWorker<Request, Result>::Queued::Drop);
    awaiting_ = true;
    lastPath_ = path;
    return true;
}

PictureLoad ScreenPhotoDecoder::Finish(ScreenPhoto& out)
{
    PictureLoad outcome = PictureLoad::Unreadable;
    if (!awaiting_ || TakeIfDone(outcome, out))
        return outcome;
    // Not handed over yet: decoded here rather than waited for. A decode the worker has started
    // goes on there, its result dropped, unless it is handed over before this one starts.
    Request notStarted;
    if (!worker_.TakeBack([](const Request&) { return true; }, notStarted) && TakeIfDone(outcome, out))
        return outcome;
    Cancel();
    return DecodeScreenPhoto(lastPath_, out);
}

bool ScreenPhotoDecoder::TakeIfDone(PictureLoad& outcome, ScreenPhoto& out)
{
    if (!awaiting_)
        return false;
    for (Result& result : worker_.TakeResults())
        if (result.id == lastId_) {
            awaiting_ = false;
            outcome = result.outcome;
            out = std::move(result.photo);
            return true;
        }
    return false;
}

void ScreenPhotoDecoder::Cancel()
{
    awaiting_ = false;
    worker_.Cancel();
}

}  // namespace ViewerPhoto
