// The slideshow as a user stops and pauses it: Pictova.exe on a folder of real photographs of
// several sizes, the show started from the browse screen's and from the viewer's play button,
// first with the settings as shipped and then with each effect chosen on the show's own effect
// menu; on each run a tap brings the toolbar, and one tap on Pause and one on Stop, at several
// moments after the toolbar came (a long change is still running at some of them), must act.
// What the program did is read from the marks it writes (PICTOVA_TEST_MARK_FILE).
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "support/peer_process.h"
#include "support/screen_driver.h"
#include "support/temp_folder.h"

namespace {

using namespace screen_driver;

constexpr wchar_t MainWindowClass[] = L"TAVO_Q58_PICTOVA";

// The browse screen's first card and play button; the viewer's play button.
constexpr POINT FirstCard{137, 220};
constexpr POINT BrowsePlay{773, 570};
constexpr POINT ViewerPlay{754, 564};
// The show: its photo, the toolbar's pause, stop and effect buttons, the effect menu's items.
constexpr POINT ShowPhoto{512, 200};
constexpr POINT Pause{322, 564};
constexpr POINT Stop{407, 564};
constexpr POINT EffectButton{577, 564};
constexpr POINT EffectItems[] = {{364, 468}, {469, 468}, {574, 468}, {679, 468}, {784, 468}};
enum Effect { AsShipped = -1, Cut = 0, Push, Iris, Mosaic, Random };

// Real photographs of three sizes (the largest the size of a camera's).
const char* const HostPhotoFiles[] = {
    "/usr/share/wallpapers/Volna/contents/images/5120x2880.jpg",
    "/usr/share/wallpapers/Kite/contents/images/2560x1600.jpg",
    "/usr/share/wallpapers/Path/contents/images/1280x1024.jpg",
};

enum class From { Browse, Viewer };

// One show: its effect, and when Pause and then Stop are tapped after the toolbar came.
// holdCheck: after the pause the toolbar is left to hide, and no photo may come meanwhile.
struct ShowRun {
    Effect effect;
    DWORD pauseAfterMs;
    DWORD stopAfterMs;
    bool holdCheck;
};

class SlideshowEndToEnd : public DrivenProgramTest {
protected:
    void SetUp() override
    {
        DrivenProgramTest::SetUp();
        if (IsSkipped())
            return;
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(MakePhoto(folder_.Child(L"photo" + std::to_wstring(10 + i) + L".jpg"), HostPhotoFiles[i], i));
        const std::wstring shown = folder_.path() + L"\\";
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, SettingsKeyPath, L"LastPath", REG_SZ, shown.c_str(),
                                  static_cast<DWORD>((shown.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        marks_ = folder_.Child(L"marks.txt");
        SetEnvironmentVariableW(L"PICTOVA_TEST_MARK_FILE", marks_.c_str());
    }
    void TearDown() override
    {
        program_.reset();
        SetEnvironmentVariableW(L"PICTOVA_TEST_MARK_FILE", nullptr);
        DrivenProgramTest::TearDown();
    }

    // The marks written so far, one a line (a screen's mark ends in its time).
    std::vector<std::string> Marks() const
    {
        const std::string text = TempFolder::ReadFileBytes(marks_);
        std::vector<std::string> lines;
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& line : Marks())
            n += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return n;
    }
    // Waits until more than `before` marks start with `prefix`; false after ms.
    bool WaitForMore(const std::string& prefix, int before, DWORD ms) const
    {
        for (const ULONGLONG end = GetTickCount64() + ms; Count(prefix) <= before; Sleep(100))
            if (GetTickCount64() > end)
                return false;
        return true;
    }
    // Taps the photo until the toolbar comes (a tap may meet it while it still moves away).
    bool BringToolbar()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int before = Count("toolbar-shown");
            Tap(ShowPhoto);
            if (WaitForMore("toolbar-shown", before, 15000))
                return true;
        }
        return false;
    }

    void StartProgram()
    {
        program_ = std::make_unique<PeerProcess>(L"" PICTOVA_EXE_PATH, L"");
        ASSERT_TRUE(WaitForMainWindow(MainWindowClass, program_->id(), 60000));
        ASSERT_TRUE(WaitForTitleBar(60000));
        ASSERT_TRUE(WaitForMore("first-frame", 0, 60000));
        Sleep(2000);  // the first page's cards
    }

    // Starts the show from the screen it returns to, and waits for its first photo.
    void StartShow(From from)
    {
        const int screens = Count("screen 3 ");
        const int slides = Count("slide");
        if (from == From::Browse) {
            // A long press selects the first card without opening it, once the cards stand (back
            // from a show they fly in again, and a loaded machine draws them late); then Play. A
            // loaded machine may let either go: while no switch began, both are made again (a
            // press selects the card it is on, so a second one changes nothing).
            bool switched = false;
            for (int attempt = 0; attempt < 3 && !switched; ++attempt) {
                SettledScreenshot(RECT{0, 60, 1024, 520});
                const int switches = Count("switch-start");
                Xdotool(MoveTo(FirstCard) + " sleep 0.1 mousedown 1 sleep 1.2 mouseup 1 sleep 0.3");
                Tap(BrowsePlay);
                switched = WaitForMore("switch-start", switches, 15000);
            }
        } else {
            if (!inViewer_) {
                const int viewers = Count("screen 2 ");
                Tap(FirstCard);
                ASSERT_TRUE(WaitForMore("screen 2 ", viewers, 60000)) << "the viewer did not open";
                inViewer_ = true;
            }
            Sleep(1000);  // the viewer's photo slides in; its bars show
            Tap(ViewerPlay);
        }
        ASSERT_TRUE(WaitForMore("screen 3 ", screens, 60000)) << "the show did not start";
        ASSERT_TRUE(WaitForMore("slide", slides, 60000)) << "no photo came";
    }

    // Chooses the effect on the show's own menu. This only sets the row up: a step that did not
    // take is tried again (the taps under test are Pause's and Stop's).
    void ChooseEffect(Effect effect)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            ASSERT_TRUE(BringToolbar());
            Sleep(700);
            Tap(EffectButton);
            Sleep(900);  // the menu rises and grows
            Tap(EffectItems[effect]);
            // A tap beside the toolbar closes the menu, and half a second later the toolbar.
            const int hidden = Count("toolbar-hidden");
            Sleep(300);
            Tap(ShowPhoto);
            if (WaitForMore("toolbar-hidden", hidden, 15000))
                return;
        }
        FAIL() << "the toolbar did not hide after the effect menu";
    }

    // Counts the photos that came between the last "toolbar-shown" mark and the first mark after
    // it that is named `until`.
    int SlidesWhileToolbarShown(const std::string& until) const
    {
        const std::vector<std::string> marks = Marks();
        size_t shown = marks.size();
        for (size_t i = 0; i < marks.size(); ++i)
            if (marks[i] == "toolbar-shown")
                shown = i;
        int slides = 0;
        for (size_t i = shown + 1; i < marks.size() && marks[i] != until; ++i)
            slides += marks[i] == "slide" ? 1 : 0;
        return slides;
    }

    // One row: the show started, its effect chosen, paused and stopped by single taps.
    void RunShow(From from, const ShowRun& run)
    {
        const char* const origin = from == From::Browse ? "screen 0 " : "screen 2 ";
        ASSERT_NO_FATAL_FAILURE(StartShow(from));
        if (run.effect != AsShipped) {
            ASSERT_NO_FATAL_FAILURE(ChooseEffect(run.effect));
            // A change with that effect has begun: long effects still run at the taps below.
            const int slides = Count("slide");
            ASSERT_TRUE(WaitForMore("slide", slides, 30000)) << "the show did not go on";
        }
        ASSERT_TRUE(BringToolbar()) << "a tap on the photo did not bring the toolbar";
        Sleep(run.pauseAfterMs);
        const int paused = Count("paused");
        Tap(Pause);
        ASSERT_TRUE(WaitForMore("paused", paused, 15000)) << "one tap on Pause did not pause the show";
        EXPECT_EQ(SlidesWhileToolbarShown("paused"), 0) << "the show went on while its toolbar showed";

        if (run.holdCheck) {
            // Left alone the toolbar hides after its time; paused, no photo comes after it.
            const int hidden = Count("toolbar-hidden");
            ASSERT_TRUE(WaitForMore("toolbar-hidden", hidden, 30000)) << "the toolbar did not hide";
            const int slides = Count("slide");
            Sleep(2500);  // more than two delays of the show as shipped
            EXPECT_EQ(Count("slide"), slides) << "the paused show went on";
            ASSERT_TRUE(BringToolbar());
        }
        Sleep(run.stopAfterMs);
        const int back = Count(origin);
        Tap(Stop);
        ASSERT_TRUE(WaitForMore(origin, back, 15000)) << "one tap on Stop did not leave the show";
    }

    // The program started, and the rows run in it one after the other.
    void RunShows(From from, std::initializer_list<ShowRun> runs)
    {
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        for (const ShowRun& run : runs) {
            SCOPED_TRACE(testing::Message() << "effect " << run.effect << " pause after " << run.pauseAfterMs
                                            << " ms, stop after " << run.stopAfterMs << " ms");
            ASSERT_NO_FATAL_FAILURE(RunShow(from, run));
        }
    }

    TempFolder folder_;
    std::wstring marks_;
    std::unique_ptr<PeerProcess> program_;
    bool inViewer_ = false;
};

TEST_F(SlideshowEndToEnd, FromTheBrowseScreenOneTapPausesAndStopsWithEachEffect)
{
    RunShows(From::Browse, {
                               {AsShipped, 300, 1500, true},
                               {Push, 1000, 300, false},
                               {Iris, 2000, 1000, false},
                               {Random, 600, 2500, false},
                           });
}

TEST_F(SlideshowEndToEnd, FromTheViewerOneTapPausesAndStopsWithEachEffect)
{
    RunShows(From::Viewer, {
                               {AsShipped, 1200, 300, true},
                               {Mosaic, 300, 2000, false},
                               {Cut, 2500, 700, false},
                           });
}

}  // namespace
