/*
 * Collects each service's strings from the settings and writes complete sets to the registry as
 * enciphered values. KeySources drives both the deleting and the collecting, so a service added
 * there is covered by both.
 */
#include "app/service_keys.h"

#include "services/key_store.h"
#include "services/key_store_registry.h"

namespace {

// The order of settings here is the order of the strings in the stored value.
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
        // An unset setting adds no string, so two of Facebook's three give 2 against 3 and the
        // service is left out.
        if (key.strings.size() == source.settings.size())
            keys.push_back(std::move(key));
    }
    return keys;
}

size_t WriteServiceKeys(const ServiceSettings& settings, HKEY root)
{
    // Deleting comes before the pass phrase is read, so the early return below leaves no old
    // value.
    for (const KeySource& source : KeySources)
        RegDeleteKeyValueW(root, source.subKey, KeyStoreValueName);
    const std::optional<std::wstring> passPhrase = settings.Text(ServiceSetting::KeyStorePassPhrase);
    if (!passPhrase)
        return 0;
    size_t written = 0;
    for (const ServiceKey& key : ConfiguredServiceKeys(settings)) {
        if (WriteCipheredStrings(key.strings, root, key.subKey, KeyStoreValueName, *passPhrase))
            ++written;
    }
    return written;
}
