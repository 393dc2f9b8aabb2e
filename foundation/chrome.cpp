/*
 * Draws the tab and title bar pictures by putting captions and icons over skin backgrounds, works
 * out where icon and caption go, and starts GlideDeck. A tab picture is requested under a key made
 * of what it shows; building it measures the caption, lays it out and draws onto the freshly
 * loaded background, which becomes the result. Measuring and drawing both use SkinFontName and
 * RightToLeft, so these must be set before pictures are built.
 */
#include "foundation/chrome.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

#include "foundation/image_helpers.h"
#include "foundation/shell_state.h"
#include "foundation/skin_cache.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"

namespace {

struct TabStyle {
    // Indexed by look, like TabColours; the null entry is never reached, as BuildTabImage accepts
    // only the normal and pressed looks.
    const wchar_t* icon[LookCount];
    UINT caption;
};
constexpr TabStyle Tabs[TabCount] = {
    {{nullptr, L"icon_photoviewer_n.png", L"icon_photoviewer_p.png"}, TextViewer},
    {{nullptr, L"icon_albumedit_n.png", L"icon_albumedit_p.png"}, TextAlbum},
    {{nullptr, L"upload_icon_n.png", L"upload_icon_p.png"}, TextUpload},
};
constexpr Gdiplus::ARGB TabColours[LookCount] = {0, 0xFF333333, 0xFF024B8F};
// The least room between the 3-D screens' title and the first tab.
constexpr int TitleGap = 8;

BitmapPtr Skin(const wchar_t* name) { return LoadImageResourceOrFile(name, InstanceHandle); }

SIZE SizeOf(GpBitmap* bitmap)
{
    const RECT r = GetBitmapRect(bitmap);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

std::wstring GlideDeckFolder()
{
    wchar_t programFiles[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, programFiles)))
        return std::wstring();
    return std::wstring(programFiles) + L"\\Tavo\\GlideDeck";
}

}  // namespace

// ---- Pictures ----

namespace {

BitmapPtr MakeTabImage(int tab, int look, const std::wstring& caption)
{
    BitmapPtr background = Skin(ChromeButtons[TabButton(tab)].images[look]);
    if (!background)
        return nullptr;
    const TabStyle& style = Tabs[tab];
    const BitmapPtr icon = Skin(style.icon[look]);
    const SIZE size = SizeOf(background.get());
    const Gdiplus::ARGB colour = TabColours[look];
    // Without its icon a tab still gets its caption, drawn at 16 points over the whole background.
    if (!icon) {
        DrawTextOnBitmap(RECT{0, 0, size.cx, size.cy}, colour, SkinFontName.c_str(), 16, RightToLeft,
                         background.get(), caption.c_str());
        return background;
    }
    const int iconWidth = SizeOf(icon.get()).cx;
    const int wide = MeasureCaptionWidth(caption, 16);
    // The 13-point width is measured only when the 16-point caption does not fit. TabCaptionLayout
    // makes the same comparison, so the two must stay alike, or it would place small text by the
    // large text's width.
    const int narrow = size.cx < iconWidth + wide ? MeasureCaptionWidth(caption, 13) : wide;
    const CaptionLayout layout = TabCaptionLayout(size.cx, size.cy, iconWidth, wide, narrow);
    DrawBitmapOnBitmap(background.get(), layout.icon, icon.get(), nullptr, PlaceFit);
    DrawTextOnBitmap(layout.caption, colour, SkinFontName.c_str(), layout.size, RightToLeft, background.get(),
                     caption.c_str());
    return background;
}

}  // namespace

BitmapPtr BuildTabImage(int tab, int look)
{
    if (tab < 0 || tab >= TabCount || (look != LookNormal && look != LookPressed))
        return nullptr;
    const std::wstring caption = LoadText(Tabs[tab].caption);
    // The key names everything that can change the drawing, so a new language, reading direction
    // or font asks for a different picture instead of getting the old one.
    const std::wstring key = L"tab " + std::to_wstring(tab) + L' ' + std::to_wstring(look) + (RightToLeft ? L" rtl " : L" ") +
                             SkinFontName + L'|' + caption;
    return KeptBuiltPicture(key, [&] { return MakeTabImage(tab, look, caption); });
}

TitleCaptionFit FitTitleCaption(const std::wstring& caption, int room)
{
    const float size = CaptionSizeToFit(caption.c_str(), SkinFontName.c_str(), TitleCaptionSize, RightToLeft, room);
    return TitleCaptionFit{size, std::min(MeasureCaptionWidth(caption, size), room)};
}

BitmapPtr BuildTitleBarImage()
{
    BitmapPtr background = Skin(ChromeTitleBarImage);
    if (!background)
        return nullptr;
    const std::wstring caption = LoadText(TextWindowTitle);
    if (caption.empty() || SkinFontName.empty())
        return background;
    // The title keeps clear of the first tab's quad (a pixel left of its place): it shrinks
    // rather than touch it.
    const int room = ChromeButtons[ChromeButtonViewerTab].rect.left - 1 - TitleCaptionLeft - TitleGap;
    // The room is 135 - 1 - 10 - 8 = 116 pixels.
    const TitleCaptionFit fit = FitTitleCaption(caption, room);
    // The caption's height at 24 points, in pixels at the screen's 96 dots an inch, with line gap.
    const int height = static_cast<int>(TitleCaptionSize * 96 / 72.0f * 1.2f);
    // The height comes to 24 * 96 / 72 * 1.2 = 38.4, cut to 38, so the caption starts at (45 - 38)
    // / 2 = 3.
    const int top = (ChromeBarHeight - height) / 2;
    DrawTextOnBitmap(RECT{TitleCaptionLeft, top, TitleCaptionLeft + fit.width, top + height}, TitleCaptionColour,
                     SkinFontName.c_str(), fit.size, RightToLeft, background.get(), caption.c_str());
    return background;
}

// ---- Captions ----

CaptionLayout TabCaptionLayout(int tabWidth, int tabHeight, int iconWidth, int captionWidth16, int captionWidth13)
{
    CaptionLayout layout{};
    int captionWidth = captionWidth16;
    layout.size = 16;
    if (tabWidth < iconWidth + captionWidth16) {
        captionWidth = captionWidth13;
        layout.size = 13;
    }
    // For a 149-pixel tab with a 40-pixel icon and a 70-pixel caption, left is 39 >> 1 = 19 and
    // the caption runs from 54 to 125. When both together are wider than the tab, the pair starts
    // at 0 and only its right side runs over.
    const int left = std::max(0, (tabWidth - iconWidth - captionWidth) >> 1);
    layout.icon = RECT{left, 3, left + iconWidth, tabHeight - 3};
    // The caption overlaps the icon's transparent margin by a few pixels.
    layout.caption = RECT{std::max(0, left + iconWidth - 5), 3, left + iconWidth + captionWidth - 4, tabHeight};
    layout.caption.right = std::min<LONG>(layout.caption.right, tabWidth);
    return layout;
}

CaptionLayout MenuButtonLayout(int iconWidth, int iconHeight, int captionWidth18, int captionWidth15)
{
    CaptionLayout layout{};
    // An exact fit still counts as 18 points. With a 40-pixel icon and captions of 110 and 92
    // pixels, 150 exceeds 139, so 15 points is chosen; left is then 7 / 2 = 3 and the caption runs
    // from 43 to 135.
    const bool fits = iconWidth + captionWidth18 <= MenuButtonWidth;
    const int captionWidth = fits ? captionWidth18 : captionWidth15;
    layout.size = fits ? 18.0f : 15.0f;
    const int left = std::max(0, (MenuButtonWidth - iconWidth - captionWidth) / 2);
    const int top = std::max(0, (MenuButtonHeight - iconHeight) / 2);
    layout.icon = RECT{left, top, left + iconWidth, top + iconHeight};
    // An icon wider than the button would push the caption's left edge past its right one; the
    // limit leaves an empty rectangle instead of an inverted one.
    const int captionLeft = std::min(left + iconWidth, MenuButtonWidth);
    layout.caption = RECT{captionLeft, 0, std::min(captionLeft + captionWidth, MenuButtonWidth), MenuButtonHeight};
    return layout;
}

int MeasureCaptionWidth(const std::wstring& text, float size)
{
    // The cast drops any fraction of a pixel.
    return static_cast<int>(MeasureCaptionText(text.c_str(), SkinFontName.c_str(), size, RightToLeft));
}

// ---- The launcher ----

void StartGlideDeck(bool stop)
{
    const std::wstring folder = GlideDeckFolder();
    if (folder.empty())
        return;
    const std::wstring path = folder + L"\\GlideDeck.exe";
    // The program's own folder is also its working directory. The call does not wait for the
    // launcher to end.
    ShellExecuteW(nullptr, L"open", path.c_str(), stop ? L"-stop" : nullptr, folder.c_str(), SW_SHOWNORMAL);
}
