// A stand-in for the tablet's launcher, GlideDeck: a window of the launcher's class that
// logs what it receives and answers as its mode says (see glidedeck_stub.h). The contract
// values are written out here on purpose, apart from the program's own constants.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

#include "stubs/glidedeck_stub.h"

namespace {

// Poses as the launcher window that a program looks up by class and talks to through WM_COPYDATA,
// logging the traffic and answering by a mode fixed at start. A first run picks the mode, creates
// the window and pumps messages; a run that finds such a window passes its request over and ends.
// Incoming data goes from the window procedure to OnCopyData, which remembers the sender, and
// answers and forwarded requests both leave through SendRequest. AnswerMode, LogPath and
// ProgramWindow are plain globals, set and used on the one thread that runs the window.
const wchar_t* const LauncherClass = L"{2D7DBF7F-6121-43cd-A8EC-F41CA66EECDB}";
const wchar_t* const ProgramClass = L"{A24F7236-E5C0-4894-A3B7-18FD6482EF39}";
constexpr ULONG_PTR FromLauncherTag = 20081014;
constexpr int32_t AckCode = 10;
constexpr UINT LateAckTimer = 1;
constexpr UINT LateAckMs = 500;
constexpr UINT ReplyTimeoutMs = 5000;
constexpr DWORD MaxLoggedBytes = 4096;

enum class Mode { Ack, Late, Never, Hang };

struct ModeName {
    const wchar_t* name;
    Mode mode;
};
// Read in both directions: ParseMode goes from name to mode, ModeText from mode to name. A mode
// without a row here could not be chosen and would be logged as "?".
constexpr ModeName ModeNames[] = {
    {L"ack", Mode::Ack}, {L"late", Mode::Late}, {L"never", Mode::Never}, {L"hang", Mode::Hang}};

Mode AnswerMode = Mode::Ack;
std::wstring LogPath;
HWND ProgramWindow = nullptr;  // the sender of the last message

std::string Utf8(const std::wstring& text)
{
    // The length -1 makes the size include the terminating null: "ack" gives 4, so the string gets
    // 3 characters and the second call's null lands on the string's own terminator. Empty text
    // gives 1 and needs no second call.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    return out;
}

void Log(const std::string& line)
{
    if (LogPath.empty())
        return;
    // Opened and closed for each line with full sharing, so a second instance can append to the
    // same file and a test can read it meanwhile. Append access puts each write at the end. A line
    // that cannot be written is dropped silently.
    const HANDLE file = CreateFileW(LogPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

std::string Hex32(const void* handle)
{
    // Window handles carry 32 significant bits even in 64-bit processes, so the cast loses
    // nothing. Null prints as 00000000.
    char text[16];
    snprintf(text, sizeof text, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(handle)));
    return text;
}

std::string HexBytes(const void* data, DWORD count)
{
    std::string out;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Null data gives an empty string, and bytes past MaxLoggedBytes are left out, though the
    // logged cbData still tells the full size.
    for (DWORD i = 0; bytes && i < count && i < MaxLoggedBytes; ++i) {
        char pair[4];
        snprintf(pair, sizeof pair, i ? " %02X" : "%02X", bytes[i]);
        out += pair;
    }
    return out;
}

const wchar_t* ModeText(Mode mode)
{
    for (const ModeName& row : ModeNames)
        if (row.mode == mode)
            return row.name;
    return L"?";
}

bool ParseMode(const std::wstring& text, Mode& mode)
{
    // The match is exact, case included. On failure the mode is left untouched, so the caller
    // keeps its default.
    for (const ModeName& row : ModeNames)
        if (text == row.name) {
            mode = row.mode;
            return true;
        }
    return false;
}

std::wstring Environment(const wchar_t* name)
{
    wchar_t value[1024];
    const DWORD size = GetEnvironmentVariableW(name, value, ARRAYSIZE(value));
    // On success the size excludes the null; when the buffer is too small it is the size needed.
    // So an unset variable and one of 1024 characters or more both come back empty.
    return size > 0 && size < ARRAYSIZE(value) ? std::wstring(value, size) : std::wstring();
}

// The text after "name" in the arguments, up to the next space; empty when absent.
std::wstring SwitchValue(const std::wstring& arguments, const wchar_t* name)
{
    const size_t at = arguments.find(name);
    if (at == std::wstring::npos)
        return {};
    const size_t begin = at + wcslen(name);
    // For "--mode=late --visible", begin is 7 and the space is at 11, giving the 4 characters
    // "late". With no space, find returns npos and the huge count is cut at the end of the text.
    return arguments.substr(begin, arguments.find(L' ', begin) - begin);
}

void SendRequest(HWND self, HWND target, int32_t code, int32_t argument)
{
    int32_t fields[2] = {code, argument};
    COPYDATASTRUCT data{FromLauncherTag, sizeof fields, fields};
    DWORD_PTR result = 0;
    // Success means that the target handled the message in time; its own return value is ignored.
    // While this waits, the thread still takes messages sent to it, so OnCopyData can run nested
    // in here.
    const bool sent = target && SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(self),
                                                    reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, ReplyTimeoutMs,
                                                    &result) != 0;
    Log("sent code=" + std::to_string(code) + " argument=" + std::to_string(argument) + " to=" + Hex32(target) +
        " result=" + (sent ? "1" : "0"));
}

HWND CurrentProgramWindow()
{
    if (ProgramWindow && IsWindow(ProgramWindow))
        return ProgramWindow;
    return FindWindowW(ProgramClass, nullptr);
}

void OnCopyData(HWND window, HWND sender, const COPYDATASTRUCT& data)
{
    Log("copydata dwData=" + std::to_string(data.dwData) + " cbData=" + std::to_string(data.cbData) +
        " sender=" + Hex32(sender) + " bytes=" + HexBytes(data.lpData, data.cbData));
    ProgramWindow = sender;
    switch (AnswerMode) {
    case Mode::Ack:
        SendRequest(window, sender, AckCode, 0);
        break;
    case Mode::Late:
        // Setting the same timer again restarts it: two messages within 500 ms get one answer, 500
        // ms after the second.
        SetTimer(window, LateAckTimer, LateAckMs, nullptr);
        break;
    case Mode::Never:
        break;
    case Mode::Hang:
        // Logged first, since nothing after the endless sleep runs.
        Log("hang");
        Sleep(INFINITE);
        break;
    }
}

LRESULT CALLBACK StubWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COPYDATA:
        if (lParam)
            OnCopyData(window, reinterpret_cast<HWND>(wParam), *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return TRUE;
    case WM_TIMER:
        if (wParam == LateAckTimer) {
            // Timers repeat until killed. Killing it before sending keeps a new timer that a
            // message arriving during SendRequest may set.
            KillTimer(window, LateAckTimer);
            SendRequest(window, CurrentProgramWindow(), AckCode, 0);
        }
        return 0;
    case GlideDeckSendRequest: {
        const HWND target = CurrentProgramWindow();
        SendRequest(window, target, static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
        return target ? 1 : 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Hands "--send=<code>[,<argument>]" to the running instance.
void ForwardToRunningInstance(HWND running, const std::wstring& arguments)
{
    const std::wstring request = SwitchValue(arguments, L"--send=");
    if (request.empty())
        return;
    int code = 0;
    int argument = 0;
    // "7,3" gives code 7 and argument 3; "7" alone leaves the argument 0; text without a leading
    // number sends nothing.
    if (swscanf(request.c_str(), L"%d,%d", &code, &argument) < 1)
        return;
    DWORD_PTR result = 0;
    SendMessageTimeoutW(running, GlideDeckSendRequest, static_cast<WPARAM>(code), static_cast<LPARAM>(argument),
                        SMTO_NORMAL, ReplyTimeoutMs, &result);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    const std::wstring arguments = commandLine ? commandLine : L"";
    LogPath = Environment(GlideDeckLogVariable);
    // Checked before this run creates its own window, which would otherwise be found. A "--mode"
    // given to a second run does not change the running one.
    if (const HWND running = FindWindowW(LauncherClass, nullptr)) {
        Log("second-instance args=" + Utf8(arguments));
        ForwardToRunningInstance(running, arguments);
        return 0;
    }
    std::wstring modeText = SwitchValue(arguments, L"--mode=");
    // The command line wins over the environment.
    if (modeText.empty())
        modeText = Environment(GlideDeckModeVariable);
    if (!modeText.empty() && !ParseMode(modeText, AnswerMode))
        Log("unknown mode " + Utf8(modeText));
    Log("start pid=" + std::to_string(GetCurrentProcessId()) + " mode=" + Utf8(ModeText(AnswerMode)) +
        " args=" + Utf8(arguments));

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = StubWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = LauncherClass;
    if (!RegisterClassExW(&windowClass))
        return 1;
    // A top-level window, as FindWindowW does not find message-only ones. Without WS_VISIBLE it
    // stays hidden yet still receives messages.
    const HWND window = CreateWindowExW(0, LauncherClass, L"GlideDeck", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, nullptr,
                                        nullptr, instance, nullptr);
    if (!window)
        return 1;
    if (arguments.find(L"--visible") != std::wstring::npos)
        ShowWindow(window, SW_SHOWNOACTIVATE);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
