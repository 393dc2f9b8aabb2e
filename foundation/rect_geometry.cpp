#include "foundation/rect_geometry.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

int64_t Mul(int a, int b) { return static_cast<int64_t>(a) * b; }

// a * b / c in 64 bits (c > 0), kept inside int's range.
int MulDiv64(int a, int b, int c)
{
    const int64_t v = Mul(a, b) / c;
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// Margins are halved by an arithmetic shift, so a negative margin rounds down.
int Half(int v) { return v >> 1; }

RECT MakeRect(int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; }

RECT Offset(RECT r, int dx, int dy)
{
    OffsetRect(&r, dx, dy);
    return r;
}

bool IsEmptyArea(const RECT& r) { return Width(r) <= 0 || Height(r) <= 0; }

// The source scaled into dw x dh keeping its aspect, centred; relative to 0, 0.
RECT FitInto(int sw, int sh, int dw, int dh)
{
    if (Mul(sh, dw) >= Mul(sw, dh)) {
        const int w = MulDiv64(sw, dh, sh);
        return MakeRect(Half(dw - w), 0, w, dh);
    }
    const int h = MulDiv64(sh, dw, sw);
    return MakeRect(0, Half(dh - h), dw, h);
}

// The source's full width and the height that matches dw:dh, centred vertically.
RECT CropHeight(int sw, int sh, int dw, int dh)
{
    const int h = MulDiv64(sw, dh, dw);
    return MakeRect(0, Half(sh - h), sw, h);
}

// The source's full height and the width that matches dw:dh, centred horizontally.
RECT CropWidth(int sw, int sh, int dw, int dh)
{
    const int w = MulDiv64(sh, dw, dh);
    return MakeRect(Half(sw - w), 0, w, sh);
}

// Crops whichever direction overflows the destination's aspect.
RECT Cover(int sw, int sh, int dw, int dh)
{
    return Mul(sh, dw) >= Mul(sw, dh) ? CropHeight(sw, sh, dw, dh) : CropWidth(sw, sh, dw, dh);
}

// How a mode places the source; the two drawing helpers and ScaleBitmap read the
// mode numbers differently.
enum class Rule { Copy, Fit, Stretch, CropHeight, CropWidth, Cover };

Rule DrawRule(DrawTarget target, int mode)
{
    switch (mode) {
    case PlaceCopy: return Rule::Copy;
    case PlaceFit: return Rule::Fit;
    case PlaceStretch: return Rule::Stretch;
    case PlaceCover: return target == DrawTarget::Bitmap ? Rule::Cover : Rule::CropWidth;
    default: return Rule::CropWidth;  // mode 4 included
    }
}

Rule ScaleRule(int mode)
{
    switch (mode) {
    case PlaceCopy: return Rule::Copy;
    case PlaceFit:
    case 2: return Rule::Fit;
    case PlaceStretch: return Rule::Stretch;
    case PlaceCropHeight: return Rule::CropHeight;
    case PlaceCover: return Rule::Cover;
    default: return Rule::CropWidth;
    }
}

bool IsCrop(Rule rule) { return rule == Rule::CropHeight || rule == Rule::CropWidth || rule == Rule::Cover; }

// 1:1 copy cut at the target bitmap's edges; the source moves with a cut left or top.
void CutAtTarget(PlacedDraw& p, int targetWidth, int targetHeight)
{
    const int cutLeft = std::max<int>(0, -p.dst.left);
    const int cutTop = std::max<int>(0, -p.dst.top);
    const int cutRight = std::max<int>(0, p.dst.right - targetWidth);
    const int cutBottom = std::max<int>(0, p.dst.bottom - targetHeight);
    p.dst = RECT{p.dst.left + cutLeft, p.dst.top + cutTop, p.dst.right - cutRight, p.dst.bottom - cutBottom};
    p.src = RECT{p.src.left + cutLeft, p.src.top + cutTop, p.src.right - cutRight, p.src.bottom - cutBottom};
}

bool MeetsTarget(const RECT& dst, int targetWidth, int targetHeight)
{
    return dst.left < targetWidth && dst.top < targetHeight && dst.right > 0 && dst.bottom > 0;
}

}  // namespace

PlacedDraw PlaceBitmap(DrawTarget target, int mode, const RECT& dst, int srcWidth, int srcHeight,
                       const RECT* srcRect, int targetWidth, int targetHeight)
{
    PlacedDraw p{{}, {}, true};
    const int dw = Width(dst);
    const int dh = Height(dst);
    if (dw <= 0 || dh <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return p;

    // The bitmap form ignores a source rectangle without area; the DC form always uses it.
    const bool useRect = srcRect && (target == DrawTarget::DC || (Width(*srcRect) != 0 && Height(*srcRect) != 0));
    const Rule rule = DrawRule(target, mode);

    // The crop modes start from the source's own corner; only the rectangle's size remains.
    int sx = 0;
    int sy = 0;
    if (useRect && !IsCrop(rule)) {
        sx = std::max<int>(srcRect->left, 0);
        sy = std::max<int>(srcRect->top, 0);
    }
    const int sw = std::min(srcWidth - sx, useRect ? Width(*srcRect) : INT_MAX);
    const int sh = std::min(srcHeight - sy, useRect ? Height(*srcRect) : INT_MAX);
    if (sw <= 0 || sh <= 0)
        return p;

    switch (rule) {
    case Rule::Copy: {
        const int w = std::min(dw, sw);
        const int h = std::min(dh, sh);
        p.src = MakeRect(sx, sy, w, h);
        p.dst = MakeRect(dst.left, dst.top, w, h);
        if (target == DrawTarget::Bitmap)
            CutAtTarget(p, targetWidth, targetHeight);
        break;
    }
    case Rule::Fit:
        p.src = MakeRect(sx, sy, sw, sh);
        p.dst = Offset(FitInto(sw, sh, dw, dh), dst.left, dst.top);
        break;
    case Rule::Stretch:
        // One pixel narrower, as the skins were laid out for; never narrower than one pixel.
        p.src = MakeRect(sx, sy, std::max(sw - 1, 1), sh);
        p.dst = dst;
        break;
    case Rule::Cover:
        p.src = Cover(sw, sh, dw, dh);
        p.dst = dst;
        break;
    case Rule::CropHeight:
        p.src = CropHeight(sw, sh, dw, dh);
        p.dst = dst;
        break;
    case Rule::CropWidth:
        p.src = CropWidth(sw, sh, dw, dh);
        p.dst = dst;
        break;
    }
    p.empty = IsEmptyArea(p.src) || IsEmptyArea(p.dst) ||
              (target == DrawTarget::Bitmap && !MeetsTarget(p.dst, targetWidth, targetHeight));
    return p;
}

ScaledPlacement PlaceScaled(int mode, int width, int height, int srcWidth, int srcHeight, bool keepCanvas)
{
    ScaledPlacement s{0, 0, {}, {}, true};
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return s;

    s.src = RECT{0, 0, srcWidth, srcHeight};
    s.placed = RECT{0, 0, width, height};
    switch (ScaleRule(mode)) {
    case Rule::Copy:
        s.src = RECT{0, 0, std::min(width, srcWidth), std::min(height, srcHeight)};
        s.placed = s.src;
        break;
    case Rule::Fit:
        s.placed = FitInto(srcWidth, srcHeight, width, height);
        break;
    case Rule::Stretch:
        break;
    case Rule::CropHeight:
        s.src = CropHeight(srcWidth, srcHeight, width, height);
        break;
    case Rule::Cover:
        s.src = Cover(srcWidth, srcHeight, width, height);
        break;
    case Rule::CropWidth:
        s.src = CropWidth(srcWidth, srcHeight, width, height);
        break;
    }
    // An extreme aspect can round the picture down to nothing: no bitmap then.
    if (IsEmptyArea(s.src) || IsEmptyArea(s.placed))
        return s;

    if (keepCanvas) {
        s.canvasWidth = width;
        s.canvasHeight = height;
    } else {
        s.canvasWidth = Width(s.placed);
        s.canvasHeight = Height(s.placed);
        s.placed = RECT{0, 0, s.canvasWidth, s.canvasHeight};
    }
    s.empty = false;
    return s;
}

RECT FitRectKeepAspect(const RECT& dst, const RECT& src)
{
    const int dw = Width(dst);
    const int dh = Height(dst);
    const int sw = Width(src);
    const int sh = Height(src);
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return RECT{};
    int w = 0;
    int h = 0;
    if (Mul(dw, sh) < Mul(dh, sw)) {
        w = dw;
        h = MulDiv64(dw, sh, sw);
    } else {
        h = dh;
        w = MulDiv64(dh, sw, sh);
    }
    return MakeRect(dst.left + Half(dw - w), dst.top + Half(dh - h), w, h);
}

RECT MapSubRect(const RECT& dst, const RECT& sub, const RECT& area)
{
    const int aw = Width(area);
    const int ah = Height(area);
    const int dw = Width(dst);
    const int dh = Height(dst);
    // An empty area would divide by zero.
    if (aw <= 0 || ah <= 0 || dw <= 0 || dh <= 0)
        return RECT{};
    if (sub.left < area.left || sub.top < area.top || sub.right > area.right || sub.bottom > area.bottom ||
        Width(sub) > aw || Height(sub) > ah)
        return RECT{};

    const auto map = [](int destStart, int destSize, int value, int areaStart, int areaSize) {
        const float v = static_cast<float>(destStart) +
                        static_cast<float>(value - areaStart) / static_cast<float>(areaSize) * static_cast<float>(destSize);
        return static_cast<int>(v);  // toward zero
    };
    return RECT{map(dst.left, dw, sub.left, area.left, aw), map(dst.top, dh, sub.top, area.top, ah),
                map(dst.left, dw, sub.right, area.left, aw), map(dst.top, dh, sub.bottom, area.top, ah)};
}

namespace {

bool Between(int v, int a, int b) { return std::min(a, b) <= v && v <= std::max(a, b); }

// One direction: an edge of either span lies within the other, edges included.
bool SpansMeet(int a1, int a2, int b1, int b2)
{
    return Between(b1, a1, a2) || Between(b2, a1, a2) || Between(a1, b1, b2) || Between(a2, b1, b2);
}

}  // namespace

bool RectsOverlap(int left1, int top1, int right1, int bottom1, int left2, int top2, int right2, int bottom2)
{
    return SpansMeet(left1, right1, left2, right2) && SpansMeet(top1, bottom1, top2, bottom2);
}

bool FitsAsLine(int width, int height, int boxWidth, int boxHeight)
{
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return false;
    const int64_t w = width;
    const int64_t h = height;
    // The thin side of the fitted picture, in whole pixels.
    const int64_t thin = h * boxWidth <= w * boxHeight ? boxWidth * h / w : boxHeight * w / h;
    return thin <= LineThickness;
}
