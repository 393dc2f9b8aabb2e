// The nine screens of the 3-D window and the table of their nine handlers.
// A screen is a column of the table; an empty entry does nothing.
#pragma once

#include <windows.h>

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
};
extern ScreenTableSlots ScreenTable;
