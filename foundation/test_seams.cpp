#include "foundation/test_seams.h"

#include <cstdio>
#include <cwchar>
#include <vector>

#include "foundation/shell_state.h"
#include "foundation/win_handles.h"

std::optional<long> TestSeamNumber(const wchar_t* name)
{
    wchar_t value[32];
    const DWORD length = GetEnvironmentVariableW(name, value, ARRAYSIZE(value));
    if (length == 0 || length >= ARRAYSIZE(value))
        return std::nullopt;
    wchar_t* end = nullptr;
    const long number = std::wcstol(value, &end, 10);
    if (end == value || *end != L'\0')
        return std::nullopt;
    return number;
}

bool TestSeamNoConnection()
{
    if (TestSeamNumber(L"PICTOVA_TEST_NO_CONNECTION") == 1L)
        return true;
    wchar_t value[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"PICTOVA_TEST_NO_CONNECTION", value, ARRAYSIZE(value));
    if (length == 0 || length >= ARRAYSIZE(value) || (value[0] >= L'0' && value[0] <= L'9'))
        return false;
    return GetFileAttributesW(value) != INVALID_FILE_ATTRIBUTES;
}

namespace {

const std::wstring& MarkFile()
{
    static const std::wstring path = [] {
        wchar_t value[MAX_PATH];
        const DWORD length = GetEnvironmentVariableW(L"PICTOVA_TEST_MARK_FILE", value, ARRAYSIZE(value));
        return length == 0 || length >= ARRAYSIZE(value) ? std::wstring() : std::wstring(value, length);
    }();
    return path;
}

// The lines waiting for the next frame shown (GUI thread).
std::vector<std::wstring> NextFrameMarks;

double CounterMs()
{
    LARGE_INTEGER now{}, frequency{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(now.QuadPart) /
           static_cast<double>(frequency.QuadPart > 0 ? frequency.QuadPart : 1);
}

// Whether the GUI thread's steps are measured here and now: the mark file is set and this is
// the main window's thread.
bool MeasuringGuiThread()
{
    // The main window first: a process without one never reads the variable here.
    if (!MainWindow || MarkFile().empty())
        return false;
    return GetWindowThreadProcessId(MainWindow, nullptr) == GetCurrentThreadId();
}

// The GUI thread's steps and left-out spans under way, innermost last, and the longest finished
// step of the period (GUI thread only).
struct OpenSpan {
    double start;
    double leftOut;  // the spans inside it that do not count as its own
};
std::vector<OpenSpan> OpenSpans;
struct {
    double periodStart = 0;
    double ms = -1;  // -1: no step yet in this period
    UINT message = 0;
    double at = 0;
} LongestStep;
constexpr double StepPeriodMs = 1000;

// Ends the innermost span: its time, which the span around it leaves out of its own.
OpenSpan CloseSpan(double end)
{
    const OpenSpan span = OpenSpans.back();
    OpenSpans.pop_back();
    if (!OpenSpans.empty())
        OpenSpans.back().leftOut += end - span.start;
    return span;
}

}  // namespace

void TestSeamMark(const std::wstring& line)
{
    const std::wstring& path = MarkFile();
    if (path.empty())
        return;
    const UniqueFile file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return;
    // UTF-8: most marks are ASCII words and numbers, a few carry a text the user sees.
    std::string text;
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr,
                                         nullptr);
    if (size > 0) {
        text.resize(static_cast<size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), &text[0], size, nullptr, nullptr);
    }
    text += '\n';
    DWORD written = 0;
    WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void TestSeamMarkTimed(const std::wstring& line)
{
    if (MarkFile().empty())
        return;
    wchar_t ms[32];
    std::swprintf(ms, ARRAYSIZE(ms), L" %.1f", CounterMs());
    TestSeamMark(line + ms);
}

void TestSeamMarkNextFrame(const std::wstring& line)
{
    if (!MarkFile().empty())
        NextFrameMarks.push_back(line);
}

void TestSeamFrameShown()
{
    for (const std::wstring& line : NextFrameMarks)
        TestSeamMarkTimed(line);
    NextFrameMarks.clear();
}

TestSeamGuiStep::TestSeamGuiStep(UINT message) : message_(message)
{
    if (!MeasuringGuiThread())
        return;
    measured_ = true;
    OpenSpans.push_back({CounterMs(), 0});
    if (LongestStep.periodStart == 0)
        LongestStep.periodStart = OpenSpans.back().start;
}

TestSeamGuiStep::~TestSeamGuiStep()
{
    if (!measured_ || OpenSpans.empty())
        return;
    const double end = CounterMs();
    const OpenSpan step = CloseSpan(end);
    const double own = end - step.start - step.leftOut;
    if (own > LongestStep.ms) {
        LongestStep.ms = own;
        LongestStep.message = message_;
        LongestStep.at = end;
    }
    // One line a period at most, so that the marks cost next to nothing.
    if (end - LongestStep.periodStart >= StepPeriodMs) {
        wchar_t line[96];
        std::swprintf(line, ARRAYSIZE(line), L"gui-step %.1f %04x %.1f", LongestStep.ms, LongestStep.message,
                      LongestStep.at);
        TestSeamMark(line);
        LongestStep.periodStart = end;
        LongestStep.ms = -1;
    }
}

TestSeamGuiWait::TestSeamGuiWait(const wchar_t* name) : name_(name)
{
    if (!MeasuringGuiThread())
        return;
    measured_ = true;
    OpenSpans.push_back({CounterMs(), 0});
}

TestSeamGuiWait::~TestSeamGuiWait()
{
    if (!measured_ || OpenSpans.empty())
        return;
    const double end = CounterMs();
    const OpenSpan wait = CloseSpan(end);
    if (!name_)
        return;
    wchar_t line[128];
    std::swprintf(line, ARRAYSIZE(line), L"gui-wait %ls %.1f %.1f", name_, end - wait.start, end);
    TestSeamMark(line);
}
