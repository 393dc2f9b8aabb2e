// The print dialog: the full-screen skinned window in which the user chooses how a list of
// page pictures prints: the printer (five buttons in view, with arrows), all pages or a range,
// copies, one of seven papers, portrait or landscape, fitted or half size, with a preview of
// each page on a picture of the paper. It runs in a nested modal loop on the GUI thread; the
// print run (foundation/print_run.h) prints what it chose.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"
#include "print/print_rules.h"

struct PrinterInfo {
    std::wstring name;
    std::wstring port;
    std::wstring driver;
};

// What the dialog ended with.
struct PrintDialogChoice {
    bool print = false;  // ended with Print
    std::wstring printer;
    // The settings the driver's own dialog returned for that printer; empty when it was not used.
    std::vector<BYTE> driverSettings;
    PrintSettings settings;
};

// What the dialog does to the world outside it; tests replace them.
struct PrintDialogSeams {
    int (*messageBox)(const wchar_t* text, HWND parent, int type);
    // The printers of the system in the order the spooler gives them.
    std::vector<PrinterInfo> (*listPrinters)();
    // The driver's own settings dialog for the printer over the parent, on the settings given
    // (empty: the printer's current ones); false when it could not be shown, settings unchanged.
    bool (*driverDialog)(HWND parent, const std::wstring& printer, const PrintSettings& current,
                         std::vector<BYTE>& settings);
};
PrintDialogSeams DefaultPrintDialogSeams();
extern PrintDialogSeams PrintDialogCalls;

std::vector<PrinterInfo> EnumerateSystemPrinters();

// The dialog's window while it is open, else null.
extern HWND PrintDialogWindow;
// The settings of the open dialog (or of the last one).
const PrintSettings& CurrentPrintSettings();

// Shows the dialog over the owner for the pages (read while it shows, never freed) and returns
// when it closes. Nothing shows for an empty list; a dialog that cannot be built, or a system
// without printers (told to the user), ends without Print.
PrintDialogChoice RunPrintDialog(const std::vector<GpBitmap*>& pages, HWND owner);
