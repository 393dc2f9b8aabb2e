// The browse screen's rules that need no window: gestures, drags, zoom limits, what the
// controls show, which control a press hits, and what a tap or a button opens.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/file_kind.h"
#include "scene/screen_browse.h"

namespace {

using namespace BrowseScreen;

constexpr float Pi = 3.14159265f;

// A flick has to move more than 150 px sideways and further sideways than up or down, with both
// ends inside the band. The band's rows run from 101 to 534, so 535 already belongs to the bottom
// bar.
TEST(BrowseGestures, FlickTurnsPagesOnlyInsideTheCardBand)
{
    const struct {
        POINT press, release;
        Gesture expected;
        const char* what;
    } rows[] = {
        {{600, 300}, {449, 300}, Gesture::FlickForward, "151 px left turns forward"},
        {{600, 300}, {450, 300}, Gesture::None, "150 px is not enough"},
        {{300, 300}, {451, 320}, Gesture::FlickBack, "151 px right turns back"},
        {{600, 550}, {300, 550}, Gesture::None, "starts on the bottom bar"},
        {{600, 535}, {300, 500}, Gesture::None, "starts on the bottom bar's first row"},
        {{600, 534}, {300, 500}, Gesture::FlickForward, "last row of the band"},
        {{600, 120}, {300, 100}, Gesture::None, "ends on the path bar"},
        {{600, 101}, {300, 101}, Gesture::FlickForward, "first row of the band"},
        {{1023, 300}, {700, 300}, Gesture::None, "starts past the band's right edge"},
        {{600, 200}, {400, 400}, Gesture::None, "diagonal: |dy| = |dx|"},
        {{600, 200}, {400, 399}, Gesture::FlickForward, "mostly horizontal"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ClassifyFlick(row.press, row.release), row.expected) << row.what;
}

// A tap lasts at most 200 ms. The tick counter wraps at 32 bits, so the duration must come from an
// unsigned difference: 0x40 minus 0xFFFFFFF0 is 0x50, whereas comparing the two values would put
// the release before the press.
TEST(BrowseGestures, QuickReleaseIsATapAlsoAcrossTheTickWrap)
{
    const struct {
        DWORD press, release;
        bool tap;
    } rows[] = {
        {1000, 1000, true},
        {1000, 1200, true},
        {1000, 1201, false},
        {0xFFFFFFF0u, 0x40, true},    // 80 ms across the wrap
        {0xFFFFFF00u, 0x100, false},  // 512 ms across the wrap
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsTap(row.press, row.release), row.tap) << row.press << " -> " << row.release;
}

// The y sign flips because screen y grows downwards and the offset's y upwards. Movement shrinks
// as the cards come nearer, to two thirds at step -1 (12 becomes 8) and to half at step -2.
TEST(BrowseDrag, MoveFollowsTheFingerAtEveryZoomStep)
{
    const struct {
        int dx, dy, zoom;
        float x, y;
    } rows[] = {
        {10, 10, 0, 10, -10},
        {12, -6, -1, 8, 4},
        {10, 10, -2, 5, -5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.dx << "," << row.dy << " zoom " << row.zoom);
        const DragOffset offset = MoveDragOffset(row.dx, row.dy, row.zoom);
        EXPECT_FLOAT_EQ(offset.x, row.x);
        EXPECT_FLOAT_EQ(offset.y, row.y);
    }
}

// The turn is the change of the pointer's angle about the centre. From {110, 20} to {110, 120} the
// pointer goes from level with the centre to 100 across and 100 down, which is an eighth of a
// circle, Pi / 4.
TEST(BrowseDrag, RotateTurnsByThePointersAngleTheShortWay)
{
    const POINT centre{10, 20};
    // In the third row the pointer moves 2 px at a distance of 100, about 0.02 radians. The plain
    // difference of the two angles would be almost a full circle there, because the angle jumps on
    // the left side.
    const struct {
        float rotation;
        POINT last, now;
        bool turns;
        float expected;
        const char* what;
    } rows[] = {
        {0, {110, 20}, {110, 120}, true, Pi / 4, "a quarter of a half turn counter-clockwise"},
        {0, {110, 20}, {110, -80}, true, 2 * Pi - Pi / 4, "clockwise below zero wraps into [0, 2 pi)"},
        {6, {-90, 21}, {-90, 19}, true, 6 + 0.02f, "crossing the left side gives the small change"},
        {1, {10, 120}, {110, 20}, false, 0, "pointer was straight above the centre"},
        {1, {110, 20}, {10, -50}, false, 0, "pointer is straight below the centre"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::optional<float> turned = RotateDragRotation(row.rotation, centre, row.last, row.now);
        // No value means that the rotation is left alone, which is not the same as a result of 0.
        // It happens when either pointer position has the same x as the centre.
        ASSERT_EQ(turned.has_value(), row.turns);
        if (turned) {
            EXPECT_NEAR(*turned, row.expected, 0.001f);
            // The result is kept within one turn, from 0 up to but not including 2 Pi, so a long
            // drag can't make it grow without end.
            EXPECT_GE(*turned, 0.0f);
            EXPECT_LT(*turned, 2 * Pi);
        }
    }
}

// Steps run from 0, the farthest, down to -2, the nearest. At either end the step is returned
// unchanged, so callers need no check of their own.
TEST(BrowseZoom, StepsStopAtTheLimits)
{
    const struct {
        int step, in, out;
    } rows[] = {{0, -1, 0}, {-1, -2, 0}, {-2, -2, -1}};
    for (const auto& row : rows) {
        EXPECT_EQ(ZoomedIn(row.step), row.in) << row.step;
        EXPECT_EQ(ZoomedOut(row.step), row.out) << row.step;
    }
}

// The forward arrow needs a page after the current one: page 2 of 3 is the last. With no pages at
// all it must stay hidden too, although the current page is 0.
TEST(BrowseLooks, ControlsFollowTheListPagesZoomAndSelection)
{
    struct Row {
        const char* what;
        LooksInput in;
        Looks expected;
    };
    // Fills the input by name, so that a row stays on one line; the order of the arguments is the
    // order of the assignments.
    auto input = [](int page, int pages, bool list, bool photo, int entry, int zoom, int arrangement, bool cubeport) {
        LooksInput in;
        in.currentPage = page;
        in.pageCount = pages;
        in.hasList = list;
        in.hasLoadedPhoto = photo;
        in.currentEntry = entry;
        in.zoomStep = zoom;
        in.arrangement = arrangement;
        in.cubeportVisible = cubeport;
        return in;
    };
    // pageBack, pageForward, straight, fullScreenDisabled, rotateDisabled, zoomInDisabled,
    // zoomOutDisabled, playDisabled, windows, cubeport
    const Row rows[] = {
        {"empty list", input(0, 0, false, false, -1, 0, 1, false),
         {false, false, false, true, true, true, true, true, false, true}},
        {"first of three pages, photo selected", input(0, 3, true, true, 2, 0, 1, false),
         {false, true, false, false, false, false, true, false, false, true}},
        {"middle page, zoomed once, straight", input(1, 3, true, true, 9, -1, 0, true),
         {true, true, true, false, false, false, false, false, true, false}},
        {"last page, nearest zoom, only folders", input(2, 3, true, false, -1, -2, 1, false),
         {true, false, false, true, true, true, false, true, false, true}},
        {"single page", input(0, 1, true, true, 0, 0, 1, false),
         {false, false, false, false, false, false, true, false, false, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Looks looks = ComputeLooks(row.in);
        // Compared one by one, so that a failure names the look that is wrong.
        EXPECT_EQ(looks.pageBack, row.expected.pageBack);
        EXPECT_EQ(looks.pageForward, row.expected.pageForward);
        EXPECT_EQ(looks.straight, row.expected.straight);
        EXPECT_EQ(looks.fullScreenDisabled, row.expected.fullScreenDisabled);
        EXPECT_EQ(looks.rotateDisabled, row.expected.rotateDisabled);
        EXPECT_EQ(looks.zoomInDisabled, row.expected.zoomInDisabled);
        EXPECT_EQ(looks.zoomOutDisabled, row.expected.zoomOutDisabled);
        EXPECT_EQ(looks.playDisabled, row.expected.playDisabled);
        EXPECT_EQ(looks.windows, row.expected.windows);
        EXPECT_EQ(looks.cubeport, row.expected.cubeport);
    }
}

// The control that was hit, whether it counts as pressed and the look it shows are separate
// results. Full screen while disabled takes the press without being pressed, whereas zoom in while
// disabled is pressed but shows no look.
TEST(BrowseControls, PressHitsTheRightControlWithTheRightLook)
{
    struct Row {
        const char* what;
        POINT point;
        std::vector<int> shown;  // visible disabled looks
        int arrangement;
        bool cubeport;
        // -1 means that no control was hit; in the look column it means that there is no pressed
        // look to show.
        int control;
        bool pressed;
        int look;
        bool hidesViewerTab;
    };
    const Row rows[] = {
        {"back arrow: pressed without look", {20, 300}, {}, 1, false, PageBack, true, -1, false},
        {"full screen while disabled takes the press", {330, 560}, {FullScreenDisabled}, 1, false, FullScreen, false,
         -1, false},
        {"full screen enabled", {330, 560}, {}, 1, false, FullScreen, true, FullScreen, false},
        {"zoom in while disabled: pressed, no look", {600, 560}, {ZoomInDisabled}, 1, false, ZoomIn, true, -1, false},
        {"zoom out enabled shows its look", {690, 560}, {ZoomInDisabled}, 1, false, ZoomOut, true, ZoomOut, false},
        {"arrangement button, scattered", {260, 560}, {}, 1, false, ArrangeScatteredPressed, true,
         ArrangeScatteredPressed, false},
        {"arrangement button, straight", {260, 560}, {}, 0, false, ArrangeScatteredPressed, true,
         ArrangeStraightPressed, false},
        {"album tab", {350, 20}, {}, 1, false, AlbumTabPressed, true, AlbumTabPressed, true},
        {"upload tab", {500, 20}, {}, 1, false, UploadTabPressed, true, UploadTabPressed, true},
        {"launcher while the 3-D launcher shows", {830, 20}, {}, 1, true, WindowsPressed, true, WindowsPressed,
         false},
        {"launcher otherwise", {830, 20}, {}, 1, false, CubeportPressed, true, CubeportPressed, false},
        {"close", {970, 20}, {}, 1, false, Close, true, Close, false},
        {"the viewer tab is no control", {200, 20}, {}, 1, false, -1, false, -1, false},
        {"the cards", {512, 300}, {}, 1, false, -1, false, -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts with every look hidden, so only those a row lists are visible to the hit test.
        BYTE visible[ControlCount] = {};
        for (const int look : row.shown)
            visible[look] = 1;
        // One spot can stand for two looks: the arrangement button's follows the arrangement, and
        // the launcher's control and look both follow the flag in the last argument.
        const ControlHit hit = HitControl(row.point, visible, row.arrangement, row.cubeport);
        EXPECT_EQ(hit.control, row.control);
        EXPECT_EQ(hit.pressed, row.pressed);
        EXPECT_EQ(hit.pressedLook, row.look);
        EXPECT_EQ(hit.hidesViewerTab, row.hidesViewerTab);
    }
}

TEST(BrowseOpen, TheEntryOpenedAndWhatOpensIt)
{
    // The selected entry is used while it lies in the list. A selection of 12 in a list of 10
    // falls back to the touched card in slot 5, as does -1.
    const struct {
        int current, count, slot;
        bool button;
        int expected;
    } entries[] = {
        {3, 10, 5, false, 3},   // the selection wins
        {-1, 10, 5, false, 5},  // nothing selected: the touched card
        {12, 10, 5, true, 5},   // the button never acts past the list
        {-1, 10, 5, true, 5},
    };
    for (const auto& row : entries)
        EXPECT_EQ(EntryToOpen(row.current, row.count, row.slot, row.button), row.expected)
            << row.current << " " << row.button;

    // Opening depends on the kind alone, while playing also looks at whether the picture failed
    // and whether the album is real. A failed PNG therefore opens in the viewer but starts no
    // slideshow.
    const struct {
        unsigned kind;
        bool failed, album;
        OpenAction open;
        PlayAction play;
    } kinds[] = {
        {FileKindJpeg, false, false, OpenAction::Viewer, PlayAction::Slideshow},
        {FileKindPng, true, false, OpenAction::Viewer, PlayAction::Nothing},  // the viewer says why it cannot
        {FileKindAlbum, false, true, OpenAction::AlbumEditor, PlayAction::AlbumBook},
        // An album card that is not an album file (only the magic, damaged): the editor tells
        // the user it cannot be opened.
        {FileKindAlbum, false, false, OpenAction::AlbumEditor, PlayAction::Nothing},
        {FileKindFolder, false, false, OpenAction::Nothing, PlayAction::Nothing},
        {FileKindPdf, false, false, OpenAction::Nothing, PlayAction::Nothing},
    };
    for (const auto& row : kinds) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " failed " << row.failed);
        EXPECT_EQ(DecideOpen(row.kind), row.open);
        EXPECT_EQ(DecidePlay(row.kind, row.failed, row.album), row.play);
    }
}

TEST(BrowseOpen, FolderTapEntersThePathWithABackslashWhenItFits)
{
    // A missing value turns into a question mark, which matches no expected path, so the test
    // fails with a readable message instead of throwing.
    EXPECT_EQ(FolderToEnter(L"C:").value_or(L"?"), L"C:\\");
    EXPECT_EQ(FolderToEnter(L"Z:\\photos\\2009").value_or(L"?"), L"Z:\\photos\\2009\\");
    EXPECT_FALSE(FolderToEnter(L"").has_value()) << "a special folder the shell could not name";
    const std::wstring fits = L"C:\\" + std::wstring(255, L'a');  // 258 + backslash = 259
    EXPECT_EQ(FolderToEnter(fits).value_or(L"?").size(), 259u);
    // One letter more makes 259, and the backslash would bring it to 260, leaving no room for the
    // terminating null in a buffer of 260.
    EXPECT_FALSE(FolderToEnter(fits + L"b").has_value());
}

// Pages hold eight cards, and the numbers returned count from the start of the lower of the two
// pages. Going from page 1 to page 2 of 17 cards, 0 to 7 are the page being left and 8 is the
// single card on the new one.
TEST(BrowseCards, DrawOrderStacksTheLeavingPageUnderTheShownOne)
{
    const int identity[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    // A pile order that isn't sorted, so that a result which ignores it can't pass. The second
    // page repeats it with 8 added: 3, 0, 7 become 11, 8, 15.
    const int shuffled[8] = {3, 0, 7, 5, 1, 6, 2, 4};
    const struct {
        const char* what;
        int current, previous, pages, count;
        const int* pile;
        std::vector<int> order;
    } rows[] = {
        {"one short page", 0, 0, 1, 5, identity, {0, 1, 2, 3, 4}},
        {"forward onto the short last page", 1, 0, 2, 12, identity, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"back from the short last page", 0, 1, 2, 12, identity, {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7}},
        {"forward onto a last page of one", 2, 1, 3, 17, identity, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"pile order within each group", 1, 0, 3, 24, shuffled,
         {3, 0, 7, 5, 1, 6, 2, 4, 11, 8, 15, 13, 9, 14, 10, 12}},
        {"pile order with a short page", 0, 0, 1, 3, shuffled, {0, 1, 2}},
    };
    // On a short page the places without a card are skipped: of 3, 0, 7, 5, 1, 6, 2, 4 with three
    // cards, 0, 1 and 2 remain in that order.
    for (const auto& row : rows)
        EXPECT_EQ(CardDrawOrder(row.current, row.previous, row.pages, row.count, row.pile), row.order) << row.what;
}

// The page is the entry divided by eight, so entry 20 is on page 2. A saved pair is kept when its
// current page matches that; otherwise the previous page becomes the one before.
TEST(BrowseCards, ReturningFromTheViewerShowsThePhotosPage)
{
    // On page 0 there is no page before, so page 1 serves as the previous one if it exists. Entry
    // 3 of 10 gives 0 and 1, but entry 3 of 5, with a single page, gives 0 and 0.
    const struct {
        const char* what;
        int entry, count, savedCurrent, savedPrevious;
        int current, previous;
    } rows[] = {
        {"saved pair after a forward turn", 20, 40, 2, 1, 2, 1},
        {"saved pair after a back turn", 20, 40, 2, 3, 2, 3},
        {"folder changed: the photo moved to another page", 20, 40, 4, 3, 2, 1},
        {"saved pair past the shrunken list", 3, 10, 1, 2, 0, 1},
        {"first page of several", 3, 40, 0, 1, 0, 1},
        {"single page", 3, 5, 0, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const PageReturn pages = PagesForEntry(row.entry, row.count, row.savedCurrent, row.savedPrevious);
        EXPECT_EQ(pages.currentPage, row.current);
        EXPECT_EQ(pages.previousPage, row.previous);
    }
}

}  // namespace
