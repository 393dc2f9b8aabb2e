/*
 * Checks the picture helpers from end to end: making, copying, cropping, scaling, drawing,
 * decoding, captions and BMP output. Most tests build a small picture in memory, pass it through
 * one helper and read pixels back, either at chosen points or by counting what is not transparent
 * inside and outside a rectangle. The loading tests first encode such a picture with GDI+ or WIC,
 * and for bad input then alter the encoded bytes so that the header claims another size. Nothing
 * here starts GDI+ or COM, so both must be up on the test thread before these tests run. The skin
 * face and the kept skin pictures outlive a single test, so the tests that change them put them
 * back or let them go.
 */
#include <gtest/gtest.h>

#include <wincodec.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "foundation/image_helpers.h"
#include "foundation/rect_geometry.h"
#include "foundation/shell_state.h"
#include "foundation/skin_cache.h"
#include "foundation/win_handles.h"

namespace {

// Alpha is the top byte, then red, green and blue. On a little-endian machine the bytes lie in
// memory as blue, green, red, alpha, which WriteFrame relies on.
constexpr Gdiplus::ARGB Red = 0xFFFF0000;
constexpr Gdiplus::ARGB Green = 0xFF00FF00;
constexpr Gdiplus::ARGB Blue = 0xFF0000FF;
constexpr Gdiplus::ARGB White = 0xFFFFFFFF;
constexpr Gdiplus::ARGB Black = 0xFF000000;
constexpr Gdiplus::ARGB Transparent = 0x00000000;

Gdiplus::ARGB PixelAt(GpBitmap* bitmap, int x, int y)
{
    // Preset to a value that is none of the colours above, so a read that fails without writing
    // shows up as a wrong pixel and not as black or transparent.
    Gdiplus::ARGB color = 0xDEADBEEF;
    gp::GdipBitmapGetPixel(bitmap, x, y, &color);
    return color;
}

int Alpha(Gdiplus::ARGB c) { return static_cast<int>(c >> 24); }

// Each channel within the tolerance (lossy formats).
bool Near(Gdiplus::ARGB a, Gdiplus::ARGB b, int tolerance)
{
    // Four rounds, from blue at shift 0 to alpha at shift 24, so a difference in transparency
    // counts like one in colour. With a tolerance of 40, 0xFFFF0000 and 0xFFFE1203 are near: the
    // channels differ by 3, 18, 1 and 0.
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance)
            return false;
    }
    return true;
}

// The right and bottom edges serve as width and height because GetBitmapRect starts at 0,0, which
// a test below checks. For a null bitmap the width is 0.
UINT WidthOf(GpBitmap* bitmap) { return static_cast<UINT>(GetBitmapRect(bitmap).right); }
UINT HeightOf(GpBitmap* bitmap) { return static_cast<UINT>(GetBitmapRect(bitmap).bottom); }

// A failed query leaves format at 0, which matches none of the formats the tests expect.
Gdiplus::PixelFormat FormatOf(GpBitmap* bitmap)
{
    Gdiplus::PixelFormat format = 0;
    gp::GdipGetImagePixelFormat(bitmap, &format);
    return format;
}

// Red, green, blue and white quarters (top-left, top-right, bottom-left, bottom-right).
BitmapPtr Quadrants(int width, int height)
{
    // Red goes over the whole picture first and the other three quarters are painted on top. Right
    // and bottom edges are exclusive, so the quarters meet without a gap or overlap: 40 x 30
    // splits at x = 20 and y = 15, and red keeps columns 0 to 19 of rows 0 to 14. An odd size
    // gives the extra column or row to the right or bottom quarters.
    BitmapPtr bitmap = CreateFilledBitmap(width, height, Red);
    const int cx = width / 2;
    const int cy = height / 2;
    FillRectOnBitmap(bitmap.get(), Green, RECT{cx, 0, width, cy});
    FillRectOnBitmap(bitmap.get(), Blue, RECT{0, cy, cx, height});
    FillRectOnBitmap(bitmap.get(), White, RECT{cx, cy, width, height});
    return bitmap;
}

// One point of a picture and the colour expected there.
struct Probe {
    int x, y;
    Gdiplus::ARGB color;
};

void ExpectPixels(GpBitmap* bitmap, const std::vector<Probe>& probes, int tolerance = 0)
{
    // A mismatch doesn't stop the loop, so one run reports all the wrong points. The coordinates
    // are printed before the switch to hexadecimal and so stay decimal.
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(PixelAt(bitmap, p.x, p.y), p.color, tolerance))
            << "at " << p.x << "," << p.y << std::hex << ": 0x" << PixelAt(bitmap, p.x, p.y) << " not 0x" << p.color;
}

// Pixels of the bitmap that are not fully transparent, inside or outside the rectangle.
struct Ink {
    // Both start at zero, so CountInk can return the struct as it is when it has nothing to count.
    int inside = 0;
    int outside = 0;
};

Ink CountInk(GpBitmap* bitmap, const RECT& rect)
{
    Ink ink;
    const Gdiplus::GpRect all(0, 0, static_cast<INT>(WidthOf(bitmap)), static_cast<INT>(HeightOf(bitmap)));
    // The lock asks for 32-bit ARGB whatever the bitmap's own format is, so the rows can be read
    // as ARGB values. Locking once is also far quicker than a GDI+ call for each pixel.
    const BitmapBitsLock lock(bitmap, all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
    // A bitmap that can't be locked gives the same counts as one without ink.
    if (!lock)
        return ink;
    for (INT y = 0; y < all.Height; ++y) {
        const auto* row = reinterpret_cast<const Gdiplus::ARGB*>(lock.row(static_cast<UINT>(y)));
        for (INT x = 0; x < all.Width; ++x) {
            // A pixel with the faintest alpha counts as ink, so the soft edge of a smoothed letter
            // that leaves the rectangle is noticed.
            if (Alpha(row[x]) == 0)
                continue;
            // Right and bottom are exclusive, as in GDI: a rectangle from 10,5 to 20,25 holds 10 x
            // 20 = 200 pixels.
            const bool in = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            // The conditional picks the counter itself, not a copy, so the increment lands in the
            // struct.
            ++(in ? ink.inside : ink.outside);
        }
    }
    return ink;
}

// The rows that hold ink, top and bottom (exclusive); -1, -1 without ink.
std::pair<int, int> InkRows(GpBitmap* bitmap)
{
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < static_cast<int>(HeightOf(bitmap)); ++y)
        for (int x = 0; x < static_cast<int>(WidthOf(bitmap)); ++x)
            if (Alpha(PixelAt(bitmap, x, y)) != 0) {
                // The first row with ink sets top once; later rows only move bottom down. Ink in
                // rows 12 to 20 gives 12 and 21, and empty rows in between don't split the range.
                if (top < 0)
                    top = y;
                bottom = y + 1;
                // One inked pixel settles the row; this leaves the loop over x and goes on with
                // the next y.
                break;
            }
    return {top, bottom};
}

// ---- Encoded fixtures ----------------------------------------------------------------

std::vector<BYTE> StreamBytes(IStream* stream)
{
    // GetHGlobalFromStream works just for streams made by CreateStreamOnHGlobal. The memory still
    // belongs to the stream, so it is copied here and not freed.
    HGLOBAL memory = nullptr;
    // The length comes from Stat because the memory block can be larger than what was written, and
    // the rest of it would end up as stray bytes at the end of the file.
    STATSTG stat{};
    if (FAILED(GetHGlobalFromStream(stream, &memory)) || FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return {};
    const GlobalLockGuard lock(memory);
    const auto* data = static_cast<const BYTE*>(lock.data());
    // The copy is made while the lock is held; if locking gave no pointer, the result is empty
    // like for the other failures.
    return data ? std::vector<BYTE>(data, data + stat.cbSize.QuadPart) : std::vector<BYTE>();
}

std::vector<BYTE> Encode(GpBitmap* bitmap, const wchar_t* mimeType)
{
    // An empty result stands for any failure: an unknown MIME type, no stream or a failed save.
    // Tests that need the fixture check for it before going on.
    CLSID encoder{};
    ComPtr<IStream> stream;
    // TRUE makes the stream free its memory on its last release, so StreamBytes has to copy the
    // bytes out before the ComPtr goes out of scope.
    if (GetEncoderClsid(mimeType, &encoder) < 0 || FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())) ||
        gp::GdipSaveImageToStream(bitmap, stream.get(), &encoder, nullptr) != Gdiplus::Ok)
        return {};
    return StreamBytes(stream.get());
}

// Writes one frame through WIC from the bitmap's pixels; palette formats get a palette
// of the bitmap's own colours.
bool WriteFrame(IWICImagingFactory* factory, IWICBitmapEncoder* encoder, GpBitmap* bitmap)
{
    const UINT width = WidthOf(bitmap);
    const UINT height = HeightOf(bitmap);
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    // This is a request. SetPixelFormat overwrites it with the format the encoder will really
    // take, and the pixels below are laid out by that answer, not by the wish.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    if (FAILED(encoder->CreateNewFrame(frame.put(), options.put())) || FAILED(frame->Initialize(options.get())) ||
        FAILED(frame->SetSize(width, height)) || FAILED(frame->SetPixelFormat(&format)))
        return false;
    std::vector<BYTE> pixels;
    UINT stride = 0;
    // One byte per pixel: an index into a palette that is gathered on the way through the picture.
    if (IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed)) {
        std::vector<WICColor> colors;
        stride = width;
        // Colours are numbered in the order they first appear, row by row from the top. Quadrants
        // gives red 0, green 1, blue 2 and white 3.
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x) {
                // WICColor has the same layout as a GDI+ ARGB value, so no conversion is needed.
                const WICColor c = PixelAt(bitmap, static_cast<int>(x), static_cast<int>(y));
                auto at = std::find(colors.begin(), colors.end(), c);
                if (at == colors.end())
                    at = colors.insert(colors.end(), c);
                // An index above 255 would not fit the byte, but a picture with that many colours
                // is refused by the size check below before any pixel is written.
                pixels.push_back(static_cast<BYTE>(at - colors.begin()));
            }
        // The palette has to be set on the frame before WritePixels, since the indices mean
        // nothing to the encoder without it.
        ComPtr<IWICPalette> palette;
        if (colors.size() > 256 || FAILED(factory->CreatePalette(palette.put())) ||
            FAILED(palette->InitializeCustom(colors.data(), static_cast<UINT>(colors.size()))) ||
            FAILED(frame->SetPalette(palette.get())))
            return false;
    } else if (IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) {
        // Four bytes per pixel and no padding. The bytes of an ARGB value are copied as they lie
        // in memory, which on little-endian Windows is the BGRA order WIC asks for.
        stride = width * 4;
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x) {
                const Gdiplus::ARGB c = PixelAt(bitmap, static_cast<int>(x), static_cast<int>(y));
                const BYTE* b = reinterpret_cast<const BYTE*>(&c);
                pixels.insert(pixels.end(), b, b + 4);
            }
    } else {
        // Any other format would need its own layout, so the frame is refused and not written with
        // bytes the encoder would misread.
        return false;
    }
    // Pixels first, then the frame's own Commit; the encoder's Commit in EncodeWithWic comes after
    // all frames are done.
    return SUCCEEDED(frame->WritePixels(height, stride, static_cast<UINT>(pixels.size()), pixels.data())) &&
           SUCCEEDED(frame->Commit());
}

// A file written through WIC, one frame per bitmap.
std::vector<BYTE> EncodeWithWic(const GUID& container, std::initializer_list<GpBitmap*> frames)
{
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    // Each call needs what the one before it made, and the chain stops at the first failure. The
    // frames can be created once Initialize has tied the encoder to the stream.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory.put_void())) ||
        FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())) ||
        FAILED(factory->CreateEncoder(container, nullptr, encoder.put())) ||
        FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)))
        return {};
    // Frames go into the file in the order of the list, which the first-frame test depends on. One
    // frame that fails spoils the whole fixture, so no partly written file is returned.
    for (GpBitmap* bitmap : frames)
        if (!WriteFrame(factory.get(), encoder.get(), bitmap))
            return {};
    // The file is complete in the stream only after this Commit, so the bytes are read afterwards.
    if (FAILED(encoder->Commit()))
        return {};
    return StreamBytes(stream.get());
}

// The CRC-32 that PNG chunks carry, worked out bit by bit without a table. It starts with all bits
// set and is inverted at the end; no input at all gives 0.
uint32_t Crc32(const BYTE* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The bit about to be shifted out decides: 0 - 1 makes a mask of all ones and mixes the
        // polynomial in, 0 - 0 makes a mask of zeros and leaves a plain shift.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Most significant byte first, as PNG stores its numbers: 60000 is 0x0000EA60 and goes in as 00 00
// EA 60. The caller has to make sure that four bytes exist from at on.
void PutBigEndian(std::vector<BYTE>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<BYTE>(v >> (24 - 8 * i));
}

// Least significant byte first, count bytes in all: 15000 is 0x3A98 and with a count of 4 goes in
// as 98 3A 00 00. GIF fields use a count of 2. The range is the caller's to check.
void PutLittleEndian(std::vector<BYTE>& bytes, size_t at, uint32_t v, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + i] = static_cast<BYTE>(v >> (8 * i));
}

// A valid PNG whose header claims another size (the IHDR's CRC made right again).
std::vector<BYTE> PngClaiming(std::vector<BYTE> png, uint32_t width, uint32_t height)
{
    // Signature (8), IHDR length (4) and type (4), then width and height.
    if (png.size() < 33 || std::memcmp(&png[12], "IHDR", 4) != 0)
        return {};
    // The order matters: the CRC at byte 29 covers the chunk type and the 13 header bytes, 17
    // bytes from byte 12 on, so it is worked out after both sizes are in place. With the old CRC a
    // decoder could refuse the file for that and the claimed size would go untested.
    PutBigEndian(png, 16, width);
    PutBigEndian(png, 20, height);
    PutBigEndian(png, 29, Crc32(&png[12], 17));
    return png;
}

// A BMP whose info header claims another size. The format has no checksum, so the two fields at 18
// and 22 are enough; the pixel data and the file size field stay those of the small picture.
std::vector<BYTE> BmpClaiming(std::vector<BYTE> bmp, int32_t width, int32_t height)
{
    // 54 bytes are the 14 of the file header and the 40 of the info header.
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M')
        return {};
    PutLittleEndian(bmp, 18, static_cast<uint32_t>(width), 4);
    PutLittleEndian(bmp, 22, static_cast<uint32_t>(height), 4);
    return bmp;
}

// A GIF whose logical screen and first image both claim another size.
std::vector<BYTE> GifClaiming(std::vector<BYTE> gif, uint16_t width, uint16_t height)
{
    if (gif.size() < 13 || std::memcmp(gif.data(), "GIF8", 4) != 0)
        return {};
    // The logical screen's width and height lie right after the six signature bytes.
    PutLittleEndian(gif, 6, width, 2);
    PutLittleEndian(gif, 8, height, 2);
    // The first block follows the 13 bytes of header and the global colour table, if the top flag
    // bit says there is one. The low three bits n give 2 to the power n + 1 entries of 3 bytes: n
    // = 7 is 3 x 256 = 768 bytes, so the blocks start at 781.
    size_t at = 13 + ((gif[10] & 0x80) ? 3u * (2u << (gif[10] & 7)) : 0u);
    while (at < gif.size() && gif[at] == 0x21) {  // extensions: label, then sub-blocks
        // Steps over the 0x21 and the label byte, to the length byte of the first sub-block.
        at += 2;
        // Each sub-block is a length byte and that many bytes of data; a length of 0 ends the
        // chain. The bounds check stops the walk in a file that is cut short.
        while (at < gif.size() && gif[at] != 0)
            at += gif[at] + 1u;
        // Steps over the closing zero length, to the next extension or the image descriptor.
        ++at;
    }
    // An image descriptor is 0x2C, then left, top, width and height in two bytes each. The height
    // ends at byte at + 8, so nine bytes must be there.
    if (at + 9 > gif.size() || gif[at] != 0x2C)
        return {};
    PutLittleEndian(gif, at + 5, width, 2);
    PutLittleEndian(gif, at + 7, height, 2);
    return gif;
}

std::wstring TempFilePath(const wchar_t* name)
{
    // GetTempPathW gives a path that already ends in a backslash. The process id keeps two runs at
    // the same time apart; within one run the same name is the same file.
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"pictova_images_" + std::to_wstring(GetCurrentProcessId()) + L"_" + name;
}

bool WriteBytes(const std::wstring& path, const std::vector<BYTE>& bytes)
{
    // A share mode of 0 makes the open fail while any other handle to the file exists, which is
    // how a test below notices a loader that keeps the file open. CREATE_ALWAYS empties a file
    // that is already there.
    const UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    // Creating the file is all there is to do for no bytes, and data() of an empty vector may be
    // null.
    if (file && bytes.empty())
        return true;
    // A short write counts as a failure, so a test doesn't go on with half a fixture.
    return file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// A file removed when the test ends.
struct TempFile {
    std::wstring path;
    // Just makes up the path; the file itself comes with WriteBytes.
    explicit TempFile(const wchar_t* name) : path(TempFilePath(name)) {}
    // The result is ignored, as a test may have deleted the file already or not have written it.
    ~TempFile() { DeleteFileW(path.c_str()); }
};

// ---- New bitmaps ---------------------------------------------------------------------

TEST(ImageBitmaps, AreArgbOfTheAskedSizeAndColour)
{
    const BitmapPtr filled = CreateFilledBitmap(3, 2, Green);
    ASSERT_TRUE(filled);
    EXPECT_EQ(FormatOf(filled.get()), PixelFormat32bppARGB);
    EXPECT_EQ(WidthOf(filled.get()), 3u);
    EXPECT_EQ(HeightOf(filled.get()), 2u);
    // 2,1 is the last pixel of a 3 x 2 picture, so both ends of the pixel memory are looked at.
    ExpectPixels(filled.get(), {{0, 0, Green}, {2, 1, Green}});

    const BitmapPtr clear = CreateFilledBitmap(2, 2, Transparent);
    ASSERT_TRUE(clear);
    EXPECT_EQ(Alpha(PixelAt(clear.get(), 1, 1)), 0);

    // Every pixel holds the colour as given, a translucent one too (not blended, not premultiplied).
    const Gdiplus::ARGB colours[] = {Green, Transparent, 0x80FF4020, 0x01020304};
    // 0x80FF4020 is the telling colour: premultiplied it would read back as about 0x80802010, and
    // blended onto something else its alpha would change. All 13 x 7 pixels are compared exactly.
    for (size_t row = 0; row < std::size(colours); ++row) {
        const BitmapPtr made = CreateFilledBitmap(13, 7, colours[row]);
        ASSERT_TRUE(made) << "row " << row;
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(PixelAt(made.get(), x, y), colours[row]) << "row " << row << " at " << x << "," << y;
        }
    }

    // A size of zero or below gives null and no empty bitmap.
    EXPECT_FALSE(CreateFilledBitmap(0, 5, Red));
    EXPECT_FALSE(CreateFilledBitmap(5, -1, Red));
    // 3.6 billion pixels, which no longer fit a signed 32-bit int, so the cap has to be checked in
    // a wider type or without multiplying.
    EXPECT_FALSE(CreateFilledBitmap(60000, 60000, Red)) << "above the pixel cap";
}

TEST(ImageBitmaps, IsImageValidAndGetBitmapRect)
{
    const BitmapPtr bitmap = CreateFilledBitmap(7, 5, Red);
    EXPECT_TRUE(IsImageValid(bitmap.get()));
    EXPECT_FALSE(IsImageValid(nullptr));
    const RECT r = GetBitmapRect(bitmap.get());
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 7);
    EXPECT_EQ(r.bottom, 5);
    // Null gives an empty rectangle, so callers can ask for a size without checking the bitmap
    // first.
    const RECT none = GetBitmapRect(nullptr);
    EXPECT_EQ(none.right, 0);
}

TEST(ImageBitmaps, CloneCopiesEveryPixelIncludingTransparency)
{
    // Quarters on a wider canvas whose last ten columns stay transparent.
    const BitmapPtr quads = Quadrants(40, 30);
    // The target width stands before the source and the height after it. The copy mode keeps the
    // 40 x 30 picture at its size in the top-left corner, and keeping the canvas leaves columns 40
    // to 49 transparent.
    const BitmapPtr withHole = ScaleBitmap(50, quads.get(), 30, PlaceCopy, true, nullptr);
    ASSERT_TRUE(withHole);

    const BitmapPtr clone = CloneBitmap(withHole.get());
    ASSERT_TRUE(clone);
    EXPECT_EQ(FormatOf(clone.get()), PixelFormat32bppARGB);
    EXPECT_EQ(WidthOf(clone.get()), 50u);
    EXPECT_EQ(HeightOf(clone.get()), 30u);
    // The probe at 45,10 lies in the transparent columns; a clone drawn onto a filled background
    // would fail there.
    ExpectPixels(clone.get(), {{0, 0, Red}, {39, 0, Green}, {0, 29, Blue}, {39, 29, White}, {45, 10, Transparent}});
    EXPECT_FALSE(CloneBitmap(nullptr));
}

TEST(ImageBitmaps, CopyPixelsOnlyIntoAPictureOfTheSameSize)
{
    const BitmapPtr quads = Quadrants(40, 30);
    const BitmapPtr withHole = ScaleBitmap(50, quads.get(), 30, PlaceCopy, true, nullptr);
    ASSERT_TRUE(withHole);
    // One size that matches, then one that is a single pixel off in width and one in height, so
    // both directions are compared.
    const struct {
        int width, height;
        bool copied;
    } rows[] = {{50, 30, true}, {49, 30, false}, {50, 31, false}};
    for (size_t i = 0; i < ARRAYSIZE(rows); ++i) {
        const BitmapPtr target = CreateFilledBitmap(rows[i].width, rows[i].height, Blue);
        ASSERT_TRUE(target) << "row " << i;
        // A refused copy must leave the target alone: it has to be blue still at the points where
        // a started copy would have changed it.
        EXPECT_EQ(CopyBitmapPixels(target.get(), withHole.get()), rows[i].copied) << "row " << i;
        if (rows[i].copied)
            ExpectPixels(target.get(), {{0, 0, Red}, {39, 29, White}, {45, 10, Transparent}});
        else
            ExpectPixels(target.get(), {{0, 0, Blue}, {45, 10, Blue}});
    }
    const BitmapPtr target = CreateFilledBitmap(50, 30, Blue);
    // A matching target is used here, so the null source is the sole reason to refuse.
    EXPECT_FALSE(CopyBitmapPixels(target.get(), nullptr));
    EXPECT_FALSE(CopyBitmapPixels(nullptr, withHole.get()));
}

TEST(ImageBitmaps, CropTakesThePartOrTheWholeImage)
{
    // The quarters meet at 200,150, which the rows below are built around.
    const BitmapPtr source = Quadrants(400, 300);
    struct Row {
        const char* what;
        RECT part;
        UINT width, height;
        Probe probe1, probe2;
    };
    // Parts are given by their edges, not as position and size: 10,10 to 110,60 is 100 x 50. In
    // the part across the middle, the probe at 10,10 is source point 160,110 in red and 90,90 is
    // 240,190 in white.
    const Row rows[] = {
        {"all zero copies the whole image", {0, 0, 0, 0}, 400, 300, {10, 10, Red}, {390, 290, White}},
        {"a part in the red quarter", {10, 10, 110, 60}, 100, 50, {0, 0, Red}, {99, 49, Red}},
        {"a part across the middle", {150, 100, 250, 200}, 100, 100, {10, 10, Red}, {90, 90, White}},
        {"no height takes the full height", {200, 0, 400, 0}, 200, 300, {10, 10, Green}, {10, 290, White}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const BitmapPtr crop = CropBitmap(source.get(), row.part.left, row.part.top, row.part.right, row.part.bottom);
        ASSERT_TRUE(crop);
        EXPECT_EQ(FormatOf(crop.get()), PixelFormat32bppARGB);
        EXPECT_EQ(WidthOf(crop.get()), row.width);
        EXPECT_EQ(HeightOf(crop.get()), row.height);
        ExpectPixels(crop.get(), {row.probe1, row.probe2});
    }
    EXPECT_FALSE(CropBitmap(nullptr, 0, 0, 0, 0));
}

TEST(ImageBitmaps, ScaleFitsWithOrWithoutTheCanvas)
{
    const BitmapPtr source = Quadrants(400, 300);
    // Filled with where the picture landed in the result.
    RECT placed{};
    const BitmapPtr kept = ScaleBitmap(200, source.get(), 200, PlaceFit, true, &placed);
    ASSERT_TRUE(kept);
    EXPECT_EQ(WidthOf(kept.get()), 200u);
    EXPECT_EQ(HeightOf(kept.get()), 200u);
    // 400 x 300 fits a 200 x 200 box at half size, 200 x 150, which leaves (200 - 150) / 2 = 25
    // empty rows above and below.
    EXPECT_EQ(placed.top, 25);
    EXPECT_EQ(placed.bottom, 175);
    EXPECT_EQ(placed.right, 200);
    ExpectPixels(kept.get(), {{100, 10, Transparent}, {100, 190, Transparent}, {50, 60, Red}, {150, 60, Green},
                              {50, 140, Blue}, {150, 140, White}});

    // Without the canvas, the result is cut down to the picture itself: 200 x 150 and placed from
    // 0, with no transparent bars.
    const BitmapPtr own = ScaleBitmap(200, source.get(), 200, PlaceFit, false, &placed);
    ASSERT_TRUE(own);
    EXPECT_EQ(WidthOf(own.get()), 200u);
    EXPECT_EQ(HeightOf(own.get()), 150u);
    EXPECT_EQ(placed.top, 0);
    EXPECT_EQ(placed.bottom, 150);
    ExpectPixels(own.get(), {{50, 35, Red}, {150, 115, White}});
}

TEST(ImageBitmaps, ScaleCoverCropsTheMiddle)
{
    // Blue and green 50-pixel side bands around red: cover into a square drops both bands.
    const BitmapPtr source = CreateFilledBitmap(400, 300, Red);
    FillRectOnBitmap(source.get(), Blue, RECT{0, 0, 50, 300});
    FillRectOnBitmap(source.get(), Green, RECT{350, 0, 400, 300});
    const BitmapPtr cover = ScaleBitmap(100, source.get(), 100, PlaceCover, true, nullptr);
    ASSERT_TRUE(cover);
    EXPECT_EQ(WidthOf(cover.get()), 100u);
    // Covering takes the larger scale, 1/3 for the height, so the picture is 133 wide and about
    // 16.7 columns go on either side, just the width of a band at that scale. The probes stay two
    // columns from the sides, where smoothing could still mix in some blue or green.
    ExpectPixels(cover.get(), {{2, 50, Red}, {50, 50, Red}, {97, 50, Red}, {50, 1, Red}, {50, 98, Red}});
}

TEST(ImageBitmaps, ScaledOpaquePicturesStayOpaqueToTheirEdges)
{
    const BitmapPtr red = CreateFilledBitmap(10, 10, Red);
    // Once enlarged and once shrunk. Smoothing that reads past the source's edge mixes in
    // transparency, which would show first in the corners probed here.
    for (int size : {100, 7}) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        const BitmapPtr scaled = ScaleBitmap(size, red.get(), size, PlaceStretch, false, nullptr);
        ASSERT_TRUE(scaled);
        ExpectPixels(scaled.get(), {{0, 0, Red}, {size - 1, 0, Red}, {0, size - 1, Red}, {size - 1, size - 1, Red}});
    }
}

TEST(ImageBitmaps, ScaleRefusesWhatWouldHaveNoPixels)
{
    const BitmapPtr line = CreateFilledBitmap(10000, 1, Red);
    ASSERT_TRUE(line);
    // Odd values on purpose, to tell an untouched rectangle from one that was cleared.
    RECT placed{1, 2, 3, 4};
    // At the scale of 1/100 the one row would be 0.01 pixel high. That is refused, with or without
    // the canvas, and not rounded up to a line.
    EXPECT_FALSE(ScaleBitmap(100, line.get(), 100, PlaceFit, true, &placed));
    EXPECT_EQ(placed.left, 1) << "placed rectangle untouched on failure";
    EXPECT_FALSE(ScaleBitmap(100, line.get(), 100, PlaceFit, false, nullptr));
    EXPECT_FALSE(ScaleBitmap(0, line.get(), 100, PlaceStretch, false, nullptr));
    EXPECT_FALSE(ScaleBitmap(100, nullptr, 100, PlaceStretch, false, nullptr));
}

// ---- Drawing -------------------------------------------------------------------------

TEST(ImageDrawing, BitmapOnBitmapPlacesByMode)
{
    const BitmapPtr quads = Quadrants(40, 40);
    struct Row {
        const char* what;
        int mode;
        RECT dst;
        std::vector<Probe> probes;
    };
    // The copy has its red quarter on 80 to 99 and the rest falls off the target. The fit makes a
    // 50 x 50 picture on columns 25 to 74, so 10 and 90 stay black.
    const Row rows[] = {
        {"copy cut at the edges", PlaceCopy, {80, 80, 120, 120}, {{85, 85, Red}, {99, 99, Red}, {70, 70, Black}}},
        {"fit into a wide rectangle", PlaceFit, {0, 0, 100, 50}, {{30, 5, Red}, {70, 45, White}, {10, 25, Black},
                                                                  {90, 25, Black}}},
        {"stretch", PlaceStretch, {0, 0, 100, 100}, {{10, 10, Red}, {90, 10, Green}, {10, 90, Blue}, {90, 90, White}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh target for each row, so nothing drawn by the row before can satisfy a probe.
        const BitmapPtr target = CreateFilledBitmap(100, 100, Black);
        DrawBitmapOnBitmap(target.get(), row.dst, quads.get(), nullptr, row.mode);
        ExpectPixels(target.get(), row.probes);
    }
}

TEST(ImageDrawing, CropPastATallSourceKeepsItsScaleAndLeavesTheRest)
{
    // A 20 x 80 source in the width crop of an 80 x 40 rectangle: the crop is 160 wide,
    // so the source lands 10 wide in the middle and the sides stay as they were.
    const BitmapPtr tall = Quadrants(20, 80);
    const BitmapPtr target = CreateFilledBitmap(80, 40, Black);
    DrawBitmapOnBitmap(target.get(), RECT{0, 0, 80, 40}, tall.get(), nullptr, 5);
    // The 10 columns are 35 to 44 and the quarters meet at 40: 37 is red, 43 is white, and 10 and
    // 70 still show the black target.
    ExpectPixels(target.get(), {{10, 20, Black}, {70, 20, Black}, {37, 5, Red}, {43, 35, White}});
}

TEST(ImageDrawing, NothingForMissingBitmapsOrEmptyRectangles)
{
    const BitmapPtr quads = Quadrants(10, 10);
    const BitmapPtr target = CreateFilledBitmap(20, 20, Transparent);
    // No width: left and right are the same.
    DrawBitmapOnBitmap(target.get(), RECT{5, 5, 5, 15}, quads.get(), nullptr, PlaceStretch);
    DrawBitmapOnBitmap(target.get(), RECT{0, 0, 20, 20}, nullptr, nullptr, PlaceStretch);
    DrawBitmapOnBitmap(nullptr, RECT{0, 0, 20, 20}, quads.get(), nullptr, PlaceStretch);
    // Right lies left of left, which counts as empty and isn't swapped round.
    FillRectOnBitmap(target.get(), Red, RECT{10, 10, 5, 20});
    // The rectangle is fine here, but the colour has an alpha of 0 and so leaves no trace.
    FillRectOnBitmap(target.get(), 0x00FF0000, RECT{0, 0, 20, 20});
    // No pixel lies inside an empty rectangle, so all ink of the picture would be counted as
    // outside. One number covers the five calls above.
    EXPECT_EQ(CountInk(target.get(), RECT{}).outside, 0);
}

TEST(ImageDrawing, FillRectFillsOnlyTheRectangle)
{
    const BitmapPtr target = CreateFilledBitmap(30, 30, Transparent);
    FillRectOnBitmap(target.get(), Blue, RECT{10, 5, 20, 25});
    // 10 columns by 20 rows are 200 pixels. A fill with soft edges, or one that includes the right
    // or bottom edge, would put ink outside.
    const Ink ink = CountInk(target.get(), RECT{10, 5, 20, 25});
    EXPECT_EQ(ink.inside, 200);
    EXPECT_EQ(ink.outside, 0);
    ExpectPixels(target.get(), {{15, 15, Blue}});
}

// A 32-bit DIB section selected into a memory DC, to test the DC forms.
struct DibCanvas {
    UniqueMemDC dc{CreateCompatibleDC(nullptr)};
    UniqueBitmap bitmap;
    uint32_t* bits = nullptr;
    int width, height;
    HGDIOBJ old = nullptr;

    DibCanvas(int w, int h) : width(w), height(h)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = w;
        // A negative height makes the rows run from top to bottom, so that At can index with y *
        // width + x. At 32 bits a pixel the rows need no padding either.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* raw = nullptr;
        // If this fails, raw stays null and so does bits; the tests check bits before they draw.
        bitmap.reset(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &raw, nullptr, 0));
        bits = static_cast<uint32_t*>(raw);
        // The bitmap the DC came with is kept, to be put back in the destructor.
        old = SelectObject(dc.get(), bitmap.get());
    }
    // Members go in reverse order, the bitmap before the DC, and GDI doesn't delete a bitmap that
    // is still selected. So the old one is selected back first.
    ~DibCanvas() { SelectObject(dc.get(), old); }
    uint32_t At(int x, int y)
    {
        // GDI may batch drawing calls, so the memory can lag behind until it is flushed.
        GdiFlush();
        // The top byte is dropped because GDI drawing doesn't keep a meaningful alpha there. What
        // remains is 0xRRGGBB.
        return bits[y * width + x] & 0xFFFFFF;
    }
};

TEST(ImageDrawing, BitmapOnDCAndFillOnDC)
{
    DibCanvas canvas(100, 100);
    ASSERT_TRUE(canvas.bits);
    const BitmapPtr quads = Quadrants(40, 40);
    // The rectangle is 50 wide and the source 40, so the copy covers 10 to 49: 45 is in the white
    // quarter and 55 still shows the zeroed canvas.
    DrawBitmapOnDC(canvas.dc.get(), quads.get(), nullptr, PlaceCopy, RECT{10, 10, 60, 60});
    EXPECT_EQ(canvas.At(15, 15), 0xFF0000u);
    EXPECT_EQ(canvas.At(45, 45), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(55, 55), 0u) << "a 1:1 copy covers only the source's size";

    FillRectOnDC(canvas.dc.get(), Green, RECT{70, 70, 80, 80});
    EXPECT_EQ(canvas.At(75, 75), 0x00FF00u);
    EXPECT_EQ(canvas.At(85, 75), 0u);
}

// ---- Encoders ------------------------------------------------------------------------

TEST(GetEncoderClsid, FindsEncodersIgnoringCase)
{
    CLSID lower{};
    CLSID upper{};
    const int index = GetEncoderClsid(L"image/jpeg", &lower);
    ASSERT_GE(index, 0);
    EXPECT_EQ(GetEncoderClsid(L"IMAGE/JPEG", &upper), index);
    EXPECT_TRUE(IsEqualCLSID(lower, upper));
    // Null for the CLSID asks for the index alone.
    EXPECT_GE(GetEncoderClsid(L"Image/Png", nullptr), 0);
    EXPECT_NE(GetEncoderClsid(L"image/png", nullptr), index);

    CLSID untouched{};
    // An unknown type gives -1 and leaves the caller's CLSID as it was; an empty or null type
    // gives -1 as well.
    EXPECT_EQ(GetEncoderClsid(L"image/x-unknown", &untouched), -1);
    EXPECT_TRUE(IsEqualCLSID(untouched, CLSID{}));
    EXPECT_EQ(GetEncoderClsid(L"", nullptr), -1);
    EXPECT_EQ(GetEncoderClsid(nullptr, nullptr), -1);
}

// ---- Loading -------------------------------------------------------------------------

struct FormatRow {
    const char* name;
    // A plain function pointer, which the lambdas below can fill because they capture nothing.
    std::vector<BYTE> (*encode)(GpBitmap*);
    int tolerance;  // lossy formats
};

// GIF goes through WIC: Wine's GDI+ GIF encoder writes no image data.
const FormatRow Formats[] = {
    {"PNG", [](GpBitmap* b) { return Encode(b, L"image/png"); }, 0},
    {"BMP", [](GpBitmap* b) { return Encode(b, L"image/bmp"); }, 0},
    {"GIF", [](GpBitmap* b) { return EncodeWithWic(GUID_ContainerFormatGif, {b}); }, 0},
    {"TIFF", [](GpBitmap* b) { return Encode(b, L"image/tiff"); }, 0},
    {"JPEG", [](GpBitmap* b) { return Encode(b, L"image/jpeg"); }, 40},
};

void ExpectQuadrants(GpBitmap* bitmap, int tolerance)
{
    // This ends just this function, not the test that called it; it keeps the probes below from
    // reading a missing picture.
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(WidthOf(bitmap), 64u);
    EXPECT_EQ(HeightOf(bitmap), 48u);
    // The points are the centres of the 32 x 24 quarters, as far as possible from the borders
    // where JPEG blurs the colours.
    ExpectPixels(bitmap, {{16, 12, Red}, {48, 12, Green}, {16, 36, Blue}, {48, 36, White}}, tolerance);
}

TEST(ImageLoading, PictureFromMemoryReadsEveryAlbumFormat)
{
    const BitmapPtr quads = Quadrants(64, 48);
    for (const FormatRow& row : Formats) {
        SCOPED_TRACE(row.name);
        std::vector<BYTE> bytes = row.encode(quads.get());
        ASSERT_FALSE(bytes.empty());
        // The size comes before the pointer here.
        const BitmapPtr picture = LoadPictureFromMemory(bytes.size(), bytes.data());
        // The bitmap owns its pixels: spoiling the caller's bytes changes nothing.
        std::fill(bytes.begin(), bytes.end(), BYTE{0});
        ExpectQuadrants(picture.get(), row.tolerance);
    }
}

TEST(ImageLoading, FileIsNotKeptOpenWhileTheBitmapLives)
{
    const BitmapPtr quads = Quadrants(64, 48);
    for (const FormatRow& row : Formats) {
        SCOPED_TRACE(row.name);
        // Declared before the picture, so the picture is gone by the time the file is deleted,
        // whatever happens in between.
        const TempFile file(L"loaded.img");
        ASSERT_TRUE(WriteBytes(file.path, row.encode(quads.get())));
        const BitmapPtr picture = LoadImageResourceOrFile(file.path.c_str(), nullptr);
        ASSERT_TRUE(picture);
        // WriteBytes opens with no sharing, so this fails if the loader still holds the file.
        EXPECT_TRUE(WriteBytes(file.path, {1, 2, 3})) << "overwrite while the bitmap lives";
        EXPECT_TRUE(DeleteFileW(file.path.c_str())) << "delete while the bitmap lives";
        // Checked after the file is gone: a bitmap that decodes lazily from its file would have
        // nothing left to read.
        ExpectQuadrants(picture.get(), row.tolerance);
    }
    // An empty, a null and a missing name give null; with no module there is no resource to find
    // either.
    EXPECT_FALSE(LoadImageResourceOrFile(L"", nullptr));
    EXPECT_FALSE(LoadImageResourceOrFile(nullptr, nullptr));
    EXPECT_FALSE(LoadImageResourceOrFile(TempFilePath(L"missing.png").c_str(), nullptr));
}

TEST(ImageLoading, WorksOnAThreadWithoutCom)
{
    const BitmapPtr quads = Quadrants(64, 48);
    const std::vector<BYTE> jpeg = Encode(quads.get(), L"image/jpeg");
    const TempFile file(L"thread.png");
    ASSERT_TRUE(WriteBytes(file.path, Encode(quads.get(), L"image/png")));
    BitmapPtr fromMemory;
    BitmapPtr fromFile;
    // A new thread starts without COM, and nothing here sets it up, so both loaders have to cope
    // with that by themselves.
    std::thread worker([&] {
        fromMemory = LoadPictureFromMemory(jpeg.size(), jpeg.data());
        fromFile = LoadImageResourceOrFile(file.path.c_str(), nullptr);
    });
    worker.join();
    // The bitmaps were made on the worker and are read here after it has ended, so they must not
    // depend on that thread living on. The tolerance of 40 is for the JPEG.
    ExpectQuadrants(fromMemory.get(), 40);
    ExpectQuadrants(fromFile.get(), 0);
}

TEST(ImageLoading, PngKeepsItsAlphaThroughBothLoaders)
{
    const BitmapPtr half = CreateFilledBitmap(8, 8, Transparent);
    // The left half is red and the right half stays transparent.
    FillRectOnBitmap(half.get(), Red, RECT{0, 0, 4, 8});
    const std::vector<BYTE> png = Encode(half.get(), L"image/png");
    ASSERT_FALSE(png.empty());

    const BitmapPtr fromMemory = LoadPictureFromMemory(png.size(), png.data());
    ASSERT_TRUE(fromMemory);
    ExpectPixels(fromMemory.get(), {{1, 1, Red}});
    // Just the alpha is compared, since the colour of a fully transparent pixel carries no
    // meaning.
    EXPECT_EQ(Alpha(PixelAt(fromMemory.get(), 6, 6)), 0);

    const TempFile file(L"alpha.png");
    ASSERT_TRUE(WriteBytes(file.path, png));
    const BitmapPtr fromFile = LoadImageResourceOrFile(file.path.c_str(), nullptr);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(Alpha(PixelAt(fromFile.get(), 6, 6)), 0);
}

TEST(ImageLoading, MultiFrameFilesGiveTheirFirstFrame)
{
    const struct {
        const char* what;
        GUID container;
    } rows[] = {{"TIFF", GUID_ContainerFormatTiff}, {"GIF", GUID_ContainerFormatGif}};
    // The two frames differ in size and in colour, so a loader that takes the wrong one or draws
    // them over each other is caught.
    const BitmapPtr first = CreateFilledBitmap(6, 4, Red);
    const BitmapPtr second = CreateFilledBitmap(3, 3, Blue);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<BYTE> bytes = EncodeWithWic(row.container, {first.get(), second.get()});
        ASSERT_FALSE(bytes.empty()) << "could not write the fixture";
        const BitmapPtr picture = LoadPictureFromMemory(bytes.size(), bytes.data());
        ASSERT_TRUE(picture);
        EXPECT_EQ(WidthOf(picture.get()), 6u);
        EXPECT_EQ(HeightOf(picture.get()), 4u);
        ExpectPixels(picture.get(), {{0, 0, Red}, {5, 3, Red}});
    }
}

TEST(ImageLoading, BadInputGivesNull)
{
    const BitmapPtr quads = Quadrants(64, 48);
    const std::vector<BYTE> png = Encode(quads.get(), L"image/png");
    const std::vector<BYTE> jpeg = Encode(quads.get(), L"image/jpeg");
    const std::vector<BYTE> bmp = Encode(quads.get(), L"image/bmp");
    const std::vector<BYTE> gif = EncodeWithWic(GUID_ContainerFormatGif, {quads.get()});
    ASSERT_TRUE(!png.empty() && !jpeg.empty() && !bmp.empty() && !gif.empty());

    // The first 33 bytes are a correct signature and IHDR chunk, so the size can be read and the
    // failure comes later, in the data. The noise follows a fixed formula and is the same in each
    // run.
    std::vector<BYTE> corrupt(png.begin(), png.begin() + 33);  // signature and header, then noise
    for (int i = 0; i < 200; ++i)
        corrupt.push_back(static_cast<BYTE>(i * 37 + 11));
    const char text[] = "This is a plain text file, not a picture.";

    // The claiming rows are small, correct files apart from the size they declare. At four bytes a
    // pixel, 15000 x 15000 would take 900 MB and 60000 x 60000 would take 14.4 GB.
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
    } rows[] = {
        {"zero bytes", {}},
        {"truncated PNG", std::vector<BYTE>(png.begin(), png.begin() + png.size() / 2)},
        {"truncated JPEG", std::vector<BYTE>(jpeg.begin(), jpeg.begin() + jpeg.size() / 3)},
        {"corrupt PNG", corrupt},
        {"not an image", std::vector<BYTE>(text, text + sizeof(text))},
        {"PNG claiming 60000 x 60000", PngClaiming(png, 60000, 60000)},
        {"BMP claiming 15000 x 15000", BmpClaiming(bmp, 15000, 15000)},
        {"GIF claiming 60000 x 60000", GifClaiming(gif, 60000, 60000)},
    };
    const TempFile file(L"bad.img");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // An empty fixture in any other row means that its builder failed; without this check the
        // row would pass as a second test of zero bytes.
        ASSERT_TRUE(row.bytes.size() || std::string(row.what) == "zero bytes") << "fixture not made";
        // For zero bytes a valid pointer is passed, so that the size is what gets refused. The
        // null pointer with a real size is tried after the loop.
        const BYTE* data = row.bytes.empty() ? png.data() : row.bytes.data();
        EXPECT_FALSE(LoadPictureFromMemory(row.bytes.size(), data));
        ASSERT_TRUE(WriteBytes(file.path, row.bytes));
        EXPECT_FALSE(LoadImageResourceOrFile(file.path.c_str(), nullptr));
    }
    EXPECT_FALSE(LoadPictureFromMemory(png.size(), nullptr));
}

// A copy of the test program with "PNG" and "JPG" resources added, loaded as data.
class ResourceModule {
public:
    ResourceModule(const std::vector<BYTE>& png) : path_(TempFilePath(L"resources.dll"))
    {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        // On this and each later failure the constructor just returns, get() stays null and the
        // test skips itself.
        if (!CopyFileW(self, path_.c_str(), FALSE))
            return;
        // FALSE keeps the resources the copy already has.
        HANDLE update = BeginUpdateResourceW(path_.c_str(), FALSE);
        if (!update)
            return;
        const LANGID neutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
        // UpdateResourceW takes a pointer to non-const data but doesn't write through it.
        auto* data = const_cast<BYTE*>(png.data());
        // Both resources hold the same PNG bytes. The second differs in type and name, so a loader
        // that ignored the type would find a picture it could decode, and the test would notice.
        const bool added = UpdateResourceW(update, L"PNG", L"SKIN_TEST", neutral, data, static_cast<DWORD>(png.size())) &&
                           UpdateResourceW(update, L"JPG", L"OTHER_TYPE", neutral, data, static_cast<DWORD>(png.size()));
        // Called even when adding failed, as it is what closes the update handle; the second
        // argument then discards the changes. The copy is loaded only if both steps worked.
        if (EndUpdateResourceW(update, !added) && added)
            module_.reset(LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    }
    ~ResourceModule()
    {
        // Released before the deletion, because a file that is still loaded can't be deleted. Left
        // to the member's own destructor it would be too late.
        module_.reset();
        DeleteFileW(path_.c_str());
    }
    HMODULE get() const { return module_.get(); }

private:
    std::wstring path_;
    UniqueModule module_;
};

// A skin from the module, decoded each time or kept: a kept skin is handed out as a copy of its
// own each time, so what one caller draws on its copy never reaches the next; the GUI thread's
// readers share one picture of their own, which no copy reaches either.
TEST(ImageLoading, SkinImageFromAPngResource)
{
    const BitmapPtr quads = Quadrants(64, 48);
    // Lives to the end of the test, as the module handle is passed to the loaders throughout.
    const ResourceModule module(Encode(quads.get(), L"image/png"));
    if (!module.get())
        GTEST_SKIP() << "resources could not be added to a module copy here";
    // The plain loader's picture is the reference for the format the kept and shared ones must
    // have.
    const BitmapPtr skin = LoadImageResourceOrFile(L"SKIN_TEST", module.get());
    ExpectQuadrants(skin.get(), 0);
    EXPECT_FALSE(LoadImageResourceOrFile(L"OTHER_TYPE", module.get())) << "not a PNG resource";
    EXPECT_FALSE(LoadImageResourceOrFile(L"MISSING", module.get()));

    const BitmapPtr first = LoadCachedSkinImage(L"SKIN_TEST", module.get());
    ASSERT_TRUE(first);
    ExpectQuadrants(first.get(), 0);
    EXPECT_EQ(FormatOf(first.get()), FormatOf(skin.get()));
    // Painted over completely, so any pixel shared with the next copy would turn up green in it.
    FillRectOnBitmap(first.get(), 0xFF00FF00, RECT{0, 0, 64, 48});
    const BitmapPtr second = LoadCachedSkinImage(L"SKIN_TEST", module.get());
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), first.get());
    ExpectQuadrants(second.get(), 0);
    EXPECT_FALSE(LoadCachedSkinImage(L"OTHER_TYPE", module.get())) << "not a PNG resource";
    EXPECT_FALSE(LoadCachedSkinImage(L"MISSING", module.get()));
    EXPECT_FALSE(LoadCachedSkinImage(nullptr, module.get()));

    // A plain pointer that this test must not free. It isn't used any more after
    // ForgetCachedSkinImages below.
    GpBitmap* const shared = SharedSkinImage(L"SKIN_TEST", module.get());
    ASSERT_TRUE(shared);
    ExpectQuadrants(shared, 0);
    EXPECT_EQ(FormatOf(shared), FormatOf(skin.get()));
    EXPECT_EQ(SharedSkinImage(L"SKIN_TEST", module.get()), shared) << "one picture for every reader";
    const BitmapPtr copy = LoadCachedSkinImage(L"SKIN_TEST", module.get());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), shared);
    // The same check in the other direction: drawing on a copy must leave the shared picture as it
    // was.
    FillRectOnBitmap(copy.get(), 0xFF00FF00, RECT{0, 0, 64, 48});
    ExpectQuadrants(shared, 0);
    EXPECT_FALSE(SharedSkinImage(L"OTHER_TYPE", module.get()));
    EXPECT_FALSE(SharedSkinImage(L"MISSING", module.get()));
    EXPECT_FALSE(SharedSkinImage(nullptr, module.get()));
    EXPECT_FALSE(SharedSkinImage(L"SKIN_TEST", nullptr)) << "kept only for a module";

    // A built picture: built once for its key, a copy of its own for each caller; a failed
    // build is not kept.
    int builds = 0;
    // Counts its calls and hands over a picture of its own, so the count shows whether the second
    // request was answered from what was kept.
    const auto build = [&] {
        ++builds;
        return LoadCachedSkinImage(L"SKIN_TEST", module.get());
    };
    const BitmapPtr builtFirst = KeptBuiltPicture(L"test picture", build);
    ASSERT_TRUE(builtFirst);
    // Drawn on before the second request, which must still get the picture as it was built.
    FillRectOnBitmap(builtFirst.get(), 0xFF00FF00, RECT{0, 0, 64, 48});
    const BitmapPtr builtSecond = KeptBuiltPicture(L"test picture", build);
    ASSERT_TRUE(builtSecond);
    ExpectQuadrants(builtSecond.get(), 0);
    EXPECT_EQ(builds, 1);
    int failures = 0;
    for (int k = 0; k < 2; ++k)
        EXPECT_FALSE(KeptBuiltPicture(L"failing picture", [&] {
            // Both rounds get here: were the null from the first build kept, the count would stop
            // at 1.
            ++failures;
            return BitmapPtr();
        }));
    EXPECT_EQ(failures, 2);
    // Let go (as before GDI+ shuts down): the next load decodes it again.
    ForgetCachedSkinImages();
    // The temporary picture lives until the end of the whole statement, so its raw pointer is good
    // for the check.
    ExpectQuadrants(LoadCachedSkinImage(L"SKIN_TEST", module.get()).get(), 0);
    // The load just above filled the store again, so it is emptied once more and nothing is held
    // when GDI+ shuts down.
    ForgetCachedSkinImages();
}

// ---- Captions ------------------------------------------------------------------------

// Installed with the build tools; Wine here has no Tahoma of its own.
const wchar_t* const Face = L"DejaVu Sans";

GraphicsPtr GraphicsOf(GpBitmap* bitmap)
{
    GpGraphics* raw = nullptr;
    // On failure raw stays null and the result is empty. The bitmap has to outlive the graphics,
    // which is why the callers declare it first.
    gp::GdipGetImageGraphicsContext(bitmap, &raw);
    return GraphicsPtr(raw);
}

// Looks for three full stops, not the single ellipsis character.
bool EndsWithEllipsis(const std::wstring& s) { return s.size() >= 3 && s.compare(s.size() - 3, 3, L"...") == 0; }

TEST(ImageCaptions, FittedTextIsDrawnOnlyInsideItsRectangle)
{
    const RECT rect{40, 10, 200, 50};
    const wchar_t* const texts[] = {L"Album", L"A caption far too long to fit in this small rectangle at all"};
    for (const wchar_t* text : texts) {
        SCOPED_TRACE(testing::Message() << "length " << wcslen(text));
        const BitmapPtr bitmap = CreateFilledBitmap(240, 60, Transparent);
        DrawTextOnBitmap(rect, Black, Face, 12, false, bitmap.get(), text);
        const Ink ink = CountInk(bitmap.get(), rect);
        // The low bound shows that something was drawn without tying the test to the shapes of one
        // font.
        EXPECT_GT(ink.inside, 20);
        EXPECT_EQ(ink.outside, 0);
    }
}

TEST(ImageCaptions, TooWideTextEndsWithAnEllipsisExactWidthHasNone)
{
    const BitmapPtr bitmap = CreateFilledBitmap(10, 10, Transparent);
    const GraphicsPtr graphics = GraphicsOf(bitmap.get());
    const wchar_t* const text = L"Holiday pictures";

    FittedText wide;
    ASSERT_TRUE(LayoutFittedText(graphics.get(), text, Face, 12, false, RECT{0, 0, 1000, 40}, wide));
    EXPECT_EQ(wide.text, text);
    // With 1000 pixels to spare, the box is as wide as the text itself, which gives the exact
    // width for the next two cases.
    const int exact = static_cast<int>(wide.box.Width);
    ASSERT_GT(exact, 20);

    FittedText fitting;
    // The rectangle starts at 10 and not at 0, so a box that forgets the offset is noticed.
    ASSERT_TRUE(LayoutFittedText(graphics.get(), text, Face, 12, false, RECT{10, 0, 10 + exact, 40}, fitting));
    EXPECT_EQ(fitting.text, text) << "exactly as wide as the rectangle: no ellipsis";
    EXPECT_GE(fitting.box.X, 10.0f);
    EXPECT_LE(fitting.box.X + fitting.box.Width, 10.0f + exact);

    FittedText narrow;
    ASSERT_TRUE(LayoutFittedText(graphics.get(), text, Face, 12, false, RECT{10, 0, 10 + exact / 2, 40}, narrow));
    EXPECT_TRUE(EndsWithEllipsis(narrow.text)) << std::string(narrow.text.begin(), narrow.text.end());
    // The text has 16 letters and the ellipsis adds 3; fewer than 19 means that at least one
    // letter was given up.
    EXPECT_LT(narrow.text.size(), wcslen(text) + 3);
    EXPECT_FLOAT_EQ(narrow.box.X, 10.0f);
    // A shortened text takes the whole width of the rectangle, from its left edge.
    EXPECT_FLOAT_EQ(narrow.box.Width, static_cast<float>(exact / 2));
}

TEST(ImageCaptions, ShortenedTextFitsAsItsOwnFontMeasuresIt)
{
    // The skin's face, bold: a GDI font of the same face measures narrower under Wine, and a text
    // shortened by it lost its end when drawn ("Rando" for "Random").
    const BitmapPtr bitmap = CreateFilledBitmap(10, 10, Transparent);
    const GraphicsPtr graphics = GraphicsOf(bitmap.get());
    const struct Row {
        const wchar_t* text;
        float size;
        int width;
    } rows[] = {{L"Random", 18, 103}, {L"10 sec", 24, 103}, {L"Holiday pictures 2026", 12, 90}, {L"W", 40, 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.size << " " << row.width);
        FittedText fitted;
        ASSERT_TRUE(LayoutFittedText(graphics.get(), row.text, L"Tahoma", row.size, false, RECT{0, 0, row.width, 60},
                                     fitted));
        EXPECT_TRUE(fitted.text == row.text || EndsWithEllipsis(fitted.text));
        // A bare ellipsis is let through even when it is too wide, since there is nothing left to
        // shorten.
        if (fitted.text != L"...") {
            // Within the width, to the whole pixel it is measured in.
            EXPECT_LT(MeasureCaptionText(fitted.text.c_str(), L"Tahoma", row.size, false), row.width + 1.0f)
                << std::string(fitted.text.begin(), fitted.text.end());
        }
    }
}

TEST(ImageCaptions, MenuTextsShrinkToFitAndAreDrawnWhole)
{
    const RECT item{4, 8, 107, 55};  // a slideshow menu item
    const struct Row {
        const wchar_t* text;
        const wchar_t* cut;  // the text without its last letter
        float size;
    } rows[] = {{L"10 sec", L"10 se", 24}, {L"Random", L"Rando", 18}, {L"\x05D0\x05E7\x05E8\x05D0\x05D9", L"\x05D0\x05E7\x05E8\x05D0", 18}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        // The item is 107 - 4 = 103 pixels wide.
        const float size = CaptionSizeToFit(row.text, L"Tahoma", row.size, false, item.right - item.left);
        EXPECT_LE(size, row.size);
        // Shrinking stops at two thirds of the size asked for: 16 for 24 and 12 for 18.
        EXPECT_GE(size, row.size * 2 / 3);
        EXPECT_LE(MeasureCaptionText(row.text, L"Tahoma", size, false), item.right - item.left);
        // Draws at the size found above on a fresh bitmap, so that both texts are compared under
        // the same conditions.
        const auto inkOf = [&](const wchar_t* text) {
            const BitmapPtr bitmap = CreateFilledBitmap(111, 60, Transparent);
            DrawTextOnBitmap(item, Black, L"Tahoma", size, false, bitmap.get(), text);
            return CountInk(bitmap.get(), item);
        };
        const Ink whole = inkOf(row.text);
        EXPECT_EQ(whole.outside, 0);
        // If the end of the text were cut off, the whole text and the one without its last letter
        // would leave about the same ink.
        EXPECT_GT(whole.inside, inkOf(row.cut).inside + 20) << "the last letter is drawn";
    }
    EXPECT_EQ(CaptionSizeToFit(L"Cut", L"Tahoma", 18, false, 103), 18.0f) << "a text that fits keeps its size";
}

TEST(ImageCaptions, LongTextsAreShortenedWithoutAFixedBuffer)
{
    const BitmapPtr bitmap = CreateFilledBitmap(10, 10, Transparent);
    const GraphicsPtr graphics = GraphicsOf(bitmap.get());
    // 259 characters and the closing zero fill a buffer of MAX_PATH; the lengths stay just below
    // that and then go well past it.
    for (size_t length : {255u, 258u, 259u, 600u}) {
        SCOPED_TRACE(testing::Message() << "length " << length);
        std::wstring text;
        while (text.size() < length)
            text += L"name_" + std::to_wstring(text.size()) + L" ";
        // The loop adds whole words and overshoots, so the text is cut to the exact length.
        text.resize(length);
        FittedText fitted;
        ASSERT_TRUE(LayoutFittedText(graphics.get(), text.c_str(), Face, 12, false, RECT{0, 0, 150, 30}, fitted));
        EXPECT_TRUE(EndsWithEllipsis(fitted.text));
        // Compares the first five characters, which are the same in the full text and in the
        // shortened one unless the start was dropped.
        EXPECT_EQ(text.compare(0, 5, fitted.text, 0, 5), 0) << "keeps the start of the text";
        EXPECT_LT(fitted.text.size(), 60u);
    }
}

TEST(ImageCaptions, ShortRectangleKeepsTheTextInside)
{
    const BitmapPtr bitmap = CreateFilledBitmap(200, 40, Transparent);
    const GraphicsPtr graphics = GraphicsOf(bitmap.get());
    FittedText fitted;
    ASSERT_TRUE(LayoutFittedText(graphics.get(), L"Tall", Face, 20, false, RECT{10, 10, 190, 20}, fitted));
    // Text of size 20 is taller than the 10 rows of the rectangle. Centred, it would start above
    // the top; the box is held to the rectangle's own top and height.
    EXPECT_FLOAT_EQ(fitted.box.Y, 10.0f);
    EXPECT_FLOAT_EQ(fitted.box.Height, 10.0f);
}

TEST(ImageCaptions, NothingDrawnWithoutTextFaceOrSize)
{
    const struct {
        const char* what;
        const wchar_t* text;
        const wchar_t* face;
        float size;
    } rows[] = {
        {"empty text", L"", Face, 12}, {"null text", nullptr, Face, 12}, {"empty face", L"Text", L"", 12},
        {"null face", L"Text", nullptr, 12}, {"size 0", L"Text", Face, 0}, {"negative size", L"Text", Face, -3},
    };
    const RECT rect{0, 0, 100, 30};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const BitmapPtr bitmap = CreateFilledBitmap(100, 30, Transparent);
        DrawTextOnBitmap(rect, Black, row.face, row.size, false, bitmap.get(), row.text);
        const GraphicsPtr graphics = GraphicsOf(bitmap.get());
        // Both ways in draw on the same bitmap, so one count covers them.
        DrawTextFitted(graphics.get(), row.text, Black, row.face, row.size, false, rect);
        const Ink ink = CountInk(bitmap.get(), rect);
        EXPECT_EQ(ink.inside + ink.outside, 0);
    }
    // No picture to look at here: the calls just have to return.
    DrawTextFitted(nullptr, L"Text", Black, Face, 12, false, rect);
    DrawTextOnBitmap(rect, Black, Face, 12, false, nullptr, L"Text");
}

TEST(ImageCaptions, UnknownFaceFallsBackToSansSerif)
{
    Gdiplus::GpFontFamily* generic = nullptr;
    // Without a generic family there is nothing to fall back to, so the test says so and skips.
    if (gp::GdipGetGenericFontFamilySansSerif(&generic) != Gdiplus::Ok)
        GTEST_SKIP() << "no generic sans-serif family (Wine without its own Tahoma font)";
    const RECT rect{0, 0, 120, 30};
    const BitmapPtr bitmap = CreateFilledBitmap(120, 30, Transparent);
    DrawTextOnBitmap(rect, Black, L"No Such Face Anywhere", 12, false, bitmap.get(), L"Text");
    EXPECT_GT(CountInk(bitmap.get(), rect).inside, 20);
}

TEST(ImageCaptions, DrawTextOnDCDrawsInsideTheRectangle)
{
    DibCanvas canvas(200, 40);
    ASSERT_TRUE(canvas.bits);
    // White on a canvas that starts out as zeros, so any pixel that isn't zero belongs to the
    // text.
    DrawTextOnDC(White, Face, 12, false, RECT{50, 5, 150, 35}, canvas.dc.get(), L"Album");
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (canvas.At(x, y) != 0)
                ++((x >= 50 && x < 150 && y >= 5 && y < 35) ? inside : outside);
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

TEST(ImageCaptions, RightToLeftSetsTheDirection)
{
    const struct {
        bool rightToLeft, wrap;
    } rows[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "rtl " << row.rightToLeft << " wrap " << row.wrap);
        const StringFormatPtr format = CreateCaptionFormat(row.rightToLeft, row.wrap);
        ASSERT_TRUE(format);
        INT flags = 0;
        // Preset to something other than the centre expected below, so a query that fails without
        // writing doesn't pass.
        Gdiplus::StringAlignment align = Gdiplus::StringAlignmentNear;
        gp::GdipGetStringFormatFlags(format.get(), &flags);
        gp::GdipGetStringFormatAlign(format.get(), &align);
        EXPECT_EQ((flags & Gdiplus::StringFormatFlagsDirectionRightToLeft) != 0, row.rightToLeft);
        // The flag means the opposite of wrap, hence the negation.
        EXPECT_EQ((flags & Gdiplus::StringFormatFlagsNoWrap) != 0, !row.wrap);
        EXPECT_EQ(align, Gdiplus::StringAlignmentCenter);
    }
    // Right-to-left captions still land in their rectangle.
    const RECT rect{20, 5, 120, 35};
    const BitmapPtr bitmap = CreateFilledBitmap(140, 40, Transparent);
    DrawTextOnBitmap(rect, Black, Face, 12, true, bitmap.get(), L"\x05D0\x05DC\x05D1\x05D5\x05DD album");
    const Ink ink = CountInk(bitmap.get(), rect);
    EXPECT_GT(ink.inside, 20);
    EXPECT_EQ(ink.outside, 0);
}

// Sets the skin face for one test.
class SkinFace {
public:
    // The face is a global that drawing reads, so it is saved by value here and put back in the
    // destructor, also when an ASSERT leaves the test early.
    explicit SkinFace(const wchar_t* face) : saved_(SkinFontName) { SkinFontName = face; }
    ~SkinFace() { SkinFontName = saved_; }

private:
    std::wstring saved_;
};

TEST(ImageCaptions, WrappedTextUsesTheSkinFace)
{
    const RECT rect{10, 10, 130, 110};
    const wchar_t* const longText = L"A longer message that needs several lines to fit into the box";
    {
        // In a scope of its own, so the old face is back before the next one is set.
        const SkinFace none(L"");
        const BitmapPtr bitmap = CreateFilledBitmap(140, 120, Transparent);
        DrawTextOnBitmapDefaultFont(Black, 12, rect, bitmap.get(), longText);
        const Ink ink = CountInk(bitmap.get(), rect);
        EXPECT_EQ(ink.inside + ink.outside, 0) << "no skin face: nothing drawn";
    }
    const SkinFace tahoma(Face);
    const BitmapPtr oneLine = CreateFilledBitmap(140, 120, Transparent);
    DrawTextOnBitmapDefaultFont(Black, 12, rect, oneLine.get(), L"Short");
    // The height of the ink of one line, used below as the measure for several lines.
    const auto [lineTop, lineBottom] = InkRows(oneLine.get());
    ASSERT_GE(lineTop, 0);
    EXPECT_EQ(CountInk(oneLine.get(), rect).outside, 0);
    // The rectangle runs from 10 to 110. Text set at its top would start well above row 40.
    EXPECT_GT(lineTop, 40) << "one line is centred vertically";

    const BitmapPtr wrapped = CreateFilledBitmap(140, 120, Transparent);
    DrawTextOnBitmapDefaultFont(Black, 12, rect, wrapped.get(), longText);
    const auto [top, bottom] = InkRows(wrapped.get());
    EXPECT_EQ(CountInk(wrapped.get(), rect).outside, 0);
    EXPECT_LT(top, 20) << "wrapped text starts at the top";
    // More than twice the height of a single line needs at least a third line or wide spacing, so
    // one clipped or squeezed line can't pass.
    EXPECT_GT(bottom - top, 2 * (lineBottom - lineTop)) << "wrapped onto several lines";
}

// ---- BMP images ----------------------------------------------------------------------

BitmapPtr MakeBitmap(int width, int height, Gdiplus::PixelFormat format)
{
    GpBitmap* raw = nullptr;
    // A stride of 0 and no pixel data let GDI+ allocate and own the memory.
    gp::GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &raw);
    BitmapPtr bitmap(raw);
    // Red tells the column and green the row, so swapped, shifted or mirrored pixels are noticed.
    // The values stay below 256 up to x = 3 and y = 3; at x = 4, 4 x 70 + 10 = 290 would spill
    // into the alpha bits.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            gp::GdipBitmapSetPixel(raw, x, y, 0xFF000000u | static_cast<Gdiplus::ARGB>(x * 70 + 10) << 16 |
                                                  static_cast<Gdiplus::ARGB>(y * 60 + 20) << 8 | 0x33u);
    return bitmap;
}

// Copies the value out byte by byte because header fields such as the one at 2 aren't aligned. The
// caller must make sure that the value lies within the vector.
template <typename T>
T Read(const std::vector<BYTE>& bytes, size_t at)
{
    T v{};
    std::memcpy(&v, &bytes[at], sizeof(T));
    return v;
}

TEST(BitmapToBmpData, WritesATopDownBmpThatReadsBackTheSame)
{
    const struct {
        const char* what;
        Gdiplus::PixelFormat format;
        int width, height, bits;
    } rows[] = {
        {"24 bits, rows padded", PixelFormat24bppRGB, 3, 2, 24},
        {"32 bits RGB", PixelFormat32bppRGB, 3, 3, 32},
        {"32 bits ARGB", PixelFormat32bppARGB, 2, 4, 32},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const BitmapPtr bitmap = MakeBitmap(row.width, row.height, row.format);
        ASSERT_TRUE(bitmap);
        std::vector<BYTE> bmp;
        ASSERT_TRUE(BitmapToBmpData(bitmap.get(), bmp));

        // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31)
        // / 32 = 3 words, so 12 bytes for 9 of colour. With two rows the file is 54 + 24 = 78
        // bytes.
        const size_t rowBytes = ((static_cast<size_t>(row.width) * row.bits + 31) / 32) * 4;
        ASSERT_EQ(bmp.size(), 54 + rowBytes * row.height);
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        // The offsets are those of the two packed headers: file size at 2, start of the pixels at
        // 10, then the info header from 14 on.
        EXPECT_EQ(Read<uint32_t>(bmp, 2), bmp.size());
        EXPECT_EQ(Read<uint32_t>(bmp, 10), 54u);
        EXPECT_EQ(Read<uint32_t>(bmp, 14), 40u);
        EXPECT_EQ(Read<int32_t>(bmp, 18), row.width);
        EXPECT_EQ(Read<int32_t>(bmp, 22), -row.height) << "top-down";
        EXPECT_EQ(Read<uint16_t>(bmp, 28), row.bits);
        EXPECT_EQ(Read<uint32_t>(bmp, 30), 0u) << "BI_RGB";

        // Declared before the bitmap read from it, so it outlives it; GDI+ may go back to the
        // stream for as long as the bitmap lives.
        ComPtr<IStream> stream;
        ASSERT_TRUE(SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())));
        ASSERT_TRUE(SUCCEEDED(stream->Write(bmp.data(), static_cast<ULONG>(bmp.size()), nullptr)));
        GpBitmap* raw = nullptr;
        ASSERT_EQ(gp::GdipCreateBitmapFromStream(stream.get(), &raw), Gdiplus::Ok);
        const BitmapPtr back(raw);
        ASSERT_EQ(WidthOf(back.get()), static_cast<UINT>(row.width));
        ASSERT_EQ(HeightOf(back.get()), static_cast<UINT>(row.height));
        for (int y = 0; y < row.height; ++y)
            for (int x = 0; x < row.width; ++x)
                EXPECT_EQ(PixelAt(back.get(), x, y) & 0xFFFFFF, PixelAt(bitmap.get(), x, y) & 0xFFFFFF)
                    << "at " << x << "," << y;
    }
}

TEST(BitmapToBmpData, LeavesTheBufferAloneOnFailure)
{
    // Three known bytes, so a buffer that was cleared or resized before the failure shows up.
    std::vector<BYTE> out{1, 2, 3};
    EXPECT_FALSE(BitmapToBmpData(nullptr, out));
    EXPECT_EQ(out.size(), 3u);
}

}  // namespace
