// Screen 4 of the 3-D window: an album as a 3-D book. The cover first, then spread after
// spread; the user turns a page by dragging its outer half, or plays the album and the pages
// turn by themselves after the chosen delay. A tap shows the play bar (play or pause, back, the
// delay menu), which hides again by itself.
//
// The book's numbers are window-free (album/book_fold.h, book_mesh.h, book_rules.h); its page
// pictures are made on the book's worker (album/book_pages.h) and become textures here
// (album/book_textures.h). The screen's functions live in the namespace AlbumBookScreen (the
// name ScreenAlbumBook is the screen number). GUI thread only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "album/book_mesh.h"
#include "album/book_pages.h"
#include "album/book_rules.h"
#include "album/book_textures.h"
#include "foundation/win_handles.h"
#include "scene/scene_item.h"
#include "scene/screen_buffers.h"
#include "scene/screen_controls.h"
#include "scene/screen_kit.h"
#include "scene/submenu_image.h"

namespace AlbumBookScreen {

// Control numbers, as in the control table.
enum Control : int {
    Background = 0,
    PlayBar = 1,
    DelayMenu = 2,
    PlayButton = 3,
    BackButton = 4,
    DelayButton = 5,
    PauseButton = 6,  // in the play button's place while playing
    PlayPressed = 7,
    BackPressed = 8,
    DelayPressed = 9,
    PausePressed = 10,
    FirstDelayEntry = 11,
};
constexpr int ControlCount = BookControlCount;
extern const ScreenControl Controls[ControlCount];

// How long the bar stays after a press, and the step after which it follows a hidden delay menu.
constexpr UINT BarShowMs = 3000;
constexpr UINT BarStepMs = 500;
// The automatic turn's tick.
constexpr UINT TurnTickMs = 10;

// A control's shown and hidden place.
struct ControlPlaces {
    SceneTransform shown;
    SceneTransform hidden;
};
ControlPlaces ControlPlacesFor(int control);

// The world placement of a drawing pass: scaled about the camera, shifted, and for the flap
// first turned over about the fold line through vertex 71 at the fold angle theta.
D3DXMATRIX PassWorld(const BookPass& pass, const BookMesh& mesh, float theta);

// What the screen does to the world outside it; tests replace the parts they watch.
struct Platform {
    void (*setTimer)(UINT_PTR id, UINT ms);
    void (*killTimer)(UINT_PTR id);
    void (*switchScreen)(int screen);
    // Back to the album editor (the main window's command 1019).
    void (*backToEditor)();
    // The album the book shows: the editor's, the viewer's current file or the browse list's
    // selected file, as the book was started from (Handover.AlbumBookReturnCode).
    std::wstring (*albumPath)();
    // Asks the book's worker for page pictures; they come to TakeBookPage on the GUI thread.
    void (*askPages)(std::vector<BookPageRequest> requests);
    // Drops what the worker was asked and lets its album go.
    void (*forgetPages)();
};
Platform DefaultPlatform();

// The screen, one object (Book).
struct AlbumBookState {
    // The album shown and whether its page count is known (the worker's first answer says).
    std::wstring albumPath;
    bool albumKnown = false;
    BookTextureTable textures;
    ComPtr<IDirect3DTexture9> lighting;  // "env0.png": darkens the folded and revealed parts

    // The book: the turning side and its mesh, the last fold angle, and the index shown, the
    // auto-play counter and the drag point (play; the counter is kept across activations).
    BookMesh mesh{};
    BookSide side = BookSide::Right;
    float theta = 1.5707964f;
    BookAutoPlay play;
    bool dragging = false;

    // Input and the bar.
    ControlPress press;
    POINT pressPoint{-1, -1};
    bool pressSeen = false;
    bool skipInput = false;
    bool barShown = false;
    bool menuShown = false;
    bool playing = false;
    int delayChoice = 0;
    DWORD delayMs = 1000;

    Platform platform = DefaultPlatform();

    CSceneItem items[ControlCount];
    ControlPlaces places[ControlCount];
    // The delay menu's pictures, one per highlighted entry; the menu item shows the chosen one.
    ComPtr<IDirect3DTexture9> menuPictures[DelayEntryCount];
    int buildingChoice = 0;  // the entry the menu's image builder highlights
    ScreenBuffers buffers;
};
extern AlbumBookState Book;

// The worker's answer (GUI thread): answers for another album are dropped; the first answer
// for the album says how many page textures it has.
void TakeBookPage(BookPagePixels&& made);
// The page texture index shown as the right page.
inline int ShownIndex() { return Book.play.index; }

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
// Render without the Present: the fold for the drag point, the book's passes and the controls.
// False when nothing could be drawn.
bool DrawFrame(float elapsedSeconds);
// The timer slot: the bar's hiding (113), the turn tick (117) and the delay (118). The turn
// tick stops while the book is not playing and no turn is under way; play starts it again.
void TakeTimer(WPARAM timerId, LPARAM lParam);
// The animating slot: true while a page turns by itself or follows a finger. At rest the frame
// loop draws only while the bar or the menu moves, or after something happened.
bool Animating();

// Click handlers and the delay menu's image builder.
int OnPlayPauseClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnBackClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnDelayMenuClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BitmapPtr BuildDelayMenuImage(int screen);

}  // namespace AlbumBookScreen

// Puts screen 4 into the screen table and registers its controls.
void InstallAlbumBookScreen();
