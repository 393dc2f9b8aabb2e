// The enciphered key store in the registry (its format: services/key_store.h). The pass phrase
// is the service settings' KeyStorePassPhrase; the caller passes it. Each call opens and closes
// its own key, so any thread may call.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Writes the strings' stored form as the REG_BINARY value, creating the key when needed;
// false when a string cannot be stored, the pass phrase is empty or the write fails.
bool WriteCipheredStrings(const std::vector<std::wstring>& strings, HKEY root, const std::wstring& subKey,
                          const wchar_t* valueName, const std::wstring& passPhrase);
// Reads count strings into out, which must be empty on entry; false, with out left empty, when
// the key or value is missing or the value is refused (UnpackCipheredStrings).
bool ReadCipheredStrings(std::vector<std::wstring>& out, size_t count, HKEY root, const std::wstring& subKey,
                         const wchar_t* valueName, const std::wstring& passPhrase);
