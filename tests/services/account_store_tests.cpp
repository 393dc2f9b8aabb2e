// The account store on the test prefix's registry and data protection: the plain form, the
// rule for a new number, round trips, old machine-wide records, damaged records and deletion.
#include <gtest/gtest.h>

#include <windows.h>
#include <wincrypt.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/win_handles.h"
#include "services/account_store.h"

namespace {

// The store under a key of its own, removed with the test.
class AccountStoreTest : public ::testing::Test {
protected:
    // The result is ignored, because a test that wrote nothing has no key to delete.
    // RegDeleteTreeW takes the sub keys as well, so no account outlives its test.
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str()); }

    // Clears what a run that died before TearDown may have left under the same process id, since
    // Windows reuses those ids. The tests count accounts from 0, so one leftover sub key would
    // shift their numbers.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str()); }

    // RegCreateKeyExW makes missing parents too, so root_ need not exist yet. The key stays empty:
    // for numbering, the name of a sub key is enough.
    void MakeSubKey(const std::wstring& name) const
    {
        UniqueRegKey key;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, (root_ + L"\\" + name).c_str(), 0, nullptr, 0,
                                                 KEY_WRITE, nullptr, key.put(), nullptr));
    }

    // Goes past the store and writes the bytes as given, which lets a test plant records the store
    // would not write itself. RegSetKeyValueW creates the sub key when it is missing.
    void WriteBinary(const std::wstring& subKey, const wchar_t* name, const BYTE* data, DWORD size) const
    {
        ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, subKey.c_str(), name, REG_BINARY, data, size));
    }

    // Must stay declared before store_, which is built from it: members are initialised in the
    // order of declaration. The process id keeps test programs running side by side out of each
    // other's keys.
    const std::wstring root_ = L"Software\\PictovaTests\\Accounts" + std::to_wstring(GetCurrentProcessId());
    const AccountStore store_{root_};
};

TEST(AccountPlainForm, PacksAndSplitsAtTheNuls)
{
    const std::vector<BYTE> plain = PackProtectedStrings({L"ab", L"cd"});
    // Each string is UTF-16, low byte first, with a two-byte nul after it. L"ab" becomes 61 00 62
    // 00 00 00, so two strings of two letters take 12 bytes.
    const std::vector<BYTE> expected = {0x61, 0, 0x62, 0, 0, 0, 0x63, 0, 0x64, 0, 0, 0};
    EXPECT_EQ(plain, expected);

    struct Row {
        std::vector<BYTE> bytes;
        size_t count;
        bool readable;
        std::vector<std::wstring> strings;
    };
    // The count is how many strings the caller asks for: strings beyond it are ignored, while too
    // few make the whole form unreadable. Four zero bytes are two terminators and so two empty
    // strings, and asking for none succeeds even on no bytes.
    const Row rows[] = {
        {expected, 2, true, {L"ab", L"cd"}},
        {expected, 1, true, {L"ab"}},
        {expected, 3, false, {}},                        // fewer strings than asked: missing
        {{0x61, 0, 0x62, 0}, 1, false, {}},              // no terminator
        {{0x61, 0, 0}, 1, false, {}},                    // odd length
        {{0, 0, 0, 0}, 2, true, {L"", L""}},
        {{}, 0, true, {}},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto strings = UnpackProtectedStrings(rows[i].bytes.data(), rows[i].bytes.size(), rows[i].count);
        ASSERT_EQ(strings.has_value(), rows[i].readable) << "row " << i;
        if (strings) {
            EXPECT_EQ(*strings, rows[i].strings) << "row " << i;
        }
    }
}

// A new number is the largest existing one plus one, never below 0, and -1 when none is left. Both
// no names and L"-5" give 0, as with a maximum that starts at -1.
TEST(AccountNumbers, TakeTheLargestPlusOne)
{
    struct Row {
        std::vector<std::wstring> names;
        int next;
    };
    // _wtoi stops at the first character that is no digit, so L"12x" counts as 12 and gives 13. It
    // returns the largest int for a number too big to hold, so the row of twenty nines ends at -1
    // like 2147483647.
    const Row rows[] = {
        {{L"0", L"2", L"7"}, 8},
        {{}, 0},
        {{L"abc"}, 1},            // not a number: counts as 0
        {{L"12x", L"3"}, 13},     // read as _wtoi reads
        {{L"-5"}, 0},
        {{L"2147483646"}, 2147483647},
        {{L"2147483647"}, -1},    // no number above it
        {{L"99999999999999999999"}, -1},
    };
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(NextAccountNumber(rows[i].names), rows[i].next) << "row " << i;
}

TEST_F(AccountStoreTest, NumbersNewAccountsFromTheRegistry)
{
    EXPECT_EQ(store_.NewAccountIndex(), 0);
    for (const wchar_t* name : {L"0", L"2", L"7"})
        MakeSubKey(name);
    EXPECT_EQ(store_.NewAccountIndex(), 8);
    // With 7 gone the largest is 2, so the next number is 3. The free number 1 is not filled, and
    // the 8 handed out above was not reserved, because asking for a number creates no key.
    ASSERT_TRUE(store_.DeleteAccount(7));
    EXPECT_EQ(store_.NewAccountIndex(), 3);
}

TEST_F(AccountStoreTest, ProtectedStringsRoundTripAndReplace)
{
    const std::wstring key = root_ + L"\\0";
    ASSERT_TRUE(WriteProtectedStrings({L"first", L"x"}, HKEY_CURRENT_USER, key, L"Record"));
    // Writing to the same value again replaces the first pair. The letters outside ASCII would
    // come back changed if the text went through a narrow code page on its way.
    ASSERT_TRUE(WriteProtectedStrings({L"user\u00e9", L"p\u00e4ss w\u20acrd"}, HKEY_CURRENT_USER, key, L"Record"));
    std::vector<std::wstring> read;
    ASSERT_TRUE(ReadProtectedStrings(read, 2, HKEY_CURRENT_USER, key, L"Record"));
    EXPECT_EQ(read, (std::vector<std::wstring>{L"user\u00e9", L"p\u00e4ss w\u20acrd"}));

    // The stored value is not the plain form.
    std::vector<BYTE> stored(4096);
    // RegGetValueW reads the buffer's capacity from size and writes the stored length back. The
    // search below relies on that to stop at the record's end instead of running into the unused
    // zeros.
    DWORD size = static_cast<DWORD>(stored.size());
    ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Record", RRF_RT_REG_BINARY, nullptr,
                                          stored.data(), &size));
    const std::vector<BYTE> plain = PackProtectedStrings(read);
    // std::search returns the end of the searched range when nothing matches, so equality here
    // means that the plain bytes appear nowhere in the record.
    EXPECT_EQ(std::search(stored.begin(), stored.begin() + size, plain.begin(), plain.end()), stored.begin() + size);

    // A slot that is not empty fails at once and is left as it was; so do missing values and keys.
    std::vector<std::wstring> busy{L"keep"};
    EXPECT_FALSE(ReadProtectedStrings(busy, 2, HKEY_CURRENT_USER, key, L"Record"));
    EXPECT_EQ(busy, std::vector<std::wstring>{L"keep"});
    std::vector<std::wstring> none;
    EXPECT_FALSE(ReadProtectedStrings(none, 1, HKEY_CURRENT_USER, key, L"session"));
    EXPECT_FALSE(ReadProtectedStrings(none, 1, HKEY_CURRENT_USER, root_ + L"\\9", L"Record"));
    // Two strings are stored and three asked for. The output must stay empty, so the two that
    // could be read are not handed over as a partial result.
    EXPECT_FALSE(ReadProtectedStrings(none, 3, HKEY_CURRENT_USER, key, L"Record"));
    EXPECT_TRUE(none.empty());
}

TEST_F(AccountStoreTest, SavesLoadsAndDeletesAccounts)
{
    // The number -1 marks an account not stored yet. SaveAccount picks the next free number and
    // writes it back into the struct, so the caller can save or delete the same account later.
    UploadAccount picasa{static_cast<int>(ServiceType::Picasa), -1, L"someone@example.com", L"secret"};
    ASSERT_TRUE(store_.SaveAccount(picasa));
    EXPECT_EQ(picasa.number, 0);
    UploadAccount flickr{static_cast<int>(ServiceType::Flickr), -1, L"f", L"g"};
    ASSERT_TRUE(store_.SaveAccount(flickr));
    EXPECT_EQ(flickr.number, 1);
    // The account now carries number 1, so this save replaces its record instead of taking number
    // 2.
    flickr.password = L"changed";
    ASSERT_TRUE(store_.SaveAccount(flickr));
    EXPECT_EQ(flickr.number, 1);

    std::vector<UploadAccount> loaded = store_.LoadAccounts();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].number, 0);
    // The literal pins the number stored for ServiceType::Picasa. Renumbering the enum would make
    // accounts already in the registry load as another service.
    EXPECT_EQ(loaded[0].type, 3);
    EXPECT_EQ(loaded[0].userName, L"someone@example.com");
    EXPECT_EQ(loaded[0].password, L"secret");
    EXPECT_EQ(loaded[1].password, L"changed");

    ASSERT_TRUE(store_.DeleteAccount(0));
    EXPECT_FALSE(store_.DeleteAccount(0));
    loaded = store_.LoadAccounts();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].number, 1);
}

TEST_F(AccountStoreTest, ReadsMachineWideRecordsAndSkipsDamagedOnes)
{
    // Account 3 as earlier versions protected it: for the whole machine.
    std::vector<BYTE> plain = PackProtectedStrings({L"old", L"pw"});
    DATA_BLOB in{static_cast<DWORD>(plain.size()), plain.data()};
    DATA_BLOB machineWide{};
    ASSERT_TRUE(CryptProtectData(&in, L"3 e", nullptr, nullptr, nullptr, CRYPTPROTECT_LOCAL_MACHINE, &machineWide));
    WriteBinary(root_ + L"\\3", L"Record", machineWide.pbData, machineWide.cbData);
    // CryptProtectData allocates its output with LocalAlloc and leaves it to the caller to free.
    // The registry has its own copy by now.
    LocalFree(machineWide.pbData);
    ASSERT_EQ(S_OK, WriteRegDword(HKEY_CURRENT_USER, root_ + L"\\3", L"type", 2));

    // Damaged: a record that is not a protected blob, a blob of one string, a type that is no
    // service, no type, and a name that is no number.
    const BYTE junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    WriteBinary(root_ + L"\\4", L"Record", junk, sizeof junk);
    WriteRegDword(HKEY_CURRENT_USER, root_ + L"\\4", L"type", 3);
    ASSERT_TRUE(WriteProtectedStrings({L"only"}, HKEY_CURRENT_USER, root_ + L"\\5", L"Record"));
    WriteRegDword(HKEY_CURRENT_USER, root_ + L"\\5", L"type", 3);
    ASSERT_TRUE(WriteProtectedStrings({L"a", L"b"}, HKEY_CURRENT_USER, root_ + L"\\6", L"Record"));
    WriteRegDword(HKEY_CURRENT_USER, root_ + L"\\6", L"type", 9);
    ASSERT_TRUE(WriteProtectedStrings({L"a", L"b"}, HKEY_CURRENT_USER, root_ + L"\\7", L"Record"));
    ASSERT_TRUE(WriteProtectedStrings({L"a", L"b"}, HKEY_CURRENT_USER, root_ + L"\\x", L"Record"));
    WriteRegDword(HKEY_CURRENT_USER, root_ + L"\\x", L"type", 1);
    UploadAccount good{static_cast<int>(ServiceType::Storage), 8, L"s", L"t"};
    ASSERT_TRUE(store_.SaveAccount(good));

    const std::vector<UploadAccount> loaded = store_.LoadAccounts();
    // Only 3 and 8 survive, in rising order: one damaged account must not stop the load or hide
    // those after it. Account 8 also shows that a number given by the caller is kept.
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].number, 3);
    EXPECT_EQ(loaded[0].type, 2);
    EXPECT_EQ(loaded[0].userName, L"old");
    EXPECT_EQ(loaded[0].password, L"pw");
    EXPECT_EQ(loaded[1].number, 8);
    EXPECT_EQ(store_.NewAccountIndex(), 9);
}

}  // namespace
