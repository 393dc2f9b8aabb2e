// The busy pop-up: a real pop-up on its own thread over a striped backdrop, finished at once
// or through its success picture, beside nested modal loops of the test's (GUI) thread.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/busy_popup.h"
#include "foundation/image_helpers.h"
#include "foundation/modal_loop.h"
#include "skin_test_support.h"
#include "support/action_window.h"
#include "support/unix_tool.h"

namespace {

constexpr RECT WholeScreen{0, 0, 1024, 600};
constexpr RECT FrameArea{482, 240, 542, 300};
constexpr RECT SuccessArea{337, 135, 687, 465};
constexpr RECT TextArea{407, 300, 617, 400};
constexpr BYTE TextGrey = 0x84;
constexpr const wchar_t* SuccessSeam = L"PICTOVA_TEST_BUSY_SUCCESS_MS";

// Handles this thread's messages until the condition holds; false when it still does not
// after a long while (a hang guard, far above any expected wait).
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds longest = std::chrono::seconds(30))
{
    const auto limit = std::chrono::steady_clock::now() + longest;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, 0);
        PumpMessages();
    }
    return true;
}

// The pop-up shown by the last ShowBusyPopup: the call returns at once, the window follows.
HWND ShownPopup()
{
    WaitUntil([] { return BusyPopupWindow.load() != nullptr; });
    return BusyPopupWindow;
}

bool PopupGone() { return BusyPopupThread.load() == nullptr && BusyPopupWindow.load() == nullptr; }

// The screen's pixels in an area, as 0xAARRGGBB, once the display has caught up.
std::vector<DWORD> ScreenPixels(const RECT& area)
{
    LetDisplayCatchUp();
    std::vector<DWORD> pixels;
    const BitmapPtr screen = CaptureScreenBitmap();
    const int width = area.right - area.left;
    const BitmapBitsLock lock(screen.get(), Gdiplus::GpRect(area.left, area.top, width, area.bottom - area.top),
                              Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
    if (!lock)
        return pixels;
    for (int y = 0; y < area.bottom - area.top; ++y) {
        const auto* row = reinterpret_cast<const DWORD*>(lock.row(y));
        pixels.insert(pixels.end(), row, row + width);
    }
    return pixels;
}

BYTE Red(DWORD p) { return static_cast<BYTE>(p >> 16); }
BYTE Green(DWORD p) { return static_cast<BYTE>(p >> 8); }
BYTE Blue(DWORD p) { return static_cast<BYTE>(p); }
bool Near(BYTE a, BYTE b, int tolerance) { return std::abs(a - b) <= tolerance; }

// Pixels of the text's grey in the text area: the glyphs' solid cores.
int TextInk()
{
    int ink = 0;
    for (const DWORD p : ScreenPixels(TextArea))
        ink += Near(Red(p), TextGrey, 6) && Near(Green(p), TextGrey, 6) && Near(Blue(p), TextGrey, 6);
    return ink;
}

// How many of the success (or another end) picture's opaque pixels show on the screen as they
// are, out of all of them (the text area left out, where the final text covers the picture).
double SuccessPictureShown(const wchar_t* name = L"dialog_succeed.png")
{
    const BitmapPtr picture = LoadImageResourceOrFile(name, InstanceHandle);
    const std::vector<DWORD> screen = ScreenPixels(SuccessArea);
    const int width = SuccessArea.right - SuccessArea.left;
    const int height = SuccessArea.bottom - SuccessArea.top;
    const BitmapBitsLock lock(picture.get(), Gdiplus::GpRect(0, 0, width, height), Gdiplus::ImageLockModeRead,
                              PixelFormat32bppARGB);
    if (!lock || screen.size() != static_cast<size_t>(width) * height)
        return 0;
    int opaque = 0, same = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const POINT onScreen{SuccessArea.left + x, SuccessArea.top + y};
            const DWORD want = reinterpret_cast<const DWORD*>(lock.row(y))[x];
            if ((want >> 24) != 0xff || PtInRect(&TextArea, onScreen))
                continue;
            const DWORD got = screen[static_cast<size_t>(y) * width + x];
            ++opaque;
            same += Near(Red(got), Red(want), 3) && Near(Green(got), Green(want), 3) && Near(Blue(got), Blue(want), 3);
        }
    }
    return opaque ? static_cast<double>(same) / opaque : 0;
}

// Whether the animation's area changes while it is watched for that long.
bool FrameAreaChangesWithin(std::chrono::milliseconds watch)
{
    const std::vector<DWORD> first = ScreenPixels(FrameArea);
    return !first.empty() && WaitUntil([&] { return ScreenPixels(FrameArea) != first; }, watch);
}

// The animation moves on (a frame every half second).
bool Animates() { return FrameAreaChangesWithin(std::chrono::seconds(30)); }

// Sets a variable for the test's lifetime and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name)
    {
        wchar_t old[64];
        const DWORD length = GetEnvironmentVariableW(name, old, ARRAYSIZE(old));
        had_ = length > 0 && length < ARRAYSIZE(old);
        if (had_)
            old_ = old;
        SetEnvironmentVariableW(name, value);
    }
    ~ScopedVariable() { SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const wchar_t* name_;
    bool had_ = false;
    std::wstring old_;
};

}  // namespace

class BusyPopup : public SkinSuite<Backdrop> {
protected:
    void SetUp() override
    {
        SkinSuite::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(PopupGone());
    }
    // Never leaves a pop-up behind for the next test.
    void TearDown() override
    {
        CloseBusyPopup();
        EXPECT_TRUE(PopupGone());
        LetDisplayCatchUp();
    }
};

TEST_F(BusyPopup, ShowsOnItsOwnThreadOverTheDarkenedScreenAndClosesWhenFinishedAtOnce)
{
    LetDisplayCatchUp();
    const auto asked = std::chrono::steady_clock::now();
    ShowBusyPopup(L"Saving the photo...");
    const auto returned = std::chrono::steady_clock::now();
    RecordProperty("show_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                   returned - asked).count()));

    const HWND popup = ShownPopup();
    const HANDLE thread = BusyPopupThread;
    ASSERT_TRUE(popup && IsWindow(popup)) << "the window appears";
    ASSERT_TRUE(thread);
    EXPECT_TRUE(IsWindowVisible(popup));
    const DWORD popupThread = GetWindowThreadProcessId(popup, nullptr);
    EXPECT_NE(popupThread, GetCurrentThreadId());
    EXPECT_EQ(popupThread, GetThreadId(thread));
    HWND found = nullptr;
    EnumThreadWindows(
        popupThread,
        [](HWND window, LPARAM out) {
            *reinterpret_cast<HWND*>(out) = window;
            return IsWindowVisible(window) ? FALSE : TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    EXPECT_EQ(found, popup);
    RECT place{};
    GetWindowRect(popup, &place);
    EXPECT_TRUE(EqualRect(&place, &WholeScreen));
    EXPECT_TRUE(GetWindowLongPtrW(popup, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) << "not in the task bar";
    EXPECT_EQ(GetWindow(popup, GW_OWNER), nullptr);

    // The screen beneath shows through darkened by half; the text and the animation show.
    const std::vector<DWORD> corner = ScreenPixels(RECT{32, 10, 33, 11});
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_NEAR(Red(corner[0]), GetRValue(Backdrop::Bright) / 2, 6) << std::hex << corner[0];
    EXPECT_NEAR(Green(corner[0]), GetGValue(Backdrop::Bright) / 2, 6) << std::hex << corner[0];
    EXPECT_NEAR(Blue(corner[0]), GetBValue(Backdrop::Bright) / 2, 6) << std::hex << corner[0];
    EXPECT_GT(TextInk(), 40);
    EXPECT_LT(SuccessPictureShown(), 0.5) << "the success picture waits for the end";
    EXPECT_TRUE(Animates());

    LetDisplayCatchUp();
    const UnixToolResult shot =
        RunUnixTool("import -window root '" + HostPath(ScreenshotPath(L"busy_popup")) + "'", 20000);
    EXPECT_TRUE(shot.finished && shot.status == 0) << shot.output;

    FinishBusyPopup(nullptr, false);
    ASSERT_TRUE(WaitUntil(PopupGone)) << "finished at once, the pop-up closes and its thread ends";
    EXPECT_FALSE(IsWindow(popup));
}

TEST_F(BusyPopup, SuccessPictureStaysWithTheFinalTextUntilTappedOrItsTimeIsUp)
{
    struct Row {
        const wchar_t* finalText;
        const wchar_t* seconds;  // how long the success picture stays
        bool tap;
    };
    const Row rows[] = {
        {L"", L"600000", true},     // never over within the test: only the tap ends it
        {L"Saved.", L"300", false}, // ends on its own
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "final text \"" << row.finalText << "\", tap " << row.tap);
        const ScopedVariable duration(SuccessSeam, row.seconds);
        ShowBusyPopup(L"Exporting the album...");
        const HWND popup = ShownPopup();
        ASSERT_TRUE(popup);
        // A tap while the animation runs changes nothing.
        SendMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(500, 300));
        EXPECT_TRUE(IsWindow(popup));

        FinishBusyPopup(row.finalText, true);
        if (row.tap) {
            ASSERT_TRUE(WaitUntil([] { return SuccessPictureShown() > 0.9; })) << "the success picture shows";
            EXPECT_TRUE(IsWindow(popup));
            EXPECT_EQ(TextInk(), 0) << "the running text is replaced by the (empty) final text";
            // Three frames' time: the animation would have moved on.
            EXPECT_FALSE(FrameAreaChangesWithin(std::chrono::milliseconds(1500))) << "the animation has stopped";
            EXPECT_TRUE(IsWindow(popup)) << "still up long after the animation's next frame";
            PostMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(500, 300));
        }
        ASSERT_TRUE(WaitUntil(PopupGone));
        EXPECT_FALSE(IsWindow(popup));
    }
}

TEST_F(BusyPopup, FinalTextShowsOnTheSuccessOrTheFailurePicture)
{
    const ScopedVariable duration(SuccessSeam, L"600000");
    const struct {
        BusyEnd end;
        const wchar_t* text;
        const wchar_t* shown;
        const wchar_t* notShown;
    } rows[] = {
        {BusyEnd::Success, L"The album is saved.", L"dialog_succeed.png", L"dialog_failed.png"},
        {BusyEnd::Failure, L"The file could not be saved.", L"dialog_failed.png", L"dialog_succeed.png"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "final text \"" << row.text << "\"");
        ShowBusyPopup(L"");
        const HWND popup = ShownPopup();
        ASSERT_TRUE(popup);
        EXPECT_EQ(TextInk(), 0);
        EndBusyPopup(row.text, row.end);
        ASSERT_TRUE(WaitUntil([&row] { return SuccessPictureShown(row.shown) > 0.9; }));
        EXPECT_LT(SuccessPictureShown(row.notShown), 0.5);
        EXPECT_GT(TextInk(), 40);
        PostMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(500, 300));
        ASSERT_TRUE(WaitUntil(PopupGone));
    }
}

TEST_F(BusyPopup, NextPopupWaitsUntilTheLastOneHasClosed)
{
    const ScopedVariable duration(SuccessSeam, L"300");
    ShowBusyPopup(L"Saving the photo...");
    const HWND first = ShownPopup();
    ASSERT_TRUE(first);
    FinishBusyPopup(L"Saved.", true);
    ShowBusyPopup(L"Saving the next photo...");
    EXPECT_FALSE(IsWindow(first)) << "the first pop-up had closed before the second one opened";
    const HWND second = ShownPopup();
    ASSERT_TRUE(second && IsWindow(second));
    EXPECT_NE(second, first);
}

TEST_F(BusyPopup, CloseEndsItAtOnceInAnyState)
{
    const ScopedVariable duration(SuccessSeam, L"600000");
    for (const bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "showing the success picture" : "animating");
        ShowBusyPopup(L"Printing...");
        const HWND popup = ShownPopup();
        ASSERT_TRUE(popup);
        if (finished) {
            FinishBusyPopup(L"Printed.", true);
            ASSERT_TRUE(WaitUntil([] { return SuccessPictureShown() > 0.9; }));
        }
        // Takes the pop-up down itself when closing did not, so that a fault fails instead
        // of hanging for the success picture's whole time.
        std::atomic<bool> closed{false}, rescued{false};
        std::thread rescue([&] {
            for (int i = 0; i < 300 && !closed; ++i)
                Sleep(100);
            if (!closed) {
                rescued = true;
                PostMessageW(popup, WM_CLOSE, 0, 0);
            }
        });
        CloseBusyPopup();
        closed = true;
        rescue.join();
        EXPECT_FALSE(rescued);
        EXPECT_TRUE(PopupGone()) << "the thread has ended when the call returns";
        EXPECT_FALSE(IsWindow(popup));
    }
}

TEST_F(BusyPopup, PopupThatCannotStartLeavesNothingRunning)
{
    const HINSTANCE skin = InstanceHandle;
    InstanceHandle = nullptr;  // no template and no pictures
    ShowBusyPopup(L"Saving the photo...");
    InstanceHandle = skin;
    EXPECT_TRUE(WaitUntil(PopupGone)) << "the failed pop-up's thread ends";
    FinishBusyPopup(L"Saved.", true);  // nothing to finish
    EXPECT_TRUE(PopupGone());

    ShowBusyPopup(L"Saving the photo...");
    EXPECT_TRUE(ShownPopup()) << "the next pop-up starts normally";
}

TEST_F(BusyPopup, GuiLoopKeepsRunningWhileAPopupOpensAndCloses)
{
    ActionWindow actions;
    ASSERT_TRUE(actions.ok());
    DialogDone dialog;
    std::vector<std::string> events;
    actions.Post([&] {
        ShowBusyPopup(L"Saving the photo...");
        events.push_back(ShownPopup() ? "pop-up shown" : "pop-up missing");
        FinishBusyPopup(nullptr, false);
        actions.Repeat([&] {
            if (!PopupGone())
                return false;
            events.push_back("pop-up gone");
            actions.Post([&] {
                events.push_back("dialog still runs");
                dialog.Set();
            });
            return true;
        });
    });
    // A loop that lost its end fails the test instead of hanging it.
    const UniqueHandle loopEnded(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<bool> rescued{false};
    std::thread rescue([&] {
        if (WaitForSingleObject(loopEnded.get(), 30000) == WAIT_TIMEOUT) {
            rescued = true;
            dialog.Set();
        }
    });
    EXPECT_TRUE(RunModalLoop(dialog));
    SetEvent(loopEnded.get());
    rescue.join();
    EXPECT_FALSE(rescued);
    const std::vector<std::string> expected = {"pop-up shown", "pop-up gone", "dialog still runs"};
    EXPECT_EQ(events, expected) << "the pop-up closing ended the dialog's loop";
}

TEST_F(BusyPopup, PopupStaysUpWhileAGuiLoopEnds)
{
    ShowBusyPopup(L"Exporting the album...");
    const HWND popup = ShownPopup();
    ASSERT_TRUE(popup);

    ActionWindow actions;
    ASSERT_TRUE(actions.ok());
    DialogDone dialog;
    actions.Post([&] { actions.Post([&] { dialog.Set(); }); });
    EXPECT_TRUE(RunModalLoop(dialog));

    EXPECT_TRUE(IsWindow(popup));
    EXPECT_EQ(WaitForSingleObject(BusyPopupThread.load(), 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the pop-up's thread still runs";
    EXPECT_TRUE(Animates()) << "and its loop still turns";
    FinishBusyPopup(nullptr, false);
    EXPECT_TRUE(WaitUntil(PopupGone));
}
