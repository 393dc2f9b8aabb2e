/*
 * Describes the album browser to the shared grid screen code through tables of controls, motions,
 * hit rules and draw order, and supplies the few handlers that differ from a plain grid. The
 * screen slots forward to that code with the one Browser.grid, and input comes back through the
 * handlers in Frame. A release is offered to the sort tabs first, then to the album cards, and
 * last to the grid itself. A tapped album leaves the screen as a path in Handover.EditorPath
 * followed by a posted command; cancel posts the same command with the path empty.
 */
#include "album/screen_album_browser.h"

#include <iterator>

#include "foundation/file_kind.h"
#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "scene/draw_callbacks.h"
#include "scene/file_list.h"
#include "scene/folder_path_bar.h"
#include "scene/grid_screen_images.h"
#include "scene/render_device.h"

using namespace FolderGrid;

namespace AlbumBrowserScreen {

namespace {

BitmapPtr TitleBuilder(int) { return BuildGridTitleImage(TextOpen); }
BitmapPtr BarBuilder(int) { return BuildAlbumBrowserBarImage(); }
BitmapPtr CancelBuilder(int) { return BuildPressedButtonImage(TextCancel); }

// The control comes in by value, so giving it a builder changes only this screen's copy and leaves
// the shared ChromeControls row as it was.
constexpr ScreenControl WithBuilder(ScreenControl control, ImageBuilderFn build)
{
    control.build = build;
    return control;
}

// With tabs 3 to 6 and their highlights 7 to 10, the last tab is 3 + 4 - 1 = 6 and its highlight
// is 10. Motions uses this as the end of a span.
constexpr int LastHighlight = HighlightOf(FirstSortTab + SortTabCount - 1);

}  // namespace

// A row's position is its control number, so the rows must stay in the order of the Control enum:
// the row for CancelPressed has to be the one at index 16. A row too many fails to compile, but a
// missing one would silently leave an empty control at the end.
const ScreenControl Controls[ControlCount] = {
    {{-1, -1, 1024, 600}, L"bg_panel_Photo_02.png", nullptr, nullptr},
    WithBuilder(ChromeControls[ChromeTitleBar], TitleBuilder),
    {{0, 44, 1023, 100}, L"bg_bkbar.PNG", nullptr, nullptr},
    SortTabControl(SortTabTime, false, SortTabBuilder<SortTabTime, false>),
    SortTabControl(SortTabName, false, SortTabBuilder<SortTabName, false>),
    SortTabControl(SortTabKind, false, SortTabBuilder<SortTabKind, false>),
    SortTabControl(SortTabSize, false, SortTabBuilder<SortTabSize, false>),
    SortTabControl(SortTabTime, true, SortTabBuilder<SortTabTime, true>),
    SortTabControl(SortTabName, true, SortTabBuilder<SortTabName, true>),
    SortTabControl(SortTabKind, true, SortTabBuilder<SortTabKind, true>),
    SortTabControl(SortTabSize, true, SortTabBuilder<SortTabSize, true>),
    ChromeControls[ChromeMinimizePressed],  // the title bar's image draws minimise and close
    WithClick(ChromeControls[ChromeClosePressed], OnCancelClick),
    {{-1, 282, 52, 415}, L"bt_circular_l.png", nullptr, OnPageBackClick},
    {{971, 282, 1024, 415}, L"bt_circular_r.png", nullptr, OnPageForwardClick},
    {{-1, 529, 1024, 600}, L"bg_bk_1024_70.PNG", BarBuilder, nullptr},
    {{870, 529, 1010, 600}, L"ok_btn.png", CancelBuilder, OnCancelClick},
    {{-1, 507, 1024, 600}, L"bg_bt_1024_92.png", nullptr, nullptr},
    {{187, 519, 227, 561}, L"icons_delete_01.png", nullptr, nullptr},
    {{-1, 507, 1024, 600}, L"color_mask_04.png", nullptr, nullptr},
    {{9, 525, 40, 581}, L"icon_next.png", nullptr, nullptr},
    {{799, 525, 830, 581}, L"icon_back.png", nullptr, nullptr},
    ChromeControls[ChromeWindows],
    ChromeControls[ChromeWindowsPressed],
    ChromeControls[ChromeCubeport],
    ChromeControls[ChromeCubeportPressed],
};

// ListInChosenOrder writes this and Activate reads it back, so the chosen tab survives the
// rebuilding of Browser.tabs.
int AlbumBrowserSortTab = SortTabName;

namespace {

// Each row covers a span from its first to its last control, both included: TitleBar to
// LastHighlight is 1 to 10, TrayMask to CubeportPressed is 19 to 25. Together the spans cover
// every control once, so renumbering the enum means checking them again.
constexpr ControlMotion Motions[] = {
    {Background, Background, 1.5f, StartMove::None, true},
    {TitleBar, LastHighlight, 0.25f, StartMove::None},
    {MinimizePressed, ClosePressed, 0.25f, StartMove::None},
    {PageBack, PageBack, 0.25f, StartMove::Left},
    {PageForward, PageForward, 0.25f, StartMove::Right},
    {BottomBar, BottomBar, 0.25f, StartMove::Down},
    {CancelPressed, CancelPressed, 0.15f, StartMove::None},
    {TrayBar, TrayBar, 0.5f, StartMove::None},
    {TrayDeleteIcon, TrayDeleteIcon, 0.2f, StartMove::None},
    {TrayMask, CubeportPressed, 0.15f, StartMove::None},
};

// The two launcher buttons have opposite conditions, so only one of them can be hit at a time. The
// sort tabs have no rule here because ButtonDown offers them the press.
constexpr HitRule HitRules[] = {
    {MinimizePressed, HitWhen::Always, true},      {ClosePressed, HitWhen::Always, true},
    {PageBack, HitWhen::Always, false},            {PageForward, HitWhen::Always, false},
    {CancelPressed, HitWhen::Always, true},        {WindowsPressed, HitWhen::CubeportShown, true},
    {CubeportPressed, HitWhen::CubeportHidden, true},
};

// Swipes turn the page between the path-bar strip and the bottom bar (there is no tray).
constexpr RECT SwipeArea{0, 101, 1023, 529};

const GridScreenParts Parts{ScreenAlbumBrowser,
                            Controls,
                            ControlCount,
                            Motions,
                            static_cast<int>(std::size(Motions)),
                            HitRules,
                            static_cast<int>(std::size(HitRules)),
                            AlbumBrowserGrid,
                            {},
                            PathBarStrip,
                            FileKindAlbum,
                            SwipeArea};

// The chrome's looks: the launcher switch and the pressed minimise and close.
constexpr ControlLooks ButtonLooks[] = {
    // control, normal, pressed, disabled
    {WindowsPressed, Windows, WindowsPressed, -1},
    {CubeportPressed, Cubeport, CubeportPressed, -1},
    {MinimizePressed, -1, MinimizePressed, -1},
    {ClosePressed, -1, ClosePressed, -1},
};

// Posting returns at once and the main window acts on the command later, from its message loop, so
// the handler that asked for it finishes first.
void PostToMainWindow(int command, LPARAM lParam) { PostMessageW(MainWindow, WM_COMMAND, command, lParam); }

}  // namespace

// The normal cancel button is painted into the bar's own picture at the rectangle of control 16.
// The pressed look is that same control drawn over it, so moving its row moves both.
BitmapPtr BuildAlbumBrowserBarImage()
{
    return FolderGrid::BuildBarWithButtonImage(Controls[BottomBar].imageName, Controls[BottomBar].rect,
                                               Controls[Cancel].rect, TextCancel);
}

Platform DefaultPlatform()
{
    Platform platform{};
    platform.checkPath = FolderGrid::CheckPath;
    platform.postCommand = PostToMainWindow;
    platform.messageBox = ShowSkinMessageBox;
    return platform;
}

// Built from Parts, which must stay defined above it: globals of one source file are initialised
// in the order they are written.
AlbumBrowserState Browser{GridScreen(Parts), RestingSortTabs(SortTabName), DefaultPlatform()};

namespace {

// Takes the address of the grid's control items once, at start-up. Browser must therefore be
// defined before it, and the item array must not be replaced afterwards.
const ScreenKit Kit{ScreenAlbumBrowser,
                    Controls,
                    Browser.grid.controlItems.get(),
                    {ButtonLooks, static_cast<int>(std::size(ButtonLooks))},
                    {{-1, -1, -1}, WindowsPressed, CubeportPressed, MinimizePressed, ClosePressed},
                    TabAlbum,
                    {nullptr, nullptr, nullptr, nullptr}};

GridScreen& Grid() { return Browser.grid; }

// A press on an album's card selects it (its frame shows) unless its card failed.
void SelectPressedAlbum(POINT point)
{
    const int entry = HitEntry(point);
    if (entry < 0)
        return;
    // Safe to index only after the test above, since a miss gives a negative entry.
    const CFileItem& item = FileList.entries[entry];
    if (item.kind == FileKindAlbum && !item.loadFailed) {
        CurrentEntry = entry;
        ShowSelectionFrame = 1;
    }
}

// The album whose card the press and the release hit, -1 when they hit no album or two cards.
int TappedAlbum(POINT release)
{
    const GridPointer& pointer = Grid().pointer;
    // When the press hit a control or the finger is dragging a page, the release belongs to the
    // grid and is no tap.
    if (pointer.pressed || pointer.dragging)
        return -1;
    const int entry = HitEntry(pointer.press);
    // Testing entry first keeps a miss from reading the list, and keeps two misses (-1 and -1)
    // from counting as the same card. A press on entry 5 released on entry 6 gives -1.
    return entry >= 0 && entry == HitEntry(release) && FileList.entries[entry].kind == FileKindAlbum ? entry : -1;
}

int ReleaseOnAlbum(HWND window, int entry, POINT point)
{
    // The release ends here instead of going on to the grid, so the path bar, when there is one,
    // is told of it directly.
    if (FolderPathBar)
        FolderPathBar->OnLButtonUp(MAKELPARAM(point.x, point.y));
    ShowSelectionFrame = 0;
    FileList.currentSlot = SlotOfHitEntry(entry, FileList.currentPage, FileList.previousPage, FileList.pageCount);
    Grid().pointer.pressedSlot = FileList.currentSlot;
    Grid().pointer.moved = false;
    // The result is not needed: the release counts as handled whether or not the album could be
    // opened.
    OpenAlbum(window, FileList.entries[entry].path);
    return 1;
}

// The sort tabs take a press on them and its moves; other presses go to the grid.
int ButtonDown(POINT point) { return SortTabsButtonDown(Grid(), Browser.tabs, point) ? 1 : -1; }
int MouseMove(POINT point) { return SortTabsMouseMove(Grid(), Browser.tabs, point) ? 1 : -1; }

// A press that hit no control selects the album under it.
int Pressed(POINT point, int handled)
{
    // Selects only when no control took the press; the handled value passes through unchanged
    // either way.
    if (!Grid().pointer.pressed)
        SelectPressedAlbum(point);
    return handled;
}

// The sort tabs' release, then a tap on an album; else the grid's.
int ButtonUp(HWND window, POINT point)
{
    // The tabs come first so that a release belonging to them cannot also open an album. Chosen
    // and Nothing both end the release, but only Chosen lists the folder again.
    switch (SortTabsButtonUp(Grid(), Browser.tabs, point)) {
    case TabRelease::Chosen:
        ListInChosenOrder();
        return 1;
    case TabRelease::Nothing:
        return 1;
    case TabRelease::NotTheRows:
        break;
    }
    if (const int album = TappedAlbum(point); album >= 0)
        return ReleaseOnAlbum(window, album, point);
    return -1;
}

// Drawn under the cards, and over them, in order.
constexpr int Opaque[] = {Background, BottomBar};
// Later entries cover earlier ones, so each highlight must follow its tab, and the pressed buttons
// the title bar. The tray's mask and arrows are listed but Activate hides them; its bar and delete
// icon are in neither list.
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
                        MinimizePressed,
                        ClosePressed,
                        PageBack,
                        PageForward,
                        TrayMask,
                        TrayBack,
                        TrayForward,
                        CancelPressed,
                        Windows,
                        WindowsPressed,
                        Cubeport,
                        CubeportPressed};
// The handlers answer 1 when they have dealt with the input and -1 to let the grid go on with it.
const GridFrame Frame{
    PageBack, PageForward, Opaque, {}, Over, nullptr, {nullptr, ButtonDown, Pressed, MouseMove, ButtonUp}};

}  // namespace

// ---- The sort tabs ----

void ListInChosenOrder()
{
    // Browser.tabs.current must already be the new tab. Saving it first lets the next Activate
    // come back to the same one.
    AlbumBrowserSortTab = Browser.tabs.current;
    ListInTabOrder(Browser.tabs, AlbumBrowserSortKind, FileKindAlbum, Browser.platform.messageBox);
}

// ---- Opening and cancelling ----

bool OpenAlbum(HWND window, const std::wstring& path)
{
    // A path that fails the check changes nothing: EditorPath keeps its value and no command is
    // posted.
    if (Browser.platform.checkPath(path) != PathCheck::Exists)
        return false;
    // Must be set before the command is posted, because the message carries only the window and
    // not the path.
    Handover.EditorPath = path;
    Browser.platform.postCommand(CommandReopenAlbum, reinterpret_cast<LPARAM>(window));
    return true;
}

int OnCancelClick(HWND window, UINT, WPARAM, LPARAM)
{
    // An earlier OpenAlbum may have left a path here. The command is the same one, so without the
    // clearing, cancel would look like a request to open that album.
    Handover.EditorPath.clear();
    Browser.platform.postCommand(CommandReopenAlbum, reinterpret_cast<LPARAM>(window));
    return 1;
}

int OnPageBackClick(HWND, UINT, WPARAM, LPARAM) { return TurnGridPage(Grid(), PageBack, false); }
int OnPageForwardClick(HWND, UINT, WPARAM, LPARAM) { return TurnGridPage(Grid(), PageForward, true); }

// ---- Screen slots ----

int Create()
{
    // The grid has to be created before Activate, which works on its control items.
    CreateGridScreen(Grid());
    Activate();
    return 0;
}

void Activate()
{
    ActivateGridScreen(Grid());
    ShowChromeAtRest(Kit);
    // Comes after the two calls above so that these flags win over whatever visibility they set.
    for (const int hidden : {MinimizePressed, ClosePressed, CancelPressed, TrayBar, TrayMask, TrayBack, TrayForward})
        Grid().item(hidden).visible = 0;
    Grid().item(BottomBar).visible = 1;
    // The row is rebuilt from the saved tab, dropping any half-finished press on the tabs, and
    // must be ready before it is shown.
    Browser.tabs = RestingSortTabs(AlbumBrowserSortTab);
    ShowSortTabs(Grid(), Browser.tabs);
}

int Render(float seconds)
{
    RenderGridScreen(Grid(), Kit, Frame, seconds);
    return 0;
}

void Leave() { LeaveGridScreen(Grid()); }
void Destroy() { DestroyGridScreen(Grid()); }
void RestoreDevice() { RestoreGridScreen(Grid()); }
void InvalidateDevice() { InvalidateGridScreen(Grid()); }
void UpdateVertexBuffer(int firstVertex, int count) { UpdateGridVertexBuffer(Grid(), firstVertex, count); }

int HandleInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return HandleGridInput(Grid(), Frame, window, message, wParam, lParam);
}

}  // namespace AlbumBrowserScreen

void InstallAlbumBrowserScreen()
{
    using namespace AlbumBrowserScreen;
    // The slots are matched by position. Several share one signature, such as Leave, Destroy and
    // RestoreDevice, so the compiler would not notice two of them swapped.
    InstallScreen(ScreenAlbumBrowser,
                  {HandleInput, Create, Activate, Render, Leave, Destroy, RestoreDevice, InvalidateDevice,
                   UpdateVertexBuffer},
                  {Controls, ControlCount});
    InstallScreenKit(Kit);
}
