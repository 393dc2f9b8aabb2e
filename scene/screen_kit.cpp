/*
 * Keeps the looks, presses and chrome clicks of the 3-D screens in one set of rules. The visible
 * flags of a screen's items are the state: a button counts as disabled while its disabled item is
 * visible, so changing a look also changes what can be pressed. A press runs through PressButton,
 * SlideButtonPress and ReleaseButton, which returns the control whose click the caller has to run.
 * The click handlers then find the kit of the screen shown through CurrentScreen, so that screen's
 * kit must have been installed first.
 */
#include "scene/screen_kit.h"

#include <algorithm>

#include "foundation/dialog_parts.h"
#include "foundation/path_requests.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "scene/render_window.h"
#include "scene/scene_hooks.h"

namespace {

// Holds the address of each kit, not a copy, so a registered kit must live as long as its screen
// can be shown. An entry stays null until a kit is installed for it.
const ScreenKit* ScreenKits[ScreenCount] = {};

// ---- Tabs ----

int OwnTab(const ScreenKit& kit)
{
    return kit.ownTab >= 0 && kit.ownTab < TabCount ? kit.chrome.tabs[kit.ownTab] : -1;
}

// A tab that leads to another screen.
bool IsOtherTab(const ScreenKit& kit, int control)
{
    // Parts a screen lacks are stored as -1, so without the first test a search for -1 would find
    // a missing tab.
    if (control < 0 || control == OwnTab(kit))
        return false;
    const int* tabs = kit.chrome.tabs;
    return std::find(tabs, tabs + TabCount, control) != tabs + TabCount;
}

bool MayLeave(const ScreenKit& kit, HWND window, ChromeExit exit)
{
    return !kit.hooks.leave || kit.hooks.leave(window, exit);
}

// The shown screen's kit when it may be left through a tab; when it stays, the tabs go back.
const ScreenKit* LeaveThroughTab(HWND window, int tab, ChromeExit exit)
{
    const ScreenKit* kit = ShownScreenKit();
    if (!kit || MayLeave(*kit, window, exit))
        return kit;
    // ReleaseButton left the tab pressed for this decision. A refusal lowers it again and presses
    // the own tab; the null result makes the caller do nothing.
    ShowRestingLook(*kit, kit->chrome.tabs[tab]);
    return nullptr;
}

}  // namespace

// ---- Looks ----

const ControlLooks* LooksTable::Find(int control) const
{
    // Callers may pass the -1 of a missing chrome part unchecked; it ends here as a control
    // without a row.
    if (control < 0)
        return nullptr;
    for (int k = 0; k < count; ++k)
        if (rows[k].control == control)
            return &rows[k];
    return nullptr;
}

int LooksTable::Item(int control, int look) const
{
    const ControlLooks* row = Find(control);
    if (!row)
        return -1;
    switch (look) {
    case LookDisabled:
        return row->disabled;
    case LookNormal:
        return row->normal;
    case LookPressed:
        return row->pressed;
    default:
        return -1;
    }
}

void ShowLook(const ScreenKit& kit, int control, int look)
{
    const int shown = kit.looks.Item(control, look);
    // A missing look normally changes nothing. The exception is LookNormal on a button that has a
    // row: with normal -1 and pressed 7, shown is -1, yet item 7 must still be hidden, or the
    // button would stay pressed.
    if (shown < 0 && (look != LookNormal || !kit.looks.Find(control)))
        return;
    HideLooks(kit, control);
    if (shown >= 0)
        kit.items[shown].visible = 1;
}

// This hides the disabled item too, so any look shown afterwards other than the disabled one makes
// IsButtonEnabled true.
void HideLooks(const ScreenKit& kit, int control)
{
    for (const int look : {LookDisabled, LookNormal, LookPressed})
        if (const int item = kit.looks.Item(control, look); item >= 0)
            kit.items[item].visible = 0;
}

bool IsButtonEnabled(const ScreenKit& kit, int control)
{
    // A control without a disabled look, or without a row at all, counts as enabled.
    const int disabled = kit.looks.Item(control, LookDisabled);
    return disabled < 0 || !kit.items[disabled].visible;
}

void ShowPressedLook(const ScreenKit& kit, int control)
{
    ShowLook(kit, control, LookPressed);
    if (IsOtherTab(kit, control))
        ShowLook(kit, OwnTab(kit), LookNormal);
}

void ShowRestingLook(const ScreenKit& kit, int control)
{
    // Without this return ShowLook would hide the disabled item and so enable the button.
    if (!IsButtonEnabled(kit, control))
        return;
    int look = LookNormal;
    // The own tab rests pressed, and this comes before the screen's restingLook hook, which is not
    // asked about it.
    if (control == OwnTab(kit))
        look = LookPressed;
    else if (kit.hooks.restingLook)
        look = kit.hooks.restingLook(control);
    ShowLook(kit, control, look);
    if (IsOtherTab(kit, control))
        ShowLook(kit, OwnTab(kit), LookPressed);
}

void ShowChromeAtRest(const ScreenKit& kit)
{
    // Here tab is an index into chrome.tabs, compared with ownTab as an index; OwnTab would give
    // the control number instead.
    for (int tab = 0; tab < TabCount; ++tab)
        ShowLook(kit, kit.chrome.tabs[tab], tab == kit.ownTab ? LookPressed : LookNormal);
    ShowLauncherLook(kit);
    ShowLook(kit, kit.chrome.minimize, LookNormal);
    ShowLook(kit, kit.chrome.close, LookNormal);
}

void ShowLauncherLook(const ScreenKit& kit)
{
    HideLooks(kit, CubeportVisible ? kit.chrome.cubeport : kit.chrome.windows);
    ShowLook(kit, CubeportVisible ? kit.chrome.windows : kit.chrome.cubeport, LookNormal);
}

// ---- Presses ----

int ChromeHit(const ScreenKit& kit, POINT point, bool cubeportVisible)
{
    const ChromeNumbers& chrome = kit.chrome;
    const int order[] = {chrome.tabs[TabViewer], chrome.tabs[TabAlbum], chrome.tabs[TabUpload],
                         cubeportVisible ? chrome.windows : chrome.cubeport, chrome.minimize, chrome.close};
    // The first match wins, so where two rectangles overlap the order above decides.
    for (const int control : order)
        if (control >= 0 && control != OwnTab(kit) && ContainsPoint(kit.controls[control].rect, point))
            return control;
    return -1;
}

bool PressButton(const ScreenKit& kit, ControlPress& press, HWND window, int control)
{
    // Both refusals come before press.Press, so a button that takes no press leaves the tracker as
    // it was.
    if (!kit.looks.Find(control) || !IsButtonEnabled(kit, control))
        return false;
    if (kit.hooks.mayPress && !kit.hooks.mayPress(window, control))
        return false;
    press.Press(control);
    ShowPressedLook(kit, control);
    return true;
}

bool SlideButtonPress(const ScreenKit& kit, ControlPress& press, POINT point)
{
    // Noted before Move, because the button must still be known once its press is dropped.
    const int control = press.pressed();
    if (!press.Move(point, [&kit](int pressed) { return kit.controls[pressed].rect; }))
        return false;
    ShowRestingLook(kit, control);
    return true;
}

int ReleaseButton(const ScreenKit& kit, ControlPress& press, POINT point)
{
    const int control = press.pressed();
    const int acted = press.Release(point, [&kit](int pressed) { return kit.controls[pressed].rect; });
    // Another screen's tab released on itself stays pressed until its click decides. A release
    // outside gives acted -1, so the button goes back to rest, as does an ordinary button that is
    // clicked.
    if (control >= 0 && !(acted >= 0 && IsOtherTab(kit, acted)))
        ShowRestingLook(kit, control);
    return acted;
}

void DropButtonPress(const ScreenKit& kit, ControlPress& press)
{
    const int control = press.pressed();
    press.Drop();
    if (control >= 0)
        ShowRestingLook(kit, control);
}

// ---- The chrome's clicks ----

void InstallScreenKit(const ScreenKit& kit)
{
    if (kit.screen >= 0 && kit.screen < ScreenCount)
        ScreenKits[kit.screen] = &kit;
}

const ScreenKit* ShownScreenKit()
{
    return CurrentScreen >= 0 && CurrentScreen < ScreenCount ? ScreenKits[CurrentScreen] : nullptr;
}

int OnAlbumTabClick(HWND window, UINT, WPARAM, LPARAM)
{
    if (const ScreenKit* kit = LeaveThroughTab(window, TabAlbum, ChromeExit::AlbumTab)) {
        Handover.EditorReturnScreen = kit->screen;
        // Without an albumPath hook the path is empty, and the command is posted all the same.
        Handover.EditorPath = kit->hooks.albumPath ? kit->hooks.albumPath() : std::wstring();
        PostPathCommand(MainWindow, CommandOpenInEditor, Handover.EditorPath);
    }
    return 1;
}

int OnUploadTabClick(HWND window, UINT, WPARAM, LPARAM)
{
    if (const ScreenKit* kit = LeaveThroughTab(window, TabUpload, ChromeExit::UploadTab)) {
        // Both return screens are set before the switch, so they already name the screen being
        // left when the hook runs.
        Handover.EditorReturnScreen = Handover.PickerReturnScreen = kit->screen;
        if (SceneHooks.switchScreen)
            SceneHooks.switchScreen(ScreenUploadPicker);
    }
    return 1;
}

int OnLauncherClick(HWND window, UINT, WPARAM, LPARAM)
{
    ToggleDialogLauncher(window);
    // ShowLauncherLook reads CubeportVisible, so it has to follow the toggle.
    if (const ScreenKit* kit = ShownScreenKit())
        ShowLauncherLook(*kit);
    return 1;
}

int OnMinimizeClick(HWND window, UINT, WPARAM, LPARAM)
{
    SendMessageW(MainWindow, WM_COMMAND, CommandMinimize, reinterpret_cast<LPARAM>(window));
    return 1;
}

int OnCloseClick(HWND window, UINT, WPARAM, LPARAM)
{
    const ScreenKit* kit = ShownScreenKit();
    // Only a kit's leave hook can stop the close; with no kit or no hook it goes ahead.
    if (kit && !MayLeave(*kit, window, ChromeExit::Close))
        return 1;
    // Posting does not wait, so this handler returns without either window having to finish
    // closing first.
    PostMessageW(RenderWindow ? RenderWindow : window, WM_CLOSE, 0, 0);
    PostMessageW(MainWindow, WM_COMMAND, CommandExit, 0);
    return 1;
}
