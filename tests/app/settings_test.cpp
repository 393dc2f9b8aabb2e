/*
 * Checks how the program's three stored values are read and written under the current user's real
 * settings key: defaults, a round trip, and stored data that the reader must refuse. The fixture
 * copies the key's values to memory and deletes the key before a test, then writes them back
 * afterwards, so a test begins without a key. SetRaw stores any type and bytes past the program's
 * own writer, and ReadStored fetches type and bytes past its reader, which lets the tests judge
 * the two separately.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/settings.h"
#include "foundation/win_handles.h"
#include "support/temp_folder.h"

namespace {

// Runs each test against the real settings key and puts back whatever was there.
class SettingsTest : public testing::Test {
protected:
    struct Value {
        std::wstring name;
        DWORD type;
        std::vector<BYTE> data;
    };

    void SetUp() override
    {
        UniqueRegKey key;
        // When the key cannot be opened, existed stays false: the loop is skipped and TearDown
        // leaves no key behind.
        existed = RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, KEY_READ, key.put()) == ERROR_SUCCESS;
        for (DWORD index = 0; existed; ++index) {
            // Room for the longest value name the registry allows, 16383 characters, and its
            // terminator.
            wchar_t name[16384];
            DWORD nameChars = 16384;
            DWORD type = 0;
            DWORD size = 0;
            // Without a data buffer this call yields the name, type and size; the second call
            // fetches the data into a buffer of that size. A failure, normally the end of the
            // values, stops the loop.
            if (RegEnumValueW(key.get(), index, name, &nameChars, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
                break;
            Value value{name, type, std::vector<BYTE>(size)};
            // The first call replaced this with the name's length without terminator. Left so, the
            // buffer would count as too small and the second call would fail.
            nameChars = 16384;
            RegEnumValueW(key.get(), index, name, &nameChars, nullptr, &type, value.data.data(), &size);
            saved.push_back(std::move(value));
        }
        key.reset();
        DeleteSettingsKey();
    }

    void TearDown() override
    {
        // Deleting first keeps values that a test added from surviving among the restored ones.
        DeleteSettingsKey();
        if (!existed)
            return;
        UniqueRegKey key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                                  nullptr, key.put(), nullptr),
                  ERROR_SUCCESS);
        for (const Value& value : saved)
            RegSetValueExW(key.get(), value.name.c_str(), 0, value.type, value.data.data(),
                           static_cast<DWORD>(value.data.size()));
    }

    static void DeleteSettingsKey()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKey);
        RegDeleteKeyW(HKEY_CURRENT_USER, SettingsKey);
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TAVO");  // only when nothing else is in it
    }

    // The size is in bytes and counts a string's terminator if the caller does, which is how a
    // string without one gets stored. A failed ASSERT here ends this helper and marks the test
    // failed, but the calling test runs on.
    static void SetRaw(const wchar_t* name, DWORD type, const void* data, size_t bytes)
    {
        UniqueRegKey key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                                  nullptr, key.put(), nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(bytes)),
                  ERROR_SUCCESS);
    }

    static bool ReadStored(const wchar_t* name, DWORD& type, std::vector<BYTE>& data)
    {
        // 64 bytes are plenty for the values read back here, a DWORD or an empty string. Longer
        // data makes the call fail and the result false.
        DWORD size = 64;
        data.assign(size, 0);
        if (RegGetValueW(HKEY_CURRENT_USER, SettingsKey, name, RRF_RT_ANY, &type, data.data(), &size) != ERROR_SUCCESS)
            return false;
        data.resize(size);
        return true;
    }

    bool existed = false;
    std::vector<Value> saved;
    TempFolder temp;
};

TEST_F(SettingsTest, FirstRunGivesTheDefaultsAndShutDownWritesAllThree)
{
    const Settings first = ReadSettings();
    EXPECT_EQ(first.lastPath, L"");
    EXPECT_EQ(first.lastDelayTime, 22u);
    EXPECT_EQ(first.lastEffect, 26u);

    WriteSettings(first);
    const DWORD delay = 22;
    const DWORD effect = 26;
    // An empty string is stored as its terminator alone, one wchar_t or two zero bytes. The
    // numbers are compared as the four bytes they occupy in memory.
    const struct {
        const wchar_t* name;
        DWORD type;
        std::vector<BYTE> data;
    } stored[] = {
        {L"LastPath", REG_SZ, {0, 0}},
        {L"LastDelayTime", REG_DWORD, {reinterpret_cast<const BYTE*>(&delay), reinterpret_cast<const BYTE*>(&delay) + 4}},
        {L"LastEffect", REG_DWORD, {reinterpret_cast<const BYTE*>(&effect), reinterpret_cast<const BYTE*>(&effect) + 4}},
    };
    for (const auto& row : stored) {
        SCOPED_TRACE(row.name);
        DWORD type = 0;
        std::vector<BYTE> data;
        ASSERT_TRUE(ReadStored(row.name, type, data));
        EXPECT_EQ(type, row.type);
        EXPECT_EQ(data, row.data);
    }
}

TEST_F(SettingsTest, WhatIsWrittenIsReadBack)
{
    Settings written;
    // The folder exists, as the reader drops one that does not, and its closing backslash must
    // survive the round trip. 24 and 29 differ from the defaults 22 and 26, so a default cannot
    // pass for a value read back.
    written.lastPath = temp.path() + L"\\";
    written.lastDelayTime = 24;
    written.lastEffect = 29;
    EXPECT_EQ(WriteLastPath(written.lastPath), 0);
    WriteSettings(written);
    const Settings read = ReadSettings();
    EXPECT_EQ(read.lastPath, written.lastPath);
    EXPECT_EQ(read.lastDelayTime, 24u);
    EXPECT_EQ(read.lastEffect, 29u);
}

TEST_F(SettingsTest, OnlyAnExistingFolderOfAtMost259CharactersComesBack)
{
    // 258 characters and the backslash added below make 259, the most that fits MAX_PATH (260)
    // with a terminator.
    const std::wstring longestFolder = temp.PathOfLength(258);
    ASSERT_TRUE(TempFolder::MakeFolder(longestFolder));
    const std::wstring longest = longestFolder + L"\\";
    const std::wstring gone = temp.Child(L"gone");
    ASSERT_TRUE(TempFolder::MakeFolder(gone));
    ASSERT_TRUE(RemoveDirectoryW(gone.c_str()));
    const std::wstring existing = temp.path();
    const std::wstring file = temp.Child(L"photo.jpg");
    ASSERT_TRUE(TempFolder::MakeFile(file, "not a folder"));
    const std::wstring fileWithBackslash = file + L"\\";
    const DWORD number = 0x41;
    // The filler brings the path to 300 characters: a folder of 40 gets the backslash and 259
    // times x.
    const std::wstring tooLong = existing + L"\\" + std::wstring(300 - existing.size() - 1, L'x');

    // Sizes are in bytes, two for each wchar_t, and the added 1 is the terminator. The binary row
    // holds the same characters as the unterminated string that is accepted, so its type alone
    // must rule it out.
    const struct {
        const char* what;
        DWORD type;
        const void* data;
        size_t bytes;
        std::wstring expected;
    } cases[] = {
        {"an existing folder", REG_SZ, existing.c_str(), (existing.size() + 1) * 2, existing},
        {"259 characters", REG_SZ, longest.c_str(), (longest.size() + 1) * 2, longest},
        {"stored without terminator", REG_SZ, existing.c_str(), existing.size() * 2, existing},
        {"a deleted folder", REG_SZ, gone.c_str(), (gone.size() + 1) * 2, L""},
        {"a file", REG_SZ, file.c_str(), (file.size() + 1) * 2, L""},
        {"a file written like a folder", REG_SZ, fileWithBackslash.c_str(), (fileWithBackslash.size() + 1) * 2, L""},
        {"300 characters", REG_SZ, tooLong.c_str(), (tooLong.size() + 1) * 2, L""},
        {"a number", REG_DWORD, &number, sizeof number, L""},
        {"binary", REG_BINARY, existing.c_str(), existing.size() * 2, L""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        SetRaw(L"LastPath", row.type, row.data, row.bytes);
        EXPECT_EQ(ReadSettings().lastPath, row.expected);
    }
}

TEST_F(SettingsTest, UnreadableNumbersGiveTheirDefaults)
{
    const DWORD delay = 25;
    const ULONGLONG wide = 27;
    const WORD narrow = 28;
    SetRaw(L"LastDelayTime", REG_DWORD, &delay, sizeof delay);
    // 27 would be a valid effect, so the default 26 can come only from the refused type.
    SetRaw(L"LastEffect", REG_QWORD, &wide, sizeof wide);
    Settings read = ReadSettings();
    EXPECT_EQ(read.lastDelayTime, 25u);
    EXPECT_EQ(read.lastEffect, 26u);

    // The delay read as 25 above, so 22 shows that the binary value has replaced it and is
    // refused. The effect now has the right type, but 25 is below its range.
    SetRaw(L"LastDelayTime", REG_BINARY, &narrow, sizeof narrow);
    SetRaw(L"LastEffect", REG_DWORD, &delay, sizeof delay);
    read = ReadSettings();
    EXPECT_EQ(read.lastDelayTime, 22u);
    EXPECT_EQ(read.lastEffect, 26u);
}

TEST_F(SettingsTest, NumbersOutsideTheMenusGiveTheirDefaults)
{
    // Delays run from 22 to 25 and effects from 26 to 30; the first two rows are the ends, the
    // next two lie one step outside. 0x8000001E is 30 with the top bit set, which a reader that
    // dropped high bits would accept.
    const struct {
        DWORD delay, effect;
        DWORD expectedDelay, expectedEffect;
    } cases[] = {
        {22, 26, 22, 26}, {25, 30, 25, 30}, {21, 31, 22, 26}, {26, 25, 22, 26},
        {0, 0, 22, 26},   {0xFFFFFFFF, 0x8000001E, 22, 26},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.delay << " " << row.effect);
        SetRaw(L"LastDelayTime", REG_DWORD, &row.delay, sizeof row.delay);
        SetRaw(L"LastEffect", REG_DWORD, &row.effect, sizeof row.effect);
        const Settings read = ReadSettings();
        EXPECT_EQ(read.lastDelayTime, row.expectedDelay);
        EXPECT_EQ(read.lastEffect, row.expectedEffect);
    }
}

}  // namespace
