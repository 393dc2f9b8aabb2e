// Screen 1, the rotate screen: the current folder's photos as pages of 2 x 4 cards under the path
// bar; the user taps or drags photos into the selection tray, taps a tray photo to take it out
// again, and OK turns every photo of the tray a quarter turn the way the browse screen's rotate
// button chose (scene/rotate_ok.h). Cancel and close go back to the browse screen and change no
// file. Built on the folder-grid screens' unit (scene/folder_grid_screen.h). GUI thread only.
#pragma once

#ifdef PICTOVA_SCENE_ENGINE
#error "the scene engine reaches the browse screen only through SceneHooks (scene/scene_hooks.h)"
#endif

#include <windows.h>

#include "scene/folder_grid_screen.h"
#include "scene/screen_controls.h"

namespace RotateScreen {

constexpr int ControlCount = 19;

// The controls by number.
enum Control : int {
    Background = 0,
    TitleBar = 1,
    Windows = 2,  // the launcher switch while the 3-D launcher shows
    WindowsPressed = 3,
    Cubeport = 4,  // the launcher switch while the desktop shows
    CubeportPressed = 5,
    MinimizePressed = 6,
    ClosePressed = 7,
    PathBarStrip = 8,
    PageBack = 9,
    PageForward = 10,
    TrayHintBar = 11,  // its rectangle is the tray area
    OkPressed = 12,
    CancelPressed = 13,
    TrayBar = 14,
    DeleteIcon = 15,  // the template of the tray's delete marks, never drawn itself
    TrayMask = 16,
    TrayScrollBack = 17,
    TrayScrollForward = 18,
};
extern const ScreenControl Controls[ControlCount];

struct RotateState {
    RotateState();
    FolderGrid::GridScreen grid;
};
extern RotateState Rotate;

// Screen table slots.
int HandleInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int Create();
void Activate();
int Render(float seconds);
void Leave();
void Destroy();
void RestoreDevice();
void InvalidateDevice();
void UpdateVertexBuffer(int firstVertex, int count);

// Click handlers (window, WM_LBUTTONUP, wParam, lParam of the release).
int OnCancelClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnPageBackClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnPageForwardClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnTrayTap(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnRotateAndSave(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The title's turn: text 119 for a turn to the right (direction 1), else 118.
UINT TitleTextFor(int rotateDirection);

}  // namespace RotateScreen

// Puts the rotate screen into screen 1's column and registers its kit.
void InstallRotateScreen();
