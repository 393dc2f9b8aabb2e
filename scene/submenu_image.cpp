/*
 * Composes a submenu picture in layers on a freshly loaded background: the highlight under the
 * selected entry, then the captions of all entries.
 */
#include "scene/submenu_image.h"

#include <string>

#include "foundation/image_helpers.h"
#include "foundation/shell_state.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"

const SubmenuEntry DelayMenuEntries[DelayEntryCount] = {
    {{4, 8, 107, 55}, TextDelay1s},
    {{111, 8, 214, 55}, TextDelay3s},
    {{220, 8, 323, 55}, TextDelay5s},
    {{327, 8, 430, 55}, TextDelay10s},
};
// Runs parallel to DelayMenuEntries: index 2 is the TextDelay5s entry and 5000 ms, so both tables
// must keep the same order.
const DWORD DelayMenuMs[DelayEntryCount] = {1000, 3000, 5000, 10000};

BitmapPtr BuildSubmenuImage(const wchar_t* background, const SubmenuEntry* entries, int count, int selection,
                            float size)
{
    BitmapPtr image = LoadImageResourceOrFile(background, InstanceHandle);
    const BitmapPtr highlight = LoadImageResourceOrFile(L"submenu_itempress.png", InstanceHandle);
    // The highlight is required even when nothing is selected.
    if (!image || !highlight)
        return nullptr;
    // Drawn before the captions, which it would otherwise cover. A selection outside the entries,
    // such as -1, leaves all captions in the plain colour.
    if (selection >= 0 && selection < count)
        DrawBitmapOnBitmap(image.get(), entries[selection].rect, highlight.get(), nullptr, PlaceFit);
    for (int i = 0; i < count; ++i) {
        const std::wstring text = LoadText(entries[i].textId);
        // Fitted for each caption by itself, the first to 107 - 4 = 103 pixels, so sizes may
        // differ within one menu.
        const float fitted = CaptionSizeToFit(text.c_str(), SkinFontName.c_str(), size, RightToLeft,
                                              entries[i].rect.right - entries[i].rect.left);
        DrawTextOnBitmap(entries[i].rect, i == selection ? 0xFF024B8F : 0xFF2D2D2D, SkinFontName.c_str(), fitted,
                         RightToLeft, image.get(), text.c_str());
    }
    return image;
}
