#include "album/title_bar_input.h"

namespace {

using namespace TitleBar;

constexpr Button WindowButtons[] = {Minimize, Close, Launcher};

// The press's controls: the buttons by number, then the side tabs.
constexpr int TabControl(int tab) { return ButtonCount + tab; }

RECT ControlRect(int control) { return control < ButtonCount ? ButtonRects[control] : TabRects[control - ButtonCount]; }

bool IsMenu(int control) { return control >= 0 && control < MenuCount; }

// The window button under the point, -1 for none.
int WindowButtonAt(POINT point)
{
    for (const Button button : WindowButtons)
        if (ContainsPoint(ButtonRects[button], point))
            return button;
    return -1;
}

// The menu button under the point that may take a press, or -1.
int PressableMenuAt(POINT point, const TitleBarPressRules& rules)
{
    if (rules.deleteMode)
        return -1;
    for (int menu = 0; menu < MenuCount; ++menu) {
        if (!ContainsPoint(ButtonRects[menu], point))
            continue;
        return menu == MenuSave && rules.busyPopupOpen ? -1 : menu;
    }
    return -1;
}

// The side tab under the point as a control (the editor's own tab takes no press), or -1.
int SideTabAt(POINT point)
{
    for (const int tab : {ViewerTab, UploadTab})
        if (ContainsPoint(TabRects[tab], point))
            return TabControl(tab);
    return -1;
}

void SelectTab(TitleBarPressState& state, int tab)
{
    state.tabSelected = {tab == ViewerTab, tab == EditorTab, tab == UploadTab};
}

bool SideTabSelected(const TitleBarPressState& state)
{
    return state.tabSelected[ViewerTab] || state.tabSelected[UploadTab];
}

// The flags the drawing reads, from the press.
void ShowPress(TitleBarPressState& state)
{
    const int control = state.press.pressed();
    for (int button = 0; button < ButtonCount; ++button)
        state.pressed[button] = control == button;
    state.pressedMenu = IsMenu(control) ? control : -1;
    state.anythingPressed = control >= 0;
    SelectTab(state, control >= ButtonCount ? control - ButtonCount : EditorTab);
}

TitleBarAction ActionOf(int control)
{
    switch (control) {
    case Close:
        return TitleBarAction::Close;
    case Minimize:
        return TitleBarAction::Minimize;
    case Launcher:
        return TitleBarAction::Launcher;
    case TabControl(ViewerTab):
        return TitleBarAction::ViewerTab;
    case TabControl(UploadTab):
        return TitleBarAction::UploadTab;
    default:
        return TitleBarAction::None;
    }
}

}  // namespace

bool PressTitleBar(TitleBarPressState& state, POINT point, const TitleBarPressRules& rules)
{
    int control = WindowButtonAt(point);
    if (control < 0)
        control = PressableMenuAt(point, rules);
    if (control < 0)
        control = SideTabAt(point);
    if (control < 0)
        return false;
    state.press.Press(control);
    ShowPress(state);
    return true;
}

bool MoveOnTitleBar(TitleBarPressState& state, POINT point)
{
    if (!state.press.Move(point, ControlRect))
        return false;
    ShowPress(state);
    return true;
}

bool LeaveTitleBar(TitleBarPressState& state)
{
    const bool changed = state.press.pressed() >= 0 || SideTabSelected(state);
    state.press.Drop();
    ShowPress(state);
    return changed;
}

TitleBarRelease ReleaseTitleBar(TitleBarPressState& state, POINT point)
{
    TitleBarRelease release;
    if (const int menu = state.press.pressed(); IsMenu(menu)) {
        // A move off the menu button had dropped its press: the release acts wherever it is.
        release = {TitleBarAction::Menu, state.press.Take()};
    } else {
        release.action = ActionOf(state.press.Release(point, ControlRect));
    }
    ShowPress(state);
    // A side tab that acts stays selected until its command gives the selection back.
    if (release.action == TitleBarAction::ViewerTab)
        SelectTab(state, ViewerTab);
    else if (release.action == TitleBarAction::UploadTab)
        SelectTab(state, UploadTab);
    return release;
}

bool AlbumHasUnsavedWork(bool modified, bool hasFile, bool writtenToWorkFolder)
{
    return modified || (!hasFile && writtenToWorkFolder);
}
