/*
 * Draws the editor's title bar into one back buffer and turns presses on it into commands. The
 * pictures come from LoadTitleBarSkins and outlive the window; the buffer lives from WM_INITDIALOG
 * to WM_DESTROY. Mouse messages change Bar.press, a change redraws the buffer, and WM_PAINT copies
 * it to the screen. A release is mapped to a command through two tables. New, open, close and the
 * side tabs first go through AskToSaveAlbum and carry on only when its outcome is GoOn.
 */
#include "album/editor_title_bar.h"

#include <algorithm>
#include <string>

#include "album/album_export_print.h"
#include "album/editor_drawing.h"
#include "album/editor_open.h"
#include "album/editor_state.h"
#include "album/photo_basket.h"
#include "album/photo_strip.h"
#include "album/title_bar_input.h"
#include "foundation/busy_popup.h"
#include "foundation/chrome.h"
#include "foundation/guarded_call.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/skin_cache.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/text_ids.h"

namespace {

namespace tb = TitleBar;

// ---- Looks ----

// The two looks a menu button and a chrome button have.
constexpr Look ButtonLooks[] = {LookNormal, LookPressed};

// The tables indexed by Look leave their first entry empty, because only LookNormal and
// LookPressed are drawn here.
struct MenuLook {
    const wchar_t* icon[LookCount];
    UINT caption;
};
// The row number is the menu index, shared with MenuCommands and tb::ButtonRects: a row moved here
// must move there too, or a button would show one command and run another.
constexpr MenuLook MenuLooks[tb::MenuCount] = {
    {{nullptr, L"icon_creat_new_n.png", L"icon_creat_new_p.png"}, TextNew},
    {{nullptr, L"icon_open_file_n.png", L"icon_open_file_p.png"}, TextOpen},
    {{nullptr, L"icon_save_n.png", L"icon_save_p.png"}, TextSave},
    {{nullptr, L"icon_save_as_n.png", L"icon_save_as_p.png"}, TextSaveAs},
    {{nullptr, L"icon_export_n.png", L"icon_export_p.png"}, TextExport},
    {{nullptr, L"icon_print_n.png", L"icon_print_p.png"}, TextPrint},
};
constexpr Gdiplus::ARGB MenuCaptionColours[LookCount] = {0, 0xFF333333, 0xFF024B8F};
constexpr const wchar_t* MenuFaces[LookCount] = {nullptr, L"Menu_140_53_n.png", L"Menu_140_53_p.png"};
constexpr const wchar_t* MenuStripImage = L"Menu_Bk_1024_53.png";

// The window buttons of the chrome's table the title bar shows, by its own button.
constexpr struct {
    tb::Button button;
    ChromeButton chrome;
} WindowButtons[] = {{tb::Minimize, ChromeButtonMinimize}, {tb::Close, ChromeButtonClose}};

constexpr int CaptionGap = 4;  // the least room between the caption and the first tab
// Black at about half strength: alpha 0x7F is 127 of 255, so the menu stays visible but dimmed.
constexpr Gdiplus::ARGB DeleteModeVeil = 0x7F000000;

// ---- State ----

// The one title bar: its pictures and what is pressed.
struct TitleBarState {
    BitmapPtr background;
    BitmapPtr chrome[ChromeButtonCount][LookCount];  // the tabs built, the window buttons loaded
    BitmapPtr strips[LookCount];  // the menu strip with its six buttons composed
    BitmapPtr backBuffer;     // 1024 x 99, while the window exists
    TitleBarPressState press;
    // The CubeportVisible value the buffer was last drawn with; Paint compares the two to notice a
    // buffer that is out of date.
    bool paintedCubeportVisible = false;
};
TitleBarState Bar;

BitmapPtr Skin(const wchar_t* name) { return LoadCachedSkinImage(name, InstanceHandle); }

SIZE SizeOf(GpBitmap* bitmap)
{
    const RECT r = GetBitmapRect(bitmap);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// ---- Composing the skins ----

// A menu button on both strips: its face, its icon and its caption. Nothing without its icons.
void ComposeMenuButton(int menu, const BitmapPtr (&faces)[LookCount])
{
    const MenuLook& look = MenuLooks[menu];
    const BitmapPtr icons[LookCount] = {nullptr, Skin(look.icon[LookNormal]), Skin(look.icon[LookPressed])};
    // The strip then keeps its bare background at this button, and loading the skins still
    // succeeds.
    if (!icons[LookNormal] || !icons[LookPressed])
        return;
    const std::wstring caption = LoadText(look.caption);
    const SIZE iconSize = SizeOf(icons[LookNormal].get());
    const int wide = MeasureCaptionWidth(caption, 18);
    // Size 18 is tried first. Only when the icon and the caption together are wider than the
    // button is the caption measured again at 15; otherwise both widths passed to the layout are
    // the same.
    const int narrow = iconSize.cx + wide <= MenuButtonWidth ? wide : MeasureCaptionWidth(caption, 15);
    CaptionLayout layout = MenuButtonLayout(iconSize.cx, iconSize.cy, wide, narrow);
    const LONG left = tb::ButtonRects[menu].left;
    const RECT onStrip{left, 0, left + MenuButtonWidth, MenuButtonHeight};
    // The layout counts from the button's own corner, so both rectangles move right to the
    // button's place. The strip shares its x coordinates with the bar, while its y starts at 0.
    OffsetRect(&layout.icon, left, 0);
    OffsetRect(&layout.caption, left, 0);
    for (const Look which : ButtonLooks) {
        GpBitmap* strip = Bar.strips[which].get();
        DrawBitmapOnBitmap(strip, onStrip, faces[which].get(), nullptr, PlaceFit);
        DrawBitmapOnBitmap(strip, layout.icon, icons[which].get(), nullptr, PlaceStretch);
        DrawTextOnBitmap(layout.caption, MenuCaptionColours[which], SkinFontName.c_str(), layout.size, RightToLeft,
                         strip, caption.c_str());
    }
}

// Must come before ComposeMenuButton, which draws into the strips loaded here. On failure it stops
// at the missing image and leaves what was already loaded in Bar, for FreeTitleBarSkins to drop.
// The tabs are not loaded here, since LoadTitleBarSkins builds them.
bool LoadImages()
{
    if (!(Bar.background = Skin(L"titlebar_bg.png")))
        return false;
    for (const ChromeButton button :
         {ChromeButtonMinimize, ChromeButtonClose, ChromeButtonWindows, ChromeButtonCubeport})
        for (const Look which : ButtonLooks)
            if (!(Bar.chrome[button][which] = Skin(ChromeButtons[button].images[which])))
                return false;
    // Loaded once per look, because each strip then gets that look's buttons drawn into it.
    for (const Look which : ButtonLooks)
        if (!(Bar.strips[which] = Skin(MenuStripImage)))
            return false;
    return true;
}

// ---- Drawing ----

void DrawImage(GpGraphics* graphics, const RECT& dst, GpBitmap* image, const RECT* part, int mode)
{
    if (image)
        DrawBitmapOnGraphics(graphics, DrawTarget::Bitmap, SIZE{tb::Width, tb::Height}, dst, image, part, mode);
}

// A chrome button's picture at its place in the chrome's table, where the 3-D screens show it
// too.
void DrawChromeButton(GpGraphics* graphics, ChromeButton button, bool pressed)
{
    DrawImage(graphics, ChromeButtons[button].rect, Bar.chrome[button][pressed ? LookPressed : LookNormal].get(),
              nullptr, PlaceCopy);
}

void DrawCaption(GpGraphics* graphics)
{
    const std::wstring caption = LoadText(TextWindowTitle);
    if (caption.empty() || SkinFontName.empty())
        return;
    // The caption starts at its left margin and keeps clear of the tabs as the 3-D screens' title
    // does: it shrinks to fit the room, and only what still does not fit ends in an ellipsis.
    const int room = tb::TabRects[tb::ViewerTab].left - TitleCaptionLeft - CaptionGap;
    const TitleCaptionFit fit = FitTitleCaption(caption, room);
    DrawTextFitted(graphics, caption.c_str(), TitleCaptionColour, SkinFontName.c_str(), fit.size, RightToLeft,
                   RECT{TitleCaptionLeft, 0, TitleCaptionLeft + fit.width, tb::BarHeight});
}

// The buffer is redrawn at once, the window at its next WM_PAINT. Without a window and a buffer
// both halves do nothing, so commands may call this after the bar has gone.
void RedrawNow()
{
    RenderAlbumEditorTitleBar();
    if (AlbumEditor.titleBarWindow)
        InvalidateRect(AlbumEditor.titleBarWindow, nullptr, FALSE);
}

// ---- Commands ----

CAlbum* OpenAlbum() { return AlbumEditor.album.get(); }

std::wstring AlbumPath() { return OpenAlbum() ? OpenAlbum()->path : std::wstring(); }

void CaptureScreen() { CaptureBusyBackground(); }

// The save-as screen for the album, told which window asks.
void OpenSaveAsScreen(HWND asking)
{
    // Set before the message, because SendMessageW runs the main window's handler before it
    // returns.
    Handover.EditorPath = AlbumPath();
    SendMessageW(MainWindow, WM_COMMAND, CommandSaveAlbumAs, reinterpret_cast<LPARAM>(asking));
}

bool HasUnsavedWork()
{
    const CAlbum* album = OpenAlbum();
    if (!album)
        return false;
    // True when a file lies at the album's path although the editor does not count the album as
    // having one. With hasFile set it is false and the disk is not asked.
    const bool written = !AlbumEditor.hasFile && !album->path.empty() && FileExists(album->path);
    return AlbumHasUnsavedWork(AlbumEditor.modified, AlbumEditor.hasFile, written);
}

void OpenSaveAsForEditor() { OpenSaveAsScreen(AlbumEditor.window); }

SaveQuestionOutcome AskSaveChanges(const std::wstring& question, bool closeAtOnce)
{
    return AskToSaveAlbum(question, closeAtOnce, WithoutFile::OpenSaveAs);
}

SaveQuestionOutcome AskSaveChanges(bool closeAtOnce) { return AskSaveChanges(LoadText(TextSaveChanges), closeAtOnce); }

// Makes the middle tab, the editor's own, the selected one again after a press has changed the
// selection.
void SelectOwnTab()
{
    Bar.press.tabSelected = {false, true, false};
    RedrawNow();
}

void OnNew()
{
    if (AskSaveChanges(false) != SaveQuestionOutcome::GoOn)
        return;
    // The basket is emptied before the strip is refilled, so the refill meets an empty basket.
    // EditorPath comes last, once the album is reopened, so that it holds the new album's path and
    // not the old one's.
    DeletePathList(PhotoBasket);
    RefillPhotoStrip();
    ReopenAlbumInEditor(std::wstring());
    Handover.EditorPath = AlbumPath();
}

void OnOpen()
{
    if (AskSaveChanges(true) != SaveQuestionOutcome::GoOn)
        return;
    Handover.EditorPath = AlbumPath();
    SendMessageW(MainWindow, WM_COMMAND, CommandBrowseAlbums, reinterpret_cast<LPARAM>(AlbumEditor.window));
}

void OnSave()
{
    if (!OpenAlbum())
        return;
    // Taken before anything else appears, so the busy pop-up has the editor as it looks now behind
    // it. The save-as route needs the capture as well.
    CaptureScreen();
    if (AlbumEditor.hasFile)
        SaveAlbumInPlace(false);
    else
        OpenSaveAsScreen(AlbumEditor.window);
}

void OnSaveAs()
{
    CaptureScreen();
    // The title bar's window is named as the asker here, while OnSave and the save question name
    // the editor's window; the main window gets that handle in lParam.
    OpenSaveAsScreen(AlbumEditor.titleBarWindow);
}

void OnExport() { ExportAlbumPages(AlbumEditor.titleBarWindow); }
void OnPrint() { PrintAlbumPages(AlbumEditor.titleBarWindow); }

using CommandFn = void (*)();
// Indexed by the menu number of the release, in the order of MenuLooks.
constexpr CommandFn MenuCommands[tb::MenuCount] = {OnNew, OnOpen, OnSave, OnSaveAs, OnExport, OnPrint};

void OnClose()
{
    if (AskSaveChanges(true) != SaveQuestionOutcome::GoOn) {
        SelectOwnTab();
        return;
    }
    // Posted, not sent, so this release handler returns before either window acts. The order
    // matters too: the editor's close is queued ahead of the program's exit.
    PostMessageW(AlbumEditor.window, WM_CLOSE, 0, 0);
    PostMessageW(MainWindow, WM_COMMAND, CommandExit, 0);
}

void OnMinimize()
{
    SendMessageW(MainWindow, WM_COMMAND, CommandMinimize, reinterpret_cast<LPARAM>(AlbumEditor.window));
}

// The launcher button switches between the 3-D launcher and the Windows desktop.
void ToggleLauncher()
{
    // Read before the flag is flipped. If CubeportVisible was true, stop is true, the flag becomes
    // false, and the bar is redrawn with the other launcher picture before the launcher call and
    // the minimising.
    const bool stop = CubeportVisible;
    CubeportVisible = !CubeportVisible;
    RedrawNow();
    TitleBarPlatform.startLauncher(stop);
    SendMessageW(MainWindow, WM_COMMAND, CommandMinimize, reinterpret_cast<LPARAM>(AlbumEditor.titleBarWindow));
}

// The side tabs lead out of the editor, after the question that names where they lead.
void LeaveThroughTab(UINT tabName, MainCommand command)
{
    const std::wstring question = QuestionNamingTab(LoadText(TextSaveChangesBefore), LoadText(tabName));
    const SaveQuestionOutcome outcome = AskSaveChanges(question, true);
    // Done whatever the answer: a refused question leaves the user in the editor, and its own tab
    // must then be the selected one.
    SelectOwnTab();
    if (outcome == SaveQuestionOutcome::GoOn)
        PostMessageW(MainWindow, WM_COMMAND, command, 0);
}

void OnViewerTab() { LeaveThroughTab(TextViewer, CommandBackToEditorSource); }
void OnUploadTab() { LeaveThroughTab(TextUpload, CommandPickUploadPhotos); }

struct ReleaseCommand {
    TitleBarAction action;
    CommandFn run;
};
constexpr ReleaseCommand ReleaseCommands[] = {
    {TitleBarAction::Close, OnClose},           {TitleBarAction::Minimize, OnMinimize},
    {TitleBarAction::Launcher, ToggleLauncher}, {TitleBarAction::ViewerTab, OnViewerTab},
    {TitleBarAction::UploadTab, OnUploadTab},
};

// Runs nothing for a menu index out of range or for an action without a row in ReleaseCommands, so
// a release that means no command needs no check by the caller.
void RunRelease(const TitleBarRelease& release)
{
    if (release.action == TitleBarAction::Menu) {
        if (release.menu >= 0 && release.menu < tb::MenuCount)
            MenuCommands[release.menu]();
        return;
    }
    for (const ReleaseCommand& command : ReleaseCommands)
        if (command.action == release.action)
            command.run();
}

// ---- The window ----

bool InitTitleBar(HWND window)
{
    AlbumEditor.titleBarWindow = window;
    // Bar outlives the window, so a press left over from an earlier title bar is cleared before
    // the first drawing.
    Bar.press = TitleBarPressState{};
    Bar.backBuffer = CreateFilledBitmap(tb::Width, tb::Height, 0xFFFFFFFF);
    if (!Bar.backBuffer)
        return false;
    MoveWindow(window, 0, 0, tb::Width, tb::Height, FALSE);
    RenderAlbumEditorTitleBar();
    return true;
}

// Windows drops the request once it has sent WM_MOUSELEAVE, so it is made at the press and again
// at each move while something is pressed. Without it, a button would stay drawn as pressed after
// the mouse slid off the bar.
void AskForLeave(HWND window)
{
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
    TrackMouseEvent(&track);
}

POINT PointOf(LPARAM lParam)
{
    // The casts keep the sign: a low word of 0xFFFB becomes -5, where the plain word would give
    // 65531 and place the point far to the right.
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

void OnButtonDown(HWND window, POINT point)
{
    // A press during a drag, page turn, drop or list slide is dropped entirely, so no command
    // starts while one is under way.
    if (!IsAlbumEditorIdle())
        return;
    // Comes before the press is looked at, so title editing ends even when the point hits no
    // button, and a command run at the release meets an album whose title is no longer being
    // typed.
    EndCoverTitleEdit();
    const TitleBarPressRules rules{AlbumEditor.deleteMode, TitleBarPlatform.busyPopupOpen()};
    if (PressTitleBar(Bar.press, point, rules)) {
        AskForLeave(window);
        RedrawNow();
    }
}

void Paint(HWND window)
{
    // The flag may have changed since the last drawing without a redraw of the bar, so the
    // launcher picture is brought up to date here.
    if (Bar.paintedCubeportVisible != CubeportVisible)
        RenderAlbumEditorTitleBar();
    // Made even when there is no buffer to show: it marks the window as painted, and without that
    // Windows would keep sending WM_PAINT.
    const PaintDC dc(window);
    if (dc && Bar.backBuffer)
        DrawBitmapOnDC(dc.get(), Bar.backBuffer.get(), nullptr, PlaceCopy, RECT{0, 0, tb::Width, tb::Height});
}

INT_PTR HandleMessage(HWND window, UINT message, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // Posted so that the window closes after its creation has finished, not in the middle of
        // WM_INITDIALOG.
        if (!InitTitleBar(window))
            PostMessageW(window, WM_CLOSE, 0, 0);
        return TRUE;
    case WM_PAINT:
        Paint(window);
        return TRUE;
    // Claims the erasing as done: the buffer covers the whole window, and a background painted
    // first would flicker.
    case WM_ERASEBKGND:
        return TRUE;
    case WM_LBUTTONDOWN:
        OnButtonDown(window, PointOf(lParam));
        return TRUE;
    case WM_MOUSEMOVE:
        if (Bar.press.anythingPressed) {
            AskForLeave(window);
            if (MoveOnTitleBar(Bar.press, PointOf(lParam)))
                RedrawNow();
        }
        return TRUE;
    case WM_LBUTTONUP:
        if (Bar.press.anythingPressed) {
            // The release is taken and the bar redrawn before the command runs, because the
            // command may open a message box or lead to another screen. The button must be up by
            // then, and the press must not be acted on twice.
            const TitleBarRelease release = ReleaseTitleBar(Bar.press, PointOf(lParam));
            RedrawNow();
            RunRelease(release);
        }
        return TRUE;
    case WM_MOUSELEAVE:
        if (LeaveTitleBar(Bar.press))
            RedrawNow();
        return TRUE;
    case WM_CTLCOLORDLG:
        // A dialog procedure returns this brush directly as its result. The null brush paints
        // nothing, and as a stock object it needs no deleting.
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    case WM_CLOSE:
        DestroyWindow(window);
        return TRUE;
    case WM_DESTROY:
        // Without the buffer, later calls to RenderAlbumEditorTitleBar return at once. The skins
        // stay loaded for the next window.
        Bar.backBuffer.reset();
        ReleaseBusyBackground();
        if (AlbumEditor.titleBarWindow == window)
            AlbumEditor.titleBarWindow = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

bool LoadTitleBarSkins()
{
    if (!LoadImages())
        return false;
    // Needed only while the strips are composed, so they are local and freed on return.
    const BitmapPtr faces[LookCount] = {nullptr, Skin(MenuFaces[LookNormal]), Skin(MenuFaces[LookPressed])};
    if (!faces[LookNormal] || !faces[LookPressed])
        return false;
    for (int menu = 0; menu < tb::MenuCount; ++menu)
        ComposeMenuButton(menu, faces);
    // The built tabs go into the same table as the loaded buttons, at the place TabButton gives,
    // so DrawChromeButton draws both kinds alike.
    for (int tab = 0; tab < TabCount; ++tab)
        for (const Look which : ButtonLooks)
            if (!(Bar.chrome[TabButton(tab)][which] = BuildTabImage(tab, which)))
                return false;
    return true;
}

// Leaves the back buffer alone, as it belongs to the window. Drawing after this still works but
// shows no pictures, since DrawImage skips null ones.
void FreeTitleBarSkins()
{
    Bar.background.reset();
    for (auto& looks : Bar.chrome)
        for (BitmapPtr& image : looks)
            image.reset();
    for (BitmapPtr& strip : Bar.strips)
        strip.reset();
}

// Draws from back to front, so the order of the steps decides what covers what. Does nothing until
// the window has made its buffer.
void RenderAlbumEditorTitleBar()
{
    if (!Bar.backBuffer)
        return;
    const GraphicsPtr graphics = CreateGraphicsOnBitmap(Bar.backBuffer.get());
    if (!graphics)
        return;
    GpGraphics* const g = graphics.get();
    FillRectOnGraphics(g, 0xFFFFFFFF, RECT{0, 0, tb::Width, tb::Height});
    DrawImage(g, RECT{0, 0, tb::Width, tb::BarHeight}, Bar.background.get(), nullptr, PlaceCopy);
    DrawImage(g, tb::MenuStrip, Bar.strips[LookNormal].get(), nullptr, PlaceCopy);
    for (const auto& window : WindowButtons)
        DrawChromeButton(g, window.chrome, Bar.press.pressed[window.button]);
    DrawChromeButton(g, LauncherButton(CubeportVisible), Bar.press.pressed[tb::Launcher]);
    if (const int menu = Bar.press.pressedMenu; menu >= 0 && menu < tb::MenuCount) {
        const RECT& onBar = tb::ButtonRects[menu];
        // The same button in the strip's coordinates: x stays and y is moved to start at 0. A
        // button from 46 to 99 on the bar, for example, is cut from 0 to 53 of the pressed strip.
        const RECT onStrip{onBar.left, 0, onBar.right, onBar.bottom - onBar.top};
        DrawImage(g, onBar, Bar.strips[LookPressed].get(), &onStrip, PlaceStretch);
    }
    for (int tab = 0; tab < TabCount; ++tab)
        DrawChromeButton(g, TabButton(tab), Bar.press.tabSelected[tab]);
    DrawCaption(g);
    // Last, so that it also covers a pressed menu button; the tabs and the window buttons lie
    // outside the strip and keep their brightness.
    if (AlbumEditor.deleteMode)
        FillRectOnGraphics(g, DeleteModeVeil, tb::MenuStrip);
    // Noted only after a full drawing: when an early return skipped it, Paint still sees the
    // difference and tries again.
    Bar.paintedCubeportVisible = CubeportVisible;
}

bool SaveAlbumInPlace(bool closeAtOnce)
{
    CAlbum* const album = OpenAlbum();
    if (!album)
        return false;
    // Nothing at the album's path ends the save with a message, before any pop-up is shown and
    // with modified unchanged.
    if (!PathExists(album->path)) {
        TitleBarPlatform.messageBox(LoadText(TextNotFound).c_str(), MainWindow, MessageBoxOk);
        return false;
    }
    // Shows the capture the calling command took earlier; if there is none, the null makes the
    // pop-up capture the screen itself.
    TitleBarPlatform.showBusy(BusyBackground(), LoadText(TextSaving).c_str());
    const bool saved = album->Save(album->path) != 0;
    // The pop-up must be finished whether or not the save worked. KeepSaveResultOnScreen decides
    // if it ends in the way that suits the result or closes at once.
    TitleBarPlatform.finishBusy(LoadText(saved ? TextDone : TextSaveFailed).c_str(),
                                KeepSaveResultOnScreen(closeAtOnce, saved) ? BusyEndOf(saved) : BusyEnd::CloseAtOnce);
    // A failed save leaves the flag as it was, so the changes still count as unsaved.
    if (saved)
        AlbumEditor.modified = false;
    return saved;
}


SaveQuestionOutcome AskToSaveAlbum(const std::wstring& text, bool closeAtOnce, WithoutFile withoutFile)
{
    SaveQuestion question;
    question.text = text;
    question.owner = AlbumEditor.window;
    question.unsaved = HasUnsavedWork();
    question.hasFile = AlbumEditor.hasFile;
    question.closeAtOnce = closeAtOnce;
    question.withoutFile = withoutFile;
    // The question's rules get the editor's facts as plain values and its actions as functions.
    // Saving therefore runs SaveAlbumInPlace above, and an album without a file can be sent to the
    // save-as screen with the editor's window as the asker.
    return AskSaveQuestion(question,
                           SaveQuestionSeams{TitleBarPlatform.messageBox, CaptureScreen, SaveAlbumInPlace, OpenSaveAsForEditor});
}

INT_PTR CALLBACK TitleBarDlgProc(HWND window, UINT message, WPARAM, LPARAM lParam)
{
    // An exception must not pass through Windows' own calling code, so it ends here and the
    // message counts as not handled.
    return GuardedCall(L"TitleBarDlgProc", static_cast<INT_PTR>(FALSE),
                       [&] { return HandleMessage(window, message, lParam); });
}

