#include "app/settings.h"

#include "foundation/path_helpers.h"
#include "foundation/registry_helpers.h"

const wchar_t* const SettingsKey = L"Software\\TAVO\\Pictova";

namespace {

DWORD ReadDword(HKEY key, const wchar_t* name, DWORD fallback)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        size != sizeof value)
        return fallback;
    return value;
}

}  // namespace

Settings ReadSettings()
{
    Settings settings;
    // A value of the wrong type or length, a folder that is gone, or anything that is not a
    // folder (a file of that name) gives the top level.
    if (ReadRegText(SettingsKey, L"LastPath", settings.lastPath, MaxPathChars - 1) != 0 ||
        !FolderExists(settings.lastPath))
        settings.lastPath.clear();

    UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, KEY_QUERY_VALUE, key.put()) == ERROR_SUCCESS) {
        settings.lastDelayTime = ReadDword(key.get(), L"LastDelayTime", DefaultDelayId);
        settings.lastEffect = ReadDword(key.get(), L"LastEffect", DefaultEffectId);
    }
    // The slideshow's menus have no entry for other numbers: they count as missing.
    if (settings.lastDelayTime < 22 || settings.lastDelayTime > 25)
        settings.lastDelayTime = DefaultDelayId;
    if (settings.lastEffect < 26 || settings.lastEffect > 30)
        settings.lastEffect = DefaultEffectId;
    return settings;
}

LONG WriteLastPath(const std::wstring& currentFolder)
{
    return WriteRegTextValue(L"LastPath", currentFolder, SettingsKey);
}

void WriteSettings(const Settings& settings)
{
    WriteLastPath(settings.lastPath);
    WriteRegDwordValue(L"LastDelayTime", settings.lastDelayTime, SettingsKey);
    WriteRegDwordValue(L"LastEffect", settings.lastEffect, SettingsKey);
}
