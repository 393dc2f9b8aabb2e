// The soft keyboards: which tool is chosen and the command lines built, and, with a stand-in
// program copied under the tools' names into a "Program Files" of the test's own, what is
// started (and from where), placed and closed.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>
#include "foundation/soft_keyboard.h"
#include "foundation/win_handles.h"
#include "support/temp_folder.h"

namespace {

// Keeps only the low part of each wide character, so it suits plain ASCII. It is used for traces
// and failure messages, not for comparisons.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The handwriting tool wins even when TabTip is installed too, and osk is left for the case where
// both flags are 0.
TEST(SoftKeyboardChoice, HandwritingToolThenTabTipThenOsk)
{
    const struct {
        int handwriting;
        int tabTip;
        SoftKeyboardTool expected;
    } cases[] = {
        {1, 1, SoftKeyboardTool::PenTool},
        {1, 0, SoftKeyboardTool::PenTool},
        {0, 1, SoftKeyboardTool::TabTip},
        {0, 0, SoftKeyboardTool::Osk},
    };
    for (const auto& row : cases)
        EXPECT_EQ(ChooseSoftKeyboard(row.handwriting, row.tabTip), row.expected)
            << "handwriting " << row.handwriting << ", TabTip " << row.tabTip;
}

TEST(SoftKeyboardChoice, TheManagersAnswerDecidesTheNextStep)
{
    // A process exit code is an unsigned DWORD, so the negative answers are cast: -2 arrives as
    // 0xFFFFFFFE. Just -2 and -1 lead to another step. Their neighbour -3, the lowest negative
    // value and a manager that is still running all lead to Place.
    const struct {
        DWORD exitCode;
        PenToolStep expected;
    } cases[] = {
        {static_cast<DWORD>(-2), PenToolStep::StartKeyboard},
        {static_cast<DWORD>(-1), PenToolStep::WaitForReady},
        {0, PenToolStep::Place},
        {1, PenToolStep::Place},
        {static_cast<DWORD>(-3), PenToolStep::Place},
        {STILL_ACTIVE, PenToolStep::Place},  // the manager did not answer in time
        {0x80000000u, PenToolStep::Place},
    };
    // The cast back to int makes a failure print -2 rather than 4294967294.
    for (const auto& row : cases)
        EXPECT_EQ(PenToolStepForState(row.exitCode), row.expected) << "exit code " << static_cast<int>(row.exitCode);
}

TEST(SoftKeyboardCommandLines, PlacementIsLeftTopWidthHeight)
{
    // The tools take a size, while the caller gives edges: 540 - 293 is the height 247, and 100 -
    // (-10) is the width 110. In the last row -1 - INT_MIN is 2147483647, the largest difference
    // an int can hold.
    const struct {
        int left, top, right, bottom;
        const wchar_t* place;
        const wchar_t* start;
    } cases[] = {
        {0, 293, 1024, 540, L" -start 1 -minimize 0 -place 1:0:293 -size 1:1024:247",
         L" -nosplash -mode VKB -place vkb:0:293 -size vkb:1024:247"},
        {-10, 5, 100, 50, L" -start 1 -minimize 0 -place 1:-10:5 -size 1:110:45",
         L" -nosplash -mode VKB -place vkb:-10:5 -size vkb:110:45"},
        {INT_MIN, INT_MIN, -1, -1,
         L" -start 1 -minimize 0 -place 1:-2147483648:-2147483648 -size 1:2147483647:2147483647",
         L" -nosplash -mode VKB -place vkb:-2147483648:-2147483648 -size vkb:2147483647:2147483647"},
    };
    // One rectangle goes through both builders, because the manager and the keyboard write the
    // same place differently: "1:" before the numbers for the manager, "vkb:" for the keyboard.
    for (const auto& row : cases) {
        SCOPED_TRACE(Narrow(row.place));
        EXPECT_EQ(PenToolPlaceArguments(row.left, row.top, row.right, row.bottom), row.place);
        EXPECT_EQ(PenKeyboardStartArguments(row.left, row.top, row.right, row.bottom), row.start);
    }
}

TEST(SoftKeyboardCommandLines, TheProgramPathIsQuotedBeforeTheArguments)
{
    // Without the quotes Windows would try C:\Program.exe first, as the path has a space. The
    // arguments bring their own leading space, so nothing is added between the two.
    EXPECT_EQ(ToolCommandLine(L"C:\\Program Files\\Inkwand\\Quillmaster.exe", L" -state"),
              L"\"C:\\Program Files\\Inkwand\\Quillmaster.exe\" -state");
}

TEST(SoftKeyboardTools, PathsFollowTheirFolders)
{
    SoftKeyboardSetup setup;
    // This folder ends in a backslash and the Windows folder does not. Both forms must give paths
    // with exactly one separator.
    setup.programFilesFolder = L"C:\\Program Files\\";
    setup.windowsFolder = L"C:\\Windows";
    EXPECT_EQ(PenToolManagerPath(setup), L"C:\\Program Files\\Inkwand\\Quillmaster.exe");
    EXPECT_EQ(PenToolKeyboardPath(setup), L"C:\\Program Files\\Inkwand\\Quillpad.exe");
    EXPECT_EQ(TabTipPath(setup), L"C:\\Program Files\\Common Files\\microsoft shared\\ink\\TabTip.exe");
    EXPECT_EQ(OskPath(setup), L"C:\\Windows\\System32\\osk.exe");

    // An unknown folder gives no path, never one relative to the current drive.
    const SoftKeyboardSetup unknown;
    for (const std::wstring& path :
         {PenToolManagerPath(unknown), PenToolKeyboardPath(unknown), TabTipPath(unknown), OskPath(unknown)})
        EXPECT_EQ(path, L"");

    // The real folders differ between machines, so the check is just that each exists and is a
    // directory. INVALID_FILE_ATTRIBUTES has the directory bit set too, so it must be ruled out
    // first.
    const SoftKeyboardSetup& system = SystemSoftKeyboardSetup();
    for (const std::wstring& folder : {system.programFilesFolder, system.windowsFolder}) {
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            << Narrow(folder);
    }
    EXPECT_EQ(system.toolWaitMs, 5000u);
    EXPECT_EQ(system.readyWaitMs, 5000u);
}

TEST(SoftKeyboardTools, DetectionNeedsTheProgramFiles)
{
    // Detection writes its result to these two globals, which the whole test process shares. They
    // are saved here and put back at the end.
    const int savedHandwriting = HandwritingToolInstalled;
    const int savedTabTip = TabTipInstalled;
    const struct {
        const char* what;
        bool manager;
        bool tabTip;
        // A directory at the manager's path makes the path exist without there being a program to
        // start, so existence alone must not count as installed.
        bool managerIsFolder;
        int handwritingInstalled;
        int tabTipInstalled;
    } cases[] = {
        {"nothing installed", false, false, false, 0, 0},
        {"the handwriting tool", true, false, false, 1, 0},
        {"TabTip", false, true, false, 0, 1},
        {"both", true, true, false, 1, 1},
        {"a folder named like the manager", false, false, true, 0, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // Each row has a folder of its own, so a file made for one row cannot be detected in the
        // next.
        TempFolder temp;
        SoftKeyboardSetup setup;
        setup.programFilesFolder = temp.Child(L"Program Files");
        ASSERT_TRUE(TempFolder::MakeFolder(setup.programFilesFolder));
        // Parents come before their children, so every folder has a place to be made in.
        for (const wchar_t* folder : {L"\\Inkwand", L"\\Common Files", L"\\Common Files\\microsoft shared",
                                      L"\\Common Files\\microsoft shared\\ink"})
            ASSERT_TRUE(TempFolder::MakeFolder(setup.programFilesFolder + folder));
        if (row.manager) {
            ASSERT_TRUE(TempFolder::MakeFile(PenToolManagerPath(setup)));
        }
        if (row.managerIsFolder) {
            ASSERT_TRUE(TempFolder::MakeFolder(PenToolManagerPath(setup)));
        }
        if (row.tabTip) {
            ASSERT_TRUE(TempFolder::MakeFile(TabTipPath(setup)));
        }
        // -1 is neither of the expected results, so a flag that detection fails to write shows up
        // as a mismatch.
        HandwritingToolInstalled = TabTipInstalled = -1;
        DetectSoftKeyboardTools(setup);
        EXPECT_EQ(HandwritingToolInstalled, row.handwritingInstalled);
        EXPECT_EQ(TabTipInstalled, row.tabTipInstalled);
    }
    // With no folders known the paths are empty, and detection must still report both tools as
    // absent.
    DetectSoftKeyboardTools(SoftKeyboardSetup{});
    EXPECT_EQ(HandwritingToolInstalled, 0);
    EXPECT_EQ(TabTipInstalled, 0);
    HandwritingToolInstalled = savedHandwriting;
    TabTipInstalled = savedTabTip;
}

// One line of the stand-in tools' log.
struct LogLine {
    // The fields stand in the order in which they appear in a log line, separated by tabs. This
    // one is the bare file name, such as osk.exe.
    std::wstring program;
    // Ties the "closed" line to the line that the same process wrote when it started.
    DWORD pid = 0;
    std::wstring commandLine;  // "closed" for a closed window
    // The folder the tool ran in, without a trailing backslash.
    std::wstring folder;
    // For osk, the placement it found at its start, as "place=left,top,width,height".
    std::wstring extra;
};

// The stand-in installed as every tool, under folder names with spaces, with a decoy where an
// unquoted command line would look first ("...\Program.exe", "...\Win.exe").
class SoftKeyboardToolsTest : public testing::Test {
protected:
    static constexpr DWORD BoundMs = 20000;  // a bound, never expected to pass

    void SetUp() override
    {
        setup.programFilesFolder = temp.Child(L"Program Files");
        setup.windowsFolder = temp.Child(L"Win Dir");
        // Both waits are raised to the bound, so a slow machine does not turn an ordinary answer
        // into a timeout. Tests that want a timeout shorten them in a copy of the setup.
        setup.toolWaitMs = BoundMs;
        setup.readyWaitMs = BoundMs;
        for (const std::wstring& folder :
             {setup.programFilesFolder, setup.programFilesFolder + L"\\Inkwand",
              setup.programFilesFolder + L"\\Common Files", setup.programFilesFolder + L"\\Common Files\\microsoft shared",
              setup.programFilesFolder + L"\\Common Files\\microsoft shared\\ink", setup.windowsFolder,
              setup.windowsFolder + L"\\System32"})
            ASSERT_TRUE(TempFolder::MakeFolder(folder));
        for (const std::wstring& program : {PenToolManagerPath(setup), PenToolKeyboardPath(setup), TabTipPath(setup),
                                            OskPath(setup), temp.Child(L"Program.exe"), temp.Child(L"Win.exe")})
            ASSERT_TRUE(CopyFileW(L"" KEYBOARD_TOOL_STUB, program.c_str(), FALSE)) << Narrow(program);

        log = temp.Child(L"tools.log");
        // A child process gets its environment when it is started, so the log's path must be set
        // before the first tool runs.
        SetEnvironmentVariableW(L"PICTOVA_STUB_LOG", log.c_str());
        // The tool's own name for the ready event: the same object the program opens.
        ready.reset(CreateEventW(nullptr, TRUE, FALSE, PenToolReadyEventName));
        ASSERT_TRUE(ready);
        // The event is manual-reset, so a signal stays until it is cleared. CreateEventW opens an
        // existing event of that name in whatever state it has, so the starting state is forced
        // here.
        ResetEvent(ready.get());
        savedHandwriting = HandwritingToolInstalled;
        savedTabTip = TabTipInstalled;
        // Showing osk writes to the current user's real registry settings, so the old placement is
        // read before a test can change it.
        SaveOskPlacement();
        // Windows are looked up by class over the whole desktop, so one left open from earlier
        // would be taken for the window of a tool started here.
        CloseToolWindows();
    }

    void TearDown() override
    {
        // The tools have to end first: their process ids are in the log, and Windows does not
        // delete the file of a program that is still running, which would keep the temporary
        // folder in place.
        FinishTools();
        // Setting a variable to null removes it, so the next test starts without the answers
        // chosen for this one.
        for (const wchar_t* name : {L"PICTOVA_STUB_LOG", L"PICTOVA_STUB_STATE_EXIT", L"PICTOVA_STUB_READY",
                                    L"PICTOVA_STUB_HOLD"})
            SetEnvironmentVariableW(name, nullptr);
        ResetEvent(ready.get());
        HandwritingToolInstalled = savedHandwriting;
        TabTipInstalled = savedTabTip;
        RestoreOskPlacement();
    }

    // Closes the stand-ins' windows, waits until every logged one has
    // ended and starts a new log.
    void FinishTools()
    {
        CloseToolWindows();
        for (const LogLine& line : ReadLog()) {
            // A process that has ended may no longer open, and the null handle then means there is
            // nothing to wait for. A process with two lines, its start and "closed", is simply
            // looked up twice.
            const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, line.pid));
            if (process)
                WaitForSingleObject(process.get(), BoundMs);
        }
        // Deleted after the waits, because a tool that was still running could write a late line
        // into the next log.
        DeleteFileW(log.c_str());
    }

    void CloseToolWindows() const
    {
        // FindWindowW gives one window at a time, so closing is repeated while either class still
        // has one. The 50 attempts keep a window that refuses to close from hanging the tests.
        for (int attempt = 0; attempt < 50 && (FindWindowW(OskWindowClass, nullptr) ||
                                                FindWindowW(TabTipWindowClass, nullptr));
             ++attempt) {
            HideOsk(setup);
            HideTabTip(setup);
        }
    }

    std::vector<LogLine> ReadLog() const
    {
        const std::string bytes = TempFolder::ReadFileBytes(log);
        // UTF-8 text never needs more wide characters than it has bytes, so this buffer is large
        // enough. The conversion's return value then cuts it to the real length. For an empty log
        // the call returns 0 and the text stays empty.
        std::wstring text(bytes.size(), L'\0');
        text.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                                            &text[0], static_cast<int>(text.size()))));
        std::vector<LogLine> lines;
        size_t start = 0;
        // A line counts once its newline is there. A tool may be writing while the log is read,
        // and an unfinished last line is left for the next read.
        for (size_t end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1) {
            std::vector<std::wstring> fields;
            const std::wstring line = text.substr(start, end - start);
            // For "a<tab>b" the first round takes "a" up to the tab at 1, and the second starts at
            // 2, finds no further tab, takes the rest and stops. Two tabs in a row give an empty
            // field, so later fields keep their positions.
            for (size_t from = 0, tab;; from = tab + 1) {
                tab = line.find(L'\t', from);
                fields.push_back(line.substr(from, tab == std::wstring::npos ? std::wstring::npos : tab - from));
                if (tab == std::wstring::npos)
                    break;
            }
            // Pads a short line with empty fields, so that the five indexes below are valid. A
            // process id that is missing or not a number becomes 0.
            fields.resize(5);
            lines.push_back({fields[0], static_cast<DWORD>(std::wcstoul(fields[1].c_str(), nullptr, 10)), fields[2],
                             fields[3], fields[4]});
        }
        return lines;
    }

    // The log once it has at least `count` lines (or whatever it has after the bound).
    std::vector<LogLine> WaitForLog(size_t count) const
    {
        std::vector<LogLine> lines = ReadLog();
        // The tools write on their own time, so the log is polled. Just the sleeps are counted:
        // 20000 / 20 gives at most 1000 further reads. The result may hold more lines than asked
        // for, which lets callers notice an unexpected start.
        for (DWORD waited = 0; lines.size() < count && waited < BoundMs; waited += 20) {
            Sleep(20);
            lines = ReadLog();
        }
        return lines;
    }

    // A started tool needs a moment before its window exists. After the bound the result is null,
    // which the callers' checks turn into a failure.
    static HWND WaitForWindow(const wchar_t* windowClass)
    {
        HWND window = FindWindowW(windowClass, nullptr);
        for (DWORD waited = 0; !window && waited < BoundMs; waited += 20) {
            Sleep(20);
            window = FindWindowW(windowClass, nullptr);
        }
        return window;
    }

    // The folder a tool must run in: its own, as the tool sees it (no trailing backslash).
    static std::wstring FolderOf(const std::wstring& program) { return program.substr(0, program.rfind(L'\\')); }

    static DWORD OskValue(const wchar_t* name)
    {
        // A value that cannot be read leaves this marker in place. Starting from 0 would hide the
        // failure, since 0 is an expected WindowLeft.
        DWORD value = 0xdeadbeef;
        DWORD size = sizeof value;
        RegGetValueW(HKEY_CURRENT_USER, OskSettingsKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
        return value;
    }

    void SaveOskPlacement()
    {
        UniqueRegKey key;
        // Whether the key existed is remembered apart from its values, because restoring differs:
        // a key that was not there must be removed again.
        oskKeyExisted = RegOpenKeyExW(HKEY_CURRENT_USER, OskSettingsKey, 0, KEY_READ, key.put()) == ERROR_SUCCESS;
        for (auto& saved : savedPlacement) {
            // The call overwrites the size with what it read, so it is set anew for each value.
            DWORD size = sizeof saved.value;
            // The key is asked just when it was opened. A value that is missing or not a DWORD
            // counts as absent.
            saved.present = oskKeyExisted && RegGetValueW(key.get(), nullptr, saved.name, RRF_RT_REG_DWORD, nullptr,
                                                          &saved.value, &size) == ERROR_SUCCESS;
        }
    }

    void RestoreOskPlacement() const
    {
        // Whatever the key holds now came during the test, so the whole key goes.
        if (!oskKeyExisted) {
            RegDeleteTreeW(HKEY_CURRENT_USER, OskSettingsKey);
            RegDeleteKeyW(HKEY_CURRENT_USER, OskSettingsKey);
            return;
        }
        UniqueRegKey key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, OskSettingsKey, 0, KEY_SET_VALUE, key.put()) != ERROR_SUCCESS)
            return;
        // A value that was absent is deleted rather than written as 0, because 0 is a real
        // position or size to whoever reads it.
        for (const auto& saved : savedPlacement) {
            if (saved.present)
                RegSetValueExW(key.get(), saved.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&saved.value),
                               sizeof saved.value);
            else
                RegDeleteValueW(key.get(), saved.name);
        }
    }

    TempFolder temp;
    SoftKeyboardSetup setup;
    std::wstring log;
    // Held open for the whole test. A named event lives as long as someone has a handle to it, so
    // a signal outlasts the tool that set it.
    UniqueHandle ready;
    int savedHandwriting = 0;
    int savedTabTip = 0;
    bool oskKeyExisted = false;
    // The placement values in the registry that showing osk changes.
    struct {
        const wchar_t* name;
        bool present;
        DWORD value;
    } savedPlacement[4] = {{L"WindowLeft", false, 0},
                           {L"WindowTop", false, 0},
                           {L"WindowWidth", false, 0},
                           {L"WindowHeight", false, 0}};
};

TEST_F(SoftKeyboardToolsTest, HandwritingKeyboardFollowsTheManagersAnswer)
{
    // The arguments expected for the rectangle 0, 293, 1024, 540 used in every row: width 1024 - 0
    // and height 540 - 293 = 247.
    const wchar_t* const State = L" -state";
    const wchar_t* const Place = L" -start 1 -minimize 0 -place 1:0:293 -size 1:1024:247";
    const wchar_t* const Start = L" -nosplash -mode VKB -place vkb:0:293 -size vkb:1024:247";
    const std::wstring manager = PenToolManagerPath(setup);
    const std::wstring keyboard = PenToolKeyboardPath(setup);
    struct Started {
        // A reference, so the two path strings above must outlive the table.
        const std::wstring& program;
        const wchar_t* arguments;
    };
    const struct {
        const char* what;
        // The exit code the manager gives to -state.
        int state;
        // Whether the keyboard sets the ready event once it is started.
        bool keyboardSignals;
        // Whether the ready event is set before the call, as if a keyboard started earlier had
        // become ready.
        bool alreadyReady;
        // Whether the manager is held on an event for longer than the program waits for it.
        bool managerHangs;
        // The programs expected to run, in order. A row without the Place entry also checks that
        // the keyboard is not placed.
        std::vector<Started> started;
    } cases[] = {
        {"not running: the keyboard is started, becomes ready and is placed", -2, true, false, false,
         {{manager, State}, {keyboard, Start}, {manager, Place}}},
        {"not running, and the keyboard never gets ready: not placed", -2, false, false, false,
         {{manager, State}, {keyboard, Start}}},
        {"starting, and ready: placed", -1, false, true, false, {{manager, State}, {manager, Place}}},
        {"starting, never ready: not placed", -1, false, false, false, {{manager, State}}},
        {"running: placed at once", 0, false, false, false, {{manager, State}, {manager, Place}}},
        {"an unknown answer counts as running", 7, false, false, false, {{manager, State}, {manager, Place}}},
        {"a manager that does not answer in time counts as running", -2, false, false, true,
         {{manager, State}, {manager, Place}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // The earlier row's tools must have ended and its log must be gone before the settings
        // change. The ready event keeps its signal until it is reset, so that is cleared as well.
        FinishTools();
        ResetEvent(ready.get());
        if (row.alreadyReady)
            SetEvent(ready.get());
        SetEnvironmentVariableW(L"PICTOVA_STUB_STATE_EXIT", std::to_wstring(row.state).c_str());
        SetEnvironmentVariableW(L"PICTOVA_STUB_READY", row.keyboardSignals ? L"1" : nullptr);
        // The process id keeps the event's name apart from that of another test run at the same
        // time.
        const std::wstring holdName = L"pictova-hold-" + std::to_wstring(GetCurrentProcessId());
        UniqueHandle namedHold;
        if (row.managerHangs) {
            // Created unsignalled before the tool starts, so the manager finds it and waits.
            namedHold.reset(CreateEventW(nullptr, TRUE, FALSE, holdName.c_str()));
            SetEnvironmentVariableW(L"PICTOVA_STUB_HOLD", holdName.c_str());
        }
        SoftKeyboardSetup rowSetup = setup;
        // Rows in which the event is set get the full bound. Where nothing will set it, the wait
        // is meant to run out, and 200 ms keeps that short.
        rowSetup.readyWaitMs = row.keyboardSignals || row.alreadyReady ? BoundMs : 200;
        // The same choice for the manager: 200 ms when it is held, so the program gives up on it
        // and goes on to placing.
        rowSetup.toolWaitMs = row.managerHangs ? 200 : BoundMs;

        // A keyboard that never becomes ready is still S_OK. What happened differs between the
        // rows only in the log.
        EXPECT_EQ(ShowPenToolKeyboard(0, 293, 1024, 540, rowSetup), S_OK);
        const std::vector<LogLine> lines = WaitForLog(row.started.size());
        std::vector<std::wstring> seen;
        // Joining command line and folder lets one comparison cover what ran, with which
        // arguments, where and in what order.
        for (const LogLine& line : lines)
            seen.push_back(line.commandLine + L" in " + line.folder);
        std::vector<std::wstring> expected;
        for (const Started& start : row.started)
            expected.push_back(L"\"" + start.program + L"\"" + start.arguments + L" in " + FolderOf(start.program));
        if (namedHold) {
            // Releases the held manager, since FinishTools waits for each logged process to end.
            // The variable is removed so that later tools are not held.
            SetEvent(namedHold.get());
            SetEnvironmentVariableW(L"PICTOVA_STUB_HOLD", nullptr);
            // The held manager may log after the placing one.
            std::sort(seen.begin(), seen.end());
            std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(SoftKeyboardToolsTest, HandwritingKeyboardIsMinimisedOnlyOnceItWasReady)
{
    // The ready event is not set yet, so the wait's own result comes back and the manager is not
    // started.
    EXPECT_EQ(HidePenToolKeyboard(setup), static_cast<LRESULT>(WAIT_TIMEOUT));
    SetEvent(ready.get());
    EXPECT_EQ(HidePenToolKeyboard(setup), 1);
    const std::vector<LogLine> lines = WaitForLog(1);
    // A single line after two calls shows that the first one started nothing.
    ASSERT_EQ(lines.size(), 1u) << "nothing is started before the keyboard was ready";
    EXPECT_EQ(lines[0].commandLine, L"\"" + PenToolManagerPath(setup) + L"\" -minimize 1");
    EXPECT_EQ(lines[0].folder, FolderOf(PenToolManagerPath(setup)));
}

TEST_F(SoftKeyboardToolsTest, EachToolIsShownAndHiddenInTheOrderOfPreference)
{
    const struct {
        int handwriting;
        int tabTip;
        std::wstring program;
        const wchar_t* windowClass;  // null for the handwriting tool, which has no window to close
        // What hiding returns. The ready event stays unset in this test, so the handwriting tool
        // answers WAIT_TIMEOUT, while the two others return 0 after closing.
        LRESULT hidden;
    } cases[] = {
        {1, 1, PenToolManagerPath(setup), nullptr, WAIT_TIMEOUT},
        {0, 1, TabTipPath(setup), TabTipWindowClass, 0},
        {0, 0, OskPath(setup), OskWindowClass, 0},
    };
    // With the answer 0 the manager counts as running, so the handwriting tool is placed without
    // waiting for the ready event.
    SetEnvironmentVariableW(L"PICTOVA_STUB_STATE_EXIT", L"0");
    for (const auto& row : cases) {
        SCOPED_TRACE(Narrow(row.program));
        FinishTools();
        HandwritingToolInstalled = row.handwriting;
        TabTipInstalled = row.tabTip;
        EXPECT_EQ(ShowSoftKeyboard(0, 293, 1024, 540, setup), S_OK);
        // The handwriting tool logs two lines, the -state question and the placing. The others log
        // one line for their start.
        const std::vector<LogLine> started = WaitForLog(row.windowClass ? 1 : 2);
        ASSERT_FALSE(started.empty());
        EXPECT_EQ(started[0].program, row.program.substr(row.program.rfind(L'\\') + 1));
        EXPECT_EQ(started[0].folder, FolderOf(row.program));
        if (row.windowClass) {
            // Hiding finds a tool by its window, so the window must exist first, or there would be
            // nothing to close.
            ASSERT_TRUE(WaitForWindow(row.windowClass));
        }

        EXPECT_EQ(HideSoftKeyboard(setup), row.hidden);
        if (row.windowClass) {
            // Looked up once, without polling: the window must be gone by the time hiding returns.
            EXPECT_EQ(FindWindowW(row.windowClass, nullptr), nullptr);
            const std::vector<LogLine> lines = WaitForLog(2);
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[1].commandLine, L"closed");
            // The same process id shows that the window closed was that of the tool started above.
            EXPECT_EQ(lines[1].pid, started[0].pid);
            EXPECT_EQ(HideSoftKeyboard(setup), 0) << "nothing left to close";
        }
    }
}

TEST_F(SoftKeyboardToolsTest, OskStartsWhereTheRegistrySaysAndRestartsForANewPlace)
{
    HandwritingToolInstalled = 0;
    TabTipInstalled = 0;
    // With both flags 0 the general call ends at osk, so this also covers the way through the
    // choice of tool.
    ASSERT_EQ(ShowSoftKeyboard(0, 293, 1024, 540, setup), S_OK);
    const struct {
        const wchar_t* name;
        DWORD value;
    } written[] = {{L"WindowLeft", 0}, {L"WindowTop", 293}, {L"WindowWidth", 1024}, {L"WindowHeight", 247}};
    for (const auto& value : written)
        EXPECT_EQ(OskValue(value.name), value.value) << Narrow(value.name);
    // The first osk must have its window before the next call, which is expected to close it.
    ASSERT_TRUE(WaitForWindow(OskWindowClass));

    // A new place needs a new process, because osk reads its placement when it starts. The
    // expected lines are start, closed, start, and the new size is 500 - 10 = 490 by 300 - 20 =
    // 280.
    ASSERT_EQ(ShowOsk(10, 20, 500, 300, setup), S_OK);
    const std::vector<LogLine> lines = WaitForLog(3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].extra, L"place=0,293,1024,247");
    EXPECT_EQ(lines[1].pid, lines[0].pid);
    EXPECT_EQ(lines[1].commandLine, L"closed") << "the running osk is closed before the new one starts";
    EXPECT_EQ(lines[2].program, L"osk.exe");
    EXPECT_NE(lines[2].pid, lines[0].pid);
    EXPECT_EQ(lines[2].extra, L"place=10,20,490,280");
    EXPECT_TRUE(WaitForWindow(OskWindowClass));
}

TEST_F(SoftKeyboardToolsTest, MissingToolsAreReportedAndNothingElseRuns)
{
    SoftKeyboardSetup missing = setup;
    // Neither "none" folder is ever made, so every tool path built from this setup is missing. The
    // paths still contain the space that would lead an unquoted command line to a decoy.
    missing.programFilesFolder = temp.Child(L"Program Files\\none");
    missing.windowsFolder = temp.Child(L"Win Dir\\none");
    // Set so that hiding the handwriting keyboard gets past its readiness check. Otherwise it
    // would return WAIT_TIMEOUT and never reach the missing manager.
    SetEvent(ready.get());
    const struct {
        const char* what;
        // Showing returns an HRESULT and hiding an LRESULT. Converting both to LRESULT lets them
        // share one table, and E_FAIL keeps its negative value when widened.
        std::function<LRESULT()> call;
        LRESULT expected;
    } cases[] = {
        {"ShowPenToolKeyboard", [&] { return LRESULT(ShowPenToolKeyboard(0, 293, 1024, 540, missing)); }, E_FAIL},
        {"HidePenToolKeyboard", [&] { return HidePenToolKeyboard(missing); }, 0},
        {"ShowTabTip", [&] { return LRESULT(ShowTabTip(missing)); }, E_FAIL},
        {"HideTabTip", [&] { return HideTabTip(missing); }, 0},
        {"ShowOsk", [&] { return LRESULT(ShowOsk(0, 293, 1024, 540, missing)); }, E_FAIL},
        {"HideOsk", [&] { return HideOsk(missing); }, 0},
    };
    for (const auto& row : cases)
        EXPECT_EQ(row.call(), row.expected) << row.what;
    EXPECT_TRUE(ReadLog().empty()) << "no decoy ran in place of a missing tool";
}

}  // namespace
