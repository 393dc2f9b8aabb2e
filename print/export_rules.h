// The export dialog's rules as numbers, callable without a window: the controls and what each
// press does to the choice, which toggle of each group is latched, the target path made of the
// album's folder and the typed name and when it may be used, and the keyboard hint's timer.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/export_options.h"
#include "print/page_range.h"

// The dialog's control ids.
enum ExportControl : int {
    ExportNameEdit = 210,
    ExportMinimize = 211,
    ExportClose = 212,
    ExportOk = 213,
    ExportCancel = 214,
    ExportPdfButton = 215,
    ExportJpegButton = 216,
    ExportLetterButton = 217,
    ExportLegalButton = 218,
    ExportTabloidButton = 219,
    ExportA3Button = 220,
    ExportA4Button = 221,
    ExportB4Button = 222,
    ExportB5Button = 223,
    ExportQuality1Button = 224,
    ExportQuality2Button = 225,
    ExportQuality3Button = 226,
    ExportKeyboard = 227,
    ExportFirstDown = 228,
    ExportLastDown = 229,
    ExportFirstUp = 230,
    ExportLastUp = 231,
    ExportFirstValue = 232,
    ExportLastValue = 233,
    ExportRangeSwitch = 234,
    ExportLauncherWindows = 235,
    ExportLauncherCubeport = 236,
};

// What the dialog is choosing.
struct ExportSettings {
    ExportFormat format = ExportFormat::Jpeg;
    int paper = DMPAPER_A4;
    int quality = 1;
    PageRange pages;
};
// The settings a dialog opens with for that many pages: JPEG, A4, 72 pixels per inch, all pages.
ExportSettings NewExportSettings(int pageCount);

// The three groups of toggle buttons; of each exactly one is latched, the one of the value.
enum class ExportGroup { Format, Paper, Quality };
struct ExportToggle {
    int id;
    ExportGroup group;
    int value;  // the format, DMPAPER code or quality the button stands for
};
extern const ExportToggle ExportToggles[12];
// Whether the toggle with that id is latched for the settings; false for any other id.
bool ExportToggleLatched(const ExportSettings& settings, int id);

// What a command changed.
enum ExportChange : unsigned {
    ExportChangedNothing = 0,
    ExportChangedLatches = 1,    // a toggle group
    ExportChangedRange = 2,      // the page range, its fields and steppers
    ExportChangedThumbnail = 4,  // the first page, which the thumbnail shows
};
// A toggle, stepper or the range switch (item: the switch's chosen item); other ids change
// nothing.
unsigned ApplyExportCommand(ExportSettings& settings, int id, int item);

// The choice as the exports read it.
void StoreExportSettings(const ExportSettings& settings, ExportChoice& choice);

// ---- The name and the target ----

// The name used for the typed text: the text, or the default name when it is empty or blank.
std::wstring ExportNameOrDefault(const std::wstring& typed, const std::wstring& defaultName);
// ".jpg" or ".pdf".
const wchar_t* ExportExtension(ExportFormat format);
// The album's folder (with its trailing backslash), the name and the extension.
std::wstring ExportTargetPath(const std::wstring& folder, const std::wstring& name, ExportFormat format);
// The dialog's length rule: the folder, the name, the extension and the path's end fit 260
// characters.
bool ExportNameFits(const std::wstring& folder, const std::wstring& name);
// The language text that tells why the name cannot be used in the folder: too long for the
// length rule, or a name Windows would refuse or change (a refused character, a device name,
// a dot or space at the end); 0 when it can be used.
UINT ExportNameProblemText(const std::wstring& folder, const std::wstring& name, ExportFormat format);

// ---- The keyboard hint ----

constexpr UINT ExportHintTimerMs = 100;
constexpr int ExportHintTicks = 50;  // ticks counted before the hint goes, at the tick after

struct ExportHint {
    bool shown = true;
    int ticks = 0;
    bool ticked = false;  // the timer has fired at least once
};
// One tick of the timer; true when the hint goes now (the timer is then no longer needed).
bool TickExportHint(ExportHint& hint);
// The user changed the name; true when the hint goes now: only once the timer has ticked, so
// that the dialog's own filling of the field does not take it away.
bool HideExportHintOnEdit(ExportHint& hint);
