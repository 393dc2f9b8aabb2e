// The album browser's own rules, without a window: its four sort tabs (which order each one
// stands for) and the drag of a tab's highlight along their row. The screen
// (album/screen_album_browser.h) shows what these rules decide.
#pragma once

#include <windows.h>

namespace AlbumBrowserScreen {

// The sort tabs are controls 3 ... 6 (creation time, name, kind, size); their highlighted looks
// are the items 7 ... 10, four further on.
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

}  // namespace AlbumBrowserScreen
