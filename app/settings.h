// The settings kept between runs under HKCU "Software\TAVO\Pictova".
#pragma once

#include <windows.h>
#include <string>

extern const wchar_t* const SettingsKey;  // "Software\TAVO\Pictova"
constexpr DWORD DefaultDelayId = 22;
constexpr DWORD DefaultEffectId = 26;

struct Settings {
    std::wstring lastPath;  // empty: the top level
    DWORD lastDelayTime = DefaultDelayId;
    DWORD lastEffect = DefaultEffectId;
};

// Reads the three values; anything missing or unreadable gives its default, as does a delay
// outside 22 ... 25 or an effect outside 26 ... 30, and a "LastPath" that names no existing
// folder (gone, or a file) gives the top level.
Settings ReadSettings();
// Writes "LastPath" (REG_SZ); 0 or the system error code of creating the key.
LONG WriteLastPath(const std::wstring& currentFolder);
// Writes all three values, as at shut-down.
void WriteSettings(const Settings& settings);
