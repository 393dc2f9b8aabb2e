// Each transition drawn on the real device in the middle of its run: where the old and the new
// photo show on screen. The frames are also saved as BMP files in the build's screenshots folder.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "scene/file_list.h"
#include "scene/render_window.h"
#include "scene/scene_resources.h"
#include "scene/screen_table.h"
#include "scene/scene_environment.h"
#include "support/temp_folder.h"
#include "viewer/screen_slideshow.h"

namespace {

using namespace SlideshowScreen;

constexpr DWORD Red = 0xE02020;
constexpr DWORD Blue = 0x2020E0;

// The scene is made once for the test program unless another part of it already made it.
class SlideshowRenderTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (RenderDevice)
            return;
        ownScene_ = true;
        OpenTestScene();
    }
    static void TearDownTestSuite()
    {
        if (!ownScene_)
            return;
        ScreenTable.leave[ScreenSlideshow] = nullptr;
        CloseTestScene();
        ownScene_ = false;
    }
    void SetUp() override
    {
        if (!RenderDevice)
            GTEST_FAIL() << "no Direct3D device: the 3-D window could not be made";
        CLSID png{};
        ASSERT_GE(GetEncoderClsid(L"image/png", &png), 0);
        FileList.entries.clear();
        for (const DWORD colour : {Red, Blue, Red}) {
            const BitmapPtr photo = CreateFilledBitmap(1024, 600, 0xFF000000 | colour);
            CFileItem entry;
            entry.path = folder_.Child(L"photo" + std::to_wstring(FileList.count()) + L".png");
            entry.kind = FileKindPng;
            ASSERT_EQ(gp::GdipSaveImageToFile(photo.get(), entry.path.c_str(), &png, nullptr), Gdiplus::Ok);
            FileList.entries.push_back(entry);
        }
        CurrentScreen = ScreenSlideshow;
        CurrentEntry = 0;
        Handover.SlideshowReturnScreen = ScreenBrowse;
        Slideshow.delayId = 22;
    }
    void TearDown() override
    {
        if (RenderDevice)
            Leave();
        FileList.entries.clear();
    }
    // The show started on the list's first photo, which arrives at once (a cut).
    void StartShow()
    {
        Slideshow.effectId = 26;
        if (!created_) {
            Create();
            created_ = true;
        } else {
            Activate();
        }
        DrawFrame(0.015f);
    }
    // The frame after this many frames of a change from the red photo to the blue one.
    FrameCapture FrameOf(DWORD effect, int frames)
    {
        StartShow();
        Slideshow.effectId = effect;
        Slideshow.forward = 1;
        StartTransition();
        Slideshow.preloaded = 0;
        for (int i = 0; i < frames; ++i)
            DrawFrame(0.015f);
        FrameCapture capture;
        EXPECT_TRUE(DrawFrame(0.015f));
        EXPECT_TRUE(ReadBackBuffer(&capture));
        return capture;
    }
    void Save(const FrameCapture& capture, const std::wstring& name)
    {
        std::wstring folder;
        GetFolderOfPath(folder, L"" PICTOVA_EXE_PATH);
        AppendBackslash(folder);
        folder += L"screenshots\\";
        CreateDirectoryW(folder.c_str(), nullptr);
        std::vector<DWORD> rows(capture.pixels);
        WriteBmpFile(0, rows.data(), capture.width, -capture.height, 32, nullptr, folder + name);
    }

    TempFolder folder_;
    static bool ownScene_;
    static bool created_;
};
bool SlideshowRenderTest::ownScene_ = false;
bool SlideshowRenderTest::created_ = false;

TEST_F(SlideshowRenderTest, EachTransitionInTheMiddleOfItsRun)
{
    const struct {
        const char* what;
        const wchar_t* file;
        DWORD effect;
        int frames;
    } cases[] = {
        {"cut", L"slideshow_cut.bmp", 26, 0},
        {"push", L"slideshow_push.bmp", 27, 75},
        {"iris", L"slideshow_iris.bmp", 28, 32},
        {"mosaic", L"slideshow_mosaic.bmp", 29, 50},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const FrameCapture frame = FrameOf(row.effect, row.frames);
        ASSERT_EQ(frame.width, 1024);
        Save(frame, row.file);
        if (row.effect == 26) {
            EXPECT_EQ(frame.At(512, 300), Blue);
            EXPECT_EQ(frame.At(5, 5), Blue);
        } else if (row.effect == 27) {
            EXPECT_EQ(frame.At(900, 300), Blue) << "the new photo comes in from the right";
            EXPECT_EQ(frame.At(100, 300), Red) << "the old one leaves to the left";
        } else if (row.effect == 28) {
            EXPECT_EQ(frame.At(512, 300), Blue) << "a disc of the new photo grows from the middle";
            EXPECT_EQ(frame.At(812, 300), Blue);
            EXPECT_EQ(frame.At(2, 2), Red) << "the corners are reached last";
        } else {
            int blue = 0, red = 0;
            for (int y = 15; y < 600; y += 30)
                for (int x = 25; x < 1024; x += 51) {
                    blue += frame.At(x, y) == Blue;
                    red += frame.At(x, y) == Red;
                }
            EXPECT_EQ(blue, 200) << "4 tiles a frame";
            EXPECT_EQ(red, 200);
        }
        Leave();
    }
}

// A long show copies each next photo into the texture of the photo two changes back, rather
// than making a texture per photo, and every change still shows its own photo.
TEST_F(SlideshowRenderTest, EachNextPhotoTakesTheTextureOfThePhotoGoneOutOfSight)
{
    StartShow();  // the red photo of entry 0
    const DWORD colours[] = {Red, Blue, Red};
    for (int change = 1; change <= 6; ++change) {
        SCOPED_TRACE(testing::Message() << "change " << change);
        // Held here as well, so that a texture made afresh cannot take the dropped one's address.
        const ComPtr<IDirect3DTexture9> goingOut = Slideshow.outgoingPhoto.textures[0];
        Slideshow.forward = 1;
        StartTransition();
        Slideshow.preloaded = 0;
        FrameCapture frame;
        ASSERT_TRUE(DrawFrame(0.015f));
        ASSERT_TRUE(ReadBackBuffer(&frame));
        EXPECT_EQ(frame.At(512, 300), colours[change % 3]);
        EXPECT_EQ(frame.At(5, 5), colours[change % 3]);
        if (change >= 2) {  // the first change sends the background picture out of sight
            EXPECT_EQ(Slideshow.currentPhoto.textures[0].get(), goingOut.get());
        }
    }
}

// A strip of 16000 x 2 pixels shows as a line across the screen, and one of 2 x 16000 as a
// column down it, in every fit mode: never the strip's middle stretched over the whole screen.
// The strips are white, so that they stand out from the dark panel behind the photos.
TEST_F(SlideshowRenderTest, StripsShowAsALineInEveryFit)
{
    const auto bright = [](DWORD pixel) {
        return (pixel & 0xFF) >= 0x60 && ((pixel >> 8) & 0xFF) >= 0x60 && ((pixel >> 16) & 0xFF) >= 0x60;
    };
    const struct {
        int width, height;
        const wchar_t* name;
    } strips[] = {{16000, 2, L"wide"}, {2, 16000, L"tall"}};
    CLSID png{};
    ASSERT_GE(GetEncoderClsid(L"image/png", &png), 0);
    for (const auto& strip : strips) {
        const BitmapPtr picture = CreateFilledBitmap(strip.width, strip.height, 0xFFFFFFFF);
        CFileItem entry;
        entry.path = folder_.Child(std::wstring(strip.name) + L".png");
        entry.kind = FileKindPng;
        ASSERT_EQ(gp::GdipSaveImageToFile(picture.get(), entry.path.c_str(), &png, nullptr), Gdiplus::Ok);
        FileList.entries.assign(1, entry);
        const bool wide = strip.width > strip.height;
        for (const int fit : {FitWhole, FitWidth, FitHeight}) {
            SCOPED_TRACE(testing::Message() << strip.width << " x " << strip.height << ", fit " << fit);
            Slideshow.fitMode = fit;
            StartShow();
            FrameCapture frame;
            ASSERT_TRUE(DrawFrame(0.015f));
            ASSERT_TRUE(ReadBackBuffer(&frame));
            ASSERT_EQ(frame.width, 1024);
            Save(frame, L"slideshow_strip_" + std::wstring(strip.name) + L"_fit" + std::to_wstring(fit) + L".bmp");
            // The strip's pixels, and the rows (columns) they lie on.
            int shown = 0;
            std::vector<int> lines(wide ? frame.height : frame.width);
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x)
                    if (bright(frame.At(x, y))) {
                        ++shown;
                        ++lines[wide ? y : x];
                    }
            const int length = wide ? frame.width : frame.height;
            int whole = 0;
            for (const int n : lines)
                whole += n >= length - 2;
            EXPECT_GE(whole, 1) << "the strip shows end to end";
            EXPECT_LE(shown, 2 * length) << "a line, at most two pixels thick";
            Leave();
        }
    }
}

// The photos' textures go with the device: a reset in the middle of a change finds nothing of
// the slideshow's left on it, and the change ends on the new photo.
TEST_F(SlideshowRenderTest, AChangeGoesOnAfterADeviceReset)
{
    FrameOf(29, 50);
    InvalidateDevice();
    SceneFontsOnLostDevice();
    D3DPRESENT_PARAMETERS parameters = SavedPresentParameters;
    ASSERT_EQ(RenderDevice->Reset(&parameters), D3D_OK);
    SceneFontsOnResetDevice();
    ApplySharedSceneState(RenderDevice.get());
    RestoreDevice();
    for (int i = 0; i < 60; ++i)
        DrawFrame(0.015f);
    FrameCapture frame;
    ASSERT_TRUE(DrawFrame(0.015f));
    ASSERT_TRUE(ReadBackBuffer(&frame));
    EXPECT_EQ(frame.At(512, 300), Blue);
    EXPECT_EQ(frame.At(5, 5), Blue);
}

}  // namespace
