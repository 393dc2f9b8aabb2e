/*
 * Reads and writes single values under HKEY_CURRENT_USER, with no state kept between calls. The
 * readers open the key for querying only and fail when it is absent, so a read never creates a
 * key. The three public writers differ only in the type and byte count they pass to WriteValue,
 * which opens or creates the key and then sets the value.
 */
#include "foundation/registry_helpers.h"

#include <vector>

#include "foundation/win_handles.h"

namespace {

// Opens HKCU\subKey for setting values, creating the key when it cannot be opened.
LONG OpenOrCreateForWriting(const wchar_t* subKey, UniqueRegKey& key)
{
    if (!subKey)
        return ERROR_INVALID_PARAMETER;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey, 0, KEY_SET_VALUE, key.put()) == ERROR_SUCCESS)
        return ERROR_SUCCESS;
    return RegCreateKeyExW(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                           key.put(), nullptr);
}

LONG WriteValue(const wchar_t* subKey, const wchar_t* valueName, DWORD type, const void* data, DWORD byteCount)
{
    // Null data is accepted with a count of 0, which stores an empty value.
    if (!valueName || (!data && byteCount > 0))
        return ERROR_INVALID_PARAMETER;
    UniqueRegKey key;
    const LONG opened = OpenOrCreateForWriting(subKey, key);
    if (opened != ERROR_SUCCESS)
        return opened;
    return RegSetValueExW(key.get(), valueName, 0, type, static_cast<const BYTE*>(data), byteCount);
}

}  // namespace

LONG ReadRegValue(const wchar_t* subKey, const wchar_t* valueName, void* buffer, DWORD* size)
{
    // A null valueName is let through: the registry call then reads the key's default value.
    if (!subKey || !buffer || !size)
        return E_FAIL;
    UniqueRegKey key;
    // The value's type is not asked for, so the caller gets raw bytes. When the buffer is too
    // small, size still changes, to the bytes needed.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS ||
        RegQueryValueExW(key.get(), valueName, nullptr, nullptr, static_cast<BYTE*>(buffer), size) != ERROR_SUCCESS)
        return E_FAIL;
    return 0;
}

LONG ReadRegText(const wchar_t* subKey, const wchar_t* valueName, std::wstring& out, size_t maxChars)
{
    // Keeps (maxChars + 1) * sizeof(wchar_t) within a DWORD, so the cast of the byte size below
    // cannot truncate.
    if (!subKey || maxChars >= MAXDWORD / sizeof(wchar_t) - 1)
        return E_FAIL;
    UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return E_FAIL;
    // Room for the longest text and its terminator; anything longer does not fit.
    std::vector<wchar_t> text(maxChars + 1, L'\0');
    DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    DWORD type = REG_NONE;
    if (RegQueryValueExW(key.get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return E_FAIL;
    // The stored text need not carry its terminator: measure it within what was read.
    size_t length = 0;
    // Rounds down: 7 bytes read count as 3 whole characters.
    const size_t units = size / sizeof(wchar_t);
    while (length < units && text[length] != L'\0')
        ++length;
    // Unterminated text can fill the terminator's place too: with maxChars 3, a stored "abcd" of 8
    // bytes is read whole and refused here.
    if (length > maxChars)
        return E_FAIL;
    out.assign(text.data(), length);
    return 0;
}

LONG WriteRegDwordValue(const wchar_t* valueName, DWORD value, const wchar_t* subKey)
{
    return WriteValue(subKey, valueName, REG_DWORD, &value, sizeof value);
}

LONG WriteRegFlagValue(const wchar_t* subKey, const BYTE* data, DWORD byteCount)
{
    return WriteValue(subKey, L"flag", REG_BINARY, data, byteCount);
}

LONG WriteRegTextValue(const wchar_t* valueName, const std::wstring& text, const wchar_t* subKey)
{
    // Up to the first terminator, and the terminator itself.
    const size_t length = text.find(L'\0') == std::wstring::npos ? text.size() : text.find(L'\0');
    if (length >= MAXDWORD / sizeof(wchar_t) - 1)
        return ERROR_INVALID_PARAMETER;
    // "ab" is written as 6 bytes; c_str() guarantees the terminator counted by the + 1.
    return WriteValue(subKey, valueName, REG_SZ, text.c_str(), static_cast<DWORD>((length + 1) * sizeof(wchar_t)));
}
