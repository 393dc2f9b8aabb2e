#include "album/album_editor.h"

HWND AlbumEditorWindow = nullptr;
AlbumEditorState AlbumEditor;

// The editor window is being built: until it opens, the caller stays on the 3-D window as it
// does for any editor that fails to open.
HWND CreateAlbumEditor(const std::wstring&) { return nullptr; }
void ReopenAlbumInEditor(const std::wstring&) {}
void ShowAlbumEditorPanels() {}
void LayoutPageSlots() {}
CPageTurn* SetupPageTurnImages(int) { return nullptr; }
void OnPageTurnDone(bool) {}
bool IsAlbumEditorIdle() { return true; }
void EndCoverTitleEdit() {}
INT_PTR CALLBACK AlbumEditorDlgProc(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return message == WM_INITDIALOG;
}

void ExportPagesToJpeg() {}
void ExportPagesToPdf() {}
void PrintImageFile(const std::wstring&, HWND) {}
void RefreshAfterPhotoPicker() {}
