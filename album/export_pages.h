// The open album's pages for one export, in page order, made by the editor's Export command
// before the export dialog opens. An entry holds the page's index and a small picture of it: the
// export dialog shows the first page of the range from it and the save-as screen its preview.
// The export itself draws each page anew at the export's size, one at a time, so that an export
// holds a few page pictures at once, however long the album.
// GUI thread only.
#pragma once

#include <vector>

#include "foundation/gdiplus_handles.h"

struct ExportPageEntry {
    int pageIndex = 0;
    BitmapPtr picture;
};
extern std::vector<ExportPageEntry> ExportPageList;

// The picture of the 0-based entry, null when there is none.
GpBitmap* ExportPagePicture(int entry);
// Lets go of every picture and empties the list.
void FreePageBitmapList();
