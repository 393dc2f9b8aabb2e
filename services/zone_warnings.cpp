/*
 * Lowers two registry values for a sign-in and gives them back, keeping the old values both in the
 * caller's save and in a registry record that outlives the process. Saving writes the record
 * before it lowers a value; restoring sets each field it has dealt with to -1, then brings the
 * record in line. The start-up restore loads the record into a fresh save and takes the same path,
 * so it belongs before any sign-in of this run.
 */
#include "services/zone_warnings.h"

#include <windows.h>

#include <optional>

#include "foundation/win_handles.h"

namespace {

constexpr wchar_t RecordZone[] = L"zone";
constexpr wchar_t RecordRedirect[] = L"redirect";
constexpr wchar_t RecordExisted[] = L"redirectExisted";

UniqueRegKey OpenKey(const std::wstring& path)
{
    UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, key.put()) != ERROR_SUCCESS)
        return UniqueRegKey();
    return key;
}

std::optional<DWORD> ReadDword(HKEY key, const wchar_t* name)
{
    DWORD value = 0, type = 0, size = sizeof value;
    // A value of another type or size counts as missing, just like one that is not there.
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return std::nullopt;
    return value;
}

bool WriteDword(HKEY key, const wchar_t* name, DWORD value)
{
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
           ERROR_SUCCESS;
}

// The program's copy of save; removed when nothing is left to give back. False when it could
// not be written.
bool WriteRecord(const ZoneWarningSave& save, const ZoneWarningKeys& keys)
{
    // A failed delete still counts as success when the key cannot be opened, as when no record was
    // ever written.
    if (save.nothingSaved())
        return RegDeleteKeyW(HKEY_CURRENT_USER, keys.record.c_str()) == ERROR_SUCCESS ||
               !OpenKey(keys.record);
    UniqueRegKey key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, keys.record.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(),
                        nullptr) != ERROR_SUCCESS)
        return false;
    // A field of -1 is stored as 0xFFFFFFFF and cast back to -1 on reading, so "nothing to give
    // back" survives the round trip.
    return WriteDword(key.get(), RecordZone, static_cast<DWORD>(save.zoneValue)) &&
           WriteDword(key.get(), RecordRedirect, static_cast<DWORD>(save.redirectWarning)) &&
           WriteDword(key.get(), RecordExisted, static_cast<DWORD>(save.redirectExisted));
}

}  // namespace

int SaveAndClearZoneWarnings(ZoneWarningSave& save, const ZoneWarningKeys& keys)
{
    int result = 0;
    {
        const UniqueRegKey zone = OpenKey(keys.zone);
        if (!zone)
            return 0;
        if (const auto value = ReadDword(zone.get(), ZoneMixedContentValue)) {
            if (*value == 0) {
                save.zoneValue = -1;
            } else {
                save.zoneValue = static_cast<int>(*value);
                // The copy goes first: a lowered value is never left without a way back.
                if (!WriteRecord(save, keys))
                    return 0;
                // With 1 in the registry, save and record now both hold 1 before the value becomes
                // 0.
                result = WriteDword(zone.get(), ZoneMixedContentValue, 0) ? 1 : 0;
            }
        }
    }
    const UniqueRegKey settings = OpenKey(keys.settings);
    if (!settings)
        return 0;
    const auto redirect = ReadDword(settings.get(), RedirectWarningValue);
    // Already 0, so redirectWarning stays at -1 and the restore skips it; the result is then that
    // of the zone value alone.
    if (redirect && *redirect == 0) {
        save.redirectExisted = 1;
        save.redirectWarning = -1;
        return result;
    }
    // A missing value is saved as existed 0 and warning 0. That 0 differs from -1, so the restore
    // still handles it and knows to delete rather than write.
    save.redirectExisted = redirect ? 1 : 0;
    save.redirectWarning = redirect ? static_cast<int>(*redirect) : 0;
    if (!WriteRecord(save, keys))
        return 0;
    return WriteDword(settings.get(), RedirectWarningValue, 0) ? 1 : 0;
}

int RestoreSavedZoneWarnings(ZoneWarningSave& save, const ZoneWarningKeys& keys)
{
    int result = 1;
    if (save.zoneValue != -1) {
        const UniqueRegKey zone = OpenKey(keys.zone);
        if (!zone)
            return 0;
        const auto value = ReadDword(zone.get(), ZoneMixedContentValue);
        // The field is cleared only after a successful write, so a failed one stays in the save
        // and in the record.
        if (value && *value == 0 && WriteDword(zone.get(), ZoneMixedContentValue, static_cast<DWORD>(save.zoneValue)))
            save.zoneValue = -1;
        else
            result = 0;
    }
    if (save.redirectWarning != -1) {
        const UniqueRegKey settings = OpenKey(keys.settings);
        if (!settings)
            return 0;
        const auto value = ReadDword(settings.get(), RedirectWarningValue);
        bool done = false;
        // If the created value is missing or now reads 1, nothing is deleted and the field counts
        // as done; only a value still at 0 is removed.
        if (save.redirectExisted == 0) {
            // Created by the sign-in: gone again, unless the user set it meanwhile.
            done = !value || *value != 0 || RegDeleteValueW(settings.get(), RedirectWarningValue) == ERROR_SUCCESS;
        } else if (value && *value == 0) {
            done = WriteDword(settings.get(), RedirectWarningValue, static_cast<DWORD>(save.redirectWarning));
        }
        if (done)
            save.redirectWarning = -1;
        result = done ? 1 : 0;
    }
    // The program's copy follows what is still saved (a value changed meanwhile stays saved).
    WriteRecord(save, keys);
    return result;
}

bool RestoreZoneWarningsLeftBehind(const ZoneWarningKeys& keys)
{
    ZoneWarningSave save;
    {
        // The block closes the record key before the restore, which may delete that key.
        const UniqueRegKey record = OpenKey(keys.record);
        if (!record)
            return false;
        const auto zone = ReadDword(record.get(), RecordZone);
        const auto redirect = ReadDword(record.get(), RecordRedirect);
        const auto existed = ReadDword(record.get(), RecordExisted);
        if (zone)
            save.zoneValue = static_cast<int>(*zone);
        if (redirect)
            save.redirectWarning = static_cast<int>(*redirect);
        // If this entry is missing the field stays -1, which the restore treats as a value that
        // existed: it writes the saved number back instead of deleting.
        if (existed)
            save.redirectExisted = static_cast<int>(*existed);
    }
    RestoreSavedZoneWarnings(save, keys);
    // Once at the start: a value that cannot be given back now never will be.
    WriteRecord(ZoneWarningSave{}, keys);
    return true;
}
