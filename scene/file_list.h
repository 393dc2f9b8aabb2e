// The folder file list that every browsing screen shows: the entries of one folder (its
// sub-folders and the files of the kinds the screen accepts) or, at the top level, the drives
// and three special folders; eight entries a page. GUI thread only; the loader threads see
// copies of entries.
#pragma once

#ifdef PICTOVA_SCENE_ENGINE
#error "the scene engine reaches the browse screen only through SceneHooks (scene/scene_hooks.h)"
#endif

#include <windows.h>
#include <d3d9.h>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/file_kind.h"
#include "foundation/win_handles.h"
#include "scene/scene_hooks.h"

constexpr int EntriesPerPage = 8;

// One entry. Copies share the texture (each copy holds its own reference).
struct CFileItem {
    CFileItem();
    // The static icon entries: at most the first 252 characters of the path, and the kind.
    CFileItem(const std::wstring& imagePath, FileKind itemKind);

    // Drops the card texture: no size, needsLoad 1.
    void ReleaseTexture();

    std::wstring path;  // full path; "C:" for a drive; a special folder's folder path
    std::wstring name;  // display name
    uint64_t size = 0;  // the full file size (sorting by size uses all 64 bits)
    FILETIME creationTime{};
    FILETIME writeTime{};  // the file's last change: a card made before it shows the old picture
    FileKind kind = 0;  // exactly one kind bit
    int imageWidth = 0;  // of the image the texture was made from; 0 without texture
    int imageHeight = 0;
    ComPtr<IDirect3DTexture9> texture;
    D3DMATERIAL9 material;  // MaterialAllGrey marks an entry that is in the selection tray
    BYTE needsLoad = 1;
    BYTE loadFailed = 0;
};

// Kinds entered on a tap, and kinds opened (photos and albums).
inline bool IsFolderLike(FileKind kind)
{
    return (kind & (FileKindFolder | FileKindDrive | FileKindMyDocuments | FileKindDesktop | FileKindMyPictures)) != 0;
}
inline bool IsOpenable(FileKind kind) { return (kind & 63) != 0; }

struct FileListState {
    std::vector<CFileItem> entries;
    int currentPage = 0;
    int previousPage = 0;  // the other page the 16 page items hold
    int pageCount = 0;     // (count + 7) / 8
    int currentSlot = 0;   // page item (0 ... 15) of the touched or selected entry
    int zoomStep = 0;      // 0, -1 or -2: a card stands at z = (1 + 0.25 x zoomStep) x 300
    // Bumped whenever the entries are replaced or reordered; loader results carry the value
    // they were asked for, so results for an older list are dropped.
    unsigned generation = 0;

    int count() const { return static_cast<int>(entries.size()); }
    bool Has(int entry) const { return entry >= 0 && entry < count(); }
};
extern FileListState FileList;

// The folder listed; empty for the top level (drives and special folders).
extern std::wstring CurrentFolder;
// Index of the selected entry of the list, -1 for none.
extern int CurrentEntry;

// Where the viewer was opened from on the browse screen. The viewer keeps photoPath on the
// photo it shows; back on the browse screen the photo is found again by its path.
struct ViewerOrigin {
    int rememberedEntry = -1;  // -1: the viewer was not opened from the browse screen
    int currentPage = 0;
    int previousPage = 0;
    std::wstring photoPath;   // the viewer's current photo
    std::wstring photoFolder;  // photoPath without its file name
    std::wstring listFolder;   // CurrentFolder when the viewer was opened
};
extern ViewerOrigin ViewerReturn;

// The sort kinds of the picker screens.
enum SortKind : int { SortNone = 0, SortByName = 1, SortByTime = 2, SortBySize = 3, SortByKind = 4 };
// The sort kinds in force on the upload picker and the album browser (set by their tabs; the
// album browser starts by name).
extern int UploadPickerSortKind;
extern int AlbumBrowserSortKind;

// Appends the visible sub-folders and the visible files whose kind is in the mask. Entries
// whose full path would not fit in 259 characters are left out. True also when the folder
// cannot be listed; false for an empty folder text or when memory ran out (what was found stays).
bool ScanFolder(const std::wstring& folder, std::vector<CFileItem>& out, FileKind mask);
// Appends the drives ("C:") and then Desktop, My Documents and My Pictures (those the shell
// can name). False when there is no drive.
bool ScanRoot(std::vector<CFileItem>& out);
// Replaces the entries by a new scan (the top level for an empty folder); returns the count.
int LoadFolderEntries(const std::wstring& folder, FileKind mask);
// Frees the entries; while the device is lost only their textures go and the array stays.
void FreeFileList();
// The selection after a reload: the viewer's photo when coming back from it, else the first
// photo or album of the first page.
void SelectFirstOpenableEntry();
// Folders first, each group in the order of the sort kind; stable. Nothing at the top level.
void SortFileList(int sortKind);
// The same order on any array (pure).
void SortEntries(std::vector<CFileItem>& entries, int sortKind);
// Up to maxCount photo or album files of the folder whose kind is in the mask, as full paths.
bool ListImageFiles(const std::wstring& folder, FileKind mask, int maxCount, std::vector<std::wstring>& out);
// The index of the entry with this path (exact), or -1.
int FindEntryByPath(const std::wstring& path);
// What the draw code needs of an entry of FileList (selected: it is CurrentEntry); false for an
// index outside the list.
bool LookUpListEntry(int entryIndex, EntryLook* out);
