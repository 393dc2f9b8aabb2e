// The album file: what the writer produces, checked field by field by a reader written from the
// layout; what the reader accepts; that an opened album's photos stay in its file until they are
// needed and are saved from it; the preview readers; and that saving never loses the album that
// was there.
#include <gtest/gtest.h>

#include <algorithm>

#include "album/album_document.h"
#include "album/album_file.h"
#include "album/album_file_io.h"
#include "album/album_test_support.h"
#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/win_handles.h"
#include "support/temp_folder.h"

using namespace albumtest;

namespace {

// Places of the photo and the title in cover style 0, in left, top, right, bottom order; the
// worked example writes the same numbers as little-endian hex, 291 being 23010000.
constexpr RECT Style0Photo{44, 40, 291, 357};
constexpr RECT Style0Title{44, 310, 291, 340};

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a plain char may be negative for bytes such as 0xFF and would then index
    // outside digits.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// An album opened the way its callers open one: the file, then the style it names.
std::unique_ptr<CAlbum> OpenAlbum(const std::wstring& file, int* result = nullptr)
{
    auto album = std::make_unique<CAlbum>(ProgramModule());
    const int opened = album->Open(file);
    if (result)
        *result = opened;
    // The style and then the templates are set up after Open, also when it failed; the clamp keeps
    // an id outside the table, such as -1, from reading beyond it.
    album->SetCoverStyle(CoverStyleTable[std::clamp(album->coverStyle.id, 0, CoverStyleCount - 1)]);
    album->BuildTemplates();
    return album;
}

// The files in the album's work folder.
std::vector<std::wstring> WorkFiles(const CAlbum& album)
{
    if (album.workFolder.empty())
        return {};
    return TempFolder::ListNames(album.workFolder.substr(0, album.workFolder.size() - 1));
}

// The file without its preview: what does not depend on the JPEG encoder.
std::string WithoutPreview(const std::string& file)
{
    ParsedAlbum parsed;
    if (!ParseAlbumBytes(file, parsed))
        return std::string();
    // The magic (10 bytes) and the page count (4) fill the first 14 bytes, the preview's length
    // the next 4, and the preview starts at 18. Writing 0 for the length and skipping the preview
    // leaves the file as it would be without one. A file that cannot be parsed gives an empty
    // string above, which matches no album.
    return file.substr(0, 14) + I32(0) + file.substr(18 + parsed.preview.size());
}

// Gives each test a folder of its own, so tests can use the same file names. Photo reports a
// failed write with EXPECT, since ASSERT cannot be used in a function that returns a value.
class AlbumFileTest : public testing::Test {
protected:
    // A photo file of one colour in the test's folder.
    std::wstring Photo(const wchar_t* name, int width, int height, Gdiplus::ARGB colour, const wchar_t* mimeType)
    {
        const std::wstring path = temp.Child(name);
        EXPECT_TRUE(WriteBytes(path, SolidPicture(width, height, colour, mimeType)));
        return path;
    }
    TempFolder temp;
};

// --- The writer -------------------------------------------------------------------------

TEST_F(AlbumFileTest, TheWorkedExampleIsTheLayoutAndRoundTrips)
{
    // Cover style 0, title "AB", no photo, no preview: 138 bytes.
    const std::string example = Album({CoverPage("", L"AB")});
    // The head takes 22 bytes; template, side count, kind and slot count take 16. A slot takes 16
    // bytes for its place and 4 each for the lengths of its photo and caption, plus their bytes.
    // That makes 24 for the photo slot, 28 for the title with its two UTF-16 units and 48 for the
    // two empty slots: 22 + 16 + 24 + 28 + 48 = 138.
    const std::string expected =
        "5441564F5F414C42554D" "01000000" "00000000" "00000000"  // magic, pages, preview, style
        "00000000" "01000000" "00000000" "04000000"              // template, sides, kind, slots
        "2C000000280000002301000065010000" "00000000" "00000000"
        "2C000000360100002301000054010000" "00000000" "02000000" "41004200" +
        std::string(2 * 48, '0');
    ASSERT_EQ(Hex(example), expected);
    ASSERT_EQ(example.size(), 138u);

    const std::wstring file = temp.Child(L"example.album");
    ASSERT_TRUE(WriteBytes(file, example));
    int opened = 0;
    const auto album = OpenAlbum(file, &opened);
    ASSERT_EQ(opened, 1);
    ASSERT_EQ(album->GetPageCount(), 1);
    // The cover is held as the right side of page 0, and its title is the caption of slot 1.
    const AlbumSide& cover = *album->pages[0]->right;
    EXPECT_EQ(cover.kind, SideCover);
    EXPECT_EQ(cover.slots[1].caption, L"AB");
    for (const AlbumPhotoSlot& slot : cover.slots)
        EXPECT_FALSE(HasPhoto(slot));

    const std::wstring saved = temp.Child(L"saved.album");
    ASSERT_EQ(album->Save(saved), 1);
    const std::string bytes = ReadBytes(saved);
    ParsedAlbum parsed;
    ASSERT_TRUE(ParseAlbumBytes(bytes, parsed));
    // The saved album carries a preview of the cover; the rest is the example byte for byte.
    EXPECT_GT(parsed.preview.size(), 0u);
    const BitmapPtr preview = DecodePicture(parsed.preview);
    ASSERT_TRUE(preview);
    EXPECT_EQ(GetBitmapRect(preview.get()).right, 331);
    EXPECT_EQ(GetBitmapRect(preview.get()).bottom, 410);
    EXPECT_EQ(Hex(WithoutPreview(bytes)), Hex(example));
}

// Saves an album with seven distinct photos and reads the bytes back with the tests' own parser,
// so a mistake shared by the program's writer and reader cannot hide.
TEST_F(AlbumFileTest, TheWriterPutsEveryFieldInItsPlace)
{
    // Photos no larger than their slots are embedded byte for byte, whatever their format.
    const std::vector<std::pair<const wchar_t*, const wchar_t*>> formats = {
        {L"image/png", L"a.png"}, {L"image/jpeg", L"b.jpg"}, {L"image/bmp", L"c.bmp"},
        {L"image/gif", L"d.gif"}, {L"image/png", L"e.png"}, {L"image/jpeg", L"f.jpg"},
        {L"image/bmp", L"g.bmp"}};
    std::vector<std::wstring> photos;
    std::vector<std::string> photoBytes;
    for (size_t i = 0; i < formats.size(); ++i) {
        photos.push_back(temp.Child(formats[i].second));
        // Widths 40 to 46 and growing colours make each photo unique, so one in the wrong slot
        // shows. The largest colour step leaves the alpha byte at FF: 0x204080 + 6 * 0x101010 =
        // 0x80A0E0.
        photoBytes.push_back(SolidPicture(40 + static_cast<int>(i), 30, 0xFF204080 + static_cast<Gdiplus::ARGB>(i) * 0x101010,
                                          formats[i].first));
        ASSERT_TRUE(WriteBytes(photos.back(), photoBytes.back())) << i;
    }
    const std::wstring file = temp.Child(L"trip.album");
    // Cover style 1, two pages of style 2 (one photo on the left, two on the right).
    auto album = MakeAlbum(file, 1, L"Trip", 2, 2, photos);
    ASSERT_TRUE(album);
    ASSERT_EQ(album->Save(std::wstring()), 1);

    const std::string bytes = ReadBytes(file);
    ParsedAlbum parsed;
    ASSERT_TRUE(ParseAlbumBytes(bytes, parsed));
    EXPECT_EQ(parsed.magic, "TAVO_ALBUM");
    EXPECT_EQ(parsed.size, bytes.size()) << "nothing follows the last page";
    EXPECT_EQ(parsed.coverStyle, 1);
    ASSERT_EQ(parsed.pages.size(), 3u);
    const BitmapPtr preview = DecodePicture(parsed.preview);
    ASSERT_TRUE(preview) << "the preview is a JPEG of the cover";
    EXPECT_EQ(parsed.preview.substr(0, 2), "\xFF\xD8");

    const ParsedPage& cover = parsed.pages[0];
    EXPECT_EQ(cover.templateIndex, 0);
    ASSERT_EQ(cover.sides.size(), 1u);
    EXPECT_EQ(cover.sides[0].kind, 0);
    ASSERT_EQ(cover.sides[0].slots.size(), 4u);
    EXPECT_TRUE(SameRect(cover.sides[0].slots[0].place, CoverStyleTable[1].photoRect));
    EXPECT_EQ(cover.sides[0].slots[0].photo, photoBytes[0]);
    EXPECT_TRUE(SameRect(cover.sides[0].slots[1].place, CoverStyleTable[1].titleSlot));
    EXPECT_EQ(cover.sides[0].slots[1].caption, L"Trip");
    EXPECT_TRUE(cover.sides[0].slots[1].photo.empty());

    // Photo 0 went to the cover, so the pages start at 1. A page takes one photo on the left and
    // two on the right, so page 1 gets photos 1, 2 and 3 and page 2 gets 4, 5 and 6.
    size_t next = 1;
    // Style numbers start at 1 and the table at 0, so style 2 is entry 1.
    const AlbumTemplate& style = PageStyleTable[1];
    for (size_t p = 1; p < 3; ++p) {
        SCOPED_TRACE(testing::Message() << "page " << p);
        const ParsedPage& page = parsed.pages[p];
        EXPECT_EQ(page.templateIndex, 2);
        ASSERT_EQ(page.sides.size(), 2u);
        for (int s = 0; s < 2; ++s) {
            const ParsedSide& side = page.sides[s];
            EXPECT_EQ(side.kind, s + 1) << "the left side comes first";
            ASSERT_EQ(side.slots.size(), 4u);
            const auto& rects = s == 0 ? style.leftSlots : style.rightSlots;
            for (int k = 0; k < 4; ++k) {
                SCOPED_TRACE(testing::Message() << "side " << s << " slot " << k);
                EXPECT_TRUE(SameRect(side.slots[k].place, rects[k]));
                EXPECT_TRUE(side.slots[k].caption.empty());
                // A slot the style does not use has an empty rectangle; it is still written,
                // without a photo, and takes none from the list.
                const bool used = !IsRectEmpty(rects[k]);
                EXPECT_EQ(side.slots[k].photo, used && next < photoBytes.size() ? photoBytes[next] : std::string());
                if (used)
                    ++next;
            }
        }
    }
}

// A 1200 x 900 photo on the cover and on both sides of a page must be reduced in each. The sizes
// are checked as upper limits, because a photo that keeps its proportions can fill a slot in one
// direction and fall short in the other.
TEST_F(AlbumFileTest, PhotosLargerThanTheirSlotAreStoredAsPngsOfTheSlotSize)
{
    const std::wstring big = Photo(L"big.jpg", 1200, 900, 0xFFC02020, L"image/jpeg");
    const std::wstring file = temp.Child(L"big.album");
    auto album = MakeAlbum(file, 0, L"Big", 1, 1, {big, big, big});
    ASSERT_TRUE(album);
    ASSERT_EQ(album->Save(std::wstring()), 1);
    ParsedAlbum parsed;
    ASSERT_TRUE(ParseAlbumBytes(ReadBytes(file), parsed));
    const ParsedSlot* slots[] = {&parsed.pages[0].sides[0].slots[0], &parsed.pages[1].sides[0].slots[0],
                                 &parsed.pages[1].sides[1].slots[0]};
    for (const ParsedSlot* slot : slots) {
        SCOPED_TRACE(testing::Message() << "place " << slot->place.right - slot->place.left << " x "
                                        << slot->place.bottom - slot->place.top);
        EXPECT_EQ(slot->photo.substr(0, 8), "\x89PNG\r\n\x1A\n");
        const BitmapPtr photo = DecodePicture(slot->photo);
        ASSERT_TRUE(photo);
        const RECT size = GetBitmapRect(photo.get());
        EXPECT_LE(size.right, slot->place.right - slot->place.left);
        EXPECT_LE(size.bottom, slot->place.bottom - slot->place.top);
    }
}

// The first save reduces the large photos and copies the small ones; the second has to copy what
// the first stored. A photo encoded anew or a field dropped on the way would make the files
// differ.
TEST_F(AlbumFileTest, SaveLoadSaveGivesTheSameBytes)
{
    const std::wstring big = Photo(L"big.png", 900, 1300, 0xFF20A040, L"image/png");
    const std::wstring small = Photo(L"small.gif", 50, 60, 0xFF4040C0, L"image/gif");
    const std::wstring first = temp.Child(L"first.album");
    auto album = MakeAlbum(first, 3, L"Again", 3, 7, {big, small, big, small, big, small});
    ASSERT_TRUE(album);
    // As in the editor: the cover is the current page and its picture is cached, drawn from the
    // full-size photo.
    ASSERT_EQ(album->SelectPage(0), 1);
    ASSERT_EQ(album->RenderSideInto(album->pages[0].get(), SideCover, false), 1);
    ASSERT_EQ(album->Save(std::wstring()), 1);

    const auto reopened = OpenAlbum(first);
    const std::wstring second = temp.Child(L"second.album");
    ASSERT_EQ(reopened->Save(second), 1);
    const std::string a = ReadBytes(first);
    const std::string b = ReadBytes(second);
    // The whole files are compared, preview included. The first preview was drawn from the
    // full-size photo, and one drawn from the reduced photo could differ, so the reopened album
    // has to carry over the preview it read.
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b) << "the second save differs from the first";
}

TEST_F(AlbumFileTest, TheCoverPreviewIsKeptWhileTheCoverIsUnchangedAndDrawnAfreshAfterAChange)
{
    const std::wstring photo = Photo(L"cover.jpg", 200, 260, 0xFF2060C0, L"image/jpeg");
    const std::wstring first = temp.Child(L"first.album");
    const auto made = MakeAlbum(first, 2, L"Summer", 1, 2, {photo, photo});
    ASSERT_TRUE(made);
    ASSERT_EQ(made->Save(std::wstring()), 1);
    const auto previewOf = [](const std::wstring& file) {
        ParsedAlbum parsed;
        EXPECT_TRUE(ParseAlbumBytes(ReadBytes(file), parsed));
        return parsed.preview;
    };
    const std::string original = previewOf(first);
    ASSERT_FALSE(original.empty());

    // Each change runs on a newly opened copy of the first album. kept says whether the saved
    // preview must be the original byte for byte: drawing the cover must not count as a change,
    // while a new title or style, which alters its look, must.
    const struct Row {
        const char* what;
        void (*change)(CAlbum& album);
        bool kept;
    } rows[] = {
        {"nothing changed", [](CAlbum&) {}, true},
        {"the cover drawn (its photo taken out of the file)",
         [](CAlbum& album) { ASSERT_TRUE(album.RenderCover(false)); }, true},
        {"a new title",
         [](CAlbum& album) {
             ASSERT_EQ(album.SelectPage(0), 1);
             ASSERT_EQ(album.SetTitle(L"Winter"), 1);
         },
         false},
        {"another cover style",
         [](CAlbum& album) {
             album.SetCoverStyle(CoverStyleTable[(album.coverStyle.id + 1) % CoverStyleCount]);
         },
         false},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto album = OpenAlbum(first);
        row.change(*album);
        const std::wstring saved = temp.Child(L"saved" + std::to_wstring(n++) + L".album");
        ASSERT_EQ(album->Save(saved), 1);
        EXPECT_EQ(previewOf(saved) == original, row.kept);
    }
}

// --- Photos stay in the album file until they are needed --------------------------------------

TEST_F(AlbumFileTest, OpeningAndDrawingWriteNoPhotoUntilOneIsNeededAsAFile)
{
    const std::wstring photo = Photo(L"photo.jpg", 60, 80, 0xFF806020, L"image/jpeg");
    const std::wstring file = temp.Child(L"lazy.album");
    // The cover and two pages of style 1: one photo on each side.
    ASSERT_EQ(MakeAlbum(file, 0, L"Lazy", 2, 1, {photo, photo, photo, photo, photo})->Save(std::wstring()), 1);

    const auto album = OpenAlbum(file);
    ASSERT_EQ(album->GetPageCount(), 3);
    EXPECT_TRUE(WorkFiles(*album).empty()) << "opening writes no photo";
    const BitmapPtr spread = album->RenderPageAt(1);
    ASSERT_TRUE(spread);
    EXPECT_TRUE(WorkFiles(*album).empty()) << "the spread's photos are drawn from the album file";
    // Asked for as files, the spread's two photos are written out, and only they.
    AlbumPage& shown = *album->pages[1];
    const AlbumPage& later = *album->pages[2];
    // SlotPhotoFile writes a stored photo into the work folder when first asked and records the
    // path in the slot. The drawing above must not have done so, which is why the count of two
    // below can come from these calls alone.
    for (AlbumSide* side : {shown.left.get(), shown.right.get()})
        ASSERT_TRUE(side && !album->SlotPhotoFile(side->slots[0]).empty());
    EXPECT_EQ(WorkFiles(*album).size(), 2u);
    for (const AlbumSide* side : {shown.left.get(), shown.right.get(), later.left.get(), later.right.get()}) {
        ASSERT_TRUE(side && HasPhoto(side->slots[0]));
        // A path that is still empty marks a photo not yet written out, which here must be true of
        // the later page alone; HasPhoto holds in both states.
        EXPECT_EQ(side->slots[0].path.empty(), side == later.left.get() || side == later.right.get());
    }
    // What was written out is the photo, byte for byte.
    for (const AlbumSide* side : {shown.left.get(), shown.right.get()})
        EXPECT_TRUE(ReadBytes(side->slots[0].path) == ReadBytes(photo));
}

struct ResaveCase {
    const char* name;
    bool overItself;  // saved over the album file its photos are read from
};

// Saving over the file the photos are read from needs the old bytes to stay readable until the new
// ones are complete, so that row must give the same result as a save elsewhere.
TEST_F(AlbumFileTest, SavingCopiesThePhotosFromTheAlbumFileAlsoOverItself)
{
    const std::wstring big = Photo(L"big.png", 700, 500, 0xFF2080C0, L"image/png");
    const std::wstring small = Photo(L"small.jpg", 50, 40, 0xFFC08020, L"image/jpeg");
    const ResaveCase cases[] = {{"to another file", false}, {"over itself", true}};
    for (const ResaveCase& row : cases) {
        SCOPED_TRACE(row.name);
        const std::wstring file = temp.Child(L"resave.album");
        ASSERT_EQ(MakeAlbum(file, 2, L"Again", 2, 3, {big, small, big, small, small})->Save(std::wstring()), 1);
        const std::string first = ReadBytes(file);

        const auto album = OpenAlbum(file);
        const std::wstring target = row.overItself ? file : temp.Child(L"other.album");
        ASSERT_EQ(album->Save(target), 1);
        EXPECT_TRUE(ReadBytes(target) == first) << "the save differs from the file it was read from";
        EXPECT_TRUE(WorkFiles(*album).size() <= 1u) << "at most the cover photo was written out";
        // The photos are found in the file saved from now on, also when it replaced the one read.
        const std::wstring again = temp.Child(L"again.album");
        ASSERT_EQ(album->Save(again), 1);
        EXPECT_TRUE(ReadBytes(again) == first) << "the second save differs";
        for (const auto& page : album->pages) {
            // The cover is saved with a single side, so a pointer here can be null; the inner
            // loop's condition then skips it.
            for (AlbumSide* side : {page->left.get(), page->right.get()}) {
                for (int k = 0; side && k < AlbumSlotCount; ++k) {
                    if (HasPhoto(side->slots[k])) {
                        const std::wstring photo = album->SlotPhotoFile(side->slots[k]);
                        EXPECT_TRUE(DecodePicture(ReadBytes(photo))) << "page " << page->position << " slot " << k;
                    }
                }
            }
        }
        // Removes this row's files. After the first row resave.album stays, is written anew by the
        // second row and then deleted there as its target, which leaves just the two photos for
        // the final count.
        DeleteFileW(target.c_str());
        DeleteFileW(again.c_str());
    }
    EXPECT_EQ(TempFolder::ListNames(temp.path()).size(), 2u) << "the two photos; no temporary file is left";
}

TEST_F(AlbumFileTest, PhotosLongerThanTheWritersPieceAreCopiedWholeAtAnyOffset)
{
    // Small JPEGs (stored as they are) with bytes after their end: each photo is longer than the
    // pieces the writer moves, and they start at offsets that do not line up with those pieces.
    std::vector<std::wstring> photos;
    for (int i = 0; i < 3; ++i) {
        std::string bytes = SolidPicture(50 + i, 40, 0xFF000000u | (0x203040u * (i + 1)), L"image/jpeg");
        // The tails exceed one piece by 7, 1007 and 2007 bytes, so a photo is longer than a piece
        // even without its JPEG part.
        const size_t tail = AlbumChunkBytes + 1000 * static_cast<size_t>(i) + 7;
        // The bytes repeat after 251, a prime, so a piece written twice or taken from a nearby
        // wrong offset gives different bytes; i shifts the pattern from one photo to the next.
        for (size_t k = 0; k < tail; ++k)
            bytes += static_cast<char>((k * 7 + static_cast<size_t>(i)) % 251);
        photos.push_back(temp.Child((L"long" + std::to_wstring(i) + L".jpg").c_str()));
        ASSERT_TRUE(WriteBytes(photos.back(), bytes));
    }
    const std::wstring file = temp.Child(L"long.album");
    ASSERT_EQ(MakeAlbum(file, 1, L"Long", 1, 1, photos)->Save(std::wstring()), 1);
    const std::string first = ReadBytes(file);
    for (const std::wstring& photo : photos)
        EXPECT_NE(first.find(ReadBytes(photo)), std::string::npos) << "each photo is stored whole";

    const auto album = OpenAlbum(file);
    const std::wstring other = temp.Child(L"long-other.album");
    // The first save also makes the new file the place the photos are read from, so the second,
    // over the file first opened, copies from the first one's result.
    for (const std::wstring& target : {other, file}) {
        ASSERT_EQ(album->Save(target), 1);
        EXPECT_TRUE(ReadBytes(target) == first) << "the save to " << std::string(target.begin(), target.end())
                                                << " differs from the file read";
    }
}

TEST_F(AlbumFileTest, AnAlbumSavedAfterChangesTakesEachPhotoFromWhereItIs)
{
    // Photos of the album file that lie one after another there are read together, the records
    // between them too, which are then written over as they are now (a title of the same length
    // changed); a photo set from a file, an emptied slot and a deleted page come between others.
    std::vector<std::wstring> photos;
    // Seven photos fill the cover and both sides of three pages: p0 on the cover, p1 and p2 on
    // page 1, p3 and p4 on page 2, p5 and p6 on page 3. The seventh colour product, 0x103B669,
    // runs over 24 bits, but the carry falls into the alpha byte, which is already FF.
    for (int i = 0; i < 7; ++i)
        photos.push_back(Photo((L"p" + std::to_wstring(i) + L".jpg").c_str(), 40 + i, 30 + i,
                               0xFF000000u | (0x251A0Fu * static_cast<unsigned>(i + 1)), L"image/jpeg"));
    const std::wstring newer = Photo(L"newer.png", 33, 22, 0xFF10C0C0, L"image/png");
    const std::wstring file = temp.Child(L"mixed.album");
    ASSERT_EQ(MakeAlbum(file, 0, L"Mixed", 3, 1, photos)->Save(std::wstring()), 1);

    const auto album = OpenAlbum(file);
    ASSERT_EQ(album->GetPageCount(), 4);
    ASSERT_EQ(album->SelectPage(0), 1);
    // Five letters like the old title, so the record keeps its length and a stale copy of it would
    // show in the caption alone.
    ASSERT_EQ(album->SetTitle(L"Maxed"), 1);
    ASSERT_EQ(album->SelectPage(1), 1);
    ASSERT_EQ(album->SetSlotPhoto(SideRight, 0, RECT{}, newer, nullptr), 1);
    // Takes p3 and p4 away and moves the last page up to index 2, so the next line empties the
    // slot that held p5 and p6 stays on the right.
    ASSERT_EQ(album->DeletePage(2), 1);
    SetPhotoFile(album->pages[2]->left->slots[0], std::wstring());
    const std::wstring other = temp.Child(L"mixed-other.album");
    ASSERT_EQ(album->Save(other), 1);

    ParsedAlbum parsed;
    ASSERT_TRUE(ParseAlbumBytes(ReadBytes(other), parsed));
    ASSERT_EQ(parsed.pages.size(), 3u);
    ASSERT_EQ(parsed.pages[0].sides.size(), 1u);
    EXPECT_TRUE(parsed.pages[0].sides[0].slots[1].caption == L"Maxed");
    const struct {
        size_t page;
        size_t side;
        std::string photo;
    } expected[] = {
        {0, 0, ReadBytes(photos[0])}, {1, 0, ReadBytes(photos[1])}, {1, 1, ReadBytes(newer)},
        {2, 0, std::string()},        {2, 1, ReadBytes(photos[6])},
    };
    for (const auto& row : expected) {
        SCOPED_TRACE(testing::Message() << "page " << row.page << ", side " << row.side);
        ASSERT_LT(row.side, parsed.pages[row.page].sides.size());
        EXPECT_TRUE(parsed.pages[row.page].sides[row.side].slots[0].photo == row.photo);
    }
    // Saved again, over the file read, from the file saved: the same bytes.
    ASSERT_EQ(album->Save(file), 1);
    EXPECT_TRUE(ReadBytes(file) == ReadBytes(other));
}

// An opened album refers to photos by their place in its file, so what is found there counts only
// while the file is the one that was opened. Once it has changed, the slot must give no path and
// the save must fail, as other bytes would be stored for the photos.
TEST_F(AlbumFileTest, PhotosOfAnAlbumFileChangedSinceItWasOpenedAreNotTaken)
{
    const std::wstring photo = Photo(L"photo.jpg", 40, 30, 0xFF30A050, L"image/jpeg");
    const std::wstring file = temp.Child(L"changed.album");
    ASSERT_EQ(MakeAlbum(file, 0, L"Changed", 1, 1, {photo, photo, photo})->Save(std::wstring()), 1);
    const auto album = OpenAlbum(file);
    const std::string original = ReadBytes(file);
    // Another program writes the file over with other bytes of the same length.
    std::string other = original;
    // Reversing from byte 18 keeps the file's length, magic, page count and preview length as they
    // were, so a check of just those would not notice the change.
    std::reverse(other.begin() + 18, other.end());
    ASSERT_TRUE(WriteBytes(file, other));

    AlbumPhotoSlot& slot = album->pages[1]->left->slots[0];
    EXPECT_TRUE(album->SlotPhotoFile(slot).empty());
    const std::wstring target = temp.Child(L"copy.album");
    EXPECT_EQ(album->Save(target), 0);
    EXPECT_EQ(album->UnreadablePhotos(), std::vector<std::wstring>{file}) << "the album file, once";
    EXPECT_FALSE(PathExists(target));
}

// The size limit holds also for photos already stored in an album: on saving, one that fits its
// slot is copied as it is, and a larger one is encoded anew as a PNG that fits.
TEST_F(AlbumFileTest, PhotosInTheFileLargerThanTheirSlotAreReducedWhenSaved)
{
    // Another writer's album: a photo larger than its slot.
    const std::string large = SolidPicture(600, 420, 0xFF9040A0, L"image/jpeg");
    const std::string small = SolidPicture(30, 20, 0xFF10C010, L"image/png");
    const RECT left{21, 10, 276, 355};
    const std::wstring file = temp.Child(L"other.album");
    ASSERT_TRUE(WriteBytes(file, Album({CoverPage(small, L"Other"),
                                        Page(1, {Side(1, {Slot(left, large), Slot(), Slot(), Slot()}),
                                                 Side(2, {Slot({25, 10, 280, 355}), Slot(), Slot(), Slot()})})})));
    const auto album = OpenAlbum(file);
    const std::wstring saved = temp.Child(L"saved.album");
    ASSERT_EQ(album->Save(saved), 1);
    ParsedAlbum parsed;
    ASSERT_TRUE(ParseAlbumBytes(ReadBytes(saved), parsed));
    EXPECT_EQ(parsed.pages[0].sides[0].slots[0].photo, small) << "a photo that fits is copied as it is";
    const std::string& reduced = parsed.pages[1].sides[0].slots[0].photo;
    EXPECT_EQ(reduced.substr(0, 8), "\x89PNG\r\n\x1A\n");
    const BitmapPtr picture = DecodePicture(reduced);
    ASSERT_TRUE(picture);
    EXPECT_LE(GetBitmapRect(picture.get()).right, left.right - left.left);
    EXPECT_LE(GetBitmapRect(picture.get()).bottom, left.bottom - left.top);
}

// --- The reader -------------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    std::string bytes;
    int result;
    int pages;  // pages in the list afterwards (-1: not checked)
};

TEST_F(AlbumFileTest, TheReaderAcceptsWhatTheLayoutAllowsAndNothingElse)
{
    const std::string inner = Page(1, {Side(1, {Slot(), Slot(), Slot(), Slot()}), Side(2, {Slot(), Slot(), Slot(), Slot()})});
    const std::string cover = CoverPage("", L"AB");
    // An error in the head, such as the page count or cover style, leaves no page in the list; one
    // in a later page leaves the pages read before it, so a negative template after the cover
    // gives result 0 with one page. Lengths and counts far past the end, such as 0x7FFFFFFF, must
    // be refused like negative ones. A caption may have 259 units but not 260, and a side may have
    // fewer than four slots but not five.
    const ReadCase cases[] = {
        {"worked example", Album({cover}), 1, 1},
        {"trailing bytes are ignored", Album({cover}) + "garbage", 1, 1},
        {"caption of 259 units", Album({CoverPage("", std::wstring(259, L'x'))}), 1, 1},
        {"caption of 260 units", Album({CoverPage("", std::wstring(260, L'x'))}), 0, -1},
        {"slot count 2", Album({Page(0, {Side(0, {Slot(Style0Photo), Slot(Style0Title, "", L"T")})})}), 1, 1},
        {"slot count 5", Album({Page(0, {Side(0, {Slot(), Slot(), Slot(), Slot(), Slot()})})}), 0, -1},
        {"inner page without sides", Album({cover, Page(3, {})}), 1, 2},
        {"kind 7 is a right side", Album({cover, Page(1, {Side(7, {Slot(), Slot(), Slot(), Slot()})})}), 1, 2},
        {"page count 0", "TAVO_ALBUM" + I32(0) + I32(0) + I32(0), 0, 0},
        {"negative page count", "TAVO_ALBUM" + I32(-1) + I32(0) + I32(0), 0, 0},
        {"negative preview length", "TAVO_ALBUM" + I32(1) + I32(-4) + I32(0) + cover, 0, 0},
        {"preview past the end", "TAVO_ALBUM" + I32(1) + I32(0x7FFFFFF0) + I32(0), 0, 0},
        {"cover style 5", Album({cover}, 5), 0, 0},
        {"cover style -1", Album({cover}, -1), 0, 0},
        {"negative template", Album({cover, Page(-1, {})}), 0, 1},
        {"negative side count", Album({cover, Page(1, {}).substr(0, 4) + I32(-1)}), 0, 1},
        {"side count far past the end", Album({cover, I32(1) + I32(0x7FFFFFFF)}), 0, 1},
        {"negative kind", Album({cover, Page(1, {Side(-1, {})})}), 0, 1},
        {"negative photo length", Album({Page(0, {Side(0, {I32(0) + I32(0) + I32(0) + I32(0) + I32(-1)})})}), 0, 0},
        {"photo length far past the end", Album({Page(0, {Side(0, {std::string(16, '\0') + I32(0x7FFFFFFF)})})}), 0, 0},
        {"first page is not the cover", Album({inner}), 0, -1},
        {"first page's side is not the cover side", Album({Page(0, {Side(2, {Slot(), Slot(), Slot(), Slot()})})}), 0, -1},
        {"several pages", Album({cover, inner, inner, inner}), 1, 4},
    };
    for (const ReadCase& row : cases) {
        SCOPED_TRACE(row.name);
        const std::wstring file = temp.Child(L"case.album");
        ASSERT_TRUE(WriteBytes(file, row.bytes));
        // Open is called directly, without the style and templates that OpenAlbum adds, since the
        // reader alone is under test. The album ends with the pass, before the file is written
        // again.
        CAlbum album(ProgramModule());
        EXPECT_EQ(album.Open(file), row.result);
        if (row.pages >= 0) {
            EXPECT_EQ(album.GetPageCount(), row.pages);
        }
    }
}

TEST_F(AlbumFileTest, WhatTheReaderMakesOfSlotsSidesAndPhotos)
{
    const std::string png = SolidPicture(30, 20, 0xFF10C010, L"image/png");
    // The cover leaves out two of its four slots, and the second page lists a right side, a left
    // side and another right side, so the test sees both how gaps are filled and how a side is
    // replaced. The last argument, 2, is the cover style.
    const std::string bytes = Album(
        {Page(0, {Side(0, {Slot(Style0Photo, png), Slot(Style0Title, "", L"Title")})}),
         Page(4, {Side(2, {Slot({1, 2, 3, 4})}), Side(1, {Slot({5, 6, 7, 8}, "", L"left")}), Side(2, {Slot({9, 9, 99, 99})})})},
        2);
    const std::wstring file = temp.Child(L"slots.album");
    ASSERT_TRUE(WriteBytes(file, bytes));
    CAlbum album(ProgramModule());
    ASSERT_EQ(album.Open(file), 1);
    EXPECT_EQ(album.coverStyle.id, 2);
    ASSERT_EQ(album.GetPageCount(), 2);
    AlbumSide& cover = *album.pages[0]->right;
    // Slots a file leaves out are empty; every slot read shows the whole photo.
    EXPECT_EQ(cover.slots[1].caption, L"Title");
    EXPECT_TRUE(IsRectEmpty(cover.slots[2].place) && !HasPhoto(cover.slots[3]));
    EXPECT_TRUE(IsRectEmpty(cover.slots[0].crop));
    // The embedded PNG stays in the album file until it is asked for; then it is in the work
    // folder under a ".jpg" name and still loads.
    EXPECT_TRUE(WorkFiles(album).empty());
    // This call writes the photo out; asking again returns the same path without adding a file,
    // which the folder count of 1 confirms.
    const std::wstring photo = album.SlotPhotoFile(cover.slots[0]);
    ASSERT_FALSE(photo.empty());
    EXPECT_EQ(album.SlotPhotoFile(cover.slots[0]), photo) << "asked again, the same file";
    EXPECT_EQ(WorkFiles(album).size(), 1u);
    EXPECT_EQ(photo.compare(0, album.workFolder.size(), album.workFolder), 0);
    EXPECT_EQ(photo.substr(photo.size() - 4), L".jpg");
    EXPECT_EQ(ReadBytes(photo), png);
    EXPECT_TRUE(LoadImageResourceOrFile(photo.c_str(), nullptr));
    // A later side for the same place replaces the earlier one.
    const AlbumPage& page = *album.pages[1];
    EXPECT_EQ(page.position, 1);
    ASSERT_TRUE(page.left && page.right);
    EXPECT_EQ(page.left->slots[0].caption, L"left");
    EXPECT_EQ(page.right->slots[0].place.right, 99);
}

// The JPEG with metadata segments of these sizes (at most 65533 bytes each) before its own.
std::string WithMetadataFirst(const std::string& jpeg, const std::vector<size_t>& segments)
{
    std::string metadata;
    for (const size_t size : segments) {
        // The length field of a JPEG segment counts its own two bytes, so 10000 bytes of data give
        // 10002, written high byte first as 27 12. The field has 16 bits, so 65535 less those two
        // bytes is the most a segment can hold.
        const size_t length = size + 2;
        metadata += std::string("\xFF\xE1") + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF);
        metadata += std::string(size, 'm');
    }
    // The first two bytes are the start-of-image marker, which has to stay in front of the
    // segments.
    return jpeg.substr(0, 2) + metadata + jpeg.substr(2);
}

TEST_F(AlbumFileTest, OpeningReadsThePhotoSizesTheirHeadersDeclare)
{
    const std::string jpeg = SolidPicture(48, 36, 0xFF3060C0, L"image/jpeg");
    // Two segments of 30000 bytes make 60008 with their markers and lengths, and the size is still
    // found; two of 35000 make 70008, which puts the declared size beyond the part that is
    // searched. The size then stays 0 x 0, meaning unknown, which is no error: the album opens and
    // the photo is still read whole.
    const struct {
        const char* what;
        std::vector<size_t> metadata;
        SIZE expected;
    } rows[] = {
        {"no metadata", {}, {48, 36}},
        {"10 KB of metadata first", {10000}, {48, 36}},
        {"60 KB of metadata first", {30000, 30000}, {48, 36}},
        {"70 KB of metadata first: past the header", {35000, 35000}, {0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string photo = WithMetadataFirst(jpeg, row.metadata);
        const std::wstring file = temp.Child(L"sizes.album");
        ASSERT_TRUE(WriteBytes(file, Album({CoverPage(), Page(1, {Side(1, {Slot({21, 10, 276, 355}, photo)}),
                                                                  Side(2, {Slot({25, 10, 280, 355}, jpeg)})})})));
        const auto album = OpenAlbum(file);
        ASSERT_EQ(album->GetPageCount(), 2);
        const AlbumStoredPhoto& stored = album->pages[1]->left->slots[0].stored;
        EXPECT_EQ(stored.length, photo.size());
        EXPECT_EQ(stored.width, row.expected.cx);
        EXPECT_EQ(stored.height, row.expected.cy);
        EXPECT_EQ(album->pages[1]->right->slots[0].stored.width, 48) << "the photo after it";
        EXPECT_EQ(ReadBytes(album->SlotPhotoFile(album->pages[1]->left->slots[0])), photo);
    }
}

TEST_F(AlbumFileTest, AFileCutAnywhereIsRefusedAndLeavesNothingBehind)
{
    const std::string jpeg = SolidPicture(24, 16, 0xFF808000, L"image/jpeg");
    const std::string whole = Album({CoverPage(jpeg, L"Cut"), Page(1, {Side(1, {Slot({21, 10, 276, 355}, jpeg)})})});
    const std::wstring file = temp.Child(L"cut.album");
    const std::wstring ownFolder = ProcessWorkFolder();
    const size_t before = TempFolder::ListNames(ownFolder).size();
    // Starts one byte past the 10-byte magic and stops one short of the whole file. The counts and
    // lengths promise more than a cut file holds, so Open must return 0 wherever in a field or
    // photo the cut falls.
    for (size_t length = 11; length < whole.size(); ++length) {
        SCOPED_TRACE(testing::Message() << "cut at " << length);
        ASSERT_TRUE(WriteBytes(file, whole.substr(0, length)));
        // Destroyed at the end of the pass, which is when its work folder has to go; the count
        // after the loop must therefore equal the one taken before it.
        CAlbum album(ProgramModule());
        ASSERT_EQ(album.Open(file), 0);
    }
    EXPECT_EQ(TempFolder::ListNames(ownFolder).size(), before) << "every album removed its work folder";
}

// --- Magic and previews ---------------------------------------------------------------------

struct PreviewCase {
    const char* name;
    std::string bytes;
    // The three expected results belong to IsAlbumFile, ReadAlbumPreview and
    // ReadAlbumPreviewChecked, in that order.
    bool isAlbum;
    bool preview;
    bool previewChecked;
};

TEST_F(AlbumFileTest, TheMagicCheckAndThePreviewReaders)
{
    const std::string jpeg = SolidPicture(33, 41, 0xFF3060A0, L"image/jpeg");
    const std::string cover = CoverPage("", L"P");
    const std::string withPreview = Album({cover}, 0, jpeg);
    std::string otherMagic = withPreview;
    otherMagic[0] = 't';
    // The two preview readers differ on a foreign magic: ReadAlbumPreview takes the picture all
    // the same, ReadAlbumPreviewChecked refuses it. Both refuse a page count of 0 and a preview
    // length that is negative or runs past the end. IsAlbumFile asks for no more than the magic
    // and at least one byte after it, so the bare 10 bytes do not pass while the magic plus one
    // byte does.
    const PreviewCase cases[] = {
        {"album with a preview", withPreview, true, true, true},
        {"album without a preview", Album({cover}), true, false, false},
        {"page count 0", "TAVO_ALBUM" + I32(0) + I32(static_cast<int32_t>(jpeg.size())) + jpeg, true, false, false},
        {"exactly the magic", "TAVO_ALBUM", false, false, false},
        {"magic and one byte", "TAVO_ALBUM!", true, false, false},
        {"other magic", otherMagic, false, true, false},
        {"preview of garbage", Album({cover}, 0, std::string(100, 'x')), true, false, false},
        {"preview past the end", "TAVO_ALBUM" + I32(1) + I32(0x7FFFFFF0) + jpeg, true, false, false},
        {"negative preview length", "TAVO_ALBUM" + I32(1) + I32(-1) + jpeg, true, false, false},
        {"empty file", "", false, false, false},
    };
    for (const PreviewCase& row : cases) {
        SCOPED_TRACE(row.name);
        const std::wstring file = temp.Child(L"preview.album");
        ASSERT_TRUE(WriteBytes(file, row.bytes));
        EXPECT_EQ(IsAlbumFile(file), row.isAlbum);
        const BitmapPtr preview = ReadAlbumPreview(file);
        EXPECT_EQ(preview != nullptr, row.preview);
        if (preview) {
            EXPECT_EQ(GetBitmapRect(preview.get()).right, 33);
            EXPECT_EQ(GetBitmapRect(preview.get()).bottom, 41);
        }
        EXPECT_EQ(ReadAlbumPreviewChecked(file) != nullptr, row.previewChecked);
    }
    for (const std::wstring& path : {std::wstring(), temp.Child(L"missing.album")}) {
        EXPECT_FALSE(IsAlbumFile(path));
        EXPECT_FALSE(ReadAlbumPreview(path));
        EXPECT_FALSE(ReadAlbumPreviewChecked(path));
    }
}

// --- Saving never loses the previous album ---------------------------------------------------------

TEST_F(AlbumFileTest, AFailedSaveLeavesThePreviousFileAndSaysWhichPhotosWereMissing)
{
    const std::wstring photo = Photo(L"photo.png", 20, 20, 0xFF00FF00, L"image/png");
    const std::wstring gone = Photo(L"gone.png", 20, 20, 0xFFFF0000, L"image/png");
    const std::wstring file = temp.Child(L"keep.album");
    auto album = MakeAlbum(file, 0, L"Keep", 1, 1, {photo, gone, photo});
    ASSERT_TRUE(album);
    ASSERT_EQ(album->Save(std::wstring()), 1);
    const std::string good = ReadBytes(file);
    const std::vector<std::wstring> before = TempFolder::ListNames(temp.path());

    // The slot still refers to gone.png itself after the first save, not to the copy in the album,
    // so deleting the file makes the next save fail.
    ASSERT_TRUE(DeleteFileW(gone.c_str()));
    EXPECT_EQ(album->Save(std::wstring()), 0) << "a photo that cannot be read fails the save";
    EXPECT_EQ(album->UnreadablePhotos(), std::vector<std::wstring>{gone});
    EXPECT_EQ(ReadBytes(file), good);

    // A photo another program holds open without sharing cannot be read either.
    ASSERT_TRUE(WriteBytes(gone, SolidPicture(20, 20, 0xFFFF0000, L"image/png")));
    {
        // Share mode 0 keeps others from opening the file while the handle lives. The braces close
        // it before the last save, which has to read this photo.
        const UniqueFile locked(CreateFileW(gone.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(locked);
        EXPECT_EQ(album->Save(std::wstring()), 0);
        EXPECT_EQ(ReadBytes(file), good);
    }
    // A target that cannot be made, and an album without pages.
    EXPECT_EQ(album->Save(temp.Child(L"no such folder\\x.album")), 0);
    CAlbum empty(ProgramModule());
    EXPECT_EQ(empty.Save(temp.Child(L"empty.album")), 0);
    // gone.png was written again above, so the folder must list the same names as before the
    // failures.
    EXPECT_EQ(TempFolder::ListNames(temp.path()), before) << "no temporary file is left behind";

    // The same album saves once the photo is readable, and the list of unreadable photos is
    // emptied rather than kept from the earlier attempts.
    EXPECT_EQ(album->Save(std::wstring()), 1);
    EXPECT_TRUE(album->UnreadablePhotos().empty());
}

}  // namespace
