// The frame clock and the frame loop's rules, without a window.
#include <gtest/gtest.h>

#include <windows.h>
#include <dbt.h>

#include "scene/frame_clock.h"
#include "scene/render_window.h"
#include "scene/scene_hooks.h"
#include "scene/scene_seams.h"

namespace {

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

DWORD FakeNow = 0;
DWORD FakeClock() { return FakeNow; }

TEST(FrameClock, StartsOnceAndMovesOnWithEveryFrame)
{
    FakeNow = 0xFFFFFF00u;
    FrameClock clock(FakeClock);
    clock.StartOnce();
    FakeNow += 100;
    clock.StartOnce();  // a later message does not restart it
    EXPECT_NEAR(clock.Tick(), 0.1f, 1e-6f);
    FakeNow += 300;  // wraps
    clock.Touch();   // slideshow work: not frame time
    FakeNow += 16;
    EXPECT_NEAR(clock.Tick(), 0.016f, 1e-6f);
    EXPECT_NEAR(clock.Tick(), 0.0f, 1e-6f);
}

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
        {WM_TIMER, 117, StoredAction::AlbumBookTimer}, {WM_TIMER, 999, StoredAction::Frame},
        {WM_LBUTTONDOWN, 113, StoredAction::Frame},    {2135, 0, StoredAction::Frame},
        {WM_GESTURE, 0, StoredAction::Frame},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "message " << row.message << " wParam " << row.wParam);
        EXPECT_EQ(ClassifyStoredMessage(row.message, row.wParam), row.action);
    }
}

TEST(FrameLoop, TypedCharactersNeedTheSceneWindowInFront)
{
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

int DriveChanges = 0;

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
        DriveChanges = 0;
        EXPECT_EQ(RenderWindowProc(nullptr, WM_DEVICECHANGE, row.event, 0), FALSE);
        EXPECT_EQ(DriveChanges, row.calls);
    }
    SceneHooks.drivesChanged = nullptr;  // nothing installed: the window goes on alone
    EXPECT_EQ(RenderWindowProc(nullptr, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0), FALSE);
    SceneHooks = saved;
}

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
    DeviceLossScript off(-1);
    EXPECT_EQ(off.Filter(D3D_OK), D3D_OK);
}

}  // namespace
