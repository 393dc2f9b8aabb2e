/*
 * Checks how service settings become enciphered registry values: which services get a key group at
 * all, and what a start leaves below a registry root. The first test compares the groups formed
 * from a set of settings with expected subkeys and strings. The second writes below a scratch key
 * of the current user and deciphers the values again, row after row on the same root, so that a
 * row begins with what the one before it left.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/service_keys.h"
#include "foundation/win_handles.h"
#include "services/key_store.h"
#include "services/key_store_registry.h"

namespace {

// Each service's keys go together, in the store's order, or not at all.
TEST(ServiceKeys, GroupsEachServicesKeysWhenAllAreSet)
{
    using S = ServiceSetting;
    struct Row {
        const char* name;
        std::vector<S> unset;  // every other key setting is set to its own name
        std::vector<std::wstring> subKeys;
    };
    // One missing setting is enough to drop its whole service, and the other service is
    // unaffected. The last row therefore unsets a single setting of each service and expects no
    // group.
    const Row rows[] = {
        {"all set", {}, {L"Software\\PixelSendivo\\FB", L"Software\\PixelSendivo\\Flk"}},
        {"Flickr's secret unset", {S::FlickrSecret}, {L"Software\\PixelSendivo\\FB"}},
        {"Facebook's version unset", {S::FacebookApiVersion}, {L"Software\\PixelSendivo\\Flk"}},
        {"none set", {S::FlickrKey, S::FacebookKey}, {}},
    };
    const S keySettings[] = {S::FacebookKey, S::FacebookSecret, S::FacebookApiVersion, S::FlickrKey, S::FlickrSecret};
    for (const Row& row : rows) {
        ServiceSettings settings;
        for (const S setting : keySettings)
            settings[setting] = SettingValue{SettingState::Set, false, ServiceSettingName(setting)};
        // A malformed setting with an empty value has to count like one that is not set.
        for (const S setting : row.unset)
            settings[setting] = SettingValue{SettingState::Malformed, false, L""};
        const std::vector<ServiceKey> keys = ConfiguredServiceKeys(settings);
        // The loop below indexes row.subKeys by positions in keys, so a different size has to end
        // the test here.
        ASSERT_EQ(keys.size(), row.subKeys.size()) << row.name;
        for (size_t index = 0; index < keys.size(); ++index) {
            EXPECT_EQ(keys[index].subKey, row.subKeys[index]) << row.name;
            const std::vector<std::wstring> expected =
                row.subKeys[index] == L"Software\\PixelSendivo\\FB"
                    ? std::vector<std::wstring>{L"FacebookKey", L"FacebookSecret", L"FacebookApiVersion"}
                    : std::vector<std::wstring>{L"FlickrKey", L"FlickrSecret"};
            EXPECT_EQ(keys[index].strings, expected) << row.name;
        }
    }
}

// The values the start writes are the settings' keys enciphered under the settings' pass
// phrase, and a service whose settings went away keeps no value of an earlier start.
TEST(ServiceKeys, StartWritesTheConfiguredKeysEnciphered)
{
    using S = ServiceSetting;
    // The process id keeps test runs that overlap apart; the deletion clears what an interrupted
    // run with the same id may have left.
    const std::wstring testKey = L"Software\\PictovaTests\\ServiceKeys" + std::to_wstring(GetCurrentProcessId());
    RegDeleteTreeW(HKEY_CURRENT_USER, testKey.c_str());
    UniqueRegKey root;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, testKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, root.put(), nullptr));
    struct Row {
        const char* name;
        std::vector<S> unset;
        size_t written;
        bool facebook;
        bool flickr;
    };
    // The order matters: Flickr's value written by the first row must be gone after the second and
    // back after the third. The last row has both services' keys but no pass phrase, and must
    // remove both values.
    const Row rows[] = {
        {"all set", {}, 2, true, true},
        {"Flickr's key unset", {S::FlickrKey}, 1, true, false},
        {"all set again", {}, 2, true, true},
        {"no pass phrase", {S::KeyStorePassPhrase}, 0, false, false},
    };
    for (const Row& row : rows) {
        ServiceSettings settings;
        for (size_t index = 0; index < ServiceSettingCount; ++index) {
            const S setting = static_cast<S>(index);
            // The exclamation mark makes a value differ from its setting's name, so a name stored
            // in place of the value would show.
            settings[setting] = SettingValue{SettingState::Set, false, std::wstring(ServiceSettingName(setting)) + L"!"};
        }
        for (const S setting : row.unset)
            settings[setting] = SettingValue{};
        EXPECT_EQ(WriteServiceKeys(settings, root.get()), row.written) << row.name;
        // Fixed here because the last row's settings hold no phrase. Reading with the phrase of
        // the earlier rows shows that their values are gone and not just unreadable.
        const std::wstring phrase = L"KeyStorePassPhrase!";
        std::vector<std::wstring> facebook;
        EXPECT_EQ(ReadCipheredStrings(facebook, 3, root.get(), L"Software\\PixelSendivo\\FB", KeyStoreValueName, phrase),
                  row.facebook)
            << row.name;
        if (row.facebook) {
            EXPECT_EQ(facebook, (std::vector<std::wstring>{L"FacebookKey!", L"FacebookSecret!", L"FacebookApiVersion!"}))
                << row.name;
        }
        std::vector<std::wstring> flickr;
        EXPECT_EQ(ReadCipheredStrings(flickr, 2, root.get(), L"Software\\PixelSendivo\\Flk", KeyStoreValueName, phrase),
                  row.flickr)
            << row.name;
        if (row.flickr) {
            EXPECT_EQ(flickr, (std::vector<std::wstring>{L"FlickrKey!", L"FlickrSecret!"})) << row.name;
        }
        // In the rows where Flickr's value exists, the wrong phrase alone must make the read fail.
        std::vector<std::wstring> otherPhrase;
        EXPECT_FALSE(ReadCipheredStrings(otherPhrase, 2, root.get(), L"Software\\PixelSendivo\\Flk", KeyStoreValueName,
                                         L"another phrase"))
            << row.name;
    }
    root.reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, testKey.c_str());
}

}  // namespace
