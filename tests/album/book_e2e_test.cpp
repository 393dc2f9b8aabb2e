// The album book as a user plays it: Pictova.exe started on an album of three inner pages,
// each side's photo of a colour of its own, the editor's View button tapped; a page turned by
// hand through the X server's pointer, then auto-play started from the bar until the show
// stops at the last spread, and one tap on the bar's back button returns to the editor. What
// the book shows is read from screenshots (kept in the build's screenshots folder) and from the
// marks the program writes.
#include <algorithm>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "album/album_test_support.h"
#include "foundation/shell_state.h"
#include "support/peer_process.h"
#include "support/screen_driver.h"
#include "support/temp_folder.h"

namespace {

using namespace screen_driver;

constexpr wchar_t MainWindowClass[] = L"TAVO_Q58_PICTOVA";
constexpr POINT EditorViewButton{845, 117};
constexpr POINT PlayButton{61, 570};
constexpr POINT BackButton{155, 570};
constexpr POINT OnTheBook{512, 300};
// The middle of the photo on each page of an open spread, and a spot of the play bar's button.
constexpr POINT LeftPhoto{310, 290};
constexpr POINT RightPhoto{712, 290};
constexpr RECT BookArea{72, 26, 952, 574};
constexpr RECT AboveTheBar{72, 26, 952, 530};
constexpr RECT Bar{0, 530, 1024, 600};

const auto& Colours = albumtest::ColourAlbumColours;

class AlbumBookEndToEnd : public DrivenProgramTest {
protected:
    void SetUp() override
    {
        DrivenProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        savedInstance_ = InstanceHandle;
        InstanceHandle = albumtest::ProgramModule();
        albumPath_ = folder_.Child(L"Colours.album");
        ASSERT_TRUE(albumtest::SaveColourAlbum(folder_.path(), albumPath_));
        marks_ = folder_.Child(L"marks.txt");
        SetEnvironmentVariableW(L"PICTOVA_TEST_MARK_FILE", marks_.c_str());
        SetEnvironmentVariableW(L"PICTOVA_TEST_BUSY_SUCCESS_MS", L"300");
    }
    void TearDown() override
    {
        program_.reset();
        SetEnvironmentVariableW(L"PICTOVA_TEST_MARK_FILE", nullptr);
        SetEnvironmentVariableW(L"PICTOVA_TEST_BUSY_SUCCESS_MS", nullptr);
        if (savedInstance_)
            InstanceHandle = savedInstance_;
        DrivenProgramTest::TearDown();
    }

    bool Marked(const std::string& line) const
    {
        return TempFolder::ReadFileBytes(marks_).find(line) != std::string::npos;
    }
    bool WaitForMark(const std::string& line, DWORD ms) const
    {
        const ULONGLONG end = GetTickCount64() + ms;
        while (!Marked(line)) {
            if (GetTickCount64() > end)
                return false;
            Sleep(200);
        }
        return true;
    }

    // Screenshots until the screen shows those colours at those points.
    struct Spot {
        POINT at;
        Gdiplus::ARGB colour;
    };
    static BitmapPtr WaitForColours(std::initializer_list<Spot> spots, DWORD ms, const std::wstring& name)
    {
        const ULONGLONG end = GetTickCount64() + ms;
        for (;;) {
            BitmapPtr shot = Screenshot();
            const bool shown = shot && std::all_of(spots.begin(), spots.end(), [&](const Spot& spot) {
                return NearColour(PixelAt(shot.get(), spot.at.x, spot.at.y), spot.colour, 40);
            });
            if (shown)
                return Screenshot(name);
            if (GetTickCount64() > end) {
                Screenshot(name + L"-not-shown");
                return BitmapPtr();
            }
            Sleep(300);
        }
    }
    // The spread shows those colours on its left and right page.
    static BitmapPtr WaitForSpread(Gdiplus::ARGB left, Gdiplus::ARGB right, DWORD ms, const std::wstring& name)
    {
        return WaitForColours({{LeftPhoto, left}, {RightPhoto, right}}, ms, name);
    }

    // The screen once the bar has hidden: its band unchanged for longer than the bar stays
    // without a touch. Null when the band kept changing.
    static BitmapPtr BarHidden(DWORD ms)
    {
        const ULONGLONG end = GetTickCount64() + ms;
        BitmapPtr last = Screenshot();
        ULONGLONG still = GetTickCount64();
        while (GetTickCount64() < end) {
            Sleep(250);
            BitmapPtr now = Screenshot();
            if (AreaDifference(last.get(), now.get(), Bar) > 0.01) {
                still = GetTickCount64();
                last = std::move(now);
            } else if (GetTickCount64() - still > 4500) {
                return now;
            }
        }
        return BitmapPtr();
    }
    // Waits until the bar's band no longer looks as it does without the bar.
    static bool WaitForBarShown(GpBitmap* hidden, DWORD ms)
    {
        const ULONGLONG end = GetTickCount64() + ms;
        do {
            if (AreaDifference(hidden, Screenshot().get(), Bar) > 0.2)
                return true;
            Sleep(250);
        } while (GetTickCount64() < end);
        return false;
    }

    TempFolder folder_;
    std::wstring albumPath_;
    std::wstring marks_;
    std::unique_ptr<PeerProcess> program_;
    HINSTANCE savedInstance_ = nullptr;
};

TEST_F(AlbumBookEndToEnd, TurnsAPageByHandThenPlaysToTheEnd)
{
    program_ = std::make_unique<PeerProcess>(L"" PICTOVA_EXE_PATH, L"\"" + albumPath_ + L"\"");
    ASSERT_TRUE(WaitForMainWindow(MainWindowClass, program_->id(), 60000));
    ASSERT_TRUE(WaitForTitleBar(60000));
    const BitmapPtr editor = SettledScreenshot(RECT{144, 98, 880, 508});
    Tap(EditorViewButton);
    ASSERT_TRUE(WaitForMark("screen 4 ", 60000)) << "the book did not show";

    // The closed book: the cover on the right, its photo in it, drawn without a touch (the
    // editor, in front until now, has gone and left no window in front). Its pages are made
    // behind the screen, late on a loaded machine.
    ASSERT_TRUE(WaitForColours({{RightPhoto, Colours[0]}}, 90000, L"book-e2e-cover")) << "the cover did not show";
    const BitmapPtr closed = SettledScreenshot(BookArea, L"book-e2e-closed");
    ASSERT_TRUE(closed);

    // A drag from the right page's corner over the spine, held half-way for a look.
    Xdotool("mousemove 900 520 sleep 0.2 mousedown 1 sleep 0.2 mousemove 760 480 sleep 0.3 mousemove 560 430 sleep 1");
    const BitmapPtr midTurn = Screenshot(L"book-e2e-mid-turn");
    EXPECT_GT(AreaDifference(closed.get(), midTurn.get(), BookArea), 0.05) << "the page did not follow the finger";
    Xdotool("mousemove 300 430 sleep 0.3 mousemove 150 440 sleep 0.5 mouseup 1 sleep 0.3");
    ASSERT_TRUE(WaitForSpread(Colours[1], Colours[2], 30000, L"book-e2e-spread-1"))
        << "the first spread did not show after the turn";

    // Play: the bar hides after three seconds and the pages turn by themselves, one a second
    // after the delay, until the last spread, where the show stops and the bar comes back.
    // A loaded machine hides and shows the bar late: each step waits for it.
    const BitmapPtr hidden = BarHidden(60000);
    ASSERT_TRUE(hidden) << "the bar did not hide";
    Tap(OnTheBook);
    ASSERT_TRUE(WaitForBarShown(hidden.get(), 30000)) << "a tap did not bring the bar back";
    // One tap on Play, while the bar may still be sliding into place, starts the show.
    Tap(PlayButton);
    ASSERT_TRUE(WaitForMark("book-playing", 15000)) << "one tap on Play did not start the show";
    Sleep(4500);
    Screenshot(L"book-e2e-playing");
    EXPECT_TRUE(WaitForSpread(Colours[3], Colours[4], 60000, L"book-e2e-spread-2"));
    // The last turn has ended (a screenshot of its closing frames shows the same colours).
    ASSERT_TRUE(WaitForMark("book-spread 6", 60000)) << "the show did not turn to the last spread";
    const BitmapPtr last = WaitForSpread(Colours[5], Colours[6], 60000, L"book-e2e-last-spread");
    ASSERT_TRUE(last) << "the show did not reach the last spread";
    // Stopped there: the same spread a while later.
    Sleep(4000);
    const BitmapPtr after = SettledScreenshot(AboveTheBar, L"book-e2e-end");
    EXPECT_LT(AreaDifference(last.get(), after.get(), AboveTheBar), 0.02);
    EXPECT_TRUE(NearColour(PixelAt(after.get(), LeftPhoto.x, LeftPhoto.y), Colours[5], 40));

    // The bar is back at the end; one tap on its back button leaves the book for the editor.
    Tap(BackButton);
    const BitmapPtr back = ScreenshotWhen(
        [&](GpBitmap* shot) { return AreaDifference(editor.get(), shot, RECT{144, 98, 880, 508}) < 0.1; }, 30000,
        L"book-e2e-back");
    EXPECT_LT(AreaDifference(editor.get(), back.get(), RECT{144, 98, 880, 508}), 0.1)
        << "one tap on the back button did not return to the editor";
}

}  // namespace
