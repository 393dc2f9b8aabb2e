// The screen kit: what every screen of the 3-D window builds the same way.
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

#include "foundation/gdiplus_handles.h"
#include "scene/scene_item.h"
#include "scene/screen_controls.h"

// ---- Looks ----

enum Look : int { LookDisabled = 0, LookNormal = 1, LookPressed = 2 };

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

// Press on button-down, act on button-up inside the same rectangle; sliding off drops the press.
class ControlPress {
public:
    // The control the screen's hit test found becomes the pressed one (-1 for none).
    void Press(int control) { pressed_ = control; }
    // True when the point left the pressed control's rectangle: the press is dropped.
    bool Move(const ScreenControl* controls, POINT point);
    // The control to act on: the pressed one when the release is inside it, else -1. The
    // press ends either way.
    int Release(const ScreenControl* controls, POINT point);
    void Drop() { pressed_ = -1; }
    int pressed() const { return pressed_; }

private:
    int pressed_ = -1;
};

bool ContainsPoint(const RECT& rect, POINT point);

// ---- The chrome ----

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

enum ChromeTab : int { TabViewer = 0, TabAlbum = 1, TabUpload = 2, TabCount = 3 };

// The chrome's images, drawn in code over their skin backgrounds: the title bar with the
// program's name and the tabs with icon and caption in the user's language. Null without the
// skin images.
BitmapPtr BuildTitleBarImage();
BitmapPtr BuildTabImage(int tab, int look);  // look: LookNormal or LookPressed

// Starts the tablet's launcher (GlideDeck) from its folder under Program Files; "-stop" (stop)
// hands back to the 3-D launcher. Nothing when the folder is unknown.
void StartGlideDeck(bool stop);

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
}  // namespace ChromeBuilders

// Every look of a part carries the part's click handler, so that a screen may make either look
// the control it presses.
inline constexpr ScreenControl ChromeControls[ChromePartCount] = {
    {{-1, -1, 1024, 45}, L"bg_titlebar.png", ChromeBuilders::TitleBar, nullptr},
    {{134, -1, 283, 45}, L"title_bk_left.png", ChromeBuilders::TabImage<TabViewer, LookNormal>, nullptr},
    {{134, -1, 283, 45}, L"title_bk_left_p.png", ChromeBuilders::TabImage<TabViewer, LookPressed>, nullptr},
    {{282, -1, 431, 45}, L"title_bk_middle.png", ChromeBuilders::TabImage<TabAlbum, LookNormal>, OnAlbumTabClick},
    {{282, -1, 431, 45}, L"title_bk_middle_p.png", ChromeBuilders::TabImage<TabAlbum, LookPressed>, OnAlbumTabClick},
    {{430, -1, 579, 45}, L"title_bk_right.png", ChromeBuilders::TabImage<TabUpload, LookNormal>, OnUploadTabClick},
    {{430, -1, 579, 45}, L"title_bk_right_p.png", ChromeBuilders::TabImage<TabUpload, LookPressed>, OnUploadTabClick},
    {{804, -1, 861, 39}, L"windows_normal.png", nullptr, OnLauncherClick},
    {{804, -1, 861, 39}, L"windows_press.png", nullptr, OnLauncherClick},
    {{804, -1, 861, 39}, L"cubeport_normal.png", nullptr, OnLauncherClick},
    {{804, -1, 861, 39}, L"cubeport_press.png", nullptr, OnLauncherClick},
    {{870, -1, 939, 45}, L"minimize_normal.png", nullptr, OnMinimizeClick},
    {{870, -1, 939, 45}, L"minimize_press.png", nullptr, OnMinimizeClick},
    {{940, -1, 1009, 45}, L"close_normal.png", nullptr, OnCloseClick},
    {{940, -1, 1009, 45}, L"close_press.png", nullptr, OnCloseClick},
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

// ---- Captions ----

// Where an icon and its caption go on an image, and the caption's size in points.
struct CaptionLayout {
    RECT icon;
    RECT caption;
    float size;
};
// A tab of tabWidth x tabHeight: the caption at 16 points, or at 13 when icon and caption do
// not fit; icon and caption centred together, never past the tab's left edge; a caption still
// too wide ends at the tab's right edge, where the drawing shortens it with an ellipsis.
CaptionLayout TabCaptionLayout(int tabWidth, int tabHeight, int iconWidth, int captionWidth16, int captionWidth13);

// The width of a caption in the skin face at a size, in pixels; 0 when it cannot be measured.
int MeasureCaptionWidth(const std::wstring& text, float size);
