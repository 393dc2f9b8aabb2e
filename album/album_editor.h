// The album editor window, as the main window sees it.
#pragma once

#include <windows.h>
#include <string>

// The editor's window; null while the editor is closed.
extern HWND AlbumEditorWindow;

// Opens the editor on an album file or a folder (empty: a new album); nonzero when it opened.
int CreateAlbumEditor(const std::wstring& path);
// Builds the page and cover style tables the editor uses (album_document.h).
void InitAlbumTemplates();

// What the main window's commands ask of the album maker.
void AlbumSaveAs();                                  // the save-as screen chose a file name
void ExportPagesToJpeg();                            // ... a JPEG export target
void ExportPagesToPdf();                             // ... a PDF file
void PrintImageFile(const std::wstring& path, HWND owner);
void ReopenAlbumInEditor(const std::wstring& path);
// Back from the album photo picker: drop vanished photos, refill the strip, leave delete mode.
void RefreshAfterPhotoPicker();
