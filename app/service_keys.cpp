#include "app/service_keys.h"

namespace {

struct KeySource {
    const wchar_t* subKey;
    std::vector<ServiceSetting> settings;
};
const KeySource KeySources[] = {
    {L"Software\\PixelSendivo\\FB",
     {ServiceSetting::FacebookKey, ServiceSetting::FacebookSecret, ServiceSetting::FacebookApiVersion}},
    {L"Software\\PixelSendivo\\Flk", {ServiceSetting::FlickrKey, ServiceSetting::FlickrSecret}},
};

}  // namespace

std::vector<ServiceKey> ConfiguredServiceKeys(const ServiceSettings& settings)
{
    std::vector<ServiceKey> keys;
    for (const KeySource& source : KeySources) {
        ServiceKey key{source.subKey, {}};
        for (const ServiceSetting setting : source.settings) {
            if (std::optional<std::wstring> text = settings.Text(setting))
                key.strings.push_back(std::move(*text));
        }
        if (key.strings.size() == source.settings.size())
            keys.push_back(std::move(key));
    }
    return keys;
}
