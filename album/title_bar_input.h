// The album editor's title bar without a window: where its buttons and tabs lie (the chrome's
// at their places in foundation/chrome.h), how a press, a move, the pointer leaving and the
// release change what is pressed (a PressTracker), what a release asks for, and whether the
// album holds work the save question (foundation/save_question.h) must ask about.
// Pure functions over plain state; the title bar window (editor_title_bar.cpp) acts on them.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "foundation/chrome.h"
#include "foundation/dialog_kit.h"
#include "foundation/save_question.h"

namespace TitleBar {

constexpr int Width = 1024;
constexpr int Height = 99;
constexpr int BarHeight = 45;  // the caption, tabs and window buttons; the menu strip below

// The nine buttons: the six menu buttons, then the three window buttons.
enum Button : int {
    MenuNew = 0,
    MenuOpen,
    MenuSave,
    MenuSaveAs,
    MenuExport,
    MenuPrint,
    Minimize,
    Close,
    Launcher,
    ButtonCount
};
constexpr int MenuCount = 6;

enum Tab : int { ViewerTab = TabViewer, EditorTab = TabAlbum, UploadTab = TabUpload, TabCount = ::TabCount };

// Title bar coordinates (the same as the editor window's): the menu strip's buttons, and the
// chrome's window buttons and tabs at their places in the chrome's one table.
constexpr RECT ButtonRects[ButtonCount] = {
    {0, 45, 139, 99},
    {140, 45, 279, 99},
    {280, 45, 419, 99},
    {420, 45, 559, 99},
    {560, 45, 699, 99},
    {700, 45, 839, 99},
    ChromeButtons[ChromeButtonMinimize].rect,
    ChromeButtons[ChromeButtonClose].rect,
    ChromeButtons[ChromeButtonWindows].rect,
};
constexpr RECT TabRects[TabCount] = {ChromeButtons[ChromeButtonViewerTab].rect, ChromeButtons[ChromeButtonAlbumTab].rect,
                                     ChromeButtons[ChromeButtonUploadTab].rect};
constexpr RECT MenuStrip{0, 45, 1024, 99};

}  // namespace TitleBar

// Where a menu button's icon and caption go: MenuButtonLayout (foundation/chrome.h).

// What is pressed. Tab 1, the editor's own, is selected at rest; a side tab is selected only
// while a press on it lasts. The press holds the pressed button or side tab (a tab's control is
// ButtonCount + its number); the flags below show it, as the drawing reads them.
struct TitleBarPressState {
    PressTracker press;
    std::array<bool, TitleBar::ButtonCount> pressed{};
    int pressedMenu = -1;          // the menu button drawn pressed, or -1
    bool anythingPressed = false;  // moves and the release count only while set
    std::array<bool, TitleBar::TabCount> tabSelected{false, true, false};
};

// What the button-down may press: none of the menu buttons in delete mode, and not Save while
// the busy pop-up of an earlier save is open.
struct TitleBarPressRules {
    bool deleteMode = false;
    bool busyPopupOpen = false;
};

// A button-down. False when it took nothing (tab 1, the space between, a refused button):
// nothing to redraw.
bool PressTitleBar(TitleBarPressState& state, POINT point, const TitleBarPressRules& rules);
// A move while something is pressed: a button the pointer left is released, a side tab it left
// gives the selection back to tab 1. True when anything changed.
bool MoveOnTitleBar(TitleBarPressState& state, POINT point);
// The pointer left the window: the pressed button is released, and a selected side tab gives
// the selection back. True when anything changed.
bool LeaveTitleBar(TitleBarPressState& state);

// What a release asks the title bar to do.
enum class TitleBarAction {
    None,
    Menu,      // the menu button of TitleBarRelease::menu
    Close,
    Minimize,
    Launcher,
    ViewerTab,
    UploadTab,
};
struct TitleBarRelease {
    TitleBarAction action = TitleBarAction::None;
    int menu = -1;
};
// The button-up: every button is released. A menu button acts wherever the release is (a move
// off it had already released it); the window buttons and the side tabs act only when the
// release is on them. A side tab that acts stays selected (its command gives the selection
// back); otherwise tab 1 is selected again.
TitleBarRelease ReleaseTitleBar(TitleBarPressState& state, POINT point);

// ---- Asking to save ----

// Whether the album holds work a question must not let go of: it is modified, or it was never
// saved under a name of its own and yet written (the book view writes it into the work folder,
// which is emptied at exit).
bool AlbumHasUnsavedWork(bool modified, bool hasFile, bool writtenToWorkFolder);

// What the answer leads to and how the question ends: foundation/save_question.h.
