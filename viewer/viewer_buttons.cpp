/*
 * Composes the pictures of the save, save-as and print buttons in their disabled, normal and
 * pressed looks. BuildEditButtonImage loads the skin images, measures the caption, lets
 * EditButtonLayout place icon and text, and draws both onto the background, which becomes the
 * result.
 */
#include "viewer/viewer_buttons.h"

#include <algorithm>

#include "foundation/image_helpers.h"
#include "foundation/rect_geometry.h"
#include "foundation/shell_state.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"

namespace {

struct EditButtonLook {
    const wchar_t* background;
    const wchar_t* icon[3];  // by button
    Gdiplus::ARGB colour;
};
// By look: disabled, normal, pressed.
constexpr EditButtonLook EditLooks[3] = {
    {L"Menu_140_53_d.png", {L"icon_save_d.png", L"icon_save_as_d.png", L"icon_print_d.png"}, 0xFF646464},
    {L"Menu_140_53_n.png", {L"icon_save_n.png", L"icon_save_as_n.png", L"icon_print_n.png"}, 0xFF333333},
    {L"Menu_140_53_p.png", {L"icon_save_p.png", L"icon_save_as_p.png", L"icon_print_p.png"}, 0xFF024B8F},
};
// Indexed by button like the icons of EditLooks, so both must keep the same order.
constexpr UINT EditCaptions[3] = {TextSave, TextSaveAs, TextPrint};

BitmapPtr Skin(const wchar_t* name) { return LoadImageResourceOrFile(name, InstanceHandle); }

SIZE SizeOf(GpBitmap* bitmap)
{
    const RECT r = GetBitmapRect(bitmap);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void DrawOver(GpBitmap* target, GpBitmap* icon, const RECT& rect)
{
    DrawBitmapOnBitmap(target, rect, icon, nullptr, PlaceFit);
}

}  // namespace

// Centres icon and caption as one group, at size 18 if they fit and otherwise at 15. For a width
// of 140, an icon of 40 and a text of 60, g is 20: the icon spans 20 to 60, the caption 60 to 120.
// A sum equal to the width already takes the smaller size.
CaptionLayout EditButtonLayout(int iconWidth, int textWidth18, int textWidth15)
{
    CaptionLayout layout{};
    const int W = EditButtonWidth;
    if (iconWidth + textWidth18 < W) {
        const int g = (W - textWidth18 - iconWidth) >> 1;
        layout.icon = RECT{g, 0, g + iconWidth, EditButtonHeight};
        layout.caption = RECT{g + iconWidth, 0, g + iconWidth + textWidth18, EditButtonHeight};
        layout.size = 18;
    } else {
        const int g = (W - textWidth15 - iconWidth) >> 1;
        layout.icon = RECT{g, 0, g + iconWidth, EditButtonHeight};
        // The small caption moves 3 pixels left, over the icon's edge. If even this text is too
        // wide, g turns negative and the icon starts left of the button.
        layout.caption = RECT{g + iconWidth - 3, 0, g + iconWidth - 3 + textWidth15, EditButtonHeight};
        layout.size = 15;
    }
    // A caption still too wide ends at the button's edge, where it is shortened with an ellipsis.
    layout.caption.right = std::min<LONG>(layout.caption.right, W);
    return layout;
}

BitmapPtr BuildEditButtonImage(int button, int look)
{
    // Null comes back for an unknown button or look, and also when an image cannot be loaded.
    if (button < 0 || button > 2 || look < 0 || look > 2)
        return nullptr;
    const EditButtonLook& style = EditLooks[look];
    BitmapPtr background = Skin(style.background);
    const BitmapPtr icon = Skin(style.icon[button]);
    if (!background || !icon)
        return nullptr;
    const std::wstring caption = LoadText(EditCaptions[button]);
    const int iconWidth = SizeOf(icon.get()).cx;
    const int wide = MeasureCaptionWidth(caption, 18);
    // The same test as in EditButtonLayout: when the large caption fits, the small width is not
    // used there, so the second measurement is spared and the large one passed instead.
    const int narrow = iconWidth + wide < EditButtonWidth ? wide : MeasureCaptionWidth(caption, 15);
    const CaptionLayout layout = EditButtonLayout(iconWidth, wide, narrow);
    DrawOver(background.get(), icon.get(), layout.icon);
    DrawTextOnBitmap(layout.caption, style.colour, SkinFontName.c_str(), layout.size, RightToLeft,
                     background.get(), caption.c_str());
    return background;
}
