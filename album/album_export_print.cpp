// Printing of the album's pages and of the viewer's photo. Export is not built yet: until it
// is, the menu's Export button does nothing.
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "album/album_editor.h"
#include "album/editor_state.h"
#include "album/editor_title_bar.h"
#include "foundation/image_helpers.h"
#include "foundation/printing.h"
#include "foundation/shell_state.h"

namespace {

// A file the program wrote into its own work folder, which it may remove again.
bool IsWorkFile(const std::wstring& path)
{
    std::wstring folder = AlbumWorkFolder;
    if (folder.empty())
        return false;
    if (folder.back() != L'\\')
        folder += L'\\';
    return path.size() > folder.size() && _wcsnicmp(path.c_str(), folder.c_str(), folder.size()) == 0 &&
           path.find(L"\\..") == std::wstring::npos;
}

}  // namespace

void ExportAlbumPages(HWND) {}

void PrintAlbumPages(HWND titleBar)
{
    CAlbum* album = AlbumEditor.album.get();
    if (!album || album->GetPageCount() <= 0)
        return;
    std::vector<BitmapPtr> pages;
    for (int i = 0; i < album->GetPageCount(); ++i)
        pages.push_back(album->RenderPageAt(i));
    if (PrintWithDialogHook)
        PrintWithDialogHook(std::move(pages), titleBar, nullptr);
}

// The photo in path, printed; the viewer's full-size copy in the work folder is removed once
// the job has ended or the dialog was left, whichever comes. Any other file stays.
void PrintImageFile(const std::wstring& path, HWND owner)
{
    std::vector<BitmapPtr> pages;
    if (BitmapPtr photo = LoadImageFile(path.c_str(), nullptr))
        pages.push_back(std::move(photo));
    const bool workCopy = IsWorkFile(path);
    const PrintFinished removeWorkCopy = [path, workCopy](bool) {
        if (workCopy)
            DeleteFileW(path.c_str());
    };
    if (PrintWithDialogHook)
        PrintWithDialogHook(std::move(pages), owner, removeWorkCopy);
    else
        removeWorkCopy(false);
}
