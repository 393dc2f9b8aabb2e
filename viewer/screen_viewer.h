// Screen 2 of the 3-D window: one entry of the folder list full screen (a photo, or an album's
// cover), with a title bar, an edit bar, a bottom toolbar, side arrows and the contrast panel.
// Every function runs on the GUI thread.
#pragma once

#include <windows.h>
#include <string>

#include "scene/scene_item.h"
#include "scene/screen_controls.h"
#include "touchpanel/touch_report.h"
#include "viewer/viewer_geometry.h"

namespace ViewerScreen {

constexpr int ControlCount = 68;
constexpr int QuadCount = ControlCount + 1;  // the photo, then one quad per control

// Control numbers.
enum : int {
    MinimizeButton = 0,
    CloseButton = 1,
    LauncherWindowsLook = 2,
    LauncherCubeportLook = 3,
    SaveButton = 4,
    SaveAsButton = 5,
    PrintButton = 6,
    ViewerTab = 7,
    AlbumTab = 8,
    UploadTab = 9,
    ListButton = 10,
    WholeButton = 11,
    FitWidthButton = 12,
    FitHeightButton = 13,
    RotateLeftButton = 14,
    RotateRightButton = 15,
    ZoomInButton = 16,
    ZoomOutButton = 17,
    PlayButton = 18,
    ContrastButton = 19,
    InertArea = 20,
    PreviousArrow = 21,
    NextArrow = 22,
    ContrastKnob = 23,
    ContrastPanel = 24,
    TitleBar = 28,
    EditBar = 29,
    BottomBar = 30,
    PhotoArea = 31,
};
// Looks of a button.
constexpr int LookDisabled = 0;
constexpr int LookNormal = 1;
constexpr int LookPressed = 2;

// Messages the screen sends.
constexpr UINT CommandExit = 1001;
constexpr UINT CommandMinimize = 1002;
constexpr UINT CommandOpenInEditor = 1003;
constexpr UINT CommandPrintFile = 1014;
constexpr UINT MessageNothingToShow = 2144;

extern const ScreenControl Controls[ControlCount];

// Screen table slots.
int HandleInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int Create();
void Activate();
int Render(float elapsed);
void Leave();
void Destroy();
void RestoreDevice();
void InvalidateDevice();
void UpdateVertexBuffer(int firstVertex, int count);

// Looks: the item of a button's look (-1 when it has none), and the look shown.
int LookItem(int button, int look);
void SetControlState(int look, int control);
bool IsControlEnabled(int button);
void ReleaseControl();
void ShowPanel(int show, int which);

// Photos.
void OpenSelectedPhoto();
bool PreloadNeighbour(int entry, bool forward);
void SaveContext();
void RestoreContext();
void RunAction();
void RunActionCode(ViewerGeometry::Action action);
RECT GetPhotoScreenRect();
bool IsPointOnPhoto(int x, int y);
bool PhotoExceedsScreen();
bool ClampPan(int* dx, int* dy);
int GetRotationDegrees();
void UpdateZoomButtons(float scale);
void UpdateFitButtons(unsigned kind);
// The photo texture from the edited bitmap (or the photo bitmap) fitted to 1024 x 600.
void CreateViewerTexture();
// The current entry's kind (0 without entry) and path (empty without entry).
unsigned CurrentKind();
std::wstring CurrentPath();
bool IsAlbumEntry();
// The shown photo's whole image (an album's cover), decoded on first use; null when it
// cannot be read.
GpBitmap* CurrentPhotoBitmap();
// True when the shown photo could be read (its texture was made from it) or the album's
// cover was read.
bool PhotoLoaded();

// Gestures and touch.
int OnGesture(WPARAM wParam, LPARAM lParam);
// The touch panel's reports, handed over to the GUI thread (see touch_pinch.h).
void OnTouchReport(const TouchReport& report);
void EndPinch();
// Something moves (the photo, the bottom bar or the contrast panel): input waits.
bool SomethingMoves();

// Click handlers.
int OnMinimizeClick(HWND, UINT, WPARAM, LPARAM);
int OnCloseClick(HWND, UINT, WPARAM, LPARAM);
int OnLauncherClick(HWND, UINT, WPARAM, LPARAM);
int OnViewerTabClick(HWND, UINT, WPARAM, LPARAM);
int OnAlbumTabClick(HWND, UINT, WPARAM, LPARAM);
int OnUploadTabClick(HWND, UINT, WPARAM, LPARAM);
int OnListClick(HWND, UINT, WPARAM, LPARAM);
int OnFullScreenClick(HWND, UINT, WPARAM, LPARAM);
int OnFitWidthClick(HWND, UINT, WPARAM, LPARAM);
int OnFitHeightClick(HWND, UINT, WPARAM, LPARAM);
int OnRotateLeftClick(HWND, UINT, WPARAM, LPARAM);
int OnRotateRightClick(HWND, UINT, WPARAM, LPARAM);
int OnZoomInClick(HWND, UINT, WPARAM, LPARAM);
int OnZoomOutClick(HWND, UINT, WPARAM, LPARAM);
int OnPlayClick(HWND, UINT, WPARAM, LPARAM);
int OnPreviousClick(HWND, UINT, WPARAM, LPARAM);
int OnNextClick(HWND, UINT, WPARAM, LPARAM);
int OnBarPress(HWND, UINT, WPARAM, LPARAM);
int OnPhotoArea(HWND, UINT, WPARAM, LPARAM);

// A text of the language module.
std::wstring Text(UINT id);
// Moves to another screen through the program's screen switch.
void Switch(int screen);

}  // namespace ViewerScreen

extern CSceneItem ViewerControlItems[ViewerScreen::ControlCount];
extern CSceneItem ViewerPhotoItem;
extern CSceneItem ViewerPreloadItem;
extern SceneVertex ViewerVertices[4 * ViewerScreen::QuadCount];

// Puts screen 2 into the screen table and registers its controls.
void InstallViewerScreen();
