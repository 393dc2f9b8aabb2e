// Pictova.exe when its 3-D scene cannot start: the system's message box with the failure's text,
// then the program ends by itself within seconds.
#include <gtest/gtest.h>

#include <string>

#include "support/peer_process.h"

namespace {

// The message box of the process showing that text, once it is there.
HWND WaitForMessageBox(const PeerProcess& program, const std::wstring& text, DWORD ms)
{
    // The deadline is tested only after a pass, so the windows are searched at least once even
    // when ms is 0.
    const ULONGLONG end = GetTickCount64() + ms;
    do {
        // Every standard dialog on the desktop has the class #32770, so the walk goes on from box
        // to box until one belongs to this process.
        for (HWND box = FindWindowW(L"#32770", nullptr); box; box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(box, &owner);
            if (owner != program.id() || !IsWindowVisible(box))
                continue;
            // The message is the text of a child control, not the box's title; it must match
            // whole, and anything past 255 characters is cut off.
            for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                wchar_t shown[256] = L"";
                GetWindowTextW(child, shown, 256);
                if (text == shown)
                    return box;
            }
        }
        TakeSentMessages();
        Sleep(50);
    } while (GetTickCount64() < end && program.ExitCode() == STILL_ACTIVE);
    return nullptr;
}

TEST(SceneStart, EachFailureShowsItsTextThenTheProgramEnds)
{
    const struct {
        const wchar_t* seam;
        const wchar_t* text;
    } rows[] = {
        {L"1", L"Direct3DCreate9 - FAILED"},
        {L"2", L"Direct3DCreate9 Device - FAILED"},
        {L"3", L"Setup() - FAILED"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "PICTOVA_TEST_SCENE_FAIL=" << row.seam);
        // A new process gets a copy of its parent's environment, so the variable must be set
        // before the program starts.
        SetEnvironmentVariableW(L"PICTOVA_TEST_SCENE_FAIL", row.seam);
        PeerProcess program(L"" PICTOVA_EXE_PATH, L"");
        // Cleared ahead of the first ASSERT, which would leave the test and pass the setting on to
        // later ones.
        SetEnvironmentVariableW(L"PICTOVA_TEST_SCENE_FAIL", nullptr);
        ASSERT_NE(program.handle(), nullptr);
        const HWND box = WaitForMessageBox(program, row.text, 20000);
        ASSERT_NE(box, nullptr) << "the message box with the failure's text";
        EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr) << "a plain system message box without owner";
        // The same command a click on OK sends, posted so that the test does not wait for the box
        // to handle it.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(program.WaitForExit(60000)) << "the program ends after the message";
    }
}

}  // namespace
