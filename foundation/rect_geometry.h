// Pure rectangle arithmetic of the image helpers: where a source picture lands in a
// destination rectangle for each placement mode, and three rectangle helpers.
#pragma once

#include <windows.h>

// Placement modes of the image drawing helpers.
constexpr int PlaceCopy = 0;     // 1:1 from the top-left corner
constexpr int PlaceFit = 1;      // fit keeping the aspect, centred
constexpr int PlaceStretch = 3;  // stretch
constexpr int PlaceCropHeight = 4;  // ScaleBitmap: crop the height; the drawing helpers: as any other value
constexpr int PlaceCover = 6;    // crop the overflowing direction, centred (a DC: as any other value)
// Any other value crops the width to the destination's aspect, centred.

// What to draw: the part of the source (src) and where it goes (dst), in pixels.
// A crop can reach past the source's edges (a source narrower than the destination's
// aspect); the drawing keeps only the part on the source, shrinking dst in proportion.
// Copy mode on a bitmap is cut at the bitmap's edges here; the other modes are cut by
// the bitmap's own clip when drawn, so the picture is never squeezed.
struct PlacedDraw {
    RECT src;
    RECT dst;
    bool empty;  // nothing to draw
};

enum class DrawTarget { Bitmap, DC };

// DrawBitmapOnBitmap / DrawBitmapOnDC geometry. srcRect may be null. targetWidth and
// targetHeight are the destination bitmap's size (used to cut at its edges; ignored for DCs).
PlacedDraw PlaceBitmap(DrawTarget target, int mode, const RECT& dst, int srcWidth, int srcHeight,
                       const RECT* srcRect, int targetWidth, int targetHeight);

// ScaleBitmap geometry: the canvas size of the new bitmap, the source part used and
// where it is placed on the canvas. empty when the result would have no pixels.
struct ScaledPlacement {
    int canvasWidth;
    int canvasHeight;
    RECT src;
    RECT placed;
    bool empty;
};
ScaledPlacement PlaceScaled(int mode, int width, int height, int srcWidth, int srcHeight, bool keepCanvas);

// A picture of width x height fitted whole into a box of boxWidth x boxHeight at its own aspect
// is at most LineThickness pixels thin: a line. The screens draw such a picture at least a
// pixel thick, thickened beyond its aspect, so a fit that enlarges it further (a wide line to
// the box's height, a tall one to its width) would only stretch those pixels over the screen:
// a line is shown whole in every fit mode. False for a side of 0 or less.
constexpr int LineThickness = 2;
bool FitsAsLine(int width, int height, int boxWidth, int boxHeight);

RECT FitRectKeepAspect(const RECT& dst, const RECT& src);
RECT MapSubRect(const RECT& dst, const RECT& sub, const RECT& area);
bool RectsOverlap(int left1, int top1, int right1, int bottom1, int left2, int top2, int right2, int bottom2);
