/*
 * Checks rectangle arithmetic for placing, fitting, mapping and overlapping pictures, using
 * integers alone, so no bitmap or device context is created. Most checks run from a table whose
 * rows hold the inputs first and the expected result after them. Each test loops over its rows,
 * names the current one through SCOPED_TRACE, calls the function once or twice and compares the
 * result field by field. The placement results carry an empty flag that has to be looked at before
 * their rectangles, while the fit and map functions report nothing to draw as four zeros.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/rect_geometry.h"

namespace {

// RECT is a plain C struct without an equality operator, so EXPECT_EQ cannot compare two of them.
// The tests wrap this in EXPECT_TRUE and stream Str, since a bare false would not show the
// numbers.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Str(const RECT& r)
{
    return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "}";
}

// The expected answer of FitRectKeepAspect and MapSubRect for input they cannot use. In the two
// placement tables it only fills rows marked empty, whose rectangles are not compared.
constexpr RECT Zero{0, 0, 0, 0};

struct ScaleRow {
    const char* what;
    int mode, width, height, srcWidth, srcHeight;
    // Matters for fit and copy: true leaves the canvas at the requested size with the picture
    // inside it, false shrinks the canvas to the picture. 400 x 300 fitted into 200 x 200 gives a
    // 200 x 200 canvas or a 200 x 150 one.
    bool keepCanvas;
    bool empty;
    int canvasWidth, canvasHeight;
    // The first is in source pixels, the second in canvas pixels.
    RECT src, placed;
};

// Crops keep one source side whole and derive the other from the canvas aspect. Mode 4 keeps the
// width: 400 * 100 / 200 = 200 rows, starting at (300 - 200) / 2 = 50. Mode 5 keeps the height:
// 300 * 200 / 100 = 600 columns, starting at (400 - 600) / 2 = -100. Mode 6 cuts whichever side is
// too long.
const ScaleRow ScaleRows[] = {
    // 400 x 300 into 200 x 200: fit fills the width, centred vertically.
    {"fit keep canvas", 1, 200, 200, 400, 300, true, false, 200, 200, {0, 0, 400, 300}, {0, 25, 200, 175}},
    {"fit own size", 1, 200, 200, 400, 300, false, false, 200, 150, {0, 0, 400, 300}, {0, 0, 200, 150}},
    {"mode 2 fits too, tall source", 2, 200, 200, 300, 400, true, false, 200, 200, {0, 0, 300, 400}, {25, 0, 175, 200}},
    {"copy cut to the canvas", 0, 200, 200, 400, 300, false, false, 200, 200, {0, 0, 200, 200}, {0, 0, 200, 200}},
    {"copy smaller source keep", 0, 200, 200, 100, 50, true, false, 200, 200, {0, 0, 100, 50}, {0, 0, 100, 50}},
    {"copy smaller source own size", 0, 200, 200, 100, 50, false, false, 100, 50, {0, 0, 100, 50}, {0, 0, 100, 50}},
    {"stretch the whole source", 3, 200, 100, 400, 300, false, false, 200, 100, {0, 0, 400, 300}, {0, 0, 200, 100}},
    {"crop height", 4, 200, 100, 400, 300, false, false, 200, 100, {0, 50, 400, 250}, {0, 0, 200, 100}},
    // Cover of 400 x 300 into 100 x 100 takes the middle 300 x 300 from x = 50.
    {"cover wide source", 6, 100, 100, 400, 300, true, false, 100, 100, {50, 0, 350, 300}, {0, 0, 100, 100}},
    {"cover tall source", 6, 100, 100, 300, 400, false, false, 100, 100, {0, 50, 300, 350}, {0, 0, 100, 100}},
    {"other mode crops the width", 7, 100, 100, 400, 300, false, false, 100, 100, {50, 0, 350, 300}, {0, 0, 100, 100}},
    // A crop wider than the source reaches past it; the drawing cuts it to the source.
    {"crop width past the source", 5, 200, 100, 400, 300, false, false, 200, 100, {-100, 0, 500, 300}, {0, 0, 200, 100}},
    // Extreme aspects that would round the picture to nothing give no bitmap.
    {"fit of 10000 x 1 has height 0", 1, 100, 100, 10000, 1, true, true, 0, 0, Zero, Zero},
    {"fit of 1 x 10000 has width 0", 1, 100, 100, 1, 10000, false, true, 0, 0, Zero, Zero},
    {"crop height rounds to 0", 4, 1000, 100, 1, 50, false, true, 0, 0, Zero, Zero},
    {"zero width", 1, 0, 100, 400, 300, false, true, 0, 0, Zero, Zero},
    {"negative height", 1, 100, -1, 400, 300, false, true, 0, 0, Zero, Zero},
    {"empty source", 1, 100, 100, 0, 300, false, true, 0, 0, Zero, Zero},
};

TEST(PlaceScaled, FollowsTheModeTable)
{
    for (const ScaleRow& row : ScaleRows) {
        SCOPED_TRACE(row.what);
        const ScaledPlacement s = PlaceScaled(row.mode, row.width, row.height, row.srcWidth, row.srcHeight, row.keepCanvas);
        // A fatal check, because the remaining fields have no meaning when the flags disagree. It
        // leaves the whole test, so later rows are not run.
        ASSERT_EQ(s.empty, row.empty);
        if (row.empty)
            continue;
        EXPECT_EQ(s.canvasWidth, row.canvasWidth);
        EXPECT_EQ(s.canvasHeight, row.canvasHeight);
        EXPECT_TRUE(SameRect(s.src, row.src)) << Str(s.src);
        EXPECT_TRUE(SameRect(s.placed, row.placed)) << Str(s.placed);
    }
}

// One PlaceBitmap call and its result. Unlike ScaleRow, the destination is a rectangle with its
// own offset, and the answer also depends on the kind of target.
struct DrawRow {
    const char* what;
    DrawTarget target;
    int mode;
    RECT dst;
    int srcWidth, srcHeight;
    // False passes a null pointer, meaning the whole source; srcRect is then not read.
    bool hasSrcRect;
    RECT srcRect;
    // The size a bitmap target is clipped to. Rows for a DC pass 0 x 0 and may still expect a
    // picture, so the size must not count there.
    int targetWidth, targetHeight;
    bool empty;
    RECT src, placed;
};

constexpr DrawTarget B = DrawTarget::Bitmap;
constexpr DrawTarget D = DrawTarget::DC;

// Mode numbers do not mean quite the same here as in ScaleRows: mode 4 crops the width instead of
// the height. Clipping a copy moves both rectangles together, so a destination starting at (-5,
// -3) makes the source start at (5, 3). Stretch takes 39 of 40 columns but keeps a single one.
// Mode 6 on a DC turns 300 x 400 into a square 400 wide, from (300 - 400) / 2 = -50. The mode 5
// row uses only the size of its source rectangle, 200 x 100, so the crop starts at (200 - 100) / 2
// = 50 and not at 100.
const DrawRow DrawRows[] = {
    {"copy", B, 0, {10, 10, 110, 110}, 50, 30, false, {}, 200, 200, false, {0, 0, 50, 30}, {10, 10, 60, 40}},
    {"copy cut at the bitmap's right and bottom", B, 0, {10, 10, 110, 110}, 50, 30, false, {}, 40, 25, false,
     {0, 0, 30, 15}, {10, 10, 40, 25}},
    {"copy cut at the bitmap's left and top", B, 0, {-5, -3, 95, 97}, 50, 30, false, {}, 200, 200, false,
     {5, 3, 50, 30}, {0, 0, 45, 27}},
    {"copy onto a DC is not cut", D, 0, {-5, -3, 95, 97}, 50, 30, false, {}, 0, 0, false, {0, 0, 50, 30},
     {-5, -3, 45, 27}},
    {"copy of a source rectangle", B, 0, {0, 0, 100, 100}, 100, 100, true, {10, 5, 30, 25}, 100, 100, false,
     {10, 5, 30, 25}, {0, 0, 20, 20}},
    {"source rectangle clipped to the source", B, 0, {0, 0, 100, 100}, 40, 40, true, {30, 30, 80, 80}, 100, 100,
     false, {30, 30, 40, 40}, {0, 0, 10, 10}},
    {"negative source offsets are taken as 0", B, 0, {0, 0, 100, 100}, 100, 100, true, {-10, -10, 20, 20}, 100, 100,
     false, {0, 0, 30, 30}, {0, 0, 30, 30}},
    {"bitmap ignores a source rectangle without width", B, 0, {0, 0, 100, 100}, 50, 30, true, {10, 10, 10, 20}, 100,
     100, false, {0, 0, 50, 30}, {0, 0, 50, 30}},
    {"DC uses a source rectangle without width: nothing", D, 0, {0, 0, 100, 100}, 50, 30, true, {10, 10, 10, 20}, 0,
     0, true, Zero, Zero},
    {"fit into an offset rectangle", B, 1, {100, 50, 300, 250}, 400, 300, false, {}, 400, 400, false,
     {0, 0, 400, 300}, {100, 75, 300, 225}},
    {"fit a tall source", D, 1, {0, 0, 200, 200}, 300, 400, false, {}, 0, 0, false, {0, 0, 300, 400},
     {25, 0, 175, 200}},
    {"fit of a source rectangle", B, 1, {0, 0, 100, 50}, 400, 300, true, {10, 10, 110, 60}, 100, 50, false,
     {10, 10, 110, 60}, {0, 0, 100, 50}},
    {"fit of an extreme aspect draws nothing", B, 1, {0, 0, 100, 100}, 10000, 1, false, {}, 100, 100, true, Zero,
     Zero},
    {"stretch takes one column less", B, 3, {0, 0, 100, 100}, 40, 30, false, {}, 100, 100, false, {0, 0, 39, 30},
     {0, 0, 100, 100}},
    {"stretch onto a DC", D, 3, {5, 5, 15, 15}, 40, 30, false, {}, 0, 0, false, {0, 0, 39, 30}, {5, 5, 15, 15}},
    {"stretch of a one-pixel-wide source keeps it", B, 3, {0, 0, 10, 10}, 1, 30, false, {}, 100, 100, false,
     {0, 0, 1, 30}, {0, 0, 10, 10}},
    {"stretch wholly outside the bitmap draws nothing", B, 3, {100, 0, 150, 50}, 40, 30, false, {}, 100, 100, true,
     Zero, Zero},
    {"mode 4 crops the width", B, 4, {0, 0, 100, 100}, 400, 300, false, {}, 100, 100, false, {50, 0, 350, 300},
     {0, 0, 100, 100}},
    {"cover of a tall source crops the height", B, 6, {0, 0, 100, 100}, 300, 400, false, {}, 100, 100, false,
     {0, 50, 300, 350}, {0, 0, 100, 100}},
    {"cover of a wide source crops the width", B, 6, {0, 0, 100, 100}, 400, 300, false, {}, 100, 100, false,
     {50, 0, 350, 300}, {0, 0, 100, 100}},
    {"mode 6 on a DC always crops the width", D, 6, {0, 0, 100, 100}, 300, 400, false, {}, 0, 0, false,
     {-50, 0, 350, 400}, {0, 0, 100, 100}},
    {"crop restarts from the source's corner", B, 5, {0, 0, 100, 100}, 400, 400, true, {50, 50, 250, 150}, 100, 100,
     false, {50, 0, 150, 100}, {0, 0, 100, 100}},
    {"empty destination", B, 1, {10, 10, 10, 50}, 40, 30, false, {}, 100, 100, true, Zero, Zero},
    {"empty source", D, 1, {0, 0, 10, 10}, 0, 30, false, {}, 0, 0, true, Zero, Zero},
};

TEST(PlaceBitmap, FollowsTheModeTable)
{
    for (const DrawRow& row : DrawRows) {
        SCOPED_TRACE(row.what);
        // The source rectangle is handed over by address so that its absence can be told from an
        // empty one, which a bitmap ignores and a DC draws as nothing.
        const PlacedDraw p = PlaceBitmap(row.target, row.mode, row.dst, row.srcWidth, row.srcHeight,
                                         row.hasSrcRect ? &row.srcRect : nullptr, row.targetWidth, row.targetHeight);
        ASSERT_EQ(p.empty, row.empty);
        if (row.empty)
            continue;
        EXPECT_TRUE(SameRect(p.src, row.src)) << Str(p.src);
        EXPECT_TRUE(SameRect(p.dst, row.placed)) << Str(p.dst);
    }
}

struct FitRow {
    const char* what;
    RECT dst, src, expected;
};

// Only the size of the source counts, not its position, and small sources are enlarged. For the
// tall row the width is 300 * 200 / 400 = 150, leaving a margin of (200 - 150) / 2 = 25, so left
// is 10 + 25 = 35. With an odd spare column the halved margin rounds down: (101 - 100) / 2 = 0,
// and the column stays free on the right.
TEST(FitRectKeepAspect, CentresTheLargestFittingRectangle)
{
    const FitRow rows[] = {
        {"wide source fills the width", {0, 0, 200, 200}, {0, 0, 400, 300}, {0, 25, 200, 175}},
        {"tall source fills the height", {10, 20, 210, 220}, {5, 5, 305, 405}, {35, 20, 185, 220}},
        {"same aspect fills all", {0, 0, 100, 50}, {0, 0, 40, 20}, {0, 0, 100, 50}},
        {"odd margin", {0, 0, 101, 100}, {0, 0, 10, 10}, {0, 0, 100, 100}},
        {"empty destination", {0, 0, 0, 100}, {0, 0, 10, 10}, Zero},
        {"empty source", {0, 0, 100, 100}, {0, 0, 10, -1}, Zero},
    };
    for (const FitRow& row : rows) {
        SCOPED_TRACE(row.what);
        const RECT out = FitRectKeepAspect(row.dst, row.src);
        EXPECT_TRUE(SameRect(out, row.expected)) << Str(out);
    }
}

struct MapRow {
    const char* what;
    // sub and area share one coordinate system; expected lies in that of dst.
    RECT dst, sub, area, expected;
};

// Each edge is scaled by itself from area to dst. In the offset row, left is 10 + (110 - 100) *
// 100 / 100 = 20 and top is 20 + (210 - 200) * 50 / 100 = 25. Fractions are dropped, so a third of
// 100 gives 33 and two thirds 66. A sub-rectangle that leaves the area by a single unit is refused
// as a whole, not clipped.
TEST(MapSubRect, MapsProportionallyOrGivesZeros)
{
    const MapRow rows[] = {
        {"middle quarter", {0, 0, 100, 100}, {50, 50, 150, 150}, {0, 0, 200, 200}, {25, 25, 75, 75}},
        {"offset area and destination", {10, 20, 110, 70}, {110, 210, 160, 260}, {100, 200, 200, 300},
         {20, 25, 70, 50}},
        {"thirds are truncated", {0, 0, 100, 100}, {1, 0, 2, 3}, {0, 0, 3, 3}, {33, 0, 66, 100}},
        {"whole area", {5, 5, 15, 15}, {0, 0, 4, 4}, {0, 0, 4, 4}, {5, 5, 15, 15}},
        {"left before the area", {0, 0, 100, 100}, {-1, 0, 10, 10}, {0, 0, 20, 20}, Zero},
        {"bottom past the area", {0, 0, 100, 100}, {0, 0, 10, 21}, {0, 0, 20, 20}, Zero},
        {"empty area", {0, 0, 100, 100}, {0, 0, 0, 0}, {0, 0, 0, 0}, Zero},
        {"empty destination", {0, 0, 0, 100}, {0, 0, 10, 10}, {0, 0, 20, 20}, Zero},
    };
    for (const MapRow& row : rows) {
        SCOPED_TRACE(row.what);
        const RECT out = MapSubRect(row.dst, row.sub, row.area);
        EXPECT_TRUE(SameRect(out, row.expected)) << Str(out);
    }
}

struct OverlapRow {
    const char* what;
    RECT a, b;
    bool expected;
};

// Touching counts as overlap, so 10 against 10 is true and 10 against 11 is false. The crossing
// bars have no corner inside each other, which a test of corners alone would miss. Swapped corners
// must be put in order before comparing.
TEST(RectsOverlap, IncludesEdgesAndAcceptsCornersInEitherOrder)
{
    const OverlapRow rows[] = {
        {"overlapping", {0, 0, 10, 10}, {5, 5, 15, 15}, true},
        {"shared edge only", {0, 0, 10, 10}, {10, 0, 20, 10}, true},
        {"shared corner only", {0, 0, 10, 10}, {10, 10, 20, 20}, true},
        {"one inside the other", {0, 0, 100, 100}, {40, 40, 60, 60}, true},
        {"crossing bars", {0, 40, 100, 60}, {40, 0, 60, 100}, true},
        {"corners swapped", {10, 10, 0, 0}, {15, 15, 5, 5}, true},
        {"apart horizontally", {0, 0, 10, 10}, {11, 0, 20, 10}, false},
        {"apart vertically, corners swapped", {0, 10, 10, 0}, {0, 20, 10, 11}, false},
    };
    for (const OverlapRow& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(RectsOverlap(row.a.left, row.a.top, row.a.right, row.a.bottom, row.b.left, row.b.top, row.b.right,
                               row.b.bottom),
                  row.expected);
        // The same pair with the roles exchanged: the answer must not depend on which rectangle
        // comes first.
        EXPECT_EQ(RectsOverlap(row.b.left, row.b.top, row.b.right, row.b.bottom, row.a.left, row.a.top, row.a.right,
                               row.a.bottom),
                  row.expected);
    }
}

}  // namespace
