/*
 * Sets up the upload photo picker as tables of controls, motions, hit rules and drawing order,
 * with thin functions that hand them to the shared folder-grid code. InstallUploadPickerScreen
 * registers the slot functions and the click handlers in Controls; these work on the one
 * UploadPicker state, its grid and its sort tabs. Input goes to HandleGridInput together with
 * Frame, whose handlers give the sort tabs first claim on a press. OK copies the tray into
 * UploadPathList before it posts the upload command, while the viewer tab writes its return code
 * into Handover before it switches screens.
 */
#include "upload/screen_upload_picker.h"

#include <iterator>

#include "album/photo_basket.h"
#include "foundation/dialog_seams.h"
#include "foundation/file_kind.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "scene/file_list.h"
#include "scene/grid_screen_images.h"
#include "scene/screen_kit.h"
#include "scene/screen_table.h"
#include "scene/tray_items.h"
#include "upload/upload_state.h"

using namespace UploadPickerScreen;
using namespace FolderGrid;

namespace {

// The builders ignore their int; it is there because the Controls table expects that signature.
BitmapPtr BuildOkPressedImage(int) { return BuildPressedButtonImage(TextUpload); }
// Declared ahead because Controls needs their addresses, while their bodies need BarLook, which is
// defined after the table.
BitmapPtr BuildHintBarImage(int);
BitmapPtr BuildPlainBarImage(int);
BitmapPtr BuildMaskImage(int);
// Adapts the tray's scroll functions, which take no arguments, to the signature of a click
// handler.
int OnScrollBackClick(HWND, UINT, WPARAM, LPARAM) { return OnTrayScrollBack(); }
int OnScrollForwardClick(HWND, UINT, WPARAM, LPARAM) { return OnTrayScrollForward(); }

// Shared by the hint bar, the plain bar and the mask, so the three cover each other exactly.
// OkPlace lies inside it, which is why OK needs a hit rule ahead of the bar's.
constexpr RECT TrayArea{-1, 507, 1024, 600};
constexpr RECT OkPlace{871, 517, 1011, 588};

constexpr int LastHighlight = HighlightOf(FirstSortTab + SortTabCount - 1);

}  // namespace

// Indexed by the Control enum: the entry at position n describes the control with value n, and the
// sort tabs take 3 to 10. A row added, dropped or moved here without the same change in the enum
// shifts the later controls onto the wrong images and handlers. The two upload tab rows have their
// click set to null because this screen is already the upload tab's.
const ScreenControl UploadPickerScreen::Controls[ControlCount] = {
    {{-1, -1, 1024, 600}, L"bg_panel_Photo_02.png", nullptr, nullptr},
    ChromeControls[ChromeTitleBar],
    {{0, 44, 1023, 100}, L"bg_bkbar.PNG", nullptr, nullptr},
    SortTabControl(SortTabTime, false, SortTabBuilder<SortTabTime, false>),
    SortTabControl(SortTabName, false, SortTabBuilder<SortTabName, false>),
    SortTabControl(SortTabKind, false, SortTabBuilder<SortTabKind, false>),
    SortTabControl(SortTabSize, false, SortTabBuilder<SortTabSize, false>),
    SortTabControl(SortTabTime, true, SortTabBuilder<SortTabTime, true>),
    SortTabControl(SortTabName, true, SortTabBuilder<SortTabName, true>),
    SortTabControl(SortTabKind, true, SortTabBuilder<SortTabKind, true>),
    SortTabControl(SortTabSize, true, SortTabBuilder<SortTabSize, true>),
    WithClick(ChromeControls[ChromeViewerTab], OnViewerTabClick),
    WithClick(ChromeControls[ChromeViewerTabPressed], OnViewerTabClick),
    WithClick(ChromeControls[ChromeAlbumTab], OnAlbumTabClick),
    WithClick(ChromeControls[ChromeAlbumTabPressed], OnAlbumTabClick),
    WithClick(ChromeControls[ChromeUploadTab], nullptr),
    WithClick(ChromeControls[ChromeUploadTabPressed], nullptr),
    ChromeControls[ChromeMinimizePressed],  // the title bar image draws minimise and close
    ChromeControls[ChromeClosePressed],
    {{-1, 282, 52, 415}, L"bt_circular_l.png", nullptr, OnPageBackClick},
    {{971, 282, 1024, 415}, L"bt_circular_r.png", nullptr, OnPageForwardClick},
    {TrayArea, L"bg_bt_1024_92.png", BuildHintBarImage, OnTrayTap},
    {OkPlace, L"ok_btn.png", BuildOkPressedImage, OnOkClick},
    {TrayArea, L"bg_bt_1024_92.png", BuildPlainBarImage, nullptr},
    {{187, 519, 227, 561}, L"icons_delete_01.png", nullptr, nullptr},
    {TrayArea, L"color_mask_04.png", BuildMaskImage, nullptr},
    {{9, 525, 40, 581}, L"icon_next.png", nullptr, OnScrollBackClick},
    {{799, 525, 830, 581}, L"icon_back.png", nullptr, OnScrollForwardClick},
    ChromeControls[ChromeWindows],
    ChromeControls[ChromeWindowsPressed],
    ChromeControls[ChromeCubeport],
    ChromeControls[ChromeCubeportPressed],
};

namespace {

// The tray bars carry OK alone; the hint is centred in the bar less twice its width.
constexpr TrayBarLook BarLook{
    TrayArea, {{OkPlace, TextUpload}}, 1, L"color_mask_04.png", 2 * (OkPlace.right - OkPlace.left)};
// The three builders draw from the same BarLook and differ only in the kind. Its last value is 2 *
// (1011 - 871) = 280, taken from OkPlace, so the hint follows when the OK button is moved or
// resized.
BitmapPtr BuildHintBarImage(int) { return BuildTrayBarImage(TrayBarKind::Hint, BarLook); }
BitmapPtr BuildPlainBarImage(int) { return BuildTrayBarImage(TrayBarKind::Plain, BarLook); }
BitmapPtr BuildMaskImage(int) { return BuildTrayBarImage(TrayBarKind::Mask, BarLook); }

// Each row names a first and a last control in enum order. Together the rows run from Background
// to CubeportPressed with no gap and no overlap, so a control added to the enum needs a place in
// one of them.
constexpr ControlMotion Motions[] = {
    {Background, Background, 1.5f, StartMove::None},
    {TitleBar, ClosePressed, 0.25f, StartMove::None},
    {PageBack, PageBack, 0.25f, StartMove::Left},
    {PageForward, PageForward, 0.25f, StartMove::Right},
    {TrayHintBar, TrayHintBar, 0.25f, StartMove::Down},
    {OkPressed, OkPressed, 0.15f, StartMove::None},
    {TrayBar, TrayBar, 0.5f, StartMove::None},
    {DeleteIcon, DeleteIcon, 0.2f, StartMove::None},
    {TrayMask, TrayScrollForward, 0.15f, StartMove::None},
    {Windows, CubeportPressed, 0.25f, StartMove::None},
};

// In this order: a press on the tray's arrows is theirs only while the tray scrolls, else the
// tray bar's.
constexpr HitRule HitRules[] = {
    {MinimizePressed, HitWhen::Always, true},       {ClosePressed, HitWhen::Always, true},
    {PageBack, HitWhen::Always, false},             {PageForward, HitWhen::Always, false},
    {OkPressed, HitWhen::Always, true},             {TrayScrollBack, HitWhen::TrayScrolls, false},
    {TrayScrollForward, HitWhen::TrayScrolls, false}, {TrayHintBar, HitWhen::Always, false},
    {AlbumTabPressed, HitWhen::Always, true},       {ViewerTabPressed, HitWhen::Always, true},
    {WindowsPressed, HitWhen::CubeportShown, true}, {CubeportPressed, HitWhen::CubeportHidden, true},
};

// The same cards as the album browser's.
const GridScreenParts Parts{ScreenUploadPicker,
                            Controls,
                            ControlCount,
                            Motions,
                            static_cast<int>(std::size(Motions)),
                            HitRules,
                            static_cast<int>(std::size(HitRules)),
                            AlbumBrowserGrid,
                            {TrayHintBar, TrayBar, TrayMask, TrayScrollBack, TrayScrollForward, DeleteIcon,
                             EightSlotTray},
                            PathBarStrip,
                            FileKindAnyImage};

// The chrome's looks: the tabs, the launcher switch and the pressed minimise and close.
constexpr ControlLooks ButtonLooks[] = {
    // control, normal, pressed, disabled
    {ViewerTabPressed, ViewerTab, ViewerTabPressed, -1},
    {AlbumTabPressed, AlbumTab, AlbumTabPressed, -1},
    {UploadTabPressed, UploadTab, UploadTabPressed, -1},
    {WindowsPressed, Windows, WindowsPressed, -1},
    {CubeportPressed, Cubeport, CubeportPressed, -1},
    {MinimizePressed, -1, MinimizePressed, -1},
    {ClosePressed, -1, ClosePressed, -1},
};

}  // namespace

// Has to stand between Parts and Kit: objects in one source file are initialised in the order they
// are written, the grid is built from Parts, and Kit reads the grid's controlItems. The sort
// starts on the name tab.
UploadPickerState UploadPickerScreen::UploadPicker{GridScreen(Parts), RestingSortTabs(SortTabName)};

namespace {

// Takes the raw pointer out of controlItems once, at start-up. Replacing that array later would
// leave Kit pointing at the old one.
const ScreenKit Kit{ScreenUploadPicker,
                    Controls,
                    UploadPicker.grid.controlItems.get(),
                    {ButtonLooks, static_cast<int>(std::size(ButtonLooks))},
                    {{ViewerTabPressed, AlbumTabPressed, UploadTabPressed},
                     WindowsPressed,
                     CubeportPressed,
                     MinimizePressed,
                     ClosePressed},
                    TabUpload,
                    {nullptr, nullptr, nullptr, nullptr}};

GridScreen& Grid() { return UploadPicker.grid; }

// The upload tab shows as the current one unless another tab is pressed.
void ShowCurrentTab()
{
    // The pressed look doubles as the sign of the current tab, so its flag is worked out from the
    // other two: 0 while the viewer's or the album's pressed look is visible, otherwise 1.
    Grid().item(UploadTabPressed).visible =
        Grid().item(ViewerTabPressed).visible || Grid().item(AlbumTabPressed).visible ? 0 : 1;
}

// The sort tabs take a press on them and its moves; other presses go to the grid.
int ButtonDown(POINT point) { return SortTabsButtonDown(Grid(), UploadPicker.tabs, point) ? 1 : -1; }
// 1 means the sort tabs used the event, -1 leaves it to the grid. ButtonDown and ButtonUp answer
// with the same two values.
int MouseMove(POINT point) { return SortTabsMouseMove(Grid(), UploadPicker.tabs, point) ? 1 : -1; }

// Ends a press on the sort tabs. A release that chose no tab still returns 1, so the grid does not
// take it for a tap of its own; only NotTheRows passes it on with -1.
int ButtonUp(HWND, POINT point)
{
    switch (SortTabsButtonUp(Grid(), UploadPicker.tabs, point)) {
    case TabRelease::Chosen:
        // Reads its order from UploadPicker.tabs, so it must come after SortTabsButtonUp has dealt
        // with the release.
        ListInChosenOrder();
        return 1;
    case TabRelease::Nothing:
        return 1;
    case TabRelease::NotTheRows:
        break;
    }
    return -1;
}

// Drawn under the cards, and over them, in order.
constexpr int Opaque[] = {Background, TrayHintBar, TrayBar};
// Later entries cover earlier ones. Highlights therefore follow the plain sort tabs, pressed looks
// follow the normal ones, and the tray's arrows and OK come after the mask, which would otherwise
// lie over them.
constexpr int Over[] = {TitleBar,
                        PathBarStrip,
                        SortTabTime,
                        SortTabName,
                        SortTabKind,
                        SortTabSize,
                        HighlightOf(SortTabTime),
                        HighlightOf(SortTabName),
                        HighlightOf(SortTabKind),
                        HighlightOf(SortTabSize),
                        ViewerTab,
                        ViewerTabPressed,
                        AlbumTab,
                        AlbumTabPressed,
                        UploadTab,
                        UploadTabPressed,
                        MinimizePressed,
                        ClosePressed,
                        PageBack,
                        PageForward,
                        TrayMask,
                        TrayScrollBack,
                        TrayScrollForward,
                        OkPressed,
                        Windows,
                        WindowsPressed,
                        Cubeport,
                        CubeportPressed};
// Joins the sort tab handlers and ShowCurrentTab to the grid code: Render and HandleInput both
// pass this same frame.
const GridFrame Frame{
    PageBack, PageForward, Opaque, {}, Over, ShowCurrentTab, {nullptr, ButtonDown, nullptr, MouseMove, ButtonUp}};

// Posting only queues the command. It is handled after the click handler has returned, so whatever
// the command needs must outlive the handler, as the global UploadPathList does.
void PostToMainWindow(int command, LPARAM lParam) { PostMessageW(MainWindow, WM_COMMAND, command, lParam); }

}  // namespace

std::vector<std::wstring> UploadPickerScreen::TrayPhotos() { return TrayPhotoPaths(); }

void UploadPickerScreen::ListInChosenOrder()
{
    // Uses the same file kind as Parts, so that choosing another order does not change which kinds
    // of file are listed.
    ListInTabOrder(UploadPicker.tabs, UploadPickerSortKind, FileKindAnyImage, DialogCalls.messageBox);
}

// ---- Screen slots ----

int UploadPickerScreen::Create()
{
    // The grid has to exist before Activate works on its items. Calling Activate here gives a
    // newly created screen the same starting state as one that is opened again.
    CreateGridScreen(Grid());
    Activate();
    return 0;
}

// Puts the screen into its opening state. The two visibility flags are set after ShowChromeAtRest
// so that they have the last word over the resting chrome.
void UploadPickerScreen::Activate()
{
    ActivateGridScreen(Grid());
    ShowChromeAtRest(Kit);
    // The current tab's look lies over the tab's normal look, which shows when another is pressed.
    Grid().item(UploadTab).visible = 1;
    Grid().item(OkPressed).visible = 0;
    // Rebuilt from the current tab alone: the chosen order survives leaving the screen, a press
    // left unfinished does not. ShowSortTabs must follow, since it shows this new state.
    UploadPicker.tabs = RestingSortTabs(UploadPicker.tabs.current);
    ShowSortTabs(Grid(), UploadPicker.tabs);
    // The empty list makes the tray start without photos.
    ActivateGridTray(Grid(), {});
}

int UploadPickerScreen::Render(float seconds)
{
    RenderGridScreen(Grid(), Kit, Frame, seconds);
    return 0;
}

// The slots are plain functions without a screen argument, so these wrappers supply this screen's
// grid.
void UploadPickerScreen::Leave() { LeaveGridScreen(Grid()); }
void UploadPickerScreen::Destroy() { DestroyGridScreen(Grid()); }
void UploadPickerScreen::RestoreDevice() { RestoreGridScreen(Grid()); }
void UploadPickerScreen::InvalidateDevice() { InvalidateGridScreen(Grid()); }
void UploadPickerScreen::UpdateVertexBuffer(int firstVertex, int count)
{
    UpdateGridVertexBuffer(Grid(), firstVertex, count);
}

int UploadPickerScreen::HandleInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return HandleGridInput(Grid(), Frame, window, message, wParam, lParam);
}

// ---- Click handlers ----

int UploadPickerScreen::OnPageBackClick(HWND, UINT, WPARAM, LPARAM) { return TurnGridPage(Grid(), PageBack, false); }

// The last argument is the direction: true turns forward, and OnPageBackClick passes false.
int UploadPickerScreen::OnPageForwardClick(HWND, UINT, WPARAM, LPARAM)
{
    return TurnGridPage(Grid(), PageForward, true);
}

// Attached to TrayHintBar only. TrayBar and TrayMask have the same rectangle but no click handler.
int UploadPickerScreen::OnTrayTap(HWND window, UINT, WPARAM, LPARAM lParam)
{
    TapGridTray(Grid(), SurfacePoint(window, lParam));
    return 1;
}

int UploadPickerScreen::OnOkClick(HWND window, UINT, WPARAM, LPARAM)
{
    // Emptied before the checks, so that a refused OK cannot leave the photos of an earlier one in
    // the list.
    DeletePathList(&UploadPathList);
    const std::vector<std::wstring> photos = TrayPhotos();
    // Tested before the connection: with an empty tray and no connection, the user is told about
    // the missing photos first.
    if (photos.empty()) {
        DialogCalls.messageBox(LoadText(TextNoPhotoChosen).c_str(), window, MessageBoxOk);
        return 0;
    }
    if (!DialogCalls.connected()) {
        DialogCalls.messageBox(LoadText(TextOffline).c_str(), window, MessageBoxOk);
        return 0;
    }
    // Must be filled before the command is posted, because the message carries only the window and
    // not the photos.
    FillPathList(&UploadPathList, photos);
    PostToMainWindow(CommandUpload, reinterpret_cast<LPARAM>(window));
    return 1;
}

int UploadPickerScreen::OnViewerTabClick(HWND, UINT, WPARAM, LPARAM)
{
    ClearSelectionTray();
    // Only another 3-D screen is gone back to; anything else is the browse screen.
    int caller = Handover.PickerReturnScreen;
    // Also catches a return screen that was never set or that names this screen. With -1, for
    // example, the tab leads to the browse screen instead of indexing outside the screen table or
    // switching to itself.
    if (caller < 0 || caller >= ScreenCount || caller == ScreenUploadPicker)
        caller = ScreenBrowse;
    // The code is written before SwitchTo so that the next screen finds it when it starts. Other
    // screens are switched to without one.
    if (caller == ScreenViewer)
        Handover.ViewerReturnCode = ViewerCameFrom::UploadPicker;
    else if (caller == ScreenBrowse)
        Handover.BrowseReturnCode = BrowseCameFrom::UploadPicker;
    SwitchTo(caller);
    return 1;
}

// Leaves the tray and Handover as they are; the change of screen is up to the handling of the
// posted command.
int UploadPickerScreen::OnAlbumTabClick(HWND, UINT, WPARAM, LPARAM)
{
    PostToMainWindow(CommandNewAlbum, 0);
    return 1;
}

void InstallUploadPickerScreen()
{
    using namespace UploadPickerScreen;
    // The slots are filled by position. Activate, Leave, Destroy, RestoreDevice and
    // InvalidateDevice share one signature, so two of them swapped would still compile and run at
    // the wrong moment.
    InstallScreen(ScreenUploadPicker,
                  {HandleInput, Create, Activate, Render, Leave, Destroy, RestoreDevice, InvalidateDevice,
                   UpdateVertexBuffer},
                  {Controls, ControlCount});
    InstallScreenKit(Kit);
}
