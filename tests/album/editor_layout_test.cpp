// The album editor's window-free rules: slot and title rectangles of the layout pass, the
// page-turn picture table, where a turn leaves the book, and the file name a never-saved album
// takes from its title. Rectangles are worked out by hand from the editor's layout: the spread
// at (183, 98), its pages at (30, 20) and (331, 20) inside it, the page area at (144, 98).
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "album/editor_layout.h"

namespace {

// RECT has no comparison operator, so the tests compare this text; a failure then prints both
// rectangles as (left,top,right,bottom).
std::string Show(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

constexpr SIZE EditIcon{34, 34};

// A slot counts as filled here once its path is set. Slots not listed in filled keep their default
// path, and {} in place of a list would give a side with no photos.
AlbumSide SideWithPhotos(int kind, std::initializer_list<int> filled)
{
    AlbumSide side;
    side.kind = kind;
    for (int slot : filled)
        side.slots[slot].path = L"C:\\photo.png";
    return side;
}

// One slot's expected geometry in two coordinate systems. inArea is window less the page area's
// origin (144, 98): a window left of 234 gives 234 - 144 = 90, a top of 128 gives 128 - 98 = 30.
struct SlotRow {
    int slot;
    RECT window;
    RECT inArea;
    bool hasPhoto;
};

// Checks only the slots named in rows; the others are passed over, so a test that cares about them
// must look itself. row.slot indexes the array directly and has to stay within 0 to 7.
void CheckSlots(const std::array<EditorSlot, 8>& slots, const std::vector<SlotRow>& rows)
{
    for (const SlotRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "slot " << row.slot);
        const EditorSlot& slot = slots[row.slot];
        EXPECT_EQ(Show(slot.window), Show(row.window));
        EXPECT_EQ(Show(slot.inArea), Show(row.inArea));
        EXPECT_EQ(slot.hasPhoto, row.hasPhoto);
        // The icon is expected in the slot's top right corner, whether or not the slot has a
        // photo. The 34 repeats EditIcon, so both must change together. An empty slot still gets a
        // full icon: slot 2 at (213, 118) expects (179,118,213,152).
        const RECT iconWindow{row.window.right - 34, row.window.top, row.window.right, row.window.top + 34};
        const RECT iconInArea{row.inArea.right - 34, row.inArea.top, row.inArea.right, row.inArea.top + 34};
        EXPECT_EQ(Show(slot.iconWindow), Show(iconWindow));
        EXPECT_EQ(Show(slot.iconInArea), Show(iconInArea));
    }
}

}  // namespace

TEST(EditorLayout, InnerPageSlotsLieOnTheirPages)
{
    InitAlbumTemplates();
    // The table is indexed from zero, so style 3 is entry 2.
    const AlbumTemplate& style = PageStyleTable[2];  // style 3: two photos on each page
    const AlbumSide left = SideWithPhotos(SideLeft, {1});
    const AlbumSide right = SideWithPhotos(SideRight, {0});
    const auto slots = LayoutSpreadSlots(style, &left, &right, EditIcon);
    // Slots 0 to 3 belong to the left page and 4 to 7 to the right, so the right side's slot 0 is
    // checked as slot 4. Slot 0 starts at 183 + 30 = 213 for the page plus 21 within it, which is
    // 234. A slot the style lacks shrinks to its page's corner, 213 and 98 + 20 = 118.
    CheckSlots(slots, {
        {0, {234, 128, 489, 291}, {90, 30, 345, 193}, false},
        {1, {234, 310, 489, 473}, {90, 212, 345, 375}, true},
        {2, {213, 118, 213, 118}, {69, 20, 69, 20}, false},  // the style has no third slot
        {4, {539, 128, 794, 291}, {395, 30, 650, 193}, true},
        {5, {539, 310, 794, 473}, {395, 212, 650, 375}, false},
    });
    // A page without sides has no photos.
    for (const EditorSlot& slot : LayoutSpreadSlots(style, nullptr, nullptr, EditIcon))
        EXPECT_FALSE(slot.hasPhoto);
}

TEST(EditorLayout, TheClosedBookHasOnlyCoverSlotsAndOnlyTheCoverPhotoCanHoldAPhoto)
{
    InitAlbumTemplates();
    const AlbumCoverStyle& style = CoverStyleTable[0];
    // A cover whose title slot somehow names a file: still no edit mark there.
    const AlbumSide cover = SideWithPhotos(SideCover, {0, 1});
    const auto slots = LayoutCoverSlots(style, &cover, EditIcon);
    // The closed book lies on the right half, so the left page's four slots are expected as
    // all-zero rectangles.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Show(slots[i].window), Show(RECT{})) << "slot " << i;
        EXPECT_FALSE(slots[i].hasPhoto) << "slot " << i;
    }
    // Slot 5 has a path, from index 1 of the cover side, and must still report no photo. Slots 6
    // and 7 are the two halves of the cover and share the edge at 845.
    CheckSlots(slots, {
        {4, {558, 138, 805, 455}, {414, 40, 661, 357}, true},    // the photo rectangle
        {5, {558, 408, 805, 438}, {414, 310, 661, 340}, false},  // the title slot
        {6, {544, 118, 845, 493}, {400, 20, 701, 395}, false},   // the cover's left page rectangle
        {7, {845, 118, 1145, 493}, {701, 20, 1001, 395}, false},
    });
    EXPECT_FALSE(LayoutCoverSlots(style, nullptr, EditIcon)[4].hasPhoto);
}

TEST(EditorLayout, TheKeyboardIconEndsTheCoverTitle)
{
    // The title rectangle is relative to the right page's left edge, 183 + 331 = 514, and to the
    // spread's top, 98. So 44 becomes 558 and 310 becomes 408. The icon takes the last 34 pixels,
    // 798 - 34 = 764, and the title's full height of 30 rather than a square.
    const CoverTitleLayout layout = LayoutCoverTitle(RECT{44, 310, 284, 340}, 34);
    EXPECT_EQ(Show(layout.titleWindow), Show(RECT{558, 408, 798, 438}));
    EXPECT_EQ(Show(layout.titleInArea), Show(RECT{414, 310, 654, 340}));
    EXPECT_EQ(Show(layout.keyboardWindow), Show(RECT{764, 408, 798, 438}));
    EXPECT_EQ(Show(layout.keyboardInArea), Show(RECT{620, 310, 654, 340}));
}

TEST(EditorLayout, TheCoverTitleIsWrittenClearOfTheKeyboardIconAndAsHighAsALine)
{
    struct Row {
        RECT title;
        int iconWidth;
        int lineHeight;
        RECT box;
    };
    // The right edge gives way to the icon, 284 - 34 = 250, but never passes the left edge: 74 -
    // 34 = 40 is held at 44. A line of 35 in a height of 30 needs 5 more pixels, 2 above and 3
    // below, so 330 to 360 becomes 328 to 363; the odd pixel goes below.
    const Row rows[] = {
        {{44, 310, 284, 340}, 34, 26, {44, 310, 250, 340}},  // a line lower than the rectangle: as it is
        {{44, 310, 284, 340}, 34, 30, {44, 310, 250, 340}},
        {{60, 330, 280, 360}, 34, 35, {60, 328, 246, 363}},  // taller: grown about the middle
        {{30, 268, 300, 296}, 34, 23, {30, 268, 266, 296}},
        {{40, 262, 300, 290}, 34, 34, {40, 259, 266, 293}},
        {{44, 310, 284, 340}, 0, 31, {44, 310, 284, 341}},  // no icon (no skin): the whole width
        {{44, 310, 74, 340}, 34, 30, {44, 310, 44, 340}},   // an icon wider than the title: nothing left
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << Show(row.title) << " icon " << row.iconWidth << " line " << row.lineHeight);
        EXPECT_EQ(Show(CoverTitleTextBox(row.title, row.iconWidth, row.lineHeight)), Show(row.box));
    }
}

TEST(EditorLayout, PageTurnPicturesFollowTheBookAndTheDirection)
{
    using P = TurnPicture;
    struct Row {
        bool coverMode;
        bool backward;
        TurnPicture expected[4];
    };
    // Each row lists the shown pair, then the next pair. On the cover, turning back swaps the two
    // pairs. Between inner pages the direction changes nothing here; it matters in NeighbourPage,
    // which picks the page that the neighbour pictures stand for.
    const Row rows[] = {
        {true, false, {P::HelpPage, P::Cover, P::OpenCoverLeft, P::OpenCoverRight}},
        {true, true, {P::OpenCoverLeft, P::OpenCoverRight, P::HelpPage, P::Cover}},
        {false, false, {P::CurrentLeft, P::CurrentRight, P::NeighbourLeft, P::NeighbourRight}},
        {false, true, {P::CurrentLeft, P::CurrentRight, P::NeighbourLeft, P::NeighbourRight}},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const TurnPictures got = PageTurnPictures(row.coverMode, row.backward);
        const TurnPicture seen[4] = {got.shownLeft, got.shownRight, got.nextLeft, got.nextRight};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(static_cast<int>(seen[k]), static_cast<int>(row.expected[k])) << "row " << i << ", picture " << k;
    }

    // The page a spread turn reveals: none past the last page or before page 1 (a blank page).
    struct Neighbour {
        int current;
        bool backward;
        int pageCount;
        int expected;
    };
    // The count includes the cover as page 0, so an album of 4 ends at page 3 and turning on from
    // there gives -1. Going back from page 1 also gives -1 instead of 0, because the cover is not
    // part of a spread.
    const Neighbour neighbours[] = {
        {1, false, 4, 2}, {3, false, 4, -1}, {3, true, 4, 2}, {1, true, 4, -1}, {0, false, 1, -1},
    };
    for (const Neighbour& n : neighbours)
        EXPECT_EQ(NeighbourPage(n.current, n.backward, n.pageCount), n.expected)
            << "page " << n.current << (n.backward ? " back" : " forward") << " of " << n.pageCount;
}

TEST(EditorLayout, ATurnMovesOnePageAndPastTheLastAppendsOne)
{
    struct Row {
        const char* what;
        int current;
        bool turned;
        bool backward;
        int pageCount;
        TurnOutcome expected;
    };
    // The expected values are page, appendPage and targetSlot. With a count of 3 the last page is
    // 2, so a turn forward gives page 3 and asks for a page to be appended. Arriving at the cover
    // targets slot 4, its photo rectangle; the other outcomes target slot 0.
    const Row rows[] = {
        {"cover opened", 0, true, false, 3, {1, false, 0}},
        {"next inner page", 1, true, false, 3, {2, false, 0}},
        {"past the last page", 2, true, false, 3, {3, true, 0}},
        {"past the cover of an album of one page", 0, true, false, 1, {1, true, 0}},
        {"back to the cover", 1, true, true, 3, {0, false, 4}},
        {"back from the cover stays", 0, true, true, 3, {0, false, 4}},
        {"let go: stays", 2, false, false, 3, {2, false, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const TurnOutcome got = PageAfterTurn(row.current, row.turned, row.backward, row.pageCount);
        EXPECT_EQ(got.page, row.expected.page);
        EXPECT_EQ(got.appendPage, row.expected.appendPage);
        EXPECT_EQ(got.targetSlot, row.expected.targetSlot);
    }
}

TEST(EditorLayout, ANeverSavedAlbumsFileNameIsItsTitleMadeSafe)
{
    const std::wstring folder = L"C:\\Pictures\\PictovaAlbumTemp\\12\\";
    const std::wstring current = folder + L"Untitled.album";
    struct Row {
        const wchar_t* title;
        const wchar_t* expectedName;  // null: the path stays
        FileNameProblem problem;
    };
    // Windows' MAX_PATH of 260 includes the closing null, so this title exceeds it even before the
    // folder and extension are added.
    const std::wstring tooLong(260, L'x');
    const Row rows[] = {
        {L"Summer 2026", L"Summer 2026.album", FileNameProblem::None},
        {L"a\\b/c:d*e?f\"g<h>i|j", L"a_b_c_d_e_f_g_h_i_j.album", FileNameProblem::None},
        {L"..\\..\\Desktop\\x", L".._.._Desktop_x.album", FileNameProblem::None},
        {L"Trip. . ", L"Trip.album", FileNameProblem::None},
        {L"CON", L"CON_.album", FileNameProblem::None},
        {L"nul.txt", L"nul_.txt.album", FileNameProblem::None},
        {L"com1", L"com1_.album", FileNameProblem::None},
        {L"tab\there", L"tab_here.album", FileNameProblem::None},
        {L"", L"Untitled.album", FileNameProblem::None},
        {L" . ", L"Untitled.album", FileNameProblem::None},
        {tooLong.c_str(), nullptr, FileNameProblem::TooLong},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "title \"" << row.title << "\"");
        const TitlePath got = AlbumPathForTitle(current, row.title, L"Untitled");
        EXPECT_EQ(static_cast<int>(got.problem), static_cast<int>(row.problem));
        // On TooLong the path must come back as it was, so a caller still holds the album's
        // present path.
        const std::wstring expected = row.expectedName ? folder + row.expectedName : current;
        EXPECT_EQ(got.path, expected);
    }
}

TEST(EditorLayout, AlbumPathsCompareWithoutCase)
{
    // Windows file names ignore case by default, so paths differing only in case must count as the
    // same album. An empty path does not match a real one.
    EXPECT_TRUE(SameAlbumPath(L"C:\\Albums\\Trip.album", L"c:\\ALBUMS\\trip.ALBUM"));
    EXPECT_FALSE(SameAlbumPath(L"C:\\Albums\\Trip.album", L"C:\\Albums\\Trip2.album"));
    EXPECT_FALSE(SameAlbumPath(L"C:\\Albums\\Trip.album", L""));
}
