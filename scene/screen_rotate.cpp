/*
 * Describes the screen for turning pictures left or right as a set of tables and leaves the work
 * to the shared grid functions. The motions, hit rules, looks and draw lists name controls by
 * their number in Controls, so a change to that table's order touches all of them. Rotate.grid
 * carries the state from slot to slot: Create builds it, then calls Activate, which also resets
 * the chrome and tray. The direction comes from the browse screen's state and sets both the title
 * and the turn.
 */
#include "scene/screen_rotate.h"

#include <iterator>

#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "resources/text_ids.h"
#include "scene/draw_callbacks.h"
#include "scene/folder_path_bar.h"
#include "scene/grid_screen_images.h"
#include "scene/page_items.h"
#include "scene/render_device.h"
#include "scene/rotate_ok.h"
#include "scene/screen_browse.h"
#include "scene/screen_kit.h"
#include "scene/selection_tray.h"
#include "scene/tray_items.h"

using namespace FolderGrid;

namespace RotateScreen {
namespace {

// BarLook is computed from the same rectangles that Controls uses, so the painted bar and the
// places that take presses move together. Both buttons are 140 by 70, with 20 between them: Cancel
// ends at 849 and OK starts at 869.
constexpr RECT TrayArea{-1, 507, 1024, 600};
constexpr RECT OkPlace{869, 517, 1009, 587};
constexpr RECT CancelPlace{709, 517, 849, 587};
constexpr TrayBarLook BarLook = OkCancelTrayBar(TrayArea, OkPlace, CancelPlace);

// The direction is read when the image is built, so a title built earlier does not follow a later
// change by itself.
BitmapPtr BuildTitle(int) { return BuildGridTitleImage(TitleTextFor(BrowseScreen::Browse.rotateDirection)); }
// The text is a template argument because a builder is passed only an int, which is ignored here;
// each text thus gets a builder of its own.
template <UINT Text>
BitmapPtr BuildPressed(int)
{
    return BuildPressedButtonImage(Text);
}
template <TrayBarKind Kind>
BitmapPtr BuildBar(int)
{
    return BuildTrayBarImage(Kind, BarLook);
}

int OnScrollBackClick(HWND, UINT, WPARAM, LPARAM) { return OnTrayScrollBack(); }
int OnScrollForwardClick(HWND, UINT, WPARAM, LPARAM) { return OnTrayScrollForward(); }

}  // namespace

// The order must match the control numbers, which index this table. Minimise and close appear only
// as pressed looks, since the bar beneath shows them at rest. Close takes OnCancelClick instead of
// the chrome's handler, so here it leads back to the browse screen and does not end the program.
const ScreenControl Controls[ControlCount] = {
    {{-1, -1, 1024, 600}, L"bg_panel_Photo_02.png", nullptr, nullptr},
    {{-1, -1, 1024, 45}, L"bg_titlebar.png", BuildTitle, nullptr},
    ChromeControls[ChromeWindows],
    ChromeControls[ChromeWindowsPressed],
    ChromeControls[ChromeCubeport],
    ChromeControls[ChromeCubeportPressed],
    ChromeControls[ChromeMinimizePressed],
    WithClick(ChromeControls[ChromeClosePressed], OnCancelClick),
    {{-1, 44, 1024, 100}, L"bg_top.png", nullptr, nullptr},
    {{-1, 232, 52, 365}, L"bt_circular_l.png", nullptr, OnPageBackClick},
    {{971, 232, 1024, 365}, L"bt_circular_r.png", nullptr, OnPageForwardClick},
    {TrayArea, L"bg_bt_1024_92.png", BuildBar<TrayBarKind::Hint>, OnTrayTap},
    {OkPlace, L"ok_btn.png", BuildPressed<TextOk>, OnRotateAndSave},
    {CancelPlace, L"ok_btn.png", BuildPressed<TextCancel>, OnCancelClick},
    {TrayArea, L"bg_bt_1024_92.png", BuildBar<TrayBarKind::Plain>, nullptr},
    {{187, 519, 227, 561}, L"icons_delete_01.png", nullptr, nullptr},
    {TrayArea, L"color_mask_041.png", BuildBar<TrayBarKind::Mask>, nullptr},
    {{9, 525, 40, 581}, L"icon_next.png", nullptr, OnScrollBackClick},
    {{663, 525, 694, 581}, L"icon_back.png", nullptr, OnScrollForwardClick},
};

namespace {

// The first two values name the ends of a run of controls, so the numbering matters here too:
// TitleBar to PathBarStrip takes in entries 1 to 8 of Controls, with the launcher switch and the
// pressed looks between them.
constexpr ControlMotion Motions[] = {
    {Background, Background, 1.5f, StartMove::None},
    {TitleBar, PathBarStrip, 0.25f, StartMove::None},
    {PageBack, PageBack, 0.25f, StartMove::Left},
    {PageForward, PageForward, 0.25f, StartMove::Right},
    {TrayHintBar, TrayHintBar, 0.25f, StartMove::Down},
    {OkPressed, CancelPressed, 0.15f, StartMove::None},
    {TrayBar, TrayBar, 0.5f, StartMove::None},
    {DeleteIcon, DeleteIcon, 0.2f, StartMove::None},
    {TrayMask, TrayScrollForward, 0.15f, StartMove::None},
};

// The press's hit test, the first hit wins.
constexpr HitRule HitRules[] = {
    {MinimizePressed, HitWhen::Always, true},     {ClosePressed, HitWhen::Always, true},
    {WindowsPressed, HitWhen::CubeportShown, true}, {CubeportPressed, HitWhen::CubeportHidden, true},
    {PageBack, HitWhen::Always, false},           {PageForward, HitWhen::Always, false},
    {OkPressed, HitWhen::Always, true},           {CancelPressed, HitWhen::Always, true},
    {TrayScrollBack, HitWhen::TrayScrolls, false}, {TrayScrollForward, HitWhen::TrayScrolls, false},
    {TrayHintBar, HitWhen::Always, false},
};

// The row counts come from the arrays, so an added row is taken in without further change.
// TrayHintBar must stay last in HitRules: its area, 507 to 600, encloses OK and Cancel at 517 to
// 587 and the scroll arrows, and would take their presses if it came first.
const GridScreenParts Parts{ScreenRotate,
                            Controls,
                            ControlCount,
                            Motions,
                            static_cast<int>(std::size(Motions)),
                            HitRules,
                            static_cast<int>(std::size(HitRules)),
                            RotateGrid,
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

// The items drawn under the tray's photos, and over the cards, in order.
constexpr int Opaque[] = {Background, TrayHintBar, TrayBar};
// TitleBar comes before the launcher switch and the pressed looks because it spans the whole strip
// and would cover them. For the same reason TrayMask comes before the scroll arrows and the OK and
// Cancel looks.
constexpr int Overlay[] = {TitleBar,      Windows,        WindowsPressed, Cubeport,  CubeportPressed,
                           MinimizePressed, ClosePressed, PathBarStrip,   PageBack,  PageForward,
                           TrayMask,      TrayScrollBack, TrayScrollForward, OkPressed, CancelPressed};

bool Turning() { return RotateOk::IsTurning(); }

const GridFrame Frame{PageBack, PageForward, Opaque, {}, Overlay, nullptr, {Turning}};

CSceneItem& Item(int control) { return Rotate.grid.item(control); }

// The kit is built on the first call and keeps the address controlItems has then. The array must
// exist by that time and must not be replaced later, or looks would be set on the wrong items. The
// three tabs are -1 because this screen shows none, and the empty hooks mean nothing is asked
// before a press.
const ScreenKit& Kit()
{
    static const ScreenKit kit{ScreenRotate,
                               Controls,
                               Rotate.grid.controlItems.get(),
                               {ButtonLooks, static_cast<int>(std::size(ButtonLooks))},
                               {{-1, -1, -1}, WindowsPressed, CubeportPressed, MinimizePressed, ClosePressed},
                               -1,
                               {}};
    return kit;
}


}  // namespace

// Parts is defined above Rotate in the same source, so it is ready when this constructor reads it.
RotateState::RotateState() : grid(Parts) {}
RotateState Rotate;

// Only 1 means right; every other value gives the left title.
UINT TitleTextFor(int rotateDirection) { return rotateDirection == 1 ? TextRotateRight : TextRotateLeft; }

// ---- Screen table slots ----

int Create()
{
    CreateGridScreen(Rotate.grid);
    // Activate works on the items that CreateGridScreen sets up, so it has to come second.
    Activate();
    return 1;
}

void Activate()
{
    ActivateGridScreen(Rotate.grid);
    ShowChromeAtRest(Kit());
    // OK and Cancel have no row in ButtonLooks, so ShowLook would pass them over; their pressed
    // items are hidden directly.
    Item(OkPressed).visible = 0;
    Item(CancelPressed).visible = 0;
    ActivateGridTray(Rotate.grid, {});  // the tray starts empty, its hint bar sliding up
}

int HandleInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return HandleGridInput(Rotate.grid, Frame, window, message, wParam, lParam);
}

int Render(float seconds)
{
    RenderGridScreen(Rotate.grid, Kit(), Frame, seconds);
    return 1;
}

void Leave() { LeaveGridScreen(Rotate.grid); }

void Destroy()
{
    // Turning is stopped first, so that it is not left running for a grid already taken down.
    RotateOk::StopTurning();
    DestroyGridScreen(Rotate.grid);
}

void RestoreDevice() { RestoreGridScreen(Rotate.grid); }
void InvalidateDevice() { InvalidateGridScreen(Rotate.grid); }
void UpdateVertexBuffer(int firstVertex, int count) { UpdateGridVertexBuffer(Rotate.grid, firstVertex, count); }

// ---- Click handlers ----

int OnCancelClick(HWND, UINT, WPARAM, LPARAM)
{
    // Reached from Cancel and from the title bar's close alike. The tray is emptied before the
    // switch, so the photos picked here are not carried into the browse screen.
    ClearSelectionTray();
    SwitchTo(ScreenBrowse);
    return 1;
}

int OnPageBackClick(HWND, UINT, WPARAM, LPARAM)
{
    // Cleared before the turn is tried, so the selection frame goes whether or not the page
    // changes.
    ShowSelectionFrame = 0;
    return TurnGridPage(Rotate.grid, PageBack, false);
}

int OnPageForwardClick(HWND, UINT, WPARAM, LPARAM)
{
    ShowSelectionFrame = 0;
    return TurnGridPage(Rotate.grid, PageForward, true);
}

int OnTrayTap(HWND window, UINT, WPARAM, LPARAM lParam)
{
    TapGridTray(Rotate.grid, SurfacePoint(window, lParam));
    return 1;
}

int OnRotateAndSave(HWND window, UINT, WPARAM, LPARAM)
{
    // Passes on the same direction that chose the title, so the turn matches what the screen
    // announces.
    return RotateOk::OnRotateAndSave(window, BrowseScreen::Browse.rotateDirection);
}

}  // namespace RotateScreen

void InstallRotateScreen()
{
    using namespace RotateScreen;
    // The slots are filled by position. Activate, Leave, Destroy, RestoreDevice and
    // InvalidateDevice share one signature, so swapping two of them would still compile.
    InstallScreen(ScreenRotate,
                  {HandleInput, Create, Activate, Render, Leave, Destroy, RestoreDevice, InvalidateDevice,
                   UpdateVertexBuffer},
                  {Controls, ControlCount});
    // Without this ShownScreenKit would give null here, and a click on the launcher switch would
    // not update its look.
    InstallScreenKit(Kit());
}
