#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"

#include <olectl.h>
#include <wincodec.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "foundation/image_header.h"
#include "foundation/rect_geometry.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"

namespace {

// Image files above this size are not read at all.
constexpr uint64_t MaxImageFileBytes = 1ull << 30;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

struct ImageSize {
    UINT width = 0;
    UINT height = 0;
};

ImageSize SizeOf(GpImage* image)
{
    ImageSize size;
    if (image) {
        gp::GdipGetImageWidth(image, &size.width);
        gp::GdipGetImageHeight(image, &size.height);
    }
    return size;
}

bool FitsPixelCap(uint64_t width, uint64_t height) { return FitsPictureBudget(width, height); }

GraphicsPtr GraphicsForImage(GpImage* image)
{
    GpGraphics* raw = nullptr;
    if (!image || gp::GdipGetImageGraphicsContext(image, &raw) != Gdiplus::Ok)
        return {};
    GraphicsPtr graphics(raw);
    gp::GdipSetPageUnit(raw, Gdiplus::UnitPixel);
    return graphics;
}

GraphicsPtr GraphicsForDC(HDC dc)
{
    GpGraphics* raw = nullptr;
    if (!dc || gp::GdipCreateFromHDC(dc, &raw) != Gdiplus::Ok)
        return {};
    GraphicsPtr graphics(raw);
    gp::GdipSetPageUnit(raw, Gdiplus::UnitPixel);
    return graphics;
}

BrushPtr SolidBrush(Gdiplus::ARGB color)
{
    Gdiplus::GpSolidFill* raw = nullptr;
    if (gp::GdipCreateSolidFill(color, &raw) != Gdiplus::Ok)
        return {};
    return BrushPtr(raw);
}

// A new 32-bit ARGB bitmap cleared to the colour (transparent for 0).
BitmapPtr NewArgbBitmap(int width, int height, Gdiplus::ARGB color = 0)
{
    if (width <= 0 || height <= 0 || !FitsPixelCap(static_cast<uint64_t>(width), static_cast<uint64_t>(height)))
        return {};
    GpBitmap* raw = nullptr;
    if (gp::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &raw) != Gdiplus::Ok)
        return {};
    BitmapPtr bitmap(raw);
    // The rows are filled through a lock: a graphics' clear goes pixel by pixel under Wine,
    // some ten milliseconds for a page-sized picture.
    {
        const BitmapBitsLock bits(raw, Gdiplus::GpRect(0, 0, width, height), Gdiplus::ImageLockModeWrite,
                                  PixelFormat32bppARGB);
        if (bits) {
            for (int y = 0; y < height; ++y) {
                auto* const row = reinterpret_cast<Gdiplus::ARGB*>(bits.row(static_cast<UINT>(y)));
                std::fill_n(row, width, color);
            }
            return bitmap;
        }
    }
    const GraphicsPtr graphics = GraphicsForImage(raw);
    if (!graphics || gp::GdipGraphicsClear(graphics.get(), color) != Gdiplus::Ok)
        return {};
    return bitmap;
}

// Draws the placed part of the source. A source rectangle reaching past the source's
// edges is cut to the source, and the destination shrinks in proportion, so the picture
// keeps its scale and the uncovered part is left as it was.
void DrawPlaced(GpGraphics* graphics, GpBitmap* source, ImageSize sourceSize, const PlacedDraw& placed)
{
    if (placed.empty)
        return;
    float sx = static_cast<float>(placed.src.left);
    float sy = static_cast<float>(placed.src.top);
    float sw = static_cast<float>(Width(placed.src));
    float sh = static_cast<float>(Height(placed.src));
    float dx = static_cast<float>(placed.dst.left);
    float dy = static_cast<float>(placed.dst.top);
    float dw = static_cast<float>(Width(placed.dst));
    float dh = static_cast<float>(Height(placed.dst));
    const float scaleX = dw / sw;
    const float scaleY = dh / sh;

    const auto cut = [](float& s, float& size, float& d, float& dsize, float scale, float limit) {
        if (s < 0) {
            d -= s * scale;
            dsize += s * scale;
            size += s;
            s = 0;
        }
        if (s + size > limit) {
            const float excess = s + size - limit;
            dsize -= excess * scale;
            size -= excess;
        }
    };
    cut(sx, sw, dx, dw, scaleX, static_cast<float>(sourceSize.width));
    cut(sy, sh, dy, dh, scaleY, static_cast<float>(sourceSize.height));
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    // Scaling samples around each pixel; mirroring at the source's edges keeps the outer
    // rows and columns from fading into transparency.
    Gdiplus::GpImageAttributes* raw = nullptr;
    ImageAttributesPtr attributes;
    if ((dw != sw || dh != sh) && gp::GdipCreateImageAttributes(&raw) == Gdiplus::Ok) {
        attributes.reset(raw);
        gp::GdipSetImageAttributesWrapMode(raw, Gdiplus::WrapModeTileFlipXY, 0, FALSE);
    }
    gp::GdipDrawImageRectRect(graphics, source, dx, dy, dw, dh, sx, sy, sw, sh, Gdiplus::UnitPixel, attributes.get(),
                              nullptr, nullptr);
}

// A new transparent canvas with the placed source drawn on it; pixels are copied as they
// are (alpha included), not blended over the empty canvas.
BitmapPtr DrawOntoNewCanvas(int width, int height, GpBitmap* source, ImageSize sourceSize, const PlacedDraw& placed)
{
    BitmapPtr canvas = NewArgbBitmap(width, height);
    if (!canvas)
        return {};
    const GraphicsPtr graphics = GraphicsForImage(canvas.get());
    if (!graphics)
        return {};
    gp::GdipSetCompositingMode(graphics.get(), Gdiplus::CompositingModeSourceCopy);
    DrawPlaced(graphics.get(), source, sourceSize, placed);
    return canvas;
}

void FillRect(GpGraphics* graphics, Gdiplus::ARGB color, const RECT& rect)
{
    if (!graphics || Width(rect) <= 0 || Height(rect) <= 0)
        return;
    const BrushPtr brush = SolidBrush(color);
    if (brush)
        gp::GdipFillRectangleI(graphics, brush.get(), rect.left, rect.top, Width(rect), Height(rect));
}

// ---- Loading -------------------------------------------------------------------------

// COM for the calling thread while the object lives, unless the thread already has it
// (the loaders also run on worker threads).
class ComScope {
public:
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope()
    {
        if (SUCCEEDED(result_))
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT result_;
};

// Encoded image bytes in movable global memory and a stream reading them. The stream is
// released before the memory (members are destroyed in reverse order).
struct EncodedImage {
    UniqueGlobal memory;
    size_t size = 0;
    ComPtr<IStream> stream;
};

bool OpenStream(EncodedImage& image)
{
    return SUCCEEDED(CreateStreamOnHGlobal(image.memory.get(), FALSE, image.stream.put()));
}

bool RewindStream(IStream* stream)
{
    const LARGE_INTEGER start{};
    return SUCCEEDED(stream->Seek(start, STREAM_SEEK_SET, nullptr));
}

bool CopyToGlobal(const BYTE* bytes, size_t count, EncodedImage& image)
{
    image.memory.reset(GlobalAlloc(GMEM_MOVEABLE, count));
    if (!image.memory)
        return false;
    {
        const GlobalLockGuard lock(image.memory.get());
        if (!lock.data())
            return false;
        std::memcpy(lock.data(), bytes, count);
    }
    image.size = count;
    return OpenStream(image);
}

// Reads the whole file and closes it at once, so the picture never keeps it open.
bool ReadFileToGlobal(const wchar_t* path, EncodedImage& image)
{
    const UniqueFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 ||
        static_cast<uint64_t>(size.QuadPart) > MaxImageFileBytes)
        return false;
    const size_t total = static_cast<size_t>(size.QuadPart);
    image.memory.reset(GlobalAlloc(GMEM_MOVEABLE, total));
    if (!image.memory)
        return false;
    {
        const GlobalLockGuard lock(image.memory.get());
        auto* out = static_cast<BYTE*>(lock.data());
        if (!out)
            return false;
        size_t done = 0;
        while (done < total) {
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(total - done, 1u << 30));
            DWORD read = 0;
            if (!ReadFile(file.get(), out + done, chunk, &read, nullptr) || read == 0)
                return false;
            done += read;
        }
    }
    image.size = total;
    return OpenStream(image);
}

// What the header of an encoded image says, read through WIC without decoding the pixels.
struct ImageProbe {
    GUID container = GUID_NULL;
    UINT width = 0;
    UINT height = 0;
};

// For GIF the logical screen, which the decoded picture takes its size from.
void AddGifScreenSize(IWICBitmapDecoder* decoder, ImageProbe& probe)
{
    ComPtr<IWICMetadataQueryReader> reader;
    if (FAILED(decoder->GetMetadataQueryReader(reader.put())))
        return;
    const auto read = [&](const wchar_t* name) -> UINT {
        PROPVARIANT value;
        PropVariantInit(&value);
        UINT result = 0;
        if (SUCCEEDED(reader->GetMetadataByName(name, &value)) && value.vt == VT_UI2)
            result = value.uiVal;
        PropVariantClear(&value);
        return result;
    };
    probe.width = std::max(probe.width, read(L"/logscrdesc/Width"));
    probe.height = std::max(probe.height, read(L"/logscrdesc/Height"));
}

// Recognises the format and reads the first frame's size; the stream is rewound after. False
// also for a picture over the budget, which probe.width and probe.height then report.
bool ProbeImage(IStream* stream, ImageProbe& probe)
{
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory.put_void())))
        return false;
    bool ok = false;
    {
        ComPtr<IWICBitmapDecoder> decoder;
        ComPtr<IWICBitmapFrameDecode> frame;
        if (SUCCEEDED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                                       decoder.put())) &&
            SUCCEEDED(decoder->GetContainerFormat(&probe.container)) &&
            SUCCEEDED(decoder->GetFrame(0, frame.put())) &&
            SUCCEEDED(frame->GetSize(&probe.width, &probe.height))) {
            if (IsEqualGUID(probe.container, GUID_ContainerFormatGif))
                AddGifScreenSize(decoder.get(), probe);
            ok = FitsPixelCap(probe.width, probe.height);
        }
    }
    return RewindStream(stream) && ok;
}

bool CopyPalette(GpImage* from, GpImage* to)
{
    INT size = 0;
    if (gp::GdipGetImagePaletteSize(from, &size) != Gdiplus::Ok || size <= 0)
        return false;
    std::vector<BYTE> palette(static_cast<size_t>(size));
    auto* colors = reinterpret_cast<Gdiplus::ColorPalette*>(palette.data());
    return gp::GdipGetImagePalette(from, colors, size) == Gdiplus::Ok &&
           gp::GdipSetImagePalette(to, colors) == Gdiplus::Ok;
}

// A bitmap holding its own copy of the source's pixels in the given format.
BitmapPtr CopyPixels(GpBitmap* source, ImageSize size, Gdiplus::PixelFormat format)
{
    GpBitmap* raw = nullptr;
    if (gp::GdipCreateBitmapFromScan0(static_cast<INT>(size.width), static_cast<INT>(size.height), 0, format,
                                      nullptr, &raw) != Gdiplus::Ok)
        return {};
    BitmapPtr copy(raw);
    if (Gdiplus::IsIndexedPixelFormat(format) && !CopyPalette(source, raw))
        return {};
    const Gdiplus::GpRect all(0, 0, static_cast<INT>(size.width), static_cast<INT>(size.height));
    {
        const BitmapBitsLock from(source, all, Gdiplus::ImageLockModeRead, format);
        const BitmapBitsLock to(raw, all, Gdiplus::ImageLockModeWrite, format);
        if (!from || !to)
            return {};
        const size_t rowBytes = (static_cast<size_t>(size.width) * Gdiplus::GetPixelFormatSize(format) + 7) / 8;
        for (UINT y = 0; y < size.height; ++y)
            std::memcpy(to.row(y), from.row(y), rowBytes);
    }
    Gdiplus::REAL dpiX = 0;
    Gdiplus::REAL dpiY = 0;
    if (gp::GdipGetImageHorizontalResolution(source, &dpiX) == Gdiplus::Ok &&
        gp::GdipGetImageVerticalResolution(source, &dpiY) == Gdiplus::Ok && dpiX > 0 && dpiY > 0)
        gp::GdipBitmapSetResolution(raw, dpiX, dpiY);
    return copy;
}

// The decoded picture in memory of its own, in its own pixel format when GDI+ can make
// one of those, else as 32-bit ARGB.
BitmapPtr OwnedCopy(GpBitmap* decoded)
{
    const ImageSize size = SizeOf(decoded);
    if (!FitsPixelCap(size.width, size.height))
        return {};
    Gdiplus::PixelFormat format = PixelFormat32bppARGB;
    gp::GdipGetImagePixelFormat(decoded, &format);
    BitmapPtr copy = CopyPixels(decoded, size, format);
    if (!copy && format != PixelFormat32bppARGB)
        copy = CopyPixels(decoded, size, PixelFormat32bppARGB);
    return copy;
}

BitmapPtr DecodeWithGdiplus(IStream* stream)
{
    GpBitmap* raw = nullptr;
    if (gp::GdipCreateBitmapFromStream(stream, &raw) != Gdiplus::Ok)
        return {};
    const BitmapPtr decoded(raw);
    return OwnedCopy(decoded.get());
}

BitmapPtr NullIfEmpty(BitmapPtr bitmap) { return IsImageValid(bitmap.get()) ? std::move(bitmap) : BitmapPtr(); }

// Whether the size the file's own header declares (when it can be read) is over the budget.
// Checked before the system's decoders see the file: some make room for every pixel as they
// open it.
bool DeclaresTooLarge(const EncodedImage& image)
{
    const GlobalLockGuard lock(image.memory.get());
    int width = 0, height = 0;
    return lock.data() && DeclaredImageSize(static_cast<const uint8_t*>(lock.data()), image.size, &width, &height) &&
           !FitsPictureBudget(static_cast<uint64_t>(width), static_cast<uint64_t>(height));
}

// Checks the declared size, probes, then decodes with GDI+; the result does not depend on
// the stream.
BitmapPtr DecodeImage(EncodedImage& image, PictureLoad& outcome)
{
    outcome = PictureLoad::Unreadable;
    if (!image.stream)
        return {};
    ImageProbe probe;
    if (DeclaresTooLarge(image)) {
        outcome = PictureLoad::TooLarge;
        return {};
    }
    if (!ProbeImage(image.stream.get(), probe)) {
        if (probe.width > 0 && probe.height > 0 && !FitsPictureBudget(probe.width, probe.height))
            outcome = PictureLoad::TooLarge;
        return {};
    }
    BitmapPtr bitmap = NullIfEmpty(DecodeWithGdiplus(image.stream.get()));
    if (bitmap)
        outcome = PictureLoad::Loaded;
    return bitmap;
}

// The formats the system picture loader reads on every Windows version; the others go
// to GDI+ directly, so a picture decodes the same everywhere (alpha included).
bool IsOlePictureFormat(const GUID& container)
{
    return IsEqualGUID(container, GUID_ContainerFormatBmp) || IsEqualGUID(container, GUID_ContainerFormatJpeg) ||
           IsEqualGUID(container, GUID_ContainerFormatGif);
}

BitmapPtr DecodeWithOlePicture(IStream* stream, size_t size)
{
    if (size > LONG_MAX)
        return {};
    ComPtr<IPicture> picture;
    if (FAILED(OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture, picture.put_void())))
        return {};
    SHORT type = PICTYPE_NONE;
    OLE_HANDLE handle = 0;
    if (FAILED(picture->get_Type(&type)) || type != PICTYPE_BITMAP || FAILED(picture->get_Handle(&handle)))
        return {};
    OLE_HANDLE palette = 0;
    picture->get_hPal(&palette);
    // GDI+ copies the pixels; the picture keeps and later deletes its handle.
    GpBitmap* raw = nullptr;
    const auto bitmap = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle));
    const auto hpal = reinterpret_cast<HPALETTE>(static_cast<UINT_PTR>(palette));
    if (gp::GdipCreateBitmapFromHBITMAP(bitmap, hpal, &raw) != Gdiplus::Ok)
        return {};
    BitmapPtr result(raw);
    if (!IsImageValid(raw))
        return {};
    return result;
}

// ---- Captions ------------------------------------------------------------------------

// The box the captions are measured in.
const Gdiplus::RectF MeasureBox(0, 0, 1024, 200);

// The generic sans-serif family stands in for a missing face. GDI+ keeps the generic
// families for the whole process, so this one is never deleted.
Gdiplus::GpFontFamily* SansSerifFamily()
{
    static Gdiplus::GpFontFamily* const family = [] {
        Gdiplus::GpFontFamily* f = nullptr;
        gp::GdipGetGenericFontFamilySansSerif(&f);
        return f;
    }();
    return family;
}

FontPtr CreateCaptionFont(const wchar_t* face, float size)
{
    Gdiplus::GpFontFamily* raw = nullptr;
    FontFamilyPtr named;
    if (gp::GdipCreateFontFamilyFromName(face, nullptr, &raw) == Gdiplus::Ok)
        named.reset(raw);
    Gdiplus::GpFontFamily* family = named ? named.get() : SansSerifFamily();
    Gdiplus::GpFont* font = nullptr;
    if (!family || gp::GdipCreateFont(family, size, Gdiplus::FontStyleBold, Gdiplus::UnitPoint, &font) != Gdiplus::Ok)
        return {};
    return FontPtr(font);
}

struct CaptionStyle {
    FontPtr font;
    StringFormatPtr format;
    explicit operator bool() const { return font && format; }
};

CaptionStyle MakeCaptionStyle(const wchar_t* face, float size, bool rightToLeft, bool wrap)
{
    return CaptionStyle{CreateCaptionFont(face, size), CreateCaptionFormat(rightToLeft, wrap)};
}

bool Measure(GpGraphics* graphics, const wchar_t* text, const CaptionStyle& style, Gdiplus::RectF& bounds)
{
    return gp::GdipMeasureString(graphics, text, -1, style.font.get(), &MeasureBox, style.format.get(), &bounds,
                                 nullptr, nullptr) == Gdiplus::Ok;
}

// The text shortened with an end ellipsis to the width, measured in the font it is drawn
// with: the longest start of the text that fits with "..." after it ("..." alone when
// nothing does). Measuring in the drawing font itself matters: a GDI font of the same face
// can measure narrower, and the drawn text would then lose its end instead.
std::wstring ShortenWithEllipsis(GpGraphics* graphics, const CaptionStyle& style, const std::wstring& text,
                                 float width)
{
    const auto fits = [&](size_t keep) {
        const std::wstring candidate = text.substr(0, keep) + L"...";
        Gdiplus::RectF bounds;
        return Measure(graphics, candidate.c_str(), style, bounds) && bounds.Width <= width;
    };
    size_t low = 0;  // fits, or nothing does
    size_t high = text.size();  // does not fit
    while (high - low > 1) {
        const size_t middle = low + (high - low) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return text.substr(0, low) + L"...";
}

bool LayoutFitted(GpGraphics* graphics, const CaptionStyle& style, const wchar_t* text, const RECT& rect,
                  FittedText& out)
{
    Gdiplus::RectF measured;
    if (!Measure(graphics, text, style, measured))
        return false;
    const float width = static_cast<float>(Width(rect));
    const float height = static_cast<float>(Height(rect));
    const float mw = measured.Width;
    const float mh = measured.Height;

    FittedText layout;
    layout.text = text;
    if (static_cast<float>(static_cast<int>(mw)) <= width) {
        layout.box.X = static_cast<float>(rect.left) + (width - mw) / 2;
        layout.box.Width = mw;
    } else {
        layout.text = ShortenWithEllipsis(graphics, style, layout.text, width);
        layout.box.X = static_cast<float>(rect.left);
        layout.box.Width = width;
    }
    if (height >= mh) {
        layout.box.Y = static_cast<float>(rect.top) + (height - mh) / 2;
        layout.box.Height = mh;
    } else {
        layout.box.Y = static_cast<float>(rect.top);
        layout.box.Height = height;
    }
    // A text measured a fraction wider than the rectangle stays inside it.
    const float left = std::max(layout.box.X, static_cast<float>(rect.left));
    const float right = std::min(layout.box.X + layout.box.Width, static_cast<float>(rect.right));
    layout.box.X = left;
    layout.box.Width = right - left;
    if (layout.text.empty() || layout.box.Width <= 0 || layout.box.Height <= 0)
        return false;
    out = std::move(layout);
    return true;
}

void DrawCaption(GpGraphics* graphics, const std::wstring& text, Gdiplus::ARGB color, const CaptionStyle& style,
                 const Gdiplus::RectF& box)
{
    const BrushPtr brush = SolidBrush(color);
    if (!brush)
        return;
    // GDI+ is to clip a string to its layout box, but Wine's does not on bitmaps; an
    // explicit clip keeps a last wrapped line inside everywhere. The caller's clip returns.
    Gdiplus::GraphicsState state = 0;
    if (gp::GdipSaveGraphics(graphics, &state) != Gdiplus::Ok)
        return;
    // A box exactly as wide as the measured text can lose its last character to rounding
    // between measuring and drawing: the text is drawn centred in a box a little wider.
    constexpr float Slack = 2.0f;
    const Gdiplus::RectF room(box.X - Slack, box.Y, box.Width + 2 * Slack, box.Height);
    gp::GdipSetClipRect(graphics, room.X, room.Y, room.Width, room.Height, Gdiplus::CombineModeIntersect);
    gp::GdipDrawString(graphics, text.c_str(), static_cast<INT>(text.size()), style.font.get(), &room,
                       style.format.get(), brush.get());
    gp::GdipRestoreGraphics(graphics, state);
}

bool IsDrawableText(const wchar_t* text, const wchar_t* face, float size)
{
    return text && *text && face && *face && size > 0;
}

// ---- BMP images ----------------------------------------------------------------------

// The formats a BMP holds as they are; others are written as 32-bit ARGB.
Gdiplus::PixelFormat BmpPixelFormat(Gdiplus::PixelFormat format)
{
    switch (format) {
    case PixelFormat24bppRGB:
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB:
        return format;
    default:
        return PixelFormat32bppARGB;
    }
}

}  // namespace

// ---- Loading and inspecting ----------------------------------------------------------

bool FitsPictureBudget(uint64_t width, uint64_t height)
{
    return width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX && width * height <= MaxImagePixels;
}

BitmapPtr LoadImageResourceOrFile(const wchar_t* name, HMODULE module)
{
    if (!name)
        return {};
    if (!module)
        return LoadImageFile(name, nullptr);
    const ComScope com;
    EncodedImage image;
    const HRSRC resource = FindResourceW(module, name, L"PNG");
    const HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const auto* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    const DWORD size = resource ? SizeofResource(module, resource) : 0;
    if (!bytes || size == 0 || !CopyToGlobal(bytes, size, image))
        return {};
    PictureLoad outcome;
    return DecodeImage(image, outcome);
}

BitmapPtr LoadImageFile(const wchar_t* path, PictureLoad* outcome)
{
    PictureLoad result = PictureLoad::Unreadable;
    BitmapPtr bitmap;
    if (path && !IS_INTRESOURCE(path) && *path) {
        const ComScope com;
        EncodedImage image;
        if (ReadFileToGlobal(path, image))
            bitmap = DecodeImage(image, result);
    }
    if (outcome)
        *outcome = result;
    return bitmap;
}

BitmapPtr LoadPictureFromMemory(size_t count, const BYTE* bytes)
{
    if (!bytes || count == 0)
        return {};
    const ComScope com;
    EncodedImage image;
    ImageProbe probe;
    if (!CopyToGlobal(bytes, count, image) || !ProbeImage(image.stream.get(), probe))
        return {};
    if (IsOlePictureFormat(probe.container)) {
        BitmapPtr picture = DecodeWithOlePicture(image.stream.get(), image.size);
        if (picture)
            return picture;
        if (!RewindStream(image.stream.get()))
            return {};
    }
    return NullIfEmpty(DecodeWithGdiplus(image.stream.get()));
}

bool IsImageValid(GpBitmap* bitmap)
{
    const ImageSize size = SizeOf(bitmap);
    return bitmap && size.width != 0 && size.height != 0;
}

RECT GetBitmapRect(GpBitmap* bitmap)
{
    const ImageSize size = SizeOf(bitmap);
    return RECT{0, 0, static_cast<LONG>(size.width), static_cast<LONG>(size.height)};
}

int GetEncoderClsid(const wchar_t* mimeType, CLSID* clsid)
{
    if (!mimeType)
        return -1;
    UINT count = 0;
    UINT bytes = 0;
    if (gp::GdipGetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || count == 0 || bytes == 0)
        return -1;
    std::vector<BYTE> buffer(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (gp::GdipGetImageEncoders(count, bytes, codecs) != Gdiplus::Ok)
        return -1;
    for (UINT i = 0; i < count; ++i) {
        if (codecs[i].MimeType && CompareStringOrdinal(codecs[i].MimeType, -1, mimeType, -1, TRUE) == CSTR_EQUAL) {
            if (clsid)
                *clsid = codecs[i].Clsid;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// ---- New bitmaps ---------------------------------------------------------------------

BitmapPtr CreateFilledBitmap(int width, int height, Gdiplus::ARGB color)
{
    return NewArgbBitmap(width, height, color);
}

BitmapPtr CloneBitmap(GpBitmap* source)
{
    const ImageSize size = SizeOf(source);
    if (!IsImageValid(source) || size.width > INT_MAX || size.height > INT_MAX)
        return {};
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    // The pixels are copied row by row in 32-bit ARGB, which GDI+ converts to while locking:
    // exact, and far quicker than drawing a large photo onto a new canvas.
    GpBitmap* raw = nullptr;
    if (gp::GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, &raw) == Gdiplus::Ok) {
        BitmapPtr copy(raw);
        if (CopyBitmapPixels(raw, source))
            return copy;
    }
    const PlacedDraw placed = PlaceBitmap(DrawTarget::Bitmap, PlaceCopy, RECT{0, 0, w, h}, w, h, nullptr, w, h);
    return DrawOntoNewCanvas(w, h, source, size, placed);
}

bool CopyBitmapPixels(GpBitmap* target, GpBitmap* source)
{
    const ImageSize size = SizeOf(source), targetSize = SizeOf(target);
    if (!IsImageValid(source) || !IsImageValid(target) || size.width != targetSize.width ||
        size.height != targetSize.height || size.width > INT_MAX || size.height > INT_MAX)
        return false;
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    const Gdiplus::GpRect whole(0, 0, w, h);
    const BitmapBitsLock from(source, whole, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
    const BitmapBitsLock to(target, whole, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB);
    if (!from || !to)
        return false;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        memcpy(to.row(static_cast<UINT>(y)), from.row(static_cast<UINT>(y)), rowBytes);
    return true;
}

BitmapPtr CropBitmap(GpBitmap* source, int left, int top, int right, int bottom)
{
    const ImageSize size = SizeOf(source);
    if (!IsImageValid(source) || size.width > INT_MAX || size.height > INT_MAX)
        return {};
    const int sw = static_cast<int>(size.width);
    const int sh = static_cast<int>(size.height);
    // A direction without extent takes the whole source.
    if (static_cast<int64_t>(right) - std::max(left, 0) <= 0) {
        left = 0;
        right = sw;
    }
    if (static_cast<int64_t>(bottom) - std::max(top, 0) <= 0) {
        top = 0;
        bottom = sh;
    }
    const int64_t w = static_cast<int64_t>(right) - left;
    const int64_t h = static_cast<int64_t>(bottom) - top;
    if (!FitsPixelCap(static_cast<uint64_t>(w), static_cast<uint64_t>(h)))
        return {};
    const RECT canvas{0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
    const RECT part{left, top, right, bottom};
    const PlacedDraw placed =
        PlaceBitmap(DrawTarget::Bitmap, PlaceFit, canvas, sw, sh, &part, static_cast<int>(w), static_cast<int>(h));
    return DrawOntoNewCanvas(static_cast<int>(w), static_cast<int>(h), source, size, placed);
}

BitmapPtr ScaleBitmap(int width, GpBitmap* source, int height, int mode, bool keepCanvas, RECT* placed)
{
    const ImageSize size = SizeOf(source);
    if (!IsImageValid(source) || size.width > INT_MAX || size.height > INT_MAX)
        return {};
    const ScaledPlacement s = PlaceScaled(mode, width, height, static_cast<int>(size.width),
                                          static_cast<int>(size.height), keepCanvas);
    if (s.empty)
        return {};
    BitmapPtr canvas = DrawOntoNewCanvas(s.canvasWidth, s.canvasHeight, source, size, PlacedDraw{s.src, s.placed, false});
    if (canvas && placed)
        *placed = s.placed;
    return canvas;
}

// ---- Drawing -------------------------------------------------------------------------

namespace {

int ClampToInt(UINT v) { return static_cast<int>(std::min<UINT>(v, INT_MAX)); }

// Where the source lands on a target of that kind and size (ignored for a DC).
PlacedDraw PlaceOn(DrawTarget target, ImageSize targetSize, const RECT& dst, ImageSize sourceSize,
                   const RECT* srcRect, int mode)
{
    return PlaceBitmap(target, mode, dst, ClampToInt(sourceSize.width), ClampToInt(sourceSize.height), srcRect,
                       ClampToInt(targetSize.width), ClampToInt(targetSize.height));
}

}  // namespace

GraphicsPtr CreateGraphicsOnBitmap(GpBitmap* bitmap) { return GraphicsForImage(bitmap); }

GraphicsPtr CreateGraphicsOnDC(HDC dc) { return GraphicsForDC(dc); }

void DrawBitmapOnGraphics(GpGraphics* graphics, DrawTarget target, SIZE targetSize, const RECT& dst,
                          GpBitmap* source, const RECT* srcRect, int mode)
{
    if (!graphics || !source)
        return;
    const ImageSize sourceSize = SizeOf(source);
    const ImageSize size{static_cast<UINT>(std::max<LONG>(targetSize.cx, 0)),
                         static_cast<UINT>(std::max<LONG>(targetSize.cy, 0))};
    DrawPlaced(graphics, source, sourceSize, PlaceOn(target, size, dst, sourceSize, srcRect, mode));
}

void FillRectOnGraphics(GpGraphics* graphics, Gdiplus::ARGB color, const RECT& rect) { FillRect(graphics, color, rect); }

void DrawBitmapOnBitmap(GpBitmap* target, const RECT& dst, GpBitmap* source, const RECT* srcRect, int mode)
{
    if (!target || !source)
        return;
    const ImageSize sourceSize = SizeOf(source);
    const PlacedDraw placed = PlaceOn(DrawTarget::Bitmap, SizeOf(target), dst, sourceSize, srcRect, mode);
    if (placed.empty)
        return;
    const GraphicsPtr graphics = GraphicsForImage(target);
    if (graphics)
        DrawPlaced(graphics.get(), source, sourceSize, placed);
}

void DrawBitmapOnDC(HDC dc, GpBitmap* source, const RECT* srcRect, int mode, const RECT& dst)
{
    if (!dc || !source)
        return;
    const ImageSize sourceSize = SizeOf(source);
    const PlacedDraw placed = PlaceOn(DrawTarget::DC, ImageSize{}, dst, sourceSize, srcRect, mode);
    if (placed.empty)
        return;
    const GraphicsPtr graphics = GraphicsForDC(dc);
    if (graphics)
        DrawPlaced(graphics.get(), source, sourceSize, placed);
}

void FillRectOnBitmap(GpBitmap* bitmap, Gdiplus::ARGB color, const RECT& rect)
{
    if (!bitmap || Width(rect) <= 0 || Height(rect) <= 0)
        return;
    const GraphicsPtr graphics = GraphicsForImage(bitmap);
    FillRect(graphics.get(), color, rect);
}

void FillRectOnDC(HDC dc, Gdiplus::ARGB color, const RECT& rect)
{
    if (!dc || Width(rect) <= 0 || Height(rect) <= 0)
        return;
    const GraphicsPtr graphics = GraphicsForDC(dc);
    FillRect(graphics.get(), color, rect);
}

// ---- Captions ------------------------------------------------------------------------

StringFormatPtr CreateCaptionFormat(bool rightToLeft, bool wrap)
{
    INT flags = 0;
    if (rightToLeft)
        flags |= Gdiplus::StringFormatFlagsDirectionRightToLeft;
    if (!wrap)
        flags |= Gdiplus::StringFormatFlagsNoWrap;
    Gdiplus::GpStringFormat* raw = nullptr;
    if (gp::GdipCreateStringFormat(flags, LANG_NEUTRAL, &raw) != Gdiplus::Ok)
        return {};
    StringFormatPtr format(raw);
    gp::GdipSetStringFormatAlign(raw, Gdiplus::StringAlignmentCenter);
    return format;
}

namespace {

// The width of one line in the caption font at size on graphics; 0 when it cannot be measured.
float MeasureCaptionOn(GpGraphics* graphics, const wchar_t* text, const wchar_t* face, float size, bool rightToLeft)
{
    const CaptionStyle style = MakeCaptionStyle(face, size, rightToLeft, false);
    Gdiplus::RectF bounds;
    return graphics && style && Measure(graphics, text, style, bounds) ? bounds.Width : 0;
}

// A graphics on a pixel of its own, to measure captions as a bitmap of the screen's
// resolution draws them.
struct MeasuringCanvas {
    BitmapPtr bitmap = CreateFilledBitmap(1, 1, 0);
    GraphicsPtr graphics = bitmap ? GraphicsForImage(bitmap.get()) : GraphicsPtr();
};

}  // namespace

float MeasureCaptionText(const wchar_t* text, const wchar_t* face, float size, bool rightToLeft)
{
    if (!IsDrawableText(text, face, size))
        return 0;
    const MeasuringCanvas canvas;
    return MeasureCaptionOn(canvas.graphics.get(), text, face, size, rightToLeft);
}

float MeasureWrappedTextHeight(const wchar_t* text, float size, bool rightToLeft, int width)
{
    if (!IsDrawableText(text, SkinFontName.c_str(), size) || width <= 0)
        return 0;
    const MeasuringCanvas canvas;
    const CaptionStyle style = MakeCaptionStyle(SkinFontName.c_str(), size, rightToLeft, true);
    const Gdiplus::RectF box(0, 0, static_cast<float>(width), 100000.0f);
    Gdiplus::RectF bounds;
    if (!canvas.graphics || !style ||
        gp::GdipMeasureString(canvas.graphics.get(), text, -1, style.font.get(), &box, style.format.get(), &bounds,
                              nullptr, nullptr) != Gdiplus::Ok)
        return 0;
    return bounds.Height;
}

float CaptionLineHeight(const wchar_t* face, float size)
{
    if (!IsDrawableText(L"Ag", face, size))
        return 0;
    const MeasuringCanvas canvas;
    const CaptionStyle style = MakeCaptionStyle(face, size, false, false);
    Gdiplus::RectF bounds;
    return canvas.graphics && style && Measure(canvas.graphics.get(), L"Ag", style, bounds) ? bounds.Height : 0;
}

float CaptionSizeToFit(const wchar_t* text, const wchar_t* face, float size, bool rightToLeft, int width)
{
    constexpr float Step = 0.5f;
    const float smallest = size * 2 / 3;
    if (!IsDrawableText(text, face, size))
        return size;
    const MeasuringCanvas canvas;
    float fitted = size;
    while (fitted - Step >= smallest &&
           MeasureCaptionOn(canvas.graphics.get(), text, face, fitted, rightToLeft) > static_cast<float>(width))
        fitted -= Step;
    return fitted;
}

bool LayoutFittedText(GpGraphics* graphics, const wchar_t* text, const wchar_t* face, float size, bool rightToLeft,
                      const RECT& rect, FittedText& out)
{
    if (!graphics || !IsDrawableText(text, face, size))
        return false;
    const CaptionStyle style = MakeCaptionStyle(face, size, rightToLeft, false);
    return style && LayoutFitted(graphics, style, text, rect, out);
}

void DrawTextFitted(GpGraphics* graphics, const wchar_t* text, Gdiplus::ARGB color, const wchar_t* face, float size,
                    bool rightToLeft, const RECT& rect)
{
    if (!graphics || !IsDrawableText(text, face, size))
        return;
    const CaptionStyle style = MakeCaptionStyle(face, size, rightToLeft, false);
    FittedText layout;
    if (style && LayoutFitted(graphics, style, text, rect, layout))
        DrawCaption(graphics, layout.text, color, style, layout.box);
}

float DrawTextShrunkToFit(GpGraphics* graphics, const wchar_t* text, Gdiplus::ARGB color, const wchar_t* face,
                          float size, bool rightToLeft, const RECT& rect)
{
    const float fitted = CaptionSizeToFit(text, face, size, rightToLeft, Width(rect));
    DrawTextFitted(graphics, text, color, face, fitted, rightToLeft, rect);
    return fitted;
}

void DrawTextOnBitmap(const RECT& rect, Gdiplus::ARGB color, const wchar_t* face, float size, bool rightToLeft,
                      GpBitmap* bitmap, const wchar_t* text)
{
    if (!bitmap || !IsDrawableText(text, face, size))
        return;
    const GraphicsPtr graphics = GraphicsForImage(bitmap);
    if (graphics)
        DrawTextFitted(graphics.get(), text, color, face, size, rightToLeft, rect);
}

void DrawTextOnDC(Gdiplus::ARGB color, const wchar_t* face, float size, bool rightToLeft, const RECT& rect, HDC dc,
                  const wchar_t* text)
{
    if (!dc || !IsDrawableText(text, face, size))
        return;
    const GraphicsPtr graphics = GraphicsForDC(dc);
    if (graphics)
        DrawTextFitted(graphics.get(), text, color, face, size, rightToLeft, rect);
}

void DrawTextWrapped(GpGraphics* graphics, const wchar_t* text, Gdiplus::ARGB color, float size, bool rightToLeft,
                     const RECT& rect)
{
    if (!graphics || !IsDrawableText(text, SkinFontName.c_str(), size) || Width(rect) <= 0 || Height(rect) <= 0)
        return;
    const CaptionStyle style = MakeCaptionStyle(SkinFontName.c_str(), size, rightToLeft, true);
    Gdiplus::RectF measured;
    if (!style || !Measure(graphics, text, style, measured))
        return;
    const float width = static_cast<float>(Width(rect));
    const float height = static_cast<float>(Height(rect));
    Gdiplus::RectF box(static_cast<float>(rect.left), static_cast<float>(rect.top), width, height);
    // One line: centred vertically in its own height; else (also when one line is taller
    // than the rectangle) the whole rectangle from its top, so nothing lands outside it.
    if (static_cast<float>(static_cast<int>(measured.Width)) < width && measured.Height <= height) {
        box.Y += (height - measured.Height) / 2;
        box.Height = measured.Height;
    }
    DrawCaption(graphics, text, color, style, box);
}

void DrawTextOnBitmapDefaultFont(Gdiplus::ARGB color, float size, const RECT& rect, GpBitmap* bitmap,
                                 const wchar_t* text)
{
    if (!bitmap)
        return;
    const GraphicsPtr graphics = GraphicsForImage(bitmap);
    if (graphics)
        DrawTextWrapped(graphics.get(), text, color, size, RightToLeft, rect);
}

// ---- Conversion ----------------------------------------------------------------------

bool BitmapToBmpData(GpBitmap* bitmap, std::vector<BYTE>& out)
{
    const ImageSize size = SizeOf(bitmap);
    if (!IsImageValid(bitmap) || size.width > INT_MAX || size.height > INT_MAX)
        return false;
    Gdiplus::PixelFormat own = PixelFormat32bppARGB;
    if (gp::GdipGetImagePixelFormat(bitmap, &own) != Gdiplus::Ok)
        return false;
    const Gdiplus::PixelFormat format = BmpPixelFormat(own);
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    const int bitsPerPixel = static_cast<int>(Gdiplus::GetPixelFormatSize(format));

    const BitmapBitsLock lock(bitmap, Gdiplus::GpRect(0, 0, width, height), Gdiplus::ImageLockModeRead, format);
    if (!lock)
        return false;
    const size_t rowBytes = BmpRowBytes(width, bitsPerPixel);
    const void* pixels = lock.data().Scan0;
    std::vector<BYTE> rows;
    if (lock.data().Stride != static_cast<INT>(rowBytes)) {
        // The BMP rows follow each other without gaps.
        rows.resize(rowBytes * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            std::memcpy(rows.data() + rowBytes * static_cast<size_t>(y), lock.row(static_cast<UINT>(y)), rowBytes);
        pixels = rows.data();
    }
    // Top-down: the first row in memory is the picture's top row.
    return BuildBmpInMemory(width, pixels, -height, bitsPerPixel, nullptr, 0, out);
}
