/*
 * Turns raw argument text into one checked, absolute file path. The text must split into exactly
 * one argument, which is then made absolute and tested for existence; a failure at any step gives
 * an empty string.
 */
#include "app/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "foundation/path_helpers.h"

std::wstring FilePathFromArguments(const wchar_t* arguments)
{
    if (!arguments || !*arguments)
        return std::wstring();
    // The arguments follow a program name; a stand-in keeps the splitting rules of arguments.
    const std::wstring commandLine = std::wstring(L"Pictova.exe ") + arguments;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(commandLine.c_str(), &count);
    if (!argv)
        return std::wstring();
    // The count includes the program name, so 2 means one argument; it is copied because LocalFree
    // releases the whole array.
    const std::wstring argument = count == 2 ? argv[1] : std::wstring();
    LocalFree(argv);
    if (argument.empty() || !FitsPathLimit(argument))
        return std::wstring();

    std::vector<wchar_t> full(MaxPathChars);
    const DWORD length = GetFullPathNameW(argument.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // When the buffer is too small the call returns the size it needs, so such a length does not
    // describe text in the buffer.
    if (length == 0 || length >= full.size())
        return std::wstring();
    const std::wstring path(full.data(), length);
    return FileExists(path) ? path : std::wstring();
}
