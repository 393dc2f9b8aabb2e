// Screen 3 of the 3-D window: the photos of the current list full screen, one after the other,
// each arriving with the chosen transition after the chosen delay. A tap shows a toolbar (fit
// buttons, pause and play, close, delay and effect with their sub-menus) and two side arrows,
// which hide again by themselves; while paused a horizontal swipe changes the photo.
//
// The screen's functions live in the namespace SlideshowScreen (the name ScreenSlideshow is the
// screen number). Everything runs on the GUI thread.
#pragma once

#include <windows.h>
#include <array>

#include "foundation/program_messages.h"
#include "scene/scene_item.h"
#include "scene/screen_buffers.h"
#include "scene/screen_controls.h"
#include "scene/screen_kit.h"
#include "viewer/slideshow_effects.h"
#include "viewer/slideshow_photos.h"

namespace SlideshowScreen {

constexpr int ControlCount = SlideshowControlCount;
extern const ScreenControl Controls[ControlCount];

// Control numbers used by name.
enum Control : int {
    ArrowPrevious = 0,
    ArrowNext = 1,
    ToolbarBackground = 2,
    PhotoArea = 3,
    DelayMenu = 4,
    EffectMenu = 5,
    FitWholeButton = 6,
    FitWidthButton = 7,
    FitHeightButton = 8,
    PauseButton = 9,  // while paused, the play look takes its place
    CloseButton = 10,
    DelayButton = 11,
    EffectButton = 12,
    PlayButton = 13,
    FirstDelayItem = 22,
    FirstEffectItem = 26,
};
constexpr int DelayItemCount = 4;
constexpr int EffectItemCount = 5;
constexpr int MenuImageCount = DelayItemCount + EffectItemCount;
// How long the toolbar stays, and its hiding steps (timers: foundation/program_messages.h).
constexpr UINT ToolbarShowMs = 3000;
constexpr UINT ToolbarStepMs = 500;
constexpr int SwipeThreshold = 150;

// The fit modes of the slideshow.
constexpr int FitWhole = 3;
constexpr int FitWidth = 4;
constexpr int FitHeight = 5;

// The delay of a delay id (22 ... 25), or previousMs for another id.
DWORD DelayMsFor(DWORD delayId, DWORD previousMs);

// The looks (LookDisabled, LookNormal, LookPressed of the screen kit) of the whole, width and
// height buttons for a fit mode and a photo that is or is not
// wider than the screen.
std::array<int, 3> FitButtonLooks(int fitMode, bool wide);
// Wider than the screen's 1024 x 600: width x 600 > height x 1024.
bool IsWidePhoto(int width, int height);

// A control's shown and hidden place.
struct ControlTransforms {
    SceneTransform shown;
    SceneTransform hidden;
};
ControlTransforms ControlTransformsFor(int control);

// The list entry the show starts its forward search after: -1 searches from entry 0.
int StartSearchEntry(int returnScreen, int currentEntry, int slotEntry, int viewerEntry, int count);

// What the screen does to the world outside it; tests replace the parts they watch.
struct Platform {
    void (*setTimer)(UINT_PTR id, UINT ms);
    void (*killTimer)(UINT_PTR id);
    void (*postNothingToShow)();
    void (*showCursor)(bool show);
    void (*switchScreen)(int screen);
    // Gives the item (its entry index set) the texture of its photo placed for the fit mode;
    // width and height report the photo's size. False when the photo cannot be shown.
    bool (*loadPhoto)(CSceneItem* item, int fitMode, int& width, int& height);
    // Asks for the first photo of the request's candidates that can be shown, made in the
    // background; the answer comes to TakeSlidePhoto on the GUI thread.
    void (*askPhoto)(SlideRequest request);
    // Gives the item the texture of a photo made in the background; false when it cannot be
    // made.
    bool (*takePhotoTexture)(CSceneItem* item, const SlidePhoto& photo);
};
Platform DefaultPlatform();

// Where a photo rests: in the middle of the screen, at the scene's depth.
SceneTransform PhotoRestTransform();

// The screen, one object (Slideshow): the state its handlers keep (Activate resets what it says),
// its seams, its scene items and geometry, and the sub-menu images it builds.
struct SlideshowState {
    // The delay and effect choices (delay 22 to 25, effect 26 to 30), kept between runs in the
    // settings: the program's start sets them and its end writes them.
    DWORD delayId = 22;
    DWORD effectId = 26;
    BYTE toolbarShown = 0;
    BYTE delayMenuShown = 0;
    BYTE effectMenuShown = 0;
    BYTE paused = 0;
    BYTE mayAdvance = 1;
    ControlPress press;
    POINT pressPoint{-1, -1};
    BYTE pressSeen = 0;
    BYTE forward = 1;
    BYTE preloaded = 0;
    // The photo after the current one has been asked of the background loader (once per change).
    BYTE preloadAsked = 0;
    // The ticket of the answer awaited from the loader, 0 for none; lastTicket counts them.
    unsigned awaitedTicket = 0;
    unsigned lastTicket = 0;
    // The delay ran out while the next photo was still being made: the change starts when it comes.
    BYTE changeWaiting = 0;

    // Nothing is asked of the loader or awaited from it any more.
    void ForgetAskedPhoto()
    {
        preloadAsked = 0;
        awaitedTicket = 0;
        changeWaiting = 0;
    }
    // Set when a search found no photo to show (the message is posted once); cleared by Activate.
    BYTE exhausted = 0;
    BYTE wide = 0;
    int fitMode = FitHeight;
    DWORD delayMs = 1000;
    TransitionFlags transitions;
    int irisCounter = 0;
    int tilesShown = 0;
    int tileOrder[MosaicTileCount] = {};
    // The transition the current change runs (random picks one per change).
    TransitionKind kind = TransitionCut;
    // Where the outgoing and the current photo rest once a push has moved them.
    SceneTransform outgoingRest = PhotoRestTransform();
    SceneTransform currentRest = PhotoRestTransform();

    Platform platform = DefaultPlatform();

    // The scene items: one per control, the outgoing and current photos, the preload item and
    // the mosaic tiles. Photo and preload items keep the photo's size in spare[0] and spare[1].
    CSceneItem controlItems[ControlCount];
    CSceneItem outgoingPhoto;
    CSceneItem currentPhoto;
    CSceneItem preloadPhoto;
    // The texture of the photo two changes back, which no item draws any more: the next photo
    // is copied into it, so that a long show does not make and free a texture per photo.
    ComPtr<IDirect3DTexture9> spareTexture;
    CSceneItem tileItems[MosaicTileCount];
    SceneVertex vertices[SlideshowVertexCount];
    WORD indices[SlideshowIndexCount];
    ScreenBuffers buffers;
    // Each control's shown and hidden place.
    ControlTransforms transforms[ControlCount];
    // The nine sub-menu images, built at run time with one item highlighted (the sub-menu items
    // only show them), and the selection the builders draw.
    ComPtr<IDirect3DTexture9> menuImages[MenuImageCount];
    int buildingDelay = 0;
    int buildingEffect = 0;
};
extern SlideshowState Slideshow;

// Screen table slots.
int HandleInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int Create();
void Activate();
int Render(float elapsedSeconds);
void Leave();
void Destroy();
void RestoreDevice();
void InvalidateDevice();
void UpdateVertexBuffer(int firstVertex, int count);
// The timer slot: the toolbar's hiding steps and the delay, handled as HandleInput handles them;
// the time they take is not counted as frame time.
void TakeTimer(WPARAM timerId, LPARAM lParam);
// The animating slot: true while a transition runs. Between changes, and while paused, nothing
// on the screen moves but the toolbar's items, and the frame loop draws only while they do.
bool Animating();

// Click handlers and image builders of the control table. A button's (a control of the looks
// table) runs on the release that acts; the arrows and sub-menu items get the press as well.
int OnPreviousClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnNextClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnFitWholeClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnFitWidthClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnFitHeightClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnPlayPauseClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnCloseClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnDelayMenuClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnEffectMenuClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BitmapPtr BuildDelayMenuImage(int screen);
BitmapPtr BuildEffectMenuImage(int screen);

// Photo stepping and the parts of the toolbar.
bool PreloadNeighbour(int from, bool forward);
// Asks the background loader for the photo after the current one (forward, current fit mode).
void AskNextPhoto();
// The loader's answer (GUI thread): an answer no longer awaited is dropped; none to show ends
// the show as a failed preload does.
void TakeSlidePhoto(SlidePhoto&& photo);
enum Menu : int { MenuToolbar = 2, MenuDelay = 4, MenuEffect = 5 };
void ShowMenu(int menu, bool show);
// The sub-menu image with item k chosen (MenuDelay or MenuEffect).
void ShowMenuSelection(int menu, int k);
void ReloadCurrentPhoto();
void SetFitButtonLooks();

// Transitions (slideshow_transitions.cpp).
void StartTransition();
bool CanStartTransition();
void PrepareNextPhoto();
void StartCut();
void StartPushForward();
void StartPushBackward();
void StartIris();
void StartMosaic();
void StartRandomTransition();
// One frame of the running transition without Clear, Present or controls: draws the photos
// (when there is a device) and steps the counters. False when the frame must end at once
// because no next photo could be found.
bool AdvanceTransition(float elapsedSeconds);
// Render without the Present: clear, the transition, the controls, EndScene. False when the
// frame ended early and must not be presented.
bool DrawFrame(float elapsedSeconds);

}  // namespace SlideshowScreen

// Puts screen 3 into the screen table and registers its controls.
void InstallSlideshowScreen();
