// Screen 0, the start screen of the 3-D window: the current folder as eight cards a page,
// scattered in piles or in a straight 4 x 2 grid, with title bar, tabs, path bar, page arrows
// and a bottom bar of buttons.
#pragma once

#ifdef PICTOVA_SCENE_ENGINE
#error "the scene engine reaches the browse screen only through SceneHooks (scene/scene_hooks.h)"
#endif

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "scene/folder_grid_screen.h"
#include "scene/scene_item.h"
#include "scene/screen_buffers.h"
#include "scene/screen_controls.h"
#include "scene/screen_kit.h"

namespace BrowseScreen {

constexpr int ControlCount = 35;
extern const ScreenControl Controls[ControlCount];

// The controls by number.
enum Control : int {
    TitleBar = 0,
    PathBarBackground = 1,
    PageBack = 4,
    PageForward = 5,
    BottomBar = 6,
    ArrangeScatteredPressed = 7,
    ArrangeStraight = 8,
    ArrangeStraightPressed = 9,
    FullScreenDisabled = 10,
    FullScreen = 11,
    RotateLeftDisabled = 12,
    RotateLeft = 13,
    RotateRightDisabled = 14,
    RotateRight = 15,
    ZoomInDisabled = 16,
    ZoomIn = 17,
    ZoomOut = 18,
    ZoomOutDisabled = 19,
    PlayDisabled = 20,
    Play = 21,
    Background = 22,
    ViewerTab = 23,
    ViewerTabPressed = 24,
    AlbumTab = 25,
    AlbumTabPressed = 26,
    UploadTab = 27,
    UploadTabPressed = 28,
    Windows = 29,
    WindowsPressed = 30,
    Cubeport = 31,
    CubeportPressed = 32,
    Minimize = 33,
    Close = 34,
};

// The vertex array: 16 card quads, then one quad per control.
constexpr int CardQuadCount = 16;
constexpr int VertexCount = 4 * (CardQuadCount + ControlCount);
constexpr int IndexCount = 6 * (CardQuadCount + ControlCount);

// What the viewer does for the browse screen; the viewer installs it. Before a photo opens:
// false, after telling the user why, when the viewer cannot show it (the browse screen stays).
struct ViewerHookTable {
    bool (*prepareToOpen)(int entry) = nullptr;
};

// A card held by the finger in the scattered arrangement.
struct CardDrag {
    bool active = false;
    bool rotate = false;  // grabbed near its edge: the card turns
    int item = -1;
    POINT last{};  // screen pixels
    DWORD pressTime = 0;  // the press message's own time
};

// The screen's state, one object (Browse). The cards themselves are the page items
// (page_items.h) and the list is the file list's (file_list.h).
struct BrowseState {
    CSceneItem controlItems[ControlCount];
    SceneVertex vertices[VertexCount];
    WORD indices[IndexCount];
    ScreenBuffers buffers;
    // Presses: the card dragged, where the last press was and the card under it (-1 for none),
    // and the pressed control.
    CardDrag drag;
    POINT pressPoint{};
    int pressEntry = -1;
    ControlPress press;
    // Which way the rotate screen turns the photos: 0 left, 1 right.
    int rotateDirection = 0;
    ViewerHookTable viewerHooks;
};
extern BrowseState Browse;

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

// Click handlers (window, WM_LBUTTONUP, wParam, lParam of the release). The chrome's are the
// screen kit's.
int OnPageBackClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnPageForwardClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnArrangeClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnFullScreenClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnRotateLeftClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnRotateRightClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnZoomInClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnZoomOutClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnPlayClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Pure rules, for the tests ----

// What a release after a press on the card area means: a horizontal flick of more than 150
// pixels inside the card band (between the path bar and the bottom bar) turns the page
// (leftward forward), as on the grid screens.
using FolderGrid::Gesture;
Gesture ClassifyFlick(POINT press, POINT release);

// A card drag released within this time is a tap.
constexpr DWORD TapMs = 200;
bool IsTap(DWORD pressTime, DWORD releaseTime);

// The move of a dragged card for a pointer move of (dx, dy) screen pixels at the zoom step.
struct DragOffset {
    float x, y;
};
DragOffset MoveDragOffset(int dx, int dy, int zoomStep);

// The rotation of a card turned about its centre by the pointer going from `last` to `now`
// (scene units): the old rotation plus the change of the pointer's angle taken the short way,
// reduced into [0, 2 pi). Nothing when the pointer is (almost) straight above or below the
// centre, now or before.
std::optional<float> RotateDragRotation(float rotation, POINT centre, POINT last, POINT now);

// The next zoom step, or the same one at the limits (0 is the farthest, -2 the nearest).
int ZoomedIn(int zoomStep);
int ZoomedOut(int zoomStep);

// What the screen shows, as visible bytes of the controls that change with the list.
struct LooksInput {
    int currentPage = 0;
    int pageCount = 0;
    bool hasList = false;     // there is a list (any entries)
    bool hasLoadedPhoto = false;  // some entry is a photo that did not fail to load
    int currentEntry = -1;
    int zoomStep = 0;
    int arrangement = 1;  // 0 straight, 1 scattered
    bool cubeportVisible = false;
};
struct Looks {
    bool pageBack, pageForward, straight, fullScreenDisabled, rotateDisabled, zoomInDisabled, zoomOutDisabled,
        playDisabled, windows, cubeport;
};
Looks ComputeLooks(const LooksInput& in);

// The control a press hits (-1 for none): the page arrows and the bottom bar's buttons, then the
// chrome; whether it becomes the pressed control (not a disabled button); the item shown as
// pressed (-1 for none), found in the screen's looks table.
struct ControlHit {
    int control = -1;
    bool pressed = false;
    int pressedLook = -1;
    bool hidesViewerTab = false;
};
// visible: the controls' visible bytes now; arrangement: 0 straight, 1 scattered.
ControlHit HitControl(POINT point, const BYTE* visible, int arrangement, bool cubeportVisible);

// Which entry Open acts on: the selected entry, or the page item's entry when nothing is
// selected (for the full-screen button also when the selection lies past the list).
int EntryToOpen(int currentEntry, int count, int slotEntry, bool fromButton);
enum class OpenAction { Nothing, Viewer, AlbumEditor };
// A photo always goes to the viewer and an album card to the album editor; each tells the user
// when it cannot show the file.
OpenAction DecideOpen(unsigned kind);
enum class PlayAction { Nothing, Slideshow, AlbumBook };
PlayAction DecidePlay(unsigned kind, bool loadFailed, bool isAlbumFile);

// Folder taps and the cards' draw order (in pile order here) are the grid screens'.
using FolderGrid::CardDrawOrder;
using FolderGrid::FolderToEnter;

// The pages to show when coming back from the viewer to the photo at `entry`: the pair saved
// when the viewer opened while it still holds the photo's page, else the photo's page with
// a neighbour.
struct PageReturn {
    int currentPage;
    int previousPage;
};
PageReturn PagesForEntry(int entry, int count, int savedCurrent, int savedPrevious);

}  // namespace BrowseScreen

// Puts screen 0 into the screen table and registers its controls.
void InstallBrowseScreen();
