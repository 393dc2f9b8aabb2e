// A stand-in for the online-storage tool (QivStorageCommander.exe): it takes the tool's command
// line, strictly, and reports through the tool's registry values as the tool does. The values'
// contract is written out here on purpose, apart from the program's own constants.
//
// Command line (CommandLineToArgvW), exactly 8 arguments:
//   <tool> auto auto photobrowse "<album-list file>" rand <token> /o
//   <tool> auto auto photoupload "<staging folder, no trailing backslash>" "<album>" <token> /o
// Anything else (another count, an unknown action, an empty path, another token, a staging
// folder that does not exist) is refused: logged, and the run fails as the scenario "fail" does.
//
// Environment:
//   QIVSTUB_SCENARIO  ok (the default) | fail:<status>[:<k>] (the failure status, in the upload run
//                     after k files, k = 1 by default) | silent (exits at once, writes nothing) |
//                     crash (starts, names the first file and dies) | hang (starts, then never
//                     ends and ignores every request to) | slow (ok, but 20 steps per write)
//   QIVSTUB_SCENARIO_FILE  a file whose first line, when it has one, is the scenario instead, read
//                     at each start: a test that cannot change a running program's environment
//                     changes the next run's scenario through it
//   QIVSTUB_TOKEN     the token expected (the default is the published one)
//   QIVSTUB_STEP_MS   the pause after every write, 150 by default
//   QIVSTUB_ODD       when set, each run first writes values the program cannot take: "Inprocessing"
//                     "x", "Status" 0 as a REG_DWORD, a "FilePath" of 300 characters, "Progress" "1e300"
//   QIVSTUB_ALBUMS    the albums the browse run lists, separated by "|"; "Default|Holidays" by default
//   QIVSTUB_LOG       a file to which it appends UTF-8 lines:
//                       start <pid>            arg<i> <text>     reject <why>
//                       file <name> <size> <sum of its bytes>   asked (a quit message came)
//                       exit <code>
// It ends when asked (WM_QUIT to its thread) while it pauses, except in the hang scenario.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const wchar_t* const ToolKey = L"Software\\VELUNIX\\Vaultaris\\CommandlineTool";
const wchar_t* const DefaultToken = L"5D27F1C08E4B93A6F2D0C75B18E9A43F";
constexpr UINT AskedExitCode = 5;

std::wstring LogPath;
DWORD StepMs = 150;
bool Listening = true;  // ends when asked

std::wstring Environment(const wchar_t* name, const wchar_t* fallback)
{
    wchar_t value[4096];
    const DWORD length = GetEnvironmentVariableW(name, value, ARRAYSIZE(value));
    return length == 0 || length >= ARRAYSIZE(value) ? std::wstring(fallback) : std::wstring(value, length);
}

std::string Utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(size > 0 ? size : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr,
                            nullptr);
    return out;
}

void Log(const std::wstring& line)
{
    if (LogPath.empty())
        return;
    const HANDLE file = CreateFileW(LogPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::string text = Utf8(line) + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

[[noreturn]] void Exit(UINT code)
{
    Log(L"exit " + std::to_wstring(code));
    ExitProcess(code);
}

// Pauses for ms; ends the tool when asked to meanwhile (unless it never listens).
void Pause(DWORD ms)
{
    const ULONGLONG end = GetTickCount64() + ms;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT && Listening) {
                Log(L"asked");
                Exit(AskedExitCode);
            }
        }
    }
}

void Write(const wchar_t* name, const std::wstring& value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, ToolKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    Pause(StepMs);
}

void Begin()
{
    Write(L"Inprocessing", L"1");
    Write(L"Status", L"1");
    Write(L"FilePath", L"");
    Write(L"Progress", L"0");
    if (Environment(L"QIVSTUB_ODD", L"").empty())
        return;
    Write(L"Inprocessing", L"x");
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, ToolKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        const DWORD zero = 0;
        RegSetValueExW(key, L"Status", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
        RegCloseKey(key);
    }
    Pause(StepMs);
    Write(L"FilePath", L"C:\\" + std::wstring(300, L'f'));
    Write(L"Progress", L"1e300");
    Write(L"Inprocessing", L"1");
    Write(L"Status", L"1");
}

[[noreturn]] void Fail(const std::wstring& status)
{
    Write(L"Status", status);
    Pause(2 * StepMs);  // the failure is taken before the end is
    Write(L"FilePath", L"");
    Write(L"Inprocessing", L"0");
    Exit(1);
}

[[noreturn]] void Succeed()
{
    Write(L"FilePath", L"");
    Write(L"Status", L"0");
    Write(L"Inprocessing", L"0");
    Exit(0);
}

bool WriteAlbumFile(const std::wstring& path)
{
    std::wstring text = Environment(L"QIVSTUB_ALBUMS", L"Default|Holidays");
    std::replace(text.begin(), text.end(), L'|', L'\n');
    std::string bytes;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(L'\n', start), text.size());
        bytes += Utf8(text.substr(start, end - start)) + "\r\n";
        start = end + 1;
    }
    // Written whole or not at all: the program may end the tool at any moment.
    const std::wstring temporary = path + L".stub";
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool whole = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                       written == bytes.size();
    CloseHandle(file);
    return whole && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// The files directly in the folder, by name, without the shell's Thumbs.db.
std::vector<std::wstring> FolderFiles(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && lstrcmpiW(found.cFileName, L"Thumbs.db") != 0)
            names.push_back(found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

void LogFile(const std::wstring& folder, const std::wstring& name)
{
    const HANDLE file = CreateFileW((folder + L"\\" + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    uint64_t size = 0;
    uint32_t sum = 0;
    if (file != INVALID_HANDLE_VALUE) {
        unsigned char buffer[65536];
        DWORD read = 0;
        while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
            size += read;
            for (DWORD i = 0; i < read; ++i)
                sum += buffer[i];
        }
        CloseHandle(file);
    }
    Log(L"file " + name + L" " + std::to_wstring(size) + L" " + std::to_wstring(sum));
}

std::wstring Scenario()
{
    const std::wstring file = Environment(L"QIVSTUB_SCENARIO_FILE", L"");
    const HANDLE handle = file.empty() ? INVALID_HANDLE_VALUE
                                       : CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                     nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        char text[256];
        DWORD read = 0;
        const bool whole = ReadFile(handle, text, sizeof text - 1, &read, nullptr);
        CloseHandle(handle);
        std::string line(text, whole ? read : 0);
        line = line.substr(0, line.find_first_of("\r\n"));
        if (!line.empty())
            return std::wstring(line.begin(), line.end());  // scenarios are ASCII
    }
    return Environment(L"QIVSTUB_SCENARIO", L"ok");
}

// Why the command line is refused; empty when it is the tool's.
std::wstring Refusal(int count, wchar_t** args)
{
    if (count != 8)
        return L"argument count " + std::to_wstring(count);
    const std::wstring action = args[3];
    if (std::wstring(args[1]) != L"auto" || std::wstring(args[2]) != L"auto")
        return L"first arguments";
    if (action != L"photobrowse" && action != L"photoupload")
        return L"action " + action;
    const std::wstring path = args[4];
    if (path.empty())
        return L"empty path";
    if (action == L"photobrowse" && std::wstring(args[5]) != L"rand")
        return L"browse text";
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (action == L"photoupload" &&
        (path.back() == L'\\' || attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)))
        return L"staging folder";
    if (std::wstring(args[6]) != Environment(L"QIVSTUB_TOKEN", DefaultToken))
        return L"token";
    if (std::wstring(args[7]) != L"/o")
        return L"last argument";
    return {};
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the queue a request to end comes to
    LogPath = Environment(L"QIVSTUB_LOG", L"");
    StepMs = static_cast<DWORD>(std::wcstoul(Environment(L"QIVSTUB_STEP_MS", L"150").c_str(), nullptr, 10));
    const std::wstring scenario = Scenario();
    if (scenario == L"slow")
        StepMs *= 20;
    Listening = scenario != L"hang";
    Log(L"start " + std::to_wstring(GetCurrentProcessId()));

    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args)
        Exit(1);
    for (int i = 0; i < count; ++i)
        Log(L"arg" + std::to_wstring(i) + L" " + args[i]);
    if (scenario == L"silent")
        Exit(0);
    const bool browse = count > 3 && std::wstring(args[3]) == L"photobrowse";
    Begin();
    const std::wstring refusal = Refusal(count, args);
    if (!refusal.empty()) {
        Log(L"reject " + refusal);
        Fail(browse ? L"2" : L"212");
    }
    if (scenario == L"hang") {
        for (;;)
            Pause(INFINITE);
    }
    std::wstring failStatus;
    size_t failAfter = 1;
    if (scenario.rfind(L"fail:", 0) == 0) {
        failStatus = scenario.substr(5);
        const size_t colon = failStatus.find(L':');
        if (colon != std::wstring::npos) {
            failAfter = std::wcstoul(failStatus.c_str() + colon + 1, nullptr, 10);
            failStatus.resize(colon);
        }
    }
    const std::wstring path = args[4];
    if (browse) {
        if (!failStatus.empty())
            Fail(failStatus);
        if (!WriteAlbumFile(path)) {
            Log(L"reject album file");
            Fail(L"2");
        }
        Succeed();
    }
    const std::vector<std::wstring> files = FolderFiles(path);
    for (size_t i = 0; i < files.size(); ++i) {
        Write(L"FilePath", path + L"\\" + files[i]);
        if (scenario == L"crash") {
            Log(L"crash");
            TerminateProcess(GetCurrentProcess(), 0xC0000005u);  // as an access violation ends it
        }
        if (!failStatus.empty() && i + 1 == failAfter)
            Fail(failStatus);
        Write(L"Progress", L"0.5");
        LogFile(path, files[i]);
        Write(L"Progress", L"1");
    }
    if (!failStatus.empty())
        Fail(failStatus);
    Succeed();
}
