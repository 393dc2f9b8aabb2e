// The print run: the print dialog (foundation/print_dialog.h), then the chosen pages as one
// spooler document "test" on the chosen printer, with its copies, paper and orientation, each
// page centred on its own sheet over white, fitted to the printable area or at half that size.
// The job goes to the spooler on a worker thread behind the busy pop-up; a job that does not
// reach the spooler whole is aborted and told to the user, never shown as printed.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"
#include "foundation/printing.h"
#include "print/print_rules.h"

// One print job: what the worker needs, taken over from the GUI thread whole.
struct PrintJob {
    std::wstring printer;
    // The settings the driver's own dialog left for this printer, the base of the job's settings
    // (empty: the printer's current settings).
    std::vector<BYTE> driverSettings;
    PrintSettings settings;
    // The pages of the chosen range, in order; a missing or empty picture gives no sheet.
    std::vector<BitmapPtr> pages;
};

// Shows the print dialog over the owner for the pages, which the run takes over, and after
// Print starts the job. finished runs exactly once on the GUI thread: at once when nothing is
// printed (no pages, the dialog closed without Print, another job still running), else when
// the job has ended. Returns 1 when a job was started, else 0.
int PrintWithDialog(std::vector<BitmapPtr> pages, HWND owner, PrintFinished finished);

// Starts the job on the print worker behind the busy pop-up; a failure is told in the skinned
// message box over the owner (the print dialog's seam, PrintDialogCalls). False (and finished not called) when the worker cannot start
// or a job is still running.
bool StartPrintJob(std::shared_ptr<PrintJob> job, HWND owner, PrintFinished finished);
// True while a started job has not yet been finished.
bool PrintJobRunning();

// ---- The job's steps, any thread ----

// The whole job: the printer's context with those settings, then the document. cancelled is
// asked between pages. False when anything failed; the document is then aborted.
bool RunPrintJob(const PrintJob& job, const std::function<bool()>& cancelled);
// Spools the pages as one document "test" on the context. Any failure after the document was
// started aborts it; false then, as for a cancel or a document without a sheet.
bool SpoolPrintPages(HDC dc, const std::vector<BitmapPtr>& pages, int fit, const std::function<bool()>& cancelled);
