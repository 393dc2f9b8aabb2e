/*
 * Drives the print dialog's rules with tables of plain values, so no printer or window is needed.
 * New settings take a row's commands one after another, and the result is compared both as numbers
 * and as the buttons it leaves enabled, so a value and its button cannot drift apart unnoticed.
 * Other tables call the preview layout, the printer list's scrolling, the driver's fields and the
 * page selection. The checks in the loops are non-fatal and carry a trace, so a failing row is
 * named and the rest still run.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "print/print_rules.h"

namespace {

using Step = std::pair<int, int>;  // command id, switch item

// Each command changes the same settings object, so the order of the steps matters: PrintLastDown
// before PrintRangeSwitch does nothing, because the page steppers work only in range mode. What a
// command reports as changed is dropped here.
PrintSettings After(int pageCount, const std::vector<Step>& steps)
{
    PrintSettings settings = NewPrintSettings(pageCount);
    for (const Step& step : steps)
        ApplyPrintCommand(settings, step.first, step.second);
    return settings;
}

// Position tells the control and case its state, since the buttons of a pair share a letter: "cC"
// means that copies can go up but not down. The order of the flags must match the strings in the
// rows.
std::string Enabled(const PrintEnables& e)
{
    // One letter per control, upper case when enabled: range switch, copies -/+, paper </>,
    // range fields, first -/+, last -/+, preview </>.
    const std::pair<bool, char> flags[] = {
        {e.rangeSwitch, 'r'},   {e.copiesDown, 'c'}, {e.copiesUp, 'c'},     {e.paperPrevious, 'p'},
        {e.paperNext, 'p'},     {e.rangeValues, 'v'}, {e.firstDown, 'f'},   {e.firstUp, 'f'},
        {e.lastDown, 'l'},      {e.lastUp, 'l'},     {e.previewPrevious, 'w'}, {e.previewNext, 'w'},
    };
    std::string text;
    // For example 'c' - 'a' + 'A' gives 'C'. The sum is an int, so the cast keeps both branches of
    // the choice char.
    for (const auto& [on, letter] : flags)
        text += on ? static_cast<char>(letter - 'a' + 'A') : letter;
    return text;
}

}  // namespace

TEST(PrintRules, StepsKeepTheValuesInRangeAndTheButtonsFollowThem)
{
    // Copies and page numbers count from 1, but paper is an index from 0: 0 is Letter, 4 is A4 and
    // 6 is B5.
    struct Row {
        const char* what;
        int pages;
        std::vector<Step> steps;
        int copies, paper, first, last, preview;
        const char* enabled;
    };
    // In the row where the first page meets the last, two steps take the last page from 4 to 2,
    // one step takes the first page to 2, and two more are refused. That leaves "FflL": the first
    // page can only go down, the last only up.
    const Row rows[] = {
        {"opening, one page", 1, {}, 1, 4, 1, 1, 1, "rcCPPvffllww"},
        {"opening, five pages", 5, {}, 1, 4, 1, 5, 1, "RcCPPvffllwW"},
        {"copies stop at 1", 3, {{PrintCopiesDown, 0}, {PrintCopiesUp, 0}, {PrintCopiesUp, 0}, {PrintCopiesDown, 0}},
         2, 4, 1, 3, 1, "RCCPPvffllwW"},
        {"paper stops at Letter", 3, {{PrintPaperPrevious, 0}, {PrintPaperPrevious, 0}, {PrintPaperPrevious, 0},
                                      {PrintPaperPrevious, 0}, {PrintPaperPrevious, 0}},
         1, 0, 1, 3, 1, "RcCpPvffllwW"},
        {"paper stops at B5", 3, {{PrintPaperNext, 0}, {PrintPaperNext, 0}, {PrintPaperNext, 0}}, 1, 6, 1, 3, 1,
         "RcCPpvffllwW"},
        {"range steppers do nothing in all-pages mode", 5, {{PrintFirstUp, 0}, {PrintLastDown, 0}}, 1, 4, 1, 5, 1,
         "RcCPPvffllwW"},
        {"the first page never passes the last", 4,
         {{PrintRangeSwitch, 1}, {PrintLastDown, 0}, {PrintLastDown, 0}, {PrintFirstUp, 0}, {PrintFirstUp, 0},
          {PrintFirstUp, 0}},
         1, 4, 2, 2, 1, "RcCPPVFflLwW"},
        {"the last page stops at the count", 4, {{PrintRangeSwitch, 1}, {PrintLastUp, 0}}, 1, 4, 1, 4, 1,
         "RcCPPVfFLlwW"},
        // Choosing the range again keeps every button as its values say.
        {"range 3..5 of 8 chosen again", 8,
         {{PrintRangeSwitch, 1}, {PrintFirstUp, 0}, {PrintFirstUp, 0}, {PrintLastDown, 0}, {PrintLastDown, 0},
          {PrintLastDown, 0}, {PrintRangeSwitch, 1}},
         1, 4, 3, 5, 1, "RcCPPVFFLLwW"},
        {"all pages resets the range", 8,
         {{PrintRangeSwitch, 1}, {PrintFirstUp, 0}, {PrintLastDown, 0}, {PrintRangeSwitch, 0}}, 1, 4, 1, 8, 1,
         "RcCPPvffllwW"},
        {"preview stops at both ends", 3,
         {{PrintPreviewPreviousPortrait, 0}, {PrintPreviewNextLandscape, 0}, {PrintPreviewNextPortrait, 0},
          {PrintPreviewNextPortrait, 0}},
         1, 4, 1, 3, 3, "RcCPPvffllWw"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const PrintSettings s = After(row.pages, row.steps);
        EXPECT_EQ(s.copies, row.copies);
        EXPECT_EQ(s.paperIndex, row.paper);
        EXPECT_EQ(s.firstPage, row.first);
        EXPECT_EQ(s.lastPage, row.last);
        EXPECT_EQ(s.previewPage, row.preview);
        EXPECT_EQ(Enabled(PrintEnablesFor(s)), row.enabled);
    }
}

TEST(PrintRules, CopiesStopAtTheMost)
{
    PrintSettings s = NewPrintSettings(1);
    // Starting one below the limit, the first step reaches it and the second shows that the count
    // stays there.
    s.copies = PrintCopiesMost - 1;
    ApplyPrintCommand(s, PrintCopiesUp, 0);
    ApplyPrintCommand(s, PrintCopiesUp, 0);
    EXPECT_EQ(s.copies, PrintCopiesMost);
    EXPECT_FALSE(PrintEnablesFor(s).copiesUp);
    EXPECT_EQ(ApplyPrintCommand(s, 9999, 1), PrintChangedNothing);
}

// The sheet keeps the page's proportions inside its box, and fractions are cut off: a width of 176
// gives 176 * 3508 / 2480 = 248.9, so 248 high with the bottom at 198 + 248 = 446. The 400 x 200
// picture becomes 176 x 88, centred with 80 above it, from 278 to 366. On Letter landscape the
// height of 139 decides instead and gives a width of 179.
TEST(PrintRules, PreviewPlacesTheSheetAndThePicture)
{
    // A page size of 0 by 0 means that no printer gave one. With fit 1 the picture grows until one
    // side meets the sheet; with fit 0 it gets half that size, here 88 x 44.
    struct Row {
        const char* what;
        int paper, orientation;
        double pageWidth, pageHeight;
        int imageWidth, imageHeight, fit;
        RECT sheet, image;
    };
    // A4 portrait: its box in the picture is (15,20)-(191,269), moved to the area at (784,178).
    const Row rows[] = {
        {"wide picture fitted on A4", PrintPaperA4, DMORIENT_PORTRAIT, 2480, 3508, 400, 200, 1,
         {799, 198, 975, 446}, {799, 278, 975, 366}},
        {"wide picture at half size", PrintPaperA4, DMORIENT_PORTRAIT, 2480, 3508, 400, 200, 0,
         {799, 198, 975, 446}, {843, 300, 931, 344}},
        {"tall picture fitted", PrintPaperA4, DMORIENT_PORTRAIT, 2480, 3508, 100, 400, 1,
         {799, 198, 975, 446}, {856, 198, 918, 446}},
        {"no printer: the paper's own proportions", PrintPaperA4, DMORIENT_PORTRAIT, 0, 0, 400, 200, 1,
         {799, 198, 975, 446}, {799, 278, 975, 366}},
        // Letter landscape: box (25,12)-(205,151) at the landscape area (773,240).
        {"Letter landscape", 0, DMORIENT_LANDSCAPE, 3300, 2550, 300, 200, 1,
         {798, 252, 977, 391}, {798, 262, 977, 381}},
        {"no picture", PrintPaperA4, DMORIENT_PORTRAIT, 2480, 3508, 0, 0, 1, {799, 198, 975, 446}, {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const PrintPreviewPlace place = PrintPreviewLayout(row.paper, row.orientation, row.pageWidth, row.pageHeight,
                                                           row.imageWidth, row.imageHeight, row.fit);
        EXPECT_TRUE(EqualRect(&place.sheet, &row.sheet))
            << place.sheet.left << "," << place.sheet.top << "," << place.sheet.right << "," << place.sheet.bottom;
        EXPECT_TRUE(EqualRect(&place.image, &row.image))
            << place.image.left << "," << place.image.top << "," << place.image.right << "," << place.image.bottom;
    }
}

TEST(PrintRules, PrinterListScrollsWhileMorePrintersThanSlots)
{
    struct Row {
        int offset, count, step, expected;
    };
    // Eight printers stop at offset 3, which leaves five in view, and a list of five does not
    // scroll. A step past either end gives back the offset it started from.
    const Row rows[] = {
        {0, 5, 1, 0}, {0, 3, -1, 0}, {0, 8, 1, 1}, {2, 8, 1, 3}, {3, 8, 1, 3}, {3, 8, -1, 2}, {0, 8, -1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.offset << " of " << row.count << " step " << row.step);
        EXPECT_EQ(ScrollPrinterList(row.offset, row.count, row.step), row.expected);
    }
}

TEST(PrintRules, DriverSettingsTakeOnlyTheFieldsItReports)
{
    // The DM_ bits say which of the three values the driver filled in; a value without its bit is
    // ignored, like the zeros in the row with nothing reported. Reported values are still limited:
    // 0 copies become 1.
    struct Row {
        const char* what;
        DWORD fields;
        int copies, paper, orientation;
        int expectCopies, expectPaper, expectOrientation;
    };
    // The dialog's own values before each row: 3 copies, Letter, landscape.
    const Row rows[] = {
        {"all reported", DM_COPIES | DM_PAPERSIZE | DM_ORIENTATION, 2, DMPAPER_B5, DMORIENT_PORTRAIT, 2, 6,
         DMORIENT_PORTRAIT},
        {"nothing reported", 0, 0, 0, 0, 3, 0, DMORIENT_LANDSCAPE},
        {"paper outside the table becomes A4", DM_PAPERSIZE, 0, DMPAPER_A5, 0, 3, PrintPaperA4, DMORIENT_LANDSCAPE},
        {"copies clamped", DM_COPIES, 40000, 0, 0, PrintCopiesMost, 0, DMORIENT_LANDSCAPE},
        {"copies below one", DM_COPIES, 0, 0, 0, 1, 0, DMORIENT_LANDSCAPE},
        {"an orientation of neither kind keeps the dialog's", DM_ORIENTATION, 0, 0, 0, 3, 0, DMORIENT_LANDSCAPE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PrintSettings s = NewPrintSettings(2);
        // These three differ from what new settings hold, so a row that ends with them proves that
        // they were kept and not reset.
        s.copies = 3;
        s.paperIndex = 0;
        s.orientation = DMORIENT_LANDSCAPE;
        ApplyDriverFields(s, row.fields, row.copies, row.paper, row.orientation);
        EXPECT_EQ(s.copies, row.expectCopies);
        EXPECT_EQ(s.paperIndex, row.expectPaper);
        EXPECT_EQ(s.orientation, row.expectOrientation);
    }
}

// Page numbers count from 1 and indices from 0, so the range 2..3 of five pages gives {1, 2}. A
// single page gives {0} even after the range is switched on.
TEST(PrintRules, PagesOfTheChosenRange)
{
    struct Row {
        int pages;
        std::vector<Step> steps;
        std::vector<int> indices;
    };
    const Row rows[] = {
        {5, {}, {0, 1, 2, 3, 4}},
        {5, {{PrintRangeSwitch, 1}, {PrintFirstUp, 0}, {PrintLastDown, 0}, {PrintLastDown, 0}}, {1, 2}},
        {5, {{PrintRangeSwitch, 1}, {PrintFirstUp, 0}, {PrintRangeSwitch, 0}}, {0, 1, 2, 3, 4}},
        {1, {{PrintRangeSwitch, 1}}, {0}},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PrintPageIndices(After(rows[i].pages, rows[i].steps)), rows[i].indices);
    }
}
