// The main window: a full-screen dialog without controls that owns the other windows and
// is the program's command hub (WM_COMMAND 1001 to 1021).
#pragma once

#include <windows.h>

// Command ids of the hub.
enum MainCommand : int {
    CommandExit = 1001,
    CommandMinimize = 1002,
    CommandOpenInEditor = 1003,
    CommandUpload = 1004,
    CommandPickAlbumPhotos = 1005,
    CommandBackFromAlbumPicker = 1006,
    CommandSaveAlbumAs = 1007,
    CommandExportJpeg = 1008,
    CommandExportPdf = 1009,
    CommandSaveAsAlbumChosen = 1010,
    CommandSaveAsJpegChosen = 1011,
    CommandSaveAsPdfChosen = 1012,
    CommandPrintWorkFile = 1014,
    CommandBrowseAlbums = 1015,
    CommandReopenAlbum = 1016,
    CommandBackToEditorSource = 1017,
    CommandPlayAlbum = 1018,
    CommandBackToEditor = 1019,
    CommandNewAlbum = 1020,
    CommandPickUploadPhotos = 1021,
};

// Private messages of the main window.
constexpr UINT MessageShowInFront = 2140;     // sent by the single-instance wake-up thread
constexpr UINT MessageRestoreDisplay = 2141;  // posted when the window was minimised

// The single-instance event's name.
extern const wchar_t* const SingleInstanceEventName;

INT_PTR CALLBACK MainDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ShowInFront();
void ExitProgram();
