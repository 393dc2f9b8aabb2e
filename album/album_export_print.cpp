// Export and print of the album's pages are not built yet: until they are, the menu's Export and
// Print buttons do nothing.
#include "album/editor_title_bar.h"

void ExportAlbumPages(HWND) {}
void PrintAlbumPages(HWND) {}
