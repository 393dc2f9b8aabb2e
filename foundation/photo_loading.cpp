/*
 * Decodes photo files into GDI+ bitmaps or plain pixel buffers. Both loaders look at a file's
 * first bytes, send a likely JPEG through the scaled decoder, and turn to the general image loader
 * only while the handled flag is false. Two copy functions move pixel rows between bitmaps and
 * gapless buffers. Calls share no state: pixels and results travel through locals and out
 * parameters.
 */
#include "foundation/photo_loading.h"

#include <cstring>
#include <vector>

#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/scaled_jpeg.h"
#include "foundation/win_handles.h"

namespace {

// The first bytes of a file, to tell the format without reading it all.
bool StartsLikeJpeg(const std::wstring& path)
{
    const UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    unsigned char start[3] = {};
    DWORD read = 0;
    // The count read goes along, so a file shorter than three bytes is judged only by what it has.
    return file && ReadFile(file.get(), start, sizeof start, &read, nullptr) && LooksLikeJpeg(start, read);
}

// A GDI+ bitmap holding a copy of the decoder's pixels (opaque, so plain and premultiplied
// alpha agree; GDI+ draws premultiplied sources without converting them first).
BitmapPtr BitmapFromPixels(const ScaledJpeg& jpeg)
{
    return BitmapFromArgb(jpeg.width, jpeg.height, jpeg.pixels.data(), PixelFormat32bppPARGB);
}

// A JPEG through the scaled decoder; handled is false when the decoder leaves it to another.
PictureLoad DecodeJpegFile(const std::wstring& path, int minWidth, int minHeight, ScaledJpeg& jpeg, bool& handled)
{
    // Set before the read, so a file that cannot be read counts as dealt with and is not tried
    // again by the general loader.
    handled = true;
    std::vector<BYTE> bytes;
    if (ReadWholeFile(bytes, path) == 0)
        return PictureLoad::Unreadable;
    switch (DecodeJpegScaled(bytes.data(), bytes.size(), minWidth, minHeight, MaxImagePixels, jpeg)) {
    case JpegDecodeResult::Decoded:
        return PictureLoad::Loaded;
    case JpegDecodeResult::Unsupported:
        // The one case that clears the flag; the callers then go on to LoadImageFile instead of
        // reporting this result.
        handled = false;
        return PictureLoad::Unreadable;
    case JpegDecodeResult::TooLarge:
        return PictureLoad::TooLarge;
    case JpegDecodeResult::Failed:
        break;
    }
    return PictureLoad::Unreadable;
}

SIZE SizeOf(GpBitmap* bitmap)
{
    // Right and bottom stand for width and height, which holds for a rectangle starting at 0, 0.
    const RECT r = GetBitmapRect(bitmap);
    return SIZE{r.right, r.bottom};
}

}  // namespace

BitmapPtr BitmapFromArgb(int width, int height, const BYTE* argb, Gdiplus::PixelFormat format)
{
    if (!argb || width <= 0 || height <= 0)
        return {};
    GpBitmap* raw = nullptr;
    // With no pixel pointer and stride 0, GDI+ allocates the pixels itself, so the bitmap does not
    // depend on the caller's buffer afterwards.
    if (gp::GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &raw) != Gdiplus::Ok)
        return {};
    BitmapPtr bitmap(raw);
    const BitmapBitsLock lock(raw, Gdiplus::GpRect(0, 0, width, height), Gdiplus::ImageLockModeWrite, format);
    if (!lock)
        return {};
    // Four bytes a pixel, so the format passed must be a 32-bit one. Rows are copied singly
    // because the bitmap's stride is its own.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(lock.row(static_cast<UINT>(y)), argb + rowBytes * static_cast<size_t>(y), rowBytes);
    return bitmap;
}

bool CopyBitmapArgb(GpBitmap* bitmap, int& width, int& height, std::vector<BYTE>& out)
{
    const RECT r = GetBitmapRect(bitmap);
    if (r.right <= 0 || r.bottom <= 0)
        return false;
    // Asking for 32bppARGB makes GDI+ convert a bitmap kept in another format.
    const BitmapBitsLock lock(bitmap, Gdiplus::GpRect(0, 0, r.right, r.bottom), Gdiplus::ImageLockModeRead,
                              PixelFormat32bppARGB);
    if (!lock)
        return false;
    const size_t rowBytes = static_cast<size_t>(r.right) * 4;
    // Filled locally and swapped out at the end, so a failure leaves the caller's buffer alone. A
    // 3 x 2 bitmap takes 24 bytes, its second row starting at byte 12.
    std::vector<BYTE> pixels(rowBytes * static_cast<size_t>(r.bottom));
    for (LONG y = 0; y < r.bottom; ++y)
        std::memcpy(pixels.data() + rowBytes * static_cast<size_t>(y), lock.row(static_cast<UINT>(y)), rowBytes);
    width = r.right;
    height = r.bottom;
    out.swap(pixels);
    return true;
}

BitmapPtr LoadPhoto(const std::wstring& path, int minWidth, int minHeight, int* outWidth, int* outHeight,
                    PictureLoad* outcome)
{
    SIZE own{};
    BitmapPtr photo;
    bool handled = false;
    PictureLoad result = PictureLoad::Unreadable;
    if (!path.empty() && StartsLikeJpeg(path)) {
        ScaledJpeg jpeg;
        result = DecodeJpegFile(path, minWidth, minHeight, jpeg, handled);
        if (result == PictureLoad::Loaded) {
            // The photo's own size, not that of the possibly smaller decoded pixels.
            own = SIZE{jpeg.imageWidth, jpeg.imageHeight};
            photo = BitmapFromPixels(jpeg);
        }
    }
    // Reached by files that do not start like a JPEG and by JPEGs the decoder does not support. An
    // empty path skips both decoders and ends as Unreadable.
    if (!handled && !path.empty()) {
        // Other formats (and JPEGs in colour spaces the scaled decoder leaves alone) at full
        // size; the loader refuses empty and oversized pictures and keeps the first frame.
        photo = LoadImageFile(path.c_str(), &result);
        own = SizeOf(photo.get());
    }
    // Decoding can succeed and the bitmap still not be made; this keeps Loaded from being reported
    // with a null photo.
    if (!IsImageValid(photo.get())) {
        photo.reset();
        if (result == PictureLoad::Loaded)
            result = PictureLoad::Unreadable;
    }
    if (outWidth)
        *outWidth = photo ? own.cx : 0;
    if (outHeight)
        *outHeight = photo ? own.cy : 0;
    if (outcome)
        *outcome = result;
    return photo;
}

PictureLoad LoadPhotoPixels(const std::wstring& path, int minWidth, int minHeight, ScaledJpeg& out)
{
    bool handled = false;
    if (!path.empty() && StartsLikeJpeg(path)) {
        ScaledJpeg jpeg;
        const PictureLoad result = DecodeJpegFile(path, minWidth, minHeight, jpeg, handled);
        // A failed or oversized JPEG ends here too, with out untouched.
        if (handled) {
            if (result == PictureLoad::Loaded)
                out = std::move(jpeg);
            return result;
        }
    }
    PictureLoad result = PictureLoad::Unreadable;
    const BitmapPtr photo = path.empty() ? BitmapPtr() : LoadImageFile(path.c_str(), &result);
    ScaledJpeg copy;
    // TooLarge is the only cause passed on; a picture that loaded but could not be copied out
    // counts as Unreadable.
    if (!photo || !CopyBitmapArgb(photo.get(), copy.width, copy.height, copy.pixels))
        return result == PictureLoad::TooLarge ? result : PictureLoad::Unreadable;
    // Nothing was scaled on this path, so the photo's own size equals the pixel size.
    copy.imageWidth = copy.width;
    copy.imageHeight = copy.height;
    out = std::move(copy);
    return PictureLoad::Loaded;
}
