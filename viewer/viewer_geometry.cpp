/*
 * Turns photo sizes, turns and pointer positions into scales, scene transforms and screen
 * rectangles, without keeping state between calls. Scene coordinates have their origin at the
 * screen's middle, pixel (512, 300), with y pointing up, so conversions add or subtract 512 and
 * 300 and flip y. The fit functions give a scale, CentredTarget and WritePhotoQuad give the key
 * and quad, and PhotoScreenRect takes those back to pixels for the pan limits. Photo sizes are
 * those of the unturned quad, so the fits swap the sides when the photo lies at 90 or 270 degrees.
 */
#include "viewer/viewer_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/rect_geometry.h"

namespace ViewerGeometry {

namespace {

constexpr float W = static_cast<float>(ScreenWidth);
constexpr float H = static_cast<float>(ScreenHeight);

// Anything other than exactly 0 or 180 counts as lying on its side, so callers pass whole quarter
// turns such as ClockwiseDegrees returns.
bool Upright(int degrees) { return degrees == 0 || degrees == 180; }

// The whole photo of w x h as it stands: the width or the height of the screen, whichever holds it.
float WholeScale(float w, float h) { return w * H <= h * W ? H / h : W / w; }

// A photo whose texture holds it as a line is shown whole in every fit mode (FitsAsLine).
bool IsLine(float w, float h)
{
    return FitsAsLine(static_cast<int>(w), static_cast<int>(h), ScreenWidth, ScreenHeight);
}

// Both ends of a range belong to it; a single control is written as a range with equal ends.
bool InGroup(int control, std::initializer_list<std::pair<int, int>> ranges)
{
    for (const auto& range : ranges)
        if (control >= range.first && control <= range.second)
            return true;
    return false;
}

}  // namespace

// Multiplying across avoids a division, so a zero height is harmless. A photo of exactly the
// screen's aspect is not wide.
bool IsWide(float w, float h) { return w * H > h * W; }

float LoadScale(int fitMode, float w, float h, bool album)
{
    if (w <= 0 || h <= 0)
        return 1.0f;
    // The line test comes before the album case, so an extremely thin cover is shown whole too
    // instead of being fitted to the height.
    if (IsLine(w, h))
        return WholeScale(w, h);
    if (album)
        return H / h;
    switch (fitMode) {
    case FitWhole:
        return WholeScale(w, h);
    case FitWidth:
        return W / w;
    case FitHeight:
        return H / h;
    default:
        return 1.0f;
    }
}

float FitActionScale(Action action, float quadW, float quadH, int degrees)
{
    if (quadW <= 0 || quadH <= 0)
        return 1.0f;
    const bool upright = Upright(degrees);
    if (IsLine(quadW, quadH))
        return upright ? WholeScale(quadW, quadH) : WholeScale(quadH, quadW);
    // On its side the photo's height lies along x: a 1200 x 800 quad at 90 degrees gets 1024 / 800
    // = 1.28 here. Any action other than FitWidth is taken as the height fit.
    if (action == Action::FitWidth)
        return W / (upright ? quadW : quadH);
    return H / (upright ? quadH : quadW);
}

// The degrees are those before the turn. An upright 1200 x 800 photo in FitWidth will have its 800
// side along x, so it gets 1024 / 800 = 1.28.
float TurnScale(int fitMode, float quadW, float quadH, int degrees, float current)
{
    if (quadW <= 0 || quadH <= 0)
        return current;
    // After the turn the photo stands across when it stood upright, and the other way round.
    const float across = Upright(degrees) ? quadH : quadW;  // the side that will lie along x
    const float up = Upright(degrees) ? quadW : quadH;      // the side that will stand along y
    // FitFree is left out so that a line, too, keeps its current scale when the user has zoomed
    // freely.
    const bool line = fitMode != FitFree && IsLine(quadW, quadH);
    switch (line ? FitWhole : fitMode) {
    case FitWhole:
        return WholeScale(across, up);
    case FitWidth:
        return W / across;
    case FitHeight:
        return H / up;
    default:
        return current;
    }
}

// The steps are 1, 1.5 and 2 times the fit scale, judged by x alone; y gets the same factor. From
// 1.2 F zooming in goes to 1.5 F, and from 1.8 F zooming out goes straight to F. When it returns
// false, newX and newY are left unwritten.
bool ZoomStep(Action action, float F, float G, float sx, float* newX, float* newY)
{
    if (action == Action::ZoomIn) {
        if (sx >= 2 * F)
            return false;
        const float factor = sx >= 1.5f * F ? 2.0f : 1.5f;
        *newX = factor * F;
        *newY = factor * G;
        return true;
    }
    if (action == Action::ZoomOut) {
        if (sx <= F)
            return false;
        const float factor = sx >= 2 * F ? 1.5f : 1.0f;
        *newX = factor * F;
        *newY = factor * G;
        return true;
    }
    return false;
}

SceneTransform CentredTarget(float w, float h)
{
    const int left = static_cast<int>((W - w) / 2);
    const int right = static_cast<int>(w + (W - w) / 2);
    const int top = static_cast<int>((H - h) / 2);
    const int bottom = static_cast<int>(h + (H - h) / 2);
    SceneTransform key;
    // The added 1 evens out the truncation for odd widths: w = 801 gives left 111 and right 912,
    // and (1023 + 1) / 2 - 512 = 0 instead of -1.
    key.x = static_cast<float>((left + right + 1) / 2 - 512);
    key.y = static_cast<float>(300 - (top + bottom) / 2);
    key.z = SceneDepth;
    return key;
}

int ClockwiseDegrees(float rotation)
{
    // Counter-clockwise quarter turns, 0 ... 3.
    const long quarters = std::lround(rotation / QuarterTurn);
    // The second modulo brings negative turns into 0 ... 3: a rotation of -QuarterTurn gives -1,
    // then 3, and so 360 - 270 = 90 degrees clockwise.
    const int left = static_cast<int>(((quarters % 4) + 4) % 4);
    return (360 - 90 * left) % 360;
}

float TextureExtent(float n)
{
    if (n > 1024)
        return 1.0f;
    // Finds the smallest power of two that holds n; a side of 600 sits in 1024 and covers about
    // 0.586 of it.
    float side = 1;
    while (side < n)
        side *= 2;
    return n / side;
}

// The right and top edges stop one unit short, so the quad spans w - 1 by h - 1 and its middle
// lies at (-0.5, -0.5). Code that turns or scales it has to work from that middle. Texture v runs
// downwards, hence 0 at the top.
void WritePhotoQuad(SceneVertex* quad, float w, float h)
{
    const float u = TextureExtent(w);
    const float v = TextureExtent(h);
    quad[0] = {-w / 2, -h / 2, SceneDepth, 0, v};
    quad[1] = {-w / 2, h / 2 - 1, SceneDepth, 0, 0};
    quad[2] = {w / 2 - 1, h / 2 - 1, SceneDepth, u, 0};
    quad[3] = {w / 2 - 1, -h / 2, SceneDepth, u, v};
}

RECT PhotoScreenRect(const SceneVertex* quad, const SceneTransform& key)
{
    // The item turns about the middle of its quad (see the centred draw pivot).
    const float cx = (quad[0].x + quad[2].x) / 2;
    const float cy = (quad[0].y + quad[1].y) / 2;
    const float c = std::cos(key.rotation);
    const float s = std::sin(key.rotation);
    float xs[2], ys[2];
    const SceneVertex* corners[2] = {&quad[0], &quad[2]};
    for (int i = 0; i < 2; ++i) {
        const float x = (corners[i]->x - cx) * key.sx;
        const float y = (corners[i]->y - cy) * key.sy;
        // A key with z 0 is taken to lie at SceneDepth, which also keeps the perspective division
        // below from dividing by zero.
        const float z = key.z != 0 ? key.z : SceneDepth;
        xs[i] = (x * c - y * s + key.x) * SceneDepth / z;
        ys[i] = (x * s + y * c + key.y) * SceneDepth / z;
    }
    RECT rect;
    // A turn can swap which corner is left or upper, hence min and max. A 1024 x 600 quad at scale
    // 1 in the middle has corners at -511.5 and 511.5, which truncate to left 1 and right 1023.
    rect.left = static_cast<int>(std::min(xs[0], xs[1])) + 512;
    rect.right = static_cast<int>(std::max(xs[0], xs[1])) + 512;
    rect.top = 300 - static_cast<int>(std::max(ys[0], ys[1]));
    rect.bottom = 300 - static_cast<int>(std::min(ys[0], ys[1]));
    return rect;
}

bool PointInRect(const RECT& rect, int x, int y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

bool ExceedsScreen(const RECT& r)
{
    // The limits are the last pixel, 1023 and 599, the same that ClampPan uses, so a photo that
    // passes here has no room to pan.
    return !(r.left >= 0 && r.top >= 0 && r.right <= ScreenWidth - 1 && r.bottom <= ScreenHeight - 1);
}

namespace {

// A move along one axis of the photo spanning low ... high, cut so that it does not pull an edge
// past 0 or max into the screen.
int ClampAxis(int d, LONG low, LONG high, int max)
{
    // With low at -30 a step of 50 is cut to 30. With high at 1100 and max 1023 a step of -100 is
    // cut to -77. An edge already inside the screen allows no step that way.
    if (d > 0) {
        if (low >= 0)
            return 0;
        if (d + low > 0)
            return -low;
    } else if (d < 0) {
        if (high <= max)
            return 0;
        if (d + high < max)
            return max - high;
    }
    return d;
}

}  // namespace

// The axes are cut separately, so a photo that exceeds the screen only in width still slides
// sideways during a slanted drag.
bool ClampPan(const RECT& r, int* dx, int* dy)
{
    if (*dx == 0 && *dy == 0)
        return false;
    *dx = ClampAxis(*dx, r.left, r.right, ScreenWidth - 1);
    *dy = ClampAxis(*dy, r.top, r.bottom, ScreenHeight - 1);
    return *dx != 0 || *dy != 0;
}

ControlPlaces ControlTransforms(int control, const RECT& rect)
{
    ControlPlaces places;
    SceneTransform& shown = places.shown;
    shown.x = static_cast<float>((rect.left + rect.right + 1) / 2 - 512);
    shown.y = static_cast<float>(300 - (rect.top + rect.bottom) / 2);
    shown.z = SceneDepth;
    shown.sx = shown.sy = shown.sz = 0.25f;
    if (control == 23 || control == 24)
        shown.sx = shown.sy = 1.0f;
    else if (control == 31)
        shown.sx = shown.sy = shown.sz = 1.5f;

    // Copied after the special sizes are set, so that shrinking works from the control's own
    // scale. A control in none of the groups below, such as 20 or 31, keeps hidden equal to shown.
    SceneTransform hidden = shown;
    const auto shrink = [&hidden] {
        hidden.sx *= 0.25f;
        hidden.sy *= 0.25f;
        hidden.sz *= 0.25f;
    };
    // Positive y is up, so this group leaves upwards and the next one downwards by 71; 21 and 22
    // move left and right by their own width.
    if (InGroup(control, {{0, 9}, {28, 29}, {32, 41}, {53, 55}})) {
        hidden.y += 122;
        shrink();
    } else if (InGroup(control, {{10, 19}, {30, 30}, {42, 51}, {56, 65}})) {
        hidden.y += 529 - 600;
        shrink();
    } else if (control == 21) {
        hidden.x += rect.left - rect.right;
        shrink();
    } else if (control == 22) {
        hidden.x += rect.right - rect.left;
        shrink();
    } else if (control == 23 || control == 24) {
        hidden.y += 379 - 600;
        hidden.sx *= 0.1f;
        hidden.sy *= 0.1f;
    }
    places.hidden = hidden;
    return places;
}

bool IsTap(POINT press, POINT release)
{
    return std::abs(release.x - press.x) <= TapTolerance && std::abs(release.y - press.y) <= TapTolerance;
}

// A swipe has to be more horizontal than vertical, and exactly 150 pixels is not enough; 151 is.
Action SwipeAction(POINT press, POINT now)
{
    const int dx = now.x - press.x;
    const int dy = now.y - press.y;
    if (std::abs(dx) <= std::abs(dy))
        return Action::None;
    if (dx > SwipeDistance)
        return Action::Previous;
    if (dx < -SwipeDistance)
        return Action::Next;
    return Action::None;
}

// y is flipped to pixels. With the anchor 56 above the knob, the box reaches from 56 to 26 pixels
// above the knob's centre.
RECT ContrastValueRect(float anchorX, float anchorY)
{
    const int x = static_cast<int>(anchorX);
    const int y = static_cast<int>(anchorY);
    return RECT{x - 25 + 512, 300 - y, x + 25 + 512, 330 - y};
}

// The factor is 1/17 rounded up slightly, so an offset of 17 reaches 1 and does not truncate to 0.
// The cast cuts towards zero: offsets of -16 ... 16 give 0, and the full 180 gives 10.
int KnobValue(float knobX) { return static_cast<int>((static_cast<double>(knobX) - KnobRestX) * 0.05882353); }

bool KnobInTravel(float knobX)
{
    return knobX >= static_cast<int>(KnobRestX - KnobTravel) && knobX <= static_cast<int>(KnobRestX + KnobTravel);
}

// Uses the same ends as KnobInTravel, 106 and 466, so a clamped position can be dragged on from
// either end.
float ClampToTravel(float knobX)
{
    return std::clamp(knobX, static_cast<float>(static_cast<int>(KnobRestX - KnobTravel)),
                      static_cast<float>(static_cast<int>(KnobRestX + KnobTravel)));
}

}  // namespace ViewerGeometry
