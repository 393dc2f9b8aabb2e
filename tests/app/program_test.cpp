// Pictova.exe as a user runs it: one instance, its settings and screen capture at exit,
// and the hand-shake with a launcher that answers, answers late, never or hangs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"
#include "foundation/win_handles.h"
#include "services/service_peer.h"
#include "services/service_work.h"
#include "stubs/glidedeck_stub.h"
#include "support/peer_process.h"
#include "support/temp_folder.h"
#include "support/unix_tool.h"

namespace {

constexpr wchar_t MainWindowClass[] = L"TAVO_Q58_PICTOVA";
constexpr wchar_t SettingsKeyPath[] = L"Software\\TAVO\\Pictova";


std::wstring PictovaPath() { return L"" PICTOVA_EXE_PATH; }

// The main window of the given process, once it exists.
HWND WaitForMainWindow(DWORD processId, DWORD ms)
{
    return WaitForVisibleWindow(MainWindowClass, processId, ms);
}

std::wstring CapturePath()
{
    wchar_t appData[MAX_PATH] = L"";
    GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH);
    return std::wstring(appData) + L"\\TAVO\\Pictova\\dynamicImage.bmp";
}

// The settings key, emptied before a test and as it was afterwards.
class SettingsKeyGuard {
public:
    SettingsKeyGuard() { RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKeyPath); }
    ~SettingsKeyGuard() { RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKeyPath); }
};

// Environment of the processes a test starts.
class EnvironmentVariable {
public:
    EnvironmentVariable(const wchar_t* name, const std::wstring& value) : name_(name)
    {
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~EnvironmentVariable() { SetEnvironmentVariableW(name_, nullptr); }

private:
    const wchar_t* name_;
};

// The WM_COPYDATA lines of the stub's log, each as its hex bytes.
std::vector<std::string> LoggedMessages(const std::wstring& log)
{
    std::vector<std::string> messages;
    const std::string text = TempFolder::ReadFileBytes(log);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t bytes = line.find("bytes=");
        if (line.rfind("copydata", 0) == 0 && bytes != std::string::npos)
            messages.push_back(line.substr(bytes + 6));
        start = end + 1;
    }
    return messages;
}

std::string Hex32(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF,
                  value >> 24);
    return text;
}

// Starts Pictova, waits for its main window, checks what `whileRunning` checks and ends it by
// the exit command.
void RunUntilExitCommand(const std::wstring& arguments = L"",
                         const std::function<void(const PeerProcess&, HWND)>& whileRunning = nullptr)
{
    PeerProcess program(PictovaPath(), arguments);
    const HWND window = WaitForMainWindow(program.id(), 30000);
    ASSERT_NE(window, nullptr);
    if (whileRunning)
        whileRunning(program, window);
    PostMessageW(window, WM_COMMAND, 1001, 0);
    ASSERT_TRUE(program.WaitForExit(30000));
    EXPECT_EQ(program.ExitCode(), 0u);
}

// The lines the program marked in PICTOVA_TEST_MARK_FILE (foundation/test_seams.h).
class MarkFile {
public:
    MarkFile() : variable_(L"PICTOVA_TEST_MARK_FILE", temp_.Child(L"marks.txt")) {}
    std::string Text() const { return TempFolder::ReadFileBytes(temp_.Child(L"marks.txt")); }
    bool Has(const std::string& line) const { return ("\n" + Text()).find("\n" + line + "\n") != std::string::npos; }
    bool WaitFor(const std::string& line, DWORD ms) const
    {
        const ULONGLONG end = GetTickCount64() + ms;
        while (!Has(line) && GetTickCount64() < end)
            Sleep(50);
        return Has(line);
    }

private:
    TempFolder temp_;
    EnvironmentVariable variable_;
};

// The 3-D window: a visible dialog of the program that the main window owns.
HWND WaitForRenderWindow(DWORD processId, HWND mainWindow, DWORD ms)
{
    const ULONGLONG end = GetTickCount64() + ms;
    do {
        for (HWND window = FindWindowW(L"#32770", nullptr); window;
             window = FindWindowExW(nullptr, window, L"#32770", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == processId && GetWindow(window, GW_OWNER) == mainWindow && IsWindowVisible(window))
                return window;
        }
        Sleep(50);
    } while (GetTickCount64() < end);
    return nullptr;
}

}  // namespace

TEST(Program, SecondStartEndsAndLeavesTheFirstRunning)
{
    SettingsKeyGuard settings;
    PeerProcess first(PictovaPath(), L"");
    ASSERT_NE(first.handle(), nullptr);
    const HWND window = WaitForMainWindow(first.id(), 30000);
    ASSERT_NE(window, nullptr);

    TempFolder temp;
    const std::wstring album = temp.Child(L"x.album");
    ASSERT_TRUE(TempFolder::MakeFile(album, "TAVO_ALBUM and pages"));
    PeerProcess second(PictovaPath(), L"\"" + album + L"\"");
    EXPECT_TRUE(second.WaitForExit(60000));
    EXPECT_EQ(second.ExitCode(), 0u);
    EXPECT_EQ(first.ExitCode(), STILL_ACTIVE);
    EXPECT_TRUE(IsWindowVisible(window));

    PostMessageW(window, WM_COMMAND, 1001, 0);
    EXPECT_TRUE(first.WaitForExit(30000));
    EXPECT_EQ(first.ExitCode(), 0u);
}

// The program closed while a service worker uploads to a peer that waits a minute before it
// reads: the end cancels the upload and waits for it only within its bound (far below the
// upload's own time-outs), then exits cleanly.
TEST(Program, ClosedDuringAStalledUploadEndsWithinItsBound)
{
    SettingsKeyGuard settings;
    ServicePeer& peer = ServicePeer::Get();
    ASSERT_TRUE(peer.running()) << "the loopback peer did not start";
    peer.TakeLog();
    peer.SetFault("slowread&seconds=120");
    MarkFile marks;
    const EnvironmentVariable port(L"PICTOVA_TEST_SERVICE_UPLOAD_PORT", std::to_wstring(peer.Http().port));
    PeerProcess program(PictovaPath(), L"");
    const HWND window = WaitForMainWindow(program.id(), 30000);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(peer.WaitForLine("slow-reading", 30000)) << "the upload reached the peer";
    PostMessageW(window, WM_COMMAND, 1001, 0);
    // The service bound and the rest of a normal end on a loaded machine; the upload's own send
    // time-out is 60 s.
    ASSERT_TRUE(program.WaitForExit(ServiceStopMs + 25000));
    EXPECT_EQ(program.ExitCode(), 0u) << "no crash";
    EXPECT_TRUE(marks.Has("services-left") || marks.Has("services-ended")) << marks.Text();
}

TEST(Program, ExitWritesTheSettingsAndNoScreenCaptureWithoutALauncher)
{
    SettingsKeyGuard settings;
    TempFolder shown;
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, SettingsKeyPath, L"LastPath", REG_SZ, shown.path().c_str(),
                              static_cast<DWORD>((shown.path().size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    DeleteFileW(CapturePath().c_str());

    RunUntilExitCommand();
    if (HasFatalFailure())
        return;

    wchar_t lastPath[MAX_PATH] = L"";
    DWORD size = sizeof lastPath;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, SettingsKeyPath, L"LastPath", RRF_RT_REG_SZ, nullptr, lastPath, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(lastPath), shown.path());
    struct Row {
        const wchar_t* name;
        DWORD expected;
    };
    for (const Row& row : {Row{L"LastDelayTime", 22}, Row{L"LastEffect", 26}}) {
        DWORD value = 0;
        size = sizeof value;
        EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, SettingsKeyPath, row.name, RRF_RT_REG_DWORD, nullptr, &value, &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(value, row.expected);
    }

    // The capture is the launcher's; nobody would read or remove it.
    EXPECT_EQ(GetFileAttributesW(CapturePath().c_str()), INVALID_FILE_ATTRIBUTES);
}

// Starts the launcher stand-in in a mode, then Pictova, and ends Pictova by its exit command.
struct HandshakeRun {
    std::vector<std::string> messages;
    DWORD programId = 0;
    ULONGLONG startMs = 0;
    ULONGLONG exitMs = 0;
    bool exited = false;
};

// Short launcher waits: a launcher that never acknowledges costs the tests this, not 30 s.
constexpr DWORD TestLauncherWaitMs = 2000;
// How long a start or an exit may take before the program counts as hanging: far above the
// waits it makes, so that it holds on a loaded machine.
constexpr DWORD HangMs = 120000;

HandshakeRun RunWithLauncher(const wchar_t* mode)
{
    HandshakeRun run;
    SettingsKeyGuard settings;
    TempFolder temp;
    const std::wstring log = temp.Child(L"glidedeck.log");
    const EnvironmentVariable logVariable(GlideDeckLogVariable, log);
    const EnvironmentVariable modeVariable(GlideDeckModeVariable, mode);
    const EnvironmentVariable waitVariable(L"PICTOVA_TEST_LAUNCHER_WAIT_MS", std::to_wstring(TestLauncherWaitMs));
    DeleteFileW(CapturePath().c_str());
    PeerProcess launcher(StubPath(L"GlideDeck.exe"), L"");
    if (!launcher.handle())
        return run;
    for (int i = 0; i < 200 && !FindWindowW(L"{2D7DBF7F-6121-43cd-A8EC-F41CA66EECDB}", nullptr); ++i)
        Sleep(25);

    ULONGLONG begin = GetTickCount64();
    PeerProcess program(PictovaPath(), L"");
    run.programId = program.id();
    const HWND window = WaitForMainWindow(program.id(), HangMs);
    if (!window)
        return run;
    run.startMs = GetTickCount64() - begin;
    begin = GetTickCount64();
    PostMessageW(window, WM_COMMAND, 1001, 0);
    run.exited = program.WaitForExit(HangMs) && program.ExitCode() == 0;
    run.exitMs = GetTickCount64() - begin;
    run.messages = LoggedMessages(log);
    return run;
}

TEST(Program, GreetsAndLeavesTheLauncherWithExactMessagesAndItsScreenCapture)
{
    const HandshakeRun run = RunWithLauncher(L"ack");
    ASSERT_TRUE(run.exited);

    GpBitmap* raw = nullptr;
    ASSERT_EQ(gp::GdipCreateBitmapFromFile(CapturePath().c_str(), &raw), Gdiplus::Ok) << "a valid dynamicImage.bmp";
    const BitmapPtr capture(raw);
    UINT width = 0, height = 0;
    gp::GdipGetImageWidth(raw, &width);
    gp::GdipGetImageHeight(raw, &height);
    EXPECT_EQ(width, static_cast<UINT>(GetSystemMetrics(SM_CXSCREEN)));
    EXPECT_EQ(height, static_cast<UINT>(GetSystemMetrics(SM_CYSCREEN)));

    ASSERT_EQ(run.messages.size(), 2u);
    const std::string tail = " " + Hex32(run.programId) + " 01 00 00 00 01 00 00 00 18 00 00 00 20 20 20 00 00 00 00";
    const std::string codes[] = {"01 00 00 00", "02 00 00 00"};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const std::string& bytes = run.messages[i];
        EXPECT_EQ(bytes.size(), 35u * 3 - 1) << bytes;
        EXPECT_EQ(bytes.substr(0, 23), codes[i] + " FF FF FF FF");
        EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
    }
}

// A launcher that never answers delays start and exit by the acknowledgement's wait each (30 s
// as shipped, shortened here); one that hangs by the send time-out. Neither blocks the program
// for good: it starts and ends within the hang bound (RunWithLauncher gives up after it).
TEST(Program, LauncherThatNeverAnswersOrHangsOnlyDelays)
{
    struct Row {
        const wchar_t* mode;
        ULONGLONG atLeastMs;
    };
    const Row rows[] = {
        {L"never", TestLauncherWaitMs},
        {L"hang", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.mode);
        const HandshakeRun run = RunWithLauncher(row.mode);
        ASSERT_TRUE(run.exited) << "the program started and ended, each within " << HangMs << " ms";
        EXPECT_GE(run.startMs, row.atLeastMs);
        EXPECT_GE(run.exitMs, row.atLeastMs);
    }
}

TEST(Program, BindsTheTouchPanelLibraryByOrdinal)
{
    const UnixToolResult imports =
        RunUnixTool("x86_64-w64-mingw32-objdump -p '" + HostPath(PictovaPath()) + "' | grep -A4 'DLL Name: Tactilink.dll'");
    ASSERT_EQ(imports.status, 0) << imports.output;
    EXPECT_NE(imports.output.find("8000000000000002"), std::string::npos) << imports.output;
    EXPECT_NE(imports.output.find("8000000000000004"), std::string::npos) << imports.output;
}

// Wine reports a product type for which the touch panel is never started; the seam makes the
// program take the tablet's branch. Without a panel the library finds none (StartDevice
// answers 0) and the program runs on.
TEST(Program, StartsTheTouchPanelOnlyOnTheTabletProductTypes)
{
    SettingsKeyGuard settings;
    const struct {
        const wchar_t* productType;
        bool tablet;
    } rows[] = {{L"2", true}, {L"11", true}, {L"28", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "product type " << std::string(row.productType, row.productType + wcslen(row.productType)));
        const EnvironmentVariable productType(L"PICTOVA_TEST_PRODUCT_TYPE", row.productType);
        const MarkFile marks;
        RunUntilExitCommand();
        EXPECT_EQ(marks.Has("touch-panel 0"), row.tablet) << marks.Text();
    }
}

// An album on the command line that the album editor cannot open (it opens none yet) leaves
// the user on the browse screen, which draws. Another program may post the open-in-editor
// command with anything in lParam: the command carries no pointer, and a number the program
// did not hand out opens nothing.
TEST(Program, OpenRequestsThatFailLeaveTheBrowseScreenWorking)
{
    SettingsKeyGuard settings;
    TempFolder temp;
    const std::wstring album = temp.Child(L"trip.album");
    ASSERT_TRUE(TempFolder::MakeFile(album, "TAVO_ALBUM and pages"));
    const MarkFile marks;
    RunUntilExitCommand(L"\"" + album + L"\"", [&](const PeerProcess& program, HWND window) {
        EXPECT_NE(WaitForRenderWindow(program.id(), window, 30000), nullptr) << "the 3-D window is shown";
        EXPECT_TRUE(marks.WaitFor("first-frame", 30000)) << marks.Text();

        const LPARAM madeUp[] = {1, 2, 0x12345678, static_cast<LPARAM>(0xDEADBEEF0ull), -1};
        for (const LPARAM lParam : madeUp)
            PostMessageW(window, WM_COMMAND, 1003, lParam);
        DWORD_PTR result = 0;
        EXPECT_NE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result), 0u)
            << "the program handled the made-up commands and still answers";
        EXPECT_EQ(program.ExitCode(), STILL_ACTIVE);
    });
}
