// Pinch zoom by the Windows zoom gesture and by the touch panel's two-finger reports.
#include "viewer_fixture.h"

#include <thread>
#include <vector>

#include "scene/render_window.h"
#include "viewer/touch_pinch.h"
#include "viewer/viewer_gestures.h"

using namespace ViewerGeometry;

namespace {

// A two-contact report with both points in screen pixels (A first).
TouchReport TwoFingers(int xA, int yA, int xB, int yB)
{
    // x is stored in quarter pixels and y in steps of 0.146484375 pixel. The cast cuts off
    // fractions, so y gets 0.5 added first: 300 gives exactly 2048, while 360 gives 2457.6 and is
    // stored as 2458.
    TouchReport report{};
    report.first.status[2] = 1;
    report.first.x = static_cast<uint16_t>(xA * 4);
    report.first.y = static_cast<uint16_t>(yA / 0.146484375 + 0.5);
    report.second.x = static_cast<uint16_t>(xB * 4);
    report.second.y = static_cast<uint16_t>(yB / 0.146484375 + 0.5);
    report.touchCount = 2;
    return report;
}

// The trackers' answers, short for the tables.
constexpr Action Still = Action::None;
constexpr Action In = Action::ZoomIn;
constexpr Action Out = Action::ZoomOut;

// Both points stay zero; the count of 1 is what ends a two-finger touch in the handover tests.
TouchReport OneFinger()
{
    TouchReport report{};
    report.touchCount = 1;
    return report;
}

}  // namespace

// The first distance after GID_BEGIN is just the reference, and the change after it decides the
// direction: 200, 230, 180 gives ZoomIn at 230 and nothing at 180. A change of 1 is enough, as
// from 9 to 10, and without GID_BEGIN the distances have no effect.
TEST(ZoomGesture, OneGestureZoomsAtMostOneStepInTheDirectionOfTheFirstChange)
{
    struct Step {
        DWORD id;
        ULONGLONG distance;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
        std::vector<Action> actions;
    } rows[] = {
        {"spread", {{GID_BEGIN, 0}, {GID_ZOOM, 200}, {GID_ZOOM, 230}, {GID_ZOOM, 180}, {GID_END, 0}},
         {Still, Still, In, Still, Still}},
        {"shrink then spread", {{GID_BEGIN, 0}, {GID_ZOOM, 200}, {GID_ZOOM, 150}, {GID_ZOOM, 400}, {GID_END, 0}},
         {Still, Still, Out, Still, Still}},
        {"unchanged", {{GID_BEGIN, 0}, {GID_ZOOM, 200}, {GID_ZOOM, 200}, {GID_END, 0}}, {Still, Still, Still, Still}},
        {"without a beginning", {{GID_ZOOM, 200}, {GID_ZOOM, 300}}, {Still, Still}},
        {"two gestures", {{GID_BEGIN, 0}, {GID_ZOOM, 9}, {GID_ZOOM, 10}, {GID_END, 0}, {GID_BEGIN, 0},
                          {GID_ZOOM, 10}, {GID_ZOOM, 9}, {GID_END, 0}},
         {Still, Still, In, Still, Still, Still, Out, Still}},
        {"rotation", {{GID_BEGIN, 0}, {GID_ROTATE, 100}, {GID_ROTATE, 900}, {GID_END, 0}},
         {Still, Still, Still, Still}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new tracker for each row, or the row without a beginning could start from state left
        // by the row before.
        ZoomGestureTracker tracker;
        // Must stop the test here on a mismatch, because the loop indexes actions by the positions
        // of steps.
        ASSERT_EQ(row.steps.size(), row.actions.size());
        for (size_t i = 0; i < row.steps.size(); ++i)
            EXPECT_EQ(tracker.OnGesture(row.steps[i].id, row.steps[i].distance), row.actions[i]) << "step " << i;
    }
}

// The distance between the contacts has to change by more than 100 pixels: 100 to 201 fires, 100
// to 200 does not, 300 to 199 fires ZoomOut. In the side slide both points move down 60 pixels and
// the distance stays 100, so nothing fires until it grows to 220. Two contacts on one spot have
// distance 0 and give the line no direction.
TEST(PinchTracker, FiresOncePerHundredPixelsAlongTheLineAndDropsSideSlides)
{
    struct Row {
        const char* name;
        std::vector<TouchReport> reports;
        std::vector<Action> actions;
    } rows[] = {
        {"spread 101", {TwoFingers(400, 300, 500, 300), TwoFingers(350, 300, 551, 300)}, {Still, In}},
        {"spread 100", {TwoFingers(400, 300, 500, 300), TwoFingers(350, 300, 550, 300)}, {Still, Still}},
        {"pinch 101", {TwoFingers(300, 300, 600, 300), TwoFingers(350, 300, 549, 300)}, {Still, Out}},
        {"spread 250 in one motion",
         {TwoFingers(400, 300, 500, 300), TwoFingers(350, 300, 551, 300), TwoFingers(350, 300, 551, 300),
          TwoFingers(300, 300, 653, 300)},
         {Still, In, Still, In}},
        {"side slide", {TwoFingers(400, 300, 500, 300), TwoFingers(400, 360, 500, 360),
                        TwoFingers(400, 360, 500, 360), TwoFingers(400, 360, 620, 360)},
         {Still, Still, Still, In}},
        {"one spot", {TwoFingers(400, 300, 400, 300), TwoFingers(400, 300, 400, 300)}, {Still, Still}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PinchTracker pinch;
        for (size_t i = 0; i < row.reports.size(); ++i)
            EXPECT_EQ(pinch.OnTwoContacts(row.reports[i]), row.actions[i]) << "report " << i;
    }
}

namespace {

// Kept outside SendGestures because the gesture info callback has no parameter through which a
// script could be passed.
std::vector<GESTUREINFO> GestureScript;
size_t GestureNext = 0;

BOOL WINAPI ScriptedGestureInfo(HGESTUREINFO, PGESTUREINFO info)
{
    // As with the Windows function, the caller must set cbSize before the call. A script that has
    // run out also answers FALSE.
    if (GestureNext >= GestureScript.size() || info->cbSize != sizeof(GESTUREINFO))
        return FALSE;
    *info = GestureScript[GestureNext++];
    return TRUE;
}

// cbSize is filled in because ScriptedGestureInfo overwrites the caller's whole structure with
// this one.
GESTUREINFO Gesture(DWORD id, ULONGLONG distance)
{
    GESTUREINFO info{};
    info.cbSize = sizeof info;
    info.dwID = id;
    info.ullArguments = distance;
    return info;
}

// Entries are handed out by call order, not by the handle in lParam, so the handler has to ask
// exactly once per WM_GESTURE to stay in step with the script. The handles start at 1 so that none
// is null.
void SendGestures(const std::vector<GESTUREINFO>& script)
{
    GestureScript = script;
    GestureNext = 0;
    ViewerScreen::Viewer.platform.getGestureInfo = ScriptedGestureInfo;
    for (size_t i = 0; i < script.size(); ++i)
        ViewerScreen::HandleInput(nullptr, WM_GESTURE, 0, static_cast<LPARAM>(i + 1));
    ViewerScreen::Viewer.platform.getGestureInfo = SystemGetGestureInfo;
}

}  // namespace

TEST_F(ViewerTest, ZoomGestureZoomsThePhotoOneStepAndRotationDoesNotTurnIt)
{
    SendGestures({Gesture(GID_BEGIN, 0), Gesture(GID_ZOOM, 200), Gesture(GID_ZOOM, 260), Gesture(GID_END, 0)});
    EXPECT_FLOAT_EQ(TargetScale(), 1.5f);
    EXPECT_EQ(ViewerScreen::Viewer.state.fitMode, FitFree);

    PlacePhoto(1024, 600, 1.0f);
    SendGestures({Gesture(GID_BEGIN, 0), Gesture(GID_ROTATE, 100), Gesture(GID_ROTATE, 900), Gesture(GID_END, 0)});
    // A zoom adds a second key to move towards; a single key means that no movement was started.
    EXPECT_EQ(ViewerScreen::Viewer.photoItem.keys.size(), 1u);
    EXPECT_FLOAT_EQ(ViewerScreen::Viewer.photoItem.keys.back().transform.rotation, 0.0f);
}

TEST_F(ViewerTest, PhotoAtItsLargestZoomIgnoresAFurtherPinch)
{
    PlacePhoto(1024, 600, 1.0f);
    SceneTransform key = ViewerScreen::Viewer.photoItem.keys.front().transform;
    key.sx = key.sy = 2.0f;
    ViewerScreen::Viewer.photoItem.SetKey(key);
    ViewerScreen::RunActionCode(Action::ZoomIn);
    EXPECT_EQ(ViewerScreen::Viewer.photoItem.keys.size(), 1u);
    EXPECT_FLOAT_EQ(TargetScale(), 2.0f);
}

namespace {

// Pumps this thread's messages until done() holds or about rounds x 10 ms passed.
template <typename Done>
bool PumpUntil(Done done, int rounds = 500)
{
    // The queue is emptied before done() is asked again. With a done() that is never true, this
    // simply pumps: 10 rounds take about 100 ms.
    for (int i = 0; i < rounds && !done(); ++i) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // New messages end the wait early, so a round may last less than 10 ms.
        if (!done())
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return done();
}

// Has no lock: the deliveries are expected on the test's own thread, while it pumps.
std::vector<DWORD> DeliveredOnThreads;
void RecordThread(const TouchReport&) { DeliveredOnThreads.push_back(GetCurrentThreadId()); }

class TouchHandoverTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        // STATIC is a system window class, so nothing has to be registered first.
        window_ = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                  nullptr, nullptr, nullptr);
        SetForegroundWindow(window_);
        PumpUntil([] { return false; }, 10);
    }
    void TearDown() override
    {
        // The handover may still hold window_ as its target, so it is closed before the window is
        // destroyed. This also runs after a skipped test, which never opened the handover.
        CloseTouchPinchHandover();
        DestroyWindow(window_);
        ViewerTest::TearDown();
    }
    // Windows may refuse SetForegroundWindow, so the tests ask for the actual result.
    bool InFront() const { return GetForegroundWindow() == window_; }
    // The reports as the panel's reader thread hands them over, one after another.
    static void FromReaderThread(std::vector<TouchReport> reports)
    {
        std::thread reader([reports] {
            for (const TouchReport& report : reports)
                TouchPinchCallback(report);
        });
        // The GUI thread blocks here without pumping, so TouchPinchCallback must not wait for it.
        // On return the callbacks have finished, but posted reports are still undelivered.
        reader.join();
    }
    HWND window_ = nullptr;
};

}  // namespace

TEST_F(TouchHandoverTest, ReportsReachTheGuiThreadInOrder)
{
    if (!InFront())
        GTEST_SKIP() << "the test window cannot come to the front on this display";
    DeliveredOnThreads.clear();
    ASSERT_TRUE(OpenTouchPinchHandover(RecordThread));
    SetTouchPinchTarget(window_);
    // The first two reports are equal, and the count of three shows that they are not merged.
    FromReaderThread({TwoFingers(10, 10, 90, 10), TwoFingers(10, 10, 90, 10), OneFinger()});
    ASSERT_TRUE(PumpUntil([] { return DeliveredOnThreads.size() == 3; }));
    for (DWORD thread : DeliveredOnThreads)
        EXPECT_EQ(thread, GetCurrentThreadId());
}

TEST_F(TouchHandoverTest, SpreadFromTheReaderThreadZoomsInOnTheGuiThread)
{
    if (!InFront())
        GTEST_SKIP() << "the test window cannot come to the front on this display";
    ASSERT_TRUE(OpenTouchPinchHandover(ViewerScreen::OnTouchReport));
    SetTouchPinchTarget(window_);

    FromReaderThread({TwoFingers(400, 300, 500, 300)});
    EXPECT_EQ(TwoFingerTouch.load(), 1);  // noted at once, before the GUI thread saw the report
    // The distance grows from 100 to 201 pixels, just over the limit for one step.
    FromReaderThread({TwoFingers(350, 300, 551, 300)});
    ASSERT_TRUE(PumpUntil([] { return ViewerScreen::Viewer.photoItem.keys.size() == 2; }));
    EXPECT_FLOAT_EQ(TargetScale(), 1.5f);

    FromReaderThread({OneFinger()});
    EXPECT_EQ(TwoFingerTouch.load(), 0);
    // Lets the one-finger report arrive while the handover and window still exist.
    PumpUntil([] { return false; }, 10);
}

TEST_F(TouchHandoverTest, ReportsAreIgnoredOnAnotherScreenOrWithoutTheViewer)
{
    if (!InFront())
        GTEST_SKIP() << "the test window cannot come to the front on this display";
    ASSERT_TRUE(OpenTouchPinchHandover(ViewerScreen::OnTouchReport));
    SetTouchPinchTarget(window_);
    // The target stays set, so the current screen alone has to stop a spread from 100 to 350
    // pixels.
    CurrentScreen = ScreenBrowse;
    FromReaderThread({TwoFingers(400, 300, 500, 300), TwoFingers(300, 300, 650, 300)});
    // Nothing signals an ignored report, so the test allows time for a wrong delivery to show.
    PumpUntil([] { return false; }, 10);
    EXPECT_EQ(ViewerScreen::Viewer.photoItem.keys.size(), 1u);

    CurrentScreen = ScreenViewer;
    SetTouchPinchTarget(nullptr);  // the viewer is not shown
    // The first half may have left this at 1; cleared, it shows that without a target the touch is
    // not even noted.
    TwoFingerTouch.store(0);
    FromReaderThread({TwoFingers(400, 300, 500, 300), TwoFingers(300, 300, 650, 300)});
    PumpUntil([] { return false; }, 10);
    EXPECT_EQ(ViewerScreen::Viewer.photoItem.keys.size(), 1u);
    EXPECT_EQ(TwoFingerTouch.load(), 0);
}
