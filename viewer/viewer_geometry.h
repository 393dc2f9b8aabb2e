// The viewer's photo geometry as plain numbers: fit scales, zoom steps, quarter turns, the
// photo's rectangle on screen, pan limits, the photo quad and the controls' resting places.
// Nothing here touches a window or the device.
#pragma once

#include <windows.h>

#include "scene/scene_item.h"

namespace ViewerGeometry {

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 600;

// Fit modes of the viewer.
constexpr int FitFree = 0;
constexpr int FitWhole = 3;
constexpr int FitWidth = 4;
constexpr int FitHeight = 5;

// What is done to the photo: codes are letters and the virtual keys of plus and minus.
enum class Action : int {
    None = 0,
    Previous = 'A',
    Next = 'B',
    Whole = 'F',
    FitHeight = 'H',
    TurnLeft = 'L',
    Reload = 'U',
    FitWidth = 'W',
    TurnRight = 'Y',
    ZoomIn = 187,
    ZoomOut = 189,
};

constexpr float QuarterTurn = 1.5707964f;

// Wider than the screen's aspect: w x 600 > h x 1024.
bool IsWide(float w, float h);
// The fits below take a photo that the screen holds as a line (foundation/rect_geometry.h,
// FitsAsLine) whole, whatever the fit mode: it shows in its own proportions, a pixel thick.
// The scale a freshly loaded photo of w x h gets (album covers always fit the height).
float LoadScale(int fitMode, float w, float h, bool album);
// The scale of the fit actions (width, height) for a quad of W x H turned by degrees.
float FitActionScale(Action action, float quadW, float quadH, int degrees);
// The scale after a quarter turn, chosen for the photo as it will stand; FitFree keeps current.
float TurnScale(int fitMode, float quadW, float quadH, int degrees, float current);
// A zoom step from the current x scale sx with the fit scales F, G: false when nothing changes.
bool ZoomStep(Action action, float F, float G, float sx, float* newX, float* newY);

// The centred target of a w x h photo: x, y in scene units, z 300, scale 1, rotation 0.
SceneTransform CentredTarget(float w, float h);

// The clockwise quarter turn, in degrees (0, 90, 180, 270), that saving applies to show the
// file as the photo stands: the rotation is taken to the nearest quarter turn, so any number of
// left or right turns (and the wrapping of the drawn rotation) give the right answer.
int ClockwiseDegrees(float rotation);

// Texture extent of an image side n in its power-of-two texture (1 above 1024).
float TextureExtent(float n);
// The photo quad for w x h (bottom left, top left, top right, bottom right).
void WritePhotoQuad(SceneVertex* quad, float w, float h);

// The photo's rectangle in screen pixels for its quad and current key; only the bottom-left and
// top-right corners are transformed, which bound the quad at every quarter turn.
RECT PhotoScreenRect(const SceneVertex* quad, const SceneTransform& key);
// Right and bottom edges excluded.
bool PointInRect(const RECT& rect, int x, int y);
// Larger than the screen in either direction.
bool ExceedsScreen(const RECT& rect);
// Cuts a drag step (dx > 0: finger moved right; dy > 0: finger moved down) so that a photo larger
// than the screen stops where its edge meets the screen's edge; true when a step remains.
bool ClampPan(const RECT& rect, int* dx, int* dy);

// The resting places of a control: shown and hidden transforms.
struct ControlPlaces {
    SceneTransform shown;
    SceneTransform hidden;
};
ControlPlaces ControlTransforms(int control, const RECT& rect);

// What a pointer release after a press on the photo area is.
constexpr int TapTolerance = 4;
constexpr int SwipeDistance = 150;
bool IsTap(POINT press, POINT release);
// Previous for a swipe to the right, Next to the left, None when it is no swipe yet.
Action SwipeAction(POINT press, POINT now);

// The contrast knob: one step per 17 pixels from rest, -10 ... 10 over a 360-pixel travel.
constexpr float KnobRestX = 286.0f;
constexpr int KnobTravel = 180;
int KnobValue(float knobX);
bool KnobInTravel(float knobX);
float ClampToTravel(float knobX);
// The contrast value is written in a 50 x 30 box centred on the knob's x whose bottom is this far
// above the knob's centre (scene units), so that it ends where the 51-pixel knob begins.
constexpr float ContrastValueDrop = 56;
// The value's box in screen pixels for its anchor (the knob's x, and its y plus the drop).
RECT ContrastValueRect(float anchorX, float anchorY);

}  // namespace ViewerGeometry
