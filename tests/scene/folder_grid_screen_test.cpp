// The folder-grid screens' shared rules: card quads and anchors, the control transforms, the
// press rules, picking and dropping, the swipe, the draw order and the tray's bars.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"
#include "foundation/shell_state.h"
#include "scene/file_list.h"
#include "scene/folder_grid_screen.h"
#include "scene/grid_screen_images.h"
#include "scene/page_items.h"
#include "scene/selection_tray.h"
#include "scene/skin_images.h"
#include "support/test_bitmaps.h"

namespace {

using namespace FolderGrid;

// A slot number counts across a row of four, then down: slot 6 is row 1, column 2, and 8 starts
// the next page. Coordinates have their origin at the middle of the window and y pointing up, so a
// card's top is greater than its bottom.
TEST(FolderGridGeometry, CardQuadsAndAnchorsFollowEachScreensGrid)
{
    const struct {
        const char* what;
        CardGrid grid;
        int slot;
        float left, top, right, bottom;
        float centreX, centreY;
    } rows[] = {
        {"picker (0, 0)", PickerGrid, 0, -472.2027f, 194.0f, -264.9493f, -7.0f, -368.576f, 93.5f},
        {"picker (1, 3)", PickerGrid, 7, 268.9493f, -8.0f, 476.2027f, -209.0f, 372.576f, -108.5f},
        {"rotate (0, 0)", RotateGrid, 0, -455.2f, 182.66667f, -269.2f, 2.66667f, -362.2f, 92.66667f},
        {"rotate (1, 2)", RotateGrid, 6, 30.4f, -13.66667f, 216.4f, -193.66667f, 123.4f, -103.66667f},
        {"album browser (1, 0)", AlbumBrowserGrid, 4, -455.2f, -31.66667f, -269.2f, -211.66667f, -362.2f, -121.66667f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Corner 1 is the top left and corner 3 the bottom right, so these two fix the whole
        // rectangle.
        SceneVertex quad[4];
        WriteCardQuad(quad, row.grid, row.slot);
        EXPECT_NEAR(quad[1].x, row.left, 1e-3f);
        EXPECT_NEAR(quad[1].y, row.top, 1e-3f);
        EXPECT_NEAR(quad[3].x, row.right, 1e-3f);
        EXPECT_NEAR(quad[3].y, row.bottom, 1e-3f);
        EXPECT_FLOAT_EQ(quad[0].z, 300.0f);
        // The card's picture fills only part of its texture, so the far corner samples at these
        // fractions instead of 1. A control's quad, by contrast, uses the whole texture.
        EXPECT_FLOAT_EQ(quad[3].u, 0.90625f);
        EXPECT_FLOAT_EQ(quad[3].v, 0.87890625f);
        EXPECT_FLOAT_EQ(quad[1].u, 0.0f);
        EXPECT_FLOAT_EQ(quad[1].v, 0.0f);
        // The next page's slot is the same quad a page width to the right.
        SceneVertex next[4];
        WriteCardQuad(next, row.grid, row.slot + 8);
        EXPECT_NEAR(next[1].x, row.left + 1024.0f, 1e-3f);
        EXPECT_NEAR(next[1].y, row.top, 1e-3f);
        // The anchor has to be the exact middle of the quad, as a card is moved by its anchor but
        // drawn by its quad. For picker slot 0, (-472.2027 - 264.9493) / 2 = -368.576 and (194 -
        // 7) / 2 = 93.5.
        const SceneTransform centre = SlotCentre(row.grid, row.slot);
        EXPECT_NEAR(centre.x, row.centreX, 1e-3f);
        EXPECT_NEAR(centre.y, row.centreY, 1e-3f);
        EXPECT_FLOAT_EQ(centre.z, 300.0f);
        EXPECT_FLOAT_EQ(centre.sx, 1.0f);
        EXPECT_FLOAT_EQ(centre.rotation, 0.0f);
    }
}

TEST(FolderGridGeometry, ArraysHoldPagesControlsAndTheTrayTemplate)
{
    // The arrays hold 16 page quads (two pages of eight cards), one quad per control and one
    // template quad. With 19 controls that is 36 quads: 36 * 4 = 144 vertices and 36 * 6 = 216
    // indices.
    const struct {
        int controls, vertices, indices;
    } sizes[] = {{19, 144, 216}, {26, 172, 258}};
    for (const auto& size : sizes) {
        EXPECT_EQ(GridVertexCount(size.controls), size.vertices) << size.controls;
        EXPECT_EQ(GridIndexCount(size.controls), size.indices) << size.controls;
    }

    const ScreenControl controls[2] = {{{-1, -1, 1024, 600}, L"a.png", nullptr, nullptr},
                                       {{869, 517, 1010, 588}, L"b.png", nullptr, nullptr}};
    // The writers get bare pointers, so the count functions must be given the same number of
    // controls as the writers.
    std::vector<SceneVertex> vertices(GridVertexCount(2));
    std::vector<WORD> indices(GridIndexCount(2));
    WriteGridVertices(vertices.data(), PickerGrid, controls, 2);
    WriteGridIndices(indices.data(), 2);
    // Control 1's quad spans its rectangle with the whole texture.
    const SceneVertex* control = &vertices[4 * (PageQuadCount + 1)];
    // Window pixels become scene units as x - 512 and 300 - y, so a larger window y gives a
    // smaller scene y: 517 becomes -217 and 588 becomes -288.
    EXPECT_FLOAT_EQ(control[1].x, 869 - 512.0f);
    EXPECT_FLOAT_EQ(control[1].y, 300 - 517.0f);
    EXPECT_FLOAT_EQ(control[3].x, 1010 - 512.0f);
    EXPECT_FLOAT_EQ(control[3].y, 300 - 588.0f);
    EXPECT_FLOAT_EQ(control[3].u, 1.0f);
    // The template quad copies slot 0's.
    const int templateQuad = TemplateQuad(2);
    // The template comes after the page quads and the controls, so its index moves with the number
    // of controls: 16 + 2 = 18. A fixed index would hit a control's quad on a screen with more
    // controls.
    EXPECT_EQ(templateQuad, 18);
    EXPECT_EQ(std::memcmp(&vertices[4 * templateQuad], &vertices[0], 4 * sizeof(SceneVertex)), 0);
    // Every quad is drawn as two triangles of its own four vertices.
    const WORD expected[6] = {72, 73, 74, 72, 74, 75};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(indices[6 * templateQuad + i], expected[i]) << i;
}

TEST(FolderGridAnchors, VisitSwapsTheScreensTableInAndBack)
{
    // The anchor table is global and shared with the browse screen, so a copy is kept to compare
    // against at the end. The first index is the slot, the second the arrangement.
    SceneTransform browse[8][2];
    std::memcpy(browse, PileAnchors, sizeof browse);
    const int arrangement = PileArrangement;
    // Starting from arrangement 1 makes the switch to 0 on entry, and the return to 1 on leaving,
    // visible to the checks.
    PileArrangement = 1;

    ScreenAnchors anchors;
    // Make reads the arrangement 1 anchors out of the global table, so it has to run while that
    // table still holds the browse screen's values.
    anchors.Make(PickerGrid);
    // Arrangement 0 is the grid; arrangement 1 keeps the scattered anchors.
    EXPECT_NEAR(anchors.own[0][0].x, -368.576f, 1e-3f);
    EXPECT_EQ(std::memcmp(&anchors.own[3][1], &browse[3][1], sizeof(SceneTransform)), 0);

    anchors.SwapIn();
    // Without this rule the second call would save the grid's own table over the browse table, and
    // leaving could no longer bring the browse anchors back.
    anchors.SwapIn();  // a second activation keeps the table saved at the first
    EXPECT_EQ(PileArrangement, 0);
    EXPECT_NEAR(PileAnchors[0][0].x, -368.576f, 1e-3f);
    EXPECT_EQ(std::memcmp(SavedPileAnchors, browse, sizeof browse), 0);
    PileAnchors[2][1].rotation = 1.5f;  // the visit changes its own table

    // Leaving first stores the visit's table in own, so the rotation of 1.5 set above survives to
    // the next visit, and then puts the browse table back. Repeating that would store the browse
    // table as the screen's own.
    anchors.SwapOut();
    anchors.SwapOut();  // leaving twice changes nothing more
    EXPECT_EQ(PileArrangement, 1);
    EXPECT_EQ(std::memcmp(PileAnchors, browse, sizeof browse), 0);
    EXPECT_FLOAT_EQ(anchors.own[2][1].rotation, 1.5f);
    // The swap back has already restored the anchors; only the arrangement that was in force
    // before the test is left to put back.
    PileArrangement = arrangement;
}

TEST(FolderGridControls, TransformsFromTheScreensTable)
{
    // Each row covers a range of controls, first to last inclusive, and gives their scale and the
    // side they slide in from. Control 13 below gets its 0.15 from the row for 12 to 13.
    const ControlMotion motions[] = {
        {0, 0, 1.5f, StartMove::None},   {9, 9, 0.25f, StartMove::Left},   {10, 10, 0.25f, StartMove::Right},
        {11, 11, 0.25f, StartMove::Down}, {12, 13, 0.15f, StartMove::None}, {20, 20, 1.5f, StartMove::None, true},
    };
    const struct {
        int control;
        RECT rect;
        // The end is the middle of the rectangle in whole pixels, and the start lies one width or
        // height outside it. Control 9 has its middle at (-1 + 52) / 2 = 25, so it ends at 25 -
        // 512 = -487 and starts 53 further left, at -540.
        float endX, endY, scale, startX, startY;
    } rows[] = {
        {0, {-1, -1, 1024, 600}, -1, 1, 1.5f, -1, 1},
        {20, {-1, -1, 1024, 600}, 0, 1, 1.5f, 0, 1},  // the centre rounded up
        {9, {-1, 232, 52, 365}, -487, 2, 0.25f, -540, 2},
        {10, {971, 232, 1024, 365}, 485, 2, 0.25f, 538, 2},
        {11, {-1, 507, 1024, 600}, -1, -253, 0.25f, -1, -346},
        {13, {709, 517, 850, 588}, 267, -252, 0.15f, 267, -252},
        {5, {804, -1, 861, 39}, 320, 281, 0.25f, 320, 281},  // no row: a quarter, no move
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.control);
        const ControlTransforms t = TransformsOf(row.control, row.rect, motions, 6);
        EXPECT_FLOAT_EQ(t.end.x, row.endX);
        EXPECT_FLOAT_EQ(t.end.y, row.endY);
        EXPECT_FLOAT_EQ(t.end.z, 300.0f);
        EXPECT_FLOAT_EQ(t.end.sx, row.scale);
        EXPECT_FLOAT_EQ(t.end.sz, row.scale);
        EXPECT_FLOAT_EQ(t.start.x, row.startX);
        EXPECT_FLOAT_EQ(t.start.y, row.startY);
        EXPECT_FLOAT_EQ(t.start.sx, row.scale);
    }
}

TEST(FolderGridPresses, FirstApplyingControlUnderThePointWins)
{
    // Controls 0 and 1 overlap on purpose, so a point such as (50, 50) lies in both and the order
    // of the rules has to decide.
    const ScreenControl controls[4] = {
        {{0, 0, 100, 100}, L"", nullptr, nullptr},   // 0: over 1
        {{0, 0, 200, 200}, L"", nullptr, nullptr},   // 1
        {{300, 0, 400, 100}, L"", nullptr, nullptr},  // 2: the tray's arrow
        {{500, 0, 600, 100}, L"", nullptr, nullptr},  // 3 and ...
    };
    // The order of this table is the priority, whatever the controls' own numbers are. Control 3
    // has two rules with opposite conditions, so one button can have a pressed look in one state
    // and none in the other.
    const HitRule rules[] = {
        {2, HitWhen::TrayScrolls, false}, {0, HitWhen::Always, true},          {1, HitWhen::Always, false},
        {3, HitWhen::CubeportShown, true}, {3, HitWhen::CubeportHidden, false},
    };
    const struct {
        const char* what;
        POINT point;
        // The state holds the photos in the tray, the tray's visible slots and whether the
        // launcher is shown. The arrows need strictly more photos than slots, so 6 of 6 misses and
        // 7 of 6 hits.
        HitState state;
        int control;  // -1 none
        bool pressedLook;
    } rows[] = {
        {"the first rule that covers the point", {50, 50}, {0, 6, false}, 0, true},
        {"the next one where the first does not reach", {150, 150}, {0, 6, false}, 1, false},
        {"right and bottom edges are outside", {200, 50}, {0, 6, false}, -1, false},
        {"tray arrows need more photos than slots", {350, 50}, {6, 6, false}, -1, false},
        {"tray arrows with 7 photos", {350, 50}, {7, 6, false}, 2, false},
        {"launcher switch with the launcher shown", {550, 50}, {0, 6, true}, 3, true},
        {"launcher switch with the desktop shown", {550, 50}, {0, 6, false}, 3, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const HitRule* hit = HitControl(rules, 5, controls, row.point, row.state);
        // A wrong control ends the test here, since comparing the pressed look of some other rule
        // would only add a misleading failure.
        ASSERT_EQ(hit ? hit->control : -1, row.control);
        if (hit) {
            EXPECT_EQ(hit->pressedLook, row.pressedLook);
        }
    }
}

TEST(FolderGridPicks, WhichCardsArePickedAndWhereTheyGo)
{
    const struct {
        const char* what;
        FileKind kind;
        BYTE loadFailed;
        bool inTray;
        bool picks;
    } picks[] = {
        {"a JPEG", FileKindJpeg, 0, false, true},
        {"a PNG", FileKindPng, 0, false, true},
        {"already in the tray", FileKindJpeg, 0, true, false},
        {"its card failed", FileKindJpeg, 1, false, false},
        {"a folder", FileKindFolder, 0, false, false},
        {"an album", FileKindAlbum, 0, false, false},
    };
    // All three conditions must hold together: an image kind, a card that loaded and a photo not
    // yet in the tray. Each refused row breaks just one of them.
    for (const auto& row : picks) {
        CFileItem entry;
        entry.kind = row.kind;
        entry.loadFailed = row.loadFailed;
        EXPECT_EQ(MayPick(entry, row.inTray), row.picks) << row.what;
    }

    // The first argument tells whether the press became a drag, the second whether it was released
    // over the tray. The place matters only after a drag.
    EXPECT_EQ(ReleasePick(false, false), PickRelease::AddAtEnd) << "a tap adds at the end";
    EXPECT_EQ(ReleasePick(false, true), PickRelease::AddAtEnd) << "a tap, wherever it lies";
    EXPECT_EQ(ReleasePick(true, true), PickRelease::AddAtPoint) << "a drop on the tray";
    EXPECT_EQ(ReleasePick(true, false), PickRelease::Nothing) << "a drop beside the tray";

}

TEST(FolderGridPicks, SlotOfTheHitEntryAndTheDragCopyUnderTheFinger)
{
    // Two groups of eight slots are on hand, and the page numbers decide which group holds the
    // current page: the higher one if it was reached from a lower page. Entry 17 is place 17 % 8 =
    // 1 on page 2, reached from page 1, so its slot is 8 + 1 = 9.
    const struct {
        int entry, current, previous, pages, slot;
    } rows[] = {
        {3, 0, 0, 1, 3},    // a single page
        {3, 0, 1, 3, 3},    // first page, next held above
        {11, 1, 0, 3, 11},  // after a forward turn: the higher group
        {11, 1, 2, 3, 3},   // after a back turn: the lower group
        {17, 2, 1, 3, 9},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SlotOfHitEntry(row.entry, row.current, row.previous, row.pages), row.slot) << row.entry;

    SceneTransform card;
    card.x = -368.576f;
    card.y = 93.5f;
    card.z = 300.0f;
    card.rotation = 0.7f;
    // The copy takes its place from the finger, not from the card, and loses the card's rotation.
    // Dividing x, y and the depth by 4 keeps it on the same line from the origin: (-200, 40, 300)
    // becomes (-50, 10, 75).
    const SceneTransform lifted = LiftedDragKey(card, POINT{-200, 40});
    EXPECT_FLOAT_EQ(lifted.x, -50.0f);
    EXPECT_FLOAT_EQ(lifted.y, 10.0f);
    EXPECT_FLOAT_EQ(lifted.z, 75.0f);
    EXPECT_FLOAT_EQ(lifted.sx, 0.125f);
    EXPECT_FLOAT_EQ(lifted.rotation, 0.0f);
    // Finger movement is scaled by the same quarter as the lifted position, or the copy would
    // drift away from the finger. Window y grows downwards, so 12 pixels down become -3. The zero
    // z leaves the depth as it is.
    const SceneTransform step = DragStep(8, 12);
    EXPECT_FLOAT_EQ(step.x, 2.0f);
    EXPECT_FLOAT_EQ(step.y, -3.0f);
    EXPECT_FLOAT_EQ(step.z, 0.0f);
}

// The distance and direction rules are the browse screen's (browse_screen_test.cpp); the grid
// screens' area ends above the tray.
TEST(FolderGridSwipes, TurnOnlyBetweenThePathBarAndTheTray)
{
    // Both ends of the swipe have to lie in rows 101 to 506; one end outside is enough to refuse
    // it.
    const struct {
        int pressY, releaseY;
        Gesture expected;
    } rows[] = {
        {506, 506, Gesture::FlickForward},  // the last row above the tray
        {507, 450, Gesture::None},          // starts on the tray
        {300, 520, Gesture::None},          // ends on the tray
        {100, 200, Gesture::None},          // starts on the path-bar strip
        {101, 101, Gesture::FlickForward},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ClassifySwipe({700, row.pressY}, {300, row.releaseY}, GridSwipeArea), row.expected)
            << row.pressY << " -> " << row.releaseY;
}

TEST(FolderGridCards, DrawnInSlotOrderBottomGroupFirst)
{
    const struct {
        const char* what;
        // The page just left is drawn first and the current page last, so that the arriving cards
        // lie on top. Going back from page 1 with 10 entries draws 8 and 9, then 0 to 7. Where
        // both pages are the same, its cards appear once.
        int current, previous, pages, count;
        std::vector<int> order;
    } rows[] = {
        {"empty list", 0, 0, 0, 0, {}},
        {"one short page", 0, 0, 1, 3, {0, 1, 2}},
        {"forward onto the short last page", 1, 0, 2, 11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"back from the short last page", 0, 1, 2, 10, {8, 9, 0, 1, 2, 3, 4, 5, 6, 7}},
        {"forward between full pages", 1, 0, 3, 24,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CardDrawOrder(row.current, row.previous, row.pages, row.count, SlotOrder), row.order) << row.what;
}

// The six-slot tray (rotate screen, album photo picker) and the eight-slot one (upload picker):
// the slots' places, the tap range over them and the scrolling of a tray with more photos.
TEST(FolderGridTray, EachLayoutPlacesItsSlotsTapRangeAndScrolling)
{
    const struct {
        const char* what;
        GridTrayLayout layout;
        int slots;
        RECT lastCell, lastThumb, lastDelete;
        // Both ends come from the layout and are not the edges of the cells: six cells span x 50
        // to 680, while taps count from 22 to 682.
        int tapLeft, tapRight;
    } rows[] = {
        {"six slots", SixSlotTray, 6, {575, 520, 680, 595}, {575, 520, 650, 595}, {625, 520, 663, 560}, 22, 682},
        {"eight slots", EightSlotTray, 8, {708, 520, 802, 595}, {708, 520, 783, 595}, {758, 520, 796, 560}, 25, 778},
    };
    auto sameRect = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CSelectionTray tray;
        LayOutTray(tray, row.layout);
        // The checks below index the rectangles by the last slot, so a wrong slot count must stop
        // the test here.
        ASSERT_EQ(tray.visibleSlots, row.slots);
        const int last = row.slots - 1;
        // Cells follow each other at the layout's spacing from x 50, so the sixth of six starts at
        // 50 + 5 * 105 = 575. The thumbnail takes the left 75 pixels of its cell, and the delete
        // button starts 50 pixels in, over the thumbnail's corner.
        EXPECT_TRUE(sameRect(tray.cellRects[0], RECT{50, 520, 50 + row.layout.spacing, 595}));
        EXPECT_TRUE(sameRect(tray.cellRects[last], row.lastCell));
        EXPECT_TRUE(sameRect(tray.thumbRects[last], row.lastThumb));
        EXPECT_TRUE(sameRect(tray.deleteRects[last], row.lastDelete));

        // Taps remove over the slots only, both ends of the range included, and never from an
        // empty tray.
        const struct {
            int x, count;
            bool removes;
        } taps[] = {{row.tapLeft, 1, true},      {row.tapRight, 1, true}, {row.tapLeft - 1, 1, false},
                    {row.tapRight + 1, 1, false}, {row.tapLeft, 0, false}};
        for (const auto& tap : taps)
            EXPECT_EQ(TrayTapRemoves(tap.x, tap.count, row.layout), tap.removes) << tap.x << " with " << tap.count;

        // A full window of photos shows no arrows; one more scrolls by one slot.
        for (int i = 0; i < row.slots; ++i)
            tray.Add(L"C:\\Photos\\P" + std::to_wstring(i) + L".jpg");
        EXPECT_FALSE(TrayBarsFor(tray.count(), tray.visibleSlots).maskAndArrows);
        EXPECT_FALSE(tray.ScrollForward());
        tray.Add(L"C:\\Photos\\Extra.jpg");
        // With one photo too many the window can move by one place and no further, hence one
        // successful scroll and one refused. In the six-slot tray photo 6 goes from no slot to
        // slot 5.
        EXPECT_TRUE(TrayBarsFor(tray.count(), tray.visibleSlots).maskAndArrows);
        EXPECT_EQ(tray.SlotOf(last), last);
        EXPECT_EQ(tray.SlotOf(row.slots), -1) << "the last photo waits beyond the window";
        EXPECT_TRUE(tray.ScrollForward());
        EXPECT_FALSE(tray.ScrollForward());
        EXPECT_EQ(tray.SlotOf(row.slots), last);
    }
}

TEST(FolderGridTray, BarsFollowTheTraysPhotos)
{
    // The hint shows only in an empty tray. The mask and arrows come on top of the bar, and only
    // above six photos, the same limit that lets the arrows take presses in HitControl; the two
    // must agree, or visible arrows would be dead.
    const struct {
        int count;
        bool hint, bar, mask;
    } rows[] = {{0, true, false, false}, {1, false, true, false}, {6, false, true, false}, {7, false, true, true}};
    for (const auto& row : rows) {
        const TrayBars bars = TrayBarsFor(row.count, 6);
        EXPECT_EQ(bars.hintBar, row.hint) << row.count;
        EXPECT_EQ(bars.bar, row.bar) << row.count;
        EXPECT_EQ(bars.maskAndArrows, row.mask) << row.count;
    }
}

// The input every grid screen shares: a screen's own hooks see each message first and -1 hands
// it on to the grid's handling; a busy screen takes nothing.
namespace input_hooks {

// The hooks are plain functions without a context argument, so they log to and read their answers
// from these globals. The log records order as well as presence.
std::vector<std::string> Calls;
bool Busy = false;
int DownAnswer = -1, MoveAnswer = -1, UpAnswer = -1;

bool IsBusy()
{
    Calls.push_back("busy");
    return Busy;
}
int Down(POINT)
{
    Calls.push_back("down");
    return DownAnswer;
}
// Runs after the grid has dealt with a press and receives the grid's result, which it logs. Its 7
// is neither of the usual 0 and 1, so seeing it come back proves that this answer replaces the
// grid's.
int Pressed(POINT, int handled)
{
    Calls.push_back("pressed " + std::to_string(handled));
    return 7;
}
int Move(POINT)
{
    Calls.push_back("move");
    return MoveAnswer;
}
int Up(HWND, POINT)
{
    Calls.push_back("up");
    return UpAnswer;
}
int Click(HWND, UINT, WPARAM, LPARAM)
{
    Calls.push_back("click");
    return 1;
}

}  // namespace input_hooks

TEST(FolderGridInput, ScreenHooksComeFirstAndHandTheRestToTheGrid)
{
    using namespace input_hooks;
    static const ScreenControl controls[] = {{{0, 0, 100, 100}, L"", nullptr, Click}};
    static const HitRule rules[] = {{0, HitWhen::Always, false}};
    // The parts refer to the two tables above, which are static so that they live as long as the
    // parts do.
    static const GridScreenParts parts{ScreenRotate, controls, 1,  nullptr, 0, rules, 1, RotateGrid, {}, -1,
                                       FileKindAnyImage};
    GridScreen screen(parts);
    const FileListState savedList = FileList;
    FileList = FileListState{};  // no cards: nothing slides in, no card is hit
    const GridFrame frame{-1, -1, {}, {}, {}, nullptr, {IsBusy, Down, Pressed, Move, Up, nullptr}};
    // The steps run in order on one screen and build on each other: the control pressed in the
    // third step stays pressed until the release in the sixth.
    const struct {
        const char* what;
        bool busy;
        int answer;  // of the hook of the message
        UINT message;
        POINT point;
        int handled;
        std::vector<std::string> calls;
        bool pressed;  // the grid holds the control pressed afterwards
    } steps[] = {
        {"a busy screen takes nothing", true, -1, WM_LBUTTONDOWN, {50, 50}, 0, {"busy"}, false},
        {"a hook that takes the press ends it", false, 1, WM_LBUTTONDOWN, {50, 50}, 1, {"busy", "down"}, false},
        {"-1 hands the press to the grid; the screen answers", false, -1, WM_LBUTTONDOWN, {50, 50}, 7,
         {"busy", "down", "pressed 1"}, true},
        {"a move the hook takes leaves the press alone", false, 1, WM_MOUSEMOVE, {500, 500}, 1, {"busy", "move"},
         true},
        {"a move on the control keeps it pressed", false, -1, WM_MOUSEMOVE, {60, 60}, 1, {"busy", "move"}, true},
        {"the release on it runs its click", false, -1, WM_LBUTTONUP, {60, 60}, 1, {"busy", "up", "click"}, false},
        {"a release the hook takes goes no further", false, 0, WM_LBUTTONUP, {60, 60}, 0, {"busy", "up"}, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        Calls.clear();
        Busy = step.busy;
        // Only the hook of the message sent is asked, so all three can share one answer.
        DownAnswer = MoveAnswer = UpAnswer = step.answer;
        EXPECT_EQ(HandleGridInput(screen, frame, nullptr, step.message, 0, MAKELPARAM(step.point.x, step.point.y)),
                  step.handled);
        EXPECT_EQ(Calls, step.calls);
        EXPECT_EQ(screen.pointer.pressed != nullptr, step.pressed);
    }
    FileList = savedList;
}

}  // namespace

namespace {

// The share of sample points (every 4th pixel) of the area where two pictures differ.
double Differs(GpBitmap* a, GpBitmap* b, RECT area)
{
    // Right and bottom edges are left out, and an area without points gives 0 rather than a
    // division by zero. An area of 300 by 72 pixels gives 75 * 18 = 1350 points.
    int differing = 0, total = 0;
    for (LONG y = area.top; y < area.bottom; y += 4)
        for (LONG x = area.left; x < area.right; x += 4) {
            Gdiplus::ARGB pa = 0, pb = 0;
            gp::GdipBitmapGetPixel(a, x, y, &pa);
            gp::GdipBitmapGetPixel(b, x, y, &pb);
            ++total;
            differing += pa != pb;
        }
    return total ? static_cast<double>(differing) / total : 0;
}

using namespace FolderGrid;

// The tray's bars carry their look's buttons in the same places; the hint bar adds its hint,
// centred in the room the buttons leave, and the mask is a picture of its own. The six-slot
// screens have OK and cancel, the upload picker's look OK only.
TEST(FolderGridTray, BarPicturesShareTheirButtonsAndOnlyTheHintBarHasTheHint)
{
    if (!LoadSkinImage(L"bg_bt_1024_92.png"))
        GTEST_SKIP() << "the skin images are not at hand";
    // The bar's picture starts at this corner, which gives the shift between window and bar
    // pixels: a button at window (871, 517) begins at bar pixel (872, 10).
    constexpr RECT TrayArea{-1, 507, 1024, 600};
    const struct {
        const char* what;
        TrayBarLook look;
        RECT buttons;  // in the bar's pixels (window x + 1, y - 507)
        RECT bare;     // left as the bar is
        // The hint is centred in the 1024 pixels less the width kept for buttons: (1024 - 141) / 2
        // = 441 with both buttons, (1024 - 280) / 2 = 372 with OK alone.
        int hintCentre;
    } rows[] = {
        {"OK and cancel", OkCancelTrayBar(TrayArea, {869, 517, 1010, 588}, {709, 517, 850, 588}), {710, 10, 1010, 82},
         {600, 10, 700, 82}, (1024 - 141) / 2},
        {"OK only", {TrayArea, {{{871, 517, 1011, 588}, TextOk}}, 1, L"color_mask_04.png", 2 * 140},
         {872, 10, 1012, 82}, {620, 10, 860, 82}, (1024 - 280) / 2},
    };
    // The font name is global, so the value found here is kept and put back after the loop. A font
    // already set is used as it is.
    const std::wstring savedFont = SkinFontName;
    if (SkinFontName.empty())
        SkinFontName = L"Tahoma";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const BitmapPtr plain = BuildTrayBarImage(TrayBarKind::Plain, row.look);
        const BitmapPtr hint = BuildTrayBarImage(TrayBarKind::Hint, row.look);
        const BitmapPtr mask = BuildTrayBarImage(TrayBarKind::Mask, row.look);
        const BitmapPtr bare = LoadSkinImage(L"bg_bt_1024_92.png");
        const BitmapPtr bareMask = LoadSkinImage(row.look.maskImage);
        // The comparisons below read pixels through these pointers, so a picture that could not be
        // built or loaded ends the test first.
        ASSERT_TRUE(plain && hint && mask && bare && bareMask);
        // The area holds 125 * 18 = 2250 sample points. The limit of 0.001 thus allows at most two
        // stray ones, while the hint has to change at least twelve to pass 0.005.
        const RECT hintArea{100, 10, 600, 82};
        EXPECT_GT(Differs(bare.get(), plain.get(), row.buttons), 0.2) << "the buttons are drawn on the bar";
        EXPECT_GT(Differs(bareMask.get(), mask.get(), row.buttons), 0.2) << "and on the mask";
        EXPECT_LT(Differs(bare.get(), plain.get(), row.bare), 0.001) << "no other button";
        EXPECT_LT(Differs(plain.get(), hint.get(), row.buttons), 0.01) << "the hint leaves the buttons alone";
        EXPECT_GT(Differs(plain.get(), hint.get(), hintArea), 0.005) << "the hint is drawn";
        EXPECT_LT(Differs(bare.get(), plain.get(), hintArea), 0.001) << "the plain bar has no hint";
        EXPECT_GT(Differs(plain.get(), mask.get(), hintArea), 0.2) << "the mask is its own picture";
        // The two bars differ only by the hint, so the bounds of their difference are the bounds
        // of its text. The search stops at the buttons' left edge, so they cannot widen the
        // result.
        const RECT ink = DifferenceBounds(hint.get(), plain.get(), RECT{0, 0, row.buttons.left, 92}, 8);
        EXPECT_NEAR((ink.left + ink.right) / 2, row.hintCentre, 8) << ink.left << ".." << ink.right;
    }
    SkinFontName = savedFont;
}

}  // namespace
