/*
 * Keeps track of the current sort tab, moves its highlight with the finger and lists the folder
 * again in the chosen order. PressSortTabs begins a drag, MoveSortTabs follows or drops it, and
 * ReleaseSortTabs ends it and says what comes of it; these touch nothing but the SortTabRow they
 * are given. The handlers for a screen wrap them and copy the row to the screen's items with
 * ShowSortTabs. ListInTabOrder reads the row's current tab, so it belongs after a release that
 * answered Chosen.
 */
#include "scene/grid_sort_tabs.h"

#include "foundation/dialog_kit.h"
#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "scene/file_list.h"
#include "scene/folder_path_bar.h"
#include "scene/skin_images.h"

namespace FolderGrid {

namespace {

// Indexed by tab - FirstSortTab, like SortTabTexts and SortTabRects: a new order of tabs must be
// made in all three.
constexpr int SortKinds[SortTabCount] = {SortByTime, SortByName, SortByKind, SortBySize};
constexpr UINT SortTabTexts[SortTabCount] = {TextSortByDate, TextSortByName, TextKind, TextSize};
constexpr Gdiplus::ARGB SortTabColour = 0xFF4F6378;
constexpr float SortTabTextSize = 22;

bool IsSortTab(int tab) { return tab >= FirstSortTab && tab < FirstSortTab + SortTabCount; }

float& HighlightX(SortTabRow& row, int tab) { return row.highlightX[tab - FirstSortTab]; }

void RestHighlights(SortTabRow& row)
{
    for (int tab = FirstSortTab; tab < FirstSortTab + SortTabCount; ++tab)
        HighlightX(row, tab) = SortTabRestX(tab);
}

}  // namespace

int SortKindOfTab(int tab) { return IsSortTab(tab) ? SortKinds[tab - FirstSortTab] : SortByName; }

int SortTabOfKind(int sortKind)
{
    for (int k = 0; k < SortTabCount; ++k)
        if (SortKinds[k] == sortKind)
            return FirstSortTab + k;
    return SortTabName;
}

int SortTabAt(POINT point)
{
    // Neighbouring rectangles overlap by a column, and the search runs from the left, so a point
    // that both contain goes to the left tab.
    for (int k = 0; k < SortTabCount; ++k)
        if (ContainsPoint(SortTabRects[k], point))
            return FirstSortTab + k;
    return -1;
}

float SortTabRestX(int tab)
{
    const RECT& rect = SortTabRects[(IsSortTab(tab) ? tab : SortTabName) - FirstSortTab];
    // The name tab spans 255 to 512: its centre is 767 / 2 = 383 in whole pixels, and less 512
    // that is scene x -129.
    return static_cast<float>((rect.left + rect.right) / 2 - 512);
}

SortTabRow RestingSortTabs(int current)
{
    SortTabRow row;
    row.current = IsSortTab(current) ? current : SortTabName;
    row.tabAtPress = row.current;
    RestHighlights(row);
    return row;
}

bool PressSortTabs(SortTabRow& row, POINT point)
{
    const int tab = SortTabAt(point);
    if (tab < 0)
        return false;
    // Saved before current changes, so that a drag off the row can bring this tab back.
    row.tabAtPress = row.current;
    row.current = tab;
    row.last = point;
    // The drag starts from the tab's centre, not from the finger, so the highlight does not jump
    // at the press.
    row.draggedX = SortTabRestX(tab);
    row.drag = SortTabRow::Drag::Following;
    return true;
}

bool MoveSortTabs(SortTabRow& row, POINT point)
{
    // After a drop the moves are still claimed until the release, so the rest of the screen does
    // not react to them.
    if (row.drag != SortTabRow::Drag::Following)
        return row.drag == SortTabRow::Drag::Dropped;
    const int tab = SortTabAt(point);
    if (tab < 0) {
        row.drag = SortTabRow::Drag::Dropped;
        row.current = row.tabAtPress;
        RestHighlights(row);
        return true;
    }
    // On crossing into another tab, the highlight left behind goes home and the new tab's takes
    // over draggedX, so the movement looks unbroken.
    if (tab != row.current)
        HighlightX(row, row.current) = SortTabRestX(row.current);
    row.current = tab;
    // Moves by the finger's travel: from -129, a move from x 300 to 320 gives -109.
    row.draggedX += static_cast<float>(point.x - row.last.x);
    HighlightX(row, tab) = row.draggedX;
    row.last = point;
    return true;
}

TabRelease ReleaseSortTabs(SortTabRow& row, POINT point)
{
    const SortTabRow::Drag drag = row.drag;
    row.drag = SortTabRow::Drag::None;
    if (drag == SortTabRow::Drag::None)
        return TabRelease::NotTheRows;
    // The move that dropped the drag already restored the tab and the highlights.
    if (drag == SortTabRow::Drag::Dropped)
        return TabRelease::Nothing;
    RestHighlights(row);
    // A release off the row, also one no move led off it, chooses nothing.
    const int tab = SortTabAt(point);
    if (tab < 0) {
        row.current = row.tabAtPress;
        return TabRelease::Nothing;
    }
    row.current = tab;
    return TabRelease::Chosen;
}

// ---- On a screen ----

BitmapPtr BuildSortTabImage(int tab, bool highlighted)
{
    // Also keeps the index into SortTabTexts in range.
    if (!IsSortTab(tab))
        return nullptr;
    BitmapPtr picture = LoadSkinImage(highlighted ? L"classifier_p.png" : L"classifier_n.png");
    if (picture) {
        const RECT whole = GetBitmapRect(picture.get());
        DrawTextOnBitmap(whole, SortTabColour, SkinFontName.c_str(), SortTabTextSize, RightToLeft, picture.get(),
                         LoadText(SortTabTexts[tab - FirstSortTab]).c_str());
    }
    return picture;
}

void ShowSortTabs(GridScreen& screen, const SortTabRow& row)
{
    const GridScreenParts& parts = screen.parts;
    for (int tab = FirstSortTab; tab < FirstSortTab + SortTabCount; ++tab) {
        screen.item(tab).visible = 1;
        CSceneItem& highlight = screen.item(HighlightOf(tab));
        highlight.visible = tab == row.current ? 1 : 0;
        SceneTransform key = TransformsOf(tab, parts.controls[tab].rect, parts.motions, parts.motionCount).end;
        key.x = row.highlightX[tab - FirstSortTab];
        highlight.SetKey(key);
    }
}

bool SortTabsButtonDown(GridScreen& screen, SortTabRow& row, POINT point)
{
    if (!PressSortTabs(row, point))
        return false;
    ShowSortTabs(screen, row);
    return true;
}

bool SortTabsMouseMove(GridScreen& screen, SortTabRow& row, POINT point)
{
    if (!MoveSortTabs(row, point))
        return false;
    // The path bar may not exist, hence the test.
    if (FolderPathBar)
        FolderPathBar->OnMouseMove(MAKELPARAM(point.x, point.y));
    ShowSortTabs(screen, row);
    return true;
}

TabRelease SortTabsButtonUp(GridScreen& screen, SortTabRow& row, POINT point)
{
    const TabRelease release = ReleaseSortTabs(row, point);
    if (release != TabRelease::NotTheRows)
        ShowSortTabs(screen, row);
    return release;
}

void ListInTabOrder(const SortTabRow& row, int& sortKind, FileKind mask,
                    int (*messageBox)(const wchar_t* text, HWND parent, int type))
{
    // Must be set before ShowFolder, as the list is sorted while it is read.
    sortKind = SortKindOfTab(row.current);
    // An empty folder stands for the top level, which has no path to test.
    if (!CurrentFolder.empty() && !PathExists(CurrentFolder)) {
        messageBox(LoadText(TextNotFound).c_str(), MainWindow, MessageBoxOk);
        CurrentFolder.clear();
    }
    ShowFolder(CurrentFolder, mask);
}

}  // namespace FolderGrid
