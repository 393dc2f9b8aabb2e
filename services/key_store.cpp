/*
 * Turns a list of strings into one enciphered run of bytes and back. Packing joins the strings
 * into the plain form, fills it with zeros to whole AES blocks and enciphers it in place;
 * unpacking deciphers into a scratch buffer, rebuilds the text and cuts it at the separators. Both
 * directions derive the key from the pass phrase through StoreKey, so a change to one side needs
 * the same change on the other. Nothing is kept between calls, and a refusal is an empty optional.
 */
#include "services/key_store.h"

#include <algorithm>

#include "services/aes.h"
#include "services/md5.h"

namespace {

constexpr std::wstring_view Separator = KeyStoreSeparator;

// The AES-256 key: the pass phrase's digest as 32 hexadecimal characters.
std::string StoreKey(std::string_view passPhraseUtf8) { return Md5Hex(passPhraseUtf8); }

// Points into the string's own buffer, so the key must stay alive while the pointer is used; both
// callers hold it in a named local.
const uint8_t* KeyBytes(const std::string& key) { return reinterpret_cast<const uint8_t*>(key.data()); }

void AppendText(std::vector<uint8_t>& bytes, std::wstring_view text)
{
    // Low byte first: L'b' (0x62) becomes the bytes 62 00.
    for (const wchar_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>((unit >> 8) & 0xFF));
    }
}

}  // namespace

std::optional<std::vector<uint8_t>> PackKeyStorePlain(const std::vector<std::wstring>& strings)
{
    std::vector<uint8_t> plain;
    for (const std::wstring& text : strings) {
        // Checking each string alone is enough: the separator's first letter occurs in it only
        // once, so a string's tail and the separator after it cannot form an earlier match.
        if (text.find(L'\0') != std::wstring::npos || text.find(Separator) != std::wstring::npos)
            return std::nullopt;
        AppendText(plain, text);
        AppendText(plain, Separator);
    }
    AppendText(plain, std::wstring_view(L"\0", 1));
    return plain;
}

std::optional<std::vector<uint8_t>> PackCipheredStrings(const std::vector<std::wstring>& strings,
                                                        std::string_view passPhraseUtf8)
{
    std::optional<std::vector<uint8_t>> stored = PackKeyStorePlain(strings);
    if (!stored || passPhraseUtf8.empty())
        return std::nullopt;
    // Rounds up to whole blocks: the single string "ab" takes 2 + 12 + 1 = 15 units, 30 bytes, and
    // grows to 32.
    stored->resize((stored->size() + AesBlockBytes - 1) / AesBlockBytes * AesBlockBytes, 0);
    const std::string key = StoreKey(passPhraseUtf8);
    CAesCipher cipher;
    if (!cipher.SetEncryptKey(KeyBytes(key), key.size()) || !cipher.Encrypt(stored->data(), stored->data(), stored->size()))
        return std::nullopt;
    return stored;
}

std::optional<std::vector<std::wstring>> UnpackCipheredStrings(const uint8_t* data, size_t size, size_t count,
                                                               std::string_view passPhraseUtf8)
{
    if (!data || count == 0 || passPhraseUtf8.empty() || size < AesBlockBytes || size % AesBlockBytes != 0)
        return std::nullopt;
    std::vector<uint8_t> plain(size);
    const std::string key = StoreKey(passPhraseUtf8);
    CAesCipher cipher;
    if (!cipher.SetDecryptKey(KeyBytes(key), key.size()) || !cipher.Decrypt(data, plain.data(), size))
        return std::nullopt;
    std::wstring text(size / 2, L'\0');
    for (size_t unit = 0; unit < text.size(); ++unit)
        text[unit] = static_cast<wchar_t>(plain[2 * unit] | plain[2 * unit + 1] << 8);
    std::fill(plain.begin(), plain.end(), uint8_t{0});

    std::vector<std::wstring> strings;
    size_t at = 0;
    for (size_t index = 0; index < count; ++index) {
        const size_t end = text.find(Separator, at);
        // npos is the largest size_t, so a text without a NUL from here on passes the second test.
        if (end == std::wstring::npos || text.find(L'\0', at) < end)
            return std::nullopt;
        strings.push_back(text.substr(at, end - at));
        at = end + Separator.size();
    }
    // The terminator straight after the last separator, in the last block, then only zeros.
    const size_t lastBlockUnit = (size - AesBlockBytes) / 2;
    // With fewer strings asked for than stored, at rests on a letter and the zero test fails.
    const bool whole = at < text.size() && at >= lastBlockUnit &&
                       std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(),
                                   [](wchar_t unit) { return unit == L'\0'; });
    std::fill(text.begin(), text.end(), L'\0');
    if (!whole) {
        for (std::wstring& string : strings)
            std::fill(string.begin(), string.end(), L'\0');
        return std::nullopt;
    }
    return strings;
}
