// The print dialog's rules as numbers, callable without a window: the paper table, the
// settings and what each stepper and switch does to them, which controls are enabled, where
// the preview's sheet and picture go, the printer list's scrolling, a driver's settings taken
// over, and the pages of the chosen range.
#pragma once

#include <windows.h>

#include <vector>

#include "print/page_range.h"

// ---- Paper ----

struct PrintPaper {
    UINT nameText;             // the name's language text; 0: the built-in name
    const wchar_t* name;       // built-in name
    short code;                // DMPAPER_*
    const wchar_t* picture[2]; // the preview's paper picture: portrait, landscape
    RECT box[2];               // where the sheet lies in that picture
};
constexpr int PrintPaperCount = 7;
constexpr int PrintPaperA4 = 4;
extern const PrintPaper PrintPaperTable[PrintPaperCount];
// The row of a DMPAPER code, -1 for a paper not in the table.
int PrintPaperIndexOf(int code);

// ---- Settings ----

constexpr int PrintCopiesMost = 32767;
constexpr int PrintSlotCount = 5;      // printer buttons in view at once
constexpr int PrintPrintersMost = 101; // printer button ids stop below the other controls'

// The pages printed (all, or a range) and the rest of the dialog's choice.
struct PrintSettings : PageRange {
    int copies = 1;
    int paperIndex = PrintPaperA4;
    int orientation = DMORIENT_PORTRAIT;
    int fit = 0;        // 1 fits the page, 0 prints it at half that size
    int previewPage = 1;
    int chosenPrinter = 0;
    int listOffset = 0; // the first printer in view
};
// The settings a dialog opens with for that many pages (at least 1).
PrintSettings NewPrintSettings(int pageCount);

// The dialog's control ids.
enum PrintControl : int {
    PrintRangeSwitch = 111,  // item 0 all pages, 1 a range
    PrintOrientationSwitch,  // item 0 portrait, 1 landscape
    PrintFitSwitch,          // item 0 half size, 1 fit
    PrintCopiesDown,
    PrintCopiesUp,
    PrintPaperPrevious,
    PrintPaperNext,
    PrintFirstDown,
    PrintFirstUp,
    PrintLastDown,
    PrintLastUp,
    PrintProperties,
    PrintMinimize,
    PrintClose,
    PrintOk,
    PrintCancel,
    PrintFirstPrinter = 127,  // printer i is PrintFirstPrinter + i
    PrintPreviewPreviousPortrait = 228,
    PrintPreviewNextPortrait,
    PrintPreviewPreviousLandscape,
    PrintPreviewNextLandscape,
    PrintCopiesValue,
    PrintPaperValue,
    PrintFirstValue,
    PrintLastValue,
    PrintLauncherWindows,
    PrintLauncherCubeport,
};

// What a command changed.
enum PrintChange : unsigned {
    PrintChangedNothing = 0,
    PrintChangedValues = 1,   // a number or name shown in a field
    PrintChangedPaper = 2,    // the paper or orientation: the page size and the preview
    PrintChangedPreview = 4,  // the preview's page or size
};
// A stepper, switch or preview arrow (item: the switch's chosen item). Values stay in range;
// other ids change nothing.
unsigned ApplyPrintCommand(PrintSettings& settings, int id, int item);

// Which controls are enabled, all from the values alone.
struct PrintEnables {
    bool rangeSwitch;
    bool copiesDown, copiesUp;
    bool paperPrevious, paperNext;
    bool rangeValues;  // the first and last page fields
    bool firstDown, firstUp, lastDown, lastUp;
    bool previewPrevious, previewNext;
};
PrintEnables PrintEnablesFor(const PrintSettings& settings);

// ---- Preview ----

// The preview's picture area and page label of an orientation, in dialog pixels.
RECT PrintPreviewArea(int orientation);
RECT PrintPreviewLabel(int orientation);

struct PrintPreviewPlace {
    RECT sheet;  // the sheet of paper inside the paper picture
    RECT image;  // the page picture on it; empty without a picture
};
// The sheet fitted by the page's proportions into the paper's box, and the picture centred on
// it, fitted or at half that size. A page size of nothing (no printer context) takes the
// paper's own proportions.
PrintPreviewPlace PrintPreviewLayout(int paperIndex, int orientation, double pageWidth, double pageHeight,
                                     int imageWidth, int imageHeight, int fit);

// ---- Printer list ----

// The first printer in view after a step of the arrows (-1 left, +1 right): the five slots
// stay filled, and with five printers or fewer nothing moves.
int ScrollPrinterList(int offset, int count, int step);

// ---- A driver's settings ----

// Takes over the fields a driver reported (DM_COPIES, DM_PAPERSIZE, DM_ORIENTATION in fields):
// copies within 1..PrintCopiesMost, a paper not in the table as A4, orientation 1 or 2 (any
// other value leaves it). Fields the driver did not report keep the dialog's values.
void ApplyDriverFields(PrintSettings& settings, DWORD fields, int copies, int paper, int orientation);

// ---- Range ----

// The 0-based list indices of the pages to print: all pages, or first..last of the range.
std::vector<int> PrintPageIndices(const PrintSettings& settings);
