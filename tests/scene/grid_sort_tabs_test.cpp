// The sort tabs of the grid screens without a window: the order each tab stands for, the tab
// under a point and the drag of the current tab's highlight along the row.
#include <gtest/gtest.h>

#include <vector>

#include "scene/file_list.h"
#include "scene/grid_sort_tabs.h"

using namespace FolderGrid;

namespace {

// Checks the sort tab row through plain functions over points and a row value, with no window
// made. The first two tests cover the mapping between tabs and sort orders, both ways, and from a
// point to a tab. The drag test plays tables of presses, moves and releases against one
// SortTabRow, whose state carries from event to event, and compares the current tab and the
// highlight positions after each.
TEST(GridSortTabs, EachTabStandsForOneOrder)
{
    const struct {
        int tab;
        int kind;
    } rows[] = {{SortTabTime, SortByTime}, {SortTabName, SortByName}, {SortTabKind, SortByKind}, {SortTabSize, SortBySize}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "tab " << row.tab);
        EXPECT_EQ(SortKindOfTab(row.tab), row.kind);
        EXPECT_EQ(SortTabOfKind(row.kind), row.tab);
    }
    // A highlight's number is not a tab's, so it falls back to the name order; the other way
    // round, SortNone falls back to the name tab.
    EXPECT_EQ(SortKindOfTab(HighlightOf(SortTabTime)), SortByName) << "no tab: by name";
    EXPECT_EQ(SortTabOfKind(SortNone), SortTabName);
}

TEST(GridSortTabs, PointsFindTheirTab)
{
    // The row covers y 99 to 149 and a tab is 256 wide: x 255 is still time and 256 already name,
    // while y 98 and 150 miss and give -1.
    const struct {
        POINT point;
        int tab;
    } rows[] = {
        {{0, 99}, SortTabTime},    {{255, 120}, SortTabTime},  // the shared column is the left tab's
        {{256, 120}, SortTabName}, {{511, 149}, SortTabName},  {{512, 149}, SortTabKind},
        {{1023, 149}, SortTabSize}, {{500, 98}, -1},           {{500, 150}, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "point " << row.point.x << "," << row.point.y);
        EXPECT_EQ(SortTabAt(row.point), row.tab);
    }
}

// A press, moves and a release on the tab row, and what the row shows after each.
enum class Step { Press, Move, Release };
struct Event {
    Step step;
    POINT point;
    bool handled;      // press and move: taken by the row
    int current;       // the current tab afterwards
    // A move gives window x less 512, so 400 gives -112. A press puts the highlight on the tab's
    // centre instead: x 100 gives -385, not -412.
    float draggedAt;   // the current tab's highlight x (scene units) afterwards
    TabRelease release = TabRelease::NotTheRows;
};
struct DragCase {
    const char* name;
    int currentBefore;
    std::vector<Event> events;
};

// Tab centres: time -385, name -129, kind 127, size 383 (window x 127, 383, 639, 895).
const std::vector<DragCase> DragCases = {
    {"release on the current tab only lists again",
     SortTabName,
     {{Step::Press, {383, 120}, true, SortTabName, -129},
      {Step::Release, {383, 120}, true, SortTabName, -129, TabRelease::Chosen}}},
    {"the highlight follows the finger onto the next tab",
     SortTabName,
     {{Step::Press, {383, 120}, true, SortTabName, -129},
      {Step::Move, {400, 125}, true, SortTabName, -112},
      {Step::Move, {640, 125}, true, SortTabKind, 128},
      {Step::Release, {640, 125}, true, SortTabKind, 127, TabRelease::Chosen}}},
    {"a press on another tab makes it current at once",
     SortTabSize,
     {{Step::Press, {100, 110}, true, SortTabTime, -385},
      {Step::Release, {100, 110}, true, SortTabTime, -385, TabRelease::Chosen}}},
    {"off the row the tab of the press comes back, and stays back",
     SortTabSize,
     {{Step::Press, {383, 120}, true, SortTabName, -129},
      {Step::Move, {383, 300}, true, SortTabSize, 383},
      {Step::Move, {383, 120}, true, SortTabSize, 383},
      {Step::Release, {383, 120}, true, SortTabSize, 383, TabRelease::Nothing}}},
    {"a release off the row without a move chooses nothing",
     SortTabName,
     {{Step::Press, {100, 110}, true, SortTabTime, -385},
      {Step::Release, {100, 400}, true, SortTabName, -129, TabRelease::Nothing}}},
    {"a press elsewhere is not the row's",
     SortTabKind,
     {{Step::Press, {300, 300}, false, SortTabKind, 127},
      {Step::Move, {300, 120}, false, SortTabKind, 127},
      {Step::Release, {300, 120}, false, SortTabKind, 127, TabRelease::NotTheRows}}},
};

TEST(GridSortTabs, DragOfTheHighlight)
{
    for (const DragCase& c : DragCases) {
        // Built once per case, because a later event depends on what the earlier ones left, such
        // as a press dropped when the finger went off the row.
        SortTabRow row = RestingSortTabs(c.currentBefore);
        int index = 0;
        for (const Event& e : c.events) {
            SCOPED_TRACE(testing::Message() << c.name << ", event " << index++);
            bool handled = true;
            switch (e.step) {
            case Step::Press:
                handled = PressSortTabs(row, e.point);
                break;
            case Step::Move:
                handled = MoveSortTabs(row, e.point);
                break;
            case Step::Release:
                // ReleaseSortTabs answers with a TabRelease and not a bool, so its result is
                // compared here and handled is set from the expected outcome.
                EXPECT_EQ(ReleaseSortTabs(row, e.point), e.release);
                handled = e.release != TabRelease::NotTheRows;
                break;
            }
            EXPECT_EQ(handled, e.handled);
            EXPECT_EQ(row.current, e.current);
            EXPECT_FLOAT_EQ(row.highlightX[row.current - FirstSortTab], e.draggedAt);
            // When the drag crosses from name to kind at x 640, the name highlight has to return
            // to its centre, so the other tabs are compared too.
            for (int tab = FirstSortTab; tab < FirstSortTab + SortTabCount; ++tab) {
                if (tab != row.current) {
                    EXPECT_FLOAT_EQ(row.highlightX[tab - FirstSortTab], SortTabRestX(tab)) << "tab " << tab;
                }
            }
        }
    }
}

}  // namespace
