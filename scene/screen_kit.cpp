#include "scene/screen_kit.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

#include "foundation/image_helpers.h"
#include "foundation/path_requests.h"
#include "foundation/program_messages.h"
#include "foundation/rect_geometry.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "scene/render_window.h"
#include "scene/scene_hooks.h"

namespace {

// The 3-D launcher takes over only after the hand-over to it settled.
constexpr DWORD CubeportHandOverMs = 1000;

const ScreenKit* ScreenKits[ScreenCount] = {};

// ---- Images ----

struct TabLook {
    const wchar_t* background[2];  // normal, pressed
    const wchar_t* icon[2];
    UINT caption;
};
constexpr TabLook Tabs[TabCount] = {
    {{L"title_bk_left.png", L"title_bk_left_p.png"}, {L"icon_photoviewer_n.png", L"icon_photoviewer_p.png"}, TextViewer},
    {{L"title_bk_middle.png", L"title_bk_middle_p.png"}, {L"icon_albumedit_n.png", L"icon_albumedit_p.png"}, TextAlbum},
    {{L"title_bk_right.png", L"title_bk_right_p.png"}, {L"upload_icon_n.png", L"upload_icon_p.png"}, TextUpload},
};
constexpr Gdiplus::ARGB TabColours[2] = {0xFF333333, 0xFF024B8F};
constexpr Gdiplus::ARGB TitleColour = 0xFF848484;
constexpr float TitleSize = 24;
constexpr int TitleBarHeight = 45;
// Where the title starts, and the least room between it and the first tab.
constexpr int TitleLeft = 10;
constexpr int TitleGap = 8;

BitmapPtr Skin(const wchar_t* name) { return LoadImageResourceOrFile(name, InstanceHandle); }

SIZE SizeOf(GpBitmap* bitmap)
{
    const RECT r = GetBitmapRect(bitmap);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// ---- The launcher ----

std::wstring GlideDeckFolder()
{
    wchar_t programFiles[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, programFiles)))
        return std::wstring();
    return std::wstring(programFiles) + L"\\Tavo\\GlideDeck";
}

}  // namespace

void StartGlideDeck(bool stop)
{
    const std::wstring folder = GlideDeckFolder();
    if (folder.empty())
        return;
    const std::wstring path = folder + L"\\GlideDeck.exe";
    ShellExecuteW(nullptr, L"open", path.c_str(), stop ? L"-stop" : nullptr, folder.c_str(), SW_SHOWNORMAL);
}

namespace {

// ---- Tabs ----

int OwnTab(const ScreenKit& kit)
{
    return kit.ownTab >= 0 && kit.ownTab < TabCount ? kit.chrome.tabs[kit.ownTab] : -1;
}

// A tab that leads to another screen.
bool IsOtherTab(const ScreenKit& kit, int control)
{
    if (control < 0 || control == OwnTab(kit))
        return false;
    const int* tabs = kit.chrome.tabs;
    return std::find(tabs, tabs + TabCount, control) != tabs + TabCount;
}

bool MayLeave(const ScreenKit& kit, HWND window, ChromeExit exit)
{
    return !kit.hooks.leave || kit.hooks.leave(window, exit);
}

// The shown screen's kit when it may be left through a tab; when it stays, the tabs go back.
const ScreenKit* LeaveThroughTab(HWND window, int tab, ChromeExit exit)
{
    const ScreenKit* kit = ShownScreenKit();
    if (!kit || MayLeave(*kit, window, exit))
        return kit;
    ShowRestingLook(*kit, kit->chrome.tabs[tab]);
    return nullptr;
}

}  // namespace

// ---- Looks ----

const ControlLooks* LooksTable::Find(int control) const
{
    if (control < 0)
        return nullptr;
    for (int k = 0; k < count; ++k)
        if (rows[k].control == control)
            return &rows[k];
    return nullptr;
}

int LooksTable::Item(int control, int look) const
{
    const ControlLooks* row = Find(control);
    if (!row)
        return -1;
    switch (look) {
    case LookDisabled:
        return row->disabled;
    case LookNormal:
        return row->normal;
    case LookPressed:
        return row->pressed;
    default:
        return -1;
    }
}

void ShowLook(const ScreenKit& kit, int control, int look)
{
    const int shown = kit.looks.Item(control, look);
    if (shown < 0 && (look != LookNormal || !kit.looks.Find(control)))
        return;
    HideLooks(kit, control);
    if (shown >= 0)
        kit.items[shown].visible = 1;
}

void HideLooks(const ScreenKit& kit, int control)
{
    for (const int look : {LookDisabled, LookNormal, LookPressed})
        if (const int item = kit.looks.Item(control, look); item >= 0)
            kit.items[item].visible = 0;
}

bool IsButtonEnabled(const ScreenKit& kit, int control)
{
    const int disabled = kit.looks.Item(control, LookDisabled);
    return disabled < 0 || !kit.items[disabled].visible;
}

void ShowPressedLook(const ScreenKit& kit, int control)
{
    ShowLook(kit, control, LookPressed);
    if (IsOtherTab(kit, control))
        ShowLook(kit, OwnTab(kit), LookNormal);
}

void ShowRestingLook(const ScreenKit& kit, int control)
{
    if (!IsButtonEnabled(kit, control))
        return;
    int look = LookNormal;
    if (control == OwnTab(kit))
        look = LookPressed;
    else if (kit.hooks.restingLook)
        look = kit.hooks.restingLook(control);
    ShowLook(kit, control, look);
    if (IsOtherTab(kit, control))
        ShowLook(kit, OwnTab(kit), LookPressed);
}

void ShowChromeAtRest(const ScreenKit& kit)
{
    for (int tab = 0; tab < TabCount; ++tab)
        ShowLook(kit, kit.chrome.tabs[tab], tab == kit.ownTab ? LookPressed : LookNormal);
    ShowLauncherLook(kit);
    ShowLook(kit, kit.chrome.minimize, LookNormal);
    ShowLook(kit, kit.chrome.close, LookNormal);
}

void ShowLauncherLook(const ScreenKit& kit)
{
    HideLooks(kit, CubeportVisible ? kit.chrome.cubeport : kit.chrome.windows);
    ShowLook(kit, CubeportVisible ? kit.chrome.windows : kit.chrome.cubeport, LookNormal);
}

// ---- Presses ----

bool ContainsPoint(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

bool ControlPress::Move(const ScreenControl* controls, POINT point)
{
    if (pressed_ < 0 || ContainsPoint(controls[pressed_].rect, point))
        return false;
    pressed_ = -1;
    return true;
}

int ControlPress::Release(const ScreenControl* controls, POINT point)
{
    const int control = pressed_;
    pressed_ = -1;
    return control >= 0 && ContainsPoint(controls[control].rect, point) ? control : -1;
}

int ChromeHit(const ScreenKit& kit, POINT point, bool cubeportVisible)
{
    const ChromeNumbers& chrome = kit.chrome;
    const int order[] = {chrome.tabs[TabViewer], chrome.tabs[TabAlbum], chrome.tabs[TabUpload],
                         cubeportVisible ? chrome.windows : chrome.cubeport, chrome.minimize, chrome.close};
    for (const int control : order)
        if (control >= 0 && control != OwnTab(kit) && ContainsPoint(kit.controls[control].rect, point))
            return control;
    return -1;
}

bool PressButton(const ScreenKit& kit, ControlPress& press, HWND window, int control)
{
    if (!kit.looks.Find(control) || !IsButtonEnabled(kit, control))
        return false;
    if (kit.hooks.mayPress && !kit.hooks.mayPress(window, control))
        return false;
    press.Press(control);
    ShowPressedLook(kit, control);
    return true;
}

bool SlideButtonPress(const ScreenKit& kit, ControlPress& press, POINT point)
{
    const int control = press.pressed();
    if (!press.Move(kit.controls, point))
        return false;
    ShowRestingLook(kit, control);
    return true;
}

int ReleaseButton(const ScreenKit& kit, ControlPress& press, POINT point)
{
    const int control = press.pressed();
    const int acted = press.Release(kit.controls, point);
    if (control >= 0 && !(acted >= 0 && IsOtherTab(kit, acted)))
        ShowRestingLook(kit, control);
    return acted;
}

void DropButtonPress(const ScreenKit& kit, ControlPress& press)
{
    const int control = press.pressed();
    press.Drop();
    if (control >= 0)
        ShowRestingLook(kit, control);
}

// ---- The chrome's clicks ----

void InstallScreenKit(const ScreenKit& kit)
{
    if (kit.screen >= 0 && kit.screen < ScreenCount)
        ScreenKits[kit.screen] = &kit;
}

const ScreenKit* ShownScreenKit()
{
    return CurrentScreen >= 0 && CurrentScreen < ScreenCount ? ScreenKits[CurrentScreen] : nullptr;
}

int OnAlbumTabClick(HWND window, UINT, WPARAM, LPARAM)
{
    if (const ScreenKit* kit = LeaveThroughTab(window, TabAlbum, ChromeExit::AlbumTab)) {
        Handover.EditorReturnScreen = kit->screen;
        Handover.EditorPath = kit->hooks.albumPath ? kit->hooks.albumPath() : std::wstring();
        PostPathCommand(MainWindow, CommandOpenInEditor, Handover.EditorPath);
    }
    return 1;
}

int OnUploadTabClick(HWND window, UINT, WPARAM, LPARAM)
{
    if (const ScreenKit* kit = LeaveThroughTab(window, TabUpload, ChromeExit::UploadTab)) {
        Handover.EditorReturnScreen = Handover.PickerReturnScreen = kit->screen;
        if (SceneHooks.switchScreen)
            SceneHooks.switchScreen(ScreenUploadPicker);
    }
    return 1;
}

int OnLauncherClick(HWND window, UINT, WPARAM, LPARAM)
{
    SendMessageW(MainWindow, WM_COMMAND, CommandMinimize, reinterpret_cast<LPARAM>(window));
    if (CubeportVisible) {
        Sleep(CubeportHandOverMs);
        StartGlideDeck(true);
    } else {
        StartGlideDeck(false);
    }
    CubeportVisible = !CubeportVisible;
    if (const ScreenKit* kit = ShownScreenKit())
        ShowLauncherLook(*kit);
    return 1;
}

int OnMinimizeClick(HWND window, UINT, WPARAM, LPARAM)
{
    SendMessageW(MainWindow, WM_COMMAND, CommandMinimize, reinterpret_cast<LPARAM>(window));
    return 1;
}

int OnCloseClick(HWND window, UINT, WPARAM, LPARAM)
{
    const ScreenKit* kit = ShownScreenKit();
    if (kit && !MayLeave(*kit, window, ChromeExit::Close))
        return 1;
    PostMessageW(RenderWindow ? RenderWindow : window, WM_CLOSE, 0, 0);
    PostMessageW(MainWindow, WM_COMMAND, CommandExit, 0);
    return 1;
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
    const int left = std::max(0, (tabWidth - iconWidth - captionWidth) >> 1);
    layout.icon = RECT{left, 3, left + iconWidth, tabHeight - 3};
    // The caption overlaps the icon's transparent margin by a few pixels.
    layout.caption = RECT{std::max(0, left + iconWidth - 5), 3, left + iconWidth + captionWidth - 4, tabHeight};
    layout.caption.right = std::min<LONG>(layout.caption.right, tabWidth);
    return layout;
}

int MeasureCaptionWidth(const std::wstring& text, float size)
{
    return static_cast<int>(MeasureCaptionText(text.c_str(), SkinFontName.c_str(), size, RightToLeft));
}

BitmapPtr BuildTabImage(int tab, int look)
{
    if (tab < 0 || tab >= TabCount || (look != LookNormal && look != LookPressed))
        return nullptr;
    const TabLook& style = Tabs[tab];
    const int index = look == LookPressed ? 1 : 0;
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
    const CaptionLayout layout = TabCaptionLayout(size.cx, size.cy, iconWidth, wide, narrow);
    DrawBitmapOnBitmap(background.get(), layout.icon, icon.get(), nullptr, PlaceFit);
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
    // The title keeps clear of the first tab: it shrinks rather than touch it.
    const int room = ChromeControls[ChromeViewerTab].rect.left - TitleLeft - TitleGap;
    const float size = CaptionSizeToFit(caption.c_str(), SkinFontName.c_str(), TitleSize, RightToLeft, room);
    const int width = std::min(MeasureCaptionWidth(caption, size), room);
    // The caption's height at 24 points, in pixels at the screen's 96 dots an inch, with line gap.
    const int height = static_cast<int>(TitleSize * 96 / 72.0f * 1.2f);
    const int top = (TitleBarHeight - height) / 2;
    DrawTextOnBitmap(RECT{TitleLeft, top, TitleLeft + width, top + height}, TitleColour, SkinFontName.c_str(), size,
                     RightToLeft, background.get(), caption.c_str());
    return background;
}
