// Screen 6 of the 3-D window, the album photo picker: the album editor's add-photos button opens
// it to choose the photos of the photo basket. The current folder's photos lie on pages of 2 rows
// of 4 under the folder path bar; the chosen photos sit in the selection tray along the bottom,
// filled from the basket when the screen opens. A tap on a photo, or a drag onto the tray, adds it;
// a tap on a tray photo removes it. OK replaces the basket with the tray's photos, cancel keeps it;
// both go back to the album editor. Built on the folder-grid screens' unit
// (scene/folder_grid_screen.h). GUI thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "scene/folder_grid_screen.h"
#include "scene/screen_controls.h"

namespace AlbumPickerScreen {

enum Control : int {
    Background = 0,
    TitleBar = 1,
    PathBarStrip = 2,
    Windows = 3,
    WindowsPressed = 4,
    Cubeport = 5,
    CubeportPressed = 6,
    MinimizePressed = 7,
    ClosePressed = 8,
    PageBack = 9,
    PageForward = 10,
    TrayHintBar = 11,  // its rectangle is the tray area
    OkPressed = 12,
    CancelPressed = 13,
    TrayBar = 14,
    DeleteIcon = 15,  // the tray items' delete icon, never drawn itself
    TrayMask = 16,
    TrayScrollBack = 17,
    TrayScrollForward = 18,
    ControlCount = 19,
};
extern const ScreenControl Controls[ControlCount];

// What the screen does to the world outside it; tests replace the parts they watch.
struct Platform {
    // The skinned message box (OK with an empty tray).
    int (*messageBox)(const wchar_t* text, HWND parent, int type);
    // Back to the album editor (WM_COMMAND 1006 posted to the main window).
    void (*backToEditor)(HWND window);
};
Platform DefaultPlatform();

struct AlbumPickerState {
    FolderGrid::GridScreen grid;
    Platform platform;
};
extern AlbumPickerState AlbumPicker;

int HandleInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int Create();
void Activate();
int Render(float seconds);
void Leave();
void Destroy();
void RestoreDevice();
void InvalidateDevice();
void UpdateVertexBuffer(int firstVertex, int count);

// Click handlers (window, WM_LBUTTONUP, wParam, lParam of the release): 1.
int OnPageBackClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnPageForwardClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnTrayTap(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnOkClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnCancelClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The photos OK keeps: the tray's in tray order, those that still exist.
std::vector<std::wstring> PhotosToKeep(const std::vector<std::wstring>& tray,
                                       const std::function<bool(const std::wstring&)>& exists);

}  // namespace AlbumPickerScreen

// Puts screen 6 into the screen table and registers its controls.
void InstallAlbumPickerScreen();
