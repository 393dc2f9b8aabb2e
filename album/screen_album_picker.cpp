/*
 * Ties the shared folder-grid unit to this screen through constant tables, which say where each
 * control lies, how it moves, when it takes a press and in what order it is drawn. The tables feed
 * Parts, Parts builds AlbumPicker, and Kit and Frame refer to the result, so the definitions must
 * stay in this order. The screen slots pass the one grid on to the shared functions. While the
 * screen is open, choices live in the selection tray alone; the basket is read in Activate and
 * written only in OnOkClick.
 */
#include "album/screen_album_picker.h"

#include <iterator>

#include "album/photo_basket.h"
#include "foundation/file_kind.h"
#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "scene/folder_path_bar.h"
#include "scene/grid_screen_images.h"
#include "scene/render_device.h"
#include "scene/scene_resources.h"
#include "scene/screen_kit.h"
#include "scene/selection_tray.h"
#include "scene/tray_items.h"

using namespace AlbumPickerScreen;
using namespace FolderGrid;

namespace {

BitmapPtr BuildPickerTitleImage(int) { return BuildGridTitleImage(TextAlbum); }
BitmapPtr BuildOkPressedImage(int) { return BuildPressedButtonImage(TextOk); }
BitmapPtr BuildCancelPressedImage(int) { return BuildPressedButtonImage(TextCancel); }
// Declared ahead because Controls takes the addresses of these three builders, while their bodies
// need BarLook, which comes after the table.
BitmapPtr BuildHintBarImage(int);
BitmapPtr BuildPlainBarImage(int);
BitmapPtr BuildMaskImage(int);
int OnScrollBackClick(HWND, UINT, WPARAM, LPARAM) { return OnTrayScrollBack(); }
int OnScrollForwardClick(HWND, UINT, WPARAM, LPARAM) { return OnTrayScrollForward(); }

// Each rectangle serves both the Controls table and BarLook, so the buttons drawn into the bar lie
// exactly under the areas that take the clicks. OK and cancel are both 141 by 71, with 850 to 869
// left between them.
constexpr RECT TrayArea{-1, 507, 1024, 600};
constexpr RECT OkPlace{869, 517, 1010, 588};
constexpr RECT CancelPlace{709, 517, 850, 588};

}  // namespace

// Indexed by the Control enum, so the rows must follow its numbering: the twelfth row is
// TrayHintBar, 11. Three rows share TrayArea, and of these only the hint bar has a click handler.
// A row left out would shift the later ones without a compile error, as the array would be padded
// with empty controls.
const ScreenControl AlbumPickerScreen::Controls[ControlCount] = {
    {{-1, -1, 1024, 600}, L"bg_panel_Photo_02.png", nullptr, nullptr},
    {{-1, -1, 1024, 45}, ChromeTitleBarImage, BuildPickerTitleImage, nullptr},
    {{0, 44, 1023, 100}, L"bg_bkbar.PNG", nullptr, nullptr},
    ChromeControls[ChromeWindows],
    ChromeControls[ChromeWindowsPressed],
    ChromeControls[ChromeCubeport],
    ChromeControls[ChromeCubeportPressed],
    ChromeControls[ChromeMinimizePressed],  // the title bar image draws minimise and close
    WithClick(ChromeControls[ChromeClosePressed], OnCancelClick),
    {{-1, 232, 52, 365}, L"bt_circular_l.png", nullptr, OnPageBackClick},
    {{971, 232, 1024, 365}, L"bt_circular_r.png", nullptr, OnPageForwardClick},
    {TrayArea, L"bg_bt_1024_92.png", BuildHintBarImage, OnTrayTap},
    {OkPlace, L"ok_btn.png", BuildOkPressedImage, OnOkClick},
    {CancelPlace, L"ok_btn.png", BuildCancelPressedImage, OnCancelClick},
    {TrayArea, L"bg_bt_1024_92.png", BuildPlainBarImage, nullptr},
    {{187, 519, 227, 561}, L"icons_delete_01.png", nullptr, nullptr},
    {TrayArea, L"color_mask_041.png", BuildMaskImage, nullptr},
    {{9, 525, 40, 581}, L"icon_next.png", nullptr, OnScrollBackClick},
    {{663, 525, 694, 581}, L"icon_back.png", nullptr, OnScrollForwardClick},
};

namespace {

constexpr TrayBarLook BarLook = OkCancelTrayBar(TrayArea, OkPlace, CancelPlace);
BitmapPtr BuildHintBarImage(int) { return BuildTrayBarImage(TrayBarKind::Hint, BarLook); }
BitmapPtr BuildPlainBarImage(int) { return BuildTrayBarImage(TrayBarKind::Plain, BarLook); }
BitmapPtr BuildMaskImage(int) { return BuildTrayBarImage(TrayBarKind::Mask, BarLook); }

// Read as first and last control, the pairs run 0, 1 to 8, 9, 10, 11, 12 to 13, 14, 15 and 16 to
// 18, which covers all 19 controls once. Renumbering Control therefore changes which controls move
// together.
constexpr ControlMotion Motions[] = {
    {Background, Background, 1.5f, StartMove::None},
    {TitleBar, ClosePressed, 0.25f, StartMove::None},
    {PageBack, PageBack, 0.25f, StartMove::Left},
    {PageForward, PageForward, 0.25f, StartMove::Right},
    {TrayHintBar, TrayHintBar, 0.25f, StartMove::Down},
    {OkPressed, CancelPressed, 0.15f, StartMove::None},
    {TrayBar, TrayBar, 0.5f, StartMove::None},
    {DeleteIcon, DeleteIcon, 0.2f, StartMove::None},
    {TrayMask, TrayScrollForward, 0.15f, StartMove::None},
};

// The OK, cancel and scroll rectangles lie inside the tray's, and the hint bar's row stands after
// theirs. Keep it so: the point (900, 550) is in both OkPlace and TrayArea, and a first-match
// search would hand it to OnTrayTap if the hint bar came first.
constexpr HitRule HitRules[] = {
    {MinimizePressed, HitWhen::Always, true},       {ClosePressed, HitWhen::Always, true},
    {PageBack, HitWhen::Always, false},             {PageForward, HitWhen::Always, false},
    {OkPressed, HitWhen::Always, true},             {CancelPressed, HitWhen::Always, true},
    {TrayScrollBack, HitWhen::TrayScrolls, false},  {TrayScrollForward, HitWhen::TrayScrolls, false},
    {TrayHintBar, HitWhen::Always, false},          {WindowsPressed, HitWhen::CubeportShown, true},
    {CubeportPressed, HitWhen::CubeportHidden, true},
};

const GridScreenParts Parts{ScreenAlbumPicker,
                            Controls,
                            ControlCount,
                            Motions,
                            static_cast<int>(std::size(Motions)),
                            HitRules,
                            static_cast<int>(std::size(HitRules)),
                            PickerGrid,
                            {TrayHintBar, TrayBar, TrayMask, TrayScrollBack, TrayScrollForward, DeleteIcon,
                             SixSlotTray},
                            PathBarStrip,
                            FileKindAnyImage};

// The chrome's looks: the launcher switch and the pressed minimise and close.
constexpr ControlLooks ButtonLooks[] = {
    // control, normal, pressed, disabled
    {WindowsPressed, Windows, WindowsPressed, -1},
    {CubeportPressed, Cubeport, CubeportPressed, -1},
    {MinimizePressed, -1, MinimizePressed, -1},
    {ClosePressed, -1, ClosePressed, -1},
};

}  // namespace

// Statics in one source file are initialised from top to bottom, so Parts has to be complete above
// this line.
AlbumPickerState AlbumPickerScreen::AlbumPicker{GridScreen(Parts), DefaultPlatform()};

namespace {

// The raw pointer from controlItems is read once, here. AlbumPicker must therefore be defined
// earlier, and its item array must not be replaced while Kit is in use.
const ScreenKit Kit{ScreenAlbumPicker,
                    Controls,
                    AlbumPicker.grid.controlItems.get(),
                    {ButtonLooks, static_cast<int>(std::size(ButtonLooks))},
                    {{-1, -1, -1}, WindowsPressed, CubeportPressed, MinimizePressed, ClosePressed},
                    TabAlbum,
                    {nullptr, nullptr, nullptr, nullptr}};

GridScreen& Grid() { return AlbumPicker.grid; }

// The items drawn under the tray's photos, and over the cards, in order.
constexpr int Opaque[] = {Background, TrayHintBar, TrayBar};
// Later entries cover earlier ones, so each pressed launcher picture follows its normal one and
// the scroll arrows follow the tray mask.
constexpr int Over[] = {TitleBar,       PathBarStrip,    Windows,          WindowsPressed, Cubeport,
                        CubeportPressed, MinimizePressed, ClosePressed,     PageBack,       PageForward,
                        TrayMask,       TrayScrollBack,  TrayScrollForward, OkPressed,      CancelPressed};
const GridFrame Frame{PageBack, PageForward, Opaque, {}, Over};

}  // namespace

Platform AlbumPickerScreen::DefaultPlatform()
{
    // Platform has no default initialisers, so its pointers are indeterminate until assigned; a
    // member added to it must be set here too.
    Platform platform;
    platform.messageBox = ShowSkinMessageBox;
    // Posting only queues the command, so the click handler finishes before the main window acts
    // on it. MainWindow is read at the time of the call, not when this table is built during
    // static initialisation.
    platform.backToEditor = [](HWND window) {
        PostMessageW(MainWindow, WM_COMMAND, CommandBackFromAlbumPicker, reinterpret_cast<LPARAM>(window));
    };
    return platform;
}

// Asks exists once for each entry and leaves duplicates in: a tray of a, b, a with b gone gives a,
// a. The result is empty when none is left.
std::vector<std::wstring> AlbumPickerScreen::PhotosToKeep(const std::vector<std::wstring>& tray,
                                                          const std::function<bool(const std::wstring&)>& exists)
{
    std::vector<std::wstring> kept;
    for (const std::wstring& path : tray)
        if (exists(path))
            kept.push_back(path);
    return kept;
}

// ---- Screen slots ----

int AlbumPickerScreen::Create()
{
    CreateGridScreen(Grid());
    Activate();
    return 0;
}

void AlbumPickerScreen::Activate()
{
    ActivateGridScreen(Grid());
    ShowChromeAtRest(Kit);
    // ButtonLooks covers the launcher, minimise and close only, so the pressed faces of OK and
    // cancel are put to rest by hand. Otherwise the press that closed the screen could still show
    // when it opens again.
    Grid().item(OkPressed).visible = 0;
    Grid().item(CancelPressed).visible = 0;
    // Refilled on each activation, so tray changes that were not confirmed with OK do not come
    // back.
    ActivateGridTray(Grid(), PhotoBasketPaths());
}

int AlbumPickerScreen::Render(float seconds)
{
    RenderGridScreen(Grid(), Kit, Frame, seconds);
    return 0;
}

void AlbumPickerScreen::Leave() { LeaveGridScreen(Grid()); }
void AlbumPickerScreen::Destroy() { DestroyGridScreen(Grid()); }
void AlbumPickerScreen::RestoreDevice() { RestoreGridScreen(Grid()); }
void AlbumPickerScreen::InvalidateDevice() { InvalidateGridScreen(Grid()); }
void AlbumPickerScreen::UpdateVertexBuffer(int firstVertex, int count)
{
    UpdateGridVertexBuffer(Grid(), firstVertex, count);
}

int AlbumPickerScreen::HandleInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return HandleGridInput(Grid(), Frame, window, message, wParam, lParam);
}

// ---- Click handlers ----

int AlbumPickerScreen::OnPageBackClick(HWND, UINT, WPARAM, LPARAM) { return TurnGridPage(Grid(), PageBack, false); }

int AlbumPickerScreen::OnPageForwardClick(HWND, UINT, WPARAM, LPARAM)
{
    return TurnGridPage(Grid(), PageForward, true);
}

int AlbumPickerScreen::OnTrayTap(HWND window, UINT, WPARAM, LPARAM lParam)
{
    TapGridTray(Grid(), SurfacePoint(window, lParam));
    return 1;
}

int AlbumPickerScreen::OnOkClick(HWND window, UINT, WPARAM, LPARAM)
{
    const std::vector<std::wstring> tray = TrayPhotoPaths();
    // Tested before missing files are dropped. An empty tray keeps the screen open and the basket
    // as it was, but a tray whose files have all vanished passes and leaves the basket empty.
    if (tray.empty()) {
        AlbumPicker.platform.messageBox(LoadText(TextNoPhotoChosen).c_str(), window, MessageBoxOk);
        return 1;
    }
    // The basket is replaced before the return command is posted, so the editor finds the new
    // photos when it handles it.
    ReplacePhotoBasket(PhotosToKeep(tray, [](const std::wstring& path) { return PathExists(path); }));
    ClearSelectionTray();
    AlbumPicker.platform.backToEditor(window);
    return 1;
}

// Also the click handler of the title bar's close button, which therefore leaves the basket
// unchanged just as cancel does.
int AlbumPickerScreen::OnCancelClick(HWND window, UINT, WPARAM, LPARAM)
{
    ClearSelectionTray();
    AlbumPicker.platform.backToEditor(window);
    return 1;
}

void InstallAlbumPickerScreen()
{
    using namespace AlbumPickerScreen;
    // The slots are matched by position, so their order must stay that of the screen table's
    // entry.
    InstallScreen(ScreenAlbumPicker,
                  {HandleInput, Create, Activate, Render, Leave, Destroy, RestoreDevice, InvalidateDevice,
                   UpdateVertexBuffer},
                  {Controls, ControlCount});
    InstallScreenKit(Kit);
}
