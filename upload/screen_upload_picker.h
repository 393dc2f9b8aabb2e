// Screen 7 of the 3-D window, the upload photo picker: the browse screen's and the viewer's
// upload tabs open it, and so does the album editor's (main window command 1021). The current
// folder's photos lie on pages of 2 rows of 4 under the folder path bar and the four sort tabs;
// the photos picked sit in the selection tray along the bottom, which is empty whenever the
// screen opens. A tap on a photo, or a drag onto the tray, adds it; a tap on a tray photo
// removes it. OK hands the tray's photos to the upload (UploadPathList, main window command
// 1004). The viewer tab goes back to the screen that opened the picker, the album tab to a new
// album in the album editor. Built on the folder-grid screens' unit (scene/folder_grid_screen.h)
// and its sort tabs (scene/grid_sort_tabs.h). GUI thread only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "scene/folder_grid_screen.h"
#include "scene/grid_sort_tabs.h"
#include "scene/screen_controls.h"

namespace UploadPickerScreen {

enum Control : int {
    Background = 0,
    TitleBar = 1,
    PathBarStrip = 2,
    // 3 ... 6 the sort tabs, 7 ... 10 their highlighted looks (FolderGrid::SortTab).
    ViewerTab = 11,
    ViewerTabPressed = 12,
    AlbumTab = 13,
    AlbumTabPressed = 14,
    UploadTab = 15,
    UploadTabPressed = 16,  // the upload tab shown as the current one
    MinimizePressed = 17,
    ClosePressed = 18,
    PageBack = 19,
    PageForward = 20,
    TrayHintBar = 21,  // its rectangle is the tray area
    OkPressed = 22,
    TrayBar = 23,
    DeleteIcon = 24,  // the tray items' delete icon, never drawn itself
    TrayMask = 25,
    TrayScrollBack = 26,
    TrayScrollForward = 27,
    Windows = 28,
    WindowsPressed = 29,
    Cubeport = 30,
    CubeportPressed = 31,
    ControlCount = 32,
};
extern const ScreenControl Controls[ControlCount];

struct UploadPickerState {
    FolderGrid::GridScreen grid;
    // The sort tabs; the tab chosen stays for the whole run.
    FolderGrid::SortTabRow tabs;
};
extern UploadPickerState UploadPicker;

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
int OnPageBackClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnPageForwardClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnTrayTap(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// OK: with an empty tray, or without a connection (DialogCalls.connected), a message and
// nothing more (0); else UploadPathList holds the tray's photos in tray order and command 1004
// goes to the main window (1). UploadPathList is emptied first in every case.
int OnOkClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Back to the screen that opened the picker (Handover.PickerReturnScreen), the tray emptied;
// the viewer and the browse screen are told they come back from the picker.
int OnViewerTabClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A new album in the album editor (main window command 1020).
int OnAlbumTabClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The tray's photos in tray order (those leaving it left out).
std::vector<std::wstring> TrayPhotos();
// The sort tab chosen last: the list is read again in its order.
void ListInChosenOrder();

}  // namespace UploadPickerScreen

// Puts screen 7 into the screen table and registers its controls.
void InstallUploadPickerScreen();
