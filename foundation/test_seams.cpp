#include "foundation/test_seams.h"

#include <cwchar>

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
