// The folder-grid screens: the screens that show the current folder as pages of 2 rows of 4 cards
// under the folder path bar (the rotate screen, the album photo picker, the album browser, the
// save-as screen and the upload picker). Each keeps its own control table, looks and handlers;
// what they share is here:
//   - the card quads of a page laid out by the screen's CardGrid, its own copy of the pile
//     anchors (arrangement 0 the grid) swapped into PileAnchors for the visit (ScreenAnchors);
//   - the vertex and index arrays: 16 card quads, one quad per control, the tray template quad;
//   - the control transforms (ControlMotion: a scale and a start move per range of controls);
//   - the press on a control (HitRule: which controls a press tries, in order), the photo picked
//     into DragCopyItem, dragged and dropped onto the tray or tapped into it, folder taps, the
//     swipe, message 2135 and the path bar;
//   - the tray's layout (SixSlotTray, EightSlotTray) and its bars: the hint bar while the tray is
//     empty, the plain bar, the mask and arrows (their pictures: scene/grid_screen_images.h);
//   - a frame's drawing and the input's skeleton (GridFrame: RenderGridScreen, HandleGridInput).
// A screen that sorts its list has the sort tabs of scene/grid_sort_tabs.h.
// The browse screen shares the swipe rule, the draw order, folder taps, message 2135 and the path
// bar.
//
// How a grid screen uses it (album/screen_album_picker.cpp is the example):
//   1. its controls, motions and hit rules as constant tables, one GridScreenParts naming them
//      (with a tray, its layout);
//   2. one GridScreen object (made from the parts) in its state;
//   3. Create: CreateGridScreen; Activate: ActivateGridScreen then its own looks (and, with a
//      tray, ActivateGridTray); Leave, Destroy, InvalidateDevice, RestoreDevice and
//      UpdateVertexBuffer call the Grid functions of the same name;
//   4. one GridFrame naming its page arrows, the controls it draws over and under the cards and
//      its hooks; HandleInput calls HandleGridInput and Render RenderGridScreen with it.
// GUI thread only.
#pragma once

#ifdef PICTOVA_SCENE_ENGINE
#error "the scene engine reaches the browse screen only through SceneHooks (scene/scene_hooks.h)"
#endif

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/file_kind.h"
#include "scene/file_list.h"
#include "scene/scene_hooks.h"
#include "scene/scene_item.h"
#include "scene/screen_buffers.h"
#include "scene/screen_controls.h"

struct CSelectionTray;
struct ScreenKit;

namespace FolderGrid {

// ---- Geometry ----

// Where a page's cards lie, in screen pixels: the card of row r and column c spans x from
// left + c x stepX to that plus width, and y from top + r x stepY to that plus height.
struct CardGrid {
    float left, stepX, width;
    float top, stepY, height;
};
// The grids of the screens.
inline constexpr CardGrid RotateGrid{56.8f, 242.8f, 186.0f, 117.33333f, 196.33333f, 180.0f};
inline constexpr CardGrid PickerGrid{39.797333f, 247.05067f, 207.25334f, 106.0f, 202.0f, 201.0f};
inline constexpr CardGrid AlbumBrowserGrid{56.8f, 242.8f, 186.0f, 153.33333f, 178.33333f, 180.0f};

constexpr int PageQuadCount = 16;
// A card's texture extents: the 232 x 225 card in its 256 x 256 texture.
constexpr float CardU = 0.90625f;
constexpr float CardV = 0.87890625f;

// The quad of slot k (0 ... 7, row k / 4, column k % 4) at z 300, in the scene's vertex order;
// slots 8 ... 15 are the same quads 1024 to the right.
void WriteCardQuad(SceneVertex* quad, const CardGrid& grid, int slot);
// The centre of slot k's quad (0 ... 7) at z 300, scales 1, rotation 0, not moving.
SceneTransform SlotCentre(const CardGrid& grid, int slot);

// The vertex array of a grid screen: the 16 card quads, one quad per control (texture 0 to 1),
// then the tray template quad (a copy of slot 0's); the index array draws every quad.
int GridVertexCount(int controlCount);
int GridIndexCount(int controlCount);
int TemplateQuad(int controlCount);
void WriteGridVertices(SceneVertex* vertices, const CardGrid& grid, const ScreenControl* controls, int controlCount);
void WriteGridIndices(WORD* indices, int controlCount);

// ---- Anchors ----

// The program's pile anchors while a grid screen is current: the table it replaced.
extern SceneTransform SavedPileAnchors[8][2];

// A grid screen's own copy of the pile anchors: arrangement 0 is its grid, arrangement 1 the
// scattered anchors copied from the browse screen's table. SwapIn puts it into PileAnchors for
// the visit (saving the table and arrangement it replaced, the arrangement then straight) and
// SwapOut takes it back out, keeping what the visit changed. Swapping in twice keeps the first
// saved table, swapping out without a visit does nothing.
struct ScreenAnchors {
    SceneTransform own[8][2]{};
    int savedArrangement = 0;
    bool swappedIn = false;

    void Make(const CardGrid& grid);
    void SwapIn();
    void SwapOut();
};

// ---- Control transforms ----

// Where a control starts when the screen is activated: at its end transform, or moved off by its
// own width or height.
enum class StartMove { None, Left, Right, Down };
// One row of a screen's transform table: controls first ... last. The end transform is the
// rectangle's centre (x = (left + right) / 2 - 512, y = 300 - (top + bottom) / 2, whole-number
// halvings; (left + right + 1) / 2 with roundUpX) at z 300, rotation 0, uniform scale.
struct ControlMotion {
    int first;
    int last;
    float scale;
    StartMove start;
    bool roundUpX = false;
};
struct ControlTransforms {
    SceneTransform start;
    SceneTransform end;
};
// The transforms of a control; a control no row names gets scale 0.25 and no start move.
ControlTransforms TransformsOf(int control, const RECT& rect, const ControlMotion* motions, int motionCount);

// ---- Presses ----

// When a control takes part in a press's hit test.
enum class HitWhen {
    Always,
    TrayScrolls,     // the tray holds more photos than it shows
    CubeportShown,   // the launcher switch to the Windows desktop
    CubeportHidden,  // the launcher switch to the 3-D launcher
};
struct HitRule {
    int control;
    HitWhen when;
    bool pressedLook;  // the control's item is its pressed look, shown while pressed
};
struct HitState {
    int trayCount = 0;
    int traySlots = 6;
    bool cubeportVisible = false;
};
// The first rule whose control lies under the point and applies now, or null.
const HitRule* HitControl(const HitRule* rules, int ruleCount, const ScreenControl* controls, POINT point,
                          const HitState& state);

// The page item (0 ... 15) of an entry hit on the current page: entry mod 8, plus 8 when the
// items hold the current page in their higher group.
int SlotOfHitEntry(int entry, int currentPage, int previousPage, int pageCount);
// Whether a photo may be picked into the tray: a photo whose card did not fail, not yet in the
// tray.
bool MayPick(const CFileItem& entry, bool inTray);
// The drag copy jumps under the finger at the first move: a quarter of the scene point and its
// depth (four times nearer the eye), an eighth of its scales, no rotation.
SceneTransform LiftedDragKey(SceneTransform key, POINT scenePoint);
// The drag copy's move for a pointer move of (dx, dy) screen pixels: a quarter, y upwards.
SceneTransform DragStep(int dx, int dy);
// What a released pick does: a tap adds the photo at the end of the tray, a drag adds it where it
// is dropped when the release lies on the tray area, else nothing.
enum class PickRelease { Nothing, AddAtEnd, AddAtPoint };
PickRelease ReleasePick(bool moved, bool onTray);

// ---- Swipes and draw order ----

// A horizontal swipe of more than 150 pixels (and more than it goes up or down) with both ends
// inside the area (right and bottom edges excluded) turns the page; leftward forward.
enum class Gesture { None, FlickForward, FlickBack };
Gesture ClassifySwipe(POINT press, POINT release, const RECT& area);
// The grid screens' swipe area: between the path-bar strip and the tray area.
inline constexpr RECT GridSwipeArea{0, 101, 1023, 507};

// The page items drawn, bottom first: the group that slides out below the group shown, each in
// the given order of the 8 slots (the browse screen's pile order; the grid screens' slot order),
// items past the list left out.
std::vector<int> CardDrawOrder(int currentPage, int previousPage, int pageCount, int count, const int* slotOrder);
// Slots 0 ... 7 in order.
extern const int SlotOrder[8];

// ---- The tray's bars ----

// Which of the tray's bars show: the hint bar while the tray is empty; else the plain bar, and
// the mask with the scroll arrows while the tray holds more photos than it shows.
struct TrayBars {
    bool hintBar;
    bool bar;
    bool maskAndArrows;
};
TrayBars TrayBarsFor(int trayCount, int traySlots);

// ---- Folders ----

// The folder a tap on a folder-like entry enters (its path and a backslash); nothing when it
// would not fit a path of 259 characters or the entry names no path.
std::optional<std::wstring> FolderToEnter(const std::wstring& entryPath);
// Before a screen opens a path: whether it can (the user is told when not).
PathCheck CheckPath(const std::wstring& path);
// Lists a folder: CurrentFolder and CurrentFileMask set, the list read, the path bar following.
void ShowFolder(const std::wstring& folder, FileKind mask);
// Message 2135, the path bar chose CurrentFolder: the list read again unless the folder is gone.
// True when it was.
bool ReloadChosenFolder();
// The folder path bar at the top of the screen, made by the first screen that shows it.
void ShowFolderPathBar();
// Screen switches through the scene hooks.
void SwitchTo(int screen);

// ---- A grid screen ----

// How a screen lays its tray out: the slots it shows, their spacing, the first slot's thumbnail
// and delete-icon rectangles, and the x range (both ends inclusive) in which a tap on the tray's
// area removes the photo under it: over the slots, not over the buttons beside them.
struct GridTrayLayout {
    int slots;
    int spacing;
    RECT firstThumb;
    RECT firstDelete;
    int tapLeft;
    int tapRight;
};
// The rotate screen and the album photo picker show 6 slots, the upload picker 8.
inline constexpr GridTrayLayout SixSlotTray{6, 105, {50, 520, 125, 595}, {100, 520, 138, 560}, 22, 682};
inline constexpr GridTrayLayout EightSlotTray{8, 94, {50, 520, 125, 595}, {100, 520, 138, 560}, 25, 778};
// Lays the tray's slots out: their rectangles and the number shown.
void LayOutTray(CSelectionTray& tray, const GridTrayLayout& layout);
// Whether a tap at x on the tray's area removes a photo: inside the layout's tap range, with
// photos in the tray.
bool TrayTapRemoves(int x, int trayCount, const GridTrayLayout& layout);

// What a grid screen is made of: its number, controls, transform table and press rules, its card
// grid and its tray (the tray area, its delete-icon template and the controls of its bars; -1
// for a screen without a tray; and the tray's layout).
struct GridTrayControls {
    int area = -1;     // the tray bar with the hint; its rectangle is the tray area
    int bar = -1;      // the bar without the hint
    int mask = -1;     // the mask with the buttons over the tray beyond its last slot
    int back = -1;     // the scroll arrows
    int forward = -1;
    int deleteIcon = -1;  // never drawn itself
    GridTrayLayout layout{};
};
struct GridScreenParts {
    int screen;
    const ScreenControl* controls;
    int controlCount;
    const ControlMotion* motions;
    int motionCount;
    const HitRule* hitRules;
    int hitRuleCount;
    CardGrid grid;
    GridTrayControls tray;
    int pathBarStrip;  // the strip under the path bar: a press slides over it without dropping
    FileKind fileMask;  // the kinds the screen lists
    RECT swipeArea = GridSwipeArea;  // where a swipe turns the page (ClassifySwipe)
};

// A press in progress on a grid screen.
struct GridPointer {
    const HitRule* pressed = nullptr;  // the control pressed, null for none
    POINT press{};
    POINT last{};
    bool moved = false;
    bool dragging = false;  // a photo is picked up into DragCopyItem
    int pressedSlot = -1;
    int pickedEntry = -1;
};

struct GridScreen {
    explicit GridScreen(const GridScreenParts& parts);

    const GridScreenParts& parts;
    std::unique_ptr<CSceneItem[]> controlItems;
    std::vector<SceneVertex> vertices;
    std::vector<WORD> indices;
    ScreenBuffers buffers;
    ScreenAnchors anchors;
    GridPointer pointer;
    bool trayHintShown = false;  // the last frame switched to the hint bar
    // The tray as the last frame showed it: its photos moving, and when at rest its count and
    // first visible photo.
    bool trayMoving = false;
    int trayRestCount = -1;
    int trayRestFirst = -1;

    CSceneItem& item(int control) { return controlItems[control]; }
};

// Create: the anchors, arrays, control items with their textures, buffers and transforms, the
// blend states, the list of the screen's kinds and the path bar; the caller activates.
void CreateGridScreen(GridScreen& screen);
// Activate: the anchors swapped in (the cards fly into the grid), the control textures, every
// control from its start to its end transform, the tray template on the screen's quad, the
// geometry bound, the texture coordinates and the path bar.
void ActivateGridScreen(GridScreen& screen);
// The tray laid out as the screen's parts say, its delete icon the screen's, filled with the
// paths in order (the first path first), its loader asked for them, and its bars shown.
void ActivateGridTray(GridScreen& screen, const std::vector<std::wstring>& paths);
// Leave: the anchors swapped out, the control items released, the tray emptied.
void LeaveGridScreen(GridScreen& screen);
void DestroyGridScreen(GridScreen& screen);
void InvalidateGridScreen(GridScreen& screen);
void RestoreGridScreen(GridScreen& screen);
void UpdateGridVertexBuffer(GridScreen& screen, int firstVertex, int count);
void BindGridGeometry(const GridScreen& screen);

// Input is ignored while the current page slides in or a tray item moves.
bool GridInputBlocked();
// The entry of the list whose card lies under a point of the window, -1 for none.
int HitEntry(POINT screenPoint);
// The pointer messages: 1 when the screen handled the message. A release on a control runs its
// click handler; a release after a swipe turns the page through the screen's page arrows
// (pageBack, pageForward: the click handlers).
int GridButtonDown(GridScreen& screen, POINT point);
int GridMouseMove(GridScreen& screen, POINT point);
int GridButtonUp(GridScreen& screen, HWND window, POINT point, WPARAM wParam, LPARAM lParam, ClickHandlerFn pageBack,
                 ClickHandlerFn pageForward);
// Message 2135.
int GridPathBarChosen();
// The page arrows: a page turn when the arrow shows and there is a page that way.
int TurnGridPage(GridScreen& screen, int arrow, bool forward);
// The tray area's click: the photo under the release leaves the tray when the release lies in
// the layout's tap range; the index of the tray item that leaves, or -1.
int TapGridTray(const GridScreen& screen, POINT point);

// Render's parts: the page items in slot order and the arrows' visibility; the drag copy, the
// tray and its bars.
void DrawGridCards(GridScreen& screen, float seconds, int pageBack, int pageForward);
void DrawGridTray(GridScreen& screen, float seconds);
// Shows the tray's bars for the tray now.
void ShowTrayBars(GridScreen& screen);

// ---- A grid screen's frame and input ----

// A list of control numbers, from a constant array.
struct ControlList {
    const int* controls = nullptr;
    int count = 0;

    constexpr ControlList() = default;
    template <int N>
    constexpr ControlList(const int (&list)[N]) : controls(list), count(N)
    {
    }
};

// A grid screen's own part of its input, each hook optional. The press, move and release hooks
// run first: 0 or more ends the message with that answer, -1 hands it on to the grid
// (GridButtonDown, GridMouseMove, GridButtonUp). After GridButtonDown, `pressed` gives the
// message's answer from the grid's.
struct GridInputHooks {
    bool (*busy)() = nullptr;  // while true the screen ignores the pointer
    int (*buttonDown)(POINT point) = nullptr;
    int (*pressed)(POINT point, int handled) = nullptr;
    int (*mouseMove)(POINT point) = nullptr;
    int (*buttonUp)(HWND window, POINT point) = nullptr;
    // The list was read again for the path bar's folder (message 2135), or a release on the grid
    // entered another folder.
    void (*folderChanged)() = nullptr;
};

// What a grid screen draws and how it takes input, beyond what GridScreenParts say: its page
// arrows (shown by DrawGridCards, their click handlers turned by a swipe), the controls drawn
// in a frame, in order (`opaque` first without blending, then blended `under` the cards and
// `over` the cards and the tray), a hook run just before `over` is drawn, and its input hooks.
struct GridFrame {
    int pageBack;
    int pageForward;
    ControlList opaque;
    ControlList under;
    ControlList over;
    void (*beforeOver)() = nullptr;
    GridInputHooks input{};
};

// Render: one frame (nothing without a device): cleared, the frame's controls, the cards, the
// drag copy and the tray (for a screen with one), the launcher switch's look and the path bar;
// then presented.
void RenderGridScreen(GridScreen& screen, const ScreenKit& kit, const GridFrame& frame, float seconds);
// HandleInput: the pointer messages (points in the 3-D window's pixels) and message 2135,
// through the frame's hooks; ignored while GridInputBlocked or the screen's busy hook says so.
int HandleGridInput(GridScreen& screen, const GridFrame& frame, HWND window, UINT message, WPARAM wParam,
                    LPARAM lParam);

}  // namespace FolderGrid
