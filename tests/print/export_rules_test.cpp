/*
 * Replays export commands on plain settings, with no dialog open, and compares the outcome with
 * tables of expected rows. Settings begin from a page count, commands change them step by step,
 * and the helpers below turn the result into short strings or id lists that a row can spell out.
 * Later tests carry the settings on to the stored global options and the page size, then cover the
 * target name and path and the timed hint. The order of steps matters throughout, because a
 * command acts on what the earlier ones left.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "foundation/export_options.h"
#include "print/export_rules.h"
#include "resources/text_ids.h"

namespace {

using Step = std::pair<int, int>;  // command id, switch item

// Builds fresh settings and applies the steps in order. The change bits that ApplyExportCommand
// returns are dropped here, so a test that needs them runs its own loop.
ExportSettings After(int pageCount, const std::vector<Step>& steps)
{
    ExportSettings settings = NewExportSettings(pageCount);
    for (const Step& step : steps)
        ApplyExportCommand(settings, step.first, step.second);
    return settings;
}

// Packs six flags into one string, so a row can state them together. "RVfFLl" reads: switch and
// fields on, first page can go up but not down, last page can go down but not up.
std::string Enabled(const PageRange& pages)
{
    // One letter per control, upper case when enabled: range switch, fields, first -/+, last -/+.
    const PageRangeEnables e = PageRangeEnablesFor(pages);
    // Both steppers of a pair share a letter, so only the position tells minus from plus. Changing
    // this order changes the meaning of every expected string.
    const std::pair<bool, char> flags[] = {{e.rangeSwitch, 'r'}, {e.values, 'v'},   {e.firstDown, 'f'},
                                           {e.firstUp, 'f'},     {e.lastDown, 'l'}, {e.lastUp, 'l'}};
    std::string text;
    for (const auto& [on, letter] : flags)
        text += on ? static_cast<char>(letter - 'a' + 'A') : letter;
    return text;
}

// The latched toggles, by id, in the table's order.
std::vector<int> Latched(const ExportSettings& settings)
{
    // The ids come out in table order, not in the order pressed: PDF, B5, quality 2 is expected
    // back as PDF, quality 2, B5.
    std::vector<int> ids;
    for (const ExportToggle& toggle : ExportToggles)
        if (ExportToggleLatched(settings, toggle.id))
            ids.push_back(toggle.id);
    return ids;
}

}  // namespace

// Format, quality and paper are independent groups: a press replaces the latched button of its own
// group and leaves the other two alone.
TEST(ExportRules, TogglesLatchOneButtonPerGroupAndSetTheChoice)
{
    struct Row {
        const char* what;
        std::vector<Step> steps;
        ExportFormat format;
        int paper, quality;
        std::vector<int> latched;
    };
    // In the fourth row five papers are pressed, then quality 3, PDF and JPEG. The last press in
    // each group wins, which leaves B4, quality 3 and JPEG.
    const Row rows[] = {
        {"opening", {}, ExportFormat::Jpeg, DMPAPER_A4, 1, {ExportJpegButton, ExportQuality1Button, ExportA4Button}},
        {"PDF, B5, 150 ppi",
         {{ExportPdfButton, 0}, {ExportB5Button, 0}, {ExportQuality2Button, 0}},
         ExportFormat::Pdf, DMPAPER_B5, 2, {ExportPdfButton, ExportQuality2Button, ExportB5Button}},
        {"the latched button pressed again stays latched",
         {{ExportJpegButton, 0}, {ExportJpegButton, 0}, {ExportA4Button, 0}},
         ExportFormat::Jpeg, DMPAPER_A4, 1, {ExportJpegButton, ExportQuality1Button, ExportA4Button}},
        {"every paper in turn ends on the last",
         {{ExportLetterButton, 0}, {ExportLegalButton, 0}, {ExportTabloidButton, 0}, {ExportA3Button, 0},
          {ExportB4Button, 0}, {ExportQuality3Button, 0}, {ExportPdfButton, 0}, {ExportJpegButton, 0}},
         ExportFormat::Jpeg, DMPAPER_B4, 3, {ExportJpegButton, ExportQuality3Button, ExportB4Button}},
        {"Letter, Legal and Tabloid keep their own codes",
         {{ExportTabloidButton, 0}}, ExportFormat::Jpeg, DMPAPER_TABLOID, 1,
         {ExportJpegButton, ExportQuality1Button, ExportTabloidButton}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ExportSettings s = After(3, row.steps);
        EXPECT_EQ(s.format, row.format);
        EXPECT_EQ(s.paper, row.paper);
        EXPECT_EQ(s.quality, row.quality);
        // Comparing whole lists catches a second button left latched in a group as well as a
        // missing one.
        EXPECT_EQ(Latched(s), row.latched);
        // Latched asks only about ids in the table, so an id outside it needs its own check.
        EXPECT_FALSE(ExportToggleLatched(s, ExportOk)) << "not a toggle";
    }
}

// The rule kept is 1 <= first <= last <= page count. A step that would break it changes nothing,
// and the stepper for it is disabled.
TEST(ExportRules, TheRangeStaysOrderedAndItsButtonsFollowTheValues)
{
    struct Row {
        const char* what;
        int pages;
        std::vector<Step> steps;
        int first, last;
        const char* enabled;
        bool thumbnailMoved;  // the last step moved the first page
    };
    // Traced for "the first page stops at the last": 1..3 becomes 1..2, then 2..2, and the second
    // first-up is refused. "RVFflL" follows, since first may only go down and last may only go up.
    const Row rows[] = {
        {"one page: no range", 1, {{ExportRangeSwitch, 1}, {ExportLastDown, 0}}, 1, 1, "rvffll", false},
        {"all pages: steppers do nothing", 5, {{ExportFirstUp, 0}, {ExportLastDown, 0}}, 1, 5, "Rvffll", false},
        {"a range opens at the whole", 5, {{ExportRangeSwitch, 1}}, 1, 5, "RVfFLl", false},
        {"first page up moves the thumbnail", 5, {{ExportRangeSwitch, 1}, {ExportFirstUp, 0}}, 2, 5, "RVFFLl", true},
        {"last page down leaves the thumbnail", 5, {{ExportRangeSwitch, 1}, {ExportLastDown, 0}}, 1, 4, "RVfFLL",
         false},
        {"the first page stops at the last", 3,
         {{ExportRangeSwitch, 1}, {ExportLastDown, 0}, {ExportFirstUp, 0}, {ExportFirstUp, 0}}, 2, 2, "RVFflL", false},
        {"the last page stops at the first", 3,
         {{ExportRangeSwitch, 1}, {ExportFirstUp, 0}, {ExportLastDown, 0}, {ExportLastDown, 0}}, 2, 2, "RVFflL",
         false},
        {"the first page stops at 1", 4, {{ExportRangeSwitch, 1}, {ExportFirstDown, 0}}, 1, 4, "RVfFLl", false},
        {"the last page stops at the count", 4, {{ExportRangeSwitch, 1}, {ExportLastUp, 0}}, 1, 4, "RVfFLl", false},
        // Choosing the range item again keeps every stepper as the values say.
        {"range 3..5 of 8 chosen again", 8,
         {{ExportRangeSwitch, 1}, {ExportFirstUp, 0}, {ExportFirstUp, 0}, {ExportLastDown, 0}, {ExportLastDown, 0},
          {ExportLastDown, 0}, {ExportRangeSwitch, 1}},
         3, 5, "RVFFLL", false},
        {"range 4..4 chosen again", 6,
         {{ExportRangeSwitch, 1}, {ExportFirstUp, 0}, {ExportFirstUp, 0}, {ExportFirstUp, 0}, {ExportLastDown, 0},
          {ExportLastDown, 0}, {ExportRangeSwitch, 1}},
         4, 4, "RVFflL", false},
        {"all pages from a range at page 3 shows page 1", 6,
         {{ExportRangeSwitch, 1}, {ExportFirstUp, 0}, {ExportFirstUp, 0}, {ExportRangeSwitch, 0}}, 1, 6, "Rvffll",
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ExportSettings s = NewExportSettings(row.pages);
        // Overwritten at each step, not accumulated. In "the first page stops at the last" an
        // earlier step does move the first page, so collected bits would turn the expected false
        // into true.
        unsigned changed = 0;
        for (const Step& step : row.steps)
            changed = ApplyExportCommand(s, step.first, step.second);
        EXPECT_EQ(s.pages.pageCount, row.pages);
        EXPECT_EQ(s.pages.firstPage, row.first);
        EXPECT_EQ(s.pages.lastPage, row.last);
        EXPECT_EQ(Enabled(s.pages), row.enabled);
        // Masking leaves any other change bits out of the comparison.
        EXPECT_EQ((changed & ExportChangedThumbnail) != 0, row.thumbnailMoved);
    }
}

TEST(ExportRules, TheChoiceGivesTheExportsTheirPageSize)
{
    struct Row {
        std::vector<Step> steps;
        int paper;  // set afterwards when not 0: a code no button gives
        int width, height;
    };
    // Tabloid is 11 by 17 inches, so 3300 by 5100 means 300 pixels per inch at quality 3. The last
    // two rows differ only in quality and expect one size: for a paper code without a button,
    // quality has no effect.
    const Row rows[] = {
        {{}, 0, 595, 842},
        {{{ExportB5Button, 0}, {ExportQuality2Button, 0}}, 0, 1039, 1476},
        {{{ExportTabloidButton, 0}, {ExportQuality3Button, 0}}, 0, 3300, 5100},
        {{{ExportQuality1Button, 0}}, DMPAPER_A5, 3508, 4961},
        {{{ExportQuality2Button, 0}}, DMPAPER_A5, 3508, 4961},
    };
    // GetExportPageSize takes no settings and works from this global, so the test must put it
    // back. The checks in the loop are EXPECT, not ASSERT, because an early return would skip the
    // restore at the end.
    const ExportChoice saved = ExportOptions;
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        ExportSettings s = After(2, rows[i].steps);
        // The override has to come before the settings are stored, or the size would still be that
        // of the button's paper.
        if (rows[i].paper)
            s.paper = rows[i].paper;
        StoreExportSettings(s, ExportOptions);
        int width = 0, height = 0;
        GetExportPageSize(&width, &height);
        EXPECT_EQ(width, rows[i].width);
        EXPECT_EQ(height, rows[i].height);
        // A null width pointer is accepted, for a caller that wants only the height.
        GetExportPageSize(nullptr, &height);
        EXPECT_EQ(height, rows[i].height);
    }
    ExportOptions = saved;
}

// A typed name first gets its default, then is checked, and only a name with problem 0 is made
// into a path.
TEST(ExportRules, TheTargetIsTheFolderTheNameAndTheFormatsExtension)
{
    const std::wstring folder = L"C:\\Albums\\Trip\\";
    struct Row {
        const wchar_t* typed;
        ExportFormat format;
        const wchar_t* path;  // when the name can be used
        UINT problem;
    };
    // Blanks alone count as no name, yet "Trip " keeps its trailing space and is refused. A dot
    // does not start an extension, so "a.b" gains ".jpg". Device names are matched in any case and
    // also with something after a dot, as "con" and "LPT1.pages" show.
    const Row rows[] = {
        {L"", ExportFormat::Jpeg, L"C:\\Albums\\Trip\\Untitled.jpg", 0},
        {L"   ", ExportFormat::Pdf, L"C:\\Albums\\Trip\\Untitled.pdf", 0},
        {L"Summer 2026", ExportFormat::Pdf, L"C:\\Albums\\Trip\\Summer 2026.pdf", 0},
        {L"a.b", ExportFormat::Jpeg, L"C:\\Albums\\Trip\\a.b.jpg", 0},
        // What Windows would refuse or change is refused with a reason.
        {L"a:b", ExportFormat::Pdf, nullptr, TextNameRefusedCharacter},
        {L"new\\name", ExportFormat::Jpeg, nullptr, TextNameRefusedCharacter},
        {L"Trip.", ExportFormat::Jpeg, nullptr, TextNameEndsWithDotOrSpace},
        {L"Trip ", ExportFormat::Jpeg, nullptr, TextNameEndsWithDotOrSpace},
        {L"con", ExportFormat::Jpeg, nullptr, TextNameReserved},
        {L"LPT1.pages", ExportFormat::Pdf, nullptr, TextNameReserved},
    };
    for (const Row& row : rows) {
        // PrintToString makes narrow, quoted text of the wide name, so a row of blanks can be told
        // apart in a failure.
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.typed)));
        const std::wstring name = ExportNameOrDefault(row.typed, L"Untitled");
        EXPECT_EQ(ExportNameProblemText(folder, name, row.format), row.problem);
        if (row.path) {
            EXPECT_EQ(ExportTargetPath(folder, name, row.format), row.path);
        }
    }
}

TEST(ExportRules, TheTargetPathLeavesRoomForItsEndIn260Characters)
{
    const std::wstring folder = L"C:\\" + std::wstring(97, L'f') + L"\\";  // 101 characters
    struct Row {
        size_t nameLength;
        bool fits;
    };
    // 101 + name + 5 must stay below 260: a name of 153 characters is the longest.
    const Row rows[] = {{1, true}, {153, true}, {154, false}, {259, false}};
    // At the edge, 101 + 153 + 5 = 259 fits and one more character makes 260, which does not. The
    // same limit must show up in both the yes/no check and the problem text.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nameLength);
        const std::wstring name(row.nameLength, L'n');
        EXPECT_EQ(ExportNameFits(folder, name), row.fits);
        EXPECT_EQ(ExportNameProblemText(folder, name, ExportFormat::Jpeg), row.fits ? 0u : TextNameTooLong);
        if (row.fits) {
            // The longest accepted path is 101 + 153 + 4 = 258 characters, one less than the 5 set
            // aside for the end would allow.
            EXPECT_LT(ExportTargetPath(folder, name, ExportFormat::Pdf).size(), 259u);
        }
    }
}

// Both functions return true only for the call that hides the hint. A later call returns false, so
// the result means "just hidden", not "hidden".
TEST(ExportRules, TheHintGoesAfterFiftyOneTicksOrAtAnEditAfterTheFirst)
{
    ExportHint hint;
    EXPECT_FALSE(HideExportHintOnEdit(hint)) << "the dialog filling the field before any tick";
    EXPECT_TRUE(hint.shown);
    for (int tick = 1; tick <= 51; ++tick)
        ASSERT_FALSE(TickExportHint(hint)) << "tick " << tick;
    EXPECT_TRUE(hint.shown);
    EXPECT_TRUE(TickExportHint(hint)) << "the 52nd tick";
    EXPECT_FALSE(hint.shown);
    EXPECT_FALSE(HideExportHintOnEdit(hint)) << "already gone";

    struct Row {
        int ticks;
        bool editHides;
    };
    // One tick is enough to make an edit count. The tick counts stay below 52, so the hint is
    // still up when the edit comes.
    const Row rows[] = {{0, false}, {1, true}, {30, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ticks);
        ExportHint edited;
        for (int i = 0; i < row.ticks; ++i)
            TickExportHint(edited);
        EXPECT_EQ(HideExportHintOnEdit(edited), row.editHides);
        EXPECT_EQ(edited.shown, !row.editHides);
    }
}
