// The enciphered key store's value format: the services' application keys, N strings kept in
// one REG_BINARY value. Plain form: UTF-16LE text, each string followed by the separator
// "boundary2008" (after the last one too), then one NUL character, then zero bytes up to the
// next multiple of 16. Stored form: the plain form enciphered block by block with AES-256 in ECB
// mode; the key is the 32 ASCII bytes of the MD5 digest, in lower-case hexadecimal, of the
// pass phrase (the service settings' KeyStorePassPhrase, as UTF-8).
//
// The format has no check of its own, so the reader checks what it can: whole blocks only, every
// separator and the terminator where they belong, no NUL inside a string and zero filler after the
// terminator, in the last block. A value that fails any of these is refused, never read in part.
// An altered block inside a string's text cannot be told from a different key: ECB under a key
// anyone with the program can rebuild hides the values from a casual look and nothing more.
// Pure: no Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr wchar_t KeyStoreSeparator[] = L"boundary2008";
constexpr wchar_t KeyStoreValueName[] = L"flag";

// The plain form of the strings; none when a string holds a NUL or the separator, which would
// not read back.
std::optional<std::vector<uint8_t>> PackKeyStorePlain(const std::vector<std::wstring>& strings);
// The stored form of the strings; none as for the plain form or when the pass phrase is empty.
std::optional<std::vector<uint8_t>> PackCipheredStrings(const std::vector<std::wstring>& strings,
                                                        std::string_view passPhraseUtf8);
// The count strings of a stored form (count of at least 1); none when the pass phrase is empty or
// the value is damaged, is not in this format under this pass phrase, or holds another number
// of strings.
std::optional<std::vector<std::wstring>> UnpackCipheredStrings(const uint8_t* data, size_t size, size_t count,
                                                               std::string_view passPhraseUtf8);
