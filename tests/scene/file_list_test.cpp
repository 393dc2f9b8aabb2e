// The folder file list: what a scan lists, paging numbers, the picker screens' sort orders,
// the selection after a reload, and the photo files a folder card shows.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cwctype>
#include <random>
#include <string>
#include <vector>

#include "foundation/path_helpers.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"
#include "scene/file_list.h"
#include "scene/page_items.h"
#include "scene/render_device.h"
#include "scene/scene_hooks.h"
#include "scene/selection_tray.h"
#include "scene/textures.h"
#include "scene_environment.h"
#include "support/temp_folder.h"

namespace {

// Each wchar_t is cut to one char, which is enough for the plain ASCII names used here. The result
// goes only into traces and failure messages, so a character that doesn't survive the cut can't
// change a comparison.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// For scans, whose order is up to the file system. The comparison is by character code, so
// capitals come before small letters and an expected list must read "Sub", "a.jpg", not the other
// way round.
std::vector<std::wstring> SortedNames(const std::vector<CFileItem>& entries)
{
    std::vector<std::wstring> names;
    for (const CFileItem& entry : entries)
        names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

// For tests in which the order itself is the result, so nothing is sorted here.
std::vector<std::wstring> NamesInOrder(const std::vector<CFileItem>& entries)
{
    std::vector<std::wstring> names;
    for (const CFileItem& entry : entries)
        names.push_back(entry.name);
    return names;
}

// Splits a 64-bit tick count into the two halves of a FILETIME: 2^32 + 1 becomes low 1 and high 1.
// The sort tests rely on this to build times that differ only in the high half.
FILETIME TimeOf(uint64_t value)
{
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(value);
    time.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return time;
}

// Builds an entry in memory only; no file has to exist under C:\list. Tests that look an entry up
// by path depend on this prefix. The time goes into creationTime, the field that sorting by time
// compares.
CFileItem Entry(const std::wstring& name, FileKind kind, uint64_t size = 0, uint64_t time = 0)
{
    CFileItem entry;
    entry.path = L"C:\\list\\" + name;
    entry.name = name;
    entry.kind = kind;
    entry.size = size;
    entry.creationTime = TimeOf(time);
    return entry;
}

// The hidden attribute needs extended attributes on the host's file system under Wine.
bool MakeHidden(const std::wstring& path)
{
    // The attribute is read back because a successful call alone does not prove that the file
    // system kept it. Callers skip their test on false.
    return SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN) &&
           (GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0;
}

// Every test starts from an empty list on the browse screen and leaves the program-wide
// state as it found it.
class FileListTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Saving comes before the first FreeFileList, which sets CurrentEntry to -1 and would
        // otherwise lose the value to be restored.
        savedFolder_ = CurrentFolder;
        savedEntry_ = CurrentEntry;
        savedScreen_ = CurrentScreen;
        savedLost_ = DeviceLost;
        savedViewer_ = ViewerReturn;
        savedSorts_[0] = UploadPickerSortKind;
        savedSorts_[1] = AlbumBrowserSortKind;
        // Must come before FreeFileList: while the device counts as lost, that call keeps the
        // entries instead of emptying the list.
        DeviceLost = 0;
        FreeFileList();
        CurrentFolder.clear();
        CurrentEntry = -1;
        CurrentScreen = 0;
        ViewerReturn = ViewerOrigin();
        UploadPickerSortKind = SortNone;
        AlbumBrowserSortKind = SortNone;
    }
    void TearDown() override
    {
        // A test may end with DeviceLost still set, so it is cleared first to let the list really
        // empty. The saved flag goes back only after that.
        DeviceLost = 0;
        FreeFileList();
        CurrentFolder = savedFolder_;
        // Restored after FreeFileList, which resets the selection to -1.
        CurrentEntry = savedEntry_;
        CurrentScreen = savedScreen_;
        DeviceLost = savedLost_;
        ViewerReturn = savedViewer_;
        UploadPickerSortKind = savedSorts_[0];
        AlbumBrowserSortKind = savedSorts_[1];
    }

private:
    std::wstring savedFolder_;
    int savedEntry_ = -1;
    int savedScreen_ = 0;
    BYTE savedLost_ = 0;
    ViewerOrigin savedViewer_;
    // Index 0 holds the upload picker's sort kind, index 1 the album browser's.
    int savedSorts_[2] = {};
};

TEST_F(FileListTest, EntriesStartWhiteAndUnloaded)
{
    const CFileItem plain;
    // The 300-character path is deliberately longer than an entry keeps; the constructor cuts it
    // to 252 characters, as checked below.
    const CFileItem icon(std::wstring(300, L'p'), FileKindMyPictures);
    for (const CFileItem* entry : {&plain, &icon}) {
        EXPECT_EQ(entry->needsLoad, 1);
        EXPECT_EQ(entry->loadFailed, 0);
        EXPECT_FALSE(entry->texture);
        EXPECT_FLOAT_EQ(entry->material.Power, 2.0f);
        for (const D3DCOLORVALUE& c : {entry->material.Diffuse, entry->material.Ambient, entry->material.Specular,
                                       entry->material.Emissive}) {
            // White with full opacity is 1 in all four channels, so the sum is 4.
            EXPECT_FLOAT_EQ(c.r + c.g + c.b + c.a, 4.0f);
        }
    }
    EXPECT_EQ(plain.kind, 0u);
    EXPECT_EQ(icon.path.size(), 252u);
    // This constructor takes only a path and a kind; the name stays empty until someone sets it.
    EXPECT_TRUE(icon.name.empty());
    EXPECT_EQ(icon.kind, FileKindMyPictures);
}

TEST_F(FileListTest, TopLevelListsDrivesThenSpecialFoldersAndIsNeverSorted)
{
    std::vector<std::wstring> expected;
    const DWORD drives = GetLogicalDrives();
    // Bit 0 of the drive mask is A:, bit 2 is C:, and so on. The expected text is the letter and
    // colon without a trailing backslash, in letter order.
    for (int bit = 0; bit < 26; ++bit) {
        if (drives & (1u << bit))
            expected.push_back(std::wstring{static_cast<wchar_t>(L'A' + bit), L':'});
    }
    // Marks where drives end and special folders begin in the expected list; the name check at the
    // end uses the same border.
    const size_t driveCount = expected.size();
    ASSERT_GT(driveCount, 0u);
    const struct {
        int csidl;
        FileKind kind;
    } specials[] = {{CSIDL_DESKTOPDIRECTORY, FileKindDesktop},
                    {CSIDL_PERSONAL, FileKindMyDocuments},
                    {CSIDL_MYPICTURES, FileKindMyPictures}};
    // Runs parallel to expected: each path pushed below needs its kind pushed too, or the
    // comparison by index goes out of step.
    std::vector<FileKind> expectedKinds(driveCount, FileKindDrive);
    for (const auto& special : specials) {
        wchar_t path[MAX_PATH] = {};
        if (SUCCEEDED(SHGetFolderPathW(nullptr, special.csidl, nullptr, SHGFP_TYPE_CURRENT, path)) && path[0]) {
            expected.push_back(path);
            expectedKinds.push_back(special.kind);
        }
    }
    ASSERT_EQ(expected.size(), driveCount + 3) << "the prefix names all three special folders";

    // The album browser sorts whatever it loads, but never the top level.
    CurrentScreen = 8;
    AlbumBrowserSortKind = SortByName;
    EXPECT_EQ(LoadFolderEntries(L"", FileKindAllButPdf), static_cast<int>(expected.size()));
    // Relies on the sort kinds being consecutive numbers from SortByName to SortByKind.
    // CurrentFolder is empty after SetUp, which is what makes SortFileList refuse each of them.
    for (int sortKind = SortByName; sortKind <= SortByKind; ++sortKind)
        SortFileList(sortKind);
    ASSERT_EQ(FileList.entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(FileList.entries[i].path, expected[i]);
        EXPECT_EQ(FileList.entries[i].kind, expectedKinds[i]);
        // Only a drive's name equals its path. What a special folder is called is left open here.
        if (i < driveCount) {
            EXPECT_EQ(FileList.entries[i].name, expected[i]);
        }
    }
}

TEST_F(FileListTest, ScanListsVisibleFoldersWhateverTheMaskAndFilesOfTheMask)
{
    TempFolder temp;
    for (const wchar_t* name : {L"a.jpg", L"b.album", L"c.pdf", L"d.txt", L"e.TIFF", L"h.jpg"})
        ASSERT_TRUE(TempFolder::MakeFile(temp.Child(name), "12345"));
    // x.jpg is a folder with a photo's extension. It has to be listed under every mask, and as a
    // folder, so the extension must not decide before the directory attribute does.
    for (const wchar_t* name : {L"Sub", L"x.jpg", L"HiddenSub"})
        ASSERT_TRUE(TempFolder::MakeFolder(temp.Child(name)));
    if (!MakeHidden(temp.Child(L"h.jpg")) || !MakeHidden(temp.Child(L"HiddenSub")))
        GTEST_SKIP() << "this file system keeps no hidden attribute under Wine";

    // The text file appears in no row, not even under FileKindAllButPdf: a file whose kind is
    // unknown is left out whatever the mask. The hidden file and hidden folder are missing
    // everywhere too.
    const struct {
        FileKind mask;
        std::vector<std::wstring> names;  // sorted
    } rows[] = {
        {FileKindAllButPdf, {L"Sub", L"a.jpg", L"b.album", L"e.TIFF", L"x.jpg"}},
        {FileKindAlbums, {L"Sub", L"b.album", L"x.jpg"}},
        {FileKindAnyImage, {L"Sub", L"a.jpg", L"e.TIFF", L"x.jpg"}},
        {FileKindPdf, {L"Sub", L"c.pdf", L"x.jpg"}},
    };
    for (const auto& row : rows) {
        // The folder may be given with or without a trailing backslash; both must give the same
        // entry paths, with exactly one separator before the name.
        for (const std::wstring& folder : {temp.path(), temp.path() + L"\\"}) {
            SCOPED_TRACE("mask " + std::to_string(row.mask) + " folder " + Narrow(folder));
            std::vector<CFileItem> entries;
            EXPECT_TRUE(ScanFolder(folder, entries, row.mask));
            EXPECT_EQ(SortedNames(entries), row.names);
            for (const CFileItem& entry : entries) {
                EXPECT_EQ(entry.path, temp.Child(entry.name));
                const bool isFolder = entry.name == L"Sub" || entry.name == L"x.jpg";
                // GetFileKind sees only the name and would take x.jpg for a photo, hence the
                // separate answer for the two folders.
                EXPECT_EQ(entry.kind, isFolder ? FileKindFolder : GetFileKind(entry.name)) << Narrow(entry.name);
                if (!isFolder) {
                    // The files were written with the five bytes "12345".
                    EXPECT_EQ(entry.size, 5u);
                }
            }
        }
    }

    std::vector<CFileItem> entries;
    // Only an empty path makes the scan return false. A folder that doesn't exist gives true with
    // no entries, so a caller can't tell it from an empty folder by the return value.
    EXPECT_FALSE(ScanFolder(L"", entries, FileKindAllButPdf));
    EXPECT_TRUE(ScanFolder(temp.Child(L"gone"), entries, FileKindAllButPdf));
    EXPECT_TRUE(entries.empty());
}

TEST_F(FileListTest, EntriesWhosePathPassesTheLimitAreListedButNotPreviewed)
{
    TempFolder temp;
    // The longest path that still fits has MaxPathChars - 1 characters. The names below are
    // measured against its parent folder to land exactly on either side of the limit.
    const std::wstring longest = temp.PathOfLength(MaxPathChars - 1);
    const std::wstring parent = longest.substr(0, longest.rfind(L'\\'));
    // The second 1 taken off is the backslash between the parent and the name.
    const size_t room = MaxPathChars - 1 - parent.size() - 1;  // name characters that still fit
    // Also keeps room - 4 below from wrapping round, since size_t has no negative values.
    ASSERT_GT(room, 10u);
    // The extension takes 4 characters. With a room of 20, this name has 16 + 4 = 20 and just
    // fits, the next has 17 + 4 = 21, and the folder name has 21 as well, so both are one too
    // long.
    const std::wstring fits = std::wstring(room - 4, L'a') + L".jpg";
    const std::wstring tooLong = std::wstring(room - 3, L'b') + L".jpg";
    const std::wstring longFolder(room + 1, L'c');
    ASSERT_TRUE(TempFolder::MakeFile(parent + L"\\" + fits));
    ASSERT_TRUE(TempFolder::MakeFile(parent + L"\\" + tooLong));
    ASSERT_TRUE(TempFolder::MakeFolder(parent + L"\\" + longFolder));

    // The folder does not look empty: every entry is there, the ones too long to open as well
    // (the browse screen says so when one is tapped).
    std::vector<CFileItem> entries;
    EXPECT_TRUE(ScanFolder(parent, entries, FileKindAllButPdf));
    std::vector<std::wstring> names;
    for (const CFileItem& entry : entries) {
        names.push_back(entry.name);
        EXPECT_EQ(entry.path, parent + L"\\" + entry.name);
        // FitsPathLimit is what separates the entries: the scan lists all three, and only the one
        // at the exact limit passes.
        EXPECT_EQ(FitsPathLimit(entry.path), entry.name == fits);
    }
    std::sort(names.begin(), names.end());
    // The names start with a, b and c, so this is also their sorted order.
    EXPECT_EQ(names, (std::vector<std::wstring>{fits, tooLong, longFolder}));

    // A folder's card shows only photos that can be opened.
    std::vector<std::wstring> paths;
    EXPECT_TRUE(ListImageFiles(parent, FileKindAnyImage, 5, paths));
    // Up to 5 photos were asked for, so the overlong one is missing because of its path and not
    // because the count ran out.
    EXPECT_EQ(paths, std::vector<std::wstring>{parent + L"\\" + fits});
}

TEST_F(FileListTest, ReloadPagesEightEntriesAPageAndHoldsTheSecondPage)
{
    // The page count is the entry count divided by 8 and rounded up: 8 gives 1, 9 gives 2, 17
    // gives 3. previousPage is 1 as soon as a second page exists, and 0 otherwise.
    const struct {
        int count;
        int pageCount;
        int previousPage;
    } rows[] = {{0, 0, 0}, {1, 1, 0}, {8, 1, 0}, {9, 2, 1}, {16, 2, 1}, {17, 3, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE("count " + std::to_string(row.count));
        TempFolder temp;
        for (int i = 0; i < row.count; ++i)
            ASSERT_TRUE(TempFolder::MakeFile(temp.Child(L"p" + std::to_wstring(i) + L".png")));
        CurrentFolder = temp.path() + L"\\";
        // Stale values from an earlier visit, different from what a reload sets, so that a reset
        // which didn't happen would show.
        FileList.currentPage = 2;
        FileList.currentSlot = 9;
        // Only a change of the generation is checked, not the size of the step. It has to change
        // even when the new list is empty.
        const unsigned generation = FileList.generation;
        ReloadFileList(FileKindAllButPdf);
        EXPECT_EQ(FileList.count(), row.count);
        EXPECT_EQ(FileList.pageCount, row.pageCount);
        EXPECT_EQ(FileList.previousPage, row.previousPage);
        EXPECT_EQ(FileList.currentPage, 0);
        EXPECT_NE(FileList.generation, generation);
        // All files here are photos, so the first openable entry is number 0. An empty list has no
        // selection, which is -1.
        EXPECT_EQ(CurrentEntry, row.count > 0 ? 0 : -1);
        EXPECT_EQ(FileList.currentSlot, 0);
    }
}

TEST_F(FileListTest, ReloadOnTheRotateAndPickerScreensGreysThePhotosInTheTray)
{
    TempFolder temp;
    for (const wchar_t* name : {L"a.jpg", L"b.jpg", L"c.jpg"})
        ASSERT_TRUE(TempFolder::MakeFile(temp.Child(name)));
    CurrentFolder = temp.path() + L"\\";
    // SetUp and TearDown don't cover the tray, which outlives a single test, so this test clears
    // it at both ends.
    SelectionTray.Clear();
    SelectionTray.Add(CurrentFolder + L"b.jpg");
    // Has the same file name as a listed photo but another folder. Since a.jpg must not turn grey,
    // the match has to be on the whole path.
    SelectionTray.Add(L"C:\\Elsewhere\\a.jpg");
    const struct {
        int screen;
        bool grey;
    } rows[] = {{ScreenBrowse, false}, {ScreenRotate, true}, {ScreenSaveAs, false}, {ScreenAlbumPicker, true},
                {ScreenUploadPicker, true}, {ScreenAlbumBrowser, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.screen);
        CurrentScreen = row.screen;
        // The screen is set before the reload, and the list is loaded anew for each row, so no
        // state of the previous screen's entries can carry over.
        ReloadFileList(FileKindAllButPdf);
        ASSERT_EQ(FileList.count(), 3);
        for (const CFileItem& entry : FileList.entries)
            EXPECT_EQ(IsGreyedForTray(entry), row.grey && entry.name == L"b.jpg") << entry.name.c_str();
    }
    SelectionTray.Clear();
}

TEST_F(FileListTest, ReloadOfAVanishedFolderShowsTheTopLevel)
{
    std::wstring gone;
    {
        // The folder exists only inside this block. Afterwards its path is well formed but leads
        // nowhere, like that of a folder deleted while it was shown.
        TempFolder temp;
        gone = temp.path() + L"\\";
    }
    CurrentFolder = gone;
    ReloadFileList(FileKindAllButPdf);
    EXPECT_TRUE(CurrentFolder.empty());
    ASSERT_GT(FileList.count(), 0);
    // Drives come first on the top level, so a drive in place 0 identifies it.
    EXPECT_EQ(FileList.entries[0].kind, FileKindDrive);
}

// The 3-D window hands drive changes and a vanished folder to the list through its hooks.
TEST_F(FileListTest, DriveChangesListTheTopLevelAgainOnlyWhileItIsShownAndAVanishedFolderIsForgotten)
{
    // The fixture doesn't save the hook table. It is copied here as a whole and put back in the
    // last line of the test.
    const SceneHookTable savedHooks = SceneHooks;
    InstallBrowseHooks();
    TempFolder temp;
    ASSERT_TRUE(TempFolder::MakeFile(temp.Child(L"a.png")));
    CurrentFolder = temp.path() + L"\\";
    ReloadFileList(FileKindAllButPdf);
    ASSERT_EQ(FileList.count(), 1);

    // A folder is shown, so the hook has to leave the list alone; reloading the top level here
    // would throw the user out of the folder.
    SceneHooks.drivesChanged();
    EXPECT_EQ(FileList.count(), 1) << "a folder's list stays";
    EXPECT_EQ(FileList.entries[0].name, L"a.png");

    // This hook empties CurrentFolder. An empty folder path is what the next drivesChanged takes
    // to mean that the top level is shown.
    SceneHooks.forgetFolder();
    EXPECT_TRUE(CurrentFolder.empty());
    SceneHooks.drivesChanged();
    ASSERT_GT(FileList.count(), 0);
    EXPECT_EQ(FileList.entries[0].kind, FileKindDrive) << "the top level is listed again";
    SceneHooks = savedHooks;
}

TEST_F(FileListTest, SortOrdersEachGroupByItsKeyAndKeepsEqualsInOrder)
{
    // The low 32 bits of this value are zero. A comparison that dropped the high half would put
    // "four" first and see "big", 2^32 + 10, as equal to "ten". The time row uses 2^32 + 1 for the
    // same purpose.
    constexpr uint64_t FourGiB = 1ull << 32;
    // The bare kind numbers are single bits: 64 folder, 32 album, 16 PNG, 8 TIFF, 4 GIF, 2 JPEG, 1
    // BMP. Sorting by kind runs from the highest bit down. SortNone returns the list untouched,
    // while the unknown kind 9 still moves folders to the front.
    const struct {
        const char* what;
        int sortKind;
        std::vector<CFileItem> entries;
        std::vector<std::wstring> order;
    } rows[] = {
        {"kind: folders first, then albums, PNG, TIFF, GIF, JPEG, BMP",
         SortByKind,
         {Entry(L"a.bmp", 1), Entry(L"F1", 64), Entry(L"b.album", 32), Entry(L"c.png", 16), Entry(L"F2", 64),
          Entry(L"d.jpg", 2), Entry(L"e.tif", 8), Entry(L"f.gif", 4), Entry(L"g.png", 16)},
         {L"F1", L"F2", L"b.album", L"c.png", L"g.png", L"e.tif", L"f.gif", L"d.jpg", L"a.bmp"}},
        {"name: letter case ignored, equal names keep their order",
         SortByName,
         {Entry(L"Beta.jpg", 2), Entry(L"alpha.jpg", 2), Entry(L"BETA.JPG", 2), Entry(L"Alpha.jpg", 2)},
         {L"alpha.jpg", L"Alpha.jpg", L"Beta.jpg", L"BETA.JPG"}},
        {"name: upper-case B after lower-case a, folders sorted among themselves",
         SortByName,
         {Entry(L"B.jpg", 2), Entry(L"zeta", 64), Entry(L"a.jpg", 2), Entry(L"Yard", 64)},
         {L"Yard", L"zeta", L"a.jpg", L"B.jpg"}},
        {"size: all 64 bits count",
         SortBySize,
         {Entry(L"big", 2, FourGiB + 10), Entry(L"ten", 2, 10), Entry(L"twenty", 2, 20), Entry(L"four", 2, FourGiB),
          Entry(L"ten2", 2, 10)},
         {L"ten", L"ten2", L"twenty", L"four", L"big"}},
        {"time: oldest first, equal times keep their order",
         SortByTime,
         {Entry(L"t3", 1, 0, 3), Entry(L"t1", 1, 0, 1), Entry(L"high", 1, 0, FourGiB + 1), Entry(L"t2", 1, 0, 2),
          Entry(L"t1b", 1, 0, 1)},
         {L"t1", L"t1b", L"t2", L"t3", L"high"}},
        {"no sort kind: nothing moves",
         SortNone,
         {Entry(L"b.jpg", 2), Entry(L"F", 64), Entry(L"a.jpg", 2)},
         {L"b.jpg", L"F", L"a.jpg"}},
        {"an unknown sort kind only puts the folders first",
         9,
         {Entry(L"b.jpg", 2), Entry(L"F", 64), Entry(L"a.jpg", 2)},
         {L"F", L"b.jpg", L"a.jpg"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // SortEntries works in place and the table is const, so it gets a copy.
        std::vector<CFileItem> entries = row.entries;
        SortEntries(entries, row.sortKind);
        EXPECT_EQ(NamesInOrder(entries), row.order);
    }
}

// The order the sort must give, written the plain way: folders first, then a stable
// insertion sort of each group.
bool OrdersBefore(const CFileItem& a, const CFileItem& b, int sortKind)
{
    // Takes its text by value, so the entry's own name is not changed by lowering it.
    auto lower = [](std::wstring text) {
        for (wchar_t& c : text)
            c = static_cast<wchar_t>(towlower(c));
        return text;
    };
    switch (sortKind) {
    case SortByName:
        return lower(a.name) < lower(b.name);
    // CompareFileTime gives a negative number when the first time is earlier, so the oldest comes
    // first.
    case SortByTime:
        return CompareFileTime(&a.creationTime, &b.creationTime) < 0;
    case SortBySize:
        return a.size < b.size;
    case SortByKind:
        // Greater, unlike the other cases: the higher kind bit comes first.
        return a.kind > b.kind;
    }
    // With no known key no entry comes before another, and the stable sort leaves each group as it
    // was.
    return false;
}

// Returns indexes into entries instead of moving them. For photos B, a, b sorted by name the order
// grows as {0}, then {1, 0} because a goes before B, then {1, 0, 2} because b equals B and stays
// behind it.
std::vector<size_t> InsertionSortOrder(const std::vector<CFileItem>& entries, int sortKind)
{
    std::vector<size_t> order;
    // Two passes over the same entries: folders on the first, everything else on the second.
    for (int folders = 1; folders >= 0; --folders) {
        // The lower bound for moving an entry forward. Without it a photo whose name sorts early
        // would slide in among the folders.
        const size_t groupStart = order.size();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (((entries[i].kind & FileKindFolder) != 0) != (folders == 1))
                continue;
            size_t place = order.size();
            order.push_back(i);
            // OrdersBefore is strict, so the walk stops at an equal entry. That is what makes the
            // reference order stable.
            while (place > groupStart && OrdersBefore(entries[i], entries[order[place - 1]], sortKind)) {
                order[place] = order[place - 1];
                --place;
            }
            order[place] = i;
        }
    }
    return order;
}

TEST_F(FileListTest, SortGivesTheOrderOfAStableInsertionSortOnRandomEntries)
{
    // A fixed seed gives the same entries on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    // Both letter cases and an accented pair test the case folding. The underscore lies between
    // the capitals and the small letters, so it sorts before "a" when names are lowered but after
    // "A" when they are raised.
    const wchar_t letters[] = L"aAbBzZ_9\u00e9\u00c9.";
    const FileKind kinds[] = {1, 2, 4, 8, 16, 32, 64};
    std::vector<CFileItem> entries;
    for (int i = 0; i < 2000; ++i) {
        std::wstring name;
        // ARRAYSIZE counts the terminating null, which must not end up in a name; hence the 1
        // taken off.
        for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n)
            name += letters[random() % (ARRAYSIZE(letters) - 1)];
        // Only 50 different times for 2000 entries, so there are many equal keys and an unstable
        // sort would be noticed.
        CFileItem entry = Entry(name, kinds[random() % ARRAYSIZE(kinds)], 0, random() % 50);
        // Three possible high halves and 40 low ones make 120 sizes: many repeats, and many pairs
        // that agree in the low 32 bits alone.
        entry.size = (static_cast<uint64_t>(random() % 3) << 32) | (random() % 40);
        entry.path = std::to_wstring(i);  // the identity the orders are compared by
        entries.push_back(entry);
    }
    for (int sortKind = SortByName; sortKind <= SortByKind; ++sortKind) {
        SCOPED_TRACE("sort kind " + std::to_string(sortKind));
        std::vector<CFileItem> sorted = entries;
        SortEntries(sorted, sortKind);
        const std::vector<size_t> expected = InsertionSortOrder(entries, sortKind);
        ASSERT_EQ(sorted.size(), expected.size());
        // Differences are counted and checked once, so a wrong order gives one failure line and
        // not up to 2000.
        size_t mismatches = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            mismatches += sorted[i].path != entries[expected[i]].path;
        EXPECT_EQ(mismatches, 0u);
    }
}

TEST_F(FileListTest, SortingTheListResetsPagingAndKeepsTheSelectedFileSelected)
{
    // The folder need not exist, but the path must not be empty, because SortFileList refuses to
    // sort the top level.
    CurrentFolder = L"C:\\list\\";
    // Ten names in falling order, so sorting by name turns entry i into entry 9 - i and every
    // entry moves.
    for (const wchar_t* name : {L"j.jpg", L"i.jpg", L"h.jpg", L"g.jpg", L"f.jpg", L"e.jpg", L"d.jpg", L"c.jpg",
                                L"b.jpg", L"a.jpg"})
        FileList.entries.push_back(Entry(name, FileKindJpeg));
    FileList.currentPage = 1;
    FileList.previousPage = 0;
    FileList.pageCount = 2;
    FileList.currentSlot = 9;
    CurrentEntry = 1;  // i.jpg
    unsigned generation = FileList.generation;

    SortFileList(SortByName);
    EXPECT_EQ(FileList.entries.front().name, L"a.jpg");
    // i.jpg was entry 1 and is now 9 - 1 = 8. The selection follows the file, although paging
    // returns to the first page and entry 8 lies on the second.
    EXPECT_EQ(CurrentEntry, 8);
    EXPECT_EQ(FileList.currentPage, 0);
    EXPECT_EQ(FileList.previousPage, 1);
    EXPECT_EQ(FileList.pageCount, 2);
    EXPECT_EQ(FileList.currentSlot, 0);
    EXPECT_NE(FileList.generation, generation);

    // Refused: no sort kind, or the top level.
    generation = FileList.generation;
    // The generation is noted again just before, so an unchanged number afterwards shows that
    // neither refused call touched the list.
    SortFileList(SortNone);
    CurrentFolder.clear();
    // The sort kind is a valid one this time, so only the empty folder can be the reason for the
    // refusal.
    SortFileList(SortBySize);
    EXPECT_EQ(FileList.generation, generation);
    EXPECT_EQ(CurrentEntry, 8);
}

TEST_F(FileListTest, PickerScreensSortWhatTheyLoad)
{
    TempFolder temp;
    for (const wchar_t* name : {L"c.album", L"A.album", L"b.album"})
        ASSERT_TRUE(TempFolder::MakeFile(temp.Child(name)));
    // By name alone this folder would come last. Its first place in the expected order shows that
    // folders are grouped before the names are compared.
    ASSERT_TRUE(TempFolder::MakeFolder(temp.Child(L"z")));
    const struct {
        int screen;
        int uploadSort;
        int albumSort;
    } rows[] = {{7, SortByName, SortNone}, {8, SortNone, SortByName}};
    // Screen 7 must use the upload picker's sort kind and screen 8 the album browser's. The other
    // one is SortNone in each row, so reading the wrong variable would leave the list unsorted.
    for (const auto& row : rows) {
        SCOPED_TRACE("screen " + std::to_string(row.screen));
        CurrentScreen = row.screen;
        UploadPickerSortKind = row.uploadSort;
        AlbumBrowserSortKind = row.albumSort;
        // The count is 4 and not 3 because the album mask doesn't filter folders.
        EXPECT_EQ(LoadFolderEntries(temp.path(), FileKindAlbums), 4);
        EXPECT_EQ(NamesInOrder(FileList.entries), (std::vector<std::wstring>{L"z", L"A.album", L"b.album", L"c.album"}));
    }
}

TEST_F(FileListTest, SelectionAfterAReload)
{
    // Lists of `count` entries whose first `folders` are folders and the rest photos.
    const struct {
        const char* what;
        int count;
        int folders;
        int screen;
        bool fromViewer;
        int viewerPhoto;  // entry whose path the viewer shows; -1 for a file no longer listed
        int entry;
        int currentPage;
        int previousPage;
        // The slot counts from the first entry of the lower of the two pages held. Entry 12 is on
        // page 1 with page 2 beside it: 12 - 8 = slot 4. Entry 17 is on page 2, the last, with
        // page 1 beside it: 17 - 8 = slot 9.
        int slot;
    } rows[] = {
        {"first photo of the first page", 6, 2, 0, false, 0, 2, 0, 0, 2},
        {"only folders", 3, 3, 0, false, 0, -1, 0, 0, 7},
        {"a first page of only folders", 12, 8, 0, false, 0, -1, 0, 1, 7},
        {"no entries", 0, 0, 0, false, 0, -1, 0, 0, 7},
        {"the viewer's photo on a middle page", 20, 1, 0, true, 12, 12, 1, 2, 4},
        {"the viewer's photo on the last page", 20, 1, 0, true, 17, 17, 2, 1, 9},
        {"the viewer's photo on the only page", 5, 1, 0, true, 3, 3, 0, 0, 3},
        {"the viewer's photo is gone", 20, 1, 0, true, -1, 1, 0, 1, 1},
        {"the viewer's photo is gone from a list of folders", 4, 4, 0, true, -1, -1, 0, 0, 7},
        {"another screen ignores the viewer", 20, 1, 7, true, 12, 1, 0, 1, 1},
    };
    // Without a viewer photo only the first page is searched: with 12 entries of which 8 are
    // folders, the first photo is entry 8 on the second page, and nothing gets selected.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FreeFileList();
        for (int i = 0; i < row.count; ++i) {
            const std::wstring number = std::to_wstring(i);
            FileList.entries.push_back(i < row.folders ? Entry(L"f" + number, FileKindFolder)
                                                       : Entry(L"p" + number + L".jpg", FileKindJpeg));
        }
        // Rounds up to whole pages of 8: 12 entries make 2 pages, 20 make 3.
        FileList.pageCount = (row.count + 7) / 8;
        FileList.currentPage = 0;
        FileList.previousPage = row.count > 8 ? 1 : 0;
        // A marker value. Rows that select nothing expect it to be still 7, so in that case the
        // slot is left alone.
        FileList.currentSlot = 7;
        CurrentScreen = row.screen;
        // Beyond the end of every list here, so each row proves that a stale selection is
        // replaced, by -1 if nothing can be selected.
        CurrentEntry = 99;
        ViewerReturn = ViewerOrigin();
        if (row.fromViewer) {
            // Stays 0 even where the photo is entry 12 or 17. The selection therefore has to come
            // from the path and not from this remembered index.
            ViewerReturn.rememberedEntry = 0;
            ViewerReturn.photoPath =
                row.viewerPhoto >= 0 ? FileList.entries[row.viewerPhoto].path : std::wstring(L"C:\\list\\gone.jpg");
        }
        SelectFirstOpenableEntry();
        EXPECT_EQ(CurrentEntry, row.entry);
        EXPECT_EQ(FileList.currentPage, row.currentPage);
        EXPECT_EQ(FileList.previousPage, row.previousPage);
        EXPECT_EQ(FileList.currentSlot, row.slot);
    }
}

TEST_F(FileListTest, BackFromTheViewerTheShownPhotoIsFoundAgainByItsPath)
{
    TempFolder temp;
    ASSERT_TRUE(TempFolder::MakeFolder(temp.Child(L"Sub")));
    for (const wchar_t* name : {L"a.jpg", L"b.png", L"c.gif"})
        ASSERT_TRUE(TempFolder::MakeFile(temp.Child(name)));
    CurrentFolder = temp.path() + L"\\";
    // An index from before the reload. The scan order is not fixed, so the test compares paths and
    // doesn't expect any particular index.
    ViewerReturn.rememberedEntry = 3;
    ViewerReturn.photoPath = CurrentFolder + L"b.png";

    ReloadFileList(FileKindAllButPdf);
    ASSERT_TRUE(FileList.Has(CurrentEntry));
    EXPECT_EQ(FileList.entries[CurrentEntry].path, ViewerReturn.photoPath);

    // With the shown photo gone, the next reload can't find its path and must fall back to the
    // first openable entry.
    ASSERT_TRUE(DeleteFileW(ViewerReturn.photoPath.c_str()));
    ReloadFileList(FileKindAllButPdf);
    ASSERT_TRUE(FileList.Has(CurrentEntry));
    // Works out the expected entry from the list itself, since Sub may come before or after the
    // photos. The loop ends because a.jpg and c.gif are still there.
    int firstPhoto = 0;
    while (!IsOpenable(FileList.entries[firstPhoto].kind))
        ++firstPhoto;
    EXPECT_EQ(CurrentEntry, firstPhoto);
}

TEST_F(FileListTest, ListImageFilesGivesPhotosByKindInAFixedOrder)
{
    TempFolder temp;
    for (const wchar_t* name : {L"a.jpeg", L"b.tiff", L"c.bmp", L"d.png", L"e.gif", L"f.JPG", L"g.album", L"h.txt",
                                L"i.png"})
        ASSERT_TRUE(TempFolder::MakeFile(temp.Child(name)));
    // A folder named like a photo. Together with the hidden i.png it must be left out, so only
    // d.png accounts for the single 16 in the rows.
    ASSERT_TRUE(TempFolder::MakeFolder(temp.Child(L"j.png")));
    if (!MakeHidden(temp.Child(L"i.png")))
        GTEST_SKIP() << "this file system keeps no hidden attribute under Wine";
    // Paths come grouped by rising kind bit: BMP 1, JPEG 2, GIF 4, TIFF 8, PNG 16, the reverse of
    // the list's sort by kind. The limit applies to that order, so 2 of any image gives the BMP
    // and one JPEG.
    const struct {
        FileKind mask;
        int maxCount;
        std::vector<FileKind> kinds;  // of the paths in order
    } rows[] = {
        {FileKindAnyImage, 10, {1, 2, 2, 4, 8, 16}},
        {FileKindAnyImage, 2, {1, 2}},
        {FileKindJpeg, 5, {2, 2}},
        {FileKindTiff, 5, {8}},
        {FileKindAlbums, 2, {32}},
        {FileKindGif | FileKindPng, 5, {4, 16}},
        {FileKindAnyImage, 0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("mask " + std::to_string(row.mask) + " count " + std::to_string(row.maxCount));
        // Starts with an old path to show that the output is replaced, even when nothing is found
        // or the limit is 0.
        std::vector<std::wstring> paths{L"left over"};
        // The result is true only if at least one path was delivered.
        EXPECT_EQ(ListImageFiles(temp.path(), row.mask, row.maxCount, paths), !row.kinds.empty());
        std::vector<FileKind> kinds;
        for (const std::wstring& path : paths) {
            // Kinds are compared and not names, which leaves the order of the two JPEGs open.
            kinds.push_back(GetFileKind(path));
            EXPECT_EQ(path.substr(0, temp.path().size() + 1), temp.path() + L"\\");
        }
        EXPECT_EQ(kinds, row.kinds);
    }
}

TEST_F(FileListTest, FreeingWhileTheDeviceIsLostKeepsTheEntriesWithoutTextures)
{
    for (const wchar_t* name : {L"a.jpg", L"b.jpg"}) {
        CFileItem entry = Entry(name, FileKindJpeg);
        // Makes the entry look loaded, so that the call below has something to reset.
        entry.needsLoad = 0;
        entry.imageWidth = 232;
        entry.imageHeight = 225;
        FileList.entries.push_back(entry);
    }
    CurrentEntry = 1;
    DeviceLost = 1;
    // While the device is lost, the call only marks each entry for loading again and clears its
    // image size. Entries and selection stay, so the same list can be shown once the device is
    // back.
    FreeFileList();
    ASSERT_EQ(FileList.count(), 2);
    for (const CFileItem& entry : FileList.entries) {
        EXPECT_EQ(entry.needsLoad, 1);
        EXPECT_EQ(entry.imageWidth, 0);
        EXPECT_EQ(entry.imageHeight, 0);
    }
    EXPECT_EQ(CurrentEntry, 1);

    DeviceLost = 0;
    const unsigned generation = FileList.generation;
    // The same call with the device present empties the list, drops the selection and changes the
    // generation.
    FreeFileList();
    EXPECT_EQ(FileList.count(), 0);
    EXPECT_EQ(FileList.pageCount, 0);
    EXPECT_EQ(CurrentEntry, -1);
    EXPECT_NE(FileList.generation, generation);
}

// Every switch back to the browse screen lists its folder again: a file that did not change keeps
// the card it had, one changed, replaced or new gets a new one, and while the device is lost no
// card is kept (they went with it).
TEST_F(FileListTest, AReloadKeepsTheCardsOfFilesThatDidNotChange)
{
    if (!SceneAvailable())
        GTEST_SKIP() << "no Direct3D device";
    TempFolder temp;
    for (const wchar_t* name : {L"same.jpg", L"rewritten.jpg", L"resized.jpg", L"gone.jpg"})
        ASSERT_TRUE(TempFolder::MakeFile(temp.Child(name), "12345"));
    // Gives every entry a one-pixel texture in place of a drawn card, with the fields of a
    // finished load. The lambda returns nothing because the ASSERT macros need a void function.
    const auto giveCards = [] {
        for (CFileItem& entry : FileList.entries) {
            const std::vector<BYTE> pixel{1, 2, 3, 4};
            TexturePixels pixels;
            ASSERT_TRUE(MakeTexturePixels(1, 1, pixel.data(), pixel.size(), D3DFMT_A8R8G8B8, MipLevels::One, pixels));
            entry.texture = CreateTextureFromPixels(pixels, TexturePool::Managed);
            ASSERT_TRUE(entry.texture);
            entry.imageWidth = 232;
            entry.imageHeight = 225;
            entry.needsLoad = 0;
        }
    };
    // Hands out the bare pointer without taking a reference, for comparing identity only. The
    // return type is spelled out because the two return statements would otherwise give different
    // types.
    const auto cardOf = [](const wchar_t* name) -> IDirect3DTexture9* {
        for (const CFileItem& entry : FileList.entries)
            if (entry.name == name)
                return entry.texture.get();
        return nullptr;
    };
    ASSERT_EQ(LoadFolderEntries(temp.path(), FileKindAllButPdf), 4);
    giveCards();
    IDirect3DTexture9* const sameCard = cardOf(L"same.jpg");

    // One file written again later, one grown, one deleted, one new.
    const UniqueFile rewritten(CreateFileW(temp.Child(L"rewritten.jpg").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(rewritten.get(), nullptr);
    FILETIME later{};
    GetSystemTimeAsFileTime(&later);
    // One step of the high half is 2^32 units of 100 ns, about 7 minutes, so the new write time
    // clearly differs from the old one.
    later.dwHighDateTime += 1;
    // Only the last-write time is set; the nulls leave creation and access time alone. The size
    // stays 5 bytes, so the time alone must cost this file its card.
    ASSERT_TRUE(SetFileTime(rewritten.get(), nullptr, nullptr, &later));
    // Grows from 5 to 7 bytes.
    ASSERT_TRUE(TempFolder::MakeFile(temp.Child(L"resized.jpg"), "1234567"));
    ASSERT_TRUE(DeleteFileW(temp.Child(L"gone.jpg").c_str()));
    ASSERT_TRUE(TempFolder::MakeFile(temp.Child(L"new.jpg"), "12345"));

    // Still 4 entries, one deleted and one new, so the count alone would not show that anything
    // changed.
    ASSERT_EQ(LoadFolderEntries(temp.path(), FileKindAllButPdf), 4);
    // The same texture object, not merely an equal one: the card was carried over and not made
    // again.
    EXPECT_EQ(cardOf(L"same.jpg"), sameCard);
    for (const CFileItem& entry : FileList.entries) {
        SCOPED_TRACE(Narrow(entry.name));
        const bool kept = entry.name == L"same.jpg";
        EXPECT_EQ(entry.texture.get() != nullptr, kept);
        EXPECT_EQ(entry.needsLoad, kept ? 0 : 1);
        EXPECT_EQ(entry.imageWidth, kept ? 232 : 0);
    }

    // Every entry has a card again and no file changes before the next load, so the lost device is
    // the only reason left for dropping them.
    giveCards();
    DeviceLost = 1;
    ASSERT_EQ(LoadFolderEntries(temp.path(), FileKindAllButPdf), 4);
    for (const CFileItem& entry : FileList.entries)
        EXPECT_FALSE(entry.texture) << Narrow(entry.name);
}

TEST_F(FileListTest, LookUpAndFindStayInsideTheList)
{
    FileList.entries.push_back(Entry(L"a.album", FileKindAlbum));
    FileList.entries.push_back(Entry(L"b.png", FileKindPng));
    // Reused for all lookups, so a successful call must also write selected when it is false; the
    // lookup of entry 0 after that of entry 1 checks this.
    EntryLook look;
    // One below the first index, one past the last, and far outside.
    for (int index : {-1, 2, 1000})
        EXPECT_FALSE(LookUpListEntry(index, &look)) << index;
    ASSERT_TRUE(LookUpListEntry(1, &look));
    EXPECT_EQ(look.kind, FileKindPng);
    EXPECT_EQ(look.texture, nullptr);
    EXPECT_FLOAT_EQ(look.material.Power, 2.0f);
    EXPECT_FALSE(look.selected);
    CurrentEntry = 1;
    ASSERT_TRUE(LookUpListEntry(1, &look));
    EXPECT_TRUE(look.selected) << "the current entry gets the selection frame";
    ASSERT_TRUE(LookUpListEntry(0, &look));
    EXPECT_FALSE(look.selected);

    EXPECT_EQ(FindEntryByPath(L"C:\\list\\b.png"), 1);
    // The comparison is exact, letter case included, although Windows would open the same file
    // under both spellings.
    EXPECT_EQ(FindEntryByPath(L"C:\\list\\B.png"), -1);
    EXPECT_EQ(FindEntryByPath(L""), -1);
}

}  // namespace
