// The geometry of the page turn: where a page folds when one of its bottom corners is dragged
// to a point, and the animation of the corner after release. Pure arithmetic, no Windows
// headers; every product of coordinates is taken in 64 bits, so no drag point overflows.
#pragma once

#include <cstdint>

struct FoldPoint {
    int32_t x = 0;
    int32_t y = 0;
};
inline bool operator==(const FoldPoint& a, const FoldPoint& b) { return a.x == b.x && a.y == b.y; }

// A coordinate as stored: truncated toward zero and kept within the 32-bit range; 0 for a
// quotient without a value.
int32_t TruncateCoordinate(double value);

struct FoldPointF {
    float x = 0;
    float y = 0;
};

// The result of one fold computation.
struct CFoldState {
    FoldPoint drag;           // the drag point
    int turned = 0;           // the fold has carried the page past the spine
    int pointCount = 0;       // 4 or 5; 0 after a point that cannot be reached
    int shade = 0;            // alpha 0 to 64 of the fold shadows
    FoldPoint flap[5];        // the folded-over part of the turning page, seen from its back
    FoldPoint lifted[5];      // the part of the page area the turning page has left
    FoldPointF shadow[6];     // A1 to A6
    FoldPoint backMapping[3]; // where the back image's upper-left, upper-right, lower-left go
};

// One bottom corner of a book of rectangle (x, y, W, H); its page is W / 2 wide.
class ControlPointsOnCorner {
public:
    virtual ~ControlPointsOnCorner() = default;
    // 1 and a filled state, or -1 for a point that cannot be reached (the point is stored and
    // the point count set to 0; the rest of the state stays).
    virtual int ComputeFold(CFoldState& state, int x, int y) const = 0;

    int homeX() const { return homeX_; }
    int bottomY() const { return bottomY_; }
    int farX() const { return farX_; }

protected:
    ControlPointsOnCorner(int homeX, int farX, int x, int y, int width, int height);

    int homeX_;
    int bottomY_;
    int farX_;
    int pageWidth_;
    int pageHeight_;
    int bookWidth_;
    int64_t reachSquared_;
    float s1_;
    float s2_;
    float s3_;
};

// The right page's bottom-right corner.
class ControlPointsOnRB : public ControlPointsOnCorner {
public:
    ControlPointsOnRB(int x, int y, int width, int height);
    int ComputeFold(CFoldState& state, int x, int y) const override;
};

// The left page's bottom-left corner: the mirror image of the right one.
class ControlPointsOnLB : public ControlPointsOnCorner {
public:
    ControlPointsOnLB(int x, int y, int width, int height);
    int ComputeFold(CFoldState& state, int x, int y) const override;
};

// The corner's way after release: from the drag point to the target along a straight line.
struct TurnAnimation {
    int x = 0;
    int y = 0;
    int targetX = 0;
    int targetY = 0;
    float slope = 0;
};

// The line's slope from the fold's point to the target; 0 when both have the same x (a line
// straight up or down, where the quotient has no value: the corner is already at the target x
// and the animation ends at its first tick).
float TurnSlope(FoldPoint from, FoldPoint target);
// Starts an animation at `from` towards `target` with the slope of the fold's point.
TurnAnimation StartTurn(FoldPoint from, FoldPoint foldPoint, FoldPoint target);
// One tick: false when x already is the target x (the turn ends); otherwise x moves by step
// towards it (landing on it when less is left) and y follows the line. A step below 1 counts
// as 1, so an animation always ends.
bool StepTurn(TurnAnimation& animation, int step);

// The corner hint's curl size for a book of W x H: cy = H / 12 within 50 to 80, cx = W / 12
// within 80 to 120.
FoldPoint CornerHintSize(int width, int height);
