/*
 * Pure choices from the arguments alone, page 0 being the cover; the refill check uses the same
 * mode choice as the list.
 */
#include "album/panel_rules.h"

#include "album/album_document.h"

StyleListMode StyleModeForPage(int page) { return page == 0 ? StyleListMode::Covers : StyleListMode::Pages; }

bool StylePanelNeedsFill(bool force, StyleListMode listed, int page)
{
    return force || listed != StyleModeForPage(page);
}

int StyleItemIndex(int page, int coverStyle, int templateIndex)
{
    if (page == 0)
        return coverStyle >= 0 && coverStyle < CoverStyleCount ? coverStyle : -1;
    return templateIndex >= 1 && templateIndex <= PageStyleCount ? templateIndex - 1 : -1;
}

// A negative frame also ends the press: -1 and 3 both give 0 and done.
AddButtonStep NextAddButtonFrame(int frame)
{
    constexpr int LastFrame = 3;
    if (frame >= LastFrame || frame < 0)
        return AddButtonStep{0, true};
    return AddButtonStep{frame + 1, false};
}
