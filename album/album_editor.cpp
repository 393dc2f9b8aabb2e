#include "album/album_editor.h"

HWND AlbumEditorWindow = nullptr;

// The album maker is not part of this build yet: the editor does not open, and the caller
// stays on the 3-D window as it does for any editor that fails to open.
int CreateAlbumEditor(const std::wstring&) { return 0; }

void AlbumSaveAs() {}
void ExportPagesToJpeg() {}
void ExportPagesToPdf() {}
void PrintImageFile(const std::wstring&, HWND) {}
void ReopenAlbumInEditor(const std::wstring&) {}
void RefreshAfterPhotoPicker() {}
