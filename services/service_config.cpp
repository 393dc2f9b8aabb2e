/*
 * Turns three string values under one HKLM key into a complete PicasaSettings, or into nothing at
 * all. ConfiguredPicasaSettings opens the key, fetches the values through ReadSetting and hands
 * the two URLs to ParseEndpointUrl; one failure anywhere drops the whole result. Nothing is kept
 * between calls, so each call reads the registry again.
 */
#include "services/service_config.h"

#include <cwchar>

#include "foundation/win_handles.h"
#include "services/service_text.h"

namespace {

constexpr wchar_t ServicesConfigKey[] = L"Software\\TAVO\\Pictova\\Services";
constexpr DWORD MaxSettingChars = 512;

std::optional<std::wstring> ReadSetting(HKEY key, const wchar_t* name)
{
    wchar_t text[MaxSettingChars];
    DWORD size = sizeof text;
    // The size goes in as bytes, not characters. RegGetValueW accepts only REG_SZ here and makes
    // sure the text is terminated, so the string can be built from the bare array; a value too
    // long for it fails instead of being cut.
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(text);
}

}  // namespace

std::optional<ServiceEndpoint> ParseEndpointUrl(const std::wstring& url)
{
    ServiceEndpoint endpoint;
    std::wstring rest;
    if (url.rfind(L"https://", 0) == 0) {
        endpoint.secure = true;
        endpoint.port = INTERNET_DEFAULT_HTTPS_PORT;
        rest = url.substr(8);
    } else if (url.rfind(L"http://", 0) == 0) {
        endpoint.secure = false;
        endpoint.port = INTERNET_DEFAULT_HTTP_PORT;
        rest = url.substr(7);
    } else {
        return std::nullopt;
    }
    const size_t colon = rest.find(L':');
    // Without a colon the count is npos and the whole rest becomes the host, so a path such as
    // "host/a" lands in the host and is refused by the next test.
    endpoint.host = rest.substr(0, colon);
    if (endpoint.host.empty() || endpoint.host.find_first_of(L"/?#@ \t\r\n") != std::wstring::npos)
        return std::nullopt;
    if (colon != std::wstring::npos) {
        const std::wstring port = rest.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of(L"0123456789") != std::wstring::npos)
            return std::nullopt;
        const unsigned long number = std::wcstoul(port.c_str(), nullptr, 10);
        // Five digits can still exceed a port: "70000" passes the length test and is refused here,
        // before the narrowing cast could wrap it to 4464.
        if (number == 0 || number > 65535)
            return std::nullopt;
        endpoint.port = static_cast<INTERNET_PORT>(number);
    }
    return endpoint;
}

std::optional<PicasaSettings> ConfiguredPicasaSettings()
{
    UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ServicesConfigKey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return std::nullopt;
    const std::optional<std::wstring> auth = ReadSetting(key.get(), L"PicasaAuth");
    const std::optional<std::wstring> data = ReadSetting(key.get(), L"PicasaData");
    const std::optional<std::wstring> source = ReadSetting(key.get(), L"PicasaSource");
    if (!auth || !data || !source || source->empty())
        return std::nullopt;
    const std::optional<ServiceEndpoint> authEndpoint = ParseEndpointUrl(*auth);
    const std::optional<ServiceEndpoint> dataEndpoint = ParseEndpointUrl(*data);
    if (!authEndpoint || !dataEndpoint)
        return std::nullopt;
    return PicasaSettings{*authEndpoint, *dataEndpoint, WideToUtf8(*source), HttpTimeouts{}};
}
