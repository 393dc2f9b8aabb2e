/*
 * Applies the export dialog's control presses to an ExportSettings value and answers questions
 * about the result. One table, ExportToggles, serves both directions: a press writes its row's
 * value into the field of its group, and a toggle counts as latched when that field equals its
 * row's value, so no latch is stored. Steppers and the range switch pass to the page range
 * functions, and the returned bits tell the caller what to show again. The name functions and the
 * hint's timer work only on what they are given.
 */
#include "print/export_rules.h"

#include "foundation/file_name_rules.h"
#include "foundation/path_helpers.h"
#include "resources/text_ids.h"

namespace {

constexpr int JpegFormat = static_cast<int>(ExportFormat::Jpeg);
constexpr int PdfFormat = static_cast<int>(ExportFormat::Pdf);

// The value of the settings a group shows, and setting it.
int GroupValue(const ExportSettings& settings, ExportGroup group)
{
    // Quality takes the default here and in SetGroupValue; both must pair groups with fields
    // alike, or a pressed toggle would not read as latched.
    switch (group) {
    case ExportGroup::Format:
        return static_cast<int>(settings.format);
    case ExportGroup::Paper:
        return settings.paper;
    default:
        return settings.quality;
    }
}

void SetGroupValue(ExportSettings& settings, ExportGroup group, int value)
{
    switch (group) {
    case ExportGroup::Format:
        settings.format = static_cast<ExportFormat>(value);
        break;
    case ExportGroup::Paper:
        settings.paper = value;
        break;
    default:
        settings.quality = value;
        break;
    }
}

const ExportToggle* FindToggle(int id)
{
    for (const ExportToggle& toggle : ExportToggles)
        if (toggle.id == id)
            return &toggle;
    return nullptr;
}

}  // namespace

const ExportToggle ExportToggles[12] = {
    {ExportJpegButton, ExportGroup::Format, JpegFormat},
    {ExportPdfButton, ExportGroup::Format, PdfFormat},
    {ExportQuality1Button, ExportGroup::Quality, 1},
    {ExportQuality2Button, ExportGroup::Quality, 2},
    {ExportQuality3Button, ExportGroup::Quality, 3},
    {ExportLetterButton, ExportGroup::Paper, DMPAPER_LETTER},
    {ExportLegalButton, ExportGroup::Paper, DMPAPER_LEGAL},
    {ExportTabloidButton, ExportGroup::Paper, DMPAPER_TABLOID},
    {ExportA4Button, ExportGroup::Paper, DMPAPER_A4},
    {ExportA3Button, ExportGroup::Paper, DMPAPER_A3},
    {ExportB5Button, ExportGroup::Paper, DMPAPER_B5},
    {ExportB4Button, ExportGroup::Paper, DMPAPER_B4},
};

ExportSettings NewExportSettings(int pageCount)
{
    ExportSettings settings;
    settings.pages = AllPages(pageCount);
    return settings;
}

bool ExportToggleLatched(const ExportSettings& settings, int id)
{
    const ExportToggle* toggle = FindToggle(id);
    return toggle && GroupValue(settings, toggle->group) == toggle->value;
}

unsigned ApplyExportCommand(ExportSettings& settings, int id, int item)
{
    // A toggle reports changed latches even when it was latched already.
    if (const ExportToggle* toggle = FindToggle(id)) {
        SetGroupValue(settings, toggle->group, toggle->value);
        return ExportChangedLatches;
    }
    // Kept to find out whether the thumbnail changed: with pages 3..5 of 8, going back to all
    // pages sets the first page to 1 and returns 2 | 4 = 6, while a step of the last page returns
    // 2.
    const int firstPage = settings.pages.firstPage;
    unsigned changed = ExportChangedNothing;
    switch (id) {
    case ExportRangeSwitch:
        changed = ChoosePageRange(settings.pages, item) ? ExportChangedRange : ExportChangedNothing;
        break;
    case ExportFirstDown:
    case ExportFirstUp:
    case ExportLastDown:
    case ExportLastUp: {
        const PageStep step = id == ExportFirstDown ? PageStep::FirstDown
                              : id == ExportFirstUp ? PageStep::FirstUp
                              : id == ExportLastDown ? PageStep::LastDown
                                                     : PageStep::LastUp;
        changed = StepPageRange(settings.pages, step) ? ExportChangedRange : ExportChangedNothing;
        break;
    }
    default:
        break;
    }
    if (settings.pages.firstPage != firstPage)
        changed |= ExportChangedThumbnail;
    return changed;
}

void StoreExportSettings(const ExportSettings& settings, ExportChoice& choice)
{
    choice.format = settings.format;
    choice.paper = settings.paper;
    choice.quality = settings.quality;
    choice.pageCount = settings.pages.pageCount;
    choice.firstPage = settings.pages.firstPage;
    choice.lastPage = settings.pages.lastPage;
}

std::wstring ExportNameOrDefault(const std::wstring& typed, const std::wstring& defaultName)
{
    // Only spaces count as blank; text with anything else in it is returned with its outer spaces.
    return typed.find_first_not_of(L' ') == std::wstring::npos ? defaultName : typed;
}

const wchar_t* ExportExtension(ExportFormat format) { return format == ExportFormat::Jpeg ? L".jpg" : L".pdf"; }

std::wstring ExportTargetPath(const std::wstring& folder, const std::wstring& name, ExportFormat format)
{
    return folder + name + ExportExtension(format);
}

// The comparison is strict: with a limit of 260, folder and name together may have 254 characters,
// not 255.
bool ExportNameFits(const std::wstring& folder, const std::wstring& name)
{
    // The extension's four characters and the path's terminating zero.
    return name.size() + folder.size() + 5 < static_cast<size_t>(MaxPathChars);
}

UINT ExportNameProblemText(const std::wstring& folder, const std::wstring& name, ExportFormat format)
{
    // Length comes first, so a name that is both too long and refused gets the length text.
    if (!ExportNameFits(folder, name))
        return TextNameTooLong;
    return FileNameProblemText(CheckFileName(name, folder, ExportExtension(format)));
}

bool TickExportHint(ExportHint& hint)
{
    // Counts 0 to 50 pass here, so 51 calls return false and the next returns true. A hint already
    // hidden by an edit returns true at once, which lets the timer end.
    if (hint.shown && hint.ticks <= ExportHintTicks) {
        ++hint.ticks;
        hint.ticked = true;
        return false;
    }
    hint.shown = false;
    return true;
}

bool HideExportHintOnEdit(ExportHint& hint)
{
    if (!hint.shown || !hint.ticked)
        return false;
    hint.shown = false;
    return true;
}
