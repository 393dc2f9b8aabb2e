// The nine screens of the 3-D window and the table of their handlers.
// A screen is a column of the table. Every column starts with harmless empty handlers
// (InstallEmptyScreens), which the screens replace with their own as they are built. The engine
// (frame loop, device resets, draw callbacks) reaches a screen only through its column and names
// no screen.
//
// How a new screen is written (viewer/screen_viewer.h is the example to copy; the slideshow shows
// the timer slot, scene/screen_names.h the drawName and childMessage slots):
//   1. one unit, screen_<name>.h and .cpp (helpers of a large screen in units of their own), its
//      functions in a namespace named for the screen (ViewerScreen: the Screen... names below are
//      the screen numbers);
//   2. its state in one struct named for the screen and one object of it (ViewerState Viewer):
//      what its handlers keep between messages (what Activate resets at once may be a struct of
//      its own inside it, as the viewer's State), its seams (a Platform of the calls it makes to
//      the world outside it, which tests replace), its scene items, vertices, indices and
//      ScreenBuffers. Beside it only constant tables (controls, looks, the kit) stay at file scope;
//      what the screen shares with other screens goes through foundation/screen_handover.h;
//   3. the nine slot handlers below, and where it needs them the optional ones: a timer slot for
//      the timers it sets, a drawName slot for a name over its name item, a childMessage slot for
//      child windows of its own. Create marks ScreenCreated[screen], hands its vertex array to
//      ScreenVertexArrays (scene_item.h), makes its items and buffers and activates the screen;
//      InvalidateDevice and RestoreDevice let go of and remake what goes with the device;
//   4. one Install<Name>Screen puts the handlers into the column with InstallScreen
//      (screen_controls.h) and its chrome with InstallScreenKit (screen_kit.h); the program's
//      start (app/program.cpp) calls it.
// GUI thread only.
#pragma once

#include <windows.h>

#include "scene/scene_vertex.h"

enum ScreenNumber : int {
    ScreenBrowse = 0,
    ScreenRotate = 1,
    ScreenViewer = 2,
    ScreenSlideshow = 3,
    ScreenAlbumBook = 4,
    ScreenSaveAs = 5,
    ScreenAlbumPicker = 6,
    ScreenUploadPicker = 7,
    ScreenAlbumBrowser = 8,
};
constexpr int ScreenCount = 9;

using ScreenHandleInputFn = int (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using ScreenCreateFn = int (*)();
using ScreenActivateFn = void (*)();
using ScreenRenderFn = int (*)(float elapsedSeconds);
using ScreenLeaveFn = void (*)();
using ScreenDestroyFn = void (*)();
using ScreenRestoreDeviceFn = void (*)();
using ScreenInvalidateDeviceFn = void (*)();
using ScreenUpdateVertexBufferFn = void (*)(int firstVertex, int count);
// Four optional slots, null for a screen without them:
// - timer: the screen's own timers (foundation/program_messages.h: the slideshow's toolbar and
//   delay, the album book's), handed over by the frame loop while the screen is current instead
//   of drawing a frame; a screen ignores ids that are not its own;
// - drawName: the text the screen shows over its name item (the image item at vertex 68),
//   drawn with DrawSceneText (draw_callbacks.h) while that item is drawn;
// - childMessage: what the screen's own child windows on the 3-D window send it (WM_COMMAND,
//   WM_CTLCOLOREDIT: the save-as screen's name field), answered as a dialog procedure answers;
// - animating: true while the screen's picture changes by itself beyond items moving to their
//   keys (a slideshow transition, a page turning): the frame loop then draws at the full rate,
//   and otherwise only while something moves or after something happened (frame_demand.h).
using ScreenTimerFn = void (*)(WPARAM timerId, LPARAM lParam);
using ScreenDrawNameFn = void (*)();
using ScreenChildMessageFn = INT_PTR (*)(UINT message, WPARAM wParam, LPARAM lParam);
using ScreenAnimatingFn = bool (*)();

// entry = ScreenTable.<slot>[screen]; Create is cleared after its one call.
struct ScreenTableSlots {
    ScreenHandleInputFn handleInput[ScreenCount];
    ScreenCreateFn create[ScreenCount];
    ScreenActivateFn activate[ScreenCount];
    ScreenRenderFn render[ScreenCount];
    ScreenLeaveFn leave[ScreenCount];
    ScreenDestroyFn destroy[ScreenCount];
    ScreenRestoreDeviceFn restoreDevice[ScreenCount];
    ScreenInvalidateDeviceFn invalidateDevice[ScreenCount];
    ScreenUpdateVertexBufferFn updateVertexBuffer[ScreenCount];
    ScreenTimerFn timer[ScreenCount];
    ScreenDrawNameFn drawName[ScreenCount];
    ScreenChildMessageFn childMessage[ScreenCount];
    ScreenAnimatingFn animating[ScreenCount];
};
extern ScreenTableSlots ScreenTable;

// Set by a screen's Create and never cleared: the screen has device objects to invalidate
// and restore around a device reset.
extern BYTE ScreenCreated[ScreenCount];

// Fills every column with the empty screen: Create marks the screen created and activates it,
// Render clears the window to grey and presents, every other slot does nothing; the empty
// screen takes no timers, draws no name and has no child windows.
void InstallEmptyScreens();
// False while the screen's column still holds the empty screen: the buttons that lead to a
// screen not built yet do nothing rather than show an empty window.
bool ScreenBuilt(int screen);

// The scene's coordinates: at depth 300 one unit is one pixel of the 1024 x 600 window,
// x to the right and y upwards from its centre.
constexpr float SceneDepth = 300.0f;
float PixelToSceneX(float x);
float PixelToSceneY(float y);

// The quad spanning a control rectangle (left, top, right, bottom in window pixels) at depth
// 300 with texture extents u, v, written at quad[0..3] in the vertex order of the scene.
void WriteRectQuad(SceneVertex* quad, const RECT& rect, float u, float v);
// The six 16-bit indices of the quad whose first vertex is b.
void WriteQuadIndices(WORD* indices, WORD b);
