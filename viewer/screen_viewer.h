// Screen 2 of the 3-D window: one entry of the folder list full screen (a photo, or an album's
// cover), with a title bar, an edit bar, a bottom toolbar, side arrows and the contrast panel.
//
// The screen's functions live in the namespace ViewerScreen (the name ScreenViewer is the screen
// number); its edits are in viewer_edits.cpp. Every function runs on the GUI thread.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

#include "foundation/doorbell.h"
#include "foundation/gdiplus_handles.h"
#include "scene/file_list.h"
#include "scene/scene_item.h"
#include "scene/screen_buffers.h"
#include "scene/screen_controls.h"
#include "scene/screen_kit.h"
#include "touchpanel/touch_report.h"
#include "viewer/viewer_geometry.h"
#include "viewer/viewer_gestures.h"
#include "viewer/viewer_photo.h"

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
// Pressed looks are items 32 ... 51 (32 + the button's number), disabled looks 53 ... 65.
constexpr int FirstPressedLook = 32;

extern const ScreenControl Controls[ControlCount];

// What the screen does to the world outside it; tests replace the parts they watch.
struct Platform {
    // The skinned message box: the button pressed.
    int (*messageBox)(const wchar_t* text, HWND parent, int type);
    // The busy pop-up around saving and contrast.
    void (*showBusy)(const wchar_t* text);
    void (*finishBusy)(const wchar_t* finalText, bool showSuccess);
    // GetGestureInfo: Wine has no gestures, so a test feeds the records.
    GetGestureInfoFn getGestureInfo;
};
Platform DefaultPlatform();

// The viewer as the save-as, album and upload tabs leave it, put back when they return.
struct SavedContext {
    SceneTransform controls[ControlCount];
    BYTE visible[ControlCount] = {};
    SceneTransform photo;
    std::wstring folder;
    std::vector<CFileItem> entries;
    bool saved = false;
};

// What the screen's handlers keep from message to message (Activate and the photo changes reset
// what they say; a test starts from State{}).
struct State {
    // Press and screen state: a button's press (a control of the looks table), and the press
    // of the arrows, bars, photo area and contrast panel (-1 for none).
    ControlPress buttonPress;
    int pressedControl = -1;
    int toolbarsShown = 0;
    int contrastPanelShown = 0;
    int preloadForward = 1;  // 1 when the last photo change went forward
    int preloadReady = 0;    // the preload item holds a usable neighbour
    int preloadPending = 0;  // preload the neighbour once the current change has finished
    int photoChanging = 0;
    int photoDrawnOnce = 0;
    int toolbarHidePending = 0;
    POINT pressPoint{-1, -1};  // (-1, -1) for none
    POINT lastPointerPoint{-1, -1};
    int draggingPhoto = 0;
    ZoomGestureTracker gestureTracker;
    PinchTracker pinch;

    // Photo geometry.
    int fitMode = ViewerGeometry::FitFree;
    float fitScaleX = 1.0f;
    float fitScaleY = 1.0f;
    BYTE photoIsWide = 0;
    ViewerGeometry::Action action = ViewerGeometry::Action::None;

    // The current entry's full image (an album's cover preview); the photo fitted to the screen,
    // made once per photo as the base of every contrast step; and the contrast-adjusted copy of
    // that screen-sized picture, the one shown. The full image gets the contrast only when a
    // copy is saved, saved as or printed.
    BitmapPtr photoBitmap;
    BitmapPtr screenBitmap;
    BitmapPtr editedBitmap;
    // The whole photo is decoded only when an edit or a save needs it: paging through photos
    // shows their textures, made at screen size, and never waits for a full-size decode.
    bool photoBitmapPending = false;
    // The photo a tap on the browse screen opens, decoded at screen size before the switch
    // (PrepareToOpen), so that opening does not decode it again: its entry, path, size and its
    // texture, made while it decoded (its pixels stay only when no texture could be made then).
    int preparedEntry = -1;
    std::wstring preparedPath;
    ViewerPhoto::ScreenPhoto preparedPhoto;
    ComPtr<IDirect3DTexture9> preparedTexture;

    // Edits.
    int contrastChanged = 0;
    int rotationChanged = 0;
    int contrastValue = 0;         // -10 ... 10, the knob's value
    int appliedContrastValue = 0;  // the value the edited bitmap carries
    int draggingContrastKnob = 0;
    int contrastTapMark = 0;
    float contrastValueAnchorX = 0;  // where the value text stands (scene units)
    float contrastValueAnchorY = 0;
    SceneTransform savedKnobTransform;

    // The rotated, edited copy handed to the save-as screen (which then owns it), and the path
    // of the photo it was made from.
    BitmapPtr saveAsBitmap;
    std::wstring saveAsSourcePath;
    // The print copy the viewer wrote last: the only file the print command may delete
    // afterwards.
    std::wstring printCopyPath;

    SavedContext context;
};

// The search for the neighbour to preload (GUI thread): where it started and which way it goes,
// the entry it tries and how many it has tried. While decoding, the candidate's photo decodes on
// the decoder's thread as its last request.
struct NeighbourSearch {
    int from = 0;
    bool forward = true;
    int candidate = 0;
    int tried = 0;
    bool decoding = false;
    std::wstring path;  // the candidate's file, checked against the list when its photo comes
};

// The screen, one object (Viewer): its state, its seams, and its scene items and geometry (the
// photo's quad, then one quad per control), which live as long as the program.
struct ViewerState {
    ViewerState();

    State state;
    Platform platform = DefaultPlatform();
    CSceneItem controlItems[ControlCount];
    CSceneItem photoItem;
    CSceneItem preloadItem;
    SceneVertex vertices[4 * QuadCount];
    WORD indices[6 * QuadCount];
    ScreenBuffers buffers;
    // The quads as last handed to the vertex buffer. An upload waits for the frames still drawing
    // from the buffer, so quads that did not change are not uploaded again (an open mostly changes
    // none, or only the photo's, uploaded while the photo decodes). Cleared with the buffer.
    std::vector<SceneVertex> uploadedVertices;
    // Each control's shown and hidden place.
    ViewerGeometry::ControlPlaces places[ControlCount];
    // The decoder of the viewer's photos (a tapped one, and the neighbours of the one shown), made
    // on first use and kept until the screen is destroyed. It rings photoBell, whose answer takes
    // a neighbour's photo on the GUI thread.
    std::unique_ptr<ViewerPhoto::ScreenPhotoDecoder> decoder;
    Doorbell photoBell;
    NeighbourSearch search;
};
extern ViewerState Viewer;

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

// Looks (LookDisabled, LookNormal, LookPressed of the screen kit), by the screen's looks table.
void SetControlState(int look, int control);
bool IsControlEnabled(int button);
// Drops a button's press: it shows its resting look and does not act.
void ReleaseControl();
void ShowPanel(int show, int which);

// Photos.
// Before the browse screen opens the entry: a photo is decoded for the screen. False, after
// telling the user why (damaged, not a picture, too large), when it cannot be shown.
bool PrepareToOpen(int entry);
void OpenSelectedPhoto();
// The neighbour of the entry in the direction into the preload item, waiting for its decode;
// false (the user told there is nothing to show) when no entry that way can be shown.
bool PreloadNeighbour(int entry, bool forward);
// True while the neighbour to preload decodes on the decoder's thread; the preload item gets it
// from the message loop, once the decoder rings.
bool PreloadDecoding();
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

// Edits (viewer_edits.cpp): the contrast panel, the modified test, the save prompt, saving over
// the file, and the hand-over of a copy to the save-as screen and to printing.
bool IsModified();
// Drops the pending edits' flags; the save-as screen calls it after it wrote the photo.
void ClearEditFlags();
// Closes the panel at once and puts the knob back to rest; edits and flags are the caller's.
void ResetContrastPanel();
void ShowContrastPanel(int show);
// Whether the photo adjusted to the knob's value is shown.
enum class ContrastResult : int { NotApplied = 0, Shown = 1 };
ContrastResult ApplyContrast(HWND window);
// The shown photo fitted to the screen, the picture the contrast steps work on; made on first
// use (at the latest when the contrast panel opens), null when the photo cannot be read.
GpBitmap* ScreenPhotoBitmap();
// The release step of a knob drag, for every button release anywhere on the screen.
void EndKnobDrag(HWND window);
// What the save prompt decided: the photo was saved, it is left without saving, or the user
// stays on it. The numbers are the message box's buttons.
enum class SaveAnswer : int { Saved = 7, Discard = 8, Stay = 9 };
// Asks before an edited photo is left.
SaveAnswer AskSaveChanges(HWND window, UINT actionText, int finish);
// The rotated, edited copy into Viewer.state.saveAsBitmap and the entry's path into
// Viewer.state.saveAsSourcePath.
bool MakeSaveCopy();
// Writes the edited photo over the entry's file (through a file beside it, so a failure leaves
// the old file whole). A JPEG keeps its metadata; a quarter turn alone is made losslessly where
// the photo's size allows. The edit flags are cleared only when the file was written.
bool SaveEditsOverFile();
// Save as and print: the steps after the button's release, for tests without a press.
void StartSaveAs();
bool PrintCopy(HWND window);
// Before the save button takes a press: false, after telling the user, when the photo's file is
// gone.
bool SaveButtonMayPress();

// Gestures and touch.
int OnGesture(WPARAM wParam, LPARAM lParam);
// The touch panel's reports, handed over to the GUI thread (see touch_pinch.h).
void OnTouchReport(const TouchReport& report);
void EndPinch();
// Something moves (the photo, the bottom bar or the contrast panel): input waits.
bool SomethingMoves();

// Click handlers. A button's (a control of the looks table) runs on the release that acts; the
// arrows, bars, photo area and contrast panel get every pointer message over them. The chrome's
// are the screen kit's.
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
int OnContrastClick(HWND, UINT, WPARAM, LPARAM);
int OnContrastDrag(HWND, UINT, WPARAM, LPARAM);
int OnSaveClick(HWND, UINT, WPARAM, LPARAM);
int OnSaveAsClick(HWND, UINT, WPARAM, LPARAM);
int OnPrintClick(HWND, UINT, WPARAM, LPARAM);

// Moves to another screen through the program's screen switch.
void Switch(int screen);

}  // namespace ViewerScreen

// Puts screen 2 into the screen table and registers its controls.
void InstallViewerScreen();
