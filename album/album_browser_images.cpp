/*
 * Makes a fresh picture of a sort tab on each call: the skin's picture for the wanted look, with
 * the tab's caption written over the whole of it.
 */
#include "album/album_browser_images.h"

#include "album/album_browser_rules.h"
#include "foundation/image_helpers.h"
#include "foundation/shell_state.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "scene/skin_images.h"

namespace AlbumBrowserScreen {

namespace {

// In the order of the tab numbers, because the caption is looked up at tab - FirstSortTab: tab 5
// takes entry 2, TextKind.
constexpr UINT SortTabTexts[SortTabCount] = {TextSortByDate, TextSortByName, TextKind, TextSize};
constexpr Gdiplus::ARGB SortTabColour = 0xFF4F6378;
constexpr float SortTabTextSize = 22;

}  // namespace

BitmapPtr BuildSortTabImage(int tab, bool highlighted)
{
    if (tab < FirstSortTab || tab >= FirstSortTab + SortTabCount)
        return nullptr;
    BitmapPtr picture = LoadSkinImage(highlighted ? L"classifier_p.png" : L"classifier_n.png");
    if (picture) {
        const RECT whole = GetBitmapRect(picture.get());
        DrawTextOnBitmap(whole, SortTabColour, SkinFontName.c_str(), SortTabTextSize, RightToLeft, picture.get(),
                         LoadText(SortTabTexts[tab - FirstSortTab]).c_str());
    }
    return picture;
}

}  // namespace AlbumBrowserScreen
