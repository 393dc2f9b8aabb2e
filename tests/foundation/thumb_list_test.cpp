// The thumbnail grid list without a window: filling, paging with its slides, removal, and the
// press, move and release handling, watched through a platform table that records what the
// list asks of its owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/thumb_list.h"
#include "support/test_bitmaps.h"
#include "thumb_test_support.h"

namespace {

// Drives the list by direct calls: mouse events and timer ticks go in, and indexes, cell
// rectangles, offsets and logged owner messages are checked. A slide moves only when the timer is
// ticked, so the tests read its starting offset first and then call RunAnimation to reach the
// resting state. The owner log is shared, so SetUp clears it, and tests clear it again before
// steps whose messages or timers they count. Several tables reuse one list for their rows and
// refill it each time.
constexpr UINT ClickMessage = 2136;
constexpr UINT DragMessage = 2137;
constexpr UINT DeleteMessage = 2138;
constexpr UINT RemovedMessage = 2139;

class ThumbListModel : public testing::Test {
protected:
    void SetUp() override
    {
        TheOwnerLog().Clear();
        SetUpStrip(list);
    }

    // The messages of one number that were posted.
    std::vector<OwnerLog::Message> PostsOf(UINT message)
    {
        std::vector<OwnerLog::Message> found;
        // Clicks, deletes and removals are counted by message number. Drag starts do not appear
        // here; the tests look for those in the log's sends.
        for (const OwnerLog::Message& m : TheOwnerLog().Posts())
            if (m.message == message)
                found.push_back(m);
        return found;
    }

    // Cell centre of the item at index, in owner coordinates.
    POINT CentreOf(int index) const
    {
        // Call this on a settled list and with an existing index, since GetItem gives null for
        // others. Item 3 of the strip spans 400 to 520, so its centre is at x = 460.
        const RECT& r = list.GetItem(index)->cellRect;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    CThumbList list;
};

TEST_F(ThumbListModel, FillAddsTheStringsOfTheMaskInOrder)
{
    PathList paths({L"C:\\a.jpg", L"C:\\notes.txt", L"C:\\b.PNG", L"", L"C:\\c.album", L"C:\\d.tif"});
    // The text file, the empty string and the unterminated entry are there to be passed over: no
    // row below expects them.
    paths.AddUnterminated();
    struct Row {
        unsigned mask;
        std::vector<std::wstring> texts;
        std::vector<unsigned> kinds;
    };
    // The mask is a set of kind bits. 31 = 1 + 2 + 4 + 8 + 16 takes .jpg (2), .tif (8) and, in
    // capitals too, .PNG (16), but not .album (32). Mask 0 is a valid request that gives an empty
    // list and still returns 1.
    const Row rows[] = {
        {31, {L"C:\\a.jpg", L"C:\\b.PNG", L"C:\\d.tif"}, {2, 16, 8}},
        {32, {L"C:\\c.album"}, {32}},
        {2, {L"C:\\a.jpg"}, {2}},
        {0, {}, {}},
    };
    for (size_t i = 0; i < ARRAYSIZE(rows); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        // The list is not emptied between rows, so the exact count also shows that a fill replaces
        // the earlier items.
        ASSERT_EQ(list.Fill(paths.get(), nullptr, rows[i].mask), 1);
        ASSERT_EQ(list.GetCount(), static_cast<int>(rows[i].texts.size()));
        for (int k = 0; k < list.GetCount(); ++k) {
            const CThumbItem* item = list.GetItem(k);
            EXPECT_EQ(item->index, k);
            EXPECT_EQ(item->text, rows[i].texts[static_cast<size_t>(k)]);
            EXPECT_EQ(item->kind, rows[i].kinds[static_cast<size_t>(k)]);
            EXPECT_FALSE(item->thumbnail) << "path items wait for the loader";
        }
        EXPECT_EQ(list.loadPending, 1);
        EXPECT_EQ(list.thumbsReady, 0);
    }
    // A null path list is refused with 0, unlike a fill in which no path matches.
    EXPECT_EQ(list.Fill(nullptr, nullptr, 31), 0);
    EXPECT_EQ(list.GetCount(), 0) << "the last fill left nothing";
    EXPECT_EQ(list.GetItem(0), nullptr);
}

TEST_F(ThumbListModel, GridsBeyondTheLoadWindowAreRefused)
{
    struct Row {
        int columns, rows;
        int result;
    };
    // Three pages count together against the limit, so a single page of 17 * 2 = 34 items is
    // already too large. Zero and negative sides are refused as well.
    const Row rows[] = {
        {6, 1, 1}, {1, 3, 1}, {11, 3, 1},  // 99 items in three pages
        {0, 3, 0}, {3, -1, 0}, {17, 2, 0},  // 102: more than the loader is ever offered
    };
    for (size_t i = 0; i < ARRAYSIZE(rows); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        // Going back to 4 x 2 gives a known page size of 8, so a refused call that altered the
        // grid would show.
        ASSERT_EQ(list.SetGrid(4, 2), 1);
        EXPECT_EQ(list.SetGrid(rows[i].columns, rows[i].rows), rows[i].result);
        EXPECT_EQ(list.PageSize(), rows[i].result ? rows[i].columns * rows[i].rows : 8) << "a refused grid changes nothing";
    }
}

TEST_F(ThumbListModel, PagingSlidesAndSettlesOnAFullLastPage)
{
    // F pages forward, B backward; after each the slide runs to its end.
    struct Row {
        int count;
        const char* steps;
        int firstOffset;  // the page offset right after the last step
        int first;        // the first visible index once everything settled
        bool atFirst, atLast;
    };
    // Six items of 120 make a page of 720, and the last full page starts at 20 - 6 = 14. Paging
    // back from there goes 8, 2, 0; the step from 2 has only two columns to go, so its offset
    // starts at 760 - 240 = 520. At either end the first index stays, and the offset starts at
    // -680 or 760 and runs back to 0.
    const Row rows[] = {
        {20, "F", 720, 6, false, false},
        {20, "FF", 720, 12, false, false},
        {20, "FFF", 720, 14, false, true},      // 18 would show a part page: settles on 14
        {20, "FFFF", 40 - 720, 14, false, true},  // nothing further: pulled back a page and returns
        {20, "FFFB", -720, 8, false, false},
        {20, "FFFBBB", 760 - 2 * 120, 0, true, false},  // from 2: the override of the first page
        {20, "B", 720 + 40, 0, true, false},             // at the start: the same override
        {4, "F", 40 - 720, 0, true, true},
        {4, "B", 720 + 40, 0, true, true},
    };
    for (size_t i = 0; i < ARRAYSIZE(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << r.count << " items, " << r.steps);
        FillPhotos(list, r.count);
        // Played out first so that the steps start from a list at rest.
        RunAnimation(list);
        for (const char* step = r.steps; *step; ++step) {
            // Clearing before each step makes the timer counts below belong to that step: whatever
            // timers its slides set must have been killed by the end.
            TheOwnerLog().Clear();
            if (*step == 'F')
                list.PageForward();
            else
                list.PageBackward();
            // The starting offset can be read only here, because RunAnimation brings it to 0.
            if (step[1] == '\0') {
                EXPECT_EQ(list.pageOffsetX, r.firstOffset);
            }
            EXPECT_EQ(list.animating, 1);
            EXPECT_LT(RunAnimation(list), 20) << "a slide ends in a few ticks";
            EXPECT_EQ(TheOwnerLog().timersKilled, TheOwnerLog().timersSet);
        }
        EXPECT_EQ(FirstIndex(list), r.first);
        EXPECT_EQ(list.pageOffsetX, 0);
        EXPECT_EQ(list.atFirstPage, r.atFirst ? 1u : 0u);
        EXPECT_EQ(list.atLastPage, r.atLast ? 1u : 0u);
        EXPECT_EQ(list.firstVisible->cellRect.left, list.firstCellRect.left);
    }
}

TEST_F(ThumbListModel, VerticalListsPageDownwards)
{
    // The strip's geometry is replaced before the fill, so the cells are laid out downwards from y
    // = 28, 120 apart.
    list.vertical = 1;
    list.listRect = RECT{0, 0, 144, 600};
    list.viewRect = RECT{0, 28, 144, 572};
    list.firstCellRect = RECT{0, 28, 144, 148};  // cells of 144 x 120
    list.SetGrid(1, 4);
    FillPhotos(list, 10);
    list.PageForward();
    EXPECT_EQ(FirstIndex(list), 4);
    EXPECT_EQ(list.pageOffsetY, 4 * 120);
    EXPECT_EQ(list.pageOffsetX, 0);
    RunAnimation(list);
    EXPECT_EQ(list.pageOffsetY, 0);
    // Item 5 lies one cell below first item 4: 28 + 120 = 148.
    EXPECT_EQ(list.GetItem(5)->cellRect.top, 148);
    // A further page would start at 8 and hold just two items, so the list settles on 10 - 4 = 6.
    list.PageForward();
    RunAnimation(list);
    EXPECT_EQ(FirstIndex(list), 6) << "settled on a full last page";
}

TEST_F(ThumbListModel, ScrollToShowsTheItemWithoutASlide)
{
    PathList paths(PhotoPaths(20));
    list.Fill(paths.get(), nullptr, 31);
    list.thumbsReady = 1;  // as after items with thumbnails were added
    list.ScrollTo(0);
    EXPECT_EQ(FirstIndex(list), 0);
    // Item 13 lands in the last of six columns, which makes 13 - 5 = 8 the first index and puts
    // its cell at 640. No slide is started, so the cells can be read straight away.
    list.ScrollTo(13);
    EXPECT_EQ(FirstIndex(list), 8) << "its column is the page's last";
    EXPECT_EQ(list.pageOffsetX, 0);
    EXPECT_EQ(list.GetItem(13)->cellRect.left, 40 + 5 * 120);
    // Twenty items end at index 19, so 20 is the first index out of range.
    list.ScrollTo(20);
    EXPECT_EQ(FirstIndex(list), 8) << "an index past the end is ignored";
}

TEST_F(ThumbListModel, RemovalSlidesOutThenRemovesAndRenumbers)
{
    struct Row {
        UINT removedMessage;
        int count, first, removed;
        int firstAfter;
    };
    // In the third row nine items remain, so the last full page starts at 9 - 6 = 3. The fourth
    // row empties the list, and -1 stands for no first visible item.
    const Row rows[] = {
        {RemovedMessage, 10, 0, 2, 0},
        {0, 10, 0, 2, 0},   // without the message the list scrolls to the removed index
        {0, 10, 4, 9, 3},   // the last item: the new last page
        {RemovedMessage, 1, 0, 0, -1},
        {RemovedMessage, 10, 3, 5, 0},  // the first visible item moves: that slide plays out too
    };
    for (size_t i = 0; i < ARRAYSIZE(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        list.thumbsReady = 0;  // else filling moves the first visible item along
        FillPhotos(list, r.count);
        list.removedMessage = r.removedMessage;
        list.thumbsReady = 1;
        if (r.first) {
            // ScrollTo puts its item in the last of six columns, so asking for first + 5 brings
            // first to the front: item 9 gives the page 4 to 9.
            list.ScrollTo(r.first + 5);
            RunAnimation(list);
        }
        ASSERT_EQ(FirstIndex(list), r.first);
        // Text and id are copied now, because after the removal the old index names the next item
        // and the removed one can no longer be asked. The last item has no successor, so its text
        // stays empty and the check below is skipped.
        const std::wstring nextText = r.removed + 1 < r.count ? list.GetItem(r.removed + 1)->text : L"";
        const uint64_t removedId = list.GetItem(r.removed)->id;
        TheOwnerLog().Clear();

        ASSERT_TRUE(list.RemoveItemAnimated(r.removed));
        const CThumbItem* sliding = list.GetItem(r.removed);
        EXPECT_EQ(sliding->removing, 1u);
        // The cell jumps to its end position at once, and the offset makes up for it: 92 + (1 -
        // 92) = 1, the place where the item was. The slide then only has to bring the offset to 0.
        EXPECT_EQ(list.removeOffsetY, 1 - 92) << "from its place down past the list";
        EXPECT_EQ(sliding->cellRect.top, 92);
        EXPECT_EQ(list.GetCount(), r.count) << "removed only when the slide ends";
        RunAnimation(list);

        EXPECT_EQ(list.GetCount(), r.count - 1);
        EXPECT_EQ(list.ItemById(removedId), nullptr);
        for (int k = 0; k < list.GetCount(); ++k)
            EXPECT_EQ(list.GetItem(k)->index, k);
        if (!nextText.empty()) {
            EXPECT_EQ(list.GetItem(r.removed)->text, nextText);
        }
        // The owner is told once, and only if it set a message number; 0 means that nothing is
        // posted.
        EXPECT_EQ(PostsOf(RemovedMessage).size(), r.removedMessage ? 1u : 0u);
        EXPECT_EQ(FirstIndex(list), r.firstAfter);
        EXPECT_EQ(list.removingActive, 0u);
        EXPECT_EQ(list.pageOffsetX, 0) << "nothing stays drawn out of place";
    }
}

TEST_F(ThumbListModel, RemovingForgetsPointersToTheItem)
{
    FillPhotos(list, 8);
    const POINT p = CentreOf(3);
    // A press also selects its item, so this sets two of the three pointers. The drag pointer is
    // set by hand further down.
    list.OnMouseDown(p.x, p.y);
    ASSERT_EQ(list.pressedItem, list.GetItem(3));
    ASSERT_EQ(list.selectedItem, list.GetItem(3));
    list.dragItem = list.GetItem(3);
    // The three pointers must be dropped together with the item, or the release below would work
    // on an item that is gone.
    list.RemoveItemAnimated(3);
    RunAnimation(list);
    EXPECT_EQ(list.pressedItem, nullptr);
    EXPECT_EQ(list.selectedItem, nullptr);
    EXPECT_EQ(list.dragItem, nullptr);
    list.OnMouseUp();  // a release after the removal posts nothing about the gone item
    EXPECT_TRUE(PostsOf(ClickMessage).empty());
}

TEST_F(ThumbListModel, RemovalDuringASlideOrWithoutTimerHappensAtOnce)
{
    FillPhotos(list, 20);
    RunAnimation(list);
    list.removedMessage = RemovedMessage;
    // RunAnimation is left out on purpose: the removal has to meet a page slide that is still
    // under way.
    list.PageForward();
    ASSERT_EQ(list.animating, 1);
    const std::wstring next = list.GetItem(8)->text;
    EXPECT_TRUE(list.RemoveItemAnimated(7));
    // The count is read before another tick, so the item must have gone within the call itself.
    EXPECT_EQ(list.GetCount(), 19) << "not left behind under another item's index";
    EXPECT_EQ(list.GetItem(7)->text, next);
    EXPECT_EQ(PostsOf(RemovedMessage).size(), 1u);
    // The page slide carries on after the removal and ends where it was heading.
    RunAnimation(list);
    EXPECT_EQ(FirstIndex(list), 6);

    // Without a timer no tick would come to finish a removal slide, so the item has to go within
    // the call.
    list.animTimerId = 0;
    EXPECT_TRUE(list.RemoveItemAnimated(0));
    EXPECT_EQ(list.GetCount(), 18);
    // Indexes now run from 0 to 17, so 18 is one past the end. A bad index returns false and
    // changes nothing.
    EXPECT_FALSE(list.RemoveItemAnimated(18));
    EXPECT_FALSE(list.RemoveItemAnimated(-1));
}

TEST_F(ThumbListModel, MessagesNameItemsByIdsThatOutliveNothing)
{
    FillPhotos(list, 8);
    list.clickMessage = ClickMessage;
    const POINT p = CentreOf(2);
    list.OnMouseDown(p.x, p.y);
    list.OnMouseUp();
    const auto clicks = PostsOf(ClickMessage);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].wParam, 0u);
    // The message carries the item's id, not its address or index. An owner that handles it late
    // can pass the id to ItemById and gets null if the item is gone.
    const uint64_t id = static_cast<uint64_t>(clicks[0].lParam);
    EXPECT_EQ(list.ItemById(id), list.GetItem(2));
    // A plain click records its item as dragItem too, although no drag took place.
    EXPECT_EQ(list.dragItem, list.GetItem(2));

    // The owner handles the message after the list was refilled: the id names nothing.
    FillPhotos(list, 8);
    EXPECT_EQ(list.ItemById(id), nullptr);
    // This list is filled after the id was given out, so the check fails if each list counts its
    // ids from the same start.
    CThumbList other;
    SetUpStrip(other);
    FillPhotos(other, 8);
    EXPECT_EQ(other.ItemById(id), nullptr) << "ids are not reused by another list";
}

TEST_F(ThumbListModel, PressMoveAndReleaseBecomeClicksDragsSwipesAndDeletes)
{
    struct Row {
        const char* what;
        bool dragMessage;
        int dx, dy;
        int clicks, drags, first;
    };
    // With a drag message, 15 pixels on either axis start a drag, while 14 on both are still a
    // click. Without one, 30 pixels along the strip turn the page and 29 do not; movement across
    // it has no effect, even at 40.
    const Row rows[] = {
        {"still press", true, 0, 0, 1, 0, 0},
        {"14 by 14", true, 14, 14, 1, 0, 0},
        {"15 across", true, 0, 15, 0, 1, 0},
        {"15 along", true, -15, 0, 0, 1, 0},
        {"no drag: 29 along", false, -29, 0, 1, 0, 0},
        {"no drag: across", false, 0, 40, 1, 0, 0},
        {"no drag: swipe left", false, -30, 0, 0, 0, 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        FillPhotos(list, 20);
        RunAnimation(list);
        TheOwnerLog().Clear();
        list.clickMessage = ClickMessage;
        // With 0 no drag can start, and the same movement is judged as a possible swipe instead.
        list.dragStartMessage = r.dragMessage ? DragMessage : 0;
        const POINT p = CentreOf(1);
        list.OnMouseDown(p.x, p.y);
        EXPECT_EQ(list.tracking, 1u);
        if (r.dx || r.dy)
            list.OnMouseMove(p.x + r.dx, p.y + r.dy, FakeOwner());
        // The release goes only to a press that is still open, as a move may have ended it
        // already. Either way tracking must be 0 at the end of the row.
        if (list.tracking)
            list.OnMouseUp();
        RunAnimation(list);
        EXPECT_EQ(PostsOf(ClickMessage).size(), static_cast<size_t>(r.clicks));
        // A drag start is logged as sent and a click as posted. The sent message carries the
        // address of the list, the posted one an item id.
        const std::vector<OwnerLog::Message> sends = TheOwnerLog().sends;
        ASSERT_EQ(sends.size(), static_cast<size_t>(r.drags));
        if (r.drags) {
            EXPECT_EQ(sends[0].message, DragMessage);
            EXPECT_EQ(sends[0].lParam, reinterpret_cast<LPARAM>(&list));
            EXPECT_EQ(list.dragItem, list.GetItem(1));
            // dragX is where the pointer was at the move that started the drag, not where it was
            // pressed.
            EXPECT_EQ(list.dragX, p.x + r.dx);
        }
        EXPECT_EQ(FirstIndex(list), r.first);
        EXPECT_EQ(list.tracking, 0u);
    }

    // A swipe that starts on no item turns the page either way.
    FillPhotos(list, 20);
    RunAnimation(list);
    list.OnMouseDown(20, 40);  // left of the view
    EXPECT_EQ(list.pressedItem, nullptr);
    EXPECT_EQ(list.tracking, 1u) << "stays set until the release";
    // Moving 40 pixels to the right passes the swipe limit of 30. The message field
    // dragStartMessage is still 0 from the last row, so this counts as a swipe backward.
    list.OnMouseMove(60, 40, FakeOwner());
    RunAnimation(list);
    EXPECT_EQ(FirstIndex(list), 0) << "backward at the start: back where it was";
}

TEST_F(ThumbListModel, DeleteOnAnyPressOrOnlyOnTheIcon)
{
    list.deleteIcon = MakeSolidBitmap(38, 40, 0xFFFF0000);
    list.deleteIconX = 75;
    list.deleteIconY = 0;
    list.deleteMessage = DeleteMessage;
    list.clickMessage = ClickMessage;
    struct Row {
        uint32_t iconOnly;
        int x, y;  // relative to item 2's cell
        bool deletes, clicks;
    };
    // Within the cell the picture box covers 22 to 96 by 7 to 81, and the 38 x 40 icon starts at x
    // = 75. So (60, 40) is on the picture alone, (90, 10) is on both, and (10, 80) is on neither
    // although it is inside the cell.
    const Row rows[] = {
        {0, 60, 40, true, false},  {0, 90, 10, true, false},  // anywhere on the item
        {1, 60, 40, false, true},  {1, 90, 10, true, false},  // only on the icon
        {1, 10, 80, false, false},                            // beside the picture: no item
    };
    for (size_t i = 0; i < ARRAYSIZE(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        FillPhotos(list, 8);
        TheOwnerLog().Clear();
        list.deleteOnIconOnly = r.iconOnly;
        // The reference points into the item and FillPhotos replaces the items, so it is fetched
        // again for each row.
        const RECT& cell = list.GetItem(2)->cellRect;
        ASSERT_EQ(list.GetItem(2)->hasDeleteIcon, 1u);
        list.OnMouseDown(cell.left + r.x, cell.top + r.y);
        if (list.tracking)
            list.OnMouseUp();
        const auto deletes = PostsOf(DeleteMessage);
        ASSERT_EQ(deletes.size(), r.deletes ? 1u : 0u);
        if (r.deletes) {
            // The message is a request: the item is still in the list afterwards, and removing it
            // is left to the owner. The press is forgotten, so the release does not add a click.
            EXPECT_EQ(list.ItemById(static_cast<uint64_t>(deletes[0].lParam)), list.GetItem(2));
            EXPECT_EQ(list.pressedItem, nullptr);
        }
        EXPECT_EQ(PostsOf(ClickMessage).size(), r.clicks ? 1u : 0u);
    }
}

// A list whose arrows lie over its items: 100 x 100 cells from x = 0, eight to a page, each
// arrow 40 x 100 with its outer half transparent.
class ThumbListArrows : public ThumbListModel {
protected:
    void SetUp() override
    {
        ThumbListModel::SetUp();
        // List and view are the same rectangle here, so the 40-pixel arrows cover parts of the
        // first and last cells: 0 to 39 and 760 to 799.
        list.listRect = list.viewRect = RECT{0, 0, 800, 100};
        list.firstCellRect = RECT{0, 0, 100, 100};
        list.thumbOffsetX = list.thumbOffsetY = 0;
        list.thumbWidth = list.thumbHeight = 100;
        list.SetGrid(8, 1);
        const auto outerHalfClear = [](bool clearLeft) {
            return MakeTestBitmap(40, 100, PixelFormat32bppARGB, [clearLeft](int x, int) -> Gdiplus::ARGB {
                // The flag names the clear side. The backward arrow is clear for x < 20, and the
                // forward arrow for x >= 20, which is from 780 on in the list.
                return (x < 20) == clearLeft ? 0x00000000 : 0xFF00FF00;
            });
        };
        list.forwardArrow = outerHalfClear(false);
        list.backwardArrow = outerHalfClear(true);
        ASSERT_TRUE(BuildHitMask(list.forwardMask, list.forwardArrow.get()));
        ASSERT_TRUE(BuildHitMask(list.backwardMask, list.backwardArrow.get()));
    }
};

TEST_F(ThumbListArrows, HitTestKeepsTheArrowsApart)
{
    FillPhotos(list, 20);
    ASSERT_EQ(list.forwardMask.left, 760);
    ASSERT_EQ(list.backwardMask.left, 0);
    struct Row {
        int x, y, item;
    };
    // At 770 the forward arrow is opaque and blocks item 7, while at 790 it is clear and the item
    // is found. The backward arrow blocks its clear half as well, at x = 5. The bottom edge is
    // exclusive, so y = 100 is outside.
    const Row rows[] = {
        {50, 50, 0},    {30, 50, -1}, {5, 50, -1},    // the backward arrow's whole band
        {770, 50, -1},  {790, 50, 7},                 // the forward arrow's hit pixels only
        {450, 50, 4},   {450, 100, -1}, {-1, 50, -1},  // outside the view
    };
    for (size_t i = 0; i < ARRAYSIZE(rows); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        const CThumbItem* hit = list.HitTest(rows[i].x, rows[i].y);
        EXPECT_EQ(hit ? hit->index : -1, rows[i].item);
    }

    // Items beyond the laid-out window keep cells of an older layout and are never hit.
    FillPhotos(list, 60);
    list.thumbsReady = 1;
    // Item 47 in the last of eight columns makes 47 - 7 = 40 the first index. Item 41 then lies at
    // x = 100, exactly where item 1 lies once the list is back at 0.
    list.ScrollTo(47);
    RunAnimation(list);
    ASSERT_EQ(FirstIndex(list), 40);
    list.ScrollTo(0);
    RunAnimation(list);
    ASSERT_EQ(FirstIndex(list), 0);
    ASSERT_EQ(list.GetItem(41)->cellRect.left, 100) << "item 41 keeps its cell of first index 40";
    // A picture 50 wide is centred in the 100-wide cell and covers 125 to 174. At 175 item 41's
    // old cell is there as well, so a result other than null could mean that a stale cell was hit.
    list.GetItem(1)->imageRect = RECT{0, 0, 50, 100};  // a narrower picture leaves room beside it
    EXPECT_EQ(list.HitTest(125, 50), list.GetItem(1));
    EXPECT_EQ(list.HitTest(175, 50), nullptr);
}

TEST_F(ThumbListArrows, ArrowsPageOnReleaseAndOnlyWhenThereIsSomewhereToGo)
{
    struct Row {
        int count;
        int x;  // press
        int moveX;
        int first;
    };
    // x = 790 is in the arrow's clear half, where HitTest finds item 7, yet the press goes to the
    // arrow. The move to 700 covers 90 pixels, enough for a swipe elsewhere, but a press that
    // began on an arrow does not become one.
    const Row rows[] = {
        {20, 790, 790, 8},   // forward arrow, released on it
        {20, 790, 700, 0},   // moved off it before the release: nothing
        {20, 10, 10, 0},     // backward arrow on the first page: nothing, no item either
        {6, 790, 790, 0},    // one page only: the arrows do not react
    };
    for (size_t i = 0; i < ARRAYSIZE(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        FillPhotos(list, r.count);
        RunAnimation(list);
        list.OnMouseDown(r.x, 50);
        list.OnMouseMove(r.moveX, 50, FakeOwner());
        if (list.tracking)
            list.OnMouseUp();
        RunAnimation(list);
        EXPECT_EQ(FirstIndex(list), r.first);
        // Both flags must be cleared whether or not the page turned, or an arrow would still count
        // as pressed after the release.
        EXPECT_EQ(list.forwardPressed, 0u);
        EXPECT_EQ(list.backwardPressed, 0u);
    }
}

TEST_F(ThumbListModel, AnEmptyListOnlyInvalidates)
{
    // With no items there is no first visible one, and these calls have to cope with that. None of
    // them may leave a slide running or post to the owner.
    list.Relayout();
    list.PageForward();
    list.PageBackward();
    list.ScrollTo(0);
    list.OnTimer();
    EXPECT_FALSE(list.RemoveItemAnimated(0));
    list.OnMouseDown(100, 40);
    EXPECT_EQ(list.pressedItem, nullptr);
    // Tracking starts although no item was hit, because a swipe may begin on empty space.
    EXPECT_EQ(list.tracking, 1u);
    list.OnMouseUp();
    EXPECT_EQ(list.animating, 0);
    EXPECT_TRUE(list.ItemsToPaint().empty());
    EXPECT_GT(TheOwnerLog().invalidations, 0);
    EXPECT_TRUE(TheOwnerLog().Posts().empty());
}

TEST_F(ThumbListModel, PaintedItemsFollowTheSlideAndStopPastTheList)
{
    FillPhotos(list, 20);
    RunAnimation(list);
    struct Row {
        const char* when;
        int firstPainted, lastPainted;
        int firstLeft;
    };
    std::vector<Row> seen;
    const auto record = [&](const char* when) {
        const std::vector<CThumbList::PaintedItem> painted = list.ItemsToPaint();
        // A failed ASSERT leaves only the lambda and adds no entry. The size check further down
        // then stops the test before seen is compared by index.
        ASSERT_FALSE(painted.empty()) << when;
        seen.push_back({when, painted.front().item->index, painted.back().item->index, painted.front().rect.left});
    };
    record("at rest");
    list.PageForward();
    record("slide starts");
    RunAnimation(list);
    record("slide ended");
    // The painted rectangles include the page offset. When the slide starts, item 0's cell is at
    // 40 - 720 = -680 and the offset of 720 puts it back at 40. When it has ended, item 5 spans
    // -80 to 39 and still counts, while item 4 at -200 is past the left edge. The list's own edges
    // decide here, not the narrower view.
    const Row expected[] = {
        {"at rest", 0, 6, 40},              // item 6 starts at 760, inside the list; 7 is past it
        {"slide starts", 0, 6, 40},         // drawn where they were
        {"slide ended", 5, 12, -80},        // item 5 still reaches into the list
    };
    ASSERT_EQ(seen.size(), ARRAYSIZE(expected));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(expected[i].when);
        EXPECT_EQ(seen[i].firstPainted, expected[i].firstPainted);
        EXPECT_EQ(seen[i].lastPainted, expected[i].lastPainted);
        EXPECT_EQ(seen[i].firstLeft, expected[i].firstLeft);
    }
}

}  // namespace
