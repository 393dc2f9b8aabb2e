#include "viewer/viewer_buttons.h"

#include <algorithm>

#include "foundation/image_helpers.h"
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
constexpr UINT EditCaptions[3] = {TextSave, TextSaveAs, TextPrint};

struct TabLook {
    const wchar_t* background[2];  // normal, pressed
    const wchar_t* icon[2];
    UINT caption;
};
constexpr TabLook Tabs[3] = {
    {{L"title_bk_left.png", L"title_bk_left_p.png"}, {L"icon_photoviewer_n.png", L"icon_photoviewer_p.png"}, TextViewer},
    {{L"title_bk_middle.png", L"title_bk_middle_p.png"}, {L"icon_albumedit_n.png", L"icon_albumedit_p.png"}, TextAlbum},
    {{L"title_bk_right.png", L"title_bk_right_p.png"}, {L"upload_icon_n.png", L"upload_icon_p.png"}, TextUpload},
};
constexpr Gdiplus::ARGB TabColours[2] = {0xFF333333, 0xFF024B8F};

BitmapPtr Skin(const wchar_t* name) { return LoadImageResourceOrFile(name, InstanceHandle); }

SIZE SizeOf(GpBitmap* bitmap)
{
    const RECT r = GetBitmapRect(bitmap);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void DrawOver(GpBitmap* target, GpBitmap* icon, const RECT& rect)
{
    DrawBitmapOnBitmap(target, rect, icon, nullptr, 1);
}

}  // namespace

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
        layout.caption = RECT{g + iconWidth - 3, 0, g + iconWidth - 3 + textWidth15, EditButtonHeight};
        layout.size = 15;
    }
    // A caption still too wide ends at the button's edge, where it is shortened with an ellipsis.
    layout.caption.right = std::min<LONG>(layout.caption.right, W);
    return layout;
}

CaptionLayout TabLayout(int backgroundWidth, int backgroundHeight, int iconWidth, int textWidth16, int textWidth13)
{
    CaptionLayout layout{};
    int textWidth = textWidth16;
    layout.size = 16;
    if (backgroundWidth < iconWidth + textWidth16) {
        textWidth = textWidth13;
        layout.size = 13;
    }
    const int g = (backgroundWidth - iconWidth - textWidth) >> 1;
    layout.icon = RECT{g, 3, g + iconWidth, backgroundHeight - 3};
    layout.caption = RECT{g + iconWidth - 5, 3, g + iconWidth + textWidth - 4, backgroundHeight};
    layout.caption.right = std::min<LONG>(layout.caption.right, backgroundWidth);
    return layout;
}

int MeasureCaptionWidth(const std::wstring& text, float size)
{
    if (text.empty() || SkinFontName.empty())
        return 0;
    Gdiplus::GpFontFamily* rawFamily = nullptr;
    if (gp::GdipCreateFontFamilyFromName(SkinFontName.c_str(), nullptr, &rawFamily) != Gdiplus::Ok)
        return 0;
    const FontFamilyPtr family(rawFamily);
    Gdiplus::GpFont* rawFont = nullptr;
    if (gp::GdipCreateFont(family.get(), size, Gdiplus::FontStyleBold, Gdiplus::UnitPoint, &rawFont) != Gdiplus::Ok)
        return 0;
    const FontPtr font(rawFont);
    const BitmapPtr canvas = CreateFilledBitmap(1, 1, 0);
    GpGraphics* rawGraphics = nullptr;
    if (!canvas || gp::GdipGetImageGraphicsContext(canvas.get(), &rawGraphics) != Gdiplus::Ok)
        return 0;
    const GraphicsPtr graphics(rawGraphics);
    const StringFormatPtr format = CreateCaptionFormat(RightToLeft, false);
    const Gdiplus::RectF box(0, 0, 1024, 200);
    Gdiplus::RectF bounds;
    if (gp::GdipMeasureString(graphics.get(), text.c_str(), -1, font.get(), &box, format.get(), &bounds, nullptr,
                              nullptr) != Gdiplus::Ok)
        return 0;
    return static_cast<int>(bounds.Width);
}

BitmapPtr BuildEditButtonImage(int button, int look)
{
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
    const int narrow = iconWidth + wide < EditButtonWidth ? wide : MeasureCaptionWidth(caption, 15);
    const CaptionLayout layout = EditButtonLayout(iconWidth, wide, narrow);
    DrawOver(background.get(), icon.get(), layout.icon);
    DrawTextOnBitmap(layout.caption, style.colour, SkinFontName.c_str(), layout.size, RightToLeft,
                     background.get(), caption.c_str());
    return background;
}

BitmapPtr BuildTabImage(int tab, int look)
{
    if (tab < 0 || tab > 2 || (look != 1 && look != 2))
        return nullptr;
    const TabLook& style = Tabs[tab];
    const int index = look - 1;
    BitmapPtr background = Skin(style.background[index]);
    if (!background)
        return nullptr;
    const std::wstring caption = LoadText(style.caption);
    const BitmapPtr icon = Skin(style.icon[index]);
    const SIZE size = SizeOf(background.get());
    const Gdiplus::ARGB colour = TabColours[index];
    if (!icon) {
        DrawTextOnBitmap(RECT{0, 0, size.cx, size.cy}, colour, SkinFontName.c_str(), 16, RightToLeft,
                         background.get(), caption.c_str());
        return background;
    }
    const int iconWidth = SizeOf(icon.get()).cx;
    const int wide = MeasureCaptionWidth(caption, 16);
    const int narrow = size.cx < iconWidth + wide ? MeasureCaptionWidth(caption, 13) : wide;
    const CaptionLayout layout = TabLayout(size.cx, size.cy, iconWidth, wide, narrow);
    DrawOver(background.get(), icon.get(), layout.icon);
    DrawTextOnBitmap(layout.caption, colour, SkinFontName.c_str(), layout.size, RightToLeft, background.get(),
                     caption.c_str());
    return background;
}

BitmapPtr BuildTitleBarImage()
{
    BitmapPtr background = Skin(L"bg_titlebar.png");
    if (!background)
        return nullptr;
    const std::wstring caption = LoadText(TextWindowTitle);
    if (caption.empty() || SkinFontName.empty())
        return background;
    const int width = MeasureCaptionWidth(caption, 24);
    // The caption's height at 24 points, in pixels at the screen's 96 dots an inch, with line gap.
    const int height = static_cast<int>(24 * 96 / 72.0f * 1.2f);
    const int top = (45 - height) / 2;
    DrawTextOnBitmap(RECT{10, top, 10 + width, top + height}, 0xFF848484, SkinFontName.c_str(), 24, RightToLeft,
                     background.get(), caption.c_str());
    return background;
}
