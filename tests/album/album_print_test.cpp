// The album maker's print commands hand their pages to the print run and clean up after it:
// the viewer's full-size copy in the work folder goes once the run has ended, any other file stays.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "album/album_export_print.h"
#include "foundation/file_kind.h"
#include "foundation/imaging.h"
#include "foundation/printing.h"
#include "foundation/shell_state.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"

namespace {

// What the print run was handed; it ends when the test says.
struct HandedRun {
    size_t pages = 0;
    PrintFinished finished;
};
std::vector<HandedRun> Handed;

int RecordRun(std::vector<BitmapPtr> pages, HWND, PrintFinished finished)
{
    Handed.push_back({pages.size(), std::move(finished)});
    return pages.empty() ? 0 : 1;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

TEST(PrintImageFile, RemovesOnlyTheWorkCopyAndOnlyOnceTheRunHasEnded)
{
    TempFolder work, photos;
    const std::wstring savedWorkFolder = AlbumWorkFolder;
    const auto savedHook = PrintWithDialogHook;
    AlbumWorkFolder = work.path();
    PrintWithDialogHook = RecordRun;
    Handed.clear();

    const BitmapPtr picture = MakeSolidBitmap(40, 30, 0xFF2080C0);
    const std::wstring copy = work.Child(L"print.png"), photo = photos.Child(L"photo.png");
    ASSERT_TRUE(SaveImageToFile(picture.get(), FileKindPng, copy, nullptr));
    ASSERT_TRUE(SaveImageToFile(picture.get(), FileKindPng, photo, nullptr));

    const std::wstring photosLeaf = photos.path().substr(photos.path().rfind(L'\\') + 1);
    struct Row {
        const char* what;
        std::wstring path;
        bool printed;
        size_t pages;
        bool remains;
    };
    const Row rows[] = {
        {"a photo elsewhere, printed", photo, true, 1, true},
        {"the work copy, abandoned", copy, false, 1, false},
        {"a path that climbs out of the work folder", work.path() + L"\\..\\" + photosLeaf + L"\\photo.png", true, 1,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Handed.clear();
        PrintImageFile(row.path, nullptr);
        ASSERT_EQ(Handed.size(), 1u);
        EXPECT_EQ(Handed[0].pages, row.pages);
        EXPECT_TRUE(Exists(row.path)) << "kept while the run goes on";
        Handed[0].finished(row.printed);
        EXPECT_EQ(Exists(row.path), row.remains);
    }
    PrintWithDialogHook = savedHook;
    AlbumWorkFolder = savedWorkFolder;
}
