// Small helpers over the current user's registry.
// Results: 0 for success, E_FAIL or the system error code otherwise.
#pragma once

#include <windows.h>
#include <string>

// Reads HKCU\subKey\valueName into the buffer; size is in bytes (in: buffer size,
// out: bytes read). E_FAIL when the key or value cannot be read or the buffer is too small.
LONG ReadRegValue(const wchar_t* subKey, const wchar_t* valueName, void* buffer, DWORD* size);
// Reads a text value (REG_SZ or REG_EXPAND_SZ, not expanded) of at most maxChars
// characters, with or without a stored terminator; E_FAIL otherwise, out unchanged.
LONG ReadRegText(const wchar_t* subKey, const wchar_t* valueName, std::wstring& out, size_t maxChars);
// The writers open HKCU\subKey, or create it when it cannot be opened; they return
// the create call's error code when neither works, else the result of the write.
LONG WriteRegDwordValue(const wchar_t* valueName, DWORD value, const wchar_t* subKey);
// Writes the value "flag" as REG_BINARY with exactly byteCount bytes.
LONG WriteRegFlagValue(const wchar_t* subKey, const BYTE* data, DWORD byteCount);
// Writes a REG_SZ value with its terminator.
LONG WriteRegTextValue(const wchar_t* valueName, const std::wstring& text, const wchar_t* subKey);
