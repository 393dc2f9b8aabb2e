// Every setting of the online services, read once when the program starts: where each service
// lives, the application keys and secrets the services issued to the program, the key store's
// pass phrase and the online-storage tool's access token.
//
// Where they come from:
// - "PictovaServices.ini" beside Pictova.exe, section [Services], which the package installs
//   with the published values (ServiceSettingsFileName). An INI file because kernel32 reads it
//   (GetPrivateProfileStringW) with no library of ours, Notepad edits it, and ';' comments
//   explain each value in place.
// - An administrator's override: a string value of the same name under HKLM
//   "Software\TAVO\Pictova\Services" (ServiceSettingsOverrideKey) replaces the file's value,
//   one setting at a time. Being machine-wide, a program running as the user cannot set it.
//
// Nothing is built in. A setting missing from both, or malformed, stays unset, and the service
// that needs it fails with its own error when it is used; the others work.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>

#include "services/http_transport.h"
#include "services/picasa_client.h"

constexpr wchar_t ServiceSettingsFileName[] = L"PictovaServices.ini";
constexpr wchar_t ServiceSettingsSection[] = L"Services";
constexpr wchar_t ServiceSettingsOverrideKey[] = L"Software\\TAVO\\Pictova\\Services";

enum class ServiceSetting : int {
    PicasaAuth,          // endpoint: Picasa's account sign-in, "https://host[:port]"
    PicasaData,          // endpoint: Picasa's data API, "http://host[:port]" or https
    PicasaSource,        // the program's name in Picasa's sign-in
    FlickrRest,          // endpoint: Flickr's REST interface
    FlickrSite,          // endpoint: Flickr's web site (its authorisation page)
    FacebookRest,        // endpoint: Facebook's REST server
    FacebookWeb,         // endpoint: Facebook's web site (its log-in and authorisation pages)
    FlickrKey,           // Flickr's application key
    FlickrSecret,        // Flickr's shared secret
    FacebookKey,         // Facebook's application key
    FacebookSecret,      // Facebook's application secret
    FacebookApiVersion,  // the Facebook REST API version the program speaks
    KeyStorePassPhrase,  // the enciphered key store's pass phrase
    StorageToken,        // the online-storage tool's access token: 32 upper-case hexadecimal digits
    Count
};
constexpr size_t ServiceSettingCount = static_cast<size_t>(ServiceSetting::Count);

// The setting's name in the file and in the override key.
const wchar_t* ServiceSettingName(ServiceSetting setting);

enum class SettingState { Missing, Malformed, Set };

// A setting's value, and where it came from.
struct SettingValue {
    SettingState state = SettingState::Missing;
    bool fromOverride = false;
    std::wstring text;  // empty unless Set
};

class ServiceSettings {
public:
    const SettingValue& operator[](ServiceSetting setting) const { return values_[static_cast<size_t>(setting)]; }
    SettingValue& operator[](ServiceSetting setting) { return values_[static_cast<size_t>(setting)]; }

    // The value when it is set; none when missing or malformed.
    std::optional<std::wstring> Text(ServiceSetting setting) const;
    // An endpoint setting's host, port and scheme; none when missing or malformed.
    std::optional<ServiceEndpoint> Endpoint(ServiceSetting setting) const;

private:
    std::array<SettingValue, ServiceSettingCount> values_;
};

// Where a read looks. The program reads the file beside it and the HKLM override; tests point
// both elsewhere.
struct ServiceSettingsSources {
    std::wstring file;  // full path of the INI file (a bare name would be looked for in the Windows folder)
    HKEY overrideRoot = HKEY_LOCAL_MACHINE;
    std::wstring overrideKey = ServiceSettingsOverrideKey;
};

// Reads and checks every setting. Never fails as a whole: a missing or unreadable file,
// or a missing override key, leaves the settings it would have given unset.
ServiceSettings ReadServiceSettings(const ServiceSettingsSources& sources);

// The program's settings: LoadServiceSettings reads them once at start, on the GUI thread
// before any service client or worker exists (ProgramFolder must be known); afterwards they
// are only read, from any thread. Before that they are all missing.
void LoadServiceSettings();
const ServiceSettings& ProgramServiceSettings();

// A text setting as UTF-8; empty when unset.
std::string SettingUtf8(const ServiceSettings& settings, ServiceSetting setting);

// "https://host[:port]" or "http://host[:port]" as an endpoint; none for anything else.
std::optional<ServiceEndpoint> ParseEndpointUrl(const std::wstring& url);

// Picasa's settings (its two endpoints and its sign-in source, default time-outs); none when
// one of them is unset.
std::optional<PicasaSettings> PicasaSettingsOf(const ServiceSettings& settings);
