// The album book's mesh and fold: the arrays at rest, the fold's four cases on both sides with
// the drag points worked out by hand (those where the fold line is level included), a sweep of
// drag points over and beyond the page checking the page stays whole and finite, and the passes
// a frame draws for albums of one and of a hundred pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "album/book_mesh.h"

namespace {

constexpr float K = 331.0f / 512.0f;   // a page picture's width in its texture
constexpr float V = 410.0f / 512.0f;   // ... its height
constexpr float HalfPi = 1.57079632679f;  // as the fold gives it for a vertical line
constexpr double PageArea = 440.0 * 548.0;

BookMesh MeshAtRest(BookSide side)
{
    BookMesh mesh{};
    BookBuildMesh(mesh, side);
    return mesh;
}

std::string Side(BookSide side) { return side == BookSide::Right ? "right" : "left"; }

// Twice the signed area of an indexed triangle (positive counter-clockwise, y up).
double Cross(const BookMesh& mesh, int firstIndex)
{
    const BookVertex& a = mesh.vertices[mesh.indices[firstIndex]];
    const BookVertex& b = mesh.vertices[mesh.indices[firstIndex + 1]];
    const BookVertex& c = mesh.vertices[mesh.indices[firstIndex + 2]];
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

// The area of triangles first ... first + 3 (count - 1); every one must face the same way as
// the flat page (clockwise) unless `turned` (the flap, seen from its back).
double Area(const BookMesh& mesh, int first, int count, bool turned, const std::string& where)
{
    double area = 0;
    for (int k = 0; k < count; ++k) {
        const double cross = Cross(mesh, first + 3 * k);
        EXPECT_TRUE(turned ? cross >= 0 : cross <= 0) << where << ": triangle at index " << first + 3 * k
                                                      << " faces the wrong way (" << cross << ")";
        area += std::fabs(cross) / 2;
    }
    return area;
}

// What holds for any fold: the turning page's vertices are finite and on the page with texture
// coordinates inside the picture, the flat part and the lifted area tile the page, the flap is
// the lifted area turned over, and the angle is a line's.
void CheckFoldedPage(const BookMesh& mesh, float theta, const std::string& where)
{
    ASSERT_TRUE(std::isfinite(theta)) << where;
    EXPECT_TRUE(theta >= -HalfPi && theta <= HalfPi) << where << ": theta " << theta;
    for (int k = BookTurnFirstVertex; k < BookVertexCount; ++k) {
        const BookVertex& v = mesh.vertices[k];
        const bool back = k >= BookTurnFirstVertex + BookBackOffset;
        const float lowU = back ? 0.0f : 1.0f;
        for (float value : {v.x, v.y, v.z, v.u, v.v, v.u2, v.v2})
            ASSERT_TRUE(std::isfinite(value)) << where << ": vertex " << k;
        EXPECT_TRUE(std::fabs(v.x) <= 220 && std::fabs(v.y) <= 274 && v.z == 300.0f)
            << where << ": vertex " << k << " at " << v.x << "," << v.y << "," << v.z;
        EXPECT_TRUE(v.u >= lowU && v.u <= lowU + K && v.v >= 0 && v.v <= V)
            << where << ": vertex " << k << " u, v " << v.u << "," << v.v;
    }
    const double flat = Area(mesh, 102, 3, false, where + " flat part");
    const double lifted = Area(mesh, 123, 2, false, where + " lifted area");
    const double flap = Area(mesh, 132, 2, true, where + " flap");
    Area(mesh, 120, 1, false, where + " rest of the page");
    EXPECT_NEAR(flat + lifted, PageArea, 1.0) << where;
    EXPECT_NEAR(flap, lifted, 1.0) << where;
}

TEST(BookMesh, ArraysAtRest)
{
    static_assert(sizeof(BookMesh::vertices) == 2240 && sizeof(BookMesh::indices) == 276,
                  "the screen's buffers are 2240 and 276 bytes");
    const BookMesh mesh = MeshAtRest(BookSide::Right);
    // Control 3, the play button (25, 534, 97, 605): bottom left, top left, top right, bottom right.
    const BookVertex play[4] = {{-487, -305, 300, 0, 1, 0, 0}, {-487, -234, 300, 0, 0, 0, 0},
                                {-415, -234, 300, 1, 0, 0, 0}, {-415, -305, 300, 1, 1, 0, 0}};
    for (int k = 0; k < 4; ++k) {
        const BookVertex& v = mesh.vertices[12 + k];
        EXPECT_TRUE(v.x == play[k].x && v.y == play[k].y && v.z == play[k].z && v.u == play[k].u &&
                    v.v == play[k].v && v.u2 == 0 && v.v2 == 0)
            << "play button vertex " << k;
    }
    // The last delay entry (333, 451, 438, 500) ends the control quads at vertex 59.
    EXPECT_EQ(mesh.vertices[58].x, 438 - 512);
    EXPECT_EQ(mesh.vertices[58].y, 300 - 451);
    // The background's halves meet at the spine, at half the picture's width.
    struct Corner {
        int vertex;
        float x, y, u, v;
    };
    const Corner background[] = {{60, -440, -274, 0, V},      {62, 0, 274, K / 2, 0},
                                 {64, 0, -274, K / 2, V},     {66, 440, 274, K, 0},
                                 {67, 440, -274, K, V}};
    for (const Corner& c : background) {
        const BookVertex& v = mesh.vertices[c.vertex];
        EXPECT_TRUE(v.x == c.x && v.y == c.y && v.z == 300 && v.u == c.u && v.v == c.v) << "vertex " << c.vertex;
    }
    // Quads 0 to 16 in two triangles each; the background's right half is the last.
    for (int quad = 0; quad < 17; ++quad) {
        const int b = 4 * quad;
        const int expected[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        for (int k = 0; k < 6; ++k)
            ASSERT_EQ(mesh.indices[6 * quad + k], expected[k]) << "quad " << quad << " index " << k;
    }
}

TEST(BookMesh, TurningPageAtRestOnEitherSide)
{
    // The right page's turning vertices at rest: x, y, front u, back u, v, u', v'.
    struct Rest {
        float x, y, u, backU, v, u2, v2;
    };
    const Rest right[6] = {
        {-220, 274, 1, K, 0, 3, 0},     {-220, -274, 1, K, V, 2, 1},     {220, 274, 1 + K, 0, 0, 3, 0},
        {220, -274, 1 + K, 0, V, 2, 1}, {220, -274, 1 + K, 0, V, 2, 0},  {220, -274, 1 + K, 0, V, 3, 1},
    };
    for (const BookSide side : {BookSide::Right, BookSide::Left}) {
        BookMesh mesh = MeshAtRest(side == BookSide::Right ? BookSide::Left : BookSide::Right);
        BookSetTurnMesh(mesh, side);
        BookSetTurnIndices(mesh, side);
        const bool left = side == BookSide::Left;
        for (int k = 0; k < 6; ++k) {
            const Rest& r = right[k];
            // The left page is the mirror image: x negated, u the other way along the page.
            const float x = left ? -r.x : r.x;
            const float frontU = left ? 2 + K - r.u : r.u;
            const float backU = left ? K - r.backU : r.backU;
            const BookVertex& front = mesh.vertices[68 + k];
            const BookVertex& back = mesh.vertices[74 + k];
            const std::string where = Side(side) + " vertex " + std::to_string(68 + k);
            EXPECT_TRUE(front.x == x && front.y == r.y && front.z == 300 && front.u == frontU && front.v == r.v &&
                        front.u2 == r.u2 && front.v2 == r.v2)
                << where;
            EXPECT_TRUE(back.x == x && back.y == r.y && back.z == 300 && back.u == backU && back.v == r.v &&
                        back.u2 == r.u2 && back.v2 == r.v2)
                << where << " (back)";
        }
        // At rest the flat part is the whole page and the flap has no area.
        CheckFoldedPage(mesh, HalfPi, Side(side) + " at rest");
        EXPECT_NEAR(Area(mesh, 132, 2, true, "flap"), 0.0, 1e-9);
    }
}

struct FoldRow {
    const char* what;
    int px, py;  // the right page's drag point; the left page's is (-px, py)
    BookFoldCase fold;
    int lowerX, lowerY, upperX, upperY;  // on the right page
    float theta;                         // on the right page; the left page's is -theta
    int foldTriangles;                   // of the lifted area and the flap
};

const FoldRow FoldRows[] = {
    {"at rest: vertical at the outer edge, no flap", 220, -274, BookFoldCase::B, 220, -274, 220, 274, HalfPi, 1},
    {"straight left of the corner: vertical half-way, a rectangle flap", -200, -274, BookFoldCase::B, 10, -274,
     10, 274, HalfPi, 2},
    {"level with the corner, half-way truncated", -199, -274, BookFoldCase::B, 10, -274, 10, 274, HalfPi, 2},
    {"level with the corner at the far limit: the fold on the spine", -660, -274, BookFoldCase::B, -220, -274,
     -220, 274, HalfPi, 2},
    {"near the corner, up and left: a triangle (A)", 200, -254, BookFoldCase::A, 200, -274, 220, -254,
     0.78539816f, 1},
    {"bottom and top (B)", -300, -224, BookFoldCase::B, -42, -274, 10, 274, 1.4761891f, 2},
    {"spine and top (C)", -600, 100, BookFoldCase::C, -220, -274, -25, 274, 1.2289289f, 2},
    {"spine and outer edge (D)", 100, 200, BookFoldCase::D, -220, -274, 220, -21, 0.52183428f, 1},
    // Straight above the corner the fold line is level: it never meets the top or the bottom,
    // where the line's own formula divides by its slope 0.
    {"straight above the corner, at the top", 220, 274, BookFoldCase::D, -220, -274, 220, 0, 0.55696332f, 1},
    {"straight above the corner, half-way", 220, 0, BookFoldCase::D, -220, -274, 220, -137, 0.30184927f, 1},
    {"straight above the corner, one unit up", 220, -273, BookFoldCase::D, -220, -274, 220, -273, 0.0022727234f,
     1},
};

TEST(BookFold, CasesOnBothSides)
{
    for (const FoldRow& row : FoldRows) {
        for (const BookSide side : {BookSide::Right, BookSide::Left}) {
            const bool left = side == BookSide::Left;
            const std::string where = Side(side) + ": " + row.what;
            const int px = left ? -row.px : row.px;
            const BookFoldEnds ends = BookFoldLine(side, px, row.py);
            const int mirror = left ? -1 : 1;
            EXPECT_EQ(ends.fold, row.fold) << where;
            EXPECT_EQ(ends.lowerX, mirror * row.lowerX) << where;
            EXPECT_EQ(ends.lowerY, row.lowerY) << where;
            EXPECT_EQ(ends.upperX, mirror * row.upperX) << where;
            EXPECT_EQ(ends.upperY, row.upperY) << where;

            BookMesh mesh = MeshAtRest(side);
            const float theta = left ? BookFoldLeft(mesh, px, row.py) : BookFoldRight(mesh, px, row.py);
            EXPECT_NEAR(theta, row.theta == HalfPi ? HalfPi : mirror * row.theta, 1e-5) << where;
            const BookVertex& lower = mesh.vertices[71];
            const BookVertex& upper = mesh.vertices[72];
            EXPECT_TRUE(lower.x == ends.lowerX && lower.y == ends.lowerY && upper.x == ends.upperX &&
                        upper.y == ends.upperY)
                << where;
            EXPECT_TRUE(mesh.vertices[77].x == lower.x && mesh.vertices[77].y == lower.y &&
                        mesh.vertices[78].x == upper.x && mesh.vertices[78].y == upper.y)
                << where << ": the back follows the front";
            EXPECT_TRUE(lower.u2 == 2 && lower.v2 == 1 && upper.u2 == 2 && upper.v2 == 0) << where;
            if (row.fold == BookFoldCase::C || row.fold == BookFoldCase::D) {
                EXPECT_EQ(0, std::memcmp(&lower, &mesh.vertices[69], sizeof lower)) << where;
                EXPECT_EQ(0, std::memcmp(&mesh.vertices[77], &mesh.vertices[75], sizeof lower)) << where;
            }
            CheckFoldedPage(mesh, theta, where);
            const BookFramePlan plan = BookFramePasses(4, 9, side, theta, mesh);
            ASSERT_EQ(plan.count, 6) << where;
            EXPECT_EQ(plan.passes[2].draws[0].triangles, row.foldTriangles) << where << ": page underneath";
            EXPECT_EQ(plan.passes[5].draws[0].triangles, row.foldTriangles) << where << ": flap";
        }
    }
}

TEST(BookFold, TextureCoordinatesFollowThePoint)
{
    // Case A on the right page: the lower end on the bottom at x 200, the upper end on the outer
    // edge at y -254.
    BookMesh mesh = MeshAtRest(BookSide::Right);
    BookFoldRight(mesh, 200, -254);
    const float a = 420.0f / 440.0f * K;
    EXPECT_NEAR(mesh.vertices[71].u, 1 + a, 1e-6);
    EXPECT_NEAR(mesh.vertices[77].u, K - a, 1e-6);
    EXPECT_EQ(mesh.vertices[71].v, V);
    EXPECT_NEAR(mesh.vertices[72].u, 1 + K, 1e-6);
    EXPECT_NEAR(mesh.vertices[78].u, 0, 1e-6);
    EXPECT_NEAR(mesh.vertices[72].v, 528.0f / 548.0f * V, 1e-6);
    // The same point on the left page lies at the same place of its picture's other side: u
    // measured from the outer edge.
    BookMesh leftMesh = MeshAtRest(BookSide::Left);
    BookFoldLeft(leftMesh, -200, -254);
    EXPECT_NEAR(leftMesh.vertices[71].u, 1 + 20.0f / 440.0f * K, 1e-6);
    EXPECT_NEAR(leftMesh.vertices[77].u, K - 20.0f / 440.0f * K, 1e-6);
    EXPECT_NEAR(leftMesh.vertices[72].u, 1, 1e-6);
}

TEST(BookFold, PointsThatMissThePageKeepTheFold)
{
    // Below the page straight under the corner the level fold line lies below the page; far to
    // the outside the vertical one lies off the page. The page keeps the fold it had.
    const int missing[][2] = {{220, -400}, {220, -32768}, {700, -274}, {32767, -274}};
    for (const BookSide side : {BookSide::Right, BookSide::Left}) {
        for (const auto& point : missing) {
            const int px = side == BookSide::Right ? point[0] : -point[0];
            const std::string where = Side(side) + " " + std::to_string(px) + "," + std::to_string(point[1]);
            EXPECT_EQ(BookFoldLine(side, px, point[1]).fold, BookFoldCase::None) << where;
            BookMesh mesh = MeshAtRest(side);
            const float before = BookFold(mesh, side, side == BookSide::Right ? 200 : -200, -254);
            const BookMesh folded = mesh;
            EXPECT_EQ(BookFold(mesh, side, px, point[1]), before) << where;
            EXPECT_EQ(0, std::memcmp(&mesh, &folded, sizeof mesh)) << where;
        }
    }
}

TEST(BookFold, SweepOverAndBeyondThePage)
{
    // Every drag point the screen can give (x -660 to 220, y -274 to 274 on the right page) and
    // a margin beyond, then the far ends of a pointer message's range.
    std::vector<std::pair<int, int>> points;
    for (int x = -700; x <= 260; x += 5)
        for (int y = -320; y <= 320; y += 4)
            points.emplace_back(x, y);
    for (int x : {-32768, -661, 219, 221, 32767})
        for (int y : {-32768, -275, -274, -273, 273, 274, 32767})
            points.emplace_back(x, y);
    for (const BookSide side : {BookSide::Right, BookSide::Left}) {
        BookMesh mesh = MeshAtRest(side);
        for (const auto& p : points) {
            const int px = side == BookSide::Right ? p.first : -p.first;
            const float theta = BookFold(mesh, side, px, p.second);
            const std::string where = Side(side) + " " + std::to_string(px) + "," + std::to_string(p.second);
            CheckFoldedPage(mesh, theta, where);
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// The passes a frame draws, as (kind, texture, triangles of the first draw).
struct PassRow {
    const char* what;
    int index;
    int textureCount;
    BookSide side;
    float theta;
    std::vector<BookPass> expected;
};

BookPass Expect(BookPassKind kind, int texture, int triangles)
{
    BookPass pass;
    pass.kind = kind;
    pass.texture = texture;
    pass.draws[0].triangles = triangles;
    return pass;
}

std::string Show(const BookPass& pass)
{
    static const char* const names[] = {"background left", "background right", "underneath", "flat", "opposite",
                                        "flap"};
    return std::string(names[static_cast<int>(pass.kind)]) + "(" + std::to_string(pass.texture) + "," +
           std::to_string(pass.draws[0].triangles) + ")";
}

TEST(BookFrame, PassesForOneAndAHundredPages)
{
    using P = BookPassKind;
    const BookSide R = BookSide::Right;
    const BookSide L = BookSide::Left;
    const int bg = BookBackgroundTexture;
    // A fold with the upper end on the top: the lifted area and the flap in two triangles.
    const std::vector<PassRow> rows = {
        {"no album", 0, 0, R, 1.4f, {Expect(P::BackgroundRight, bg, 2)}},
        {"cover only", 0, 1, R, 1.4f, {Expect(P::BackgroundRight, bg, 2), Expect(P::FlatPart, 0, 3)}},
        {"100 pages, closed", 0, 199, R, 1.4f,
         {Expect(P::BackgroundRight, bg, 2), Expect(P::PageUnderneath, 2, 2), Expect(P::FlatPart, 0, 3),
          Expect(P::Flap, 1, 2)}},
        {"100 pages, first spread, right page", 2, 199, R, 1.4f,
         {Expect(P::BackgroundLeft, bg, 2), Expect(P::BackgroundRight, bg, 2), Expect(P::PageUnderneath, 4, 2),
          Expect(P::FlatPart, 2, 3), Expect(P::OppositePage, 1, 3), Expect(P::Flap, 3, 2)}},
        {"100 pages, first spread, left page leaning over", 2, 199, L, 1.4f,
         {Expect(P::BackgroundRight, bg, 2), Expect(P::FlatPart, 1, 3), Expect(P::OppositePage, 2, 3),
          Expect(P::Flap, 0, 2)}},
        {"100 pages, first spread, left page upright", 2, 199, L, HalfPi,
         {Expect(P::BackgroundLeft, bg, 2), Expect(P::BackgroundRight, bg, 2), Expect(P::FlatPart, 1, 3),
          Expect(P::OppositePage, 2, 3), Expect(P::Flap, 0, 2)}},
        {"100 pages, middle, right page", 100, 199, R, 1.4f,
         {Expect(P::BackgroundLeft, bg, 2), Expect(P::BackgroundRight, bg, 2), Expect(P::PageUnderneath, 102, 2),
          Expect(P::FlatPart, 100, 3), Expect(P::OppositePage, 99, 3), Expect(P::Flap, 101, 2)}},
        {"100 pages, middle, left page", 100, 199, L, 1.4f,
         {Expect(P::BackgroundLeft, bg, 2), Expect(P::BackgroundRight, bg, 2), Expect(P::PageUnderneath, 97, 2),
          Expect(P::FlatPart, 99, 3), Expect(P::OppositePage, 100, 3), Expect(P::Flap, 98, 2)}},
        {"100 pages, middle, level fold: no flap", 100, 199, R, 0.0f,
         {Expect(P::BackgroundLeft, bg, 2), Expect(P::BackgroundRight, bg, 2), Expect(P::PageUnderneath, 102, 2),
          Expect(P::FlatPart, 100, 3), Expect(P::OppositePage, 99, 3)}},
        {"100 pages, last spread, right page", 198, 199, R, 1.4f,
         {Expect(P::BackgroundLeft, bg, 2), Expect(P::BackgroundRight, bg, 2), Expect(P::FlatPart, 198, 3),
          Expect(P::OppositePage, 197, 3)}},
        {"100 pages, last spread, left page", 198, 199, L, 1.4f,
         {Expect(P::BackgroundLeft, bg, 2), Expect(P::BackgroundRight, bg, 2), Expect(P::PageUnderneath, 195, 2),
          Expect(P::FlatPart, 197, 3), Expect(P::OppositePage, 198, 3), Expect(P::Flap, 196, 2)}},
    };
    for (const PassRow& row : rows) {
        BookMesh mesh = MeshAtRest(row.side);
        BookFold(mesh, row.side, row.side == R ? -300 : 300, -224);
        const BookFramePlan plan = BookFramePasses(row.index, row.textureCount, row.side, row.theta, mesh);
        std::string got;
        std::string expected;
        for (int k = 0; k < plan.count; ++k)
            got += Show(plan.passes[k]) + " ";
        for (const BookPass& pass : row.expected)
            expected += Show(pass) + " ";
        EXPECT_EQ(got, expected) << row.what;
    }
}

TEST(BookFrame, PlacementOfEachLayer)
{
    // Turning the right page in the middle of the book: each layer's depth scale, its shift
    // and stage settings; the left page mirrors the shifts.
    struct Layer {
        BookPassKind kind;
        float scale;
        float shiftX;  // turning the right page
        int firstVertex, vertexCount, firstIndex;
        bool lighting, mirror, turnedOver;
    };
    const Layer layers[] = {
        {BookPassKind::BackgroundLeft, 1.5f, 0, 60, 4, 90, false, false, false},
        {BookPassKind::BackgroundRight, 1.5f, 0, 64, 4, 96, false, false, false},
        {BookPassKind::PageUnderneath, 1.2f, 264, 68, 6, 123, true, false, false},
        {BookPassKind::FlatPart, 1.0f, 220, 68, 6, 102, false, false, false},
        {BookPassKind::OppositePage, 1.0f, -220, 68, 6, 102, false, false, false},
        {BookPassKind::Flap, 0.8f, 176, 68, 12, 132, true, true, true},
    };
    for (const BookSide side : {BookSide::Right, BookSide::Left}) {
        const BookMesh mesh = MeshAtRest(side);
        const BookFramePlan plan = BookFramePasses(100, 199, side, 1.0f, mesh);
        ASSERT_EQ(plan.count, 6);
        for (int k = 0; k < 6; ++k) {
            const BookPass& pass = plan.passes[k];
            const Layer& layer = layers[k];
            const std::string where = Side(side) + " " + Show(pass);
            const float shift = side == BookSide::Right ? layer.shiftX : -layer.shiftX;
            EXPECT_TRUE(pass.kind == layer.kind && pass.scale == layer.scale && pass.shiftX == shift &&
                        pass.firstVertex == layer.firstVertex && pass.vertexCount == layer.vertexCount &&
                        pass.draws[0].firstIndex == layer.firstIndex && pass.lighting == layer.lighting &&
                        pass.mirror == layer.mirror && pass.turnedOver == layer.turnedOver)
                << where;
            const int draws = layer.kind == BookPassKind::OppositePage ? 2 : 1;
            EXPECT_EQ(pass.drawCount, draws) << where;
        }
        EXPECT_TRUE(plan.passes[4].draws[1].firstIndex == 120 && plan.passes[4].draws[1].triangles == 3);
    }
}

TEST(BookFrame, EveryPageTextureExists)
{
    // Albums of 0 to 8 pages at every spread the screen can show, turning either page: no pass
    // asks for a page texture outside the album's.
    for (int pages = 0; pages <= 8; ++pages) {
        const int count = pages == 0 ? 0 : 2 * pages - 1;
        for (int index = 0; index <= std::max(count - 1, 0); index += 2) {
            for (const BookSide side : {BookSide::Right, BookSide::Left}) {
                if (side == BookSide::Left && index == 0)
                    continue;  // the closed book turns only its cover
                for (const float theta : {0.0f, 0.5f, HalfPi}) {
                    const BookFramePlan plan = BookFramePasses(index, count, side, theta, MeshAtRest(side));
                    for (int k = 0; k < plan.count; ++k) {
                        const int texture = plan.passes[k].texture;
                        EXPECT_TRUE(texture == BookBackgroundTexture || (texture >= 0 && texture < count))
                            << pages << " pages, index " << index << " " << Side(side) << ": "
                            << Show(plan.passes[k]);
                    }
                }
            }
        }
    }
}

}  // namespace
