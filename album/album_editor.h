// The album editor: the window in which the user builds an album. It holds the one open CAlbum,
// the current page and the two page turns (in AlbumEditor, editor_state.h), draws the book into
// its page area and hosts the child windows around it (title bar, page list, style panel, photo
// strip and the two buttons).
//
// The units below it each take a part: the page turn's pictures and the slots (editor_book),
// the drawing and the title field (editor_drawing), opening albums (editor_open), the input
// (editor_input), the panels and buttons. Everything here runs on the GUI thread.
#pragma once

#include <windows.h>

#include <string>

#include "album/editor_book.h"
#include "album/editor_open.h"
#include "album/editor_state.h"

// Opens the editor on an album file (any other path: a new album), or shows the running one and
// loads another album file into it; the editor window, or null when it could not open. An album
// file that cannot be read gives null with the editor, its album and the disk as they were, and
// is told once the window the user stays on shows.
HWND CreateAlbumEditor(const std::wstring& path);
// After a turn: move to the new page (turned) or stay.
void OnPageTurnDone(bool turned);
// The editor's dialog procedure (template DialogAlbumEditor).
INT_PTR CALLBACK AlbumEditorDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// What the main window's commands ask of the album maker; export and printing are
// album_export_print.h.
void AlbumSaveAs();  // the save-as screen chose a file name
// Back from the album photo picker: drop vanished photos, refill the strip, leave delete mode.
void RefreshAfterPhotoPicker();
