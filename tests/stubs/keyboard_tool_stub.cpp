// A stand-in for the outside keyboard tools, which Wine does not have. The tests copy it
// under the tools' names; what it does depends on the name it runs under:
//   Quillmaster.exe  answers " -state" with the exit code in PICTOVA_STUB_STATE_EXIT, after
//                    waiting for the event named in PICTOVA_STUB_HOLD when that is set;
//   Quillpad.exe     signals the handwriting keyboard's ready event when PICTOVA_STUB_READY is 1;
//   TabTip.exe, osk.exe  keep a window of the tool's class until it gets SC_CLOSE (osk also
//                    notes the placement it finds in the registry when it starts);
//   any other name   only notes that it ran.
// Every run appends "name <tab> pid <tab> command line <tab> working folder <tab> extra" to
// the UTF-8 file named in PICTOVA_STUB_LOG; a closed window adds "name <tab> pid <tab> closed".
#include <windows.h>
#include <cwchar>
#include <string>

namespace {

// A stub left behind by a failed test ends by itself.
constexpr DWORD LifetimeLimitMs = 30000;

std::wstring Environment(const wchar_t* name)
{
    wchar_t value[1024] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 1024);
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

std::wstring OwnName()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const wchar_t* slash = std::wcsrchr(path, L'\\');
    return slash ? slash + 1 : path;
}

bool NameIs(const std::wstring& name, const wchar_t* expected) { return lstrcmpiW(name.c_str(), expected) == 0; }

// Appends one line; another stub may be writing at the same moment, so the file is opened
// without sharing and the open is retried.
void Log(const std::wstring& line)
{
    const std::wstring path = Environment(L"PICTOVA_STUB_LOG");
    if (path.empty())
        return;
    const std::wstring text = line + L"\n";
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &utf8[0], bytes, nullptr, nullptr);
    for (int attempt = 0; attempt < 500; ++attempt) {
        const HANDLE file =
            CreateFileW(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
            CloseHandle(file);
            return;
        }
        Sleep(10);
    }
}

std::wstring Prefix(const std::wstring& name) { return name + L"\t" + std::to_wstring(GetCurrentProcessId()); }

std::wstring OskPlacement()
{
    std::wstring placement = L"place=";
    const wchar_t* const names[] = {L"WindowLeft", L"WindowTop", L"WindowWidth", L"WindowHeight"};
    for (const wchar_t* name : names) {
        DWORD value = 0;
        DWORD size = sizeof value;
        const bool found = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Osk", name, RRF_RT_REG_DWORD,
                                        nullptr, &value, &size) == ERROR_SUCCESS;
        placement += (name == names[0] ? L"" : L",") +
                     (found ? std::to_wstring(static_cast<int>(value)) : std::wstring(L"none"));
    }
    return placement;
}

std::wstring LoggedName;

LRESULT CALLBACK ToolWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        Log(Prefix(LoggedName) + L"\tclosed");
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

int RunToolWindow(HINSTANCE instance, const wchar_t* windowClass)
{
    WNDCLASSW type{};
    type.lpfnWndProc = ToolWindowProc;
    type.hInstance = instance;
    type.lpszClassName = windowClass;
    RegisterClassW(&type);
    const HWND window = CreateWindowExW(0, windowClass, L"keyboard", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                        nullptr, instance, nullptr);
    if (!window)
        return 1;
    SetTimer(window, 1, LifetimeLimitMs, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    LoggedName = OwnName();
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    const std::wstring commandLine = GetCommandLineW();
    const bool isOsk = NameIs(LoggedName, L"osk.exe");
    Log(Prefix(LoggedName) + L"\t" + commandLine + L"\t" + folder + L"\t" + (isOsk ? OskPlacement() : L""));

    if (NameIs(LoggedName, L"Quillmaster.exe")) {
        if (commandLine.find(L" -state") == std::wstring::npos)
            return 0;
        const std::wstring hold = Environment(L"PICTOVA_STUB_HOLD");
        if (!hold.empty()) {
            const HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, hold.c_str());
            if (release) {
                WaitForSingleObject(release, LifetimeLimitMs);
                CloseHandle(release);
            }
        }
        return _wtoi(Environment(L"PICTOVA_STUB_STATE_EXIT").c_str());
    }
    if (NameIs(LoggedName, L"Quillpad.exe")) {
        if (Environment(L"PICTOVA_STUB_READY") == L"1") {
            // The tool's own name for the event, without a namespace prefix.
            const HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"E8950229-DE66-4b6e-B189-5EA7B36A1007");
            if (ready) {
                SetEvent(ready);
                CloseHandle(ready);
            }
        }
        return 0;
    }
    if (isOsk)
        return RunToolWindow(instance, L"OSKMainClass");
    if (NameIs(LoggedName, L"TabTip.exe"))
        return RunToolWindow(instance, L"IPTip_Main_Window");
    return 0;
}
