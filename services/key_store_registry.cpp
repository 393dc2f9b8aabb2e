/*
 * Joins the key store's packing to a registry value. Writing packs the strings and stores the
 * bytes; reading fetches the bytes and unpacks them, with the pass phrase converted to UTF-8 both
 * ways.
 */
#include "services/key_store_registry.h"

#include "services/account_store.h"
#include "services/key_store.h"
#include "services/service_text.h"

bool WriteCipheredStrings(const std::vector<std::wstring>& strings, HKEY root, const std::wstring& subKey,
                          const wchar_t* valueName, const std::wstring& passPhrase)
{
    const std::optional<std::vector<uint8_t>> stored = PackCipheredStrings(strings, WideToUtf8(passPhrase));
    // When packing fails, the short circuit leaves the registry untouched.
    return stored && WriteRegBinary(root, subKey, valueName, stored->data(), stored->size());
}

bool ReadCipheredStrings(std::vector<std::wstring>& out, size_t count, HKEY root, const std::wstring& subKey,
                         const wchar_t* valueName, const std::wstring& passPhrase)
{
    if (!out.empty())
        return false;
    const std::optional<std::vector<BYTE>> stored = ReadRegBinary(root, subKey, valueName);
    if (!stored)
        return false;
    std::optional<std::vector<std::wstring>> strings =
        UnpackCipheredStrings(stored->data(), stored->size(), count, WideToUtf8(passPhrase));
    if (!strings)
        return false;
    // Assigned only once the whole value has unpacked, so a failure cannot leave out part filled.
    out = std::move(*strings);
    return true;
}
