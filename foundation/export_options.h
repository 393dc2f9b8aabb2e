// What an album export writes: the export dialog chooses it, the save-as screen and the album's
// exports read it. The page sizes are pure tables that tests read without a window.
// GUI thread only (the exports take a copy for their worker).
#pragma once

#include <windows.h>

#include <string>

enum class ExportFormat : int {
    Pdf = 0,   // one PDF file
    Jpeg = 1,  // a JPEG file per page
};

struct ExportChoice {
    ExportFormat format = ExportFormat::Jpeg;
    int paper = DMPAPER_A4;  // DMPAPER code: Letter, Tabloid, Legal, A3, A4, B4 or B5
    int quality = 1;         // 1, 2 or 3: 72, 150 or 300 pixels per inch
    int pageCount = 0;
    int firstPage = 1;  // 1-based, inclusive
    int lastPage = 0;
    std::wstring name;
    bool result = false;  // the dialog ended with OK
};
extern ExportChoice ExportOptions;

struct ExportPageSize {
    int width;
    int height;
};
// A page's size in pixels for the paper and quality, always portrait; a paper outside the seven
// gives A3 at 300 pixels per inch, and a quality other than 1 or 2 gives the 300 column.
ExportPageSize ExportPagePixels(int paper, int quality);
// The paper's size in points (1/72 inch), the size of a PDF page whatever the quality.
ExportPageSize ExportPagePoints(int paper);
// The pixel density of a page of ExportPagePixels on its paper, in pixels per inch.
int ExportPixelsPerInch(int paper, int quality);
// ExportPagePixels of ExportOptions; either output may be null.
void GetExportPageSize(int* width, int* height);

// The export dialog (over the owner, for the album's ExportPageList); installed at start-up,
// until then nothing opens. 1 when it ended with OK.
extern int (*ShowExportDialogHook)(HWND owner);
