// The enciphered key store: its plain and stored forms, a fixture enciphered by another AES
// implementation, round trips, the refusal of damaged values, and the registry value.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "services/key_store.h"
#include "services/key_store_registry.h"

namespace {

// A pass phrase of the tests' own; the program's comes from its service settings.
const char TestPhrase[] = "test phrase";
const wchar_t TestPhraseWide[] = L"test phrase";

// Two digits make one byte, so "90ed" gives 0x90, 0xed. Testing at + 1 keeps an empty string out
// of the loop and drops an odd last digit; text that is not hexadecimal, such as "zz", makes
// std::stoi throw.
std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t at = 0; at + 1 < hex.size(); at += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(at, 2), nullptr, 16)));
    return bytes;
}

// ("a", "b") under TestPhrase, enciphered with Python's cryptography package (AES-256-ECB, the
// key the ASCII of MD5("test phrase") in hexadecimal).
const char ABStored[] =
    "90ede43081fed774a7f3b87f56a2f724ab0d0ac151206c2339f5529ed84a7a9c"
    "56b0528daff00d83471837c26094e314b9dcd8424781ddd572573fa7c96ea3fb";

// Lays each 16-bit unit out low byte first, the order wide text has in memory on Windows: 'a'
// becomes 61 00.
std::vector<uint8_t> Utf16(const std::wstring& text)
{
    std::vector<uint8_t> bytes;
    for (wchar_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

// The result is empty when the value is refused, so a caller tests the optional before looking at
// the strings. A count that differs from the number stored is a refusal too.
std::optional<std::vector<std::wstring>> Unpack(const std::vector<uint8_t>& stored, size_t count,
                                                const char* phrase = TestPhrase)
{
    return UnpackCipheredStrings(stored.data(), stored.size(), count, phrase);
}

TEST(KeyStore, WritesTheKnownFormAndReadsItBack)
{
    const std::optional<std::vector<uint8_t>> plain = PackKeyStorePlain({L"a", L"b"});
    ASSERT_TRUE(plain);
    // Each string is followed by the separator, the last one included, and one NUL ends the form.
    // The NUL is appended apart because a wstring built from a literal stops at the first NUL.
    EXPECT_EQ(*plain, Utf16(std::wstring(L"aboundary2008bboundary2008") + L'\0'));
    // 1 + 12 + 1 + 12 + 1 = 27 characters of two bytes.
    EXPECT_EQ(plain->size(), 54u);
    const std::optional<std::vector<uint8_t>> stored = PackCipheredStrings({L"a", L"b"}, TestPhrase);
    ASSERT_TRUE(stored);
    // The 54 bytes are filled up to 64, four AES blocks. ECB takes no initial vector, so the same
    // strings and phrase give the same bytes each time and can be compared whole.
    EXPECT_EQ(*stored, FromHex(ABStored));
    const std::optional<std::vector<std::wstring>> read = Unpack(FromHex(ABStored), 2);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (std::vector<std::wstring>{L"a", L"b"}));
}

TEST(KeyStore, RoundTripsStringsOfEveryShape)
{
    struct Row {
        const char* name;
        std::vector<std::wstring> strings;
        size_t storedBytes;
    };
    // storedBytes counts the characters, 12 for each separator and 1 for the terminator, doubled
    // and rounded up to 16. The key and secret: 32 + 12 + 16 + 12 + 1 = 73 characters, 146 bytes,
    // stored as 160. The last text beyond ASCII counts as two UTF-16 units, and three k's give 3 +
    // 12 + 1 = 16 characters, exactly 32 bytes.
    const Row rows[] = {
        {"a service's key and secret", {L"0123456789abcdef0123456789abcdef", L"fedcba9876543210"}, 160},
        {"three strings", {L"key", L"secret", L"1.0"}, 112},
        {"an empty string", {L"", L"x", L""}, 80},
        {"text beyond ASCII", {L"cl\u00e9", L"\u4e2d\u6587", L"\U0001F600"}, 96},
        // 1 + 12 + 1 characters: the terminator ends the last block, no filler.
        {"a plain form of whole blocks", {std::wstring(3, L'k')}, 32},
        {"one string", {L"s"}, 32},
    };
    for (const Row& row : rows) {
        const std::optional<std::vector<uint8_t>> stored = PackCipheredStrings(row.strings, TestPhrase);
        ASSERT_TRUE(stored) << row.name;
        EXPECT_EQ(stored->size(), row.storedBytes) << row.name;
        const std::optional<std::vector<std::wstring>> read = Unpack(*stored, row.strings.size());
        ASSERT_TRUE(read) << row.name;
        EXPECT_EQ(*read, row.strings) << row.name;
        // The row of whole blocks has no byte to spare for a checksum, so a wrong phrase has to
        // show in the deciphered text, which lacks the separators and the terminator.
        EXPECT_FALSE(Unpack(*stored, row.strings.size(), "another phrase")) << row.name;
    }
}

// What would not read back is not written.
TEST(KeyStore, RefusesToWriteWhatWouldNotReadBack)
{
    // Read back, the second string would split into x and y and give three strings for two.
    EXPECT_FALSE(PackCipheredStrings({L"a", L"xboundary2008y"}, TestPhrase)) << "the separator in a string";
    // The length 3 keeps the NUL and the b in the string; written out, that NUL would look like
    // the terminator.
    EXPECT_FALSE(PackCipheredStrings({std::wstring(L"a\0b", 3)}, TestPhrase)) << "a NUL in a string";
    EXPECT_FALSE(PackCipheredStrings({L"a", L"b"}, "")) << "no pass phrase";
}

// Every damage the format can show is refused, never read in part.
TEST(KeyStore, RefusesDamagedValues)
{
    const std::vector<uint8_t> good = FromHex(ABStored);
    // No strings leave only the terminator, 2 bytes filled to one block of zeros. ECB enciphers a
    // block alike wherever it stands, so this one can be hung on another value as properly
    // enciphered filler.
    const std::vector<uint8_t> zeroBlock = *PackCipheredStrings({}, TestPhrase);  // "\0" and zero filler
    ASSERT_EQ(zeroBlock.size(), 16u);
    // Changes a copy, so good stays whole for the later rows and the last check.
    auto with = [&](auto change) {
        std::vector<uint8_t> value = good;
        change(value);
        return value;
    };
    struct Row {
        std::string name;
        std::vector<uint8_t> value;
        size_t count;
        const char* phrase;
    };
    // A block holds eight characters, so the swap trades "aboundar" and "y2008bbo": both still
    // decipher, yet no separator is left whole. The block of filler also deciphers cleanly to
    // zeros, so it is refused only because filler must be shorter than a block.
    std::vector<Row> rows = {
        {"empty", {}, 2, TestPhrase},
        {"shorter than a block", std::vector<uint8_t>(good.begin(), good.begin() + 15), 2, TestPhrase},
        {"a block short", std::vector<uint8_t>(good.begin(), good.end() - 16), 2, TestPhrase},
        {"a byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), 2, TestPhrase},
        {"4 bytes over", with([](std::vector<uint8_t>& v) { v.insert(v.end(), 4, 0); }), 2, TestPhrase},
        {"a block of filler over", with([&](std::vector<uint8_t>& v) { v.insert(v.end(), zeroBlock.begin(), zeroBlock.end()); }), 2, TestPhrase},
        {"first two blocks swapped", with([](std::vector<uint8_t>& v) { std::swap_ranges(v.begin(), v.begin() + 16, v.begin() + 16); }), 2, TestPhrase},
        {"another pass phrase", good, 2, "another phrase"},
        {"no pass phrase", good, 2, ""},
        {"one string more than stored", good, 3, TestPhrase},
        {"one string fewer than stored", good, 1, TestPhrase},
        {"no strings asked", good, 0, TestPhrase},
    };
    // Each block of this value holds part of a separator, the terminator or the filler, so an
    // altered byte anywhere shows.
    for (size_t at = 0; at < good.size(); ++at)
        rows.push_back({"byte " + std::to_string(at) + " altered", with([at](std::vector<uint8_t>& v) { v[at] ^= 0x01; }),
                        2, TestPhrase});
    for (const Row& row : rows)
        EXPECT_FALSE(UnpackCipheredStrings(row.value.data(), row.value.size(), row.count, row.phrase)) << row.name;
    // Shows that the refusals come from the damage and not from the fixture or the phrase.
    EXPECT_TRUE(Unpack(good, 2)) << "the undamaged value";
}

// The process id in the key's name keeps test processes that run side by side apart. SetUp clears
// what an aborted run with the same id may have left; its result is ignored because the tree is
// normally absent.
class KeyStoreRegistry : public ::testing::Test {
protected:
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str()); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str()); }
    const std::wstring root_ = L"Software\\PictovaTests\\KeyStore" + std::to_wstring(GetCurrentProcessId());
};

TEST_F(KeyStoreRegistry, WritesAValueThatReadsBackAndRefusesOthers)
{
    const std::wstring key = root_ + L"\\FB";
    const std::vector<std::wstring> strings = {L"key", L"secret", L"1.0"};
    ASSERT_TRUE(WriteCipheredStrings(strings, HKEY_CURRENT_USER, key, KeyStoreValueName, TestPhraseWide));
    DWORD type = 0;
    DWORD size = 0;
    // A null buffer asks for the type and size alone, and RRF_RT_ANY lets any type through for the
    // next check to judge.
    ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_CURRENT_USER, key.c_str(), KeyStoreValueName, RRF_RT_ANY, &type,
                                          nullptr, &size));
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(size, 112u);

    std::vector<std::wstring> read;
    ASSERT_TRUE(ReadCipheredStrings(read, 3, HKEY_CURRENT_USER, key, KeyStoreValueName, TestPhraseWide));
    EXPECT_EQ(read, strings);
    // The output must come in empty: strings left from an earlier read make the call fail.
    EXPECT_FALSE(ReadCipheredStrings(read, 3, HKEY_CURRENT_USER, key, KeyStoreValueName, TestPhraseWide))
        << "strings already in the output";

    struct Row {
        const char* name;
        std::wstring subKey;
        const wchar_t* phrase;
        std::vector<BYTE> value;  // written first as REG_BINARY when not empty
        DWORD type;
    };
    // The damaged value is three whole blocks and the text six, so a test for a multiple of 16
    // does not catch them.
    const Row rows[] = {
        {"missing key", root_ + L"\\None", TestPhraseWide, {}, REG_BINARY},
        {"missing value", root_ + L"\\Empty", TestPhraseWide, {}, REG_BINARY},
        {"another pass phrase", key, L"another phrase", {}, REG_BINARY},
        {"no pass phrase", key, L"", {}, REG_BINARY},
        {"a damaged value", root_ + L"\\Damaged", TestPhraseWide, std::vector<BYTE>(48, 7), REG_BINARY},
        {"a value of another type", root_ + L"\\Text", TestPhraseWide, std::vector<BYTE>(96, 'a'), REG_SZ},
    };
    // Another value makes the key exist without the one that is read; size merely supplies four
    // bytes of data.
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, (root_ + L"\\Empty").c_str(), L"other", REG_DWORD,
                                             &size, sizeof size));
    for (const Row& row : rows) {
        // Rows without bytes write nothing: they use an absent key, a key without the value, or
        // the good value written above with a wrong phrase.
        if (!row.value.empty()) {
            ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, row.subKey.c_str(), KeyStoreValueName,
                                                     row.type, row.value.data(), static_cast<DWORD>(row.value.size())))
                << row.name;
        }
        // Fresh for each row, since an output that already holds strings is itself a reason to
        // fail.
        std::vector<std::wstring> out;
        EXPECT_FALSE(ReadCipheredStrings(out, 3, HKEY_CURRENT_USER, row.subKey, KeyStoreValueName, row.phrase))
            << row.name;
        EXPECT_TRUE(out.empty()) << row.name;
    }
    EXPECT_FALSE(WriteCipheredStrings(strings, HKEY_CURRENT_USER, key, KeyStoreValueName, L"")) << "no pass phrase";
}

}  // namespace
