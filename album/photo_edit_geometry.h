// The photo edit dialog's rules as plain numbers: which layout a slot gets, where the buttons
// and the contrast slider stand, the knob's value, the zoom levels and their sizes, where the
// zoomed picture lies and how far it pans, and what OK saves at each level. Nothing here
// touches a window or a picture.
#pragma once

#include <windows.h>

#include <array>

#include "foundation/dialog_kit.h"

namespace PhotoEditGeometry {

constexpr RECT DialogRect = SkinDialogRect;

// A slot taller than wide gets the upright layout; any other (a square one too) the wide one.
enum class Orientation { Wide, Upright };
Orientation OrientationForSlot(const RECT& slot);

struct LayoutPlaces {
    RECT photoArea;
    RECT toolbarArea;
    const wchar_t* background;
    const wchar_t* toolbar;
};
const LayoutPlaces& PlacesFor(Orientation orientation);

// The tool buttons, in the order of their numbers. The zoom buttons act as their icons show:
// the magnifier with the minus makes the picture smaller, the one with the plus larger.
enum class Tool : int { Ok = 0, Close, TurnLeft, TurnRight, ZoomOut, ZoomIn, Contrast };
constexpr int ToolCount = 7;
struct ToolImages {
    const wchar_t* normal;
    const wchar_t* pressed;
};
extern const std::array<ToolImages, ToolCount> ToolImageNames;

// The buttons' rectangles from the sizes of their normal images: OK and Close in the photo
// area's top-right corner (both as large as Close's image), the other five in a row centred
// in the toolbar, spaced by the width of the first of them.
std::array<RECT, ToolCount> ToolButtonPlaces(const LayoutPlaces& places, const std::array<SIZE, ToolCount>& sizes);
// The index of the button under the point, or -1.
int ToolAt(const std::array<RECT, ToolCount>& buttons, POINT point);

// The contrast slider: the value shown runs from -175 to 175; the picture takes it limited to
// -127..127.
constexpr int ContrastShownLimit = 175;
constexpr int ContrastAppliedLimit = 127;
// The track's rectangle: its own size, centred over the photo area, standing on the toolbar.
RECT SliderRect(const LayoutPlaces& places, SIZE track);
// The box the knob is fitted into, and the box its value is written in, for a value.
RECT KnobBox(const RECT& slider, int value);
RECT ValueBox(const RECT& slider, int value);
// The value under a pointer at x.
int ContrastAtPointer(const RECT& slider, int x);
int AppliedContrast(int shown);

// Zoom levels: 0 one fifth, 1 one half, 2 four fifths, 3 fitted, 4 one and a half times,
// 5 twice, 6 three times the fitted size.
constexpr int FittedLevel = 3;
constexpr int MaxZoomLevel = 6;
// A level below the fitted one whose picture would be this narrow or low takes the next
// larger level instead.
constexpr int SmallestZoomedSide = 50;
int LevelAfter(Tool tool, int level);

// The photo of that size fitted into the area keeping its aspect, centred; never thinner than
// one pixel, however long and thin the photo.
RECT FittedPhotoRect(const RECT& area, SIZE photo);
struct ZoomStep {
    int level;
    SIZE size;
};
// The zoomed size at a level for the fitted size, and the level it really takes: below the
// fitted level a side of SmallestZoomedSide or less moves one level up (never more).
ZoomStep ZoomedSize(SIZE fitted, int level);

// Where the whole zoomed picture lies (dialog coordinates; it may reach past the photo area),
// the part of it inside the photo area, and that part in the picture's own coordinates.
struct ZoomPlacement {
    RECT image;
    RECT visible;
    RECT source;
    bool pannable;  // wider or taller than the photo area
};
// The zoomed picture centred on the fitted rectangle's centre.
ZoomPlacement CentreZoomed(const RECT& area, const RECT& fitted, SIZE zoomed);
// The picture moved by (dx, dy) in each direction in which it is larger than the area, no
// further than keeps the area covered.
ZoomPlacement PanZoomed(const ZoomPlacement& current, const RECT& area, int dx, int dy);

// What OK saves. From the fitted level up: the visible part of the zoomed picture (crop, the
// canvas its size). Below it: a canvas of the zoomed picture's size, transparent white, with
// the zoomed picture fitted into its centred fifth, half or four fifths.
struct SavedPicture {
    bool crop;
    RECT source;        // the part of the zoomed picture (crop)
    SIZE canvas;
    RECT photoOnCanvas; // where the zoomed picture goes (not crop)
};
SavedPicture SavedPictureFor(int level, SIZE zoomed, const RECT& source);

// The size the dialog works on for a photo of that size: no larger than the most the largest
// zoom level can show of it in the area, so that turns and contrast stay quick on big photos.
SIZE WorkingPhotoSize(SIZE photo, const RECT& area);

}  // namespace PhotoEditGeometry
