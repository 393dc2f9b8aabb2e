// The entry cards: the fit rule and the panel placement as numbers, the card images as
// pixels (photo, plate and name, folder slots, the PDF band), photos that cannot be decoded,
// the scaled JPEG decoding, and textures made on the test program's device.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/image_helpers.h"
#include "foundation/rect_geometry.h"
#include "foundation/shell_state.h"
#include "scene/entry_cards.h"
#include "scene/page_loading.h"
#include "foundation/d3d9_handles.h"
#include "foundation/scaled_jpeg.h"
#include "scene/scene_item.h"
#include "scene/draw_callbacks.h"
#include "scene/scene_resources.h"
#include "scene/scene_setup.h"
#include "scene/screen_controls.h"
#include "scene/textures.h"
#include "scene_environment.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "support/unix_tool.h"

namespace {

// Red is (224, 16, 16), which IsReddish accepts with room to spare for JPEG losses. Blue is (16,
// 32, 224), which it rejects, so a pixel taken from the wrong picture cannot pass for the right
// one.
constexpr Gdiplus::ARGB Red = 0xFFE01010;
constexpr Gdiplus::ARGB Blue = 0xFF1020E0;

// A decoded BMP image (what the card builders hand out), pixels as 0xAARRGGBB.
struct Pixels {
    // The pixels lie row by row from the top, without padding, so argb holds width * height
    // values. A default Pixels is empty, and DecodeBmp returns it for data it cannot read.
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
    // The coordinates are not checked here, so a test compares the card's width and height with
    // the expected size before it asks for fixed points.
    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

// Copies the bytes instead of casting the pointer, because BMP header fields sit at offsets such
// as 10 and 18, which are not aligned for a 32-bit read. The caller must have checked that offset
// plus the size of T lies inside the data.
template <typename T>
T ReadAt(const std::vector<BYTE>& data, size_t offset)
{
    T value{};
    std::memcpy(&value, data.data() + offset, sizeof value);
    return value;
}

// The builders write uncompressed 24- or 32-bit BMP images; anything else fails the test.
Pixels DecodeBmp(const std::vector<BYTE>& data)
{
    Pixels out;
    // 54 bytes are the 14-byte file header plus the 40-byte info header. With that many present,
    // the four header reads below, the last at offset 28, stay inside the data.
    if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') {
        ADD_FAILURE() << "not a BMP image";
        return out;
    }
    const uint32_t offset = ReadAt<uint32_t>(data, 10);
    const int32_t width = ReadAt<int32_t>(data, 18);
    const int32_t height = ReadAt<int32_t>(data, 22);
    const uint16_t bits = ReadAt<uint16_t>(data, 28);
    // A negative height marks an image stored from the top row down, so the number of rows is its
    // absolute value and the sign is used again when a row is looked up.
    const int rows = std::abs(height);
    // BMP rows are padded to a multiple of 4 bytes. A card 165 pixels wide at 24 bits has 495
    // bytes of pixels, and (3960 + 31) / 32 * 4 gives rows of 496.
    const size_t rowBytes = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    // The width is tested before the size sum, so the huge rowBytes that a negative width gives is
    // not used. The sum then makes sure that the last row ends inside the data.
    if ((bits != 24 && bits != 32) || width <= 0 || offset + rowBytes * rows > data.size()) {
        ADD_FAILURE() << "unexpected BMP layout: " << bits << " bits, " << width << " x " << height;
        return out;
    }
    out.width = width;
    out.height = rows;
    out.argb.resize(static_cast<size_t>(width) * rows);
    for (int y = 0; y < rows; ++y) {
        // Turns the stored order into top-down order. In a bottom-up image of 160 rows, y = 0
        // reads stored row 159, and y = 159 reads stored row 0.
        const BYTE* row = data.data() + offset + rowBytes * (height < 0 ? y : rows - 1 - y);
        for (int x = 0; x < width; ++x) {
            const BYTE* p = row + x * (bits / 8);
            const uint32_t alpha = bits == 32 ? p[3] : 0xFF;
            // The file keeps a pixel as blue, green, red and, at 32 bits, alpha. A 24-bit pixel
            // counts as opaque, so images of both depths end up in the same form.
            out.argb[static_cast<size_t>(y) * width + x] = alpha << 24 | p[2] << 16 | p[1] << 8 | p[0];
        }
    }
    return out;
}

bool SaveAs(GpBitmap* bitmap, const std::wstring& path, const wchar_t* mime)
{
    CLSID encoder{};
    // The checks run left to right: a null bitmap or a type without an encoder gives false before
    // GDI+ is asked to write anything.
    return bitmap && GetEncoderClsid(mime, &encoder) >= 0 &&
           gp::GdipSaveImageToFile(bitmap, path.c_str(), &encoder, nullptr) == Gdiplus::Ok;
}

// A smooth picture: the decoders' reduced and full sizes then look alike.
BitmapPtr Gradient(int width, int height)
{
    // Red grows from left to right and green from top to bottom, while blue stays at 0x60. At
    // width 1600 the last column has red 255 * 1599 / 1600 = 254. A shifted, mirrored or wrongly
    // scaled decode therefore shows up as a colour difference.
    return MakeTestBitmap(width, height, PixelFormat32bppARGB, [=](int x, int y) -> Gdiplus::ARGB {
        const auto r = static_cast<Gdiplus::ARGB>(255 * x / width);
        const auto g = static_cast<Gdiplus::ARGB>(255 * y / height);
        return 0xFF000000 | r << 16 | g << 8 | 0x60;
    });
}

// Leaves loadFailed at its default. Tests that want to see the flag cleared set it to 1 themselves
// first.
CFileItem Entry(const std::wstring& path, const std::wstring& name, FileKind kind)
{
    CFileItem entry;
    entry.path = path;
    entry.name = name;
    entry.kind = kind;
    return entry;
}

Pixels Skin(const wchar_t* name)
{
    // The skin goes through the same BMP conversion and decoding as a finished card, so the two
    // can be compared pixel by pixel and what differs is what the card builder drew.
    const BitmapPtr skin = LoadImageResourceOrFile(name, InstanceHandle);
    std::vector<BYTE> data;
    if (!skin || !BitmapToBmpData(skin.get(), data)) {
        ADD_FAILURE() << "no skin image";
        return {};
    }
    return DecodeBmp(data);
}

// The shift selects the channel of 0xAARRGGBB: 24 is alpha, 16 red, 8 green and 0 blue.
int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
bool IsReddish(uint32_t c) { return Channel(c, 16) > 150 && Channel(c, 8) < 90 && Channel(c, 0) < 90; }
bool IsWhitish(uint32_t c) { return Channel(c, 16) > 200 && Channel(c, 8) > 200 && Channel(c, 0) > 200; }
// This is the sum of the three colour channels, from 0 to 765, not their average. Tolerances on it
// therefore cover three channels together.
int Brightness(uint32_t c) { return Channel(c, 16) + Channel(c, 8) + Channel(c, 0); }

// The pixels that differ between two images of the same size, as their bounding box.
struct Difference {
    int count = 0;
    // Starts inside out, so the first differing pixel sets all four sides. Right and bottom are
    // exclusive: a single pixel at (5, 7) gives {5, 7, 6, 8}. Without any difference the box stays
    // inside out and Inside would accept it, so tests also check a pixel count.
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    int reddish = 0;
};
// Walks the size of a, so b must be at least as large. The order of the arguments matters for
// reddish, which looks at b alone: the image before the change goes first, the changed one second.
// The tolerance of 2 lets rounding pass as equal.
Difference Compare(const Pixels& a, const Pixels& b)
{
    Difference d;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!NearColour(a.At(x, y), b.At(x, y), 2)) {
                ++d.count;
                d.reddish += IsReddish(b.At(x, y)) ? 1 : 0;
                d.box = RECT{std::min<LONG>(d.box.left, x), std::min<LONG>(d.box.top, y),
                             std::max<LONG>(d.box.right, x + 1), std::max<LONG>(d.box.bottom, y + 1)};
            }
    return d;
}
// The pixels of the area that look like something in after but not in before.
template <typename Looks>
int NewlyLooking(const Pixels& before, const Pixels& after, const RECT& area, Looks looks)
{
    // Counts a pixel when it gained the look, so parts of the skin that were already white or
    // brown do not pass for drawn text.
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += looks(after.At(x, y)) && !looks(before.At(x, y)) ? 1 : 0;
    return count;
}
// Shared edges count as inside, which suits boxes whose right and bottom sides are exclusive.
bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Gives each test its own temporary folder for pictures and pins the skin font. The card builders
// take their pictures from the module behind InstanceHandle, so without it the tests are skipped
// instead of failing.
class EntryCards : public testing::Test {
protected:
    void SetUp() override
    {
        if (!InstanceHandle)
            GTEST_SKIP() << "the built program's skin images are not available";
        // SkinFontName is a global that outlives the test, so its value is kept for TearDown. A
        // fixed face makes the drawn names comparable with references that are drawn in Tahoma.
        savedFace_ = SkinFontName;
        SkinFontName = L"Tahoma";
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp skipped the test. In that case savedFace_ was
        // not filled, and restoring it would wipe the font name.
        if (InstanceHandle)
            SkinFontName = savedFace_;
    }

    // The name gives the file its extension, while mime decides how the picture is encoded, so the
    // two have to be passed as a matching pair. A failed write is recorded with EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    std::wstring Photo(const std::wstring& name, GpBitmap* bitmap, const wchar_t* mime = L"image/jpeg")
    {
        const std::wstring path = folder_.Child(name);
        EXPECT_TRUE(SaveAs(bitmap, path, mime)) << "cannot write the fixture";
        return path;
    }
    std::wstring FileWith(const std::wstring& name, const std::string& bytes)
    {
        const std::wstring path = folder_.Child(name);
        EXPECT_TRUE(TempFolder::MakeFile(path, bytes));
        return path;
    }

    TempFolder folder_;

private:
    std::wstring savedFace_;
};

// ---- Pure rules --------------------------------------------------------------------------

TEST(EntryCardRules, FitRuleReducesTheBoxToThePhotosAspectAndNeverToNothing)
{
    // The box is passed in and overwritten with the result. A 3000 x 4000 photo in 800 x 600 keeps
    // the height and gets the width 600 * 3000 / 4000 = 450. For 100000 x 1 the height would round
    // down to 0 and is held at 1, and even an empty box becomes 1 x 1.
    const struct {
        int box[2];
        int photo[2];
        int fitted[2];
    } rows[] = {
        {{800, 600}, {4000, 3000}, {800, 600}},
        {{800, 600}, {3000, 4000}, {450, 600}},
        {{800, 600}, {1000, 250}, {800, 200}},
        {{1024, 600}, {600, 600}, {600, 600}},
        {{800, 600}, {100000, 1}, {800, 1}},
        {{800, 600}, {1, 100000}, {1, 600}},
        {{1, 1}, {7, 3}, {1, 1}},
        {{0, 0}, {400, 300}, {1, 1}},
    };
    for (const auto& row : rows) {
        int w = row.box[0];
        int h = row.box[1];
        FitBoxToPhoto(w, h, row.photo[0], row.photo[1]);
        EXPECT_EQ(w, row.fitted[0]) << row.photo[0] << " x " << row.photo[1] << " in " << row.box[0] << " x "
                                    << row.box[1];
        EXPECT_EQ(h, row.fitted[1]) << row.photo[0] << " x " << row.photo[1] << " in " << row.box[0] << " x "
                                    << row.box[1];
    }
}

TEST(EntryCardRules, PanelPlacementFollowsTheFitModeAndThePhotosShape)
{
    // Fit 3 decides by shape: the box has 1024 / 600 = 1.71, a 4:3 photo 1.33 and the panorama
    // 4.0, so just the panorama gets placement 4, and an equal shape goes to 5. In the rows for
    // fit 4 and 5 the result is the fit itself, against what the photo's shape would give under
    // fit 3.
    const struct {
        int fit;
        int photo[2];
        int placement;
    } rows[] = {
        {3, {4000, 3000}, 5},  // 4:3 is narrower than 1024 x 600: full height
        {3, {3000, 4000}, 5},
        {3, {4000, 1000}, 4},  // a panorama takes the full width
        {3, {1024, 600}, 5},   // the box's own shape
        {4, {3000, 4000}, 4},
        {5, {4000, 1000}, 5},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PanelPlacement(row.fit, 1024, 600, row.photo[0], row.photo[1]), row.placement)
            << "fit " << row.fit << ", " << row.photo[0] << " x " << row.photo[1];
}

TEST(EntryCardRules, JpegScaleIsTheSmallestThatStillCoversTheRequest)
{
    // Both sides must cover the request. For 4000 x 3000 and 1024 x 600, 2/8 gives 1000 x 750,
    // which is too narrow, so the answer is 3/8. A requested side of 0 puts no demand on that
    // side, but when both are 0 the result is the full 8/8.
    const struct {
        int image[2];
        int request[2];
        int eighths;
    } rows[] = {
        {{5120, 2880}, {187, 187}, 1},   // 640 x 360
        {{1600, 1200}, {187, 187}, 2},   // 1/8 would give 200 x 150
        {{4000, 3000}, {800, 600}, 2},
        {{4000, 3000}, {1024, 600}, 3},  // 1500 x 1125
        {{4000, 3000}, {0, 0}, 8},       // 0 x 0: full size
        {{4000, 3000}, {0, 600}, 2},     // only the height matters
        {{100, 100}, {187, 187}, 8},     // smaller than asked: full size
        {{1497, 1497}, {187, 187}, 1},   // rounding up gives 188
    };
    for (const auto& row : rows)
        EXPECT_EQ(JpegScaleEighths(row.image[0], row.image[1], row.request[0], row.request[1]), row.eighths)
            << row.image[0] << " x " << row.image[1] << " for " << row.request[0] << " x " << row.request[1];
}

// ---- Photos that cannot be decoded ----------------------------------------------------------

// A JPEG whose frame header claims another size (the pixels stay those of a small picture).
std::string WithJpegSize(std::string jpeg, int width, int height)
{
    // Starts behind the two-byte start-of-image marker and looks for FF C0, the baseline frame
    // header. Two length bytes and one precision byte follow the marker, so the height is at i + 5
    // and the width at i + 7, high byte first: 20000 is stored as 4E 20. The loop bound keeps i +
    // 8 inside the string.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && static_cast<unsigned char>(jpeg[i + 1]) == 0xC0) {
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height & 0xFF);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width & 0xFF);
            return jpeg;
        }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

std::string WithPngSize(std::string png, uint32_t width, uint32_t height)
{
    // A PNG begins with an 8-byte signature, then the length and name of the IHDR chunk, 4 bytes
    // each, so the width is at 16 and the height at 20, high byte first. 50000 becomes 00 00 C3
    // 50. The chunk's checksum is left as it was, so it no longer matches.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    return png;
}

// An end-of-image marker in the middle of the compressed data.
std::string WithMarkerInData(std::string jpeg)
{
    // Two thirds into the file is meant to be past the headers. The two bytes are overwritten, not
    // inserted, so the length stays the same. The caller has made sure that the file has more than
    // 200 bytes.
    const size_t middle = jpeg.size() * 2 / 3;
    jpeg[middle] = static_cast<char>(0xFF);
    jpeg[middle + 1] = static_cast<char>(0xD9);
    return jpeg;
}

std::string WithBadPrecision(std::string jpeg)
{
    // The precision byte follows the two marker bytes and the two length bytes, hence sof + 4. A
    // baseline JPEG has 8 there, so 3 makes the header invalid while the rest of the file stays as
    // it was.
    const size_t sof = jpeg.find("\xFF\xC0", 2);
    if (sof == std::string::npos)
        ADD_FAILURE() << "no frame header";
    else
        jpeg[sof + 4] = 3;
    return jpeg;
}

TEST_F(EntryCards, UndecodablePhotosGiveACardWithPlateAndNameAndMarkTheEntryFailed)
{
    const BitmapPtr picture = Gradient(320, 240);
    const std::string jpeg = TempFolder::ReadFileBytes(Photo(L"good.jpg", picture.get()));
    const std::string png = TempFolder::ReadFileBytes(Photo(L"good.png", picture.get(), L"image/png"));
    // The helpers below write at fixed or proportional offsets, up to byte 23 in the PNG, so both
    // files must be long enough before the table is built.
    ASSERT_GT(jpeg.size(), 200u);
    ASSERT_GT(png.size(), 100u);
    const struct {
        const wchar_t* name;
        std::string bytes;
    } rows[] = {
        {L"zero.jpg", ""},
        {L"truncated.jpg", jpeg.substr(0, jpeg.size() / 2)},
        {L"marker.jpg", WithMarkerInData(jpeg)},
        {L"precision.jpg", WithBadPrecision(jpeg)},
        {L"huge.jpg", WithJpegSize(jpeg, 60000, 60000)},
        {L"flat.jpg", WithJpegSize(jpeg, 320, 0)},
        {L"text.jpg", "not a picture at all"},
        {L"zero.png", ""},
        {L"truncated.png", png.substr(0, png.size() / 2)},
        {L"huge.png", WithPngSize(png, 50000, 50000)},
    };
    const Pixels shade = Skin(L"File_ItemShade.png");
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << std::string(row.name, row.name + wcslen(row.name)));
        // Every row has the JPEG kind, also the PNG files, so one route through the card builder
        // is tested with both formats.
        CFileItem entry = Entry(FileWith(row.name, row.bytes), L"Broken", FileKindJpeg);
        int w = 0;
        int h = 0;
        EXPECT_FALSE(LoadPhoto(entry.path, 0, 0, &w, &h));
        EXPECT_EQ(w, 0);
        std::vector<BYTE> data;
        // A failed photo does not make the card fail: the call still returns true with a complete
        // card, and the failure is reported through entry.loadFailed alone. A caller that looks
        // just at the result would miss it.
        ASSERT_TRUE(MakeEntryImageData(0, entry, data, w, h, 1, false));
        EXPECT_EQ(entry.loadFailed, 1);
        const Pixels card = DecodeBmp(data);
        ASSERT_EQ(card.width, 232);
        ASSERT_EQ(card.height, 225);
        // The photo area shows the bare paper card; the plate carries the name.
        EXPECT_TRUE(NearColour(card.At(113, 90), shade.At(113, 90), 2));
        EXPECT_GT(Compare(shade, card).count, 0);
    }
}

TEST_F(EntryCards, AnAlbumWithoutACoverIsNotMarkedFailed)
{
    // The file exists but holds no cover. The card is still made at its usual width, and the
    // missing cover is not treated as a failed load, unlike the broken photos above.
    CFileItem entry = Entry(FileWith(L"trip.album", "album"), L"Trip", FileKindAlbum);
    std::vector<BYTE> data;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(MakeEntryImageData(0, entry, data, w, h, 1, false));
    EXPECT_EQ(entry.loadFailed, 0);
    EXPECT_EQ(DecodeBmp(data).width, 232);
}

// ---- Photo card -----------------------------------------------------------------------------

TEST_F(EntryCards, PhotoCardShowsThePhotoInItsAreaAndTheNameWhiteOnThePlate)
{
    // The 3:2 shape tells covering from fitting. Covering the 187-pixel square scales the photo to
    // about 280 x 187 and cuts the sides. Fitting would give 187 x 125 and leave paper at the top,
    // so the point (22, 12) checked below would not be red.
    const BitmapPtr red = MakeSolidBitmap(300, 200, Red);
    const struct {
        const wchar_t* file;
        const wchar_t* mime;
    } rows[] = {{L"red.jpg", L"image/jpeg"}, {L"red.png", L"image/png"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.file, row.file + wcslen(row.file)));
        const std::wstring path = Photo(row.file, red.get(), row.mime);
        CFileItem named = Entry(path, L"WWWWWW", FileKindJpeg);
        CFileItem unnamed = Entry(path, L"", FileKindJpeg);
        // Both entries begin as failed, so the 0 expected below shows that a successful load
        // clears an older failure.
        named.loadFailed = unnamed.loadFailed = 1;
        std::vector<BYTE> namedData;
        std::vector<BYTE> unnamedData;
        EXPECT_TRUE(MakeCardForEntry(named, namedData));
        EXPECT_TRUE(MakeCardForEntry(unnamed, unnamedData));
        EXPECT_EQ(named.loadFailed, 0);
        const Pixels card = DecodeBmp(namedData);
        const Pixels plain = DecodeBmp(unnamedData);
        const Pixels shade = Skin(L"File_ItemShade.png");
        ASSERT_EQ(card.width, 232);
        ASSERT_EQ(card.height, 225);
        // The photo fills its area (cut to the square, so also at the area's left and right).
        for (const POINT p : {POINT{113, 90}, POINT{22, 12}, POINT{204, 100}})
            EXPECT_TRUE(IsReddish(card.At(p.x, p.y))) << p.x << ", " << p.y;
        // Outside it the paper card is untouched.
        EXPECT_TRUE(NearColour(card.At(5, 5), shade.At(5, 5), 2));
        EXPECT_TRUE(NearColour(card.At(113, 215), shade.At(113, 215), 2));
        // The name changes the plate only, in white.
        const Difference name = Compare(plain, card);
        ASSERT_GT(name.count, 20);
        EXPECT_TRUE(Inside(name.box, RECT{20, 171, 207, 197}));
        EXPECT_GT(NewlyLooking(plain, card, RECT{20, 171, 207, 197}, IsWhitish), 20);
    }
}

TEST_F(EntryCards, ReducedJpegDecodingGivesTheSmallerSizeAndTheSameLookingCard)
{
    const BitmapPtr picture = Gradient(1600, 1200);
    const std::wstring path = Photo(L"gradient.jpg", picture.get());
    int w = 0;
    int h = 0;
    // An eighth of 1600 x 1200 is 200 x 150, too low for 187, so the decoder takes 2/8 and returns
    // 400 x 300. The size outputs still give the file's own 1600 x 1200, not the size of the
    // bitmap.
    const BitmapPtr reduced = LoadPhoto(path, 187, 187, &w, &h);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(BitmapSize(reduced.get()).cx, 400);
    EXPECT_EQ(BitmapSize(reduced.get()).cy, 300);
    EXPECT_EQ(w, 1600);
    EXPECT_EQ(h, 1200);
    const BitmapPtr full = LoadPhoto(path, 0, 0, &w, &h);
    ASSERT_TRUE(full);
    EXPECT_EQ(BitmapSize(full.get()).cx, 1600);

    // The card's photo area against the full-size picture drawn the same way.
    CFileItem entry = Entry(path, L"", FileKindJpeg);
    std::vector<BYTE> data;
    ASSERT_TRUE(MakeCardForEntry(entry, data));
    const Pixels card = DecodeBmp(data);
    // Builds the expected photo area without the reduced decoder: the full-size picture is drawn
    // into the card's 187 x 187 photo area with the covering rule.
    const BitmapPtr reference = CreateFilledBitmap(232, 225, 0);
    DrawBitmapOnBitmap(reference.get(), RECT{20, 10, 207, 197}, full.get(), nullptr, PlaceCover);
    double total = 0;
    int count = 0;
    // The loops stay 2 pixels inside the photo area and stop above the plate, which begins at y =
    // 171. Blended edges and the plate would otherwise add differences that have nothing to do
    // with decoding.
    for (int y = 12; y < 169; ++y)
        for (int x = 22; x < 205; ++x, ++count) {
            const uint32_t a = card.At(x, y);
            const Gdiplus::ARGB b = PixelAt(reference.get(), x, y);
            for (int shift = 0; shift < 24; shift += 8)
                total += std::abs(Channel(a, shift) - Channel(b, shift));
        }
    // Each pixel added three channel differences, so the divisor is 3 * count and the result is
    // the mean error per channel, on a scale of 0 to 255.
    EXPECT_LT(total / (3.0 * count), 4.0);
}

TEST_F(EntryCards, ProgressiveJpegAtAnEighthLooksLikeItsFullDecode)
{
    // At 1/8 a progressive file is read only up to its DC scans.
    const BitmapPtr picture = Gradient(1600, 1600);
    // The source is a PNG, so the conversion to the progressive JPEG is the first lossy step.
    const std::wstring png = Photo(L"source.png", picture.get(), L"image/png");
    const std::wstring jpeg = folder_.Child(L"progressive.jpg");
    const UnixToolResult made = RunUnixTool("/usr/bin/convert '" + HostPath(png) +
                                            "' -interlace JPEG -quality 90 '" + HostPath(jpeg) + "'");
    // A missing or failing tool fails the test instead of skipping it, so the progressive path
    // cannot go untested unnoticed.
    ASSERT_TRUE(made.finished && made.status == 0)
        << "ImageMagick's convert made no progressive JPEG (tools/setup.sh installs it): " << made.output;
    int w = 0;
    int h = 0;
    const BitmapPtr reduced = LoadPhoto(jpeg, 187, 187, &w, &h);
    const BitmapPtr full = LoadPhoto(jpeg, 0, 0, nullptr, nullptr);
    ASSERT_TRUE(reduced && full);
    ASSERT_EQ(BitmapSize(reduced.get()).cx, 200);
    ASSERT_EQ(BitmapSize(reduced.get()).cy, 200);
    EXPECT_EQ(w, 1600);
    EXPECT_EQ(h, 1600);
    // The full decode is brought down to the size of the reduced one so that pixels can be
    // compared one to one. Both are square, so PlaceFit fills the whole 200 x 200 and leaves no
    // border.
    const BitmapPtr shrunk = CreateFilledBitmap(200, 200, 0);
    DrawBitmapOnBitmap(shrunk.get(), RECT{0, 0, 200, 200}, full.get(), nullptr, PlaceFit);
    double total = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            for (int shift = 0; shift < 24; shift += 8)
                total += std::abs(Channel(PixelAt(reduced.get(), x, y), shift) -
                                  Channel(PixelAt(shrunk.get(), x, y), shift));
    EXPECT_LT(total / (3.0 * 200 * 200), 4.0);
}

TEST_F(EntryCards, LoadPhotoRefusesADecompressionBombBeforeDecoding)
{
    const BitmapPtr picture = Gradient(64, 48);
    const std::string jpeg = TempFolder::ReadFileBytes(Photo(L"small.jpg", picture.get()));
    // 20000 x 20000 is twice the pixel limit; at 1/8 it would decode to a harmless size.
    const std::wstring bomb = FileWith(L"bomb.jpg", WithJpegSize(jpeg, 20000, 20000));
    // Start values other than 0 show that LoadPhoto itself writes the zeros when it refuses a
    // file.
    int w = -1;
    int h = -1;
    EXPECT_FALSE(LoadPhoto(bomb, 187, 187, &w, &h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    // Checks the limit at its edge: the picture has 64 * 48 = 3072 pixels and the limit given is
    // 3071, so one pixel too many is enough for TooLarge.
    ScaledJpeg out;
    EXPECT_EQ(DecodeJpegScaled(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), 0, 0, 64 * 48 - 1,
                               out),
              JpegDecodeResult::TooLarge);
}

TEST_F(EntryCards, MultiFramePicturesShowTheirFirstFrame)
{
    // A two-page TIFF: red, then blue.
    const BitmapPtr first = MakeSolidBitmap(40, 30, Red);
    const BitmapPtr second = MakeSolidBitmap(40, 30, Blue);
    const std::wstring path = folder_.Child(L"pages.tif");
    CLSID tiff{};
    ASSERT_GE(GetEncoderClsid(L"image/tiff", &tiff), 0);
    // One parameter block serves all three steps, which must run in this order: saving with
    // MultiFrame keeps the file open, the page step appends the second picture, and the flush
    // closes the file. Value holds a pointer, so each ULONG has to live until its call has
    // returned.
    Gdiplus::EncoderParameters params{};
    params.Count = 1;
    ULONG multi = Gdiplus::EncoderValueMultiFrame;
    params.Parameter[0] = {Gdiplus::EncoderSaveFlag, 1, Gdiplus::EncoderParameterValueTypeLong, &multi};
    ASSERT_EQ(gp::GdipSaveImageToFile(first.get(), path.c_str(), &tiff, &params), Gdiplus::Ok);
    ULONG page = Gdiplus::EncoderValueFrameDimensionPage;
    params.Parameter[0].Value = &page;
    if (gp::GdipSaveAddImage(first.get(), second.get(), &params) != Gdiplus::Ok)
        GTEST_SKIP() << "this GDI+ cannot write multi-page TIFF files";
    ULONG flush = Gdiplus::EncoderValueFlush;
    params.Parameter[0].Value = &flush;
    // The file must be finished before LoadPhoto opens it below.
    gp::GdipSaveAdd(first.get(), &params);

    int w = 0;
    int h = 0;
    const BitmapPtr photo = LoadPhoto(path, 0, 0, &w, &h);
    ASSERT_TRUE(photo);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    EXPECT_TRUE(NearColour(PixelAt(photo.get(), 20, 15), Red, 2));
}

// ---- Viewer and slideshow images ------------------------------------------------------------

TEST_F(EntryCards, ViewerAndSlideshowImagesReportTheirSizes)
{
    const BitmapPtr big = CreateFilledBitmap(2000, 1500, Red);
    const BitmapPtr tall = CreateFilledBitmap(1500, 2000, Red);
    CFileItem landscape = Entry(Photo(L"landscape.jpg", big.get()), L"L", FileKindJpeg);
    CFileItem portrait = Entry(Photo(L"portrait.jpg", tall.get()), L"P", FileKindJpeg);
    CFileItem missing = Entry(folder_.Child(L"missing.jpg"), L"M", FileKindJpeg);
    // w and h go in as the box and come out as the reported size. Mode 2 fits the image to the box
    // and reports the fitted size, so the portrait gives 600 * 1500 / 2000 = 450 wide. Mode 3
    // fills the whole box and reports the photo's own size, or 256 x 218 when the photo is
    // missing. Mode 1 makes nothing and leaves the box as it was.
    const struct {
        const char* what;
        CFileItem* entry;
        int mode;
        int box[2];
        bool made;
        int reported[2];
        int image[2];
    } rows[] = {
        {"viewer, landscape", &landscape, 2, {800, 600}, true, {800, 600}, {800, 600}},
        {"viewer, portrait", &portrait, 2, {800, 600}, true, {450, 600}, {450, 600}},
        {"viewer, missing", &missing, 2, {800, 600}, false, {800, 600}, {0, 0}},
        {"slideshow, landscape", &landscape, 3, {1024, 600}, true, {2000, 1500}, {1024, 600}},
        {"slideshow, missing: no bare panel", &missing, 3, {1024, 600}, false, {256, 218}, {0, 0}},
        {"another mode", &landscape, 1, {800, 600}, false, {800, 600}, {0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Fresh copies for every row, because the call overwrites them.
        int w = row.box[0];
        int h = row.box[1];
        std::vector<BYTE> data;
        EXPECT_EQ(MakeEntryImageData(row.mode, *row.entry, data, w, h, 3, false), row.made);
        EXPECT_EQ(w, row.reported[0]);
        EXPECT_EQ(h, row.reported[1]);
        const Pixels image = row.made ? DecodeBmp(data) : Pixels{};
        EXPECT_EQ(image.width, row.image[0]);
        EXPECT_EQ(image.height, row.image[1]);
    }
    // Read after all rows have run, so the landscape entry has also been through the mode that
    // makes no image, and that did not mark it as failed.
    EXPECT_EQ(missing.loadFailed, 1);
    EXPECT_EQ(landscape.loadFailed, 0);
}

// ---- Folder-like cards ----------------------------------------------------------------------

TEST_F(EntryCards, FolderCardShowsItsPhotosInTheBackSlotsAndIsBareWhenEmpty)
{
    const BitmapPtr red = MakeSolidBitmap(300, 200, Red);
    const auto folderCard = [&](int photos) {
        const std::wstring folder = folder_.Child(L"folder" + std::to_wstring(photos));
        TempFolder::MakeFolder(folder);
        for (int i = 0; i < photos; ++i)
            SaveAs(red.get(), folder + L"\\p" + std::to_wstring(i) + L".jpg", L"image/jpeg");
        // Every folder, also the one called empty, holds a text file. That shows that files which
        // are not pictures neither fill a slot nor count as failed photos. The name on the card is
        // the same for all, so it cancels out in the comparisons.
        TempFolder::MakeFile(folder + L"\\notes.txt", "text");
        CFileItem entry = Entry(folder, L"Holiday", FileKindFolder);
        std::vector<BYTE> data;
        EXPECT_TRUE(MakeCardForEntry(entry, data));
        return DecodeBmp(data);
    };
    const Pixels empty = folderCard(0);
    ASSERT_EQ(empty.width, 165);
    ASSERT_EQ(empty.height, 160);
    // Everything the first photo changes must lie in its slot, 77 x 68 pixels from (20, 35). The
    // second slot has the same size from (60, 60) and ends at (137, 128), which is why the box for
    // two photos below runs from (20, 35) to there.
    const Difference one = Compare(empty, folderCard(1));
    ASSERT_GT(one.reddish, 10);
    EXPECT_TRUE(Inside(one.box, RECT{20, 35, 97, 103})) << one.box.left << ", " << one.box.top;
    // A second photo goes to the slot at (60, 60), which the front picture may cover whole.
    const Difference two = Compare(empty, folderCard(2));
    EXPECT_GT(two.reddish, 10);
    EXPECT_TRUE(Inside(two.box, RECT{20, 35, 137, 128}));

    // The empty folder is the bare folder picture with only its name added, in brown.
    const BitmapPtr bare = MakeFolderCard();
    std::vector<BYTE> bareData;
    ASSERT_TRUE(bare && BitmapToBmpData(bare.get(), bareData));
    const Pixels bareFolder = DecodeBmp(bareData);
    const Difference name = Compare(bareFolder, empty);
    EXPECT_GT(name.count, 20);
    EXPECT_TRUE(Inside(name.box, RECT{11, 110, 140, 145}));
    // The wide tolerance of 24 takes in text pixels whose edges are blended with the folder
    // picture.
    const auto brownish = [](uint32_t c) { return NearColour(c, 0xFF712403, 24); };
    EXPECT_GT(NewlyLooking(bareFolder, empty, RECT{11, 110, 140, 145}, brownish), 10);
}

TEST_F(EntryCards, IconCardsWriteTheNameOnTheirPicture)
{
    // The path is the same for every kind, so the kind alone selects the picture and the place of
    // the name. For the PDF the area is that of its dark band, because the band also counts as a
    // difference from the skin.
    const struct {
        FileKind kind;
        const wchar_t* skin;
        RECT nameArea;
    } rows[] = {
        {FileKindDrive, L"Minibook.png", {0, 117, 165, 152}},
        {FileKindDesktop, L"desktop.png", {0, 117, 165, 152}},
        {FileKindMyPictures, L"My_picture_folder_icon.png", {0, 110, 165, 145}},
        {FileKindMyDocuments, L"mydocument.png", {0, 110, 165, 145}},
        {FileKindPdf, L"PDF_file.png", {11, 117, 156, 147}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind);
        CFileItem entry = Entry(L"C:", L"Name", row.kind);
        std::vector<BYTE> data;
        ASSERT_TRUE(MakeCardForEntry(entry, data));
        const Pixels card = DecodeBmp(data);
        const Pixels skin = Skin(row.skin);
        ASSERT_EQ(card.width, 165);
        const Difference name = Compare(skin, card);
        EXPECT_GT(name.count, 20);
        EXPECT_TRUE(Inside(name.box, row.nameArea));
    }
}

TEST_F(EntryCards, PdfNameStandsOnAHalfTransparentDarkBand)
{
    // With an empty name no text is drawn, so the difference from the skin is the band alone and
    // its box can be checked exactly on all four sides.
    CFileItem entry = Entry(L"C:\\a.pdf", L"", FileKindPdf);
    std::vector<BYTE> data;
    ASSERT_TRUE(MakePdfCard(entry, data));
    const Pixels card = DecodeBmp(data);
    const Pixels skin = Skin(L"PDF_file.png");
    const Difference band = Compare(skin, card);
    EXPECT_EQ(band.box.left, 11);
    EXPECT_EQ(band.box.top, 117);
    EXPECT_EQ(band.box.right, 156);
    EXPECT_EQ(band.box.bottom, 147);
    // Darker, yet the picture still shows through.
    for (const POINT p : {POINT{20, 120}, POINT{80, 132}, POINT{150, 145}}) {
        const uint32_t before = skin.At(p.x, p.y);
        const uint32_t after = card.At(p.x, p.y);
        // Halving is visible where the picture is opaque and not nearly black, so other points are
        // passed over. A brightness of 600 must come out between 294 and 306, a tolerance of about
        // 2 per channel.
        if (Channel(before, 24) == 0xFF && Brightness(before) > 30) {
            EXPECT_LT(Brightness(after), Brightness(before)) << p.x << ", " << p.y;
            EXPECT_NEAR(Brightness(after), Brightness(before) / 2, 6) << p.x << ", " << p.y;
        }
    }
}

TEST_F(EntryCards, MyDocumentsNameShrinksTo15PointsOnlyWhenWiderThanTheCard)
{
    const RECT nameArea{0, 110, 165, 145};
    const auto drawnAt = [&](const wchar_t* name, float points) {
        // The skin is loaded anew for each reference because the text is drawn into the bitmap
        // itself, and a second name would land on top of the first.
        const BitmapPtr skin = LoadImageResourceOrFile(L"mydocument.png", InstanceHandle);
        DrawTextOnBitmap(nameArea, 0xFF712403, L"Tahoma", points, false, skin.get(), name);
        std::vector<BYTE> data;
        EXPECT_TRUE(BitmapToBmpData(skin.get(), data));
        return DecodeBmp(data);
    };
    const struct {
        const wchar_t* name;
        float points;
    } rows[] = {
        {L"Docs", 18.0f},
        {L"Documents", 18.0f},
        {L"Documents of the whole family", 15.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << std::string(row.name, row.name + wcslen(row.name)));
        EXPECT_EQ(MyDocumentsNamePoints(row.name), row.points);
        CFileItem entry = Entry(L"C:\\Docs", row.name, FileKindMyDocuments);
        std::vector<BYTE> data;
        ASSERT_TRUE(MakeMyDocumentsCard(entry, data));
        const Pixels card = DecodeBmp(data);
        EXPECT_EQ(Compare(drawnAt(row.name, row.points), card).count, 0);
        // Drawing at the other size must give a different picture. Without this check, the match
        // above could also come from a comparison that cannot tell 15 points from 18.
        EXPECT_GT(Compare(drawnAt(row.name, row.points == 18.0f ? 15.0f : 18.0f), card).count, 0);
    }
}

TEST_F(EntryCards, SkinsComeOnlyFromTheProgramsResources)
{
    // A file named like a skin in the working folder is never read instead.
    wchar_t saved[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryW(folder_.path().c_str()));
    const BitmapPtr blue = MakeSolidBitmap(232, 225, Blue);
    SaveAs(blue.get(), folder_.Child(L"File_ItemShade.png"), L"image/png");
    CSceneItem item;
    // The item names a folder that has nothing to do with the test, so the picture can be found
    // just by its file name in the resources.
    item.imageName = L"C:\\elsewhere\\File_ItemShade.png";
    const BitmapPtr fromResources = GetSceneItemImage(&item);
    const HINSTANCE program = InstanceHandle;
    // Without a module there is no resource to read, and the lookup must return nothing although a
    // file of that name lies in the working folder.
    InstanceHandle = nullptr;
    const BitmapPtr withoutModule = GetSceneItemImage(&item);
    // The module handle and the working folder belong to the whole process. They are put back
    // before the results are checked, because a failing ASSERT leaves the test at once and later
    // tests would run with the changed values.
    InstanceHandle = program;
    SetCurrentDirectoryW(saved);
    ASSERT_TRUE(fromResources);
    EXPECT_FALSE(NearColour(PixelAt(fromResources.get(), 113, 100), Blue, 8));
    EXPECT_FALSE(withoutModule);
}

// ---- Textures -------------------------------------------------------------------------------

TEST_F(EntryCards, CardTexturesArePowerOfTwoAndTheirExtentsCoverTheImageOnly)
{
    if (!SceneAvailable())
        GTEST_SKIP() << "no Direct3D device";
    CFileItem entry = Entry(L"C:", L"Disk", FileKindDrive);
    std::vector<BYTE> data;
    ASSERT_TRUE(MakeCardForEntry(entry, data));
    int w = 0;
    int h = 0;
    HRESULT hr = E_FAIL;
    const ComPtr<IDirect3DTexture9> texture = CreateTextureFromBmpData(data, &w, &h, &hr);
    ASSERT_TRUE(texture);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(w, 165);
    EXPECT_EQ(h, 160);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
    // Both sides go up to the next power of two: 165 and 160 become 256, while w and h keep the
    // size of the image itself.
    EXPECT_EQ(desc.Width, 256u);
    EXPECT_EQ(desc.Height, 256u);
    EXPECT_GT(texture->GetLevelCount(), 1u);

    // Into a quad of the browse screen and of the album book (28-byte vertices).
    SceneVertex quad[8] = {};
    BookVertex book[4] = {};
    // The vertex arrays are globals, so the local ones stand in just for the two calls and the old
    // pointers return before anything is checked. Left in place, they would point at stack memory
    // after the test.
    SceneVertex* const savedArray = ScreenVertexArrays[ScreenBrowse];
    BookVertex* const savedBook = BookVertices;
    ScreenVertexArrays[ScreenBrowse] = quad;
    BookVertices = book;
    CSceneItem item;
    item.ownerScreen = ScreenBrowse;
    item.firstVertex = 4;
    WriteTextureExtents(item, texture.get(), w, h);
    // The owner screen decides which array is written: the same call now goes to BookVertices,
    // whose vertices have a different layout.
    item.ownerScreen = ScreenAlbumBook;
    item.firstVertex = 0;
    WriteTextureExtents(item, texture.get(), w, h);
    ScreenVertexArrays[ScreenBrowse] = savedArray;
    BookVertices = savedBook;
    // The extents are the image's share of the texture, 165 / 256 = 0.6445 and 160 / 256 = 0.625,
    // so the padding up to 256 is not drawn. The vertices run from bottom left to top left, top
    // right and bottom right, with v growing downwards.
    const float u = 165.0f / 256;
    const float v = 160.0f / 256;
    const float expected[4][2] = {{0, v}, {0, 0}, {u, 0}, {u, v}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quad[4 + i].u, expected[i][0]) << "vertex " << i;
        EXPECT_FLOAT_EQ(quad[4 + i].v, expected[i][1]) << "vertex " << i;
        EXPECT_FLOAT_EQ(book[i].u, expected[i][0]) << "book vertex " << i;
        EXPECT_FLOAT_EQ(book[i].v, expected[i][1]) << "book vertex " << i;
        EXPECT_EQ(quad[i].u, 0.0f) << "another item's vertex " << i;
    }

    std::vector<BYTE> nothing;
    // Reset to success so that the failure code checked below must come from this call, which gets
    // no data at all.
    hr = S_OK;
    EXPECT_FALSE(CreateTextureFromBmpData(nothing, &w, &h, &hr));
    EXPECT_TRUE(FAILED(hr));
}

// The page loader hands the GUI thread a card as its texture's pixels; the texture it makes of
// them has the top level of the one the card's BMP data made (format, sides and the card's
// pixels), and no smaller levels: cards are never drawn smaller than they are.
TEST_F(EntryCards, CardPixelsMakeTheTextureTheCardsBmpDataMade)
{
    if (!SceneAvailable())
        GTEST_SKIP() << "no Direct3D device";
    // Red on the left, blue at the upper right and green at the lower right: no mirroring or
    // turning leaves this picture unchanged, so swapped rows or columns would show.
    const BitmapPtr photo = MakeTestBitmap(300, 200, PixelFormat32bppARGB,
                                           [](int x, int y) { return x < 150 ? Red : (y < 100 ? Blue : 0xFF20C040); });
    const struct {
        const char* what;
        CFileItem entry;
    } rows[] = {
        {"a drive", Entry(L"C:", L"Disk", FileKindDrive)},
        {"a photo", Entry(Photo(L"card.png", photo.get(), L"image/png"), L"card.png", FileKindPng)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A copy, because the table is const and the card builder writes to the entry it is given.
        CFileItem entry = row.entry;
        std::vector<BYTE> data;
        ASSERT_TRUE(MakeCardForEntry(entry, data));
        int w = 0, h = 0;
        const ComPtr<IDirect3DTexture9> fromBmp = CreateTextureFromBmpData(data, &w, &h);
        TexturePixels pixels;
        ASSERT_TRUE(CardTexturePixels(data, pixels));
        const ComPtr<IDirect3DTexture9> fromPixels = CreateTextureFromPixels(pixels, TexturePool::Managed);
        ASSERT_TRUE(fromBmp);
        ASSERT_TRUE(fromPixels);
        EXPECT_EQ(pixels.imageWidth, w);
        EXPECT_EQ(pixels.imageHeight, h);
        EXPECT_EQ(fromPixels->GetLevelCount(), 1u);
        D3DSURFACE_DESC a{}, b{};
        ASSERT_EQ(fromBmp->GetLevelDesc(0, &a), D3D_OK);
        ASSERT_EQ(fromPixels->GetLevelDesc(0, &b), D3D_OK);
        EXPECT_EQ(b.Format, a.Format);
        EXPECT_EQ(b.Width, a.Width);
        EXPECT_EQ(b.Height, a.Height);
        ComPtr<IDirect3DSurface9> sa, sb;
        ASSERT_EQ(fromBmp->GetSurfaceLevel(0, sa.put()), D3D_OK);
        ASSERT_EQ(fromPixels->GetSurfaceLevel(0, sb.put()), D3D_OK);
        // The locks end with the scope, before the surfaces they belong to are released. The rows
        // are found through the lock because the two surfaces may have different row pitches.
        const SurfaceLock la(sa.get(), nullptr, D3DLOCK_READONLY);
        const SurfaceLock lb(sb.get(), nullptr, D3DLOCK_READONLY);
        ASSERT_TRUE(la && lb);
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                DWORD pa = 0, pb = 0;
                // Compares whole 32-bit pixels, alpha included, without tolerance. Just the w x h
                // pixels of the card are read, not the padding around them.
                std::memcpy(&pa, la.row(static_cast<UINT>(y)) + 4 * x, 4);
                std::memcpy(&pb, lb.row(static_cast<UINT>(y)) + 4 * x, 4);
                differing += pa != pb ? 1 : 0;
            }
        EXPECT_EQ(differing, 0) << "of " << w * h << " card pixels";
    }
}

TEST_F(EntryCards, PhotoAloneIsCardSizedEvenForALargePhoto)
{
    const BitmapPtr big = CreateFilledBitmap(1600, 1200, Red);
    std::vector<BYTE> data;
    ASSERT_TRUE(MakeFallbackPhotoData(Photo(L"big.jpg", big.get()), data));
    ASSERT_GE(data.size(), sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header{};
    // The info header starts at byte 14, which is not aligned for its 32-bit fields, so it is
    // copied out and not read in place.
    memcpy(&header, data.data() + sizeof(BITMAPFILEHEADER), sizeof header);
    EXPECT_EQ(header.biWidth, 256);
    // 1600 x 1200 brought down to a width of 256 gives 1200 * 256 / 1600 = 192. The absolute value
    // accepts both row orders.
    EXPECT_EQ(std::abs(header.biHeight), 192);
    EXPECT_FALSE(MakeFallbackPhotoData(FileWith(L"broken.jpg", "\xFF\xD8\xFF"), data));
}

}  // namespace
