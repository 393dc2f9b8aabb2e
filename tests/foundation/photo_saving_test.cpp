// Saving an edited photo over its file without losing what it carries: the JPEG's metadata
// (mended to describe the new pixels), its quality, lossless quarter turns where the size
// allows, and the frame count that tells a file of several frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/jpeg_codec.h"
#include "foundation/jpeg_metadata.h"
#include "foundation/path_helpers.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr Gdiplus::ARGB Red = 0xFFFF0000;
constexpr Gdiplus::ARGB Blue = 0xFF0000FF;
const std::string DateTaken = "2019:07:14 10:20:30";

// Byte positions in the EXIF block that ExifBlock writes.
constexpr size_t OrientationAt = 8 + 2 + 8;
constexpr size_t DateAt = 50;
constexpr size_t NextDirectoryLinkAt = 8 + 2 + 3 * 12;
constexpr size_t PixelXAt = 70 + 2 + 8;
constexpr size_t PixelYAt = 70 + 2 + 12 + 8;

class TiffWriter {
public:
    explicit TiffWriter(bool little) : little_(little) {}
    void Number(uint32_t value, int width)
    {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (little_ ? i : width - 1 - i);
            bytes.push_back(static_cast<uint8_t>(value >> shift));
        }
    }
    // A directory entry with a single number (SHORT values sit left in the value field).
    void Entry(uint32_t tag, uint32_t type, uint32_t count, uint32_t value)
    {
        Number(tag, 2);
        Number(type, 2);
        Number(count, 4);
        if (type == 3 && count == 1) {
            Number(value, 2);
            Number(0, 2);
        } else {
            Number(value, 4);
        }
    }
    uint32_t Read(size_t at, int width) const
    {
        uint32_t value = 0;
        for (int i = 0; i < width; ++i)
            value = value << 8 | bytes[at + (little_ ? width - 1 - i : i)];
        return value;
    }
    Bytes bytes;

private:
    bool little_;
};

// IFD0 (orientation 6, the date, the EXIF directory link, the thumbnail directory link), the
// date, the EXIF directory (pixel width as LONG, height as SHORT), the thumbnail directory.
Bytes ExifBlock(bool little, uint32_t width, uint32_t height)
{
    TiffWriter w(little);
    w.bytes = little ? Bytes{'I', 'I'} : Bytes{'M', 'M'};
    w.Number(42, 2);
    w.Number(8, 4);
    w.Number(3, 2);
    w.Entry(0x0112, 3, 1, 6);
    w.Entry(0x0132, 2, 20, static_cast<uint32_t>(DateAt));
    w.Entry(0x8769, 4, 1, 70);
    w.Number(100, 4);
    w.bytes.insert(w.bytes.end(), DateTaken.begin(), DateTaken.end());
    w.bytes.push_back(0);
    w.Number(2, 2);
    w.Entry(0xA002, 4, 1, width);
    w.Entry(0xA003, 3, 1, height);
    w.Number(0, 4);
    w.Number(1, 2);
    w.Entry(0x0103, 3, 1, 6);
    w.Number(0, 4);
    return w.bytes;
}

Bytes Segment(uint8_t marker, const std::string& signature, const Bytes& payload = {})
{
    Bytes s{0xFF, marker, 0, 0};
    s.insert(s.end(), signature.begin(), signature.end());
    s.insert(s.end(), payload.begin(), payload.end());
    const size_t length = s.size() - 2;
    s[2] = static_cast<uint8_t>(length >> 8);
    s[3] = static_cast<uint8_t>(length & 0xFF);
    return s;
}

const std::string ExifSignature("Exif\0\0", 6);
const std::string XmpSignature("http://ns.adobe.com/xap/1.0/\0", 29);

Bytes Join(const std::vector<Bytes>& parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

size_t Find(const Bytes& haystack, const std::string& needle)
{
    const auto at = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
    return at == haystack.end() ? std::string::npos : static_cast<size_t>(at - haystack.begin());
}

// The markers of the segments before the first scan, in order.
std::vector<int> HeaderMarkers(const Bytes& jpeg)
{
    std::vector<int> markers;
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
        markers.push_back(jpeg[at + 1]);
        at += 2 + (static_cast<size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    }
    return markers;
}

// The first value (the DC step) of the first quantisation table: 16 at quality 50, 8 at 75,
// 2 at 95.
int FirstQuantisationStep(const Bytes& jpeg)
{
    for (size_t at = 2; at + 5 < jpeg.size(); ++at)
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xDB)
            return jpeg[at + 5];
    return -1;
}

// A w x h JPEG with red in its top-left quarter, carrying EXIF (orientation 6), XMP
// (orientation 6) and a comment, as a camera and a photo organiser leave it.
Bytes CameraJpeg(int w, int h)
{
    const BitmapPtr photo = MakeTestBitmap(w, h, PixelFormat32bppARGB,
                                           [w, h](int x, int y) { return x < w / 2 && y < h / 2 ? Red : Blue; });
    const Gdiplus::GpRect all(0, 0, w, h);
    const BitmapBitsLock bits(photo.get(), all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
    Bytes encoded;
    EXPECT_TRUE(EncodeJpegBgrx(bits.row(0), w, h, static_cast<size_t>(bits.data().Stride), 90, JpegSampling{},
                               encoded));
    const Bytes exif = Segment(0xE1, ExifSignature, ExifBlock(true, static_cast<uint32_t>(w), static_cast<uint32_t>(h)));
    const std::string xmp = "<x:xmpmeta><rdf:Description tiff:Orientation=\"6\"/></x:xmpmeta>";
    return Join({Bytes(encoded.begin(), encoded.begin() + 2), exif, Segment(0xE1, XmpSignature + xmp),
                 Segment(0xFE, "organised by hand"), Bytes(encoded.begin() + 2, encoded.end())});
}

// The EXIF block of a JPEG file's bytes (after its signature).
const uint8_t* ExifOf(const Bytes& jpeg)
{
    const size_t at = Find(jpeg, ExifSignature);
    return at == std::string::npos ? nullptr : jpeg.data() + at + ExifSignature.size();
}

Bytes FileBytes(const std::wstring& path)
{
    std::vector<BYTE> bytes;
    ReadWholeFile(bytes, path);
    return bytes;
}

}  // namespace

TEST(JpegMetadata, CarriesMetadataSegmentsAndLeavesCodingOnesBehind)
{
    const Bytes encoded = Join({{0xFF, 0xD8}, Segment(0xE0, std::string("JFIF\0", 5)), Segment(0xDB, "new"),
                                {0xFF, 0xDA, 0x00, 0x02, 0x11, 0xFF, 0xD9}});
    const Bytes original = Join({{0xFF, 0xD8},
                                 Segment(0xE0, std::string("JFIF\0", 5)),
                                 Segment(0xE1, ExifSignature, ExifBlock(false, 4000, 3000)),
                                 Segment(0xE2, std::string("ICC_PROFILE\0", 12)),
                                 Segment(0xE2, std::string("MPF\0", 4)),
                                 Segment(0xED, "Photoshop 3.0"),
                                 Segment(0xEE, "Adobe"),
                                 {0xFF, 0xFF},  // a fill byte
                                 Segment(0xFE, "a comment"),
                                 Segment(0xDB, "old"),
                                 {0xFF, 0xDA, 0x00, 0x02, 0x22, 0xFF, 0xD9}});
    const Bytes out = CarryJpegMetadata(encoded, original.data(), original.size(), NewPixels{3000, 4000, true});
    EXPECT_EQ(HeaderMarkers(out), (std::vector<int>{0xE0, 0xE1, 0xE2, 0xED, 0xFE, 0xDB}));
    EXPECT_NE(Find(out, "ICC_PROFILE"), std::string::npos);
    EXPECT_EQ(Find(out, "MPF"), std::string::npos);
    EXPECT_EQ(Find(out, "Adobe"), std::string::npos);
    EXPECT_EQ(Find(out, "old"), std::string::npos);
    EXPECT_EQ(out[out.size() - 3], 0x11) << "the encoded scan follows";

    // Pixels in other colours than the old file's: its colour profile stays behind too.
    NewPixels recoloured{3000, 4000, true};
    recoloured.sameColours = false;
    const Bytes rgb = CarryJpegMetadata(encoded, original.data(), original.size(), recoloured);
    EXPECT_EQ(HeaderMarkers(rgb), (std::vector<int>{0xE0, 0xE1, 0xED, 0xFE, 0xDB}));

    // Without a JPEG to take from, the encoded bytes stay as they are; without an encoded JPEG
    // there is nothing to write.
    const Bytes png{0x89, 'P', 'N', 'G', 0, 0};
    EXPECT_EQ(CarryJpegMetadata(encoded, png.data(), png.size(), NewPixels{}), encoded);
    EXPECT_TRUE(CarryJpegMetadata(png, original.data(), original.size(), NewPixels{}).empty());
}

TEST(JpegMetadata, ExifDescribesTheNewPixelsInBothByteOrders)
{
    struct Row {
        bool little;
        bool turned;
        uint32_t orientation;
    } rows[] = {{true, true, 1}, {false, true, 1}, {true, false, 6}, {false, false, 6}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.little ? "II" : "MM") << (row.turned ? " turned" : " not turned"));
        Bytes block = ExifBlock(row.little, 4000, 3000);
        ASSERT_TRUE(MendExif(block.data(), block.size(), NewPixels{3000, 4000, row.turned}));
        TiffWriter read(row.little);
        read.bytes = block;
        EXPECT_EQ(read.Read(OrientationAt, 2), row.orientation);
        EXPECT_EQ(read.Read(PixelXAt, 4), 3000u);
        EXPECT_EQ(read.Read(PixelYAt, 2), 4000u);
        EXPECT_EQ(read.Read(NextDirectoryLinkAt, 4), 0u) << "the old thumbnail is no longer linked";
        EXPECT_EQ(std::string(block.begin() + DateAt, block.begin() + DateAt + 19), DateTaken);
    }
}

TEST(JpegMetadata, DamagedOrForeignBlocksAreNeverWrittenPast)
{
    const Bytes whole = ExifBlock(true, 10, 10);
    // Cut inside the header, inside the first directory, inside the EXIF directory.
    for (size_t size : {size_t{4}, size_t{30}, size_t{80}}) {
        SCOPED_TRACE(size);
        Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        cut.resize(size + 16, 0xAB);  // a guard after the block's end
        MendExif(cut.data(), size, NewPixels{20, 20, true});
        for (size_t i = size; i < cut.size(); ++i)
            ASSERT_EQ(cut[i], 0xAB) << "written at " << i;
    }
    Bytes foreign{'X', 'X', 42, 0, 8, 0, 0, 0};
    EXPECT_FALSE(MendExif(foreign.data(), foreign.size(), NewPixels{}));
    EXPECT_FALSE(MendExif(nullptr, 0, NewPixels{}));
}

TEST(JpegMetadata, XmpOrientationAsAttributeOrElement)
{
    std::string xmp = "<a tiff:Orientation=\"8\"/><tiff:Orientation>6</tiff:Orientation><tiff:OrientationX/>";
    MendXmpOrientation(reinterpret_cast<uint8_t*>(&xmp[0]), xmp.size());
    EXPECT_EQ(xmp, "<a tiff:Orientation=\"1\"/><tiff:Orientation>1</tiff:Orientation><tiff:OrientationX/>");
}

// The edited photo written over its JPEG file: how, its size, where the red corner went, and
// what its metadata says.
TEST(SaveEditedJpeg, TurnsLosslesslyWhereTheSizeAllowsAndKeepsTheMetadata)
{
    struct Row {
        int w, h, degrees;
        bool pixelsChanged;
        JpegSaved way;
        int outW, outH;
        POINT red;  // a point of the red quarter in the saved picture
        uint32_t orientation;
    } rows[] = {
        {64, 48, 90, false, JpegSaved::TurnedLosslessly, 48, 64, {40, 8}, 1},
        {64, 48, 180, false, JpegSaved::TurnedLosslessly, 64, 48, {56, 40}, 1},
        {64, 48, 270, false, JpegSaved::TurnedLosslessly, 48, 64, {8, 56}, 1},
        // 4:2:0 blocks are 16 pixels: a 44-pixel bottom edge cannot become the left edge.
        {64, 44, 90, false, JpegSaved::Encoded, 44, 64, {36, 8}, 1},
        {64, 48, 90, true, JpegSaved::Encoded, 48, 64, {40, 8}, 1},
        {64, 48, 0, true, JpegSaved::Encoded, 64, 48, {8, 8}, 6},  // contrast alone: not turned
        // Turns that came back to where they started: the file stays as it was.
        {64, 48, 0, false, JpegSaved::Unchanged, 64, 48, {8, 8}, 6},
        {64, 44, 360, false, JpegSaved::Unchanged, 64, 44, {8, 8}, 6},
    };
    TempFolder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.w << " x " << row.h << " by " << row.degrees
                                        << (row.pixelsChanged ? ", pixels changed" : ""));
        const std::wstring path = folder.Child(L"photo.jpg");
        const Bytes original = CameraJpeg(row.w, row.h);
        ASSERT_TRUE(WriteFileReplacing(path, original.data(), original.size()));
        const auto makeEdited = [&] {
            BitmapPtr photo = LoadImageResourceOrFile(path.c_str(), nullptr);
            return row.degrees ? RotateImage(photo.get(), static_cast<float>(row.degrees)) : CloneBitmap(photo.get());
        };
        EXPECT_EQ(SaveEditedJpeg(path, row.degrees, row.pixelsChanged, makeEdited), row.way);

        const BitmapPtr saved = LoadImageResourceOrFile(path.c_str(), nullptr);
        ASSERT_TRUE(saved);
        EXPECT_EQ(BitmapSize(saved.get()).cx, row.outW);
        EXPECT_EQ(BitmapSize(saved.get()).cy, row.outH);
        EXPECT_TRUE(NearColour(PixelAt(saved.get(), row.red.x, row.red.y), Red, 48));
        const Bytes file = FileBytes(path);
        if (row.way == JpegSaved::Unchanged) {
            EXPECT_EQ(file, original);
        }
        if (row.way == JpegSaved::Encoded) {
            EXPECT_LE(FirstQuantisationStep(file), 2) << "encoded at high quality";
        }
        const uint8_t* exif = ExifOf(file);
        ASSERT_NE(exif, nullptr);
        TiffWriter read(true);
        read.bytes.assign(exif, exif + 118);
        EXPECT_EQ(read.Read(OrientationAt, 2), row.orientation);
        EXPECT_EQ(read.Read(PixelXAt, 4), static_cast<uint32_t>(row.outW));
        EXPECT_EQ(read.Read(PixelYAt, 2), static_cast<uint32_t>(row.outH));
        EXPECT_NE(Find(file, DateTaken), std::string::npos);
        EXPECT_NE(Find(file, "organised by hand"), std::string::npos);
        EXPECT_NE(Find(file, row.orientation == 1 ? "Orientation=\"1\"" : "Orientation=\"6\""), std::string::npos);
    }
}

TEST(SaveEditedJpeg, AFailedWriteLeavesTheFileAsItWas)
{
    TempFolder folder;
    const std::wstring path = folder.Child(L"photo.jpg");
    const Bytes original = CameraJpeg(64, 48);
    ASSERT_TRUE(WriteFileReplacing(path, original.data(), original.size()));
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(SaveEditedJpeg(path, 90, false, nullptr), JpegSaved::Failed);
    EXPECT_EQ(FileBytes(path), original);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    // No edited picture to encode where a lossless turn cannot serve.
    EXPECT_EQ(SaveEditedJpeg(path, 0, true, [] { return BitmapPtr(); }), JpegSaved::Failed);
    EXPECT_EQ(FileBytes(path), original);
    EXPECT_EQ(TempFolder::ListNames(folder.path()).size(), 1u) << "no temporary file stays behind";
}

TEST(CountImageFrames, TellsPicturesOfSeveralFrames)
{
    // A 1 x 1 GIF of one or two frames (each a graphic control block and an image).
    const Bytes head{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF};
    const Bytes frame{0x21, 0xF9, 4, 0, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0};
    const Bytes end{0x3B};
    const struct {
        const wchar_t* name;
        Bytes bytes;
        UINT frames;
    } rows[] = {
        {L"one.gif", Join({head, frame, end}), 1},
        {L"two.gif", Join({head, frame, frame, end}), 2},
        {L"photo.jpg", CameraJpeg(16, 16), 1},
        {L"broken.gif", Bytes{'G', 'I', 'F'}, 0},
    };
    TempFolder folder;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name, row.name + wcslen(row.name)));
        const std::wstring path = folder.Child(row.name);
        ASSERT_TRUE(WriteFileReplacing(path, row.bytes.data(), row.bytes.size()));
        EXPECT_EQ(CountImageFrames(path), row.frames);
    }
    EXPECT_EQ(CountImageFrames(folder.Child(L"missing.gif")), 0u);
}
