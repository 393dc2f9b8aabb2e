/*
 * Keeps the export's page pictures; the pointers handed out are borrowed from the list.
 */
#include "album/export_pages.h"

std::vector<ExportPageEntry> ExportPageList;

GpBitmap* ExportPagePicture(int entry)
{
    if (entry < 0 || entry >= static_cast<int>(ExportPageList.size()))
        return nullptr;
    return ExportPageList[static_cast<size_t>(entry)].picture.get();
}

void FreePageBitmapList() { ExportPageList.clear(); }
