// Albums the benchmarks build through the album's own operations.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "album/album_document.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"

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
        if (!album->AppendPage(1, &left, &right))
            return nullptr;
    }
    return album;
}

// A photo of the slot's size made of noise, which JPEG cannot squeeze: 100-200 KB.
inline bool WriteNoisePhoto(const std::wstring& path, unsigned seed)
{
    constexpr int Width = 255;
    constexpr int Height = 345;
    const BitmapPtr bitmap = CreateFilledBitmap(Width, Height, 0xFF000000);
    if (!bitmap)
        return false;
    std::mt19937 random(seed);
    {
        const BitmapBitsLock lock(bitmap.get(), Gdiplus::GpRect(0, 0, Width, Height), Gdiplus::ImageLockModeWrite,
                                  PixelFormat32bppARGB);
        if (!lock)
            return false;
        for (int y = 0; y < Height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(lock.row(y));
            for (int x = 0; x < Width; ++x)
                row[x] = 0xFF000000u | (random() & 0xFFFFFFu);
        }
    }
    return SaveImageToFile(bitmap.get(), FileKindJpeg, path, nullptr);
}

// `count` noise photos written into the folder as photo0.jpg, photo1.jpg...; empty when one
// could not be written.
inline std::vector<std::wstring> WriteNoisePhotos(const std::wstring& folder, int count)
{
    std::vector<std::wstring> photos;
    for (int i = 0; i < count; ++i) {
        photos.push_back(folder + L"\\photo" + std::to_wstring(i) + L".jpg");
        if (!WriteNoisePhoto(photos.back(), static_cast<unsigned>(i + 1)))
            return {};
    }
    return photos;
}
