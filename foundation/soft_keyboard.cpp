/*
 * Shows and hides an on-screen keyboard by driving one of three separate programs.
 * DetectSoftKeyboardTools sets two global flags from the files it finds, and ShowSoftKeyboard and
 * HideSoftKeyboard choose the program from them, so detection has to run first. The pen tool is
 * steered by command lines, an exit code and a named event; TabTip and osk are opened through the
 * shell and closed with SC_CLOSE to their window. Waits for the tools are bounded by the times in
 * the setup.
 */
#include "foundation/soft_keyboard.h"

#include <shellapi.h>
#include <shlobj.h>
#include <cwchar>
#include <iterator>

#include "foundation/path_helpers.h"
#include "foundation/registry_helpers.h"
#include "foundation/test_seams.h"
#include "foundation/win_handles.h"

// Both flags stay 0 until detection runs, which selects osk. Show and hide read the same flags, so
// a change between the two calls would send the hide to a different program.
int HandwritingToolInstalled = 0;
int TabTipInstalled = 0;

const wchar_t* const OskSettingsKey = L"Software\\Microsoft\\Osk";
const wchar_t* const OskWindowClass = L"OSKMainClass";
const wchar_t* const TabTipWindowClass = L"IPTip_Main_Window";
const wchar_t* const PenToolReadyEventName = L"E8950229-DE66-4b6e-B189-5EA7B36A1007";

namespace {

// Exit codes are unsigned, so the tool's -2 arrives as 0xFFFFFFFE; the cast makes the comparison
// match.
constexpr DWORD PenToolStateNotRunning = static_cast<DWORD>(-2);
constexpr DWORD PenToolStateStarting = static_cast<DWORD>(-1);
// The name under which the GUI thread's measurement leaves the tools' answers out of its steps.
constexpr wchar_t SoftKeyboardWait[] = L"soft-keyboard";

// "C:\" becomes "C:", so that a rest starting with a backslash joins with exactly one.
std::wstring WithoutTrailingBackslash(std::wstring folder)
{
    while (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    return folder;
}

std::wstring UnderFolder(const std::wstring& folder, const wchar_t* rest)
{
    // An unknown folder gives an empty path; the rest alone would name a place on the current
    // drive's root.
    return folder.empty() ? std::wstring() : WithoutTrailingBackslash(folder) + rest;
}

// The folder of a program, with its trailing backslash (so "C:\" stays the root).
std::wstring FolderOf(const std::wstring& program)
{
    // "C:\Windows\System32\osk.exe" gives "C:\Windows\System32\"; a name without a backslash gives
    // an empty string.
    const size_t slash = program.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : program.substr(0, slash + 1);
}

// right - left without overflowing for absurd rectangles (it wraps instead).
int Extent(int from, int to) { return static_cast<int>(static_cast<unsigned>(to) - static_cast<unsigned>(from)); }

// Turns the edges into a position and a size: 10, 20, 110, 70 is written as 10, 20, 100, 50. A
// number takes at most 11 characters, so both formats used below fit in the buffer; a failed
// format gives an empty string.
std::wstring FormatPlacement(const wchar_t* format, int left, int top, int right, int bottom)
{
    wchar_t text[160] = {};
    const int length =
        std::swprintf(text, std::size(text), format, left, top, Extent(left, right), Extent(top, bottom));
    return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

// The handwriting keyboard's ready event: manual-reset, created on first use and kept open.
// Anyone in the session can signal it, so it only tells when to go on, nothing more.
HANDLE PenToolReadyEvent()
{
    static UniqueHandle event;
    // A failed creation is tried again at the next call. If the event already exists, CreateEventW
    // opens it and ignores the reset and initial-state arguments.
    if (!event)
        event.reset(CreateEventW(nullptr, TRUE, FALSE, (std::wstring(L"Local\\") + PenToolReadyEventName).c_str()));
    return event.get();
}

// Starts a tool hidden, at normal priority, in its own folder. The program is named in full
// and the command line starts with its quoted path: nothing is looked up on the PATH.
UniqueHandle StartToolHidden(const std::wstring& program, const std::wstring& arguments)
{
    if (program.empty())
        return UniqueHandle();
    // CreateProcessW may write into the command line, so it gets a modifiable string of its own.
    std::wstring commandLine = ToolCommandLine(program, arguments);
    const std::wstring folder = FolderOf(program);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                        folder.c_str(), &startup, &process))
        return UniqueHandle();
    // Only the process handle is passed on, for callers that wait. Dropping it closes the handle
    // but leaves the tool running.
    CloseHandle(process.hThread);
    return UniqueHandle(process.hProcess);
}

// Opens a tool with the shell verb "Open" in a normal window, in its own folder; no error
// dialog of the shell. A missing program is not handed to the shell at all.
HRESULT OpenToolWithShell(const std::wstring& program)
{
    if (program.empty() || !FileExists(program))
        return E_FAIL;
    const std::wstring folder = FolderOf(program);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // SEE_MASK_NOASYNC makes the shell finish the start before the call returns, while the strings
    // the structure points to still exist.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = L"Open";
    info.lpFile = program.c_str();
    info.lpDirectory = folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    const BOOL opened = ShellExecuteExW(&info);
    // The shell reports success with a value above 32; smaller ones are error codes.
    return opened && reinterpret_cast<INT_PTR>(info.hInstApp) > 32 ? S_OK : E_FAIL;
}

// SC_CLOSE to the tool's window. A tool that hangs cannot hold the GUI thread beyond the wait.
LRESULT CloseToolWindow(const wchar_t* windowClass, DWORD waitMs)
{
    const HWND window = FindWindowW(windowClass, nullptr);
    if (!window)
        return 0;
    DWORD_PTR answer = 0;
    const TestSeamGuiWait wait(SoftKeyboardWait);
    // A result of 0 has several meanings: no window, no answer in time, or a window that answered
    // 0.
    if (!SendMessageTimeoutW(window, WM_SYSCOMMAND, SC_CLOSE, 0, SMTO_ABORTIFHUNG, waitMs, &answer))
        return 0;
    return static_cast<LRESULT>(answer);
}

bool WaitReady(HANDLE ready, DWORD waitMs)
{
    const TestSeamGuiWait wait(SoftKeyboardWait);
    // A timeout and a failed wait both count as not ready.
    return WaitForSingleObject(ready, waitMs) == WAIT_OBJECT_0;
}

}  // namespace

const SoftKeyboardSetup& SystemSoftKeyboardSetup()
{
    // Looked up once and kept. A folder that cannot be found stays empty, so the paths built on it
    // are empty and the tools under it count as missing.
    static const SoftKeyboardSetup setup = [] {
        SoftKeyboardSetup found;
        wchar_t folder[MAX_PATH] = {};
        if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, folder)))
            found.programFilesFolder = WithoutTrailingBackslash(folder);
        const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
        // When the buffer is too small the function returns the size it needs, so a length of
        // MAX_PATH or more means that no path was written.
        if (length > 0 && length < MAX_PATH)
            found.windowsFolder = WithoutTrailingBackslash(folder);
        return found;
    }();
    return setup;
}

std::wstring PenToolManagerPath(const SoftKeyboardSetup& setup)
{
    return UnderFolder(setup.programFilesFolder, L"\\Inkwand\\Quillmaster.exe");
}

std::wstring PenToolKeyboardPath(const SoftKeyboardSetup& setup)
{
    return UnderFolder(setup.programFilesFolder, L"\\Inkwand\\Quillpad.exe");
}

std::wstring TabTipPath(const SoftKeyboardSetup& setup)
{
    return UnderFolder(setup.programFilesFolder, L"\\Common Files\\microsoft shared\\ink\\TabTip.exe");
}

std::wstring OskPath(const SoftKeyboardSetup& setup) { return UnderFolder(setup.windowsFolder, L"\\System32\\osk.exe"); }

void DetectSoftKeyboardTools(const SoftKeyboardSetup& setup)
{
    const std::wstring manager = PenToolManagerPath(setup);
    const std::wstring tabTip = TabTipPath(setup);
    HandwritingToolInstalled = !manager.empty() && FileExists(manager) ? 1 : 0;
    TabTipInstalled = !tabTip.empty() && FileExists(tabTip) ? 1 : 0;
}

// The pen tool wins over TabTip when both are installed. Osk is the fallback and is not checked
// here; OpenToolWithShell fails if its file is missing.
SoftKeyboardTool ChooseSoftKeyboard(int handwritingInstalled, int tabTipInstalled)
{
    if (handwritingInstalled)
        return SoftKeyboardTool::PenTool;
    return tabTipInstalled ? SoftKeyboardTool::TabTip : SoftKeyboardTool::Osk;
}

PenToolStep PenToolStepForState(DWORD exitCode)
{
    switch (exitCode) {
    case PenToolStateNotRunning:
        return PenToolStep::StartKeyboard;
    case PenToolStateStarting:
        return PenToolStep::WaitForReady;
    // This includes STILL_ACTIVE, so a state query that did not finish in time is treated as a
    // running keyboard.
    default:
        return PenToolStep::Place;
    }
}

std::wstring PenToolPlaceArguments(int left, int top, int right, int bottom)
{
    // The leading space matters, because ToolCommandLine appends the arguments directly after the
    // closing quote. For 10, 20, 110, 70 the text ends in "-place 1:10:20 -size 1:100:50".
    return FormatPlacement(L" -start 1 -minimize 0 -place 1:%d:%d -size 1:%d:%d", left, top, right, bottom);
}

std::wstring PenKeyboardStartArguments(int left, int top, int right, int bottom)
{
    return FormatPlacement(L" -nosplash -mode VKB -place vkb:%d:%d -size vkb:%d:%d", left, top, right, bottom);
}

std::wstring ToolCommandLine(const std::wstring& programPath, const std::wstring& arguments)
{
    // The quotes keep a path with spaces, such as one under "Program Files", together as the first
    // argument.
    return L"\"" + programPath + L"\"" + arguments;
}

HRESULT ShowSoftKeyboard(int left, int top, int right, int bottom, const SoftKeyboardSetup& setup)
{
    switch (ChooseSoftKeyboard(HandwritingToolInstalled, TabTipInstalled)) {
    case SoftKeyboardTool::PenTool:
        return ShowPenToolKeyboard(left, top, right, bottom, setup);
    case SoftKeyboardTool::TabTip:
        return ShowTabTip(setup);
    case SoftKeyboardTool::Osk:
    default:
        return ShowOsk(left, top, right, bottom, setup);
    }
}

LRESULT HideSoftKeyboard(const SoftKeyboardSetup& setup)
{
    switch (ChooseSoftKeyboard(HandwritingToolInstalled, TabTipInstalled)) {
    case SoftKeyboardTool::PenTool:
        return HidePenToolKeyboard(setup);
    case SoftKeyboardTool::TabTip:
        return HideTabTip(setup);
    case SoftKeyboardTool::Osk:
    default:
        return HideOsk(setup);
    }
}

// Asks the manager for its state, starts or awaits the keyboard if needed, then has the manager
// place it. E_FAIL means that the event or the state query could not be made; later failures still
// return 0, so success does not prove that the keyboard is visible.
HRESULT ShowPenToolKeyboard(int left, int top, int right, int bottom, const SoftKeyboardSetup& setup)
{
    // Opened before a tool starts, so that a signal given during the start is kept for the wait
    // below.
    const HANDLE ready = PenToolReadyEvent();
    if (!ready)
        return E_FAIL;
    const std::wstring manager = PenToolManagerPath(setup);
    const UniqueHandle state = StartToolHidden(manager, L" -state");
    if (!state)
        return E_FAIL;
    {
        const TestSeamGuiWait wait(SoftKeyboardWait);
        WaitForSingleObject(state.get(), setup.toolWaitMs);
    }
    // If the exit code cannot be read, this value leads to the Place step, as for an unfinished
    // query.
    DWORD exitCode = STILL_ACTIVE;
    if (!GetExitCodeProcess(state.get(), &exitCode))
        exitCode = STILL_ACTIVE;

    switch (PenToolStepForState(exitCode)) {
    case PenToolStep::StartKeyboard:
        // A keyboard that does not start will not become ready either.
        if (!StartToolHidden(PenToolKeyboardPath(setup), PenKeyboardStartArguments(left, top, right, bottom)) ||
            !WaitReady(ready, setup.readyWaitMs))
            return 0;
        break;
    case PenToolStep::WaitForReady:
        if (!WaitReady(ready, setup.readyWaitMs))
            return 0;
        break;
    case PenToolStep::Place:
        break;
    }
    // Neither the start nor the end of this run is checked.
    StartToolHidden(manager, PenToolPlaceArguments(left, top, right, bottom));
    return 0;
}

LRESULT HidePenToolKeyboard(const SoftKeyboardSetup& setup)
{
    const HANDLE ready = PenToolReadyEvent();
    if (!ready)
        return 0;
    // A wait of zero only tests the event. When it is not signalled the caller gets the wait code,
    // WAIT_TIMEOUT (258) as a rule; otherwise 1 if the minimize command started and 0 if it did
    // not.
    const DWORD wait = WaitForSingleObject(ready, 0);
    if (wait != WAIT_OBJECT_0)
        return static_cast<LRESULT>(wait);
    return StartToolHidden(PenToolManagerPath(setup), L" -minimize 1") ? 1 : 0;
}

// Takes no rectangle, so TabTip appears at a place of its own choosing.
HRESULT ShowTabTip(const SoftKeyboardSetup& setup) { return OpenToolWithShell(TabTipPath(setup)); }

LRESULT HideTabTip(const SoftKeyboardSetup& setup) { return CloseToolWindow(TabTipWindowClass, setup.toolWaitMs); }

HRESULT ShowOsk(int left, int top, int right, int bottom, const SoftKeyboardSetup& setup)
{
    // osk reads its placement only when it starts, so a running one goes first.
    CloseToolWindow(OskWindowClass, setup.toolWaitMs);
    const struct {
        const wchar_t* name;
        int value;
    } placement[] = {
        {L"WindowLeft", left},
        {L"WindowTop", top},
        {L"WindowWidth", Extent(left, right)},
        {L"WindowHeight", Extent(top, bottom)},
    };
    // A negative edge is stored as its 32-bit pattern: -10 becomes 0xFFFFFFF6. The results of the
    // writes are not looked at, so osk is opened even when a value could not be stored.
    for (const auto& value : placement)
        WriteRegDwordValue(value.name, static_cast<DWORD>(value.value), OskSettingsKey);
    return OpenToolWithShell(OskPath(setup));
}

// Shares the time limit of the other tool waits; the result is the window's answer, or 0 when
// there was none.
LRESULT HideOsk(const SoftKeyboardSetup& setup) { return CloseToolWindow(OskWindowClass, setup.toolWaitMs); }
