// The screen kit: what every screen of the 3-D window builds the same way, on the dialog kit
// (foundation/dialog_kit.h) that the GDI windows share.
//
// - The chrome: the title bar, the viewer, album and upload tabs, the launcher switch, minimise
//   and close. ChromeControls holds their rectangles, images, image builders and click handlers.
// - Looks: a button's normal, pressed and disabled looks are items of their own in the screen's
//   control table. One ControlLooks row per button names them; ShowLook is the one rule that
//   shows a look (it hides the button's other looks).
// - Presses: ControlPress holds the pressed control. PressButton, SlideButtonPress and
//   ReleaseButton keep the looks of a pressed button; its click runs on a release inside it,
//   and sliding off drops the press.
//
// How a new screen adds its chrome and its looks (screen_viewer.cpp is the example to copy):
//   1. its control table takes the chrome parts it shows from ChromeControls[part];
//   2. its looks table has one ControlLooks row per button, the chrome's buttons included;
//   3. one ScreenKit names its controls, items, looks, chrome controls, own tab and hooks (where
//      its chrome differs: the viewer asks about unsaved edits); InstallScreenKit registers it;
//   4. Activate calls ShowChromeAtRest, Render ShowLauncherLook; HandleInput hits ChromeHit and
//      its own controls, and presses a control with a looks row through PressButton.
// GUI thread only.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/chrome.h"
#include "foundation/dialog_kit.h"
#include "foundation/gdiplus_handles.h"
#include "scene/scene_item.h"
#include "scene/screen_controls.h"

// ---- Looks ----

// The looks are the dialog kit's Look (foundation/dialog_kit.h).

// The items that show a button, -1 for a look it does not have. Without a normal look the
// button is drawn by what lies under it (a bar's image) when it is not pressed.
struct ControlLooks {
    int control;
    int normal;
    int pressed;
    int disabled;
};

struct LooksTable {
    const ControlLooks* rows = nullptr;
    int count = 0;

    // The row of a control, or null for a control that is no button.
    const ControlLooks* Find(int control) const;
    // The item of one look of a control; -1 when it has no such look or is no button.
    int Item(int control, int look) const;
};

// ---- The press of a control ----

// The dialog kit's press tracker over a screen's controls, numbered as in its control table.
using ControlPress = PressTracker;

// ---- The chrome ----

// The chrome's places and pictures are the dialog kit's (foundation/chrome.h); these are its
// controls on a 3-D screen, each look a control of its own.
enum ChromePart : int {
    ChromeTitleBar,
    ChromeViewerTab,
    ChromeViewerTabPressed,
    ChromeAlbumTab,
    ChromeAlbumTabPressed,
    ChromeUploadTab,
    ChromeUploadTabPressed,
    ChromeWindows,  // the launcher switch while the 3-D launcher shows: to the Windows desktop
    ChromeWindowsPressed,
    ChromeCubeport,  // the launcher switch while the desktop shows: to the 3-D launcher
    ChromeCubeportPressed,
    ChromeMinimize,
    ChromeMinimizePressed,
    ChromeClose,
    ChromeClosePressed,
    ChromePartCount
};

// The chrome's click handlers: they run on the release that acts (ReleaseButton), for the
// screen shown (its ScreenKit).
int OnAlbumTabClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnUploadTabClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnLauncherClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnMinimizeClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OnCloseClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace ChromeBuilders {
inline BitmapPtr TitleBar(int) { return BuildTitleBarImage(); }
template <int Tab, int Which>
BitmapPtr TabImage(int) { return BuildTabImage(Tab, Which); }

// The quad that shows a place of the chrome's table on the window's pixels: the engine shows a
// quad from one pixel right of its left edge and from the row below its top.
constexpr RECT QuadOf(const RECT& place) { return RECT{place.left - 1, place.top - 1, place.right - 1, place.bottom}; }

// One look of a chrome button as a control.
constexpr ScreenControl Part(ChromeButton button, int look, ImageBuilderFn build, ClickHandlerFn click)
{
    return ScreenControl{QuadOf(ChromeButtons[button].rect), ChromeButtons[button].images[look], build, click};
}
}  // namespace ChromeBuilders

// Every look of a part carries the part's click handler, so that a screen may make either look
// the control it presses.
inline constexpr ScreenControl ChromeControls[ChromePartCount] = {
    {{-1, -1, 1024, 45}, ChromeTitleBarImage, ChromeBuilders::TitleBar, nullptr},
    ChromeBuilders::Part(ChromeButtonViewerTab, LookNormal, ChromeBuilders::TabImage<TabViewer, LookNormal>, nullptr),
    ChromeBuilders::Part(ChromeButtonViewerTab, LookPressed, ChromeBuilders::TabImage<TabViewer, LookPressed>, nullptr),
    ChromeBuilders::Part(ChromeButtonAlbumTab, LookNormal, ChromeBuilders::TabImage<TabAlbum, LookNormal>,
                         OnAlbumTabClick),
    ChromeBuilders::Part(ChromeButtonAlbumTab, LookPressed, ChromeBuilders::TabImage<TabAlbum, LookPressed>,
                         OnAlbumTabClick),
    ChromeBuilders::Part(ChromeButtonUploadTab, LookNormal, ChromeBuilders::TabImage<TabUpload, LookNormal>,
                         OnUploadTabClick),
    ChromeBuilders::Part(ChromeButtonUploadTab, LookPressed, ChromeBuilders::TabImage<TabUpload, LookPressed>,
                         OnUploadTabClick),
    ChromeBuilders::Part(ChromeButtonWindows, LookNormal, nullptr, OnLauncherClick),
    ChromeBuilders::Part(ChromeButtonWindows, LookPressed, nullptr, OnLauncherClick),
    ChromeBuilders::Part(ChromeButtonCubeport, LookNormal, nullptr, OnLauncherClick),
    ChromeBuilders::Part(ChromeButtonCubeport, LookPressed, nullptr, OnLauncherClick),
    ChromeBuilders::Part(ChromeButtonMinimize, LookNormal, nullptr, OnMinimizeClick),
    ChromeBuilders::Part(ChromeButtonMinimize, LookPressed, nullptr, OnMinimizeClick),
    ChromeBuilders::Part(ChromeButtonClose, LookNormal, nullptr, OnCloseClick),
    ChromeBuilders::Part(ChromeButtonClose, LookPressed, nullptr, OnCloseClick),
};

// A chrome part with the screen's own click handler.
constexpr ScreenControl WithClick(ScreenControl control, ClickHandlerFn click)
{
    control.click = click;
    return control;
}

// ---- A screen's kit ----

// Which of a screen's controls are the chrome's (the items pressed and clicked), -1 for a part
// the screen does not show.
struct ChromeNumbers {
    int tabs[TabCount];
    int windows;
    int cubeport;
    int minimize;
    int close;
};
// A screen without chrome (the slideshow fills the screen).
inline constexpr ChromeNumbers NoChrome{{-1, -1, -1}, -1, -1, -1, -1};

// The ways out of a screen through its chrome.
enum class ChromeExit { AlbumTab, UploadTab, Close };

// Where a screen's chrome clicks and button presses differ from the others'; null for none.
struct ScreenKitHooks {
    // Asked before the screen is left through the chrome; false stays. The screen does here
    // what leaving needs (the viewer asks about unsaved edits and keeps its place).
    bool (*leave)(HWND window, ChromeExit exit);
    // What the album tab opens in the album editor: an album or a folder.
    std::wstring (*albumPath)();
    // Asked before an enabled button takes a press; false refuses it.
    bool (*mayPress)(HWND window, int control);
    // The look a button shows when not pressed (a fit button of the current fit mode stays
    // pressed); without it, the normal look.
    int (*restingLook)(int control);
};

struct ScreenKit {
    int screen;
    const ScreenControl* controls;
    CSceneItem* items;
    LooksTable looks;
    ChromeNumbers chrome;
    int ownTab;  // the tab that shows pressed on this screen (ChromeTab)
    ScreenKitHooks hooks;
};

// Registers a screen's kit; the chrome's click handlers act for the kit of the screen shown.
void InstallScreenKit(const ScreenKit& kit);
const ScreenKit* ShownScreenKit();

// The one rule of looks: showing a look hides the button's other looks. A look the button does
// not have leaves it as it is, except the normal look of a button without one: then its
// other looks only go away.
void ShowLook(const ScreenKit& kit, int control, int look);
// Hides every look of a button (the launcher switch that leads where the user is).
void HideLooks(const ScreenKit& kit, int control);
// Enabled unless its disabled look shows.
bool IsButtonEnabled(const ScreenKit& kit, int control);

// The pressed look; pressing another screen's tab raises the screen's own tab.
void ShowPressedLook(const ScreenKit& kit, int control);
// The look of a button not pressed: disabled stays disabled, else the resting look; a tab
// goes back to normal and the screen's own tab shows pressed again.
void ShowRestingLook(const ScreenKit& kit, int control);

// The chrome at rest: the own tab pressed, the other tabs normal, the launcher switch the way
// to the other launcher, minimise and close normal.
void ShowChromeAtRest(const ScreenKit& kit);
// The launcher switch that leads to the launcher not shown, never pressed (the switch hands
// over at once).
void ShowLauncherLook(const ScreenKit& kit);

// The chrome control under a point, -1 for none: the other screens' tabs, the launcher switch
// shown, minimise and close. The own tab is no control (it leads where the user is).
int ChromeHit(const ScreenKit& kit, POINT point, bool cubeportVisible);

// A button's press: its pressed look, unless it is disabled or the screen refuses it. False
// when the button took no press.
bool PressButton(const ScreenKit& kit, ControlPress& press, HWND window, int control);
// A move while pressed: sliding off the pressed control drops the press and the button shows
// its resting look. True when the press was dropped.
bool SlideButtonPress(const ScreenKit& kit, ControlPress& press, POINT point);
// The release: the pressed button shows its resting look, except a tab released on itself
// (its click decides whether the screen is left). Returns the control whose click handler is to
// run with the release, or -1.
int ReleaseButton(const ScreenKit& kit, ControlPress& press, POINT point);
// Ends a press without a click (two fingers came down): the button shows its resting look.
void DropButtonPress(const ScreenKit& kit, ControlPress& press);
