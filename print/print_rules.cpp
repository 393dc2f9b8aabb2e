/*
 * Computes the print dialog's state changes and preview geometry from plain values, without
 * touching a window. ApplyPrintCommand alters a PrintSettings and returns flags for what needs
 * refreshing; PrintEnablesFor then derives the enabled controls from the same limits.
 * PrintPreviewLayout places sheet and picture using the paper table, and PrintPageIndices turns
 * the final settings into list positions. A paper is held as a row of PrintPaperTable, and its
 * DMPAPER code is looked up only where a driver or page size is involved.
 */
#include "print/print_rules.h"

#include <algorithm>

#include "foundation/printing.h"
#include "resources/text_ids.h"

namespace {

constexpr int Portrait = 0;
constexpr int Landscape = 1;

// Any value other than DMORIENT_LANDSCAPE counts as portrait, so the result is always a valid
// index into a paper's two-element arrays.
int Side(int orientation) { return orientation == DMORIENT_LANDSCAPE ? Landscape : Portrait; }

RECT Offset(RECT rect, int dx, int dy)
{
    OffsetRect(&rect, dx, dy);
    return rect;
}

}  // namespace

// Row order is the order in which the paper arrows step, and PrintPaperA4 must stay the index of
// the A4 row. Each box is relative to the top left of its own picture, portrait first, so
// replacing a picture means measuring its box again.
const PrintPaper PrintPaperTable[PrintPaperCount] = {
    {TextPaperLetter, L"Letter", DMPAPER_LETTER, {L"letter_V.png", L"letter_H.png"}, {{15, 31, 191, 259}, {25, 12, 205, 151}}},
    {TextPaperTabloid, L"Tab", DMPAPER_TABLOID, {L"tabloid_V.png", L"tabloid_H.png"}, {{25, 24, 182, 266}, {19, 19, 211, 144}}},
    {TextPaperLegal, L"Legal", DMPAPER_LEGAL, {L"legal_V.png", L"legal_H.png"}, {{25, 15, 182, 275}, {11, 19, 218, 144}}},
    {0, L"A3", DMPAPER_A3, {L"A4A3B5B4_V.png", L"A4A3B5B4_H.png"}, {{15, 20, 191, 269}, {16, 12, 213, 151}}},
    {0, L"A4", DMPAPER_A4, {L"A4A3B5B4_V.png", L"A4A3B5B4_H.png"}, {{15, 20, 191, 269}, {16, 12, 213, 151}}},
    {0, L"B4", DMPAPER_B4, {L"A4A3B5B4_V.png", L"A4A3B5B4_H.png"}, {{15, 20, 191, 269}, {16, 12, 213, 151}}},
    {0, L"B5", DMPAPER_B5, {L"A4A3B5B4_V.png", L"A4A3B5B4_H.png"}, {{15, 20, 191, 269}, {16, 12, 213, 151}}},
};

int PrintPaperIndexOf(int code)
{
    for (int i = 0; i < PrintPaperCount; ++i)
        if (PrintPaperTable[i].code == code)
            return i;
    return -1;
}

PrintSettings NewPrintSettings(int pageCount)
{
    PrintSettings settings;
    // Assigning through the base reference sets only the page range; the other fields keep their
    // initializers, such as one copy on A4 portrait.
    static_cast<PageRange&>(settings) = AllPages(pageCount);
    return settings;
}

unsigned ApplyPrintCommand(PrintSettings& s, int id, int item)
{
    // Reports a changed value even when the clamp holds it: one copy stepped down stays 1.
    // std::clamp needs low <= high, so the preview arrows require a pageCount of at least 1.
    const auto step = [](int& value, int delta, int low, int high) {
        value = std::clamp(value + delta, low, high);
        return PrintChangedValues;
    };
    switch (id) {
    case PrintRangeSwitch:
        return ChoosePageRange(s, item) ? PrintChangedValues : PrintChangedNothing;
    case PrintOrientationSwitch:
        s.orientation = item == 1 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        return PrintChangedPaper | PrintChangedPreview;
    case PrintFitSwitch:
        s.fit = item == 1 ? 1 : 0;
        return PrintChangedPreview;
    case PrintCopiesDown:
    case PrintCopiesUp:
        return step(s.copies, id == PrintCopiesUp ? 1 : -1, 1, PrintCopiesMost);
    case PrintPaperPrevious:
    case PrintPaperNext:
        step(s.paperIndex, id == PrintPaperNext ? 1 : -1, 0, PrintPaperCount - 1);
        return PrintChangedValues | PrintChangedPaper | PrintChangedPreview;
    case PrintFirstDown:
    case PrintFirstUp:
    case PrintLastDown:
    case PrintLastUp: {
        constexpr PageStep steps[] = {PageStep::FirstDown, PageStep::FirstUp, PageStep::LastDown, PageStep::LastUp};
        // The subtraction works only while the four ids stay consecutive and in the order of
        // steps: PrintLastDown is 120 and PrintFirstDown 118, giving entry 2, PageStep::LastDown.
        StepPageRange(s, steps[id - PrintFirstDown]);
        return s.range ? PrintChangedValues : PrintChangedNothing;
    }
    case PrintPreviewPreviousPortrait:
    case PrintPreviewPreviousLandscape:
    case PrintPreviewNextPortrait:
    case PrintPreviewNextLandscape: {
        const bool next = id == PrintPreviewNextPortrait || id == PrintPreviewNextLandscape;
        const int before = s.previewPage;
        step(s.previewPage, next ? 1 : -1, 1, s.pageCount);
        // Unlike the other steppers, an arrow at the first or last page reports nothing, which
        // spares the caller a preview refresh.
        return s.previewPage == before ? PrintChangedNothing : PrintChangedValues | PrintChangedPreview;
    }
    default:
        return PrintChangedNothing;
    }
}

// These limits must match the clamps in ApplyPrintCommand, so that an arrow is disabled exactly
// where its step would not move: at 1 copy copiesDown is false, at paper row 6 paperNext is false.
PrintEnables PrintEnablesFor(const PrintSettings& s)
{
    PrintEnables e{};
    const PageRangeEnables pages = PageRangeEnablesFor(s);
    e.rangeSwitch = pages.rangeSwitch;
    e.copiesDown = s.copies > 1;
    e.copiesUp = s.copies < PrintCopiesMost;
    e.paperPrevious = s.paperIndex > 0;
    e.paperNext = s.paperIndex < PrintPaperCount - 1;
    e.rangeValues = pages.values;
    e.firstDown = pages.firstDown;
    e.firstUp = pages.firstUp;
    e.lastDown = pages.lastDown;
    e.lastUp = pages.lastUp;
    e.previewPrevious = s.previewPage > 1;
    e.previewNext = s.previewPage < s.pageCount;
    return e;
}

RECT PrintPreviewArea(int orientation)
{
    return Side(orientation) == Landscape ? RECT{773, 240, 1004, 404} : RECT{784, 178, 994, 470};
}

RECT PrintPreviewLabel(int orientation)
{
    return Side(orientation) == Landscape ? RECT{833, 426, 962, 466} : RECT{833, 480, 962, 520};
}

// Works in dialog pixels by fitting twice: page proportions into the paper's box, then the picture
// into that sheet. For A4 portrait the box is 176 by 249 at (799, 198). A 100 by 200 page has
// aspect 0.5, below the box's 0.707, so the sheet is 124.5 by 249 with its left edge at 824. A
// square picture becomes 124 by 124, or 62 by 62 at (855, 291) when fit is 0.
PrintPreviewPlace PrintPreviewLayout(int paperIndex, int orientation, double pageWidth, double pageHeight,
                                     int imageWidth, int imageHeight, int fit)
{
    const int index = std::clamp(paperIndex, 0, PrintPaperCount - 1);
    const RECT area = PrintPreviewArea(orientation);
    const RECT box = Offset(PrintPaperTable[index].box[Side(orientation)], area.left, area.top);
    if (!(pageWidth > 0 && pageHeight > 0)) {
        const PageSize own = PrintPageSizeFor(orientation, PrintPaperTable[index].code, 100, 100);
        pageWidth = own.width;
        pageHeight = own.height;
    }
    const double boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;
    double sheetWidth = boxWidth, sheetHeight = boxHeight;
    // Should the paper's own size not be positive either, the sheet fills the whole box and the
    // division by zero is avoided.
    if (pageWidth > 0 && pageHeight > 0) {
        const double aspect = pageWidth / pageHeight;
        if (aspect >= boxWidth / boxHeight)
            sheetHeight = boxWidth / aspect;
        else
            sheetWidth = boxHeight * aspect;
    }
    PrintPreviewPlace place{};
    const int sheetLeft = static_cast<int>((boxWidth - sheetWidth) * 0.5 + box.left);
    const int sheetTop = static_cast<int>((boxHeight - sheetHeight) * 0.5 + box.top);
    place.sheet = RECT{sheetLeft, sheetTop, sheetLeft + static_cast<int>(sheetWidth),
                       sheetTop + static_cast<int>(sheetHeight)};
    // Without a usable picture or sheet the image rectangle stays all zeros, while the sheet can
    // still be drawn.
    if (imageWidth <= 0 || imageHeight <= 0 || sheetWidth < 1 || sheetHeight < 1)
        return place;
    const double ratio = static_cast<double>(imageWidth) / imageHeight;
    int width, height;
    if (ratio >= sheetWidth / sheetHeight) {
        width = static_cast<int>(sheetWidth);
        height = static_cast<int>(width / ratio);
    } else {
        height = static_cast<int>(sheetHeight);
        width = static_cast<int>(height * ratio);
    }
    // Halving comes after the fit and before the centring, so the smaller picture still sits in
    // the middle of the sheet.
    if (!fit) {
        width >>= 1;
        height >>= 1;
    }
    const int left = static_cast<int>((sheetWidth - width) * 0.5 + sheetLeft);
    const int top = static_cast<int>((sheetHeight - height) * 0.5 + sheetTop);
    place.image = RECT{left, top, left + width, top + height};
    return place;
}

int ScrollPrinterList(int offset, int count, int step)
{
    if (count <= PrintSlotCount)
        return 0;
    // The largest offset leaves the last five printers in view: with 8 printers it is 3, so a step
    // right from 3 stays at 3.
    return std::clamp(offset + step, 0, count - PrintSlotCount);
}

void ApplyDriverFields(PrintSettings& settings, DWORD fields, int copies, int paper, int orientation)
{
    if (fields & DM_COPIES)
        settings.copies = std::clamp(copies, 1, PrintCopiesMost);
    if (fields & DM_PAPERSIZE) {
        // The driver speaks in DMPAPER codes while paperIndex is a table row, hence the lookup
        // before storing.
        const int index = PrintPaperIndexOf(paper);
        settings.paperIndex = index < 0 ? PrintPaperA4 : index;
    }
    if ((fields & DM_ORIENTATION) && (orientation == DMORIENT_PORTRAIT || orientation == DMORIENT_LANDSCAPE))
        settings.orientation = orientation;
}

std::vector<int> PrintPageIndices(const PrintSettings& settings)
{
    // Pages count from 1 and indices from 0: a range of 2 to 4 in a list of 10 gives 1, 2, 3.
    // Bounds outside the list are cut to it, and a first page beyond the last gives an empty
    // result.
    const int first = settings.range ? std::max(1, settings.firstPage) : 1;
    const int last = settings.range ? std::min(settings.pageCount, settings.lastPage) : settings.pageCount;
    std::vector<int> indices;
    for (int page = first; page <= last; ++page)
        indices.push_back(page - 1);
    return indices;
}
