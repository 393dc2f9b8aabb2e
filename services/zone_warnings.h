// The two Internet settings of the current user that a web sign-in lowers while its pages show:
// the Internet zone's "1609" (mixed content) and "WarnOnHTTPSToHTTPRedirect". Each is saved, set
// to 0, and given back at the sign-in's end only when it still reads 0, so a change the user made
// meanwhile stays.
//
// What was saved is also written to a key of the program's own before anything is lowered, and
// removed once everything is given back: a program that ended without giving them back (a crash,
// a kill) gives them back at its next start (RestoreZoneWarningsLeftBehind).
// Each call opens and closes its own keys.
#pragma once

#include <string>

// The saved values, as a client keeps them between its save and its restore.
struct ZoneWarningSave {
    int zoneValue = -1;        // "1609" as it was; -1: nothing to give back
    int redirectWarning = -1;  // "WarnOnHTTPSToHTTPRedirect" as it was; -1: nothing to give back
    int redirectExisted = -1;  // 1 the value existed, 0 the sign-in created it, -1 not known
    bool nothingSaved() const { return zoneValue == -1 && redirectWarning == -1; }
};

// The current user's keys the calls work on; tests give keys of their own.
struct ZoneWarningKeys {
    std::wstring zone = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Zones\\3";
    std::wstring settings = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    std::wstring record = L"Software\\TAVO\\Pictova\\ZoneWarnings";  // the program's copy of save
};

constexpr wchar_t ZoneMixedContentValue[] = L"1609";
constexpr wchar_t RedirectWarningValue[] = L"WarnOnHTTPSToHTTPRedirect";

// Saves both values into save and sets them to 0 (a missing redirect warning is created as 0);
// 1 when the last value written was written, 0 when a key could not be opened, a write failed
// or nothing needed writing. A value already 0 is left as it is and not saved.
int SaveAndClearZoneWarnings(ZoneWarningSave& save, const ZoneWarningKeys& keys = {});
// Gives back what save holds where the value still reads 0 (a created redirect warning is
// deleted); what someone changed meanwhile stays saved. 1 when the last step worked, else 0.
int RestoreSavedZoneWarnings(ZoneWarningSave& save, const ZoneWarningKeys& keys = {});
// At the program's start: gives back what an earlier run lowered and never gave back. True when
// there was such a record.
bool RestoreZoneWarningsLeftBehind(const ZoneWarningKeys& keys = {});
