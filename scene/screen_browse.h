// Screen 0, the start screen of the 3-D window: the current folder as eight cards a page,
// scattered in piles or in a straight 4 x 2 grid, with title bar, tabs, path bar, page arrows
// and a bottom bar of buttons.
#pragma once

#include <windows.h>

#include "scene/scene_item.h"
#include "scene/screen_controls.h"

namespace ScreenBrowse {

constexpr int ControlCount = 35;
extern const ScreenControl Controls[ControlCount];

int HandleInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int Create();
void Activate();
int Render(float seconds);
void Leave();
void Destroy();
void RestoreDevice();
void InvalidateDevice();
void UpdateVertexBuffer(int firstVertex, int count);
void ShowPage();

// What a release after a press on the card area means (pure).
enum class Gesture { None, FlickForward, FlickBack };
Gesture ClassifyFlick(POINT press, POINT release);

}  // namespace ScreenBrowse

extern CSceneItem BrowseControlItems[ScreenBrowse::ControlCount];
extern int BrowsePressedControl;

// Puts screen 0 into the screen table and registers its controls.
void InstallBrowseScreen();
