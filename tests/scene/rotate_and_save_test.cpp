// The rotate screen's OK on real files: which photos are turned, which are left as they were and
// counted, where a run stops, and that a JPEG's turn loses nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "foundation/file_kind.h"
#include "foundation/gdiplus_handles.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "scene/rotate_and_save.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"

namespace {

constexpr Gdiplus::ARGB Red = 0xFFFF0000;
constexpr Gdiplus::ARGB Blue = 0xFF0000FF;

// Red top-left quarter, blue elsewhere.
BitmapPtr Quarters(int width, int height)
{
    return MakeTestBitmap(width, height, PixelFormat32bppARGB,
                          [=](int x, int y) { return x < width / 2 && y < height / 2 ? Red : Blue; });
}

// A 1 x 1 GIF of two frames.
std::string TwoFrameGif()
{
    const std::string head{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, '\x80', 0, 0, 0, 0, 0, '\xFF', '\xFF', '\xFF'};
    const std::string frame{'\x21', '\xF9', 4, 0, 10, 0, 0, 0, '\x2C', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, '\x44', 1, 0};
    return head + frame + frame + ";";
}

class TurnPhotos : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SaveImageToFile(Quarters(64, 48).get(), FileKindJpeg, Path(L"photo.jpg"), nullptr));
        ASSERT_TRUE(SaveImageToFile(Quarters(6, 4).get(), FileKindPng, Path(L"picture.png"), nullptr));
        ASSERT_TRUE(SaveImageToFile(Quarters(6, 4).get(), FileKindPng, Path(L"after.png"), nullptr));
        ASSERT_TRUE(SaveImageToFile(Quarters(6, 4).get(), FileKindPng, Path(L"readonly.png"), nullptr));
        ASSERT_TRUE(SetFileAttributesW(Path(L"readonly.png").c_str(), FILE_ATTRIBUTE_READONLY));
        ASSERT_TRUE(TempFolder::MakeFile(Path(L"damaged.jpg"), "\xFF\xD8\xFF\xE0 not a picture at all"));
        ASSERT_TRUE(TempFolder::MakeFile(Path(L"empty.png")));
        ASSERT_TRUE(TempFolder::MakeFile(Path(L"frames.gif"), TwoFrameGif()));
    }
    void TearDown() override { SetFileAttributesW(Path(L"readonly.png").c_str(), FILE_ATTRIBUTE_NORMAL); }

    std::wstring Path(const wchar_t* name) const { return folder_.Child(name); }
    std::string Bytes(const wchar_t* name) const { return TempFolder::ReadFileBytes(Path(name)); }
    BitmapPtr Picture(const wchar_t* name) const { return LoadImageResourceOrFile(Path(name).c_str(), nullptr); }

private:
    TempFolder folder_;
};

TEST_F(TurnPhotos, EachFileIsTurnedOrLeftAsItWas)
{
    const struct {
        const wchar_t* name;
        PhotoTurn turn;
    } rows[] = {
        {L"damaged.jpg", PhotoTurn::NotAPicture}, {L"empty.png", PhotoTurn::NotAPicture},
        {L"frames.gif", PhotoTurn::SeveralFrames}, {L"readonly.png", PhotoTurn::WriteFailed},
        {L"gone.jpg", PhotoTurn::Gone},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << std::string(row.name, row.name + wcslen(row.name)));
        const std::string before = Bytes(row.name);
        EXPECT_EQ(TurnPhotoFile(Path(row.name), 90), row.turn);
        EXPECT_EQ(Bytes(row.name), before) << "left as it was";
    }
    EXPECT_EQ(TurnPhotoFile(L"", 90), PhotoTurn::Gone);

    // A PNG turned clockwise and back: its red quarter goes to the top right, then home.
    ASSERT_EQ(TurnPhotoFile(Path(L"picture.png"), 90), PhotoTurn::Turned);
    BitmapPtr turned = Picture(L"picture.png");
    ASSERT_TRUE(turned);
    EXPECT_EQ(BitmapSize(turned.get()).cx, 4);
    EXPECT_EQ(BitmapSize(turned.get()).cy, 6);
    EXPECT_EQ(PixelAt(turned.get(), 3, 0), Red);
    EXPECT_EQ(PixelAt(turned.get(), 0, 0), Blue);
    ASSERT_EQ(TurnPhotoFile(Path(L"picture.png"), 270), PhotoTurn::Turned);
    turned = Picture(L"picture.png");
    ASSERT_TRUE(turned);
    EXPECT_EQ(BitmapSize(turned.get()).cx, 6);
    EXPECT_EQ(PixelAt(turned.get(), 0, 0), Red);
}

// Four quarter turns bring a JPEG back to the very same pixels: no turn decoded and encoded it.
TEST_F(TurnPhotos, AJpegIsTurnedWithoutLoss)
{
    const BitmapPtr original = Picture(L"photo.jpg");
    ASSERT_TRUE(original);
    ASSERT_EQ(TurnPhotoFile(Path(L"photo.jpg"), 90), PhotoTurn::Turned);
    const BitmapPtr once = Picture(L"photo.jpg");
    ASSERT_TRUE(once);
    EXPECT_EQ(BitmapSize(once.get()).cx, 48);
    EXPECT_EQ(BitmapSize(once.get()).cy, 64);
    EXPECT_TRUE(NearColour(PixelAt(once.get(), 40, 8), Red, 48)) << "the red quarter at the top right";
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(TurnPhotoFile(Path(L"photo.jpg"), 90), PhotoTurn::Turned);
    const BitmapPtr back = Picture(L"photo.jpg");
    ASSERT_TRUE(back);
    const RECT none{0, 0, 0, 0};
    const RECT differs = DifferenceBounds(original.get(), back.get(), RECT{0, 0, 64, 48}, 0);
    EXPECT_TRUE(EqualRect(&differs, &none)) << "pixels changed within " << differs.left << "," << differs.top << " - "
                                            << differs.right << "," << differs.bottom;
}

// A run counts what it skipped, stops at the first photo it cannot write (those after it are
// not touched), and a cancel leaves the photos it had not reached as they were.
TEST_F(TurnPhotos, ARunCountsSkippedPhotosAndStopsAtAFailedWrite)
{
    const std::vector<std::wstring> paths{Path(L"photo.jpg"),  Path(L"damaged.jpg"), Path(L"picture.png"),
                                          Path(L"frames.gif"), Path(L"gone.jpg"),    Path(L"readonly.png"),
                                          Path(L"after.png")};
    const std::string after = Bytes(L"after.png");
    const TurnReport report = TurnPhotoFiles(paths, 270);
    EXPECT_EQ(report.turned, 2);
    EXPECT_EQ(report.skipped, 3);
    EXPECT_EQ(report.failed, 1);
    EXPECT_FALSE(report.cancelled);
    EXPECT_FALSE(report.AllTurned());
    EXPECT_EQ(report.notTurned, (std::vector<std::wstring>{paths[1], paths[3], paths[4], paths[5]}));
    EXPECT_EQ(Bytes(L"after.png"), after) << "the run stopped before it";

    const std::string jpeg = Bytes(L"photo.jpg");
    int asked = 0;
    const TurnReport cancelled = TurnPhotoFiles({Path(L"after.png"), Path(L"photo.jpg")}, 90, [&] { return ++asked > 1; });
    EXPECT_EQ(cancelled.turned, 1);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_NE(Bytes(L"after.png"), after);
    EXPECT_EQ(Bytes(L"photo.jpg"), jpeg);

    EXPECT_TRUE(TurnPhotoFiles({Path(L"picture.png")}, 90).AllTurned());
    EXPECT_FALSE(TurnPhotoFiles({}, 90).AllTurned()) << "nothing to turn is not a success";
}

}  // namespace
