// Printing of page bitmaps: printable page size, one job of pages, one page.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"
#include "foundation/ptr_containers.h"

// Owned by the print dialog: the printer's device context and its size switch (0 or 1).
extern HDC PrinterDC;
extern int PrintScaleChoice;
// The printable page size in printer pixels, written by SetPrintPageSize.
extern double PrintPageWidth;
extern double PrintPageHeight;

struct PageSize {
    double width;
    double height;
};
// Page size in pixels for an orientation (1 portrait, 2 landscape) and paper code at the
// given resolution; 0 x 0 for anything unknown.
PageSize PrintPageSizeFor(int orientation, int paper, int dpiX, int dpiY);
void SetPrintPageSize(int orientation, int paper);

// Where a W x H bitmap goes on a PW x PH printable page (isotropic mapping).
struct PrintMapping {
    SIZE viewport;
    SIZE window;
    POINT origin;
    bool empty;
};
PrintMapping PrintPageMapping(int pageWidth, int pageHeight, int bitmapWidth, int bitmapHeight, int scaleChoice);

// Prints every bitmap of the container as a page of one job named "test". False when
// any page could not be printed (the job is then aborted).
bool PrintImages(CPtrCtrl* pages);
bool PrintBitmapPage(GpBitmap* bitmap, int scaleChoice, HDC dc);

// The printer's settings (its DEVMODE) for a job: the base (when it suits this printer's driver,
// as the driver's own dialog left it) or the printer's current ones, with the copies,
// orientation (1 portrait, 2 landscape) and DMPAPER code given, checked by the driver. Empty
// when the printer cannot be opened or its driver gives no settings. Any thread.
std::vector<BYTE> PrinterJobSettings(const std::wstring& printer, const std::vector<BYTE>& base, int copies,
                                     int orientation, int paper);

// Runs on the GUI thread once a print run ends: printed is true when every page reached the spooler.
using PrintFinished = std::function<void(bool printed)>;
// The program's print run (the print dialog, then the job on a worker), which the album's and
// the viewer's print commands reach through here: it takes the pages over, and finished runs
// exactly once. Installed at start-up; until then nothing prints.
extern int (*PrintWithDialogHook)(std::vector<BitmapPtr> pages, HWND owner, PrintFinished finished);
