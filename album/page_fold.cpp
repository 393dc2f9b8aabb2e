/*
 * Works out where a page folds when a bottom corner is dragged, and moves that corner on after
 * release. ComputeFold gathers the drag in a Fold, rejects points out of reach, then builds a
 * straight fold or mirrors the page in a slanted line, the perpendicular bisector between corner
 * and drag point. The results go to the caller's CFoldState, whose polygons count only after a
 * return of 1. StartTurn and StepTurn work apart from it, on a TurnAnimation.
 */
#include "album/page_fold.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

int32_t TruncateCoordinate(double value)
{
    // Only NaN is unequal to itself. It is caught here, and the range clamped below while still a
    // double, because casting either to an integer is undefined.
    if (!(value == value))
        return 0;
    return static_cast<int32_t>(std::max<double>(INT32_MIN, std::min<double>(INT32_MAX, value)));
}

namespace {

FoldPoint Point(double x, double y) { return FoldPoint{TruncateCoordinate(x), TruncateCoordinate(y)}; }

// Full shade from 100 units up, fading as the distance runs out: 50 gives 32, a negative distance
// 0.
int Shade(int64_t distance) { return static_cast<int>(std::clamp<int64_t>(distance * 64 / 100, 0, 64)); }

// What both corners compute for a drag point: the home corner (X0, Yb), the spine S, the top T,
// the middle (mx, my) of the drag point and the corner, and the fold line through it.
struct Fold {
    int64_t px, py, X0, Yb, S, T, P, H;
    int64_t mx, my, dx, dy;
    double k = 0;   // slope of the line from the corner to the drag point
    double kn = 0;  // slope of the fold line
    double xb = 0;  // where the fold line meets the bottom
    double yo = 0;  // ... the outer edge
    double xt = 0;  // ... the top
    bool upperOnTop = false;

    // The mirror image of a point in the fold line.
    FoldPoint Reflect(double x, double y) const
    {
        // Projects the offset from the fold's bottom point onto the direction (1, kn) and doubles
        // it. With xb 537.5, Yb 400 and kn -2, the corner (600, 400) has along 12.5 and lands on
        // the drag point (500, 350).
        const double vx = x - xb;
        const double vy = y - static_cast<double>(Yb);
        const double along = (vx + vy * kn) / (1 + kn * kn);
        return Point(xb + 2 * along - vx, static_cast<double>(Yb) + 2 * along * kn - vy);
    }
};

Fold MakeFold(int64_t px, int64_t py, int64_t X0, int64_t Yb, int64_t S, int64_t P, int64_t H)
{
    // The values follow the order of Fold's members; the slopes and crossings stay 0 until
    // PlaceFoldLine.
    Fold f{px, py, X0, Yb, S, Yb - H, P, H, (px + X0) / 2, (py + Yb) / 2, px - X0, py - Yb};
    return f;
}

// The reach test: the dragged corner cannot leave the paper's reach from the spine.
bool OutOfReach(const Fold& f, int64_t across)
{
    // `across` is the distance from the spine. Below the bottom line the drag point must stay
    // within a page diagonal of the spine's top; above it, within a page width of the spine's
    // bottom.
    const int64_t P = f.P;
    const int64_t H = f.H;
    if (f.dy > 0)
        return across * across + (f.dy + H) * (f.dy + H) > H * H + P * P;
    return f.dy < 0 && across * across + f.dy * f.dy > P * P;
}

// The general fold line's crossings; false when it misses the page between lowX and highX.
bool PlaceFoldLine(Fold& f, int64_t lowX, int64_t highX)
{
    // Neither dx nor dy may be 0 here: the callers reject dx 0 off the bottom line and handle dy 0
    // themselves. For the book (0, 0, 600, 400) with the right corner dragged to (500, 350), k is
    // 0.5, kn -2, xb 537.5 and yo 275.
    f.k = static_cast<double>(f.dy) / static_cast<double>(f.dx);
    f.kn = -(static_cast<double>(f.dx) / static_cast<double>(f.dy));
    const auto inside = [&](double x) { return x >= static_cast<double>(lowX) && x <= static_cast<double>(highX); };
    f.xb = static_cast<double>(f.my - f.Yb) * f.k + static_cast<double>(f.mx);
    if (!inside(f.xb))
        return false;
    f.yo = static_cast<double>(f.X0 - f.mx) * f.kn + static_cast<double>(f.my);
    // The fold runs to the top instead of the outer edge when it would meet that edge's line above
    // the page or below its bottom.
    f.upperOnTop = static_cast<double>(f.Yb) - f.yo > static_cast<double>(f.H) || f.yo > static_cast<double>(f.Yb);
    if (f.upperOnTop) {
        f.xt = static_cast<double>(f.my - f.T) * f.k + static_cast<double>(f.mx);
        if (!inside(f.xt))
            return false;
    }
    return true;
}

void SetShadows(CFoldState& state, FoldPointF c, FoldPointF u, const float (&distance)[6])
{
    for (int i = 0; i < 6; ++i)
        state.shadow[i] = FoldPointF{c.x + distance[i] * u.x, c.y + distance[i] * u.y};
}

void SetPolygons(CFoldState& state, std::initializer_list<FoldPoint> flap, std::initializer_list<FoldPoint> lifted)
{
    // One count serves both polygons, so the lists must be equally long and hold at most 5 points,
    // the room in the state's arrays. Each ends with its first point again to close the outline.
    state.pointCount = static_cast<int>(flap.size());
    std::copy(flap.begin(), flap.end(), state.flap);
    std::copy(lifted.begin(), lifted.end(), state.lifted);
}

// The points of a straight fold (a drag point on the bottom edge's line): the drag point, the
// middle and the corner, each at the bottom and a page height above.
struct StraightFold {
    explicit StraightFold(const Fold& f)
        : drag(Point(static_cast<double>(f.px), static_cast<double>(f.py))),
          dragTop(Point(static_cast<double>(f.px), static_cast<double>(f.py - f.H))),
          middle(Point(static_cast<double>(f.mx), static_cast<double>(f.my))),
          middleTop(Point(static_cast<double>(f.mx), static_cast<double>(f.my - f.H))),
          corner(Point(static_cast<double>(f.X0), static_cast<double>(f.Yb))),
          cornerTop(Point(static_cast<double>(f.X0), static_cast<double>(f.Yb - f.H))),
          shadowMiddle{static_cast<float>(f.mx), static_cast<float>(f.my - f.H / 2)}
    {
    }
    FoldPoint drag, dragTop, middle, middleTop, corner, cornerTop;
    FoldPointF shadowMiddle;
};

// The polygons of a general fold (the same formulas for both corners).
void SetGeneralPolygons(CFoldState& state, const Fold& f)
{
    const FoldPoint drag = Point(static_cast<double>(f.px), static_cast<double>(f.py));
    const FoldPoint bottom = Point(f.xb, static_cast<double>(f.Yb));
    const FoldPoint outerTop = Point(static_cast<double>(f.X0), static_cast<double>(f.T));
    const FoldPoint outerBottom = Point(static_cast<double>(f.X0), static_cast<double>(f.Yb));
    if (f.upperOnTop) {
        const FoldPoint top = Point(f.xt, static_cast<double>(f.T));
        const FoldPoint corner = f.Reflect(static_cast<double>(f.X0), static_cast<double>(f.T));
        SetPolygons(state, {drag, corner, top, bottom, drag}, {bottom, top, outerTop, outerBottom, bottom});
    } else {
        const FoldPoint outer = Point(static_cast<double>(f.X0), f.yo);
        SetPolygons(state, {drag, bottom, outer, drag}, {bottom, outer, outerBottom, bottom});
    }
}

FoldPointF FoldMiddle(const Fold& f)
{
    const double upperX = f.upperOnTop ? f.xt : static_cast<double>(f.X0);
    const double upperY = f.upperOnTop ? static_cast<double>(f.T) : f.yo;
    return FoldPointF{static_cast<float>((f.xb + upperX) / 2), static_cast<float>((static_cast<double>(f.Yb) + upperY) / 2)};
}

FoldPointF AlongDrag(const Fold& f)
{
    // A unit vector at right angles to the fold line. Its x is positive whichever corner is
    // dragged, hence the opposite signs in the two shadowAlong tables.
    const double length = std::sqrt(1 + f.k * f.k);
    return FoldPointF{static_cast<float>(1 / length), static_cast<float>(f.k / length)};
}

int Reject(CFoldState& state)
{
    state.pointCount = 0;
    return -1;
}

}  // namespace

// Half an odd width rounds down, and the spine is counted from the home corner: for width 601 it
// lies at x + 301 for the right corner, x + 300 for the left.
ControlPointsOnCorner::ControlPointsOnCorner(int homeX, int farX, int x, int y, int width, int height)
    : homeX_(homeX),
      bottomY_(y + height),
      farX_(farX),
      pageWidth_(width / 2),
      pageHeight_(height),
      bookWidth_(width),
      reachSquared_(static_cast<int64_t>(height) * height + static_cast<int64_t>(width / 2) * (width / 2)),
      s1_(4.0f),
      s2_(static_cast<float>(width) * 0.125f),
      s3_(static_cast<float>(width) * 0.125f + 4.0f)
{
    (void)x;
}

ControlPointsOnRB::ControlPointsOnRB(int x, int y, int width, int height)
    : ControlPointsOnCorner(x + width, x, x, y, width, height)
{
}

ControlPointsOnLB::ControlPointsOnLB(int x, int y, int width, int height)
    : ControlPointsOnCorner(x, x + width, x, y, width, height)
{
}

int ControlPointsOnRB::ComputeFold(CFoldState& state, int x, int y) const
{
    state.drag = FoldPoint{x, y};
    Fold f = MakeFold(x, y, homeX_, bottomY_, static_cast<int64_t>(homeX_) - pageWidth_, pageWidth_, pageHeight_);
    // The corner may not move outward past its home. At the home x only the corner itself passes,
    // as a straight fold of no width; another y there would make dx 0 and leave the slope without
    // a value.
    if (f.px > f.X0 || (f.px == f.X0 && f.py != f.Yb) || OutOfReach(f, f.dx + f.P))
        return Reject(state);
    const float shadowAlong[6] = {s1_, -s3_, -s2_, -s1_, s3_, s2_};
    state.shade = Shade(f.px - farX_);
    if (f.dy == 0) {
        // Straight fold: a vertical fold line half-way between the point and the corner.
        const StraightFold p(f);
        SetPolygons(state, {p.drag, p.dragTop, p.middleTop, p.middle, p.drag},
                    {p.middle, p.middleTop, p.cornerTop, p.corner, p.middle});
        state.backMapping[0] = p.dragTop;
        state.backMapping[1] = Point(static_cast<double>(f.px + f.P), static_cast<double>(f.my - f.H));
        state.backMapping[2] = p.drag;
        SetShadows(state, p.shadowMiddle, FoldPointF{1, 0}, shadowAlong);
        state.turned = f.px < f.S;
        return 1;
    }
    if (!PlaceFoldLine(f, f.S, f.X0))
        return Reject(state);
    const FoldPoint outerTop = f.Reflect(static_cast<double>(f.X0), static_cast<double>(f.T));
    state.backMapping[0] = outerTop;
    state.backMapping[1] = f.Reflect(static_cast<double>(f.S), static_cast<double>(f.T));
    state.backMapping[2] = FoldPoint{x, y};
    SetGeneralPolygons(state, f);
    SetShadows(state, FoldMiddle(f), AlongDrag(f), shadowAlong);
    // Either end of the carried outer edge past the spine counts as turned.
    state.turned = f.px < f.S || outerTop.x < f.S;
    return 1;
}

int ControlPointsOnLB::ComputeFold(CFoldState& state, int x, int y) const
{
    state.drag = FoldPoint{x, y};
    Fold f = MakeFold(x, y, homeX_, bottomY_, static_cast<int64_t>(homeX_) + pageWidth_, pageWidth_, pageHeight_);
    if (f.px < f.X0 || (f.px == f.X0 && f.py != f.Yb) || OutOfReach(f, f.px - f.P - f.X0))
        return Reject(state);
    const float shadowAlong[6] = {-s1_, s3_, s2_, s1_, -s3_, -s2_};
    state.shade = Shade(farX_ - f.px);
    if (f.dy == 0) {
        const StraightFold p(f);
        SetPolygons(state, {p.drag, p.middle, p.middleTop, p.dragTop, p.drag},
                    {p.corner, p.cornerTop, p.middleTop, p.middle, p.corner});
        // The back image's right edge follows the outer edge here, so its left edge lies a page
        // width left of the drag point. For the right corner it is the left edge that follows the
        // drag.
        state.backMapping[0] = Point(static_cast<double>(f.px - f.P), static_cast<double>(f.py - f.H));
        state.backMapping[1] = Point(static_cast<double>(f.px), static_cast<double>(f.my - f.H));
        state.backMapping[2] = Point(static_cast<double>(f.px - f.P), static_cast<double>(f.py));
        SetShadows(state, p.shadowMiddle, FoldPointF{1, 0}, shadowAlong);
        state.turned = f.px > f.S;
        return 1;
    }
    // The left page runs from its corner to the spine, so the limits swap to keep the lower x
    // first.
    if (!PlaceFoldLine(f, f.X0, f.S))
        return Reject(state);
    const FoldPoint outerTop = f.Reflect(static_cast<double>(f.X0), static_cast<double>(f.T));
    state.backMapping[0] = f.Reflect(static_cast<double>(f.S), static_cast<double>(f.T));
    state.backMapping[1] = outerTop;
    state.backMapping[2] = f.Reflect(static_cast<double>(f.S), static_cast<double>(f.Yb));
    SetGeneralPolygons(state, f);
    SetShadows(state, FoldMiddle(f), AlongDrag(f), shadowAlong);
    state.turned = f.px > f.S || outerTop.x > f.S;
    return 1;
}

float TurnSlope(FoldPoint from, FoldPoint target)
{
    if (from.x == target.x)
        return 0.0f;
    return static_cast<float>(static_cast<double>(from.y - static_cast<int64_t>(target.y)) /
                              static_cast<double>(from.x - static_cast<int64_t>(target.x)));
}

TurnAnimation StartTurn(FoldPoint from, FoldPoint foldPoint, FoldPoint target)
{
    return TurnAnimation{from.x, from.y, target.x, target.y, TurnSlope(foldPoint, target)};
}

bool StepTurn(TurnAnimation& a, int step)
{
    // The tick that lands on the target still returns true; the end is reported one tick later.
    if (a.x == a.targetX)
        return false;
    const int64_t distance = static_cast<int64_t>(a.targetX) - a.x;
    const int64_t move = std::max(step, 1);
    const int64_t next = distance > 0 ? a.x + std::min(move, distance) : a.x - std::min(move, -distance);
    a.x = static_cast<int>(next);
    // Counting y back from the target keeps rounding from building up and makes the last tick hit
    // targetY exactly. From (500, 350) to (600, 400) with slope 0.5, a step of 30 gives (530,
    // 365).
    a.y = TruncateCoordinate(static_cast<double>(next - a.targetX) * a.slope + a.targetY);
    return true;
}

FoldPoint CornerHintSize(int width, int height)
{
    // A book of 1200 x 720 gets 100 x 60.
    return FoldPoint{std::clamp(width / 12, 80, 120), std::clamp(height / 12, 50, 80)};
}
