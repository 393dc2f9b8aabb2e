// The rules of the album editor's panels and buttons that need no window: which styles the
// style panel lists for a page and which of them is the page's, and the add button's frames.
#pragma once

// What the style panel lists: nothing yet, the cover styles or the page styles.
enum class StyleListMode { None, Covers, Pages };

// The cover styles on the cover (page 0), the page styles on any other page.
StyleListMode StyleModeForPage(int page);
// Whether the panel is filled again for the page: when forced, or when it does not already list
// the page's styles. Otherwise only the page's style is selected.
bool StylePanelNeedsFill(bool force, StyleListMode listed, int page);
// The item of the style in use: the album's cover style on the cover, the page's template id
// less one on a page; -1 when there is none.
int StyleItemIndex(int page, int coverStyle, int templateIndex);

// The add button's press animation: frames 1, 2 and 3, one a tick, then back to 0 and done.
struct AddButtonStep {
    int frame = 0;
    bool done = false;
};
AddButtonStep NextAddButtonFrame(int frame);
