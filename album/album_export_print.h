// The album editor's ways out to files and the printer: its pages exported as JPEG files or one
// PDF file, printed, and the viewer's photo printed. The menu's Export and Print buttons and the
// main window's commands call these; GUI thread only.
#pragma once

#include <windows.h>

#include <string>

// The Export button: the album's folder into the hand-over's EditorPath, a small picture of every
// page into ExportPageList, and the export dialog over the title bar. Nothing without an album or
// pages, or while an export runs.
void ExportAlbumPages(HWND titleBar);
// The save-as screen chose the export's target (the hand-over's EditorPath; empty when the user
// went back): the pages of the export's range written behind the busy pop-up, which ends with
// the outcome. ExportPageList is emptied in every case.
void ExportPagesToJpeg();  // into the folder EditorPath names
void ExportPagesToPdf();   // as the PDF file EditorPath names

// The Print button: every page of the album, through the print dialog over the title bar.
void PrintAlbumPages(HWND titleBar);
// The photo in path, printed; the viewer's full-size copy in the work folder is removed once the
// job has ended or the dialog was left, whichever comes. Any other file stays.
void PrintImageFile(const std::wstring& path, HWND owner);
