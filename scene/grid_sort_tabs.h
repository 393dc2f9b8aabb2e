// The sort tabs of the folder-grid screens that order their list (the album browser, the upload
// picker): four tabs under the path bar, by creation time, name, kind or size, whose highlight
// follows the finger along the row while pressed.
//
// The rules (which order each tab stands for, the drag of the highlight) are functions over a
// SortTabRow that tests call without a window; the rest puts a row onto a grid screen's
// control items: the tabs' controls and pictures, the looks a row shows, and the press,
// move and release that a screen's HandleInput hands to the row before anything else.
// GUI thread only.
#pragma once

#ifdef PICTOVA_SCENE_ENGINE
#error "the scene engine reaches the browse screen only through SceneHooks (scene/scene_hooks.h)"
#endif

#include <windows.h>

#include "foundation/gdiplus_handles.h"
#include "scene/folder_grid_screen.h"
#include "scene/screen_controls.h"

namespace FolderGrid {

// The sort tabs are controls 3 ... 6 of the screen (creation time, name, kind, size); their
// highlighted looks are the controls 7 ... 10, four further on.
enum SortTab : int {
    SortTabTime = 3,
    SortTabName = 4,
    SortTabKind = 5,
    SortTabSize = 6,
};
constexpr int FirstSortTab = SortTabTime;
constexpr int SortTabCount = 4;
constexpr int HighlightOf(int tab) { return tab + SortTabCount; }
// The tabs' places in window pixels, from the left; neighbours share a column of pixels.
inline constexpr RECT SortTabRects[SortTabCount] = {
    {-1, 99, 256, 150}, {255, 99, 512, 150}, {511, 99, 768, 150}, {767, 99, 1024, 150}};

// The order a tab sorts by (a SortKind of scene/file_list.h), and the tab of an order; a
// number that is no tab sorts by name, an order no tab stands for has the name tab.
int SortKindOfTab(int tab);
int SortTabOfKind(int sortKind);

// The tab under a point of the window (the first of 3 ... 6 whose rectangle holds it), -1 for
// none.
int SortTabAt(POINT point);
// Where a tab's highlight rests: the scene x of its rectangle's centre.
float SortTabRestX(int tab);

// The row of tabs as it shows: the current tab and the scene x of each highlight (that of tab
// t at highlightX[t - FirstSortTab]), with the drag of a press that began on a tab.
struct SortTabRow {
    enum class Drag {
        None,
        Following,  // the current tab's highlight follows the finger along the row
        Dropped,    // the finger left the row: the tab of the press is back, the release does nothing
    };
    int current = SortTabName;
    float highlightX[SortTabCount] = {};
    Drag drag = Drag::None;
    int tabAtPress = SortTabName;
    POINT last{};
    float draggedX = 0;
};

// The row at rest with this tab current: every highlight at its tab, no drag.
SortTabRow RestingSortTabs(int current);

// A press: on a tab, that tab becomes current and its highlight starts to follow the finger
// (true); elsewhere nothing changes (false).
bool PressSortTabs(SortTabRow& row, POINT point);
// A move during a press that began on a tab (false otherwise): along the row the tab under the
// finger becomes current and its highlight follows the finger; off the row the tab current
// before the press comes back and the press ends.
bool MoveSortTabs(SortTabRow& row, POINT point);

enum class TabRelease {
    NotTheRows,  // the press did not begin on a tab
    Nothing,     // the press left the row: its release does nothing more
    Chosen,      // the tab current now is the one chosen: sort by it and list the folder again
};
// The release of a press that began on a tab: every highlight goes back to its tab; the tab
// under the release becomes current, and a release off the row brings back the tab of the
// press.
TabRelease ReleaseSortTabs(SortTabRow& row, POINT point);

// ---- On a screen ----

// A tab (3 ... 6) in its normal look or highlighted: "classifier_n.png" or "classifier_p.png"
// with the tab's caption; null without the skin image.
BitmapPtr BuildSortTabImage(int tab, bool highlighted);
template <int Tab, bool Highlighted>
BitmapPtr SortTabBuilder(int)
{
    return BuildSortTabImage(Tab, Highlighted);
}
// The control of a tab's look at the tab's place, its picture drawn by SortTabBuilder.
constexpr ScreenControl SortTabControl(int tab, bool highlighted, ImageBuilderFn build)
{
    return ScreenControl{SortTabRects[tab - FirstSortTab], highlighted ? L"classifier_p.png" : L"classifier_n.png",
                         build, nullptr};
}

// The screen's items as the row says: the four tabs shown, of the highlights only the current
// tab's, each highlight at its tab's end transform moved to the x the row gives it.
void ShowSortTabs(GridScreen& screen, const SortTabRow& row);
// The pointer messages, handed to the row before the rest of the screen: true (press, move) when
// the row took the message and the screen shows what it decided; a move the row takes goes to
// the path bar too. The release's answer says what the screen does next (Chosen: list again in
// the current tab's order).
bool SortTabsButtonDown(GridScreen& screen, SortTabRow& row, POINT point);
bool SortTabsMouseMove(GridScreen& screen, SortTabRow& row, POINT point);
TabRelease SortTabsButtonUp(GridScreen& screen, SortTabRow& row, POINT point);

// A tab chosen: sortKind becomes the order of the row's current tab and the folder is listed
// again (sorted as it is read while the screen is current); a folder gone meanwhile is told
// through messageBox and the top level listed.
void ListInTabOrder(const SortTabRow& row, int& sortKind, FileKind mask,
                    int (*messageBox)(const wchar_t* text, HWND parent, int type));

}  // namespace FolderGrid
