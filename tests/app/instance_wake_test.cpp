// The single-instance wake-up thread: every wake brings the main window to the front, and the
// stop ends the thread, which the program then waits for.
#include <gtest/gtest.h>

#include <windows.h>

#include <utility>

#include "app/instance_wake.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"

namespace {

// Keeps a broken thread from hanging the test program; never a measure of speed.
constexpr DWORD HangGuardMs = 20000;

// Takes one MessageShowInFront posted to the window, waiting for it up to waitMs.
bool TakeShowInFront(HWND window, DWORD waitMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        if (PeekMessageW(&message, window, MessageShowInFront, MessageShowInFront, PM_REMOVE))
            return true;
        const DWORD waited = GetTickCount() - start;
        if (waited >= waitMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs - waited, QS_POSTMESSAGE);
    }
}

TEST(InstanceWakeThread, EachWakeBringsTheMainWindowToTheFrontUntilTheStopEndsIt)
{
    // A message-only window of this thread stands for the main window.
    const UniqueWindow window(
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    ASSERT_TRUE(window);
    const HWND savedMain = std::exchange(MainWindow, window.get());
    UniqueHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    ASSERT_TRUE(event);
    const HANDLE wake = event.get();

    InstanceWakeThread thread;
    EXPECT_TRUE(thread.Stop()) << "a thread never started stops at once";
    ASSERT_TRUE(thread.Start(std::move(event)));
    for (int start = 1; start <= 2; ++start) {
        SetEvent(wake);
        EXPECT_TRUE(TakeShowInFront(window.get(), HangGuardMs)) << "start " << start;
    }
    EXPECT_TRUE(thread.Stop()) << "the thread ended and was waited for";
    EXPECT_TRUE(thread.Stop()) << "a second stop has nothing to end";
    // With the thread gone, a wake brings nothing.
    SetEvent(wake);
    EXPECT_FALSE(TakeShowInFront(window.get(), 0));
    MainWindow = savedMain;
}

}  // namespace
