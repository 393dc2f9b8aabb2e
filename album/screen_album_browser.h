// Screen 8 of the 3-D window, the album browser: the album editor's menu Open leads here to
// choose the album to open. The current folder's sub-folders and album files lie on pages of
// 2 rows of 4 cards under the folder path bar; four sort tabs order them by creation time, name,
// kind or size; a tap on an album opens it in the album editor, a tap on a folder enters it, and
// cancel goes back to the editor with nothing opened.
//
// The screen's functions live in the namespace AlbumBrowserScreen (ScreenAlbumBrowser is the
// screen number). Built on the folder-grid screens' unit (scene/folder_grid_screen.h) with their
// sort tabs (scene/grid_sort_tabs.h), without their selection tray. GUI thread only.
#pragma once

#include <windows.h>

#include <string>

#include "scene/folder_grid_screen.h"
#include "scene/grid_sort_tabs.h"
#include "scene/scene_hooks.h"
#include "scene/screen_controls.h"
#include "scene/screen_kit.h"

namespace AlbumBrowserScreen {

constexpr int ControlCount = 26;

// Control numbers; the sort tabs 3 ... 6 and their highlights 7 ... 10 are FolderGrid::SortTab's.
enum Control : int {
    Background = 0,
    TitleBar = 1,
    PathBarStrip = 2,
    MinimizePressed = 11,
    ClosePressed = 12,
    PageBack = 13,
    PageForward = 14,
    BottomBar = 15,
    CancelPressed = 16,
    // 17 ... 21 are the tray's parts on the other folder screens, never shown here: the tray
    // bar, its delete icon, its mask and its arrows.
    TrayBar = 17,
    TrayDeleteIcon = 18,
    TrayMask = 19,
    TrayBack = 20,
    TrayForward = 21,
    Windows = 22,
    WindowsPressed = 23,
    Cubeport = 24,
    CubeportPressed = 25,
};
// The cancel button: its pressed look is control 16, its normal look lies on the bottom bar.
constexpr int Cancel = CancelPressed;

extern const ScreenControl Controls[ControlCount];
// The bottom bar with the cancel button's normal look on it.
BitmapPtr BuildAlbumBrowserBarImage();

// The tab the browser sorts by (3 ... 6): kept for the whole run, with AlbumBrowserSortKind
// (scene/file_list.h) the order it stands for.
extern int AlbumBrowserSortTab;

// What the screen does to the world outside it; tests replace the parts they watch.
struct Platform {
    // Before a path opens: whether it can (the user is told when not).
    PathCheck (*checkPath)(const std::wstring& path);
    // WM_COMMAND to the main window, posted.
    void (*postCommand)(int command, LPARAM lParam);
    // The skinned message box: the button pressed.
    int (*messageBox)(const wchar_t* text, HWND parent, int type);
};
Platform DefaultPlatform();

// The screen, one object (Browser): the grid screen it stands on, its row of sort tabs and its
// seams.
struct AlbumBrowserState {
    FolderGrid::GridScreen grid;
    FolderGrid::SortTabRow tabs;
    Platform platform;
};
extern AlbumBrowserState Browser;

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

// A tab chosen: the browser sorts by it from now on and lists its folder again in that order; a
// folder gone meanwhile is told and the top level listed.
void ListInChosenOrder();

// An album card tapped: when its file is there, EditorPath names it and the main window is asked
// to open it in the album editor (WM_COMMAND 1016, lParam the window); false, after the user was
// told, when it is gone.
bool OpenAlbum(HWND window, const std::wstring& path);

// Click handlers (window, WM_LBUTTONUP, wParam, lParam of the release).
// Close and cancel: back to the album editor with EditorPath empty (WM_COMMAND 1016).
int OnCancelClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnPageBackClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnPageForwardClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace AlbumBrowserScreen

// Puts screen 8 into the screen table and registers its controls.
void InstallAlbumBrowserScreen();
