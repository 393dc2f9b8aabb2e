// The rotate screen's OK on real files: which photos are turned, which are left as they were and
// counted, where a run stops, that a JPEG's turn loses nothing, and what the user is told.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/file_kind.h"
#include "foundation/gdiplus_handles.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/shell_state.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/text_ids.h"
#include "scene/file_list.h"
#include "scene/rotate_and_save.h"
#include "scene/rotate_ok.h"
#include "scene/screen_table.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"

namespace {

// Real pictures are written to a temporary folder, turned, and read back to see where a red corner
// went or whether the bytes stayed the same. The first tests call the file-turning functions
// directly; the later ones press OK through RotateOk, with its user-facing calls replaced by
// recorders. Those later tests share the selection tray, the current folder, the language module
// and the recorder, so their fixture sets these up and puts them back. A run started by OK ends
// only when the test pumps its thread's messages.
constexpr Gdiplus::ARGB Red = 0xFFFF0000;
constexpr Gdiplus::ARGB Blue = 0xFF0000FF;

// Red top-left quarter, blue elsewhere.
BitmapPtr Quarters(int width, int height)
{
    // A single marked corner makes the four orientations distinguishable. The halves are integer
    // divisions: a 6 x 4 picture has red at x 0 to 2 and y 0 to 1.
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

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and may
// overwrite the pictures. Beside the files that can be turned there is one for each kind of
// refusal; gone.jpg is named by tests but not created here.
class TurnPhotos : public testing::Test {
protected:
    void SetUp() override
    {
        // Both sides are multiples of 16, the usual largest JPEG coding block, so a lossless turn
        // has no partial blocks at an edge. Other sizes could break the exact pixel comparison.
        ASSERT_TRUE(SaveImageToFile(Quarters(64, 48).get(), FileKindJpeg, Path(L"photo.jpg"), nullptr));
        ASSERT_TRUE(SaveImageToFile(Quarters(6, 4).get(), FileKindPng, Path(L"picture.png"), nullptr));
        ASSERT_TRUE(SaveImageToFile(Quarters(6, 4).get(), FileKindPng, Path(L"after.png"), nullptr));
        ASSERT_TRUE(SaveImageToFile(Quarters(6, 4).get(), FileKindPng, Path(L"readonly.png"), nullptr));
        ASSERT_TRUE(SetFileAttributesW(Path(L"readonly.png").c_str(), FILE_ATTRIBUTE_READONLY));
        ASSERT_TRUE(TempFolder::MakeFile(Path(L"damaged.jpg"), "\xFF\xD8\xFF\xE0 not a picture at all"));
        ASSERT_TRUE(TempFolder::MakeFile(Path(L"empty.png")));
        ASSERT_TRUE(TempFolder::MakeFile(Path(L"frames.gif"), TwoFrameGif()));
    }
    // Windows refuses to delete a read-only file, so the attribute is cleared here, before folder_
    // is destroyed along with the fixture.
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
        // The whole file is compared, not just its picture, so a rewrite that kept the same pixels
        // would fail as well.
        const std::string before = Bytes(row.name);
        EXPECT_EQ(TurnPhotoFile(Path(row.name), 90), row.turn);
        EXPECT_EQ(Bytes(row.name), before) << "left as it was";
    }
    EXPECT_EQ(TurnPhotoFile(L"", 90), PhotoTurn::Gone);

    // A PNG turned clockwise and back: its red quarter goes to the top right, then home.
    ASSERT_EQ(TurnPhotoFile(Path(L"picture.png"), 90), PhotoTurn::Turned);
    BitmapPtr turned = Picture(L"picture.png");
    ASSERT_TRUE(turned);
    // Clockwise, the pixel at (x, y) of the 6 x 4 picture lands at (3 - y, x) in a 4 x 6 one. Red
    // (0, 0) therefore goes to (3, 0), and the new (0, 0) comes from blue (0, 3).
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
    // The red 32 x 24 quarter now covers x 24 to 47 and y 0 to 31, so (40, 8) lies well inside it.
    // The colour is compared loosely because the first JPEG encoding already shifted it.
    EXPECT_TRUE(NearColour(PixelAt(once.get(), 40, 8), Red, 48)) << "the red quarter at the top right";
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(TurnPhotoFile(Path(L"photo.jpg"), 90), PhotoTurn::Turned);
    const BitmapPtr back = Picture(L"photo.jpg");
    ASSERT_TRUE(back);
    const RECT none{0, 0, 0, 0};
    // The tolerance is 0 because both pictures are decoded from JPEGs: the encoding loss from
    // SetUp is in each of them, and any further loss would show.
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
    // The order of the paths matters: the read-only photo comes after every skipped one and just
    // before after.png, so the run passes over three skips and then ends at the failed write.
    const TurnReport report = TurnPhotoFiles(paths, 270);
    EXPECT_EQ(report.turned, 2);
    EXPECT_EQ(report.skipped, 3);
    // This photo is counted in skipped too: damaged.jpg, frames.gif and gone.jpg make the 3, and
    // frames.gif alone makes this 1.
    EXPECT_EQ(report.severalFrames, 1);
    EXPECT_EQ(report.failed, 1);
    EXPECT_FALSE(report.cancelled);
    EXPECT_FALSE(report.AllTurned());
    // The list holds the skipped photos and the failed one, in the order of the run. after.png was
    // not reached and is not in it.
    EXPECT_EQ(report.notTurned, (std::vector<std::wstring>{paths[1], paths[3], paths[4], paths[5]}));
    EXPECT_EQ(Bytes(L"after.png"), after) << "the run stopped before it";

    const std::string jpeg = Bytes(L"photo.jpg");
    int asked = 0;
    // The callback answers false the first time and true from the second on, so after.png is
    // turned and the run is cancelled before photo.jpg.
    const TurnReport cancelled = TurnPhotoFiles({Path(L"after.png"), Path(L"photo.jpg")}, 90, [&] { return ++asked > 1; });
    EXPECT_EQ(cancelled.turned, 1);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_NE(Bytes(L"after.png"), after);
    EXPECT_EQ(Bytes(L"photo.jpg"), jpeg);

    EXPECT_TRUE(TurnPhotoFiles({Path(L"picture.png")}, 90).AllTurned());
    EXPECT_FALSE(TurnPhotoFiles({}, 90).AllTurned()) << "nothing to turn is not a success";
}

}  // namespace

// ---- OK on the rotate screen: what the user is told, and the run on its worker ----

namespace {

// What the code under test told the user, one list per kind of call. Tests reset it between two
// presses of OK, since the lists only grow.
struct Told {
    std::vector<std::wstring> boxes;
    std::vector<std::wstring> busy;
    std::vector<std::pair<std::wstring, bool>> finished;
    std::vector<int> screens;
};
Told Calls;

RotateOk::Platform RecordingPlatform()
{
    // A null text is recorded as an empty string, because building a std::wstring from a null
    // pointer is undefined. The captureless lambdas write to the file's Calls, so a platform
    // outlives the function that made it.
    return {[](const wchar_t* text, HWND, int) {
                Calls.boxes.emplace_back(text);
                return 9;
            },
            [](const wchar_t* text) { Calls.busy.emplace_back(text); },
            [](const wchar_t* text, bool showSuccess) { Calls.finished.emplace_back(text ? text : L"", showSuccess); },
            [](int screen) { Calls.screens.push_back(screen); }};
}

// Adds to the photo files the global state that OK reads. The English texts are loaded so that
// expected sentences can be written out literally, whatever language module was set before.
class RotateOkRun : public TurnPhotos {
protected:
    void SetUp() override
    {
        TurnPhotos::SetUp();
        std::wstring dll = L"" PICTOVA_EXE_PATH;
        // Everything after the last backslash of the program's path is replaced, so the language
        // file is looked for in the program's own folder.
        dll.replace(dll.rfind(L'\\') + 1, std::wstring::npos, L"Pictova0409.dll");
        english_.reset(LoadLibraryExW(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        ASSERT_TRUE(english_);
        savedModule_ = std::exchange(LanguageModule, english_.get());
        savedFolder_ = std::exchange(CurrentFolder, Path(L""));
        Calls = {};
        RotateOk::SetPlatform(RecordingPlatform());
    }
    void TearDown() override
    {
        // The run is stopped first, before the platform, tray and folder it belongs to are
        // changed. LanguageModule is put back before english_ is destroyed with the fixture, so it
        // does not keep a handle to an unloaded module.
        RotateOk::StopTurning();
        RotateOk::SetPlatform(RotateOk::DefaultPlatform());
        SelectionTray.Clear();
        CurrentFolder = savedFolder_;
        LanguageModule = savedModule_;
        TurnPhotos::TearDown();
    }

    void Pick(std::initializer_list<const wchar_t*> names)
    {
        for (const wchar_t* name : names)
            SelectionTray.Add(Path(name));
    }
    // Lets the GUI thread take the worker's result (a bound against a hang only).
    static bool WaitForTheRun()
    {
        const DWORD start = GetTickCount();
        // The unsigned subtraction stays right when the tick count wraps to 0. Messages have to be
        // dispatched here, since IsTurning stays true until this thread has handled the worker's
        // result.
        while (RotateOk::IsTurning() && GetTickCount() - start < 60000) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            Sleep(10);
        }
        return !RotateOk::IsTurning();
    }

private:
    UniqueModule english_;
    HMODULE savedModule_ = nullptr;
    std::wstring savedFolder_;
};

}  // namespace

TEST_F(RotateOkRun, TheReportIsToldAsItWent)
{
    const std::wstring frames = LoadText(TextSaveLosesFrames);
    TurnReport several;
    several.turned = 1;
    several.skipped = 2;
    several.severalFrames = 1;
    TurnReport gone;
    gone.skipped = 1;
    TurnReport stopped;
    stopped.turned = 2;
    stopped.skipped = 1;
    stopped.severalFrames = 1;
    stopped.failed = 1;
    TurnReport all;
    all.turned = 3;
    const struct {
        const char* what;
        TurnReport report;
        UINT busyText;
        std::wstring box;
    } rows[] = {
        {"every photo turned", all, TextDone, L""},
        {"a write failed", stopped, TextSaveFailed, L""},
        {"skipped, one of several frames", several,
         0, L"1 of 3 photos were turned. The others are gone or could not be turned.\n\n" + frames},
        {"nothing turned", gone, 0, L"0 of 1 photos were turned. The others are gone or could not be turned."},
    };
    ASSERT_FALSE(frames.empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A full success or a failed write gives a busy text and no box, and the failure wins even
        // though that report also has a skipped photo. Otherwise busyText is 0 and the box counts
        // turned plus skipped: 1 + 2 gives "1 of 3".
        const RotateOk::TurnMessage told = RotateOk::TellTurnReport(row.report);
        EXPECT_EQ(told.busyText, row.busyText);
        EXPECT_EQ(told.boxText, row.box);
    }
}

TEST_F(RotateOkRun, AnEmptyTrayOrAGoneFolderTurnsNothing)
{
    EXPECT_EQ(RotateOk::OnRotateAndSave(nullptr, 1), 1);
    EXPECT_EQ(Calls.boxes, std::vector<std::wstring>{LoadText(TextNoPhotoChosen)});
    EXPECT_TRUE(Calls.busy.empty());
    EXPECT_TRUE(Calls.screens.empty()) << "the screen stays";

    Calls = {};
    Pick({L"photo.jpg"});
    const std::string before = Bytes(L"photo.jpg");
    // The tray holds an existing photo, so only the missing current folder can stop this run.
    // Unlike the empty tray, this case empties the tray and goes back to browse.
    CurrentFolder = Path(L"gone\\");
    EXPECT_EQ(RotateOk::OnRotateAndSave(nullptr, 1), 0);
    EXPECT_EQ(Calls.boxes, std::vector<std::wstring>{LoadText(TextNotFound)});
    EXPECT_TRUE(Calls.busy.empty());
    EXPECT_EQ(Calls.screens, std::vector<int>{ScreenBrowse});
    EXPECT_TRUE(SelectionTray.items.empty());
    EXPECT_FALSE(RotateOk::IsTurning());
    EXPECT_EQ(Bytes(L"photo.jpg"), before);
}

// The photos turn on the worker; the GUI thread learns of it only from its own messages, then
// tells the user and goes back to browse.
TEST_F(RotateOkRun, ThePhotosTurnOnTheWorkerAndTheUserIsTold)
{
    const std::string gif = Bytes(L"frames.gif");
    const std::string png = Bytes(L"after.png");
    Pick({L"photo.jpg", L"frames.gif", L"picture.png"});
    EXPECT_EQ(RotateOk::OnRotateAndSave(nullptr, 0), 1);
    EXPECT_EQ(Calls.busy, std::vector<std::wstring>{LoadText(TextSaving)});
    EXPECT_TRUE(RotateOk::IsTurning()) << "told only through the GUI thread's messages";
    // This is not a race with a fast worker: no message has been dispatched since the first OK, so
    // the run still counts as going on.
    EXPECT_EQ(RotateOk::OnRotateAndSave(nullptr, 0), 1) << "a second OK meanwhile starts nothing";
    EXPECT_EQ(Calls.busy.size(), 1u);
    ASSERT_TRUE(WaitForTheRun());

    ASSERT_EQ(Calls.finished.size(), 1u);
    EXPECT_FALSE(Calls.finished[0].second) << "the pop-up closes for the message box";
    EXPECT_EQ(Calls.boxes, std::vector<std::wstring>{L"2 of 3 photos were turned. The others are gone or could not "
                                                     L"be turned.\n\n" +
                                                     LoadText(TextSaveLosesFrames)});
    EXPECT_EQ(Calls.screens, std::vector<int>{ScreenBrowse});
    EXPECT_EQ(Bytes(L"frames.gif"), gif);
    EXPECT_EQ(Bytes(L"after.png"), png) << "not in the tray";
    const BitmapPtr jpeg = Picture(L"photo.jpg");
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(BitmapSize(jpeg.get()).cx, 48);
    // Counter-clockwise, (x, y) of the 64 x 48 picture lands at (y, 63 - x), so (8, 56) comes from
    // (7, 8) in the red quarter.
    EXPECT_TRUE(NearColour(PixelAt(jpeg.get(), 8, 56), Red, 48)) << "counter-clockwise: red at the bottom left";

    Calls = {};
    // Emptied so that the second run has one photo only. With everything turned, the pop-up itself
    // shows the success and no box follows.
    SelectionTray.Clear();
    Pick({L"picture.png"});
    EXPECT_EQ(RotateOk::OnRotateAndSave(nullptr, 1), 1);
    ASSERT_TRUE(WaitForTheRun());
    EXPECT_EQ(Calls.finished, (std::vector<std::pair<std::wstring, bool>>{{LoadText(TextDone), true}}));
    EXPECT_TRUE(Calls.boxes.empty());
}
