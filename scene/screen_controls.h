// The control tables of the screens: rectangle, skin image, image builder and click handler
// of each control, in control-number order.
#pragma once

#include <windows.h>

#include "foundation/gdiplus_handles.h"
#include "scene/scene_item.h"
#include "scene/screen_table.h"

// Draws a control's image in code instead of loading its skin image; null to fall back to it.
using ImageBuilderFn = BitmapPtr (*)(int screen);
using ClickHandlerFn = int (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct ScreenControl {
    RECT rect;                // client pixels of the 1024 x 600 window
    const wchar_t* imageName;  // the PNG resource; empty for a hit area only
    ImageBuilderFn build;
    ClickHandlerFn click;
};

struct ScreenControlTable {
    const ScreenControl* controls = nullptr;
    int count = 0;
};
// Registered by each screen when it is installed.
extern ScreenControlTable ScreenControlTables[ScreenCount];

// The builder of the current screen's control, or null.
ImageBuilderFn ControlImageBuilder(int screen, int control);

// A screen's control items: item k shows control k of the table. Its quad is the four vertices
// from vertices[firstVertex + 4 k] on, drawn with the six indices from firstIndex + 6 k.
struct ScreenControlItems {
    int screen;
    const ScreenControl* controls;
    CSceneItem* items;
    SceneVertex* vertices;
    int firstVertex;
    int firstIndex;
};
// Sets up control k's item with its table image, shown or not, placed by compose. The item keeps
// its control number, so a control with an image builder gets the built image.
void SetupControlItem(const ScreenControlItems& set, int control, BYTE visible, ComposeCallback compose);
// Writes the quads of controls 0 ... count - 1 over their table rectangles.
void WriteControlQuads(const ScreenControlItems& set, int count);
// Loads the textures of the items first ... last that have an image (hit areas have none).
void LoadControlTextures(const ScreenControlItems& set, int first, int last);

// The item's image: its screen's image builder for a control item, else the skin image named
// after the last backslash of its image name.
BitmapPtr GetSceneItemImage(const CSceneItem* item);
// Makes the item's first texture from GetSceneItemImage (unless it has one) and writes its
// extents into its quad.
void LoadSceneItemTexture(CSceneItem* item);
// Runs a control's click handler when it has one; the message counts as handled either way.
int CallControlHandler(const ScreenControl& control, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The point of a pointer message in the drawing surface's client pixels (a message of another
// window comes in that window's pixels).
POINT SurfacePoint(HWND window, LPARAM lParam);

// A screen's handlers, in the order of the screen table's slots: the nine every screen has, then
// the optional ones (null when it has none).
struct ScreenHandlers {
    ScreenHandleInputFn handleInput;
    ScreenCreateFn create;
    ScreenActivateFn activate;
    ScreenRenderFn render;
    ScreenLeaveFn leave;
    ScreenDestroyFn destroy;
    ScreenRestoreDeviceFn restoreDevice;
    ScreenInvalidateDeviceFn invalidateDevice;
    ScreenUpdateVertexBufferFn updateVertexBuffer;
    ScreenTimerFn timer = nullptr;
    ScreenDrawNameFn drawName = nullptr;
    ScreenChildMessageFn childMessage = nullptr;
    ScreenAnimatingFn animating = nullptr;
};
// Puts a screen's handlers into the screen table and registers its control table.
void InstallScreen(int screen, const ScreenHandlers& handlers, ScreenControlTable controls);
