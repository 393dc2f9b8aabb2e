// The GUI thread's step measurement of the mark file: a step's own time leaves out its named
// waits and the message loop it runs, whose messages are steps of their own; waits are marked
// by name. The steps sleep for their time, since a step's time is what is measured.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/modal_loop.h"
#include "foundation/shell_state.h"
#include "foundation/test_seams.h"
#include "support/action_window.h"
#include "support/temp_folder.h"

namespace {

std::vector<std::string> Lines(const std::string& text, const std::string& start)
{
    std::istringstream lines(text);
    std::vector<std::string> found;
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, start.size(), start) == 0)
            found.push_back(line);
    return found;
}

}  // namespace

TEST(TestSeams, AStepLeavesOutItsWaitsAndTheLoopItRuns)
{
    // The mark file is read at the first mark; nothing in these tests marks before this one.
    TempFolder folder;
    const std::wstring marks = folder.Child(L"marks.txt");
    ASSERT_TRUE(SetEnvironmentVariableW(L"PICTOVA_TEST_MARK_FILE", marks.c_str()));
    ActionWindow actions;
    ASSERT_TRUE(actions.ok());
    const UniqueWindow main(CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                            nullptr));
    MainWindow = main.get();

    constexpr UINT OuterMessage = 0x8123;
    DialogDone inner;
    {
        // A step that waits 600 ms by name, then runs a loop whose one message works 600 ms:
        // the longest step is the inner one, and the outer one's own time is next to nothing.
        const TestSeamGuiStep outer(OuterMessage);
        {
            const TestSeamGuiWait wait(L"test-wait");
            Sleep(600);
        }
        actions.Post([&] {
            Sleep(600);
            inner.Set();
        });
        EXPECT_TRUE(RunModalLoop(inner));
    }
    {
        // Another thread's steps are not the GUI thread's.
        std::thread other([] { const TestSeamGuiStep elsewhere(0x8124); });
        other.join();
    }
    MainWindow = nullptr;
    SetEnvironmentVariableW(L"PICTOVA_TEST_MARK_FILE", nullptr);

    const std::string text = TempFolder::ReadFileBytes(marks);
    const std::vector<std::string> waits = Lines(text, "gui-wait test-wait ");
    ASSERT_EQ(waits.size(), 1u) << text;
    double waited = 0;
    EXPECT_EQ(std::sscanf(waits[0].c_str(), "gui-wait test-wait %lf", &waited), 1) << waits[0];
    EXPECT_GE(waited, 590) << waits[0];
    // The outer step's end closes the period (over a second): one line, naming the inner step,
    // the window message the action window took.
    const std::vector<std::string> steps = Lines(text, "gui-step ");
    ASSERT_EQ(steps.size(), 1u) << text;
    double ms = 0, at = 0;
    unsigned message = 0;
    ASSERT_EQ(std::sscanf(steps[0].c_str(), "gui-step %lf %x %lf", &ms, &message, &at), 3) << steps[0];
    EXPECT_EQ(message, static_cast<unsigned>(WM_APP)) << steps[0];
    EXPECT_GE(ms, 590) << steps[0];
}
