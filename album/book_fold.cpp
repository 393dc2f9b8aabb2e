#include "album/book_fold.h"

#include <cmath>

#include "album/page_fold.h"

namespace {

constexpr float HalfPi = 1.57079632679f;

// Mirror of a right-page x for the left page.
int SideX(BookSide side, int x) { return side == BookSide::Right ? x : -x; }

// Puts a point of the page at a front vertex and its back: the front's u runs from 1 at the
// page's left edge to 1 + the picture's width at its right edge (wrap addressing), the back's
// the other way; v from 0 at the top to the picture's height at the bottom; (u2, v2) address
// the lighting picture.
void PlacePoint(BookMesh& mesh, int front, int x, int y, float u2, float v2)
{
    const double a = (x + static_cast<double>(BookHalfWidth)) / (2 * BookHalfWidth) * BookPageU;
    const float v = static_cast<float>((BookHalfHeight - y) / (2 * BookHalfHeight) * BookPageV);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    mesh.vertices[front] = {fx, fy, BookDepth, static_cast<float>(1 + a), v, u2, v2};
    mesh.vertices[front + BookBackOffset] = {fx, fy, BookDepth, static_cast<float>(BookPageU - a), v, u2, v2};
}

// The turning page at rest, for the right page; the left page's x are the negatives.
struct RestPoint {
    int vertex;
    int x;
    int y;
    float u2;
    float v2;
};
constexpr RestPoint RestPoints[] = {
    {BookSpineTop, -220, 274, 3, 0}, {BookSpineBottom, -220, -274, 2, 1}, {BookOuterTop, 220, 274, 3, 0},
    {BookFoldLower, 220, -274, 2, 1}, {BookFoldUpper, 220, -274, 2, 0}, {BookCorner, 220, -274, 3, 1},
};

// Indices 102 to 137 for either side, in groups of three.
constexpr uint16_t RightTurnIndices[BookIndexCount - BookTurnFirstIndex] = {
    69, 68, 71, 68, 72, 71, 68, 70, 72,  // flat part of the turning page
    75, 77, 74, 77, 78, 74, 74, 78, 76,  // its back (not drawn)
    69, 71, 73, 71, 72, 73, 72, 70, 73,  // the rest of the page; from the second triangle the lifted area
    75, 79, 77, 79, 78, 77, 78, 79, 76,  // from the second triangle the flap
};
constexpr uint16_t LeftTurnIndices[BookIndexCount - BookTurnFirstIndex] = {
    70, 68, 72, 68, 71, 72, 69, 71, 68,
    76, 78, 74, 74, 78, 77, 75, 74, 77,
    71, 69, 73, 72, 71, 73, 70, 72, 73,
    77, 79, 75, 78, 79, 77, 76, 79, 78,
};

bool Within(int value, int limit) { return -limit <= value && value <= limit; }

// The fold line for the right page's corner (220, -274).
BookFoldEnds RightFoldLine(int px, int py)
{
    constexpr int W = 220;
    constexpr int H = 274;
    BookFoldEnds ends;
    const double dy = static_cast<double>(py) + H;
    if (dy == 0) {
        // Level with the corner: a vertical fold half-way between the drag point and the corner.
        const int x = TruncateCoordinate((W + static_cast<double>(px)) / 2);
        if (Within(x, W))
            ends = {BookFoldCase::B, x, -H, x, H};
        return ends;
    }
    const double s = -(static_cast<double>(px) - W) / dy;
    const double t = (static_cast<double>(py) - H) / 2 - s * (static_cast<double>(px) + W) / 2;
    const int ys = TruncateCoordinate(-W * s + t);
    const int yo = TruncateCoordinate(W * s + t);
    const bool spine = Within(ys, H);
    const bool outer = Within(yo, H);
    // A horizontal line (straight above the corner) never meets the bottom or the top.
    const int xb = s != 0 ? TruncateCoordinate((-H - t) / s) : 0;
    const int xt = s != 0 ? TruncateCoordinate((H - t) / s) : 0;
    const bool bottom = s != 0 && Within(xb, W);
    const bool top = s != 0 && Within(xt, W);
    if (bottom && outer)
        ends = {BookFoldCase::A, xb, -H, W, yo};
    else if (bottom && top)
        ends = {BookFoldCase::B, xb, -H, xt, H};
    else if (spine && top)
        ends = {BookFoldCase::C, -W, -H, xt, H};
    else if (spine && outer)
        ends = {BookFoldCase::D, -W, -H, W, yo};
    return ends;
}

float FoldAngle(const BookMesh& mesh)
{
    const BookVertex& lower = mesh.vertices[BookFoldLower];
    const BookVertex& upper = mesh.vertices[BookFoldUpper];
    if (lower.x == upper.x)
        return HalfPi;
    return std::atan((lower.y - upper.y) / (lower.x - upper.x));
}

// Triangles of the lifted area and of the flap: one while the fold's upper end lies on the
// outer edge (above the corner), two once it has reached the top.
int FoldTriangles(const BookMesh& mesh)
{
    return mesh.vertices[BookFoldUpper].x == mesh.vertices[BookCorner].x ? 1 : 2;
}

BookPass Pass(BookPassKind kind, int texture, int firstVertex, int vertexCount, BookDraw draw)
{
    BookPass pass;
    pass.kind = kind;
    pass.texture = texture;
    pass.firstVertex = firstVertex;
    pass.vertexCount = vertexCount;
    pass.draws[0] = draw;
    pass.drawCount = 1;
    return pass;
}

}  // namespace

void BookSetTurnMesh(BookMesh& mesh, BookSide side)
{
    for (const RestPoint& p : RestPoints)
        PlacePoint(mesh, p.vertex, SideX(side, p.x), p.y, p.u2, p.v2);
}

void BookSetTurnIndices(BookMesh& mesh, BookSide side)
{
    const uint16_t* const from = side == BookSide::Right ? RightTurnIndices : LeftTurnIndices;
    for (int k = 0; k < BookIndexCount - BookTurnFirstIndex; ++k)
        mesh.indices[BookTurnFirstIndex + k] = from[k];
}

BookFoldEnds BookFoldLine(BookSide side, int px, int py)
{
    // The left page is the right one seen in a mirror; negating a truncated crossing is
    // truncating the negated one.
    BookFoldEnds ends = RightFoldLine(side == BookSide::Right ? px : TruncateCoordinate(-static_cast<double>(px)), py);
    ends.lowerX = SideX(side, ends.lowerX);
    ends.upperX = SideX(side, ends.upperX);
    return ends;
}

float BookFold(BookMesh& mesh, BookSide side, int px, int py)
{
    const BookFoldEnds ends = BookFoldLine(side, px, py);
    if (ends.fold != BookFoldCase::None) {
        PlacePoint(mesh, BookFoldLower, ends.lowerX, ends.lowerY, 2, 1);
        PlacePoint(mesh, BookFoldUpper, ends.upperX, ends.upperY, 2, 0);
    }
    return FoldAngle(mesh);
}

float BookFoldRight(BookMesh& mesh, int px, int py) { return BookFold(mesh, BookSide::Right, px, py); }
float BookFoldLeft(BookMesh& mesh, int px, int py) { return BookFold(mesh, BookSide::Left, px, py); }

BookFramePlan BookFramePasses(int index, int textureCount, BookSide side, float theta, const BookMesh& mesh)
{
    const bool right = side == BookSide::Right;
    const int i = index;
    const int n = textureCount;
    const float outward = right ? 1.0f : -1.0f;
    const int foldTriangles = FoldTriangles(mesh);
    BookFramePlan plan;
    const auto add = [&plan](const BookPass& pass) { plan.passes[plan.count++] = pass; };

    // The book's background, far behind: its left half once a page lies on the left; onto the
    // cover, only while the left page stands nearly upright.
    BookPass background = Pass(BookPassKind::BackgroundLeft, BookBackgroundTexture, 60, 4, {90, 2});
    background.scale = 1.5f;
    if (i > 2 || (i == 2 && (right || static_cast<int>(2 * theta) == 3)))
        add(background);
    background.kind = BookPassKind::BackgroundRight;
    background.firstVertex = 64;
    background.draws[0] = {96, 2};
    add(background);

    // The page the turn reveals, behind the turning page.
    if (right ? i < n - 2 : i > 2) {
        BookPass under = Pass(BookPassKind::PageUnderneath, right ? i + 2 : i - 3, BookTurnFirstVertex, 6,
                              {123, foldTriangles});
        under.scale = 1.2f;
        under.shiftX = 264.0f * outward;
        under.lighting = true;
        add(under);
    }
    // The turning page where it still lies flat.
    if (right ? (0 <= i && i < n) : (0 < i && i <= n)) {
        BookPass flat = Pass(BookPassKind::FlatPart, right ? i : i - 1, BookTurnFirstVertex, 6, {102, 3});
        flat.shiftX = 220.0f * outward;
        add(flat);
    }
    // The other page of the spread, whole.
    if (right ? (0 < i && i <= n) : (0 < i && i < n)) {
        BookPass opposite = Pass(BookPassKind::OppositePage, right ? i - 1 : i, BookTurnFirstVertex, 6, {102, 3});
        opposite.draws[1] = {120, 3};
        opposite.drawCount = 2;
        opposite.shiftX = -220.0f * outward;
        add(opposite);
    }
    // The folded-over part, showing the turning page's back, nearest the camera.
    if (theta != 0 && (right ? (0 <= i && i < n - 1) : (2 <= i && i <= n))) {
        BookPass flap = Pass(BookPassKind::Flap, right ? i + 1 : i - 2, BookTurnFirstVertex, 12, {132, foldTriangles});
        flap.scale = 0.8f;
        flap.shiftX = 176.0f * outward;
        flap.lighting = true;
        flap.mirror = true;
        flap.turnedOver = true;
        add(flap);
    }
    return plan;
}
