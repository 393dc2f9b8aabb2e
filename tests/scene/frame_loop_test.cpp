// The frame clock and the frame loop's rules, without a window.
#include <gtest/gtest.h>

#include <windows.h>
#include <dbt.h>

#include <vector>

#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "scene/frame_clock.h"
#include "scene/frame_demand.h"
#include "scene/render_window.h"
#include "scene/scene_hooks.h"
#include "scene/scene_item.h"
#include "scene/scene_seams.h"
#include "scene/screen_table.h"
#include "scene_environment.h"

namespace {

// The difference is taken in unsigned 32-bit arithmetic, so it survives the wrap: 5 - 0xFFFFFFF6
// is 15. It has to come before the conversion to float, because at 2160000000 a float moves in
// steps of 256 and 15 ms would vanish. Results above one second are cut to one, so a stall doesn't
// make animations leap.
TEST(FrameClock, ElapsedSurvivesLongUptimeAndTheWrap)
{
    struct Row {
        const char* what;
        DWORD last, now;
        float seconds;
    };
    const Row rows[] = {
        {"a 15 ms frame at start", 1000, 1015, 0.015f},
        {"a 15 ms frame after 25 days", 2160000000u, 2160000015u, 0.015f},
        {"a 15 ms frame past 2^31", 0x7FFFFFF8u, 0x80000007u, 0.015f},
        {"a 15 ms frame across the 49.7-day wrap", 0xFFFFFFF6u, 5, 0.015f},
        {"no time", 77, 77, 0.0f},
        {"a 1.2 s stall is one second of animation", 5000, 6200, 1.0f},
        {"a stall of hours", 0, 3600000, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(FrameElapsedSeconds(row.now, row.last), row.seconds, 1e-6f);
    }
}

// FrameClock takes a plain function for its time source, so the time the tests set is kept in a
// global.
DWORD FakeNow = 0;
DWORD FakeClock() { return FakeNow; }

TEST(FrameClock, StartsOnceAndMovesOnWithEveryFrame)
{
    // 256 ms before the tick count wraps: the first step of 100 stays below the wrap and the next
    // one of 300 crosses it.
    FakeNow = 0xFFFFFF00u;
    FrameClock clock(FakeClock);
    clock.StartOnce();
    FakeNow += 100;
    clock.StartOnce();  // a later message does not restart it
    EXPECT_NEAR(clock.Tick(), 0.1f, 1e-6f);
    FakeNow += 300;  // wraps
    // Moves the clock's mark without reporting anything, so the 300 ms before it are missing from
    // the next Tick, which gives 16 ms and not 316.
    clock.Touch();   // slideshow work: not frame time
    FakeNow += 16;
    EXPECT_NEAR(clock.Tick(), 0.016f, 1e-6f);
    // Tick moved the mark as well, so asking again at the same time gives nothing.
    EXPECT_NEAR(clock.Tick(), 0.0f, 1e-6f);
}

// Only for WM_TIMER does wParam name a timer: a button press that happens to carry 113 is still a
// frame. A timer nobody knows falls back to a frame too.
TEST(FrameLoop, StoredMessagesGoWhereTheirTimerSays)
{
    struct Row {
        UINT message;
        WPARAM wParam;
        StoredAction action;
    };
    const Row rows[] = {
        {WM_TIMER, 111, StoredAction::Frame},          {WM_TIMER, 112, StoredAction::StartLoaders},
        {WM_TIMER, 113, StoredAction::SlideshowTimer}, {WM_TIMER, 114, StoredAction::SlideshowTimer},
        {WM_TIMER, 117, StoredAction::AlbumBookTimer}, {WM_TIMER, 118, StoredAction::AlbumBookTimer},
        {WM_TIMER, 999, StoredAction::Frame},
        {WM_LBUTTONDOWN, 113, StoredAction::Frame},    {2135, 0, StoredAction::Frame},
        {WM_GESTURE, 0, StoredAction::Frame},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "message " << row.message << " wParam " << row.wParam);
        EXPECT_EQ(ClassifyStoredMessage(row.message, row.wParam), row.action);
    }
}

// What the screens' optional slots received: the screen and the timer id or message.
struct SlotCall {
    int screen;
    UINT_PTR what;
};
// The recorders are plain functions in a table and can carry no state of their own, so they write
// to this global.
std::vector<SlotCall> SlotCalls;
// The slot is not told which screen it belongs to, so the screen number is built into the function
// as a template argument.
template <int Screen>
void RecordTimer(WPARAM timerId, LPARAM)
{
    SlotCalls.push_back({Screen, timerId});
}
template <int Screen>
INT_PTR RecordChildMessage(UINT message, WPARAM, LPARAM)
{
    SlotCalls.push_back({Screen, message});
    // Nonzero and different for each screen, so the test can tell the slot's own answer from a
    // TRUE or FALSE of the window procedure.
    return 0x5A + Screen;
}

// The current screen decides who gets a message, not the timer id: the slideshow toolbar timer
// reaches the album book while that is in front. A timer counts as handled even when no slot takes
// it, so the answer is TRUE; a child message without a slot answers FALSE. Screen -1 stands for no
// screen and must not be used as an index into the table.
TEST(FrameLoop, ScreenTimersAndChildMessagesReachOnlyTheCurrentScreensSlots)
{
    // The table is a plain global, so a copy taken here is enough to put every slot back at the
    // end.
    const ScreenTableSlots saved = ScreenTable;
    const int savedScreen = CurrentScreen;
    ScreenTable.timer[ScreenSlideshow] = RecordTimer<ScreenSlideshow>;
    ScreenTable.timer[ScreenAlbumBook] = RecordTimer<ScreenAlbumBook>;
    ScreenTable.childMessage[ScreenSaveAs] = RecordChildMessage<ScreenSaveAs>;
    ScreenTable.childMessage[ScreenAlbumBrowser] = RecordChildMessage<ScreenAlbumBrowser>;
    struct Row {
        int current;
        UINT message;
        WPARAM wParam;
        int reached;  // the screen whose slot got it, -1 for none
        INT_PTR answer;
    };
    const Row rows[] = {
        {ScreenSlideshow, WM_TIMER, SlideshowToolbarTimerId, ScreenSlideshow, TRUE},
        {ScreenSlideshow, WM_TIMER, SlideshowDelayTimerId, ScreenSlideshow, TRUE},
        {ScreenAlbumBook, WM_TIMER, SlideshowToolbarTimerId, ScreenAlbumBook, TRUE},
        {ScreenAlbumBook, WM_TIMER, AlbumBookTimerId, ScreenAlbumBook, TRUE},
        {ScreenBrowse, WM_TIMER, SlideshowDelayTimerId, -1, TRUE},
        {ScreenViewer, WM_TIMER, AlbumBookTimerId, -1, TRUE},
        {ScreenSaveAs, WM_CTLCOLOREDIT, 0, ScreenSaveAs, 0x5A + ScreenSaveAs},
        {ScreenAlbumBrowser, WM_COMMAND, MAKEWPARAM(7, EN_CHANGE), ScreenAlbumBrowser, 0x5A + ScreenAlbumBrowser},
        {ScreenBrowse, WM_CTLCOLOREDIT, 0, -1, FALSE},
        {ScreenSlideshow, WM_COMMAND, MAKEWPARAM(7, EN_CHANGE), -1, FALSE},
        {-1, WM_TIMER, SlideshowDelayTimerId, -1, TRUE},
        {-1, WM_CTLCOLOREDIT, 0, -1, FALSE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "screen " << row.current << " message " << row.message << " wParam "
                                        << row.wParam);
        CurrentScreen = row.current;
        SlotCalls.clear();
        // The procedure is called directly with no window handle, which keeps the queue and the
        // real window out of the test.
        EXPECT_EQ(RenderWindowProc(nullptr, row.message, row.wParam, 0), row.answer);
        if (row.reached < 0) {
            EXPECT_TRUE(SlotCalls.empty());
        } else {
            // Fatal, because the next lines read the first entry.
            ASSERT_EQ(SlotCalls.size(), 1u);
            EXPECT_EQ(SlotCalls[0].screen, row.reached);
            // Timer slots record the timer id, child message slots the message number.
            EXPECT_EQ(SlotCalls[0].what, row.message == WM_TIMER ? row.wParam : row.message);
        }
    }
    CurrentScreen = savedScreen;
    ScreenTable = saved;
}

// Typed characters need the scene window itself in front, so text typed while the main window has
// the focus makes no frame. Other messages accept either of the two. With no foreground window,
// which Windows reports as null, nothing is drawn.
TEST(FrameLoop, TypedCharactersNeedTheSceneWindowInFront)
{
    // Made-up values that differ from each other; no windows stand behind them, so the answers
    // rest on comparing handles.
    const HWND scene = reinterpret_cast<HWND>(0x10);
    const HWND main = reinterpret_cast<HWND>(0x20);
    const HWND other = reinterpret_cast<HWND>(0x30);
    struct Row {
        UINT message;
        HWND foreground;
        bool frame;
    };
    const Row rows[] = {
        {WM_TIMER, scene, true},    {WM_TIMER, main, true},       {WM_TIMER, other, false},
        {WM_MOUSEMOVE, main, true}, {WM_CHAR, scene, true},       {WM_CHAR, main, false},
        {WM_CHAR, other, false},    {WM_LBUTTONUP, nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "message " << row.message << " foreground " << row.foreground);
        EXPECT_EQ(FrameAllowed(row.message, row.foreground, scene, main), row.frame);
    }
}

// The hook installed below is a lambda without captures, so it counts in a global.
int DriveChanges = 0;

// Only a completed arrival or removal reaches the hook. A mere query about removal and the general
// change of device nodes do not, since the first may still be refused and the second names no
// drive. The answer is FALSE in each case.
TEST(FrameLoop, DrivesArrivingOrGoingReachTheListThroughItsHook)
{
    const SceneHookTable saved = SceneHooks;
    SceneHooks.drivesChanged = [] { ++DriveChanges; };
    struct Row {
        WPARAM event;
        int calls;
    };
    const Row rows[] = {
        {DBT_DEVICEARRIVAL, 1},
        {DBT_DEVICEREMOVECOMPLETE, 1},
        {DBT_DEVNODES_CHANGED, 0},
        {DBT_DEVICEQUERYREMOVE, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "event " << row.event);
        // Reset for each row so that every event is counted by itself.
        DriveChanges = 0;
        EXPECT_EQ(RenderWindowProc(nullptr, WM_DEVICECHANGE, row.event, 0), FALSE);
        EXPECT_EQ(DriveChanges, row.calls);
    }
    SceneHooks.drivesChanged = nullptr;  // nothing installed: the window goes on alone
    EXPECT_EQ(RenderWindowProc(nullptr, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0), FALSE);
    SceneHooks = saved;
}

// Once requested, the loop runs for SettleFrames frames even if nothing needs them; the last of
// these is the first whose needs decide. A need keeps the loop going but does not start the
// settling again, so the next frame without needs ends it at once.
TEST(FrameDemand, FramesGoOnWhileAnythingNeedsThemAndStopWhenSettled)
{
    struct Row {
        const char* what;
        FrameNeeds needs;
        bool running;
    };
    const Row rows[] = {
        {"nothing moves or waits", {}, false},
        {"an item travels toward its key", {true, false, false, false}, true},
        {"the screen animates on its own", {false, true, false, false}, true},
        {"the device is lost", {false, false, true, false}, true},
        {"cards wait to become textures", {false, false, false, true}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FrameDemand demand;
        EXPECT_FALSE(demand.running());
        EXPECT_TRUE(demand.Request()) << "an idle loop is started";
        EXPECT_FALSE(demand.Request()) << "a running one is not started again";
        // Starts at 1 and so makes one frame fewer than SettleFrames, leaving the deciding frame
        // to the row's own needs.
        for (int frame = 1; frame < SettleFrames; ++frame)
            EXPECT_TRUE(demand.AfterFrame({})) << "settle frame " << frame;
        EXPECT_EQ(demand.AfterFrame(row.needs), row.running);
        EXPECT_EQ(demand.running(), row.running);
        EXPECT_FALSE(demand.AfterFrame({})) << "once nothing needs frames any more";
        EXPECT_TRUE(demand.Request()) << "and a request starts it again";
    }
}

// Read by a lambda without captures, so the test switches the answer through this global.
bool ShowAnimates = false;

TEST(FrameDemand, AScreenDrawsAtFullRateOnlyWhileItsAnimatingSlotSaysSo)
{
    const ScreenAnimatingFn saved = ScreenTable.animating[ScreenSlideshow];
    ScreenTable.animating[ScreenSlideshow] = [] { return ShowAnimates; };
    for (bool animates : {true, false}) {
        ShowAnimates = animates;
        // Goes one past the table at both ends, -1 and ScreenCount, where the function must answer
        // false without reading a slot.
        for (int screen = -1; screen <= ScreenCount; ++screen) {
            SCOPED_TRACE(screen);
            // The other screens have no slot here; a number outside the table none at all.
            EXPECT_EQ(ScreenAnimatesItself(screen), animates && screen == ScreenSlideshow);
        }
    }
    ScreenTable.animating[ScreenSlideshow] = saved;
}

// The real 3-D window's loop, with a screen of one item that a test may send on a move, whose
// frames and input are counted.
class FrameLoopWindow : public testing::Test {
protected:
    // Replaces the slots of the screen that is current and leaves CurrentScreen alone, so the real
    // window procedure runs its normal path into the counters here.
    void SetUp() override
    {
        if (!SceneAvailable())
            GTEST_SKIP() << "no 3-D window";
        savedScreen_ = CurrentScreen;
        savedRender_ = ScreenTable.render[CurrentScreen];
        savedInput_ = ScreenTable.handleInput[CurrentScreen];
        // Drawing the item is what carries it along its move: without it the item would never
        // arrive and the frames would not stop.
        ScreenTable.render[CurrentScreen] = [](float elapsed) {
            ++Frames;
            Item.Draw(elapsed);
            return 0;
        };
        ScreenTable.handleInput[CurrentScreen] = [](HWND, UINT message, WPARAM, LPARAM) {
            // Keeps the time stamp of the stored message, not the current time. Only
            // WM_LBUTTONDOWN is recorded, which the double tap test relies on.
            if (message == WM_LBUTTONDOWN)
                PressTime = StoredInputMessage.time;
            return 0;
        };
        Item.Init();
        Item.draw = [](float elapsed, CSceneItem* item) {
            item->BeginFrame(elapsed);
            return item->EndFrame();
        };
        // A move takes 0.3 s, long enough for several frames and far below the waits of the tests.
        Item.duration = 0.3f;
        Item.SetKey({});
        // Frames are only drawn while one of the program's own windows is in front.
        SetForegroundWindow(RenderWindow);
        // Static, so it still holds the count of the test before.
        Frames = 0;
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp skipped the test, and then nothing was saved that could be
        // put back.
        if (!SceneAvailable())
            return;
        ScreenTable.render[savedScreen_] = savedRender_;
        ScreenTable.handleInput[savedScreen_] = savedInput_;
        // The item outlives the test, so its keys and its draw function are cleared here.
        Item.Init();
    }

    // Takes and handles the thread's messages for ms milliseconds.
    static void Pump(DWORD ms)
    {
        // The 64-bit tick count does not wrap, so comparing times directly is sound.
        const ULONGLONG end = GetTickCount64() + ms;
        for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
            // Sleeps until a message comes or the rest of the time is over. The loop condition
            // keeps end - now above zero, so the wait never turns into a huge unsigned number.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
            MSG message;
            // Empties the queue before waiting again, because the wait wakes for new messages and
            // not for those already seen and left behind.
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }
    // Pumps until the frame timer stops; false when it still ran after ms milliseconds.
    static bool PumpUntilIdle(DWORD ms)
    {
        for (const ULONGLONG end = GetTickCount64() + ms; GetTickCount64() < end;) {
            // Looks every 50 ms, so a loop that stops early ends the wait early. The limit can be
            // overrun by up to one such step.
            Pump(50);
            if (!FramesRunning())
                return true;
        }
        return false;
    }

    // Static because the screen's slots are plain functions and have no fixture to reach.
    static int Frames;
    static DWORD PressTime;
    static CSceneItem Item;
    int savedScreen_ = 0;
    ScreenRenderFn savedRender_ = nullptr;
    ScreenHandleInputFn savedInput_ = nullptr;
};
int FrameLoopWindow::Frames = 0;
DWORD FrameLoopWindow::PressTime = 0;
CSceneItem FrameLoopWindow::Item;

TEST_F(FrameLoopWindow, DrawsWhileAnItemMovesThenSleepsUntilInputComes)
{
    SceneTransform target;
    target.x = 100;
    // Added behind the resting key from SetUp, so the item has somewhere to travel. On arrival the
    // old key is dropped and one is left, which is what the size check looks for.
    Item.AddKey(target, nullptr);
    RequestFrames();
    ASSERT_TRUE(PumpUntilIdle(10000)) << "the frames stop once the move is over";
    EXPECT_EQ(Item.keys.size(), 1u) << "the item arrived before the frames stopped";
    EXPECT_EQ(Item.keys.front().transform.x, 100.0f);
    EXPECT_GE(Frames, 2) << "the move was drawn over frames of its own";

    const int settled = Frames;
    // Longer than a whole move, so a frame timer still running would have drawn something by now.
    Pump(400);
    EXPECT_EQ(Frames, settled) << "nothing moves, so nothing is drawn";

    PostMessageW(RenderWindow, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    Pump(100);
    EXPECT_GT(Frames, settled) << "input draws again";
    EXPECT_TRUE(PumpUntilIdle(5000)) << "and the loop goes back to sleep";
}

TEST_F(FrameLoopWindow, APressIsTimedByItsMessageNotByTheFrameThatHandlesIt)
{
    PressTime = 0;
    PostMessageW(RenderWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    // Read right after posting, so it is the press's own time give or take a tick.
    const DWORD posted = GetTickCount();
    // Sleep handles no messages, so the press stays in the queue for the full 400 ms.
    Sleep(400);  // a slow frame: the press waits in the queue
    Pump(100);
    ASSERT_NE(PressTime, 0u) << "the press reached the screen";
    // Handled at least 400 ms after it was posted: a time before half of that is the press's own.
    EXPECT_LT(static_cast<LONG>(PressTime - posted), 200) << "the press's own time, not the time it was handled";
    // Lets the button go again, so that no press is left open for the next test.
    PostMessageW(RenderWindow, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    PumpUntilIdle(5000);
}

TEST_F(FrameLoopWindow, TheSecondOfTwoQuickTapsIsAPressToo)
{
    ASSERT_NE(GetClassLongPtrW(RenderWindow, GCL_STYLE) & CS_DBLCLKS, 0u)
        << "the window's class reports double clicks, so a quick second tap comes as one";
    const POINT at{10, 10};
    // Windows makes double clicks out of real input, not out of posted messages, so the second one
    // is posted as such. The fixture records WM_LBUTTONDOWN alone: PressTime is set in the second
    // round only if the window hands the double click on as an ordinary press.
    for (UINT press : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}) {
        SCOPED_TRACE(press);
        PressTime = 0;
        PostMessageW(RenderWindow, press, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageW(RenderWindow, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        Pump(100);
        EXPECT_NE(PressTime, 0u) << "the screen saw a press";
    }
    PumpUntilIdle(5000);
}

// While a loss is played, the script replaces the device's answer: lost twice, then not reset
// once. After that it passes on whatever it is given, good or bad, until EndOfLoss moves to the
// next loss. The script here holds two, so the second round must repeat the first.
TEST(DeviceLossScript, ReportsLostThenNotResetOncePerLoss)
{
    DeviceLossScript script(2);
    for (int loss = 0; loss < 2; ++loss) {
        SCOPED_TRACE(loss);
        EXPECT_EQ(script.Filter(D3D_OK), D3DERR_DEVICELOST);
        EXPECT_EQ(script.Filter(D3D_OK), D3DERR_DEVICELOST);
        EXPECT_EQ(script.Filter(D3D_OK), D3DERR_DEVICENOTRESET);
        EXPECT_EQ(script.Filter(D3D_OK), D3D_OK);  // then the device's own answer
        EXPECT_EQ(script.Filter(D3DERR_DEVICENOTRESET), D3DERR_DEVICENOTRESET);
        script.EndOfLoss();
    }
    // With -1 the script is off and the device's answer comes through from the first call.
    DeviceLossScript off(-1);
    EXPECT_EQ(off.Filter(D3D_OK), D3D_OK);
}

}  // namespace
