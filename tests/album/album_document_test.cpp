// The album document: its style tables and templates, pages built from side records, page
// selection with photo reduction, style changes and page deletion, and its work folders.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "album/album_document.h"
#include "album/album_folder.h"
#include "album/album_test_support.h"
#include "foundation/image_helpers.h"
#include "support/temp_folder.h"

using namespace albumtest;

namespace {

// RECT is a plain Win32 struct with no operator==, so the four edges are compared one by one. A
// failed check reports only false, not the coordinates.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class AlbumDocumentTest : public testing::Test {
protected:
    // gtest constructs the fixture anew for each test, so tests don't share this object. Albums
    // held in a test's local variables are destroyed before it.
    TempFolder temp;
};

TEST_F(AlbumDocumentTest, StyleTablesAndTemplates)
{
    EXPECT_EQ(CoverStyleTable[3].frontImageName, L"Cover3_L.png");
    EXPECT_EQ(CoverStyleTable[3].backImageName, L"album_backCover_03.PNG");
    EXPECT_EQ(CoverStyleTable[1].fontFace, L"Lucida HandWriting Italic");
    EXPECT_EQ(CoverThumbNames[4], L"cover_041.png");
    // The page style arrays start at style 1, so a style's row is its id minus 1: index 9 names
    // style 10 here, and index 6 below names style 7.
    EXPECT_EQ(PageStyleThumbNames[9], L"wide_open_style_10.png");
    EXPECT_EQ(PageStyleTable[6].rightImageName, L"expand_style_07_right.png");
    // The right-page columns of styles 7, 9 and 10 end at 143 and 276.
    for (int id : {7, 9, 10}) {
        SCOPED_TRACE(testing::Message() << "style " << id);
        EXPECT_EQ(PageStyleTable[id - 1].rightSlots[0].right, 143);
        EXPECT_EQ(PageStyleTable[id - 1].rightSlots[1].right, 276);
    }

    CAlbum album(ProgramModule());
    EXPECT_EQ(album.SetCoverStyle(CoverStyleTable[2]), 1) << "both cover images load";
    // The cover style is set first because template 0 is checked against it below.
    album.BuildTemplates();
    // One template for the cover at index 0, then page styles 1 to 10 at their own ids, so the
    // list needs no minus 1, unlike PageStyleTable.
    ASSERT_EQ(album.templates.size(), 11u);
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(testing::Message() << "template " << i);
        EXPECT_EQ(album.GetTemplate(i)->id, i);
        EXPECT_TRUE(album.GetTemplate(i)->rightImage);
        // The cover is a single right-hand side, so template 0 has no left image.
        EXPECT_EQ(album.GetTemplate(i)->leftImage != nullptr, i > 0);
    }
    EXPECT_TRUE(SameRect(album.GetTemplate(0)->rightSlots[0], CoverStyleTable[2].photoRect));
    EXPECT_TRUE(SameRect(album.GetTemplate(0)->rightSlots[1], CoverStyleTable[2].titleSlot));
    // A cover uses two slots, photo and title; an unused slot has an empty rectangle.
    EXPECT_TRUE(IsRectEmpty(album.GetTemplate(0)->rightSlots[2]));
    // Index 11 is the first past the end. An index out of range on either side gives null.
    EXPECT_EQ(album.GetTemplate(11), nullptr);
    EXPECT_EQ(album.GetTemplate(-1), nullptr);

    // The style is copied so that the shared table stays as it is. Only the back image is made
    // unloadable, which shows that one missing image is enough for a result of 0.
    AlbumCoverStyle missing = CoverStyleTable[0];
    missing.backImageName = L"no such image.png";
    EXPECT_EQ(album.SetCoverStyle(missing), 0);
}

TEST_F(AlbumDocumentTest, HasAlbumExtension)
{
    // Letter case doesn't matter, but the extension must be the last one and belong to the file
    // name: a dot in a folder's name doesn't count, nor does a file called just "album".
    const struct {
        const wchar_t* path;
        bool album;
    } cases[] = {
        {L"C:\\a\\trip.album", true}, {L"C:\\a\\TRIP.ALBUM", true}, {L"trip.Album", true},
        {L"C:\\a\\trip.album.bak", false}, {L"C:\\a\\trip.", false}, {L"C:\\a.album\\trip", false},
        {L"C:\\a\\album", false}, {L"", false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(HasAlbumExtension(row.path), row.album) << testing::PrintToString(std::wstring(row.path));
}

TEST_F(AlbumDocumentTest, PagesAreBuiltAppendedSelectedAndDeleted)
{
    auto album = MakeAlbum(temp.Child(L"p.album"), 0, L"", 3, 4, {});
    ASSERT_TRUE(album);
    // The cover at index 0 plus the three inner pages asked for.
    ASSERT_EQ(album->GetPageCount(), 4);
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "page " << i);
        const AlbumPage& page = *album->pages[i];
        EXPECT_EQ(page.templateIndex, 4) << "pages appended later take the last page style";
        EXPECT_EQ(page.position, i);
        // Style 4 is row 3 of the table. Slot 3, which this style leaves unused, has an empty
        // place.
        EXPECT_TRUE(SameRect(page.left->slots[2].place, PageStyleTable[3].leftSlots[2]));
        EXPECT_TRUE(IsRectEmpty(page.left->slots[3].place));
    }
    const AlbumPage& cover = *album->pages[0];
    // Code that walks both sides of a page has to allow for a null left side on the cover.
    EXPECT_FALSE(cover.left);
    EXPECT_EQ(cover.right->kind, SideCover);
    EXPECT_TRUE(SameRect(cover.right->slots[1].place, CoverStyleTable[0].titleSlot));

    // Appending needs a page style and a side.
    AlbumSide left;
    AlbumSide right;
    right.kind = SideRight;
    // Page styles run from 1 to 10. Style 0 is the cover's template and can't be given to an
    // appended page; 11 is one past the last.
    for (const int style : {0, 11, -1})
        EXPECT_EQ(album->AppendPage(style, &left, &right), 0) << "style " << style;
    EXPECT_EQ(album->AppendPage(4, nullptr, nullptr), 0);
    // The refused calls added nothing, not even a partly built page.
    EXPECT_EQ(album->GetPageCount(), 4);

    EXPECT_EQ(album->SelectPage(2), 1);
    EXPECT_EQ(album->currentTemplate, album->GetTemplate(4));
    // A failed selection clears the current page instead of keeping page 2, so currentPage can be
    // null afterwards.
    EXPECT_EQ(album->SelectPage(7), 0);
    EXPECT_EQ(album->currentPage, nullptr);

    // The vector holds owning pointers, so this address stays valid when the entries after a
    // deleted page move down. It shows later that page 3 became page 2 as the same object, not as
    // a rebuilt copy.
    AlbumPage* const last = album->pages[3].get();
    EXPECT_EQ(album->DeletePage(2), 1);
    ASSERT_EQ(album->GetPageCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(album->pages[i]->position, i);
    EXPECT_EQ(album->pages[2].get(), last);
    // Index 3 was valid before the deletion; with three pages left it is past the end.
    EXPECT_EQ(album->DeletePage(3), 0);
}

// Albums held at once (the editor's, a book's, a preview's) each work on the page they were
// given and append pages of the style they are told; one going leaves the others as they were.
TEST_F(AlbumDocumentTest, AlbumsHeldAtOnceEachKeepTheirOwnPage)
{
    // The rows differ in page count, selection and appended style, and no appended style is the 3
    // the albums are built with, so state shared between albums would show up as a wrong value.
    const struct {
        const wchar_t* name;
        int inner;
        int page;       // selected
        int pageStyle;  // of the page appended
    } held[] = {{L"a.album", 3, 2, 6}, {L"b.album", 4, 1, 2}, {L"c.album", 2, 0, 9}};
    std::vector<std::unique_ptr<CAlbum>> albums;
    for (const auto& row : held) {
        albums.push_back(MakeAlbum(temp.Child(row.name), 0, L"", row.inner, 3, {}));
        ASSERT_TRUE(albums.back()) << testing::PrintToString(std::wstring(row.name));
        // Each album selects its page before the next one is built, so building an album must not
        // disturb the selections already made.
        ASSERT_EQ(albums.back()->SelectPage(row.page), 1);
    }
    AlbumSide left;
    AlbumSide right;
    right.kind = SideRight;
    // The same two sides on the stack go to each album in turn, so AppendPage must not take
    // ownership of them.
    for (size_t i = 0; i < albums.size(); ++i)
        ASSERT_EQ(albums[i]->AppendPage(held[i].pageStyle, &left, &right), 1) << i;
    // The last goes first: the others keep their pages.
    const CAlbum* gone = albums.back().get();
    // The pointer kept in gone dangles from here on; it is only compared as an address, not
    // followed.
    albums.pop_back();
    for (size_t i = 0; i < albums.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(held[i].name)));
        CAlbum& album = *albums[i];
        ASSERT_NE(&album, gone);
        // The inner pages, the cover and the appended page: 3 + 2 = 5 for a.album.
        ASSERT_EQ(album.GetPageCount(), held[i].inner + 2);
        EXPECT_EQ(album.GetCurrentPage(), album.pages[held[i].page].get());
        EXPECT_EQ(album.pages.back()->templateIndex, held[i].pageStyle);
        EXPECT_EQ(album.pages[1]->templateIndex, 3) << "the pages made before keep theirs";
    }
}

TEST_F(AlbumDocumentTest, ChangingStyle10ToStyle1KeepsOnlyTheFirstSlotOfEachSide)
{
    const std::wstring photo = temp.Child(L"p.png");
    ASSERT_TRUE(WriteBytes(photo, SolidPicture(40, 40, 0xFF336699, L"image/png")));
    // The list starts with the cover's photo, then the left side's slots, then the right's: 1 + 4
    // + 4 = 9 fills each slot of style 10.
    const std::vector<std::wstring> photos(9, photo);
    auto album = MakeAlbum(temp.Child(L"s.album"), 0, L"", 1, 10, photos);
    ASSERT_TRUE(album);
    AlbumPage& page = *album->pages[1];
    for (AlbumSide* side : {page.left.get(), page.right.get()})
        for (int s = 0; s < AlbumSlotCount; ++s)
            side->slots[s].caption = L"c" + std::to_wstring(s);
    // SetPageStyle takes no page number: it works on the selected page.
    ASSERT_EQ(album->SelectPage(1), 1);
    ASSERT_EQ(album->SetPageStyle(1), 1);
    EXPECT_EQ(page.templateIndex, 1);
    for (AlbumSide* side : {page.left.get(), page.right.get()}) {
        for (int s = 0; s < AlbumSlotCount; ++s) {
            SCOPED_TRACE(testing::Message() << "kind " << side->kind << " slot " << s);
            // Slot 0 must keep its photo and slots 1 to 3 must lose theirs.
            EXPECT_EQ(side->slots[s].path.empty(), s != 0);
            EXPECT_EQ(side->slots[s].caption, L"c" + std::to_wstring(s)) << "captions stay";
        }
        EXPECT_TRUE(side->image) << "the side is drawn again";
    }
    EXPECT_EQ(album->SetPageStyle(11), 0);
    EXPECT_EQ(album->SetPageStyle(0), 0);
}

TEST_F(AlbumDocumentTest, LeavingAPageReducesItsPhotosToTheirSlots)
{
    const std::wstring big = temp.Child(L"big.jpg");
    const std::wstring small = temp.Child(L"small.png");
    ASSERT_TRUE(WriteBytes(big, SolidPicture(1000, 800, 0xFF884422, L"image/jpeg")));
    ASSERT_TRUE(WriteBytes(small, SolidPicture(60, 50, 0xFF224488, L"image/png")));
    // Style 3: two slots a side; left slot 0 a big photo, left slot 1 a small one, right slot 0
    // a big one shown through a crop.
    auto album = MakeAlbum(temp.Child(L"r.album"), 0, L"", 1, 3, {std::wstring(), big, small, big});
    ASSERT_TRUE(album);
    AlbumPage& page = *album->pages[1];
    page.right->slots[0].crop = RECT{100, 100, 300, 200};
    ASSERT_EQ(album->SelectPage(1), 1);
    ASSERT_EQ(album->SelectPage(1), 1);
    EXPECT_EQ(page.left->slots[0].path, big) << "selecting the current page changes no photo";

    // Moving to another page is what triggers the reduction.
    ASSERT_EQ(album->SelectPage(0), 1);
    const AlbumPhotoSlot& reduced = page.left->slots[0];
    EXPECT_NE(reduced.path, big);
    // Comparing the first workFolder.size() characters tests for a prefix: the reduced copy lies
    // in the album's work folder, and the user's own file is not the one referred to.
    EXPECT_EQ(reduced.path.compare(0, album->workFolder.size(), album->workFolder), 0);
    const BitmapPtr stored = LoadImageResourceOrFile(reduced.path.c_str(), nullptr);
    ASSERT_TRUE(stored);
    // The rectangle starts at 0, 0, so right and bottom are the width and height.
    const RECT size = GetBitmapRect(stored.get());
    EXPECT_LE(size.right, reduced.place.right - reduced.place.left);
    EXPECT_LE(size.bottom, reduced.place.bottom - reduced.place.top);
    // The old crop was in the big photo's pixels and would not fit the smaller file.
    EXPECT_TRUE(SameRect(reduced.crop, size)) << "the crop covers the whole stored image";
    EXPECT_FALSE(reduced.image);

    EXPECT_EQ(page.left->slots[1].path, small) << "a photo smaller than its slot keeps its path";
    // The cropped part (200 x 100) fits its slot: it is only cut.
    const BitmapPtr cut = LoadImageResourceOrFile(page.right->slots[0].path.c_str(), nullptr);
    ASSERT_TRUE(cut);
    EXPECT_TRUE(SameRect(GetBitmapRect(cut.get()), RECT{0, 0, 200, 100}));
}

// --- Work folders -------------------------------------------------------------------------------

TEST(AlbumFolders, IsInsideFolder)
{
    // The rule is stricter than a prefix test. The path 12\..\..\x under this root begins with it
    // as text yet leads to C:\Pics\x. Dot parts, doubled backslashes, forward slashes and a second
    // drive are refused outright, even .\12, which would stay inside. The root itself is not
    // inside itself.
    const std::wstring root = L"C:\\Pics\\PictovaAlbumTemp\\";
    const struct {
        std::wstring path;
        bool inside;
    } cases[] = {
        {root + L"12\\A\\", true},
        {root + L"12\\A\\0.jpg", true},
        {L"c:\\pics\\pictovaalbumtemp\\12\\", true},
        {root, false},
        {L"C:\\Pics\\", false},
        {L"", false},
        {root + L"..\\x", false},
        {root + L"12\\..\\..\\x", false},
        {root + L".\\12", false},
        {root + L"12\\\\x", false},
        {root + L"12/../../x", false},
        {root + L"C:\\x", false},
        {L"C:\\Pics\\PictovaAlbumTempX\\1\\", false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(IsInsideFolder(row.path, root), row.inside) << testing::PrintToString(row.path);
    // Without the closing backslash, a plain prefix test would also accept a sibling such as
    // PictovaAlbumTempX.
    EXPECT_FALSE(IsInsideFolder(root + L"1\\", L"C:\\Pics\\PictovaAlbumTemp")) << "a root without its backslash";
}

TEST(AlbumFolders, DestroyingAnAlbumDeletesOnlyItsOwnFolder)
{
    TempFolder temp;
    // Files an album must never touch: beside the current folder, at the drive's root, in the
    // work root, and in the folder of another running program.
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    const std::wstring other = WorkRoot() + L"4000000001\\";
    // CreateDirectoryW makes one level at a time, so parents come first. The results are ignored
    // because a folder may already exist; a real failure shows when the files are written below.
    CreateDirectoryW(WorkRoot().c_str(), nullptr);
    CreateDirectoryW(other.c_str(), nullptr);
    CreateDirectoryW((other + L"0").c_str(), nullptr);
    const std::vector<std::wstring> keep = {std::wstring(current) + L"\\album-keep.txt", L"C:\\album-keep.txt",
                                            WorkRoot() + L"keep.txt", other + L"0\\0.jpg", temp.Child(L"keep.txt")};
    for (const std::wstring& file : keep)
        ASSERT_TRUE(WriteBytes(file, "keep")) << testing::PrintToString(file);

    { CAlbum never(ProgramModule()); }
    // Declared outside the block so that the paths outlive the two albums.
    std::wstring first;
    std::wstring second;
    {
        CAlbum a(ProgramModule());
        CAlbum b(ProgramModule());
        ASSERT_EQ(a.CreateNew(temp.Child(L"a.album"), nullptr), 1);
        ASSERT_EQ(b.CreateNew(temp.Child(L"b.album"), nullptr), 1);
        first = a.workFolder;
        second = b.workFolder;
        EXPECT_NE(first, second) << "two albums never share a folder";
        for (const std::wstring& folder : {first, second}) {
            EXPECT_TRUE(IsInsideFolder(folder, ProcessWorkFolder())) << "under this program's own folder";
            EXPECT_TRUE(GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
        }
        // A file put there from outside, to show that the folder is cleared of more than what the
        // album wrote itself.
        ASSERT_TRUE(WriteBytes(first + L"x.png", "photo"));
        // Making a new album replaces the old folder and what it held.
        ASSERT_EQ(a.CreateNew(temp.Child(L"c.album"), nullptr), 1);
        EXPECT_EQ(GetFileAttributesW((first + L"x.png").c_str()), INVALID_FILE_ATTRIBUTES);
        // Read again after the second CreateNew, so that the check after the block looks at the
        // folder the album held when it was destroyed.
        first = a.workFolder;
    }
    // Both albums were destroyed at the end of the block, and their folders went with them.
    EXPECT_EQ(GetFileAttributesW(first.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(second.c_str()), INVALID_FILE_ATTRIBUTES);
    // Folders outside the work root are refused whole.
    EXPECT_FALSE(RemoveAlbumFolder(temp.path() + L"\\"));
    EXPECT_FALSE(RemoveAlbumFolder(std::wstring()));
    EXPECT_FALSE(EmptyFolder(L"C:\\"));
    EXPECT_FALSE(EmptyFolder(std::wstring()));
    // Checked last, after the refused calls too. The content is compared, so an emptied file would
    // also be noticed. The files are deleted here because most lie outside the temporary folder.
    for (const std::wstring& file : keep) {
        EXPECT_EQ(ReadBytes(file), "keep") << testing::PrintToString(file);
        DeleteFileW(file.c_str());
    }
    // RemoveDirectoryW takes only an empty folder, so the inner one goes first, after the loop has
    // deleted its file.
    RemoveDirectoryW((other + L"0").c_str());
    RemoveDirectoryW(other.c_str());
}

}  // namespace
