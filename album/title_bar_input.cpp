#include "album/title_bar_input.h"

#include <algorithm>


namespace {

using namespace TitleBar;

bool Contains(const RECT& rect, POINT point) { return PtInRect(&rect, point) != FALSE; }

constexpr Button WindowButtons[] = {Minimize, Close, Launcher};

void SelectOwnTab(TitleBarPressState& state) { state.tabSelected = {false, true, false}; }

// The side tab selected, or -1.
int SelectedSideTab(const TitleBarPressState& state)
{
    for (const int tab : {ViewerTab, UploadTab})
        if (state.tabSelected[tab])
            return tab;
    return -1;
}

bool AnyButtonPressed(const TitleBarPressState& state)
{
    for (const bool pressed : state.pressed)
        if (pressed)
            return true;
    return false;
}

void ReleaseButton(TitleBarPressState& state, int button)
{
    state.pressed[button] = false;
    if (button == state.pressedMenu)
        state.pressedMenu = -1;
}

// The menu button under the point that may take a press, or -1.
int PressableMenuAt(POINT point, const TitleBarPressRules& rules)
{
    if (rules.deleteMode)
        return -1;
    for (int menu = 0; menu < MenuCount; ++menu) {
        if (!Contains(ButtonRects[menu], point))
            continue;
        return menu == MenuSave && rules.busyPopupOpen ? -1 : menu;
    }
    return -1;
}

}  // namespace

bool PressTitleBar(TitleBarPressState& state, POINT point, const TitleBarPressRules& rules)
{
    state.pressedMenu = -1;
    for (const Button button : WindowButtons) {
        if (Contains(ButtonRects[button], point)) {
            state.pressed[button] = true;
            state.anythingPressed = true;
            return true;
        }
    }
    const int menu = PressableMenuAt(point, rules);
    if (menu >= 0) {
        state.pressed[menu] = true;
        state.pressedMenu = menu;
        state.anythingPressed = true;
        return true;
    }
    for (const int tab : {ViewerTab, UploadTab}) {
        if (Contains(TabRects[tab], point)) {
            state.tabSelected = {tab == ViewerTab, false, tab == UploadTab};
            state.anythingPressed = true;
            return true;
        }
    }
    return false;
}

bool MoveOnTitleBar(TitleBarPressState& state, POINT point)
{
    bool changed = false;
    for (int button = 0; button < ButtonCount; ++button) {
        if (state.pressed[button] && !Contains(ButtonRects[button], point)) {
            ReleaseButton(state, button);
            changed = true;
        }
    }
    const int tab = SelectedSideTab(state);
    if (tab >= 0 && !Contains(TabRects[tab], point)) {
        SelectOwnTab(state);
        changed = true;
    }
    if (changed)
        state.anythingPressed = false;
    return changed;
}

bool LeaveTitleBar(TitleBarPressState& state)
{
    const bool hadPress = AnyButtonPressed(state);
    const bool hadSideTab = SelectedSideTab(state) >= 0;
    state.pressed.fill(false);
    state.pressedMenu = -1;
    SelectOwnTab(state);
    state.anythingPressed = false;
    return hadPress || hadSideTab;
}

TitleBarRelease ReleaseTitleBar(TitleBarPressState& state, POINT point)
{
    TitleBarRelease release;
    const auto releasedOn = [&](int button) { return state.pressed[button] && Contains(ButtonRects[button], point); };
    const int tab = SelectedSideTab(state);
    if (state.pressedMenu >= 0) {
        release = {TitleBarAction::Menu, state.pressedMenu};
    } else if (releasedOn(Close)) {
        release.action = TitleBarAction::Close;
    } else if (releasedOn(Minimize)) {
        release.action = TitleBarAction::Minimize;
    } else if (releasedOn(Launcher)) {
        release.action = TitleBarAction::Launcher;
    } else if (tab >= 0 && Contains(TabRects[tab], point)) {
        release.action = tab == ViewerTab ? TitleBarAction::ViewerTab : TitleBarAction::UploadTab;
    }
    state.pressed.fill(false);
    state.pressedMenu = -1;
    state.anythingPressed = false;
    if (release.action != TitleBarAction::ViewerTab && release.action != TitleBarAction::UploadTab)
        SelectOwnTab(state);
    return release;
}

bool AlbumHasUnsavedWork(bool modified, bool hasFile, bool writtenToWorkFolder)
{
    return modified || (!hasFile && writtenToWorkFolder);
}
