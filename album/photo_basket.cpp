/*
 * Holds the photo list as path buffers made with new[] and carries it between runs in a file. Code
 * that drops an entry also frees its buffer with delete[]. CreatePhotoBasket comes first, since
 * without a list the basket calls do nothing or return nothing. Loading sets a flag that a
 * successful save clears, and DestroyPhotoBasket writes the file only while it is set.
 */
#include "album/photo_basket.h"

#include "album/basket_file.h"
#include "foundation/path_helpers.h"

CPtrListCtrl* PhotoBasket = nullptr;
std::wstring BasketFilePath;

namespace {

// A basket read from its file this run and not written back since; only such a basket is
// written at shut-down (one never read would wipe the file).
bool BasketReadNotWritten = false;

// The basket file's path, its folders made; false when there is none.
bool FindBasketFile()
{
    // The path is kept once found; a failed search stores nothing, so the next call tries again.
    if (!BasketFilePath.empty())
        return true;
    const std::wstring folder = ProgramDataFolder();
    if (folder.empty())
        return false;
    const std::wstring path = folder + L"FileList.txt";
    if (!FitsPathLimit(path))
        return false;
    BasketFilePath = path;
    return true;
}

void AppendToBasket(const std::wstring& path) { AppendPathBuffer(PhotoBasket, path); }

}  // namespace

// The list must not be null. A negative index from AddData means the list did not take the buffer,
// so it is freed here.
void AppendPathBuffer(CPtrListCtrl* list, const std::wstring& path)
{
    wchar_t* buffer = NewPathBuffer(path);
    if (buffer && list->AddData(buffer) < 0)
        delete[] buffer;
}

void FillPathList(CPtrListCtrl* list, const std::vector<std::wstring>& paths)
{
    if (!list)
        return;
    DeletePathList(list);
    for (const std::wstring& path : paths)
        AppendPathBuffer(list, path);
}

void LoadPhotoBasket()
{
    if (!PhotoBasket || !FindBasketFile())
        return;
    std::vector<BYTE> bytes;
    // Returning here leaves the flag unset, so shut-down does not write over the file.
    if (ReadWholeFile(bytes, BasketFilePath) == 0)
        return;
    for (const std::wstring& path : DecodeBasketFile(bytes.data(), bytes.size())) {
        if (PathExists(path))
            AppendToBasket(path);
    }
    BasketReadNotWritten = true;
}

// Photos whose file is gone are left out of what is written but stay in the list, unlike in
// PrunePhotoBasket.
void SavePhotoBasket()
{
    if (!PhotoBasket || !FindBasketFile())
        return;
    std::vector<std::wstring> paths;
    const int count = PhotoBasket->GetCount();
    for (int i = 0; i < count; ++i) {
        std::wstring path = PathBufferText(PhotoBasket->GetAt(i));
        if (!path.empty() && PathExists(path))
            paths.push_back(std::move(path));
    }
    const std::vector<uint8_t> bytes = EncodeBasketFile(paths);
    // Written beside and then put in place: a failed write keeps the basket of the last run.
    if (WriteFileReplacing(BasketFilePath, bytes.data(), bytes.size()))
        BasketReadNotWritten = false;
}

void PrunePhotoBasket()
{
    if (!PhotoBasket)
        return;
    // Runs from the end down so that a removal moves only entries already checked: with 5 entries,
    // removing 2 shifts 3 and 4.
    for (int i = PhotoBasket->GetCount() - 1; i >= 0; --i) {
        void* entry = PhotoBasket->GetAt(i);
        if (entry && PathExists(PathBufferText(entry)))
            continue;
        PhotoBasket->DeleteAt(i);
        delete[] static_cast<wchar_t*>(entry);
    }
}

std::vector<std::wstring> PhotoBasketPaths()
{
    return PathListCopy(PhotoBasket);
}

std::vector<std::wstring> PathListCopy(CPtrListCtrl* list)
{
    std::vector<std::wstring> paths;
    const int count = list ? list->GetCount() : 0;
    for (int i = 0; i < count; ++i)
        if (const auto* path = static_cast<const wchar_t*>(list->GetAt(i)))
            paths.emplace_back(path);
    return paths;
}

void ReplacePhotoBasket(const std::vector<std::wstring>& paths)
{
    FillPathList(PhotoBasket, paths);
}

void DeletePathList(CPtrListCtrl* list)
{
    if (!list)
        return;
    const int count = list->GetCount();
    for (int i = 0; i < count; ++i)
        delete[] static_cast<wchar_t*>(list->GetAt(i));
    // The entries point at freed buffers by now, so they must go before the list is read again.
    list->DeleteAll();
}

void CreatePhotoBasket()
{
    if (!PhotoBasket)
        PhotoBasket = new CPtrListCtrl();
}

void DestroyPhotoBasket()
{
    if (!PhotoBasket)
        return;
    // Saving reads the entries, so it has to come before they are freed.
    if (BasketReadNotWritten)
        SavePhotoBasket();
    DeletePathList(PhotoBasket);
    delete PhotoBasket;
    PhotoBasket = nullptr;
    BasketReadNotWritten = false;
}

// The likely index is only a hint, used when its entry has exactly this path; otherwise the first
// match goes. With the path at 1 and 4, hint 4 removes 4 and hint -1 removes 1.
bool RemoveBasketPhoto(const std::wstring& path, int likelyIndex)
{
    if (!PhotoBasket)
        return false;
    int entry = -1;
    if (likelyIndex >= 0 && likelyIndex < PhotoBasket->GetCount() &&
        PathBufferText(PhotoBasket->GetAt(likelyIndex)) == path)
        entry = likelyIndex;
    for (int i = 0; entry < 0 && i < PhotoBasket->GetCount(); ++i) {
        if (PathBufferText(PhotoBasket->GetAt(i)) == path)
            entry = i;
    }
    if (entry < 0)
        return false;
    delete[] static_cast<wchar_t*>(PhotoBasket->DeleteAt(entry));
    return true;
}
