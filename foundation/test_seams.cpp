#include "foundation/test_seams.h"

#include <cstdio>
#include <cwchar>
#include <vector>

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
    LARGE_INTEGER now{}, frequency{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    wchar_t ms[32];
    std::swprintf(ms, ARRAYSIZE(ms), L" %.1f", 1000.0 * static_cast<double>(now.QuadPart) /
                                                   static_cast<double>(frequency.QuadPart > 0 ? frequency.QuadPart : 1));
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
