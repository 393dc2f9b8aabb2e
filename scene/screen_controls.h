// The control tables of the screens: rectangle, skin image, image builder and click handler
// of each control, in control-number order.
#pragma once

#include <windows.h>

#include "foundation/gdiplus_handles.h"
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
