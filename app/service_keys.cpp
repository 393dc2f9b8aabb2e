#include "app/service_keys.h"

#include "foundation/win_handles.h"

const wchar_t* const ServiceKeysConfigKey = L"Software\\TAVO\\Pictova\\Services";

namespace {

struct KeySource {
    const wchar_t* valueName;
    const wchar_t* subKey;
};
constexpr KeySource KeySources[] = {
    {L"FB", L"Software\\PixelSendivo\\FB"},
    {L"Flk", L"Software\\PixelSendivo\\Flk"},
};
// The enciphered blocks are at most this long.
constexpr DWORD MaxKeyBytes = 260;

}  // namespace

std::vector<ServiceKey> ConfiguredServiceKeys()
{
    std::vector<ServiceKey> keys;
    UniqueRegKey config;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ServiceKeysConfigKey, 0, KEY_QUERY_VALUE, config.put()) != ERROR_SUCCESS)
        return keys;
    for (const KeySource& source : KeySources) {
        std::vector<BYTE> data(MaxKeyBytes);
        DWORD size = MaxKeyBytes;
        DWORD type = 0;
        if (RegQueryValueExW(config.get(), source.valueName, nullptr, &type, data.data(), &size) == ERROR_SUCCESS &&
            type == REG_BINARY && size > 0) {
            data.resize(size);
            keys.push_back(ServiceKey{source.subKey, std::move(data)});
        }
    }
    return keys;
}
