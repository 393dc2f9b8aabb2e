// The export dialog: the full-screen skinned window in which the user chooses how the open
// album's pages (ExportPageList, album/export_pages.h) are exported: as one PDF file or as JPEG
// files, on which of seven papers, at 72, 150 or 300 pixels per inch, all pages or a range, and
// under which name. OK hands the export to the save-as screen: the target path (the album's
// folder, which the caller put into Handover.EditorPath, the name and the extension) goes into
// Handover.EditorPath, a copy of the first page's picture into Handover.SaveAsPhoto, the choice
// into ExportOptions, and the main window is sent CommandExportJpeg or CommandExportPdf.
// Leaving it any other way lets go of the pages.
//
// It runs in a nested loop of its own on the GUI thread; its window is gone when
// ShowExportDialog returns.
#pragma once

#include <windows.h>

#include "print/export_rules.h"

// What the dialog does to the world outside it (the message box, the soft keyboard, a beep for
// a refused character of the name) goes through DialogCalls (foundation/dialog_seams.h).

// The dialog's window while it is open, else null.
extern HWND ExportDialogWindow;
// The choice of the open dialog (or of the last one).
const ExportSettings& CurrentExportSettings();
// Whether the toggle button with that id shows latched; false for any other control.
bool ExportButtonLatched(int id);
// Whether the keyboard hint shows.
bool ExportHintShown();

// Shows the dialog over the owner for the pages of ExportPageList and returns when it has
// closed: 1 after OK, 0 otherwise. Nothing opens without pages.
int ShowExportDialog(HWND owner);
