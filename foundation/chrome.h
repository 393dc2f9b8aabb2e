// The chrome every screen and full-screen window shares: the title bar with the program's name,
// the viewer, album and upload tabs, the launcher switch, minimise and close. One table of
// their places and pictures, the pictures drawn in code, the caption layouts and the launcher.
// The 3-D screens show them through scene/screen_kit.h, the album editor through its title bar.
// GUI thread only.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/dialog_kit.h"
#include "foundation/gdiplus_handles.h"

// ---- Places ----

enum ChromeTab : int { TabViewer = 0, TabAlbum = 1, TabUpload = 2, TabCount = 3 };

// The chrome's buttons. Windows and Cubeport are the two faces of the launcher switch, at one
// place: Windows while the 3-D launcher shows (to the Windows desktop), Cubeport while the
// desktop shows (to the 3-D launcher).
enum ChromeButton : int {
    ChromeButtonViewerTab,
    ChromeButtonAlbumTab,
    ChromeButtonUploadTab,
    ChromeButtonWindows,
    ChromeButtonCubeport,
    ChromeButtonMinimize,
    ChromeButtonClose,
    ChromeButtonCount
};

struct ChromeButtonPlace {
    RECT rect;  // where it shows, in client pixels of the 1024 x 600 window: its pictures' size
    const wchar_t* images[LookCount];  // skin pictures by Look; none disabled
};

// The one table of the chrome's places, for every window that shows the chrome. The 3-D screens
// draw each as a quad of the scene (scene/screen_kit.h); the windows of GDI at these pixels.
inline constexpr ChromeButtonPlace ChromeButtons[ChromeButtonCount] = {
    {{135, 0, 284, 45}, {nullptr, L"title_bk_left.png", L"title_bk_left_p.png"}},
    {{283, 0, 432, 45}, {nullptr, L"title_bk_middle.png", L"title_bk_middle_p.png"}},
    {{431, 0, 580, 45}, {nullptr, L"title_bk_right.png", L"title_bk_right_p.png"}},
    {{805, 0, 861, 39}, {nullptr, L"windows_normal.png", L"windows_press.png"}},
    {{805, 0, 861, 39}, {nullptr, L"cubeport_normal.png", L"cubeport_press.png"}},
    {{870, 0, 940, 45}, {nullptr, L"minimize_normal.png", L"minimize_press.png"}},
    {{940, 0, 1010, 45}, {nullptr, L"close_normal.png", L"close_press.png"}},
};
constexpr ChromeButton TabButton(int tab) { return static_cast<ChromeButton>(ChromeButtonViewerTab + tab); }
// The face of the launcher switch that leads to the launcher not shown.
constexpr ChromeButton LauncherButton(bool cubeportVisible)
{
    return cubeportVisible ? ChromeButtonWindows : ChromeButtonCubeport;
}

// The title bar's picture on the 3-D screens.
inline constexpr const wchar_t* ChromeTitleBarImage = L"bg_titlebar.png";
constexpr int ChromeBarHeight = 45;

// ---- Pictures ----

// The title bar with the program's name, and the tabs with icon and caption in the user's
// language, drawn over their skin backgrounds. Null without the skin images.
BitmapPtr BuildTitleBarImage();
BitmapPtr BuildTabImage(int tab, int look);  // look: LookNormal or LookPressed

// The program's name in a title bar: its size, shrunk in half-point steps from 24 points to fit
// the room, and its width there (at most the room; what still does not fit ends in an ellipsis).
struct TitleCaptionFit {
    float size;
    int width;
};
TitleCaptionFit FitTitleCaption(const std::wstring& caption, int room);
constexpr Gdiplus::ARGB TitleCaptionColour = 0xFF848484;
constexpr float TitleCaptionSize = 24;
constexpr int TitleCaptionLeft = 10;

// ---- Captions ----

// Where an icon and its caption go on an image, and the caption's size in points.
struct CaptionLayout {
    RECT icon;
    RECT caption;
    float size;
};
// A tab of tabWidth x tabHeight: the caption at 16 points, or at 13 when icon and caption do
// not fit; icon and caption centred together, never past the tab's left edge; a caption still
// too wide ends at the tab's right edge, where the drawing shortens it with an ellipsis.
CaptionLayout TabCaptionLayout(int tabWidth, int tabHeight, int iconWidth, int captionWidth16, int captionWidth13);

// A menu button of the album editor's strip (139 x 54), in the button's own coordinates: the
// caption at 18 points, or at 15 when icon and caption are wider than the button; the icon
// unscaled and centred upright, the caption right after it, both centred together across the
// button. A caption still too wide ends at the button's edge, where the drawing shortens it.
constexpr int MenuButtonWidth = 139;
constexpr int MenuButtonHeight = 54;
CaptionLayout MenuButtonLayout(int iconWidth, int iconHeight, int captionWidth18, int captionWidth15);

// The width of a caption in the skin face at a size, in pixels, measured in the font it is
// drawn in; 0 when it cannot be measured.
int MeasureCaptionWidth(const std::wstring& text, float size);

// ---- The launcher ----

// Starts the tablet's launcher (GlideDeck) from its folder under Program Files; "-stop" (stop)
// hands back to the 3-D launcher. Nothing when the folder is unknown.
void StartGlideDeck(bool stop);
