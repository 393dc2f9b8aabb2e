// The thumbnail grid's rules as numbers: grid places and cells, the page shown, paging and
// removal targets, slide steps, what a pointer move means, clipping to the view and the
// arrows' hit masks.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "foundation/thumb_grid.h"
#include "support/test_bitmaps.h"

static std::ostream& operator<<(std::ostream& out, const RECT& r)
{
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

TEST(ThumbGridRules, GridPlacesAndCellsFollowThePagingAxis)
{
    const RECT first{40, 1, 160, 90};  // cells of 120 x 89
    struct Row {
        int index;
        bool vertical;
        int columns, rows;
        ThumbGridPos firstVisible;
        int column, row;
        RECT cell;
    };
    const Row rows[] = {
        {0, false, 6, 1, {0, 0}, 0, 0, {40, 1, 160, 90}},
        {7, false, 6, 1, {0, 0}, 7, 0, {880, 1, 1000, 90}},
        {7, false, 6, 1, {6, 0}, 7, 0, {160, 1, 280, 90}},     // one column after the first visible
        {3, false, 6, 1, {6, 0}, 3, 0, {-320, 1, -200, 90}},   // before it
        {7, false, 5, 3, {0, 0}, 2, 1, {280, 90, 400, 179}},   // columns fill top to bottom
        {7, true, 3, 5, {0, 0}, 1, 2, {160, 179, 280, 268}},   // rows fill left to right
        {7, true, 3, 5, {0, 2}, 1, 2, {160, 1, 280, 90}},
        {-1, false, 6, 1, {0, 0}, 0, 0, {40, 1, 160, 90}},     // nothing to place: the origin
    };
    for (size_t i = 0; i < ARRAYSIZE(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        const ThumbGridPos pos = ThumbGridPosition(r.index, r.vertical, r.columns, r.rows);
        EXPECT_EQ(pos.column, r.column);
        EXPECT_EQ(pos.row, r.row);
        const RECT cell = ThumbCellRect(first, pos, r.firstVisible, r.vertical);
        EXPECT_TRUE(SameRect(cell, r.cell)) << cell;
    }
}

TEST(ThumbGridRules, WindowPagingAndEnsureVisibleTargets)
{
    struct WindowRow {
        int first, page, count;
        int start, next;
        bool atFirst, atLast;
    };
    const WindowRow windows[] = {
        {0, 6, 20, 0, 6, true, false},  {6, 6, 20, 0, 12, false, false}, {14, 6, 20, 8, -1, false, true},
        {13, 6, 20, 7, 19, false, false}, {0, 6, 6, 0, -1, true, true},   {0, 6, 3, 0, -1, true, true},
        {3, 6, 20, 0, 9, false, false},
    };
    for (size_t i = 0; i < ARRAYSIZE(windows); ++i) {
        const WindowRow& r = windows[i];
        SCOPED_TRACE(testing::Message() << "window row " << i);
        const ThumbWindow w = ThumbWindowAt(r.first, r.page, r.count);
        EXPECT_EQ(w.firstVisible, r.first);
        EXPECT_EQ(w.windowStart, r.start);
        EXPECT_EQ(w.nextPageFirst, r.next);
        EXPECT_EQ(w.atFirstPage, r.atFirst);
        EXPECT_EQ(w.atLastPage, r.atLast);
    }
    EXPECT_EQ(ThumbWindowAt(20, 6, 20).firstVisible, -1);

    struct PageRow {
        int first, page, count, forward, backward;
    };
    const PageRow pages[] = {
        {0, 6, 20, 6, 0}, {12, 6, 20, 18, 6}, {14, 6, 20, 14, 8}, {13, 6, 19, 13, 7}, {3, 6, 20, 9, 0}, {0, 6, 6, 0, 0},
    };
    for (size_t i = 0; i < ARRAYSIZE(pages); ++i) {
        const PageRow& r = pages[i];
        SCOPED_TRACE(testing::Message() << "paging row " << i);
        EXPECT_EQ(ThumbPageForwardIndex(r.first, r.page, r.count), r.forward);
        EXPECT_EQ(ThumbPageBackwardIndex(r.first, r.page), r.backward);
    }

    struct EnsureRow {
        int index;
        bool vertical;
        int columns, rows, first;
    };
    const EnsureRow ensures[] = {
        {4, false, 6, 1, 0},   {6, false, 6, 1, 1},  {19, false, 6, 1, 14},
        {20, false, 5, 3, 6},  // column 6 becomes the page's last: columns 2 to 6
        {14, false, 5, 3, 0},  // still in the first page's columns
        {20, true, 3, 5, 6},   // row 6 becomes the page's last: rows 2 to 6
    };
    for (size_t i = 0; i < ARRAYSIZE(ensures); ++i) {
        const EnsureRow& r = ensures[i];
        SCOPED_TRACE(testing::Message() << "ensure row " << i);
        const ThumbGridPos pos = ThumbGridPosition(r.index, r.vertical, r.columns, r.rows);
        EXPECT_EQ(ThumbEnsureVisibleIndex(r.index, pos, r.vertical, r.columns, r.rows), r.first);
    }
}

TEST(ThumbGridRules, FirstVisibleAfterARemoval)
{
    struct Row {
        int oldFirst, removed, newCount, page, first;
    };
    const Row rows[] = {
        {12, 14, 19, 6, 12},  // the page stays
        {3, 5, 19, 6, 0},     // a first visible below a page goes to the start
        {18, 19, 18, 6, 12},  // past the end: the last full page
        {0, 0, 3, 6, 0},      // fewer items than a page
        {-1, 7, 19, 6, 6},    // nothing was visible: the item before the removed one
        {-1, 0, 5, 6, 0},
        {-1, 19, 10, 6, 4},   // nothing was visible and the item before is gone too
    };
    for (size_t i = 0; i < ARRAYSIZE(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_EQ(ThumbFirstVisibleAfterRemoval(r.oldFirst, r.removed, r.newCount, r.page), r.first);
    }
}

TEST(ThumbGridRules, SlideStepsHalveTheDistanceWithinTheirLimits)
{
    struct Row {
        int distance, viewWidth, step;
    };
    const Row rows[] = {
        {0, 720, 0},     {10, 720, 32},  {-10, 720, -32}, {32, 720, 32},  {64, 720, 32},   {65, 720, 32},
        {66, 720, 33},   {720, 720, 360}, {-720, 720, -360}, {2000, 720, 360}, {2000, 0, 1000}, {2000, 1, 1000},
        {50, 40, 20},  // a narrow view limits even the smallest step
    };
    for (size_t i = 0; i < ARRAYSIZE(rows); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_EQ(ThumbSlideStep(rows[i].distance, rows[i].viewWidth), rows[i].step);
    }

    // A slide over a page comes to rest, never overshooting, in a few ticks.
    struct Slide {
        int offset;
        bool keepStep;
        std::vector<int> offsets;
    };
    const Slide slides[] = {
        {720, false, {360, 180, 90, 45, 13, 0}},
        {-720, false, {-360, -180, -90, -45, -13, 0}},
        {-90, true, {-45, 0}},   // a kept step: 45 twice, the second reaches 0
        {20, false, {0}},
    };
    for (size_t i = 0; i < ARRAYSIZE(slides); ++i) {
        SCOPED_TRACE(testing::Message() << "slide " << i);
        int offset = slides[i].offset;
        int step = ThumbSlideStep(offset, 720);
        std::vector<int> seen;
        while (offset != 0 && seen.size() < 50) {
            StepThumbSlide(offset, step, slides[i].keepStep, 720);
            seen.push_back(offset);
        }
        EXPECT_EQ(seen, slides[i].offsets);
        EXPECT_EQ(step, 0);
    }
    int offset = 100;
    int step = 0;
    StepThumbSlide(offset, step, false, 720);
    EXPECT_EQ(offset, 100) << "no step, no movement";
}

TEST(ThumbGridRules, PointerMovesBecomeDragsSwipesOrNothing)
{
    const POINT press{100, 50};
    struct Row {
        int dx, dy;
        bool vertical, dragCandidate;
        ThumbMove move;
    };
    const Row rows[] = {
        {14, 14, false, true, ThumbMove::None},   {-14, -14, false, false, ThumbMove::None},
        {15, 0, false, true, ThumbMove::Drag},    {0, -15, false, true, ThumbMove::Drag},
        {29, 0, false, false, ThumbMove::None},   {0, 40, false, false, ThumbMove::None},  // across the axis
        {-30, 0, false, false, ThumbMove::PageForward}, {30, 0, false, false, ThumbMove::PageBackward},
        {0, -30, true, false, ThumbMove::PageForward},  {0, 45, true, false, ThumbMove::PageBackward},
        {-45, 0, true, false, ThumbMove::None},
    };
    for (size_t i = 0; i < ARRAYSIZE(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_EQ(ClassifyThumbMove(press, POINT{press.x + r.dx, press.y + r.dy}, r.vertical, r.dragCandidate), r.move);
    }
}

TEST(ThumbGridRules, PaintLabelsNumberEveryItemButTheFirst)
{
    EXPECT_EQ(ThumbLabelText(L"Page ", 0), L"Page ");
    EXPECT_EQ(ThumbLabelText(L"Page ", 1), L"Page 1");
    EXPECT_EQ(ThumbLabelText(L"Page ", 12), L"Page 12");
    const std::wstring longest(259, L'x');
    EXPECT_EQ(ThumbLabelText(longest, 2147483647), longest + L"2147483647");
}

TEST(ThumbGridRules, ClippingToTheViewCutsTheSameMarginsFromTheSource)
{
    const RECT view{40, 0, 760, 92};
    struct Row {
        RECT rect;
        SIZE source;
        bool visible;
        RECT draw, src;
    };
    const Row rows[] = {
        {{100, 1, 220, 90}, {120, 89}, true, {100, 1, 220, 90}, {0, 0, 120, 89}},
        {{0, 1, 120, 90}, {120, 89}, true, {40, 1, 120, 90}, {40, 0, 120, 89}},       // cut on the left
        {{700, 1, 820, 90}, {120, 89}, true, {700, 1, 760, 90}, {0, 0, 60, 89}},      // and on the right
        {{700, -10, 820, 90}, {130, 100}, true, {700, 0, 760, 90}, {0, 10, 70, 100}},  // a larger source
        {{760, 1, 880, 90}, {120, 89}, false, {}, {}},
        {{-80, 1, 40, 90}, {120, 89}, false, {}, {}},
    };
    for (size_t i = 0; i < ARRAYSIZE(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        const ThumbClip clip = ClipThumbToView(r.rect, view, r.source);
        ASSERT_EQ(clip.visible, r.visible);
        if (!r.visible)
            continue;
        EXPECT_TRUE(SameRect(clip.draw, r.draw)) << clip.draw;
        EXPECT_TRUE(SameRect(clip.source, r.src)) << clip.source;
    }
}

TEST(ThumbGridRules, HitMasksFollowAlphaAndDepth)
{
    // A 10 x 3 arrow whose left half is transparent.
    const auto halfClear = [](int x, int) -> Gdiplus::ARGB { return x < 5 ? 0x00FF0000 : 0xFFFF0000; };
    struct Row {
        Gdiplus::PixelFormat format;
        bool hitsLeft, hitsRight;
    };
    const Row rows[] = {
        {PixelFormat32bppARGB, false, true},
        {PixelFormat32bppPARGB, false, true},
        {PixelFormat24bppRGB, true, true},   // no alpha: every pixel
        {PixelFormat32bppRGB, true, true},   // its fourth byte is no alpha
        {PixelFormat16bppRGB565, false, false},  // no rule for this depth: nothing
    };
    for (size_t i = 0; i < ARRAYSIZE(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        const BitmapPtr image = MakeTestBitmap(10, 3, r.format, halfClear);
        ASSERT_TRUE(image);
        HitMask mask;
        mask.data.assign(8, 0xFF);  // old data goes
        ASSERT_TRUE(BuildHitMask(mask, image.get()));
        mask.left = 100;
        mask.top = 20;
        EXPECT_EQ(mask.stride, 2);
        EXPECT_TRUE(SameRect(mask.GetRect(), RECT{100, 20, 110, 23})) << mask.GetRect();
        EXPECT_EQ(mask.Test(101, 21), r.hitsLeft);
        EXPECT_EQ(mask.Test(109, 22), r.hitsRight);
        EXPECT_FALSE(mask.Test(110, 21));  // right of the picture
        EXPECT_FALSE(mask.Test(105, 23));  // below it
        EXPECT_FALSE(mask.Test(99, 20));
    }
    HitMask none;
    EXPECT_FALSE(BuildHitMask(none, nullptr));
    EXPECT_FALSE(none.Test(0, 0));
}

}  // namespace
