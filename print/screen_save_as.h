// Screen 5, the save-as screen: the current folder's files of the kind being saved as pages of
// 2 x 4 cards under the path bar, a name field the user types into, and New folder, Save and Back.
// What it saves is Handover.SaveAsKind: the viewer's edited photo, which the screen writes
// itself on a worker (print/save_as_photo.h) and then goes back to the viewer; or an album, its
// JPEG pages or its PDF, whose target it hands to the main window with a command. Its rules are
// print/save_as_rules.h; it stands on the folder-grid screens' unit (scene/folder_grid_screen.h).
// GUI thread only.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/busy_popup.h"
#include "foundation/gdiplus_handles.h"
#include "scene/folder_grid_screen.h"
#include "scene/screen_controls.h"

namespace SaveAsScreen {

constexpr int ControlCount = 19;

// The controls by number; the quad of control k starts at vertex 64 + 4 k.
enum Control : int {
    TitleBar = 0,
    NameBar = 1,  // the name is drawn over it
    PathBarBand = 2,
    PagePrev = 3,
    PageNext = 4,
    BottomBar = 5,  // the three buttons in their normal look
    Background = 6,
    Windows = 7,
    WindowsPressed = 8,
    Cubeport = 9,
    CubeportPressed = 10,
    MinimizePressed = 11,
    ClosePressed = 12,
    Preview = 13,  // the card of what is saved
    KeyboardPressed = 14,
    NewFolderPressed = 15,
    SavePressed = 16,
    CancelPressed = 17,
    Tip = 18,  // the keyboard tip
};
extern const ScreenControl Controls[ControlCount];

// Where the name is shown and tapped to type it, and where the edit lies in it.
constexpr RECT NameField{179, 50, 849, 124};
constexpr RECT NameEditPlace{179, 72, 849, 107};
// Where the keyboard button puts the soft keyboard.
constexpr RECT KeyboardPlace{0, 293, 1024, 540};

// The calls the screen makes to the world outside it, which tests replace.
struct Platform {
    int (*messageBox)(const wchar_t* text, HWND parent, int type);
    // The new-folder name dialog over the owner, offering name and checking it for the folder;
    // true with the name typed, false when cancelled.
    bool (*askFolderName)(HWND owner, const std::wstring& folder, std::wstring& name);
    BitmapPtr (*captureScreen)();
    void (*showBusy)(GpBitmap* background, const wchar_t* text);
    void (*finishBusy)(const wchar_t* finalText, BusyEnd end);
    void (*showKeyboard)(const RECT& place);
    void (*hideKeyboard)();
    void (*clearViewerEdits)();
    void (*switchScreen)(int screen);
};
Platform DefaultPlatform();

struct SaveAsState {
    SaveAsState();
    FolderGrid::GridScreenParts parts;  // the kinds listed follow what is saved
    FolderGrid::GridScreen grid;
    Platform platform;
    std::wstring newFolderName;  // offered by the new-folder dialog
    int tipCount = 0;            // frames drawn since the screen was entered
    BitmapPtr busyBackground;    // the picture under the busy pop-up
};
extern SaveAsState SaveAs;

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

// Click handlers (window, WM_LBUTTONUP, wParam, lParam of the release); the save and new-folder
// handlers return 0 when they stop on a message or a refusal.
int OnPagePrevClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnPageNextClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnBackClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnCancelClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnEditNameClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnNewFolderClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnSaveClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// True while the name edit has the keyboard focus.
bool IsEditingName();

}  // namespace SaveAsScreen

// Puts the save-as screen into screen 5's column and registers its kit; the new-folder dialog is
// the program's (the name dialog lives with the main window).
void InstallSaveAsScreen(bool (*askFolderName)(HWND owner, const std::wstring& folder, std::wstring& name));
