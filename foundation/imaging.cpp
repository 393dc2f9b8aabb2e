/*
 * Turns GDI+ bitmaps into files and into other bitmaps, and does a few jobs on files and folders
 * beside them. Saving has two routes: SaveImageToFile encodes through a GDI+ encoder picked by
 * file kind, while SaveEditedJpegAs works through libjpeg, tries a lossless turn before encoding
 * afresh, and puts the old metadata back before writing. Both build the complete file in memory
 * and pass it to WriteFileReplacing in one piece. No state is kept between calls, and the GDI+
 * calls need GDI+ to be started beforehand.
 */
#include "foundation/imaging.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <shlwapi.h>

#include "foundation/image_helpers.h"
#include "foundation/jpeg_codec.h"
#include "foundation/jpeg_metadata.h"
#include "foundation/path_helpers.h"
#include "foundation/scaled_jpeg.h"

namespace {

// Ties a file kind to the extension for new files and to the MIME type that finds the encoder, so
// that name and content agree.
struct KindFormat {
    FileKind kind;
    const wchar_t* extension;
    const wchar_t* mimeType;
};

// Formats by kind; anything else is saved as BMP.
constexpr KindFormat KindFormats[] = {
    {FileKindJpeg, L"jpg", L"image/jpeg"},
    {FileKindGif, L"gif", L"image/gif"},
    {FileKindTiff, L"tif", L"image/tiff"},
    {FileKindPng, L"png", L"image/png"},
};
constexpr KindFormat BmpFormat{FileKindBmp, L"bmp", L"image/bmp"};

// Returns a reference into static tables, valid for the whole run. A kind missing from KindFormats
// gets BmpFormat, so callers need no null case.
const KindFormat& FormatOfKind(FileKind kind)
{
    for (const KindFormat& format : KindFormats)
        if (format.kind == kind)
            return format;
    return BmpFormat;
}

// Encodes the bitmap into memory with the encoder of a MIME type.
bool EncodeBitmap(GpBitmap* bitmap, const wchar_t* mimeType, std::vector<BYTE>& out)
{
    CLSID encoder;
    if (GetEncoderClsid(mimeType, &encoder) < 0)
        return false;
    ComPtr<IStream> stream;
    // TRUE ties the memory block to the stream: it is freed with the last reference, so the bytes
    // must be copied out before returning.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())))
        return false;
    // No encoder parameters are passed, so a JPEG made here gets the encoder's default quality and
    // not PhotoJpegQuality.
    if (gp::GdipSaveImageToStream(bitmap, stream.get(), &encoder, nullptr) != Gdiplus::Ok)
        return false;
    HGLOBAL memory = nullptr;
    STATSTG stat{};
    // The block may be larger than what was written to it, so the length comes from Stat and not
    // from the block's size.
    if (FAILED(GetHGlobalFromStream(stream.get(), &memory)) || FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return false;
    // Declared after the stream, so it unlocks the block before the stream frees it.
    const GlobalLockGuard lock(memory);
    if (!lock.data())
        return false;
    const BYTE* bytes = static_cast<const BYTE*>(lock.data());
    out.assign(bytes, bytes + stat.cbSize.QuadPart);
    return !out.empty();
}

}  // namespace

// Settles the target name, encodes in memory and only then touches the disk. For a path that names
// an image, the path decides the format and kind is not used: "a.jpg" with FileKindPng is still
// written as JPEG. Only a folder path lets kind decide.
bool SaveImageToFile(GpBitmap* bitmap, FileKind kind, const std::wstring& path, std::wstring* outPath)
{
    if (!bitmap || path.empty() || !FitsPathLimit(path))
        return false;
    std::wstring target = path;
    FileKind format = GetFileKind(target);
    if (format == 0 || format == FileKindPdf) {
        // A folder: a new file with a free name and the kind's extension.
        if (!MakeUniqueFileName(FormatOfKind(kind).extension, target))
            return false;
        format = kind;
    }
    // Set before encoding, so the caller learns the name even when the save then fails; the
    // returns above leave outPath as it was.
    if (outPath)
        *outPath = target;
    std::vector<BYTE> encoded;
    return EncodeBitmap(bitmap, FormatOfKind(format).mimeType, encoded) &&
           WriteFileReplacing(target, encoded.data(), encoded.size());
}

namespace {

// The bitmap's pixels as a JPEG at PhotoJpegQuality.
bool EncodePhotoJpeg(GpBitmap* bitmap, const JpegSampling& sampling, std::vector<uint8_t>& out)
{
    UINT width = 0, height = 0;
    if (!bitmap || gp::GdipGetImageWidth(bitmap, &width) != Gdiplus::Ok ||
        gp::GdipGetImageHeight(bitmap, &height) != Gdiplus::Ok || width == 0 || height == 0)
        return false;
    const Gdiplus::GpRect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    // GDI+ converts to this format for the lock, whatever the bitmap's own format is. A pixel then
    // lies in memory as B, G, R, A, the layout EncodeJpegBgrx reads; the alpha byte is ignored
    // there, not blended.
    const BitmapBitsLock bits(bitmap, all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
    // A negative stride means rows stored bottom up, and the cast to size_t below would make a
    // huge number of it.
    if (!bits || bits.data().Stride <= 0)
        return false;
    return EncodeJpegBgrx(bits.row(0), static_cast<int>(width), static_cast<int>(height),
                          static_cast<size_t>(bits.data().Stride), PhotoJpegQuality, sampling, out);
}

}  // namespace

// Asks every frame dimension for its count and returns the largest, since TIFF pages and GIF time
// steps are counted under different dimension ids. Once the file has loaded as an image the answer
// is at least 1, even when its dimensions cannot be read.
UINT CountImageFrames(const std::wstring& path)
{
    // Loading from memory keeps GDI+ from holding the file open while the image lives.
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(bytes, path))
        return 0;
    ComPtr<IStream> stream;
    *stream.put() = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
    GpImage* raw = nullptr;
    if (!stream || gp::GdipLoadImageFromStream(stream.get(), &raw) != Gdiplus::Ok)
        return 0;
    // Declared after the stream so that it is released first: GDI+ may go on reading from the
    // stream as long as the image exists.
    const ImagePtr image(raw);
    UINT dimensions = 0;
    if (gp::GdipImageGetFrameDimensionsCount(image.get(), &dimensions) != Gdiplus::Ok || dimensions == 0)
        return 1;
    std::vector<GUID> ids(dimensions);
    if (gp::GdipImageGetFrameDimensionsList(image.get(), ids.data(), dimensions) != Gdiplus::Ok)
        return 1;
    UINT most = 1;
    for (const GUID& id : ids) {
        UINT frames = 0;
        if (gp::GdipImageGetFrameCount(image.get(), &id, &frames) == Gdiplus::Ok)
            most = std::max(most, frames);
    }
    return most;
}

JpegSaved SaveEditedJpeg(const std::wstring& path, int degrees, bool pixelsChanged,
                         const std::function<BitmapPtr()>& makeEdited)
{
    return SaveEditedJpegAs(path, path, degrees, pixelsChanged, makeEdited);
}

// Takes the cheapest way that gives the right pixels: the old bytes, a lossless turn, or a new
// encoding of makeEdited's bitmap. The source is read whole at the start, so target may be the
// same file. makeEdited runs only on the last way, so the other two are spared its cost.
JpegSaved SaveEditedJpegAs(const std::wstring& source, const std::wstring& target, int degrees, bool pixelsChanged,
                           const std::function<BitmapPtr()>& makeEdited)
{
    std::vector<BYTE> original;
    if (!ReadWholeFile(original, source) || !LooksLikeJpeg(original.data(), original.size()))
        return JpegSaved::Failed;
    NewPixels pixels;
    // 360 and 720 count as no turn, -90 and 450 as turns. TurnJpegLossless takes just 90, 180 and
    // 270, so those two end up in the encoding branch.
    pixels.turned = degrees % 360 != 0;
    // Quarter turns that add up to none leave the pixels as the file holds them.
    if (!pixelsChanged && !pixels.turned) {
        // A plain string comparison: another spelling of the same path counts as another file,
        // which is then rewritten with its own bytes.
        if (target == source)
            return JpegSaved::Unchanged;
        return WriteFileReplacing(target, original.data(), original.size()) ? JpegSaved::Unchanged
                                                                            : JpegSaved::Failed;
    }
    std::vector<uint8_t> encoded;
    JpegSaved way = JpegSaved::Failed;
    int width = 0, height = 0;
    // NotWhole and Failed both lead to the else branch, so a photo that cannot be turned
    // losslessly is still saved, at the price of a new encoding. With changed pixels the attempt
    // is skipped, because the old compressed blocks no longer hold the wanted picture.
    if (!pixelsChanged && pixels.turned &&
        TurnJpegLossless(original.data(), original.size(), degrees, encoded, width, height) ==
            JpegTurnResult::Turned) {
        way = JpegSaved::TurnedLosslessly;
    } else {
        JpegSampling sampling;
        // The result is not checked: on failure sampling keeps its defaults, 2 x 2 with 3
        // components, and the photo is encoded as 4:2:0 colour.
        ReadJpegSampling(original.data(), original.size(), sampling);
        // False makes CarryJpegMetadata drop the source's ICC profile, which describes CMYK values
        // and would be wrong for the new pixels.
        pixels.sameColours = sampling.components != 4;  // CMYK photos are written as RGB
        const BitmapPtr edited = makeEdited ? makeEdited() : nullptr;
        if (!edited || !EncodePhotoJpeg(edited.get(), sampling, encoded))
            return JpegSaved::Failed;
        // Measured on the bitmap that was encoded, which is already turned, so the sides are not
        // swapped here.
        const RECT size = GetBitmapRect(edited.get());
        width = size.right;
        height = size.bottom;
        way = JpegSaved::Encoded;
    }
    pixels.width = static_cast<uint32_t>(width);
    pixels.height = static_cast<uint32_t>(height);
    // Runs after width and height are known, because the EXIF size entries are set from them. An
    // empty result means the encoded bytes do not begin like a JPEG, and then nothing is written.
    const std::vector<uint8_t> file = CarryJpegMetadata(encoded, original.data(), original.size(), pixels);
    return !file.empty() && WriteFileReplacing(target, file.data(), file.size()) ? way : JpegSaved::Failed;
}

// Collects the runs of pixels whose alpha is not 0, row by row, and unites them into one region;
// alpha 1 counts as much as 255. A wholly transparent bitmap gives a valid empty region, while a
// null result means failure.
UniqueRegion CreateRegionFromAlpha(GpBitmap* bitmap)
{
    UINT width = 0, height = 0;
    if (!bitmap || gp::GdipGetImageWidth(bitmap, &width) != Gdiplus::Ok ||
        gp::GdipGetImageHeight(bitmap, &height) != Gdiplus::Ok || width == 0 || height == 0)
        return UniqueRegion();
    const Gdiplus::GpRect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    const BitmapBitsLock bits(bitmap, all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
    if (!bits)
        return UniqueRegion();

    // Rows of opaque runs become one-pixel-high rectangles, united in batches.
    constexpr size_t BatchSize = 2000;
    std::vector<RECT> batch;
    batch.reserve(BatchSize);
    // CombineRgn needs an existing region to write into, so the result starts as an empty one.
    UniqueRegion result(CreateRectRgn(0, 0, 0, 0));
    if (!result)
        return UniqueRegion();

    // Makes one region of the whole batch and ORs it into result, which costs far less than a
    // CombineRgn for every run. The batch is emptied even on failure; the caller then gives up and
    // the partial result is freed.
    auto flush = [&]() -> bool {
        if (batch.empty())
            return true;
        // The rectangles follow the header directly: a full batch takes 32 + 2000 * 16 = 32032
        // bytes.
        std::vector<BYTE> data(sizeof(RGNDATAHEADER) + batch.size() * sizeof(RECT));
        auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
        header->dwSize = sizeof(RGNDATAHEADER);
        header->iType = RDH_RECTANGLES;
        header->nCount = static_cast<DWORD>(batch.size());
        header->nRgnSize = 0;
        RECT bounds = batch.front();
        for (const RECT& r : batch) {
            bounds.left = std::min(bounds.left, r.left);
            bounds.top = std::min(bounds.top, r.top);
            bounds.right = std::max(bounds.right, r.right);
            bounds.bottom = std::max(bounds.bottom, r.bottom);
        }
        header->rcBound = bounds;
        std::copy(batch.begin(), batch.end(), reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER)));
        const UniqueRegion part(ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                                                reinterpret_cast<const RGNDATA*>(data.data())));
        batch.clear();
        return part && CombineRgn(result.get(), result.get(), part.get(), RGN_OR) != ERROR;
    };

    for (UINT y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const DWORD*>(bits.row(y));
        UINT x = 0;
        while (x < width) {
            while (x < width && (row[x] >> 24) == 0)
                ++x;
            // Here x is at the first visible pixel or at width. With alphas 0, 0, 255, 128, 0 in
            // row 4, start is 2, the next loop stops at 4 and the rectangle is {2, 4, 4, 5}, its
            // right and bottom exclusive as GDI expects.
            const UINT start = x;
            while (x < width && (row[x] >> 24) != 0)
                ++x;
            if (x > start) {
                batch.push_back(RECT{static_cast<LONG>(start), static_cast<LONG>(y), static_cast<LONG>(x),
                                     static_cast<LONG>(y + 1)});
                if (batch.size() == BatchSize && !flush())
                    return UniqueRegion();
            }
        }
    }
    // Unites the runs gathered since the last full batch; without this they would be missing from
    // the region.
    if (!flush())
        return UniqueRegion();
    return result;
}

namespace {

// A 32-bit ARGB copy turned by a whole number of quarter turns: exact, no resampling.
BitmapPtr RotateByQuarters(GpBitmap* bitmap, UINT width, UINT height, int quarters)
{
    GpBitmap* raw = nullptr;
    // Works on a clone, because GdipImageRotateFlip turns an image in place and the caller's
    // bitmap must stay as it is.
    if (gp::GdipCloneBitmapAreaI(0, 0, static_cast<INT>(width), static_cast<INT>(height), PixelFormat32bppARGB,
                                 bitmap, &raw) != Gdiplus::Ok)
        return BitmapPtr();
    BitmapPtr turned(raw);
    static constexpr Gdiplus::RotateFlipType Turns[] = {Gdiplus::RotateNoneFlipNone, Gdiplus::Rotate90FlipNone,
                                                        Gdiplus::Rotate180FlipNone, Gdiplus::Rotate270FlipNone};
    // The index is the number of clockwise quarter turns, so 5 quarters use entry 1, a turn by 90
    // degrees.
    if (gp::GdipImageRotateFlip(turned.get(), Turns[quarters % 4]) != Gdiplus::Ok)
        return BitmapPtr();
    return turned;
}

}  // namespace

// Returns a new bitmap and leaves the given one alone. Angles below 0.1, negative ones included,
// give null just as a failure does. Odd numbers of quarter turns take the exact route; the rest
// are drawn through a transform.
BitmapPtr RotateImage(GpBitmap* bitmap, float angle)
{
    UINT width = 0, height = 0;
    if (!bitmap || angle < 0.1f || gp::GdipGetImageWidth(bitmap, &width) != Gdiplus::Ok ||
        gp::GdipGetImageHeight(bitmap, &height) != Gdiplus::Ok || width == 0 || height == 0)
        return BitmapPtr();
    // The canvas swaps width and height; callers turn by quarter turns.
    const float quarters = angle / 90.0f;
    // Adding 0.5 before the cut rounds to the nearest whole number, as the angle is positive here:
    // 270 gives 3.0, then 3.5, then 3. The tolerance of 1e-4 quarters, about 0.009 degrees,
    // absorbs float error.
    const int whole = static_cast<int>(quarters + 0.5f);
    if (std::fabs(quarters - static_cast<float>(whole)) < 1e-4f && whole % 2 == 1)
        return RotateByQuarters(bitmap, width, height, whole);

    // Any other angle: turned about the centre onto the swapped canvas.
    GpBitmap* raw = nullptr;
    if (gp::GdipCreateBitmapFromScan0(static_cast<INT>(height), static_cast<INT>(width), 0, PixelFormat32bppARGB,
                                      nullptr, &raw) != Gdiplus::Ok)
        return BitmapPtr();
    BitmapPtr rotated(raw);
    GpGraphics* rawGraphics = nullptr;
    if (gp::GdipGetImageGraphicsContext(rotated.get(), &rawGraphics) != Gdiplus::Ok)
        return BitmapPtr();
    const GraphicsPtr graphics(rawGraphics);
    // Each call prepends, so a point passes through them in reverse order: the picture's centre
    // moves to the origin, is turned, then moves to the canvas centre. For a 400 x 300 picture
    // (200, 150) lands on (150, 200).
    gp::GdipTranslateWorldTransform(graphics.get(), static_cast<float>(height / 2), static_cast<float>(width / 2),
                                    Gdiplus::MatrixOrderPrepend);
    gp::GdipRotateWorldTransform(graphics.get(), angle, Gdiplus::MatrixOrderPrepend);
    gp::GdipTranslateWorldTransform(graphics.get(), -static_cast<float>(width / 2), -static_cast<float>(height / 2),
                                    Gdiplus::MatrixOrderPrepend);
    if (gp::GdipDrawImageRectI(graphics.get(), bitmap, 0, 0, static_cast<INT>(width), static_cast<INT>(height)) !=
        Gdiplus::Ok)
        return BitmapPtr();
    return rotated;
}

BitmapPtr CaptureScreenBitmap()
{
    const UniqueBitmap screen = CaptureScreenDib();
    if (!screen)
        return BitmapPtr();
    GpBitmap* raw = nullptr;
    // GDI+ makes its own copy of the pixels, so the screen's DIB can be freed on return.
    if (gp::GdipCreateBitmapFromHBITMAP(screen.get(), nullptr, &raw) != Gdiplus::Ok)
        return BitmapPtr();
    return BitmapPtr(raw);
}

// Draws the picture onto a canvas of the wanted size and saves that through SaveImageToFile. path
// goes in as a folder or file name and comes out as the name used; an extension of another image
// format wins over JPEG.
bool SaveScaledJpeg(GpBitmap* bitmap, int width, int height, std::wstring& path)
{
    if (!bitmap)
        return false;
    // JPEG holds no alpha, so the canvas starts as opaque white.
    const BitmapPtr canvas = CreateFilledBitmap(width, height, 0xFFFFFFFF);
    if (!canvas)
        return false;
    DrawBitmapOnBitmap(canvas.get(), RECT{0, 0, width, height}, bitmap, nullptr, 1);
    std::wstring used;
    const bool saved = SaveImageToFile(canvas.get(), FileKindJpeg, path, &used);
    path = used;
    return saved;
}

// A positive level cuts off both ends and stretches the middle, a negative one squeezes the range
// towards the middle, and 0 maps each value to itself. At 50, values up to 50 become 0, those
// above 205 become 255, and 128 gives 78 * 255 / 155 = 128. At -50, 0 gives 50 and 255 gives 155 +
// 50 = 205.
ContrastTable BuildContrastTable(int level)
{
    int upper = 255 - level;
    // Holds from level 128 on, where the lower limit passes the upper one and span would fall to
    // -1.
    if (level > upper) {
        level = 120;
        upper = 127;
    } else if (level < -127) {
        level = -120;
    }
    const int span = 255 - 2 * std::abs(level);
    ContrastTable table{};
    for (int v = 0; v < 256; ++v) {
        int mapped;
        if (level >= 0)
            mapped = v <= level ? 0 : v > upper ? 255 : (v - level) * 255 / span;
        else
            mapped = v * span / 255 - level;
        table[v] = static_cast<BYTE>(std::clamp(mapped, 0, 255));
    }
    return table;
}

// Replaces each colour byte by its entry in the contrast table. It takes ownership of the bitmap,
// so callers go on with the returned pointer, which is a different bitmap when the format had to
// be converted.
BitmapPtr AdjustContrast(BitmapPtr bitmap, int level)
{
    if (!bitmap)
        return BitmapPtr();
    Gdiplus::PixelFormat format = 0;
    UINT width = 0, height = 0;
    gp::GdipGetImagePixelFormat(bitmap.get(), &format);
    gp::GdipGetImageWidth(bitmap.get(), &width);
    gp::GdipGetImageHeight(bitmap.get(), &height);
    if (width == 0 || height == 0)
        return BitmapPtr();

    int bytesPerPixel = 0;
    switch (format) {
    case PixelFormat24bppRGB:
        bytesPerPixel = 3;
        break;
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB:
        bytesPerPixel = 4;
        break;
    default: {
        // Other formats are worked on as a 32-bit RGB copy.
        GpBitmap* raw = nullptr;
        if (gp::GdipCreateBitmapFromScan0(static_cast<INT>(width), static_cast<INT>(height), 0, PixelFormat32bppRGB,
                                          nullptr, &raw) != Gdiplus::Ok)
            return BitmapPtr();
        BitmapPtr copy(raw);
        DrawBitmapOnBitmap(copy.get(), RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)},
                           bitmap.get(), nullptr, 1);
        bitmap = std::move(copy);
        format = PixelFormat32bppRGB;
        bytesPerPixel = 4;
    }
    }
    // Tested after the switch, so a bitmap in another format comes back converted even at level 0.
    if (level == 0)
        return bitmap;

    const ContrastTable table = BuildContrastTable(level);
    const Gdiplus::GpRect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    {
        // Locking in the bitmap's present format gives its bytes without conversion, and the block
        // ends the lock before the bitmap is handed back.
        const BitmapBitsLock bits(bitmap.get(), all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
                                  format);
        if (!bits)
            return BitmapPtr();
        for (UINT y = 0; y < height; ++y) {
            BYTE* p = bits.row(y);
            for (UINT x = 0; x < width; ++x, p += bytesPerPixel) {
                // Blue, green and red share one table, so their order does not matter; a fourth
                // byte is left as it was.
                p[0] = table[p[0]];
                p[1] = table[p[1]];
                p[2] = table[p[2]];
            }
        }
    }
    return bitmap;
}

namespace {

bool IsDots(const wchar_t* name) { return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0; }

bool DeleteOneFile(const std::wstring& path)
{
    return DeleteFileW(path.c_str()) || DeleteFileW(path.c_str());
}

}  // namespace

// Empties the folder depth first, then removes it. Results of single deletions are not looked at:
// RemoveDirectoryW takes only empty folders, so anything left over makes the last call fail and
// the result false. What was deleted by then stays deleted.
bool DeleteFolderTree(const std::wstring& path)
{
    if (path.empty() || !FitsPathLimit(path))
        return false;
    std::wstring folder = path;
    AppendBackslash(folder);
    if (!FitsPathLimit(folder + L"*.*"))
        return false;

    WIN32_FIND_DATAW found;
    const UniqueFind find(FindFirstFileW((folder + L"*.*").c_str(), &found));
    if (find) {
        do {
            // Following "." would recurse into this same folder, and ".." would empty its parent.
            if (IsDots(found.cFileName))
                continue;
            const std::wstring child = folder + found.cFileName;
            if (!FitsPathLimit(child))
                continue;  // cannot be named; the folder stays and the result is false
            const DWORD attributes = found.dwFileAttributes;
            // Must come before the plain directory test: a junction carries both attributes, and
            // recursing into it would delete the contents of the folder it points to.
            if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                // A link is removed itself, never followed.
                if (attributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveDirectoryW(child.c_str());
                else
                    DeleteOneFile(child);
            } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                DeleteFolderTree(child);
            } else {
                DeleteOneFile(child);
            }
        } while (FindNextFileW(find.get(), &found));
    }
    return RemoveDirectoryW(path.c_str()) != 0;
}
