/*
 * Runs the registry read and write helpers against the real HKEY_CURRENT_USER hive. The fixture
 * makes a fresh key before each test and deletes it afterwards. Values for the readers are planted
 * with the plain Windows calls through Set and SetText, and what the writers stored is mostly
 * fetched the same way through Get, so a mistake shared by a reader and a writer cannot hide
 * itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/registry_helpers.h"
#include "foundation/win_handles.h"

namespace {

// A key of its own under HKCU, removed with everything in it afterwards.
class RegistryHelpers : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's keys.
        keyPath = L"Software\\PictovaTest\\" + std::to_wstring(GetCurrentProcessId());
        // Clears what an earlier run with the same process id may have left. The result is ignored
        // because the key is normally missing.
        RegDeleteTreeW(HKEY_CURRENT_USER, keyPath.c_str());
        // A fatal failure here makes GoogleTest skip the test body, though TearDown still runs.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, key.put(), nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        // Windows keeps a deleted key alive until its last handle is closed, so the handle goes
        // first.
        key.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, keyPath.c_str());
        // RegDeleteKeyW refuses a key that still has sub-keys, so the shared parent survives while
        // another test process is using it.
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\PictovaTest");
    }

    // The assertion inside returns from this helper only; the calling test carries on after a
    // failure.
    void Set(const wchar_t* name, DWORD type, const void* data, size_t bytes)
    {
        ASSERT_EQ(RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(bytes)),
                  ERROR_SUCCESS);
    }
    // The registry stores whatever byte count it is given, so text can be saved without its
    // terminator. "abc" takes 8 bytes with it and 6 without.
    void SetText(const wchar_t* name, DWORD type, const std::wstring& text, bool terminated)
    {
        Set(name, type, text.c_str(), (text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t));
    }
    // The stored type and bytes of a value under the given sub-key.
    bool Get(const std::wstring& subKey, const wchar_t* name, DWORD& type, std::vector<BYTE>& data)
    {
        DWORD size = 0;
        // The first call asks for the size alone, the second fills the buffer. RRF_NOEXPAND keeps
        // the variables in a REG_EXPAND_SZ value as written.
        if (RegGetValueW(HKEY_CURRENT_USER, subKey.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &size) !=
            ERROR_SUCCESS)
            return false;
        data.assign(size, 0);
        return RegGetValueW(HKEY_CURRENT_USER, subKey.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, data.data(),
                            &size) == ERROR_SUCCESS;
    }

    // Relative to HKEY_CURRENT_USER, the form the helpers under test take as well.
    std::wstring keyPath;
    UniqueRegKey key;
};

TEST_F(RegistryHelpers, ReadRegValueTakesAnyTypeThatFits)
{
    const DWORD number = 0x12345678;
    const BYTE blob[] = {1, 0, 2, 0, 0, 3};
    Set(L"number", REG_DWORD, &number, sizeof number);
    Set(L"blob", REG_BINARY, blob, sizeof blob);
    SetText(L"text", REG_SZ, L"abc", true);

    const struct {
        const wchar_t* subKey;
        const wchar_t* name;
        DWORD bufferSize;
        LONG result;
        // Compared on success only; nothing is demanded of the size after a failure.
        DWORD sizeRead;
    } cases[] = {
        {keyPath.c_str(), L"number", 4, 0, 4},
        {keyPath.c_str(), L"number", 16, 0, 4},
        {keyPath.c_str(), L"blob", 6, 0, 6},
        {keyPath.c_str(), L"text", 8, 0, 8},
        {keyPath.c_str(), L"number", 3, E_FAIL, 0},  // buffer too small
        {keyPath.c_str(), L"text", 6, E_FAIL, 0},
        {keyPath.c_str(), L"missing", 16, E_FAIL, 0},
        {L"Software\\PictovaTest\\NoSuchKey", L"number", 16, E_FAIL, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.subKey << " " << row.name << " into " << row.bufferSize);
        BYTE buffer[16] = {};
        // Goes in as the room offered and comes out as the bytes read. The array itself stays 16
        // bytes long, only the claimed room changes from row to row.
        DWORD size = row.bufferSize;
        EXPECT_EQ(ReadRegValue(row.subKey, row.name, buffer, &size), row.result);
        if (row.result == 0) {
            EXPECT_EQ(size, row.sizeRead);
        }
    }
    // The loop checks results and sizes, so the content is compared once here. The null size
    // pointer further down must be answered with E_FAIL.
    DWORD read = 0;
    DWORD size = sizeof read;
    ASSERT_EQ(ReadRegValue(keyPath.c_str(), L"number", &read, &size), 0);
    EXPECT_EQ(read, number);
    EXPECT_EQ(ReadRegValue(keyPath.c_str(), L"number", &read, nullptr), E_FAIL);
}

TEST_F(RegistryHelpers, ReadRegTextTakesBoundedTextsOnly)
{
    // Counted in characters without the terminator.
    const size_t limit = 259;
    const DWORD number = 7;
    Set(L"dword", REG_DWORD, &number, sizeof number);
    // These 8 bytes would pass as terminated text, so only the type can get them refused.
    Set(L"binary", REG_BINARY, L"abc", 8);
    SetText(L"plain", REG_SZ, L"C:\\Photos", true);
    SetText(L"expand", REG_EXPAND_SZ, L"%TEMP%\\x", true);
    SetText(L"unterminated", REG_SZ, L"C:\\Open", false);
    SetText(L"empty", REG_SZ, L"", true);
    SetText(L"longest", REG_SZ, std::wstring(limit, L'a'), true);
    SetText(L"longestUnterminated", REG_SZ, std::wstring(limit, L'b'), false);
    SetText(L"tooLong", REG_SZ, std::wstring(limit + 1, L'c'), true);
    // 260 characters without a terminator take 520 bytes, exactly as many as the accepted
    // "longest" value of 259 plus its terminator. The size alone cannot decide; the last character
    // has to be looked at.
    SetText(L"tooLongUnterminated", REG_SZ, std::wstring(limit + 1, L'd'), false);
    SetText(L"muchTooLong", REG_SZ, std::wstring(300, L'e'), true);

    const struct {
        const wchar_t* name;
        LONG result;
        std::wstring text;  // what out holds afterwards
    } cases[] = {
        {L"plain", 0, L"C:\\Photos"},
        {L"expand", 0, L"%TEMP%\\x"},
        {L"unterminated", 0, L"C:\\Open"},
        {L"empty", 0, L""},
        {L"longest", 0, std::wstring(limit, L'a')},
        {L"longestUnterminated", 0, std::wstring(limit, L'b')},
        {L"tooLong", E_FAIL, L"before"},
        {L"tooLongUnterminated", E_FAIL, L"before"},
        {L"muchTooLong", E_FAIL, L"before"},
        {L"dword", E_FAIL, L"before"},
        {L"binary", E_FAIL, L"before"},
        {L"missing", E_FAIL, L"before"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A preset text shows that a failed read leaves out untouched and that reading an empty
        // value really clears it.
        std::wstring out = L"before";
        EXPECT_EQ(ReadRegText(keyPath.c_str(), row.name, out, limit), row.result);
        EXPECT_EQ(out, row.text);
    }
}

TEST_F(RegistryHelpers, WritersStoreExactTypesAndBytes)
{
    // Ciphertext: zero 16-bit units anywhere, no terminator anywhere.
    std::vector<BYTE> cipher(32);
    for (size_t i = 0; i < cipher.size(); ++i)
        cipher[i] = static_cast<BYTE>(i % 3 == 0 ? 0 : 0xA0 + i);
    // Two levels are missing here, so the writer has to create both in one call.
    const std::wstring nested = keyPath + L"\\Created\\Deeper";
    const DWORD number = 0xCAFE;

    // This writer takes no value name; the table below expects the bytes under "flag".
    ASSERT_EQ(WriteRegFlagValue(keyPath.c_str(), cipher.data(), static_cast<DWORD>(cipher.size())), 0);
    ASSERT_EQ(WriteRegDwordValue(L"count", number, nested.c_str()), 0);  // creates the missing keys
    ASSERT_EQ(WriteRegTextValue(L"path", L"C:\\Photos", keyPath.c_str()), 0);
    ASSERT_EQ(WriteRegTextValue(L"none", L"", keyPath.c_str()), 0);

    std::vector<BYTE> numberBytes(4);
    // Copied from memory, so the expected bytes follow the machine's own byte order.
    std::memcpy(numberBytes.data(), &number, 4);
    const std::wstring photos = L"C:\\Photos";
    // Nine characters and a terminator make 20 bytes. The vector starts zeroed, so the last two
    // already are the terminator.
    std::vector<BYTE> photosBytes((photos.size() + 1) * 2, 0);
    std::memcpy(photosBytes.data(), photos.c_str(), photos.size() * 2);
    const struct {
        std::wstring subKey;
        const wchar_t* name;
        DWORD type;
        std::vector<BYTE> data;
    } cases[] = {
        {keyPath, L"flag", REG_BINARY, cipher},
        {nested, L"count", REG_DWORD, numberBytes},
        {keyPath, L"path", REG_SZ, photosBytes},
        {keyPath, L"none", REG_SZ, {0, 0}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        DWORD type = 0;
        std::vector<BYTE> data;
        ASSERT_TRUE(Get(row.subKey, row.name, type, data));
        EXPECT_EQ(type, row.type);
        // Comparing vectors checks the length too, so an extra or lost byte fails.
        EXPECT_EQ(data, row.data);
    }

    // Writing again replaces the value.
    ASSERT_EQ(WriteRegDwordValue(L"count", 5, nested.c_str()), 0);
    DWORD read = 0;
    DWORD size = sizeof read;
    ASSERT_EQ(ReadRegValue(nested.c_str(), L"count", &read, &size), 0);
    EXPECT_EQ(read, 5u);
}

TEST_F(RegistryHelpers, WritersReturnTheCreateCallsError)
{
    // A lasting key cannot be made under a volatile one.
    const std::wstring volatileKey = keyPath + L"\\Volatile";
    UniqueRegKey made;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, volatileKey.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, made.put(), nullptr),
              ERROR_SUCCESS);
    const std::wstring child = volatileKey + L"\\Child";
    UniqueRegKey probe;
    // Asks Windows itself for the error, so the test needs no fixed code. The writers must pass on
    // this same value and not turn it into E_FAIL as the readers do.
    const LONG expected = RegCreateKeyExW(HKEY_CURRENT_USER, child.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                          KEY_SET_VALUE, nullptr, probe.put(), nullptr);
    // Without a refusal there is no error to compare with. The child made by the probe lies below
    // keyPath, so TearDown removes it.
    if (expected == ERROR_SUCCESS)
        GTEST_SKIP() << "this registry makes lasting keys under volatile ones";

    const BYTE data[] = {1, 2};
    EXPECT_EQ(WriteRegDwordValue(L"x", 1, child.c_str()), expected);
    EXPECT_EQ(WriteRegTextValue(L"x", L"y", child.c_str()), expected);
    EXPECT_EQ(WriteRegFlagValue(child.c_str(), data, sizeof data), expected);
    // The failed writers must not have left the key behind.
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, child.c_str(), 0, KEY_READ, probe.put()), ERROR_SUCCESS);
}

}  // namespace
