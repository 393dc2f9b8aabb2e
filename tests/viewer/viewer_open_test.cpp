// Opening a photo from the browse screen: a tapped file opens itself, decoded at its size on the
// screen, or the user is told in the language module's words why it cannot be shown; never is
// another photo opened in its place. Small files made here: good, damaged, empty, not a
// picture, declaring a picture over the memory budget, far thinner than long, and a progressive
// JPEG cut after its first scan. Paging on from the opened photo: its neighbours decode on the
// viewer's decoder thread.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/d3d9_handles.h"
#include "foundation/image_helpers.h"
#include "foundation/photo_loading.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "scene/file_list.h"
#include "scene/render_device.h"
#include "scene/render_window.h"
#include "scene/scene_environment.h"
#include "scene/screen_browse.h"
#include "scene/textures.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "support/unix_tool.h"
#include "viewer/screen_viewer.h"
#include "viewer/viewer_photo.h"
#include "viewer/viewer_state.h"

namespace {

using ViewerPhoto::FitPhotoToBox;

// The message box's texts, recorded instead of shown.
std::vector<std::wstring> Told;
int RecordBox(const wchar_t* text, HWND, int)
{
    Told.emplace_back(text ? text : L"");
    return MessageBoxThirdButton;
}

std::string Encoded(GpBitmap* bitmap, const wchar_t* mime, const std::wstring& scratch)
{
    CLSID encoder{};
    if (GetEncoderClsid(mime, &encoder) < 0 || gp::GdipSaveImageToFile(bitmap, scratch.c_str(), &encoder, nullptr) != Gdiplus::Ok)
        return {};
    return TempFolder::ReadFileBytes(scratch);
}

// A PNG whose header declares width x height (its pixel data stays that of a tiny picture).
std::string PngDeclaring(std::string png, uint32_t width, uint32_t height)
{
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    return png;
}

// A GIF whose 4 x 4 screen holds one 65535 x 65535 frame.
std::string GifWithHugeFrame()
{
    return std::string("GIF89a\x04\x00\x04\x00\x80\x00\x00"  // screen, a two-colour table follows
                       "\x00\x00\x00\xff\xff\xff"
                       "\x2c\x00\x00\x00\x00\xff\xff\xff\xff\x00"  // the frame
                       "\x02\x02\x44\x01\x00\x3b",
                       35);
}

class ViewerOpen : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::wstring language = L"" PICTOVA_EXE_PATH;
        language.replace(language.rfind(L"Pictova.exe"), std::wstring::npos, L"Pictova0409.dll");
        english_ = LoadLibraryExW(language.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        savedLanguage_ = LanguageModule;
        LanguageModule = english_;
        InstallViewerScreen();
    }
    static void TearDownTestSuite()
    {
        LanguageModule = savedLanguage_;
        if (english_)
            FreeLibrary(english_);
    }
    void SetUp() override
    {
        ASSERT_TRUE(english_) << "the English language module was not built";
        Told.clear();
        ViewerScreen::Viewer.platform = ViewerScreen::DefaultPlatform();
        ViewerScreen::Viewer.platform.messageBox = RecordBox;
        ViewerScreen::Viewer.state = ViewerScreen::State{};
        ViewerShared = ViewerSharedState{};
        FileList.entries.clear();
    }
    void TearDown() override
    {
        ViewerScreen::Viewer.platform.messageBox = nullptr;
        FileList.entries.clear();
    }

    // Adds a file of the bytes to the list as an entry of the kind; returns its index.
    int AddFile(const std::wstring& name, const std::string& bytes, FileKind kind)
    {
        CFileItem entry;
        entry.path = folder_.Child(name);
        entry.name = name;
        entry.kind = kind;
        EXPECT_TRUE(TempFolder::MakeFile(entry.path, bytes));
        FileList.entries.push_back(entry);
        return FileList.count() - 1;
    }
    // A picture of stripes across and down, in the format of the MIME type.
    std::string Stripes(int width, int height, const wchar_t* mime)
    {
        const BitmapPtr picture = MakeTestBitmap(width, height, PixelFormat32bppARGB, [](int x, int y) {
            return static_cast<Gdiplus::ARGB>(0xFF000000u | (x * 7 % 256) << 16 | (y * 3 % 256) << 8 | 0x40);
        });
        return Encoded(picture.get(), mime, folder_.Child(L"scratch"));
    }
    std::string Png(int width, int height) { return Stripes(width, height, L"image/png"); }
    std::string Jpeg(int width, int height)
    {
        const BitmapPtr picture = MakeSolidBitmap(width, height, 0xFF3080C0);
        return Encoded(picture.get(), L"image/jpeg", folder_.Child(L"scratch.jpg"));
    }

    TempFolder folder_;
    static HMODULE english_;
    static HMODULE savedLanguage_;
};
HMODULE ViewerOpen::english_ = nullptr;
HMODULE ViewerOpen::savedLanguage_ = nullptr;

TEST(ViewerPhotoFit, APhotoFitsTheScreenAtItsAspectAndNeverThinnerThanTwoPixels)
{
    const struct {
        int w, h;
        LONG fitW, fitH;
    } rows[] = {
        {2560, 1600, 960, 600},  // wider than tall, but less wide than the screen
        {4000, 1000, 1024, 256},  // wider than the screen
        {640, 400, 960, 600},    // small photos are enlarged to the screen
        {30, 3000, 6, 600},      // far thinner than long: still 1 to 100
        {1, 5000, 2, 600},       // one pixel thin: a line of two
        {5000, 1, 1024, 2},
        {0, 0, 1024, 600},       // no size known: the whole screen
    };
    for (const auto& row : rows) {
        const SIZE fitted = FitPhotoToBox(row.w, row.h, 1024, 600);
        EXPECT_EQ(fitted.cx, row.fitW) << row.w << " x " << row.h;
        EXPECT_EQ(fitted.cy, row.fitH) << row.w << " x " << row.h;
    }
}

TEST_F(ViewerOpen, ATappedFileOpensItselfOrTheUserIsToldWhyNot)
{
    const std::string png = Png(40, 30);
    const std::string jpeg = Jpeg(64, 48);
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    const struct {
        const wchar_t* name;
        std::string bytes;
        FileKind kind;
        UINT told;  // 0: it opens
        LONG width, height;
    } rows[] = {
        {L"good.png", png, FileKindPng, 0, 800, 600},
        {L"good.jpg", jpeg, FileKindJpeg, 0, 800, 600},
        {L"thin.png", Png(3, 2000), FileKindPng, 0, 2, 600},
        {L"empty.jpg", "", FileKindJpeg, TextCannotShow, 0, 0},
        {L"words.png", "not a picture at all", FileKindPng, TextCannotShow, 0, 0},
        {L"truncated.jpg", jpeg.substr(0, jpeg.size() / 2), FileKindJpeg, TextCannotShow, 0, 0},
        {L"truncated.png", png.substr(0, png.size() / 2), FileKindPng, TextCannotShow, 0, 0},
        // Declared sizes over MaxPictureBytes, in files of a few bytes.
        {L"huge.png", PngDeclaring(png, 40000, 40000), FileKindPng, TextTooLargeToShow, 0, 0},
        {L"huge.gif", GifWithHugeFrame(), FileKindGif, TextTooLargeToShow, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "file " << testing::PrintToString(std::wstring(row.name)));
        Told.clear();
        const int entry = AddFile(row.name, row.bytes, row.kind);
        const bool opens = BrowseScreen::Browse.viewerHooks.prepareToOpen(entry);
        EXPECT_EQ(opens, row.told == 0);
        if (row.told == 0) {
            EXPECT_TRUE(Told.empty());
            EXPECT_EQ(ViewerScreen::Viewer.state.preparedEntry, entry);
            EXPECT_EQ(ViewerScreen::Viewer.state.preparedPhoto.width, row.width);
            EXPECT_EQ(ViewerScreen::Viewer.state.preparedPhoto.height, row.height);
        } else {
            ASSERT_EQ(Told.size(), 1u) << "one message box";
            EXPECT_EQ(Told[0], LoadText(row.told));
            EXPECT_FALSE(Told[0].empty());
            EXPECT_EQ(ViewerScreen::Viewer.state.preparedEntry, -1);
        }
    }
    EXPECT_NE(LoadText(TextCannotShow), LoadText(TextTooLargeToShow));
}

TEST_F(ViewerOpen, AProgressiveJpegCutAfterItsFirstScanOpensAsItsCardShowsIt)
{
    const std::wstring source = folder_.Child(L"source.png");
    ASSERT_TRUE(TempFolder::MakeFile(source, Png(800, 500)));
    const std::wstring whole = folder_.Child(L"whole.jpg");
    const UnixToolResult made = RunUnixTool("convert '" + HostPath(source) + "' -interlace JPEG -quality 90 '" +
                                            HostPath(whole) + "'");
    ASSERT_TRUE(made.finished && made.status == 0)
        << "ImageMagick's convert made no progressive JPEG (tools/setup.sh installs it): " << made.output;
    const std::string bytes = TempFolder::ReadFileBytes(whole);
    // Cut at the middle: the first scans (the whole picture, coarsely) are in.
    const int entry = AddFile(L"cut.jpg", bytes.substr(0, bytes.size() / 2), FileKindJpeg);
    EXPECT_TRUE(LoadPhoto(FileList.entries[entry].path, 187, 187, nullptr, nullptr)) << "its card shows it";
    ASSERT_TRUE(BrowseScreen::Browse.viewerHooks.prepareToOpen(entry));
    EXPECT_TRUE(Told.empty());
    EXPECT_EQ(ViewerScreen::Viewer.state.preparedPhoto.width, 960);
    EXPECT_EQ(ViewerScreen::Viewer.state.preparedPhoto.height, 600);

    // Cut inside its first scan, it shows nowhere, and the user is told.
    const int early = AddFile(L"early.jpg", bytes.substr(0, 400), FileKindJpeg);
    EXPECT_FALSE(LoadPhoto(FileList.entries[early].path, 187, 187, nullptr, nullptr));
    EXPECT_FALSE(BrowseScreen::Browse.viewerHooks.prepareToOpen(early));
    ASSERT_EQ(Told.size(), 1u);
    EXPECT_EQ(Told[0], LoadText(TextCannotShow));
}

// With the device: the viewer shows the tapped entry or nothing, never its neighbour.
class ViewerOpenOnScreen : public ViewerOpen {
protected:
    static void SetUpTestSuite()
    {
        ViewerOpen::SetUpTestSuite();
        if (!RenderDevice)
            ownScene_ = OpenTestScene();
    }
    static void TearDownTestSuite()
    {
        if (ownScene_)
            CloseTestScene();
        ownScene_ = false;
        ViewerOpen::TearDownTestSuite();
    }
    static bool ownScene_;
};
bool ViewerOpenOnScreen::ownScene_ = false;

TEST_F(ViewerOpenOnScreen, OpeningShowsTheChosenEntryOrNothingNeverANeighbour)
{
    if (!RenderDevice)
        GTEST_FAIL() << "no Direct3D device: the 3-D window could not be made";
    const std::string jpeg = Jpeg(64, 48);
    AddFile(L"a.jpg", jpeg, FileKindJpeg);
    const int damaged = AddFile(L"b.jpg", jpeg.substr(0, jpeg.size() / 3), FileKindJpeg);
    AddFile(L"c.jpg", jpeg, FileKindJpeg);
    const int thin = AddFile(L"d.png", Png(2, 3000), FileKindPng);
    Handover.ViewerReturnCode = ViewerCameFrom::Browse;

    CurrentEntry = damaged;
    ViewerScreen::OpenSelectedPhoto();
    EXPECT_FALSE(ViewerScreen::Viewer.photoItem.textures[0]) << "no photo shows";
    EXPECT_NE(ViewerShared.viewerEntry, damaged + 1) << "the next photo did not open in its place";
    MSG posted{};
    EXPECT_TRUE(PeekMessageW(&posted, RenderWindow, MessageNothingToShow, MessageNothingToShow, PM_REMOVE))
        << "the user is told and taken back";

    CurrentEntry = thin;
    ASSERT_TRUE(BrowseScreen::Browse.viewerHooks.prepareToOpen(thin));
    ViewerScreen::OpenSelectedPhoto();
    EXPECT_EQ(ViewerShared.viewerEntry, thin);
    EXPECT_TRUE(ViewerScreen::Viewer.photoItem.textures[0]);
    EXPECT_EQ(ViewerScreen::Viewer.photoItem.spare[0], 2.0f) << "the thin photo keeps its proportions";
    EXPECT_EQ(ViewerScreen::Viewer.photoItem.spare[1], 600.0f);
    ViewerScreen::Leave();
}

// The texture holds the photo as its texture lays it out: one level of its size and format, and
// every row of it.
void ExpectTextureHoldsPhoto(IDirect3DTexture9* texture, const ViewerPhoto::ScreenPhoto& photo)
{
    TexturePixels expected;
    ASSERT_TRUE(MakeTexturePixels(photo.width, photo.height, photo.pixels.data(), photo.pixels.size(),
                                  D3DFMT_A8R8G8B8, MipLevels::One, expected));
    const TextureLevel& top = expected.levels[0];
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->GetLevelCount(), 1u);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
    ASSERT_EQ(desc.Width, top.width);
    ASSERT_EQ(desc.Height, top.height);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    ComPtr<IDirect3DSurface9> surface;
    ASSERT_EQ(texture->GetSurfaceLevel(0, surface.put()), D3D_OK);
    const SurfaceLock lock(surface.get(), nullptr, D3DLOCK_READONLY);
    ASSERT_TRUE(lock);
    const size_t rowBytes = static_cast<size_t>(top.width) * 4;
    int wrong = 0;
    for (UINT y = 0; y < top.height; ++y)
        if (std::memcmp(lock.row(y), top.pixels.data() + rowBytes * y, rowBytes) != 0 && ++wrong <= 3)
            ADD_FAILURE() << "row " << y;
}

// The tapped photo's texture is made while the photo decodes where its header declares its size
// (JPEG, PNG), else from its pixels afterwards (TIFF); either way it holds the photo as its
// texture lays it out, and a damaged file tapped in between leaves the next open whole.
TEST_F(ViewerOpenOnScreen, ATappedPhotoArrivesInItsTextureLaidOutAsItsPixels)
{
    if (!RenderDevice)
        GTEST_FAIL() << "no Direct3D device: the 3-D window could not be made";
    const std::string jpeg = Stripes(160, 100, L"image/jpeg");
    const struct {
        const wchar_t* name;
        std::string bytes;
        FileKind kind;
        bool opens;
    } rows[] = {
        {L"wide.jpg", jpeg, FileKindJpeg, true},
        {L"damaged.jpg", jpeg.substr(0, jpeg.size() / 3), FileKindJpeg, false},
        {L"tall.png", Png(30, 45), FileKindPng, true},
        {L"thin.png", Png(3, 2000), FileKindPng, true},
        {L"photo.tif", Stripes(40, 30, L"image/tiff"), FileKindTiff, true},
    };
    Handover.ViewerReturnCode = ViewerCameFrom::Browse;
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "file " << testing::PrintToString(std::wstring(row.name)));
        ASSERT_FALSE(row.bytes.empty());
        const int entry = AddFile(row.name, row.bytes, row.kind);
        ASSERT_EQ(BrowseScreen::Browse.viewerHooks.prepareToOpen(entry), row.opens);
        if (!row.opens)
            continue;
        ViewerPhoto::ScreenPhoto photo;
        ASSERT_EQ(ViewerPhoto::LoadScreenPhoto(FileList.entries[entry].path, photo), PictureLoad::Loaded);
        CurrentEntry = entry;
        ViewerScreen::OpenSelectedPhoto();
        ASSERT_EQ(ViewerShared.viewerEntry, entry);
        EXPECT_EQ(ViewerScreen::Viewer.photoItem.spare[0], static_cast<float>(photo.width));
        EXPECT_EQ(ViewerScreen::Viewer.photoItem.spare[1], static_cast<float>(photo.height));
        ExpectTextureHoldsPhoto(ViewerScreen::Viewer.photoItem.textures[0].get(), photo);
        ViewerScreen::Leave();
    }
}

// Frames until the slide has ended and the neighbour's search has started.
void RenderUntilPreloadStarts()
{
    for (int i = 0; i < 400 && ViewerScreen::Viewer.state.preloadPending; ++i)
        ViewerScreen::Render(0.015f);
}

// A tap on an arrow.
void Page(bool forward)
{
    const int arrow = forward ? ViewerScreen::NextArrow : ViewerScreen::PreviousArrow;
    ViewerScreen::Viewer.state.pressedControl = arrow;
    (forward ? ViewerScreen::OnNextClick : ViewerScreen::OnPreviousClick)(RenderWindow, WM_LBUTTONUP, 0, 0);
}

// The decoder's rings answered until the neighbour's photo has been taken (at most 10 s), then
// any ring still on its way.
void AnswerDecoderRings()
{
    const auto answer = [] {
        MSG message;
        while (PeekMessageW(&message, nullptr, MessageDoorbellRing, MessageDoorbellRing, PM_REMOVE))
            DispatchMessageW(&message);
    };
    for (const DWORD until = GetTickCount() + 10000; ViewerScreen::PreloadDecoding() && GetTickCount() < until;) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_POSTMESSAGE);
        answer();
    }
    Sleep(50);
    answer();
}

// Paging: once a slide ends, the next photo that way decodes on the decoder's thread and is taken
// from the message loop as the preload; an undecodable photo is passed over and marked; and a
// neighbour paged away from before it was taken is never shown nor kept as the preload, though
// its decode may still end.
TEST_F(ViewerOpenOnScreen, PagingPreloadsTheNextShowablePhotoAndDropsOneLeftBehind)
{
    if (!RenderDevice)
        GTEST_FAIL() << "no Direct3D device: the 3-D window could not be made";
    const std::string jpeg = Jpeg(64, 48);
    const int a = AddFile(L"a.jpg", jpeg, FileKindJpeg);                              // 800 x 600
    const int b = AddFile(L"b.jpg", jpeg.substr(0, jpeg.size() / 3), FileKindJpeg);  // undecodable
    const int c = AddFile(L"c.png", Png(30, 45), FileKindPng);                        // 400 x 600
    const int d = AddFile(L"d.jpg", Stripes(160, 100, L"image/jpeg"), FileKindJpeg);  // 960 x 600
    const int e = AddFile(L"e.png", Png(3, 2000), FileKindPng);                       // 2 x 600
    const float widths[] = {800, 0, 400, 960, 2};
    enum class Move { Open, Next, Previous };
    const struct {
        Move move;
        bool answered;  // the decoder's rings are answered after the slide
        int shown;
        int preload;    // -1: none ready
    } steps[] = {
        {Move::Open, true, a, c},        // b is passed over
        {Move::Next, true, c, d},
        {Move::Next, false, d, -1},      // e decodes...
        {Move::Previous, true, c, a},    // ...and is dropped: back over b to a
        {Move::Previous, true, a, e},    // round the end of the list
        {Move::Next, true, c, d},        // the preload went the other way: c is decoded now
    };
    Handover.ViewerReturnCode = ViewerCameFrom::Browse;
    CurrentScreen = ScreenViewer;
    // The screen whole (its items draw and move), destroyed however the test ends.
    const std::unique_ptr<void, void (*)(void*)> screen(&CurrentScreen, [](void*) { ViewerScreen::Destroy(); });
    for (size_t row = 0; row < std::size(steps); ++row) {
        const auto& step = steps[row];
        SCOPED_TRACE(testing::Message() << "step " << row);
        if (step.move == Move::Open) {
            CurrentEntry = step.shown;
            ASSERT_TRUE(BrowseScreen::Browse.viewerHooks.prepareToOpen(step.shown));
            ViewerScreen::Create();  // opens the entry
        } else {
            Page(step.move == Move::Next);
        }
        EXPECT_EQ(ViewerShared.viewerEntry, step.shown);
        EXPECT_EQ(ViewerScreen::Viewer.photoItem.entryIndex, step.shown);
        EXPECT_TRUE(ViewerScreen::Viewer.photoItem.textures[0]);
        EXPECT_EQ(ViewerScreen::Viewer.photoItem.spare[0], widths[step.shown]);
        EXPECT_EQ(ViewerScreen::Viewer.photoItem.spare[1], 600.0f);
        RenderUntilPreloadStarts();
        if (step.answered)
            AnswerDecoderRings();
        if (step.preload < 0) {
            EXPECT_TRUE(ViewerScreen::PreloadDecoding());
            EXPECT_EQ(ViewerScreen::Viewer.state.preloadReady, 0);
            continue;
        }
        EXPECT_FALSE(ViewerScreen::PreloadDecoding());
        ASSERT_EQ(ViewerScreen::Viewer.state.preloadReady, 1);
        EXPECT_EQ(ViewerScreen::Viewer.preloadItem.entryIndex, step.preload);
        EXPECT_EQ(ViewerScreen::Viewer.preloadItem.spare[0], widths[step.preload]);
        ViewerPhoto::ScreenPhoto photo;
        ASSERT_EQ(ViewerPhoto::LoadScreenPhoto(FileList.entries[step.preload].path, photo), PictureLoad::Loaded);
        ExpectTextureHoldsPhoto(ViewerScreen::Viewer.preloadItem.textures[0].get(), photo);
        EXPECT_EQ(ViewerScreen::Viewer.photoItem.entryIndex, step.shown) << "the photo shown stays";
    }
    // The neighbour's texture goes with the device, and the neighbour is preloaded again after.
    const int preloaded = ViewerScreen::Viewer.preloadItem.entryIndex;
    ViewerScreen::InvalidateDevice();
    EXPECT_EQ(ViewerScreen::Viewer.state.preloadReady, 0);
    EXPECT_FALSE(ViewerScreen::Viewer.preloadItem.textures[0]);
    ViewerScreen::RestoreDevice();
    RenderUntilPreloadStarts();
    AnswerDecoderRings();
    EXPECT_EQ(ViewerScreen::Viewer.state.preloadReady, 1);
    EXPECT_EQ(ViewerScreen::Viewer.preloadItem.entryIndex, preloaded);
    EXPECT_TRUE(ViewerScreen::Viewer.preloadItem.textures[0]);

    EXPECT_EQ(FileList.entries[b].loadFailed, 1);
    for (const int showable : {a, c, d, e})
        EXPECT_EQ(FileList.entries[showable].loadFailed, 0) << "entry " << showable;
    EXPECT_TRUE(Told.empty()) << "paging tells the user nothing";
    MSG posted{};
    EXPECT_FALSE(PeekMessageW(&posted, RenderWindow, MessageNothingToShow, MessageNothingToShow, PM_REMOVE));

    // With the shown photo's file gone too, no neighbour is left: the user is told and taken
    // back, as when the search ran on the GUI thread.
    FileList.entries.erase(FileList.entries.begin() + c, FileList.entries.end());
    Page(false);
    ASSERT_EQ(ViewerShared.viewerEntry, a);
    ASSERT_TRUE(DeleteFileW(FileList.entries[a].path.c_str()));
    RenderUntilPreloadStarts();
    AnswerDecoderRings();
    EXPECT_EQ(ViewerScreen::Viewer.state.preloadReady, 0);
    EXPECT_FALSE(ViewerScreen::Viewer.preloadItem.textures[0]);
    EXPECT_TRUE(PeekMessageW(&posted, RenderWindow, MessageNothingToShow, MessageNothingToShow, PM_REMOVE));
}

}  // namespace
