/*
 * Composes the pictures of the folder-grid screens by loading a skin image and drawing buttons, an
 * icon and captions into that bitmap. The public builders load the base picture and hand it to the
 * helpers of the unnamed namespace, which draw into it in place. Captions go through DrawCaption,
 * which reads the shared skin font name and RightToLeft, so both must be set before a builder
 * runs. Without a font the base picture comes back bare; without the base picture the result is
 * null.
 */
#include "scene/grid_screen_images.h"

#include <string>

#include "foundation/chrome.h"
#include "foundation/image_helpers.h"
#include "foundation/rect_geometry.h"
#include "foundation/shell_state.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "scene/skin_images.h"

namespace FolderGrid {

namespace {

constexpr float TitleSize = 24;
constexpr float CaptionSize = 18;
constexpr int TitleGap = 4;
constexpr Gdiplus::ARGB PressedCaptionColour = 0xFF024B8F;
constexpr Gdiplus::ARGB BarCaptionColour = 0xFF566471;
constexpr Gdiplus::ARGB HintColour = 0xFF333333;

SIZE SizeOf(GpBitmap* bitmap)
{
    const RECT r = GetBitmapRect(bitmap);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// The caption's height at a size, in pixels at 96 dots an inch with the line gap.
int LineHeight(float size) { return static_cast<int>(size * 96 / 72.0f * 1.2f); }

void DrawCaption(GpBitmap* bitmap, const RECT& rect, Gdiplus::ARGB colour, float size, const std::wstring& text)
{
    DrawTextOnBitmap(rect, colour, SkinFontName.c_str(), size, RightToLeft, bitmap, text.c_str());
}

// A piece of the title from x on, centred in the bar's height; its right end.
int DrawTitlePiece(GpBitmap* bitmap, int x, int barHeight, float size, const std::wstring& text)
{
    const int width = MeasureCaptionWidth(text, size);
    // At size 24 the line is 24 * 96 / 72 * 1.2 = 38.4, cut to 38 pixels; in a bar 60 high, top is
    // then 11.
    const int height = LineHeight(size);
    const int top = (barHeight - height) / 2;
    DrawCaption(bitmap, RECT{x, top, x + width, top + height}, TitleCaptionColour, size, text);
    return x + width;
}

// The normal-look button drawn 1:1 into a place's x range of the bar, centred in its height,
// with its caption.
void DrawBarButton(GpBitmap* bar, GpBitmap* button, const RECT& barRect, const RECT& place, UINT text)
{
    const SIZE size = SizeOf(button);
    const SIZE barSize = SizeOf(bar);
    // The place is in window pixels but the bitmap begins at the bar's own left edge, so that edge
    // is taken off. Nothing else of the place is used: width and height come from the button's
    // picture.
    const int left = place.left - barRect.left;
    const int top = (barSize.cy - size.cy) / 2;
    const RECT dst{left, top, left + size.cx, top + size.cy};
    DrawBitmapOnBitmap(bar, dst, button, nullptr, PlaceCopy);
    DrawCaption(bar, dst, BarCaptionColour, CaptionSize, LoadText(text));
}

// The buttons in their normal look drawn into a bar; false, with nothing drawn, without the
// button's image or the font.
bool DrawBarButtons(GpBitmap* bar, const wchar_t* buttonImage, const RECT& barRect, const BarButton* buttons,
                    int count)
{
    const BitmapPtr normal = LoadSkinImage(buttonImage);
    // Tested before the first button, since measuring and drawing need both bitmaps.
    if (!bar || !normal || SkinFontName.empty())
        return false;
    for (int b = 0; b < count; ++b)
        DrawBarButton(bar, normal.get(), barRect, buttons[b].place, buttons[b].text);
    return true;
}

void DrawHint(GpBitmap* bar, int hintRoom)
{
    const BitmapPtr icon = LoadSkinImage(L"back_02_n.png");
    const std::wstring hint = LoadText(TextTrayHint);
    const SIZE barSize = SizeOf(bar);
    const int textWidth = MeasureCaptionWidth(hint, CaptionSize);
    // Without the icon its width counts as 0, and the text alone is centred.
    const SIZE iconSize = icon ? SizeOf(icon.get()) : SIZE{0, 0};
    const int left = TrayHintLeft(barSize.cx, hintRoom, textWidth, iconSize.cx);
    if (icon) {
        const int top = (barSize.cy - iconSize.cy) / 2;
        DrawBitmapOnBitmap(bar, RECT{left, top, left + iconSize.cx, top + iconSize.cy}, icon.get(), nullptr,
                           PlaceCopy);
    }
    const int textLeft = left + iconSize.cx;
    DrawCaption(bar, RECT{textLeft, 0, textLeft + textWidth + 1, barSize.cy - 1}, HintColour, CaptionSize, hint);
}

}  // namespace

int TrayHintLeft(int barWidth, int hintRoom, int textWidth, int iconWidth)
{
    // A bar of 1024 with 200 left for buttons, a text of 300 and an icon of 24 gives (1024 - 200 -
    // 300 - 24) / 2 = 250. A hint wider than the room gives a negative start.
    return (barWidth - hintRoom - textWidth - iconWidth) / 2;
}

BitmapPtr BuildGridTitleImage(UINT titleText)
{
    BitmapPtr bar = LoadSkinImage(ChromeTitleBarImage);
    if (!bar || SkinFontName.empty())
        return bar;
    const int height = SizeOf(bar.get()).cy;
    int x = DrawTitlePiece(bar.get(), TitleCaptionLeft, height, TitleSize, LoadText(TextWindowTitle));
    // The dash starts right where the program's title ends; the screen's title after it gets the
    // extra gap of 4 pixels.
    x = DrawTitlePiece(bar.get(), x, height, CaptionSize, L"-");
    DrawTitlePiece(bar.get(), x + TitleGap, height, CaptionSize, LoadText(titleText));
    return bar;
}

BitmapPtr BuildPressedButtonImage(UINT text, const wchar_t* image)
{
    BitmapPtr button = LoadSkinImage(image);
    if (!button || SkinFontName.empty())
        return button;
    const SIZE size = SizeOf(button.get());
    DrawCaption(button.get(), RECT{0, 0, size.cx, size.cy}, PressedCaptionColour, CaptionSize, LoadText(text));
    return button;
}

BitmapPtr BuildTrayBarImage(TrayBarKind kind, const TrayBarLook& look)
{
    BitmapPtr bar = LoadSkinImage(kind == TrayBarKind::Mask ? look.maskImage : L"bg_bt_1024_92.png");
    // The buttons are drawn for each kind because that call comes first. Its true answer also
    // proves that the bar exists, which DrawHint needs, as it measures the bar without a test.
    if (DrawBarButtons(bar.get(), L"ok_btn_n.png", look.bar, look.buttons, look.buttonCount) &&
        kind == TrayBarKind::Hint)
        DrawHint(bar.get(), look.hintRoom);
    return bar;
}

BitmapPtr BuildBarWithButtonImage(const wchar_t* barImage, const RECT& bar, const RECT& button, UINT text)
{
    const BarButton one{button, text};
    return BuildBarWithButtonsImage(barImage, L"ok_btn_n.png", bar, &one, 1);
}

BitmapPtr BuildBarWithButtonsImage(const wchar_t* barImage, const wchar_t* buttonImage, const RECT& bar,
                                   const BarButton* buttons, int count)
{
    BitmapPtr picture = LoadSkinImage(barImage);
    // The answer is ignored on purpose of the result: a bar without its buttons is still returned,
    // and a null bar is turned away inside the call.
    DrawBarButtons(picture.get(), buttonImage, bar, buttons, count);
    return picture;
}

}  // namespace FolderGrid
