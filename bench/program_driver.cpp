/*
 * Prepares a photo folder and the program's settings, starts the program, finds its windows by
 * polling and posts input to them. PreparePhotoFolder has to come before the start, since the
 * program takes its first folder from the registry. StartedProgram then owns the process and the
 * folder's removal, and its WaitForMainWindow stores the handle that the destructor posts the exit
 * command to.
 */
#include "bench/program_driver.h"

#include "bench/bench_support.h"
#include "foundation/program_messages.h"

const wchar_t* const ProgramSettingsKey = L"Software\\TAVO\\Pictova";

namespace {

constexpr wchar_t MainWindowClass[] = L"TAVO_Q58_PICTOVA";

struct WindowSearch {
    DWORD process;
    HWND owner;
    HWND except;
    HWND found;
};

// Called by EnumWindows for each top-level window; returning FALSE ends the enumeration at the
// first match.
BOOL CALLBACK TakeOwnedWindow(HWND window, LPARAM parameter)
{
    auto* s = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == s->process && window != s->except && IsWindowVisible(window) &&
        GetWindow(window, GW_OWNER) == s->owner) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

bool PreparePhotoFolder(const std::wstring& folder, int count, wchar_t** photos)
{
    // Whatever the folder held before is lost, so it must be one the benchmark may delete.
    DeleteTree(folder);
    if (!CreateDirectoryW(folder.c_str(), nullptr))
        return false;
    // Numbering from 10 keeps the names two digits long for up to 90 photos, so sorting by name
    // keeps their order.
    for (int i = 0; i < count; ++i)
        if (!CopyFileW(photos[i], (folder + L"\\photo" + std::to_wstring(10 + i) + L".jpg").c_str(), FALSE))
            return false;
    const std::wstring shown = folder + L"\\";
    RegDeleteTreeW(HKEY_CURRENT_USER, ProgramSettingsKey);
    // The byte count of a REG_SZ value includes the terminating null, hence size() + 1.
    return RegSetKeyValueW(HKEY_CURRENT_USER, ProgramSettingsKey, L"LastPath", REG_SZ, shown.c_str(),
                           static_cast<DWORD>((shown.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

HWND WaitForMainWindow(DWORD process, DWORD ms)
{
    // Looks every 200 ms, so the return can lag the window's appearance by about that much; with
    // ms 0 it does not look at all.
    for (const double end = NowMs() + ms; NowMs() < end; Sleep(200)) {
        HWND window = FindWindowW(MainWindowClass, nullptr);
        DWORD owner = 0;
        if (window)
            GetWindowThreadProcessId(window, &owner);
        if (window && owner == process && IsWindowVisible(window))
            return window;
    }
    return nullptr;
}

HWND FindOwnedWindow(DWORD process, HWND mainWindow, HWND except, DWORD ms)
{
    WindowSearch search{process, mainWindow, except, nullptr};
    for (const double end = NowMs() + ms; !search.found && NowMs() < end; Sleep(20))
        EnumWindows(TakeOwnedWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void Tap(HWND window, POINT point)
{
    const LPARAM at = MAKELPARAM(point.x, point.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    Sleep(60);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
}

StartedProgram::StartedProgram(const wchar_t* program, std::wstring photoFolder, const std::wstring& arguments)
    : photoFolder_(std::move(photoFolder))
{
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer, not a
    // constant.
    if (!CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return;
    process_.reset(started.hProcess);
    thread_.reset(started.hThread);
    id_ = started.dwProcessId;
}

StartedProgram::~StartedProgram()
{
    // Without an earlier successful WaitForMainWindow no exit is posted, and a program still
    // running is ended after the 30 s wait.
    if (mainWindow_)
        PostMessageW(mainWindow_, WM_COMMAND, CommandExit, 0);
    if (process_ && WaitForSingleObject(process_.get(), 30000) != WAIT_OBJECT_0)
        TerminateProcess(process_.get(), 1);
    // Removed only after the wait, so that settings the program writes while exiting go too.
    RegDeleteTreeW(HKEY_CURRENT_USER, ProgramSettingsKey);
    DeleteTree(photoFolder_);
}

HWND StartedProgram::WaitForMainWindow()
{
    // The :: picks the free function, which the member of the same name hides.
    mainWindow_ = ok() ? ::WaitForMainWindow(id_, 60000) : nullptr;
    return mainWindow_;
}
