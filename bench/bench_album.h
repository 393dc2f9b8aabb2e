// Albums the benchmarks build through the album's own operations.
#pragma once

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "album/album_document.h"

// Cover style 0 titled "Bench", and pages of style 1 with one photo a side in turn, at least
// minPages of them (the rest empty). The current page is left at the last one.
inline std::unique_ptr<CAlbum> BuildBenchAlbum(HMODULE module, const std::wstring& file,
                                               const std::vector<std::wstring>& photos, size_t minPages = 0)
{
    auto album = std::make_unique<CAlbum>(module);
    album->SetCoverStyle(CoverStyleTable[0]);
    album->BuildTemplates();
    AlbumSide cover;
    cover.kind = SideCover;
    cover.slots[1].caption = L"Bench";
    if (!album->CreateNew(file, &cover))
        return nullptr;
    album->path = file;
    EditorDocument.lastPageStyle = 1;
    const size_t pages = std::max((photos.size() + 1) / 2, minPages);
    for (size_t page = 0; page < pages; ++page) {
        AlbumSide left;
        AlbumSide right;
        left.kind = SideLeft;
        right.kind = SideRight;
        if (2 * page < photos.size())
            left.slots[0].path = photos[2 * page];
        if (2 * page + 1 < photos.size())
            right.slots[0].path = photos[2 * page + 1];
        EditorDocument.currentPage = album->GetPageCount();
        if (!album->AppendPage(&left, &right))
            return nullptr;
    }
    return album;
}
