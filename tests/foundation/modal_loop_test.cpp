// The nested message loop: each loop ends through its own flag only, a quit request ends
// it and reaches the outer loop, and a flag set from another thread wakes its loop.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/modal_loop.h"
#include "foundation/win_handles.h"
#include "support/action_window.h"

namespace {

// Takes a waiting WM_QUIT off the queue; its exit code, or -1 when there was none.
int TakeQuit()
{
    MSG message;
    if (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        return static_cast<int>(message.wParam);
    return -1;
}

// Ends a loop that would otherwise wait for ever, so that a lost quit request fails the
// test instead of hanging it.
DialogDone* RescuedLoop = nullptr;
void CALLBACK Rescue(HWND, UINT, UINT_PTR, DWORD)
{
    if (RescuedLoop)
        RescuedLoop->Set();
}

}  // namespace

TEST(ModalLoop, EachLoopEndsThroughItsOwnFlagOnly)
{
    ActionWindow actions;
    ASSERT_TRUE(actions.ok());
    DialogDone outer, inner;
    std::vector<std::string> events;
    bool innerEnded = false;

    // The outer dialog opens an inner one; the inner one finishes first, then the outer.
    actions.Post([&] {
        events.push_back("inner opens");
        actions.Post([&] {
            events.push_back("inner done");
            inner.Set();
        });
        actions.Post([&] { events.push_back("outer still runs"); });
        innerEnded = RunModalLoop(inner);
        events.push_back("inner closed");
        actions.Post([&] {
            events.push_back("outer done");
            outer.Set();
        });
    });
    EXPECT_TRUE(RunModalLoop(outer));
    EXPECT_TRUE(innerEnded);
    const std::vector<std::string> expected = {"inner opens", "inner done", "inner closed", "outer still runs",
                                               "outer done"};
    EXPECT_EQ(events, expected);

    // A flag already set (a window that finished while opening) does not block; Reset
    // makes it ready for the next run.
    EXPECT_TRUE(RunModalLoop(outer));
    outer.Reset();
    EXPECT_FALSE(outer.IsSet());
    EXPECT_EQ(TakeQuit(), -1);
}

TEST(ModalLoop, QuitEndsTheLoopAndReachesTheOuterLoop)
{
    ActionWindow actions;
    ASSERT_TRUE(actions.ok());
    DialogDone done;
    actions.Post([] { PostQuitMessage(42); });
    EXPECT_FALSE(RunModalLoop(done)) << "ended by the quit request, not the flag";
    EXPECT_FALSE(done.IsSet());
    EXPECT_EQ(TakeQuit(), 42) << "the quit request is there again for the outer loop";

    // Through two nested loops, the request reaches the outermost loop exactly once.
    DialogDone outer, inner;
    bool innerResult = true;
    actions.Post([&] {
        actions.Post([] { PostQuitMessage(7); });
        innerResult = RunModalLoop(inner);
    });
    RescuedLoop = &outer;
    const UINT_PTR rescue = SetTimer(nullptr, 0, 5000, Rescue);
    EXPECT_FALSE(RunModalLoop(outer)) << "the outer loop did not hear the quit request";
    KillTimer(nullptr, rescue);
    RescuedLoop = nullptr;
    EXPECT_FALSE(innerResult);
    EXPECT_EQ(TakeQuit(), 7);
    EXPECT_EQ(TakeQuit(), -1);
}

TEST(ModalLoop, FlagSetOnAnotherThreadWakesItsLoop)
{
    // A window on another thread (the busy pop-up's) finishing ends only its own loop, and
    // a loop waiting for messages still sees its flag set from elsewhere.
    DialogDone popupDone, dialogDone;
    bool popupEnded = false;
    bool dialogSet = true;
    DWORD popupThread = 0;
    const UniqueHandle started(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const UniqueHandle ended(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(started && ended);
    std::thread popup([&] {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists
        popupThread = GetCurrentThreadId();
        SetEvent(started.get());
        popupEnded = RunModalLoop(popupDone);
        dialogSet = dialogDone.IsSet();
        SetEvent(ended.get());
    });
    ASSERT_EQ(WaitForSingleObject(started.get(), 5000), WAIT_OBJECT_0);
    Sleep(50);  // most likely waiting in GetMessage by now; the outcome is the same either way
    popupDone.Set();
    const bool woke = WaitForSingleObject(ended.get(), 10000) == WAIT_OBJECT_0;
    if (!woke)
        PostThreadMessageW(popupThread, WM_NULL, 0, 0);  // a loop that slept through its flag
    popup.join();
    EXPECT_TRUE(woke) << "the loop did not see its flag until its next message";
    EXPECT_TRUE(popupEnded);
    EXPECT_FALSE(dialogSet);
    EXPECT_FALSE(dialogDone.IsSet());
}
