// The slideshow's next photo as the background loader makes it from real files: entries that
// cannot be shown are passed over, and a photo of any shape lands on the panel at its own
// proportions. No device: the loader makes pixels only.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/photo_loading.h"
#include "foundation/shell_state.h"
#include "scene/entry_cards.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "viewer/slideshow_photos.h"

namespace {

constexpr Gdiplus::ARGB Red = 0xFFE02020;

// The skins come from the built program, as the slideshow's do.
class SlidePhotoTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        program_ = LoadLibraryExW(L"" PICTOVA_EXE_PATH, nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        savedInstance_ = std::exchange(InstanceHandle, reinterpret_cast<HINSTANCE>(program_));
    }
    static void TearDownTestSuite()
    {
        InstanceHandle = savedInstance_;
        if (program_)
            FreeLibrary(std::exchange(program_, nullptr));
    }
    void SetUp() override { ASSERT_NE(program_, nullptr); }

    // A file of the photo in the format of the MIME type.
    std::wstring Save(const std::wstring& name, GpBitmap* photo, const wchar_t* mime)
    {
        CLSID encoder{};
        const std::wstring path = folder_.Child(name);
        EXPECT_GE(GetEncoderClsid(mime, &encoder), 0);
        EXPECT_EQ(gp::GdipSaveImageToFile(photo, path.c_str(), &encoder, nullptr), Gdiplus::Ok);
        return path;
    }
    std::wstring Write(const std::wstring& name, const std::string& bytes)
    {
        const std::wstring path = folder_.Child(name);
        EXPECT_TRUE(TempFolder::MakeFile(path, bytes));
        return path;
    }
    static std::string Bytes(const std::wstring& path)
    {
        std::vector<BYTE> bytes;
        ReadWholeFile(bytes, path);
        return std::string(bytes.begin(), bytes.end());
    }
    static SlidePhoto Make(std::vector<SlideCandidate> candidates, int fitMode = 5)
    {
        SlideRequest request;
        request.ticket = 7;
        request.fitMode = fitMode;
        request.candidates = std::move(candidates);
        SlidePhoto photo;
        EXPECT_TRUE(MakeSlidePhoto(request, photo));
        EXPECT_EQ(photo.ticket, 7u);
        return photo;
    }

    TempFolder folder_;
    static HMODULE program_;
    static HINSTANCE savedInstance_;
};
HMODULE SlidePhotoTest::program_ = nullptr;
HINSTANCE SlidePhotoTest::savedInstance_ = nullptr;

// A JPEG whose frame header claims a size far beyond what is decoded.
std::string WithHugeFrame(std::string jpeg)
{
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (static_cast<BYTE>(jpeg[i]) == 0xFF && static_cast<BYTE>(jpeg[i + 1]) == 0xC0) {
            for (size_t k : {i + 5, i + 7})  // height, then width: 40000 each
                jpeg[k] = static_cast<char>(0x9C), jpeg[k + 1] = static_cast<char>(0x40);
            break;
        }
    return jpeg;
}

TEST_F(SlidePhotoTest, EntriesThatCannotBeShownArePassedOver)
{
    const BitmapPtr picture = MakeSolidBitmap(320, 240, Red);
    const std::wstring good = Save(L"good.jpg", picture.get(), L"image/jpeg");
    const std::string jpeg = Bytes(good);
    ASSERT_GT(jpeg.size(), 600u);
    const struct {
        const char* what;
        std::wstring file;
        FileKind kind;
    } cases[] = {
        {"empty", Write(L"empty.jpg", ""), FileKindJpeg},
        {"cut off in its header", Write(L"header.jpg", jpeg.substr(0, 100)), FileKindJpeg},
        {"not an image", Write(L"notes.jpg", "Shopping: bread, milk, film.\r\n"), FileKindJpeg},
        {"not an image, named as a PNG", Write(L"notes.png", std::string(4096, '\x5a')), FileKindPng},
        {"too large", Write(L"huge.jpg", WithHugeFrame(jpeg)), FileKindJpeg},
        {"an album without a cover to show", Write(L"damaged.album", "TAVO_ALBUM\x01"), FileKindAlbum},
        {"gone", folder_.Child(L"gone.jpg"), FileKindJpeg},
    };
    std::vector<SlideCandidate> allBad;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const SlidePhoto photo = Make({{4, row.file, row.kind}, {9, good, FileKindJpeg}});
        EXPECT_EQ(photo.entryIndex, 9);
        EXPECT_EQ(photo.path, good);
        EXPECT_EQ(photo.width, 320);
        EXPECT_EQ(photo.height, 240);
        EXPECT_FALSE(photo.panel.empty());
        allBad.push_back({static_cast<int>(allBad.size()), row.file, row.kind});
    }
    const SlidePhoto none = Make(allBad);
    EXPECT_EQ(none.entryIndex, -1) << "nothing to show";
    EXPECT_TRUE(none.panel.empty());
}

TEST_F(SlidePhotoTest, PhotosOfAnyShapeLandOnThePanelAtTheirProportions)
{
    const struct {
        int width, height, fit;
        RECT expected;  // where the photo shows on the panel
    } cases[] = {
        {1, 3000, 5, {511, 0, 512, 600}},     // far thinner than the screen: one column
        {3000, 2, 3, {0, 299, 1024, 300}},    // whole: one row
        // A line shows whole in every fit: never its middle stretched over the screen.
        {3000, 2, 5, {0, 299, 1024, 300}},
        {1, 3000, 4, {511, 0, 512, 600}},
        {16000, 2, 5, {0, 299, 1024, 300}},
        {16000, 2, 4, {0, 299, 1024, 300}},
        {2, 16000, 5, {511, 0, 512, 600}},
        {2, 16000, 4, {511, 0, 512, 600}},
        {5120, 15, 5, {0, 0, 1024, 600}},     // three pixels thin at whole: fit height fills the height
        {800, 600, 5, {112, 0, 912, 600}},    // an ordinary photo at fit height
        {1600, 600, 3, {0, 108, 1024, 492}},  // a panorama shown whole
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height) + ", fit " +
                     std::to_string(row.fit));
        const RECT placed = PlacePhotoOnPanel(row.fit, row.width, row.height).dst;
        EXPECT_EQ(std::vector<LONG>({placed.left, placed.top, placed.right, placed.bottom}),
                  std::vector<LONG>({row.expected.left, row.expected.top, row.expected.right, row.expected.bottom}));
        const BitmapPtr picture = MakeSolidBitmap(row.width, row.height, Red);
        const std::wstring file = Save(L"thin.png", picture.get(), L"image/png");
        const SlidePhoto photo = Make({{0, file, FileKindPng}}, row.fit);
        ASSERT_EQ(photo.entryIndex, 0);
        ASSERT_EQ(photo.panel.imageWidth, 1024);
        ASSERT_EQ(photo.panel.imageHeight, 600);
        ASSERT_EQ(photo.panel.levels.size(), 1u) << "drawn at its own size, the panel needs no smaller levels";
        ASSERT_EQ(photo.panel.levels[0].width, 1024u);
        // Its texture's rows are the panel's: the first 600 of them are the panel.
        const BitmapPtr panel = BitmapFromArgb(1024, 600, photo.panel.levels[0].pixels.data(), PixelFormat32bppARGB);
        ASSERT_TRUE(panel);
        const RECT& r = row.expected;
        const POINT inside{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        EXPECT_TRUE(NearColour(PixelAt(panel.get(), inside.x, inside.y), Red, 40));
        const POINT around[] = {{r.left - 3, inside.y}, {inside.x, r.top - 3}, {r.right + 2, inside.y},
                                {inside.x, r.bottom + 2}};
        for (const POINT outside : around) {
            if (outside.x < 0 || outside.y < 0 || outside.x >= 1024 || outside.y >= 600)
                continue;
            EXPECT_FALSE(NearColour(PixelAt(panel.get(), outside.x, outside.y), Red, 60))
                << "the panel shows beside the photo at " << outside.x << ", " << outside.y;
        }
    }
}

}  // namespace
