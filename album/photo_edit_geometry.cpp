/*
 * Works out the dialog's layout, zoom, pan, contrast and save numbers as functions that keep no
 * state; the caller holds each result and passes it back. The slot's shape picks a set of places,
 * and the button and slider rectangles follow from those places and the image sizes. A photo size
 * goes through FittedPhotoRect, then ZoomedSize, then CentreZoomed, whose placement PanZoomed
 * later moves. SavedPictureFor finally takes that placement's source and the level ZoomedSize
 * settled on. Rectangles exclude their right and bottom edges, and divisions drop the remainder.
 */
#include "album/photo_edit_geometry.h"

#include <algorithm>
#include <cstdint>

#include "foundation/rect_geometry.h"

namespace PhotoEditGeometry {

namespace {

// In both layouts the toolbar lies over the bottom 60 rows of the photo area, so it must be drawn
// after the photo.
constexpr LayoutPlaces WidePlaces{{147, 70, 877, 530}, {147, 470, 877, 530}, L"Album_Edit_Bk_H.png",
                                  L"AlbumEditToolBk_H.png"};
constexpr LayoutPlaces UprightPlaces{{317, 30, 716, 570}, {317, 510, 717, 570}, L"Album_Edit_Bk_V.png",
                                     L"AlbumEditToolBk_V.png"};

// The knob's box and the value's box relative to the track's top-left corner at value 0.
constexpr RECT KnobAtZero{150, 40, 300, 90};
constexpr LONG ValueTop = 15;
constexpr LONG ValueBottom = 45;
// The middle of KnobAtZero, (150 + 300) / 2; the two must change together or the knob no longer
// sits under the pointer.
constexpr int KnobCentre = 225;

// The zoomed size of each level as a fraction of the fitted size.
struct Fraction {
    int numerator;
    int denominator;
};
// Indexed by zoom level, with 1/1 at FittedLevel. WorkingPhotoSize reads only the numerator of the
// last entry, so that entry needs the denominator 1.
constexpr std::array<Fraction, MaxZoomLevel + 1> LevelScale{{{1, 5}, {1, 2}, {4, 5}, {1, 1}, {3, 2}, {2, 1}, {3, 1}}};

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

LONG Scaled(LONG side, const Fraction& f)
{
    // Multiplies in 64 bits before dividing, so 333 at 4/5 gives 1332 / 5 = 266.
    return static_cast<LONG>(static_cast<int64_t>(side) * f.numerator / f.denominator);
}

// One direction of a pan: the picture's start moved by d, kept between the two starts at which
// it still covers the area.
LONG PannedStart(LONG start, LONG length, LONG areaStart, LONG areaLength, int d)
{
    // Besides leaving a side that fits where it is, this keeps the lower bound below the upper
    // one, as std::clamp requires.
    if (length <= areaLength)
        return start;
    const int64_t moved = static_cast<int64_t>(start) + d;
    // A length of 1095 over an area starting at 147 and 730 long may start between 147 + 730 -
    // 1095 = -218 and 147; from -35, a move of -300 stops at -218.
    return static_cast<LONG>(std::clamp<int64_t>(moved, static_cast<int64_t>(areaStart) + areaLength - length,
                                                 areaStart));
}

ZoomPlacement PlacementOf(const RECT& area, const RECT& image)
{
    ZoomPlacement placement{};
    placement.image = image;
    if (!IntersectRect(&placement.visible, &image, &area))
        placement.visible = RECT{};
    placement.source = placement.visible;
    // Shifts the visible part into the picture's coordinates: an image starting at -35 and visible
    // from 147 has its source start at 182.
    OffsetRect(&placement.source, -image.left, -image.top);
    placement.pannable = Width(image) > Width(area) || Height(image) > Height(area);
    return placement;
}

}  // namespace

const std::array<ToolImages, ToolCount> ToolImageNames{{
    {L"Album_OKEdit.png", L"Album_OKEdit_p.png"},
    {L"Album_CloseEdit.png", L"Album_CloseEdit_p.png"},
    {L"Album_Rotate_L.png", L"Album_Rotate_L_p.png"},
    {L"Album_Rotate_R.png", L"Album_Rotate_R_p.png"},
    {L"Album_ZoomOut.png", L"Album_ZoomOut_p.png"},
    {L"Album_ZoomIn.png", L"Album_ZoomIn_p.png"},
    {L"Album_Contrast.png", L"Album_Contrast_p.png"},
}};

Orientation OrientationForSlot(const RECT& slot)
{
    return Height(slot) > Width(slot) ? Orientation::Upright : Orientation::Wide;
}

const LayoutPlaces& PlacesFor(Orientation orientation)
{
    // The caller keeps a pointer to the result, so both layouts must have static storage.
    return orientation == Orientation::Upright ? UprightPlaces : WidePlaces;
}

std::array<RECT, ToolCount> ToolButtonPlaces(const LayoutPlaces& places, const std::array<SIZE, ToolCount>& sizes)
{
    std::array<RECT, ToolCount> buttons{};
    const RECT& area = places.photoArea;
    const SIZE close = sizes[static_cast<int>(Tool::Close)];
    buttons[static_cast<int>(Tool::Close)] = RECT{area.right - close.cx, area.top, area.right, area.top + close.cy};
    buttons[static_cast<int>(Tool::Ok)] =
        RECT{area.right - 2 * close.cx, area.top, area.right - close.cx, area.top + close.cy};

    const RECT& bar = places.toolbarArea;
    const int first = static_cast<int>(Tool::TurnLeft);
    const SIZE step = sizes[first];
    // The loop relies on TurnLeft and the tools after it being numbered last. With images 60 wide
    // in a bar from 147 to 877, the row starts at 147 + (730 - 300) / 2 = 362.
    const LONG rowLeft = bar.left + (Width(bar) - (ToolCount - first) * step.cx) / 2;
    const LONG rowTop = bar.top + (Height(bar) - step.cy) / 2;
    for (int i = first; i < ToolCount; ++i) {
        const LONG left = rowLeft + (i - first) * step.cx;
        buttons[i] = RECT{left, rowTop, left + sizes[i].cx, rowTop + sizes[i].cy};
    }
    return buttons;
}

int ToolAt(const std::array<RECT, ToolCount>& buttons, POINT point)
{
    for (int i = 0; i < ToolCount; ++i) {
        if (PtInRect(&buttons[i], point))
            return i;
    }
    return -1;
}

RECT SliderRect(const LayoutPlaces& places, SIZE track)
{
    const LONG left = places.photoArea.left + (Width(places.photoArea) - track.cx) / 2;
    const LONG bottom = places.toolbarArea.top;
    return RECT{left, bottom - track.cy, left + track.cx, bottom};
}

RECT KnobBox(const RECT& slider, int value)
{
    RECT box = KnobAtZero;
    OffsetRect(&box, slider.left + value, slider.top);
    return box;
}

RECT ValueBox(const RECT& slider, int value)
{
    const RECT knob = KnobBox(slider, value);
    return RECT{knob.left, slider.top + ValueTop, knob.right, slider.top + ValueBottom};
}

int ContrastAtPointer(const RECT& slider, int x)
{
    // Inverse of KnobBox: a pointer 300 right of the track's left edge gives 75, which puts the
    // knob's box at 225 to 375, centred on 300.
    return static_cast<int>(std::clamp<LONG>(x - (slider.left + KnobCentre), -ContrastShownLimit, ContrastShownLimit));
}

// Shown values from 127 to 175 give the same level, so ApplyContrast does not adjust the photo
// again between them.
int AppliedContrast(int shown) { return std::clamp(shown, -ContrastAppliedLimit, ContrastAppliedLimit); }

int LevelAfter(Tool tool, int level)
{
    if (tool == Tool::ZoomOut)
        return std::max(level - 1, 0);
    if (tool == Tool::ZoomIn)
        return std::min(level + 1, MaxZoomLevel);
    return level;
}

RECT FittedPhotoRect(const RECT& area, SIZE photo)
{
    RECT fitted = FitRectKeepAspect(area, RECT{0, 0, photo.cx, photo.cy});
    // A photo far longer than wide fits as a line; it still shows as one pixel.
    if (Width(fitted) < 1) {
        // Centres the single column: in an area from 147 to 877 it is 147 + 729 / 2 = 511.
        fitted.left = area.left + (Width(area) - 1) / 2;
        fitted.right = fitted.left + 1;
    }
    if (Height(fitted) < 1) {
        fitted.top = area.top + (Height(area) - 1) / 2;
        fitted.bottom = fitted.top + 1;
    }
    return fitted;
}

ZoomStep ZoomedSize(SIZE fitted, int level)
{
    level = std::clamp(level, 0, MaxZoomLevel);
    const auto sizeAt = [&fitted](int at) {
        return SIZE{std::max<LONG>(Scaled(fitted.cx, LevelScale[at]), 1),
                    std::max<LONG>(Scaled(fitted.cy, LevelScale[at]), 1)};
    };
    SIZE size = sizeAt(level);
    // A fitted side of 200 at level 0 would be 40, so level 1 with 100 is taken. The caller stores
    // the returned level, so zooming out again from there stays at level 1. The step up cannot
    // pass FittedLevel.
    if (level < FittedLevel && (size.cx <= SmallestZoomedSide || size.cy <= SmallestZoomedSide)) {
        ++level;
        size = sizeAt(level);
    }
    return ZoomStep{level, size};
}

ZoomPlacement CentreZoomed(const RECT& area, const RECT& fitted, SIZE zoomed)
{
    // With a fitted rectangle from 147 to 877 the centre is 512, and a width of 1095 starts at 512
    // - 547 = -35.
    const LONG centreX = fitted.left + Width(fitted) / 2;
    const LONG centreY = fitted.top + Height(fitted) / 2;
    const LONG left = centreX - zoomed.cx / 2;
    const LONG top = centreY - zoomed.cy / 2;
    return PlacementOf(area, RECT{left, top, left + zoomed.cx, top + zoomed.cy});
}

ZoomPlacement PanZoomed(const ZoomPlacement& current, const RECT& area, int dx, int dy)
{
    const RECT& image = current.image;
    const LONG left = PannedStart(image.left, Width(image), area.left, Width(area), dx);
    const LONG top = PannedStart(image.top, Height(image), area.top, Height(area), dy);
    return PlacementOf(area, RECT{left, top, left + Width(image), top + Height(image)});
}

SavedPicture SavedPictureFor(int level, SIZE zoomed, const RECT& source)
{
    SavedPicture saved{};
    if (level >= FittedLevel) {
        saved.crop = true;
        saved.source = source;
        saved.canvas = SIZE{Width(source), Height(source)};
        saved.photoOnCanvas = RECT{0, 0, saved.canvas.cx, saved.canvas.cy};
        return saved;
    }
    // The level's fraction is applied to the already zoomed size. A fitted 400 x 300 at level 1 is
    // zoomed to 200 x 150; that is the canvas, and the photo takes 100 x 75 of it at (50, 37).
    const Fraction& f = LevelScale[std::max(level, 0)];
    saved.canvas = zoomed;
    const LONG w = Scaled(zoomed.cx, f);
    const LONG h = Scaled(zoomed.cy, f);
    const LONG left = (zoomed.cx - w) / 2;
    const LONG top = (zoomed.cy - h) / 2;
    saved.photoOnCanvas = RECT{left, top, left + w, top + h};
    saved.source = RECT{0, 0, zoomed.cx, zoomed.cy};
    return saved;
}

SIZE WorkingPhotoSize(SIZE photo, const RECT& area)
{
    if (photo.cx <= 0 || photo.cy <= 0)
        return SIZE{0, 0};
    // The most the largest level shows, whichever way the photo is turned.
    const int64_t box = static_cast<int64_t>(LevelScale[MaxZoomLevel].numerator) * std::max(Width(area), Height(area));
    // In the wide layout the box is 3 * 730 = 2190, so 4000 x 3000 becomes 2190 x 1642. The 64-bit
    // products also let LoadWorkingPhoto pass LONG_MAX for both sides to get the box itself, 2190
    // x 2190.
    const int64_t longest = std::max(photo.cx, photo.cy);
    if (longest <= box)
        return photo;
    return SIZE{static_cast<LONG>(std::max<int64_t>(photo.cx * box / longest, 1)),
                static_cast<LONG>(std::max<int64_t>(photo.cy * box / longest, 1))};
}

}  // namespace PhotoEditGeometry
