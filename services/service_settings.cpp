/*
 * Reads each service setting from the registry override or else the INI file, checks it by its
 * kind and keeps it with its state. ReadServiceSettings is driven by the Rules table, which ties
 * each setting to its name and check. LoadServiceSettings stores one such result in a shared
 * object, and ProgramServiceSettings hands out a reference to it without a lock, so loading must
 * be finished before other threads read. Endpoint and PicasaSettingsOf derive their results from
 * the stored texts on each call.
 */
#include "services/service_settings.h"

#include <cwchar>

#include "foundation/path_helpers.h"
#include "foundation/win_handles.h"
#include "services/service_text.h"

namespace {

enum class SettingKind { Endpoint, Text, HexToken };

struct SettingRule {
    const wchar_t* name;
    SettingKind kind;
};
// The rows are found by the enum's number, so they must stand in the order of ServiceSetting. The
// array bound refuses a surplus row, but a forgotten one compiles and leaves a null name at the
// end.
constexpr SettingRule Rules[ServiceSettingCount] = {
    {L"PicasaAuth", SettingKind::Endpoint},
    {L"PicasaData", SettingKind::Endpoint},
    {L"PicasaSource", SettingKind::Text},
    {L"FlickrRest", SettingKind::Endpoint},
    {L"FlickrSite", SettingKind::Endpoint},
    {L"FacebookRest", SettingKind::Endpoint},
    {L"FacebookWeb", SettingKind::Endpoint},
    {L"FlickrKey", SettingKind::Text},
    {L"FlickrSecret", SettingKind::Text},
    {L"FacebookKey", SettingKind::Text},
    {L"FacebookSecret", SettingKind::Text},
    {L"FacebookApiVersion", SettingKind::Text},
    {L"KeyStorePassPhrase", SettingKind::Text},
    {L"StorageToken", SettingKind::HexToken},
};

// Longer values are malformed: no host, key or token comes near it.
constexpr DWORD MaxSettingChars = 260;
constexpr size_t StorageTokenDigits = 32;

bool ValidText(const std::wstring& text)
{
    for (const wchar_t c : text) {
        if (c < 0x20 || c == 0x7f)
            return false;
    }
    // front and back need a non-empty text; Check returns Missing for an empty one before it gets
    // here.
    return text.front() != L' ' && text.back() != L' ';
}

bool ValidHexToken(const std::wstring& text)
{
    return text.size() == StorageTokenDigits && text.find_first_not_of(L"0123456789ABCDEF") == std::wstring::npos;
}

SettingState Check(SettingKind kind, const std::wstring& text)
{
    if (text.empty())
        return SettingState::Missing;
    // The longest accepted value has 259 characters, whichever source it came from: the registry
    // buffer holds 259 and a terminator, and a cut file value arrives with 260 and is refused
    // here.
    if (text.size() >= MaxSettingChars)
        return SettingState::Malformed;
    bool valid = false;
    switch (kind) {
    case SettingKind::Endpoint:
        valid = ParseEndpointUrl(text).has_value();
        break;
    case SettingKind::Text:
        valid = ValidText(text);
        break;
    case SettingKind::HexToken:
        valid = ValidHexToken(text);
        break;
    }
    return valid ? SettingState::Set : SettingState::Malformed;
}

// The file's value; an empty text when the file, the section or the value is missing. A value
// that fills the buffer is cut, and is returned as one character too long, so it is malformed.
std::wstring ReadFileValue(const std::wstring& file, const wchar_t* name)
{
    wchar_t text[MaxSettingChars + 1];
    const DWORD length =
        GetPrivateProfileStringW(ServiceSettingsSection, name, L"", text, MaxSettingChars + 1, file.c_str());
    return std::wstring(text, length);
}

// Absent lets the file's value apply; Unreadable does not, so an override that exists but cannot
// be used is reported as malformed instead of being passed over.
enum class OverrideRead { Absent, Read, Unreadable };

OverrideRead ReadOverrideValue(HKEY key, const wchar_t* name, std::wstring& out)
{
    DWORD type = 0;
    DWORD size = 0;
    // This query only asks whether the value exists. Any result other than "not found" goes on to
    // the real read, which then decides between Read and Unreadable.
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_FILE_NOT_FOUND)
        return OverrideRead::Absent;
    wchar_t text[MaxSettingChars];
    // The query above overwrote size with the stored length, so it must be set to the buffer's
    // size again.
    size = sizeof text;
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return OverrideRead::Unreadable;
    out = text;
    return OverrideRead::Read;
}

ServiceSettings LoadedSettings;

}  // namespace

const wchar_t* ServiceSettingName(ServiceSetting setting)
{
    return Rules[static_cast<size_t>(setting)].name;
}

std::optional<std::wstring> ServiceSettings::Text(ServiceSetting setting) const
{
    const SettingValue& value = (*this)[setting];
    if (value.state != SettingState::Set)
        return std::nullopt;
    return value.text;
}

std::optional<ServiceEndpoint> ServiceSettings::Endpoint(ServiceSetting setting) const
{
    // The text passed Check when it was loaded, but it is parsed again here because only the text
    // is stored.
    const std::optional<std::wstring> text = Text(setting);
    return text ? ParseEndpointUrl(*text) : std::nullopt;
}

ServiceSettings ReadServiceSettings(const ServiceSettingsSources& sources)
{
    UniqueRegKey overrides;
    HKEY opened = nullptr;
    // When the key cannot be opened, overrides stays empty and each setting is taken from the
    // file.
    if (RegOpenKeyExW(sources.overrideRoot, sources.overrideKey.c_str(), 0, KEY_QUERY_VALUE, &opened) == ERROR_SUCCESS)
        overrides.reset(opened);
    ServiceSettings settings;
    for (size_t index = 0; index < ServiceSettingCount; ++index) {
        const SettingRule& rule = Rules[index];
        SettingValue& value = settings[static_cast<ServiceSetting>(index)];
        std::wstring text;
        const OverrideRead read =
            overrides ? ReadOverrideValue(overrides.get(), rule.name, text) : OverrideRead::Absent;
        // Set for an unusable override too, so the caller can tell which source holds the bad
        // value. An empty override also counts: the setting becomes Missing and the file is not
        // asked.
        value.fromOverride = read != OverrideRead::Absent;
        if (read == OverrideRead::Unreadable) {
            value.state = SettingState::Malformed;
            continue;
        }
        if (read == OverrideRead::Absent)
            text = ReadFileValue(sources.file, rule.name);
        value.state = Check(rule.kind, text);
        // The text is stored only for a Set value, which keeps the rule that text is empty in the
        // other states.
        if (value.state == SettingState::Set)
            value.text = std::move(text);
    }
    return settings;
}

void LoadServiceSettings()
{
    // The two parts are joined with no separator added, so ProgramFolder must already end in one.
    LoadedSettings = ReadServiceSettings(ServiceSettingsSources{ProgramFolder + ServiceSettingsFileName});
}

const ServiceSettings& ProgramServiceSettings()
{
    return LoadedSettings;
}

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
    // The first colon splits host from port, so a bracketed IPv6 address is refused: "[::1]" gives
    // the host "[" and the port ":1]", which is not all digits.
    const size_t colon = rest.find(L':');
    endpoint.host = rest.substr(0, colon);
    if (endpoint.host.empty() || endpoint.host.find_first_of(L"/?#@ \t\r\n") != std::wstring::npos)
        return std::nullopt;
    if (colon != std::wstring::npos) {
        const std::wstring port = rest.substr(colon + 1);
        // A slash after the port is refused as well: "8080/" has five characters but one is not a
        // digit. The limit of five also keeps the number far below what unsigned long can hold.
        if (port.empty() || port.size() > 5 || port.find_first_not_of(L"0123456789") != std::wstring::npos)
            return std::nullopt;
        const unsigned long number = std::wcstoul(port.c_str(), nullptr, 10);
        if (number == 0 || number > 65535)
            return std::nullopt;
        endpoint.port = static_cast<INTERNET_PORT>(number);
    }
    return endpoint;
}

std::string SettingUtf8(const ServiceSettings& settings, ServiceSetting setting)
{
    const std::optional<std::wstring> text = settings.Text(setting);
    // A Set value is never empty, since Check reports an empty text as Missing.
    return text ? WideToUtf8(*text) : std::string();
}

std::optional<PicasaSettings> PicasaSettingsOf(const ServiceSettings& settings)
{
    const std::optional<ServiceEndpoint> auth = settings.Endpoint(ServiceSetting::PicasaAuth);
    const std::optional<ServiceEndpoint> data = settings.Endpoint(ServiceSetting::PicasaData);
    const std::optional<std::wstring> source = settings.Text(ServiceSetting::PicasaSource);
    // The source needs no test for emptiness, because Text gives only values that are Set.
    if (!auth || !data || !source)
        return std::nullopt;
    return PicasaSettings{*auth, *data, WideToUtf8(*source), HttpTimeouts{}};
}
