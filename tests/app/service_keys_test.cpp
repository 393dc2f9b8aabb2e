#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/service_keys.h"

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
        for (const S setting : row.unset)
            settings[setting] = SettingValue{SettingState::Malformed, false, L""};
        const std::vector<ServiceKey> keys = ConfiguredServiceKeys(settings);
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

}  // namespace
