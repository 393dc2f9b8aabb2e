// The album book drawn on the real device from a saved album whose sides are photos of a colour
// each: the closed book, an open spread after a turn by hand, a page held mid-turn, and the
// spread kept through a device reset. Frames are read back through the device.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "album/album_test_support.h"
#include "album/screen_album_book.h"
#include "foundation/shell_state.h"
#include "scene/render_device.h"
#include "scene/render_window.h"
#include "scene/scene_environment.h"
#include "scene/screen_table.h"
#include "support/temp_folder.h"

namespace {

using namespace AlbumBookScreen;

const auto& Colours = albumtest::ColourAlbumColours;
// The middle of the photo on each page of a spread.
constexpr POINT LeftPhoto{310, 290};
constexpr POINT RightPhoto{712, 290};

std::wstring ShownAlbum;
std::wstring ShownAlbumPath() { return ShownAlbum; }
void NoTimer(UINT_PTR, UINT) {}
// The pictures made at once on this thread (the worker's hand-over is the page loader's own test).
BookPageMaker* Maker = nullptr;
void MakePagesHere(std::vector<BookPageRequest> requests)
{
    for (const BookPageRequest& request : requests) {
        BookPagePixels made;
        Maker->Make(request, made);
        TakeBookPage(std::move(made));
    }
}
void NoKill(UINT_PTR) {}

bool Near(DWORD pixel, Gdiplus::ARGB colour)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) > 40)
            return false;
    return true;
}

class BookRenderTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (RenderDevice)
            return;
        // Every loss the frame loop sees goes straight to a reset, as on a real device that
        // came back (the seam is read once, when the device is made).
        SetEnvironmentVariableW(L"PICTOVA_TEST_DEVICE_LOST_FRAMES", L"0");
        ownScene_ = OpenTestScene();
        SetEnvironmentVariableW(L"PICTOVA_TEST_DEVICE_LOST_FRAMES", nullptr);
    }
    static void TearDownTestSuite()
    {
        if (!ownScene_)
            return;
        ScreenTable.leave[ScreenAlbumBook] = nullptr;
        CloseTestScene();
        ownScene_ = false;
    }
    void SetUp() override
    {
        if (!RenderDevice)
            GTEST_FAIL() << "no Direct3D device: the 3-D window could not be made";
        savedInstance_ = InstanceHandle;
        InstanceHandle = albumtest::ProgramModule();
        ShownAlbum = folder_.Child(L"Colours.album");
        ASSERT_TRUE(albumtest::SaveColourAlbum(folder_.path(), ShownAlbum));
        InstallAlbumBookScreen();
        Book.platform.albumPath = ShownAlbumPath;
        Book.platform.setTimer = NoTimer;
        Book.platform.killTimer = NoKill;
        Book.platform.askPages = MakePagesHere;
        Maker = &maker_;
        CurrentScreen = ScreenAlbumBook;
        Create();
        HandleInput(nullptr, WM_TIMER, 0, 0);  // the first frame's input is skipped
        ASSERT_TRUE(SpreadMade());
    }
    void TearDown() override
    {
        if (!RenderDevice)
            return;
        Destroy();
        CurrentScreen = ScreenBrowse;
        InstanceHandle = savedInstance_;
    }

    // Every texture of the spread shown made.
    static bool SpreadMade()
    {
        bool made = Book.textures.Count() > 0;
        const BookTextureRange spread = BookSpreadTextures(ShownIndex(), Book.textures.Count());
        for (int t = spread.first; made && t <= spread.last; ++t)
            made = Book.textures.StateOf(t) == BookTextureTable::State::Made;
        return made && Book.textures.StateOf(BookBackgroundTexture) == BookTextureTable::State::Made;
    }
    static FrameCapture Frame()
    {
        FrameCapture frame;
        EXPECT_TRUE(DrawFrame(0.015f));
        EXPECT_TRUE(ReadBackBuffer(&frame));
        PresentScene();
        return frame;
    }
    static void Input(UINT message, POINT p) { HandleInput(nullptr, message, 0, MAKELPARAM(p.x, p.y)); }

    TempFolder folder_;
    BookPageMaker maker_;
    HINSTANCE savedInstance_ = nullptr;
    static inline bool ownScene_ = false;
};

TEST_F(BookRenderTest, TheBookShowsItsSpreadsAndTurnsAPageOverTheNextOne)
{
    FrameCapture frame = Frame();
    ASSERT_FALSE(frame.pixels.empty());
    EXPECT_TRUE(Near(frame.At(RightPhoto.x, RightPhoto.y), Colours[0])) << std::hex << frame.At(712, 290);
    EXPECT_FALSE(Near(frame.At(LeftPhoto.x, LeftPhoto.y), Colours[0])) << "the closed book has no left page";

    Input(WM_LBUTTONDOWN, {900, 520});
    Input(WM_MOUSEMOVE, {100, 500});
    Input(WM_LBUTTONUP, {100, 500});
    ASSERT_EQ(ShownIndex(), 2);
    ASSERT_TRUE(SpreadMade());
    frame = Frame();
    EXPECT_TRUE(Near(frame.At(LeftPhoto.x, LeftPhoto.y), Colours[1])) << std::hex << frame.At(310, 290);
    EXPECT_TRUE(Near(frame.At(RightPhoto.x, RightPhoto.y), Colours[2])) << std::hex << frame.At(712, 290);

    // Held with the corner at (560, 430): the fold runs from the bottom near x 730 to the top
    // near x 931. Right of it lies the next page's right side; left of it the page is still flat.
    Input(WM_LBUTTONDOWN, {900, 520});
    Input(WM_MOUSEMOVE, {560, 430});
    frame = Frame();
    const DWORD revealed = frame.At(880, 400);
    const int r = (revealed >> 16) & 0xFF, g = (revealed >> 8) & 0xFF, b = revealed & 0xFF;
    EXPECT_TRUE(r > g + 60 && b > g + 60) << "not the magenta of the page underneath: " << std::hex << revealed;
    EXPECT_TRUE(Near(frame.At(700, 250), Colours[2])) << "the flat part";
    EXPECT_TRUE(Near(frame.At(LeftPhoto.x, LeftPhoto.y), Colours[1])) << "the opposite page";
    Input(WM_LBUTTONUP, {900, 520});
    EXPECT_EQ(ShownIndex(), 2);
}

// How often the frame loop had the book drop and remake its device objects.
int Invalidated = 0;
int Restored = 0;
ScreenInvalidateDeviceFn BookInvalidate = nullptr;
ScreenRestoreDeviceFn BookRestore = nullptr;
void CountInvalidate()
{
    ++Invalidated;
    BookInvalidate();
}
void CountRestore()
{
    ++Restored;
    BookRestore();
}

TEST_F(BookRenderTest, ADeviceResetKeepsTheBookWhereItWas)
{
    BookInvalidate = std::exchange(ScreenTable.invalidateDevice[ScreenAlbumBook], CountInvalidate);
    BookRestore = std::exchange(ScreenTable.restoreDevice[ScreenAlbumBook], CountRestore);
    Invalidated = Restored = 0;
    Input(WM_LBUTTONDOWN, {900, 520});
    Input(WM_MOUSEMOVE, {100, 500});
    Input(WM_LBUTTONUP, {100, 500});
    ASSERT_EQ(ShownIndex(), 2);
    ASSERT_TRUE(SpreadMade());
    const FrameCapture before = Frame();
    DeviceLost = 1;
    for (int frames = 0; DeviceLost && frames < 10; ++frames)
        RenderFrame(0.015f);
    ScreenTable.invalidateDevice[ScreenAlbumBook] = BookInvalidate;
    ScreenTable.restoreDevice[ScreenAlbumBook] = BookRestore;
    ASSERT_EQ(DeviceLost, 0);
    EXPECT_EQ(Invalidated, 1) << "the loss went through a reset";
    EXPECT_EQ(Restored, 1);
    EXPECT_TRUE(SpreadMade()) << "the spread's textures were made again";
    EXPECT_EQ(ShownIndex(), 2);
    EXPECT_EQ(Book.side, BookSide::Right);
    const FrameCapture after = Frame();
    ASSERT_EQ(after.pixels.size(), before.pixels.size());
    for (const POINT p : {LeftPhoto, RightPhoto, POINT{100, 30}, POINT{61, 570}})
        EXPECT_EQ(after.At(p.x, p.y), before.At(p.x, p.y)) << p.x << ", " << p.y;
}

}  // namespace
