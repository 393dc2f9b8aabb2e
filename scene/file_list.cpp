#include "scene/file_list.h"

#include <shlobj.h>

#include <algorithm>
#include <cwctype>
#include <new>
#include <unordered_map>
#include <utility>

#include "foundation/path_helpers.h"
#include "foundation/shell_state.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "scene/screen_table.h"

FileListState FileList;
std::wstring CurrentFolder;
int CurrentEntry = -1;
ViewerOrigin ViewerReturn;
int UploadPickerSortKind = SortByName;
int AlbumBrowserSortKind = SortByName;

namespace {

// Every entry is drawn lit white until the selection tray greys it.
D3DMATERIAL9 PlainWhiteMaterial()
{
    const D3DCOLORVALUE white{1.0f, 1.0f, 1.0f, 1.0f};
    D3DMATERIAL9 material{};
    material.Diffuse = white;
    material.Ambient = white;
    material.Specular = white;
    material.Emissive = white;
    material.Power = 2.0f;
    return material;
}

std::wstring WithBackslash(const std::wstring& folder)
{
    return !folder.empty() && folder.back() == L'\\' ? folder : folder + L'\\';
}

uint64_t FileSizeOf(const WIN32_FIND_DATAW& found)
{
    return (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
}

uint64_t FileTimeValue(const FILETIME& time)
{
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool IsDotName(const wchar_t* name)
{
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

// Calls visit for every visible record of prefix + "*" except "." and "..", until it returns
// false. A folder that cannot be listed has no records.
template <typename Visit>
void ForEachVisibleRecord(const std::wstring& prefix, Visit&& visit)
{
    WIN32_FIND_DATAW found{};
    const UniqueFind find(FindFirstFileExW((prefix + L"*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find)
        return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0 || IsDotName(found.cFileName))
            continue;
        if (!visit(found))
            return;
    } while (FindNextFileW(find.get(), &found));
}

// The same photo or album file as when its card was made: a card shows nothing but the file.
bool SameFile(const CFileItem& a, const CFileItem& b)
{
    return (a.kind & (FileKindAnyImage | FileKindAlbum)) != 0 && a.kind == b.kind && a.size == b.size &&
           a.name == b.name && CompareFileTime(&a.creationTime, &b.creationTime) == 0 &&
           CompareFileTime(&a.writeTime, &b.writeTime) == 0;
}

// Every screen switch lists its folder again: the files that did not change keep the cards they
// had, which then show at once instead of being made again.
void KeepUnchangedCards(std::vector<CFileItem>& listed, std::vector<CFileItem>& scanned)
{
    if (DeviceLost)
        return;  // the cards went with the device
    std::unordered_map<std::wstring, CFileItem*> withCard;
    try {
        for (CFileItem& entry : listed)
            if (entry.texture)
                withCard.emplace(entry.path, &entry);
    } catch (const std::bad_alloc&) {
        return;  // the cards are made again
    }
    if (withCard.empty())
        return;
    for (CFileItem& entry : scanned) {
        const auto found = withCard.find(entry.path);
        if (found == withCard.end() || !SameFile(*found->second, entry))
            continue;
        CFileItem& card = *found->second;
        entry.texture = std::move(card.texture);
        entry.imageWidth = card.imageWidth;
        entry.imageHeight = card.imageHeight;
        entry.needsLoad = card.needsLoad;
        entry.loadFailed = card.loadFailed;
    }
}

// Paging as a fresh list shows it: the first page, with the second held beside it.
void ResetPaging()
{
    const int count = FileList.count();
    FileList.currentPage = 0;
    FileList.previousPage = count > EntriesPerPage ? 1 : 0;
    FileList.pageCount = (count + EntriesPerPage - 1) / EntriesPerPage;
}

std::wstring SelectedPath()
{
    return FileList.Has(CurrentEntry) ? FileList.entries[CurrentEntry].path : std::wstring();
}

// The selection follows its file, wherever the list now holds it.
void RefindSelection(const std::wstring& selectedPath)
{
    CurrentEntry = selectedPath.empty() ? -1 : FindEntryByPath(selectedPath);
}

// The sort that the picker screens apply; the list's folder decides whether it may run.
void SortListOf(const std::wstring& folder, int sortKind)
{
    if (sortKind == SortNone || FileList.count() < 2 || folder.empty())
        return;
    const std::wstring selected = SelectedPath();
    SortEntries(FileList.entries, sortKind);
    ++FileList.generation;
    ResetPaging();
    FileList.currentSlot = 0;
    FileList.zoomStep = 0;
    RefindSelection(selected);
}

int ScreenSortKind()
{
    switch (CurrentScreen) {
    case ScreenUploadPicker:
        return UploadPickerSortKind;
    case ScreenAlbumBrowser:
        return AlbumBrowserSortKind;
    default:
        return SortNone;
    }
}

// Lower-cased with the C library, compared code unit by code unit.
std::wstring NameKey(const std::wstring& name)
{
    std::wstring key(name);
    for (wchar_t& c : key)
        c = static_cast<wchar_t>(towlower(c));
    return key;
}

// Stable sort of entries[first, last) by a key computed once per entry; `before` is the
// strict order of two keys.
template <typename Key, typename MakeKey, typename Before>
void SortRangeByKey(std::vector<CFileItem>& entries, size_t first, size_t last, MakeKey makeKey, Before before)
{
    const size_t n = last - first;
    std::vector<std::pair<Key, size_t>> keyed;
    keyed.reserve(n);
    for (size_t i = first; i < last; ++i)
        keyed.emplace_back(makeKey(entries[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const auto& a, const auto& b) { return before(a.first, b.first); });
    std::vector<CFileItem> sorted;
    sorted.reserve(n);
    for (auto& item : keyed)
        sorted.push_back(std::move(entries[item.second]));
    std::move(sorted.begin(), sorted.end(), entries.begin() + static_cast<std::ptrdiff_t>(first));
}

void SortRange(std::vector<CFileItem>& entries, size_t first, size_t last, int sortKind)
{
    if (last - first < 2)
        return;
    switch (sortKind) {
    case SortByName:
        SortRangeByKey<std::wstring>(
            entries, first, last, [](const CFileItem& e) { return NameKey(e.name); },
            [](const std::wstring& a, const std::wstring& b) { return a < b; });
        break;
    case SortByTime:
        SortRangeByKey<uint64_t>(
            entries, first, last, [](const CFileItem& e) { return FileTimeValue(e.creationTime); },
            [](uint64_t a, uint64_t b) { return a < b; });
        break;
    case SortBySize:
        SortRangeByKey<uint64_t>(
            entries, first, last, [](const CFileItem& e) { return e.size; },
            [](uint64_t a, uint64_t b) { return a < b; });
        break;
    case SortByKind:
        // Albums first, then PNG, TIFF, GIF, JPEG and BMP: the higher kind value leads.
        SortRangeByKey<FileKind>(
            entries, first, last, [](const CFileItem& e) { return e.kind; },
            [](FileKind a, FileKind b) { return a > b; });
        break;
    default:
        break;
    }
}

struct SpecialFolder {
    int csidl;
    FileKind kind;
    UINT textId;
};
constexpr SpecialFolder SpecialFolders[] = {
    {CSIDL_DESKTOPDIRECTORY, FileKindDesktop, TextDesktop},
    {CSIDL_PERSONAL, FileKindMyDocuments, TextMyDocuments},
    {CSIDL_MYPICTURES, FileKindMyPictures, TextMyPictures},
};

// The shell's path of a special folder; empty when the shell cannot name it.
std::wstring SpecialFolderPath(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return std::wstring();
    return path;
}

// The pair of held pages that shows `page`: the next page beside it when there is one,
// else the one before it, else the page alone. Also the page item that shows `entry` then.
void HoldPageOfEntry(int entry)
{
    const int page = entry / EntriesPerPage;
    FileList.currentPage = page;
    if (page + 1 < FileList.pageCount)
        FileList.previousPage = page + 1;
    else
        FileList.previousPage = page > 0 ? page - 1 : page;
    const bool currentIsHigher = FileList.previousPage < page;
    FileList.currentSlot = entry % EntriesPerPage + (currentIsHigher ? EntriesPerPage : 0);
}

}  // namespace

CFileItem::CFileItem() : material(PlainWhiteMaterial()) {}

CFileItem::CFileItem(const std::wstring& imagePath, FileKind itemKind)
    : path(imagePath.substr(0, 252)), kind(itemKind), material(PlainWhiteMaterial())
{
}

void CFileItem::ReleaseTexture()
{
    texture.reset();
    imageWidth = 0;
    imageHeight = 0;
    needsLoad = 1;
}

bool ScanFolder(const std::wstring& folder, std::vector<CFileItem>& out, FileKind mask)
{
    if (folder.empty())
        return false;
    const std::wstring prefix = WithBackslash(folder);
    bool ok = true;
    ForEachVisibleRecord(prefix, [&](const WIN32_FIND_DATAW& found) {
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const FileKind kind = isFolder ? FileKindFolder : (GetFileKind(found.cFileName) & mask);
        if (kind == 0)
            return true;
        // An entry whose full path is too long to be opened or entered is listed all the same:
        // the browse screen says so when it is tapped, and the folder does not look empty.
        std::wstring path = prefix + found.cFileName;
        try {
            CFileItem entry;
            entry.path = std::move(path);
            entry.name = found.cFileName;
            entry.size = FileSizeOf(found);
            entry.creationTime = found.ftCreationTime;
            entry.writeTime = found.ftLastWriteTime;
            entry.kind = kind;
            out.push_back(std::move(entry));
        } catch (const std::bad_alloc&) {
            ok = false;  // what was scanned so far stays
            return false;
        }
        return true;
    });
    return ok;
}

bool ScanRoot(std::vector<CFileItem>& out)
{
    const DWORD drives = GetLogicalDrives();
    if (drives == 0)
        return false;
    try {
        for (int bit = 0; bit < 26; ++bit) {
            if ((drives & (1u << bit)) == 0)
                continue;
            CFileItem entry;
            entry.path = std::wstring{static_cast<wchar_t>(L'A' + bit), L':'};
            entry.name = entry.path;
            entry.kind = FileKindDrive;
            out.push_back(std::move(entry));
        }
        for (const SpecialFolder& special : SpecialFolders) {
            std::wstring path = SpecialFolderPath(special.csidl);
            if (path.empty())
                continue;
            CFileItem entry;
            entry.path = std::move(path);
            entry.name = LoadText(special.textId);
            entry.kind = special.kind;
            out.push_back(std::move(entry));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int LoadFolderEntries(const std::wstring& folder, FileKind mask)
{
    const std::wstring selected = SelectedPath();
    std::vector<CFileItem> scanned;
    if (folder.empty())
        ScanRoot(scanned);
    else
        ScanFolder(folder, scanned, mask);
    KeepUnchangedCards(FileList.entries, scanned);
    FreeFileList();
    // While the device is lost FreeFileList keeps the old entries (without textures); the new
    // scan replaces them all the same.
    FileList.entries = std::move(scanned);
    ++FileList.generation;
    ResetPaging();
    RefindSelection(selected);
    SortListOf(folder, ScreenSortKind());
    return FileList.count();
}

void FreeFileList()
{
    if (DeviceLost) {
        // The entries survive the device reset; the page loader rebuilds their textures.
        for (CFileItem& entry : FileList.entries)
            entry.ReleaseTexture();
        return;
    }
    std::vector<CFileItem>().swap(FileList.entries);
    ++FileList.generation;
    FileList.currentPage = 0;
    FileList.previousPage = 0;
    FileList.pageCount = 0;
    CurrentEntry = -1;
}

void SelectFirstOpenableEntry()
{
    if (ViewerReturn.rememberedEntry != -1 && CurrentScreen == ScreenBrowse) {
        // The list may have changed while the viewer was open: find its photo by path.
        const int entry = ViewerReturn.photoPath.empty() ? -1 : FindEntryByPath(ViewerReturn.photoPath);
        if (entry != -1) {
            CurrentEntry = entry;
            HoldPageOfEntry(entry);
            return;
        }
    }
    // After a reload the first page's items show entries 0 to 7; without a photo or album
    // among them nothing is selected.
    CurrentEntry = -1;
    const int firstPageEnd = std::min(EntriesPerPage, FileList.count());
    for (int slot = 0; slot < firstPageEnd; ++slot) {
        if (IsOpenable(FileList.entries[slot].kind)) {
            FileList.currentSlot = slot;
            CurrentEntry = slot;
            return;
        }
    }
}

void SortFileList(int sortKind)
{
    SortListOf(CurrentFolder, sortKind);
}

void SortEntries(std::vector<CFileItem>& entries, int sortKind)
{
    if (sortKind == SortNone)
        return;
    const auto firstFile = std::stable_partition(
        entries.begin(), entries.end(), [](const CFileItem& e) { return (e.kind & FileKindFolder) != 0; });
    const size_t folders = static_cast<size_t>(firstFile - entries.begin());
    SortRange(entries, 0, folders, sortKind);
    SortRange(entries, folders, entries.size(), sortKind);
}

bool ListImageFiles(const std::wstring& folder, FileKind mask, int maxCount, std::vector<std::wstring>& out)
{
    out.clear();
    if (maxCount <= 0 || folder.empty())
        return false;
    // One group per kind, in this order; a single-kind mask makes a single group.
    static constexpr FileKind ImageGroups[] = {FileKindBmp, FileKindJpeg, FileKindGif, FileKindTiff, FileKindPng};
    std::vector<FileKind> groups;
    switch (mask) {
    case FileKindBmp:
    case FileKindJpeg:
    case FileKindGif:
    case FileKindTiff:
    case FileKindPng:
    case FileKindAlbum:
        groups.push_back(mask);
        break;
    default:
        for (FileKind kind : ImageGroups) {
            if (kind & mask)
                groups.push_back(kind);
        }
        break;
    }
    if (groups.empty())
        return false;
    const size_t limit = static_cast<size_t>(maxCount);
    std::vector<std::vector<std::wstring>> found(groups.size());
    const std::wstring prefix = WithBackslash(folder);
    ForEachVisibleRecord(prefix, [&](const WIN32_FIND_DATAW& record) {
        if (record.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return true;
        const FileKind kind = GetFileKind(record.cFileName);
        const auto group = std::find(groups.begin(), groups.end(), kind);
        if (kind == 0 || group == groups.end())
            return true;
        std::vector<std::wstring>& paths = found[static_cast<size_t>(group - groups.begin())];
        std::wstring path = prefix + record.cFileName;
        if (paths.size() < limit && FitsPathLimit(path))
            paths.push_back(std::move(path));
        // The first group alone fills the request: nothing later could come before it.
        return found.front().size() < limit;
    });
    for (std::vector<std::wstring>& paths : found) {
        for (std::wstring& path : paths) {
            if (out.size() == limit)
                break;
            out.push_back(std::move(path));
        }
    }
    return !out.empty();
}

int FindEntryByPath(const std::wstring& path)
{
    const auto& entries = FileList.entries;
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const CFileItem& e) { return e.path == path; });
    return it == entries.end() ? -1 : static_cast<int>(it - entries.begin());
}

bool LookUpListEntry(int entryIndex, EntryLook* out)
{
    if (!out || !FileList.Has(entryIndex))
        return false;
    const CFileItem& entry = FileList.entries[static_cast<size_t>(entryIndex)];
    out->texture = entry.texture.get();
    out->material = entry.material;
    out->kind = entry.kind;
    out->selected = entryIndex == CurrentEntry;
    return true;
}
