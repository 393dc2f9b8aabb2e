#include "album/album_editor.h"

#include <windowsx.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "album/album_file.h"
#include "album/editor_buttons.h"
#include "album/editor_drawing.h"
#include "album/editor_input.h"
#include "album/editor_layout.h"
#include "album/editor_steps.h"
#include "album/editor_title_bar.h"
#include "album/page_list_items.h"
#include "album/page_list_panel.h"
#include "album/photo_basket.h"
#include "album/photo_strip.h"
#include "album/style_panel.h"
#include "album/title_bar_input.h"
#include "foundation/guarded_call.h"
#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/skin_cache.h"
#include "foundation/soft_keyboard.h"
#include "foundation/test_seams.h"
#include "foundation/texts.h"
#include "foundation/thumb_list.h"
#include "foundation/win_handles.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"

namespace {

constexpr UINT TurnTimerPeriodMs = 20;
constexpr WORD BookCursorId = 2404;

// The editor's skin pictures, loaded in this order after the panel's picture, which it only reads
// and shares; any one missing keeps the editor closed.
struct SkinImage {
    BitmapPtr AlbumEditorState::*image;
    const wchar_t* name;
};
const SkinImage EditorSkins[] = {
    {&AlbumEditorState::viewButton, L"bt_View_n.png"},
    {&AlbumEditorState::viewButtonPressed, L"bt_View_p.png"},
    {&AlbumEditorState::keyboardIcon, CoverTitleIconName},
    {&AlbumEditorState::keyboardIconPressed, L"Album_keyboard_03_p.png"},
    {&AlbumEditorState::blankLeft, L"expand_style_01_left.png"},
    {&AlbumEditorState::blankRight, L"expand_style_01_right.png"},
    {&AlbumEditorState::editIcon, L"Album_edit_Icon.png"},
    {&AlbumEditorState::editIconPressed, L"Album_edit_Icon_p.png"},
};

// The windows around the page area, made in this order with the editor as their parent, once
// the first spread is drawn and finished: one a step from the message loop, each after its skins.
struct ChildPanel {
    WORD dialog;
    DLGPROC procedure;
    HWND AlbumEditorState::*window;
    bool (*loadSkins)();  // null: the panel loads its own
};
const ChildPanel ChildPanels[] = {
    {DialogAlbumTitleBar, TitleBarDlgProc, &AlbumEditorState::titleBarWindow, LoadTitleBarSkins},
    {DialogPageList, PageListDlgProc, &AlbumEditorState::pageListWindow, nullptr},
    {DialogStylePanel, StylePanelDlgProc, &AlbumEditorState::stylePanelWindow, nullptr},
    {DialogPhotoStrip, PhotoStripDlgProc, &AlbumEditorState::photoStripWindow, nullptr},
    {DialogAddButton, AddButtonDlgProc, &AlbumEditorState::addButtonWindow, LoadAddButtonSkins},
    {DialogDeleteButton, DeleteButtonDlgProc, &AlbumEditorState::deleteButtonWindow, LoadDeleteButtonSkins},
};

// ---- Skins and the two page turns ---------------------------------------------------------

// Pictures of the editor closed last, for the next editor, which fills them anew (every redraw
// puts the whole page area, and the help page is the panel's part again before its card): a
// fresh picture costs a page fault for every page filled. Never destroyed, so that they do not
// outlive GDI+ at the program's exit.
struct KeptEditorPictures {
    BitmapPtr pageArea;
    BitmapPtr helpPage;
};

KeptEditorPictures& KeptPictures()
{
    static KeptEditorPictures* const kept = new KeptEditorPictures();
    return *kept;
}

bool LoadAlbumEditorSkins()
{
    AlbumEditor.panelBackground = SharedSkinImage(L"bg_panel_Photo_02.png", InstanceHandle);
    if (!AlbumEditor.panelBackground)
        return false;
    for (const SkinImage& skin : EditorSkins) {
        AlbumEditor.*skin.image = LoadCachedSkinImage(skin.name, InstanceHandle);
        if (!(AlbumEditor.*skin.image))
            return false;
    }
    return BuildEditorHelpPage(std::move(KeptPictures().helpPage));
}

BitmapPtr MakePageArea()
{
    using namespace EditorLayout;
    BitmapPtr& kept = KeptPictures().pageArea;
    const RECT size = kept ? GetBitmapRect(kept.get()) : RECT{};
    if (size.right == PageAreaWidth && size.bottom == PageAreaHeight)
        return std::move(kept);
    return CreateFilledBitmap(PageAreaWidth, PageAreaHeight, 0);
}

void ReleaseEditorImages()
{
    for (const SkinImage& skin : EditorSkins)
        (AlbumEditor.*skin.image).reset();
    AlbumEditor.panelBackground = nullptr;
    if (AlbumEditor.backBuffer)
        KeptPictures().pageArea = std::move(AlbumEditor.backBuffer);
    if (AlbumEditor.helpPage)
        KeptPictures().helpPage = std::move(AlbumEditor.helpPage);
    AlbumEditor.secondBuffer.reset();
    AlbumEditor.flyingImage.reset();
    AlbumEditor.dragImage.reset();
}

RECT SpreadRect() { return EditorLayout::Spread; }

// The editor gives a turn every page before it is drawn, and both turns lie on the panel's
// picture, which they read from the editor's own.
std::unique_ptr<CPageTurn> MakeTurn(int x, int y, int width, int height)
{
    auto turn = std::make_unique<CPageTurn>(x, y, width, height, TurnPages::Given);
    turn->timerId = EditorTurnTimerId;
    turn->timerPeriod = TurnTimerPeriodMs;
    turn->ShareBackground(AlbumEditor.panelBackground);
    return turn;
}

void MakePageTurns()
{
    using namespace EditorLayout;
    const RECT spread = SpreadRect();
    const int spreadWidth = spread.right - spread.left;
    const int spreadHeight = spread.bottom - spread.top;
    AlbumEditor.coverTurn = MakeTurn(spread.left, spread.top, spreadWidth, spreadHeight);
    // The inner pages turn over the two pages only; the back of the book lies under them (laid
    // when the turn is first set up).
    AlbumEditor.spreadTurn = MakeTurn(spread.left + LeftPage.left, spread.top + LeftPage.top,
                                      RightPage.right - LeftPage.left, LeftPage.bottom - LeftPage.top);
    AlbumEditor.spreadTurn->x = spread.left;
    AlbumEditor.spreadTurn->y = spread.top;
    AlbumEditor.spreadTurn->width = spreadWidth;
    AlbumEditor.spreadTurn->height = spreadHeight;
}

// The page area drawn again after a change to the book; while something moves, its next frame
// shows the change.
void RedrawBookUnlessMoving(HWND editor)
{
    if (!IsAlbumEditorIdle())
        return;
    RedrawPageArea();
    InvalidateRect(editor, &EditorLayout::PageArea, FALSE);
}

// ---- After a turn -------------------------------------------------------------------------------

// A page-list item's text: the list draws a page's number after it.
std::wstring PageCaption(int index)
{
    return LoadText(index == 0 ? TextCover : TextPage);
}

// The user turned past the last page: an empty page of the last chosen style follows.
void AppendEmptyPage()
{
    CAlbum& album = *AlbumEditor.album;
    AlbumSide left;
    left.kind = SideLeft;
    AlbumSide right;
    right.kind = SideRight;
    if (!album.AppendPage(AlbumEditor.lastPageStyle, &left, &right))
        return;
    const int index = album.GetPageCount() - 1;
    AddPageListItem(album.GetPageThumbnail(album.pages[index].get()), PageCaption(index).c_str(), true);
    AlbumEditor.modified = true;
}

// ---- The window -----------------------------------------------------------------------------------

void CreateChildPanel(HWND editor, const ChildPanel& panel)
{
    // A panel that cannot be made (or whose skins are missing) leaves its place empty; the book
    // and the other panels work without it.
    if (panel.loadSkins)
        panel.loadSkins();
    const HWND made = CreateDialogParamW(InstanceHandle, MAKEINTRESOURCEW(panel.dialog), editor, panel.procedure, 0);
    if (!made)
        return;
    AlbumEditor.*panel.window = made;
    ShowWindow(made, SW_SHOW);
}

// What finishes the first spread once it shows: the help card on the help page...
void FinishHelpPage(HWND editor)
{
    if (!PutHelpCardOnPage() || !AlbumEditor.coverMode)
        return;
    FillPageTurn(TurnPicturesShowing(TurnPicture::HelpPage));
    RedrawBookUnlessMoving(editor);
}

// ... and the corner hint's fold with the pages it shows. A press, turn or change since the
// open that set up the turn's every picture brought the hint with it.
void FoldCornerHint(HWND editor)
{
    const CPageTurn* turn = ActivePageTurn();
    if (!turn || turn->nextLeft.image || turn->nextRight.image || !IsAlbumEditorIdle())
        return;
    if (CPageTurn* filled = FillPageTurn(NextTurnPictures))
        filled->ShowCornerHint(true);
    RedrawBookUnlessMoving(editor);
}

void (*const FirstSpreadFinish[])(HWND editor) = {FinishHelpPage, FoldCornerHint};

// One step of the opening work left for the message loop: the first spread's finish, the
// panels, then the title field (hidden until the title is edited, and placed when it opens;
// an edit before this step makes it itself); each step queues the next.
void RunOpenStep(HWND editor, size_t step)
{
    const size_t finishing = std::size(FirstSpreadFinish);
    const size_t panelsMade = finishing + std::size(ChildPanels);
    if (step < finishing)
        FirstSpreadFinish[step](editor);
    else if (step < panelsMade)
        CreateChildPanel(editor, ChildPanels[step - finishing]);
    else if (step == panelsMade)
        MakeTitleField();
    else {
        TestSeamMarkTimed(L"editor-panels");  // each step painted what waited before it
        return;
    }
    PostEditorStep(editor, MessageEditorOpenStep, step + 1, 0);
}

bool InitAlbumEditor(HWND window)
{
    SetWindowTextW(window, LoadText(TextWindowTitle).c_str());
    // The program carries no cursor of its own for the book; the system's hand shows that it
    // can be taken.
    AlbumEditor.bookCursor = LoadCursorW(InstanceHandle, MAKEINTRESOURCEW(BookCursorId));
    if (!AlbumEditor.bookCursor)
        AlbumEditor.bookCursor = LoadCursorW(nullptr, IDC_HAND);
    AlbumEditor.window = window;
    using namespace EditorLayout;
    AlbumEditor.backBuffer = MakePageArea();
    if (!IsImageValid(AlbumEditor.backBuffer.get()))
        return false;
    AlbumEditor.coverTurn->owner = window;
    AlbumEditor.spreadTurn->owner = window;
    // The closed book shows at once with its flat pages; the help card, and the corner hint's
    // fold with the pages it shows, follow from the message loop.
    if (CPageTurn* turn = FillPageTurn(ShownTurnPictures))
        turn->ShowFlatPages();
    LayoutPageSlots();
    LayOutCoverTitle();
    RedrawPageArea();
    // Brought to the screen's size (the template's dialog units give about it) as it is shown:
    // one move instead of a resize and then a show.
    SetWindowPos(window, HWND_TOP, 0, 0, 1024, 600, SWP_SHOWWINDOW);
    UpdateWindow(window);
    // The first spread shows; its finish and the panels around it follow from the message loop.
    PostEditorStep(window, MessageEditorOpenStep, 0, 0);
    return true;
}

// Everything the editor holds: its pictures, page turns and album (whose work folder goes
// with it) and the skins of the panels.
void DropEditorResources()
{
    AlbumEditor.bookCursor = nullptr;  // a shared cursor: never destroyed
    AlbumEditor.coverTurn.reset();
    AlbumEditor.spreadTurn.reset();
    AlbumEditor.album.reset();  // removes its work folder
    ReleaseEditorImages();
    AlbumEditor.titleField = nullptr;
    AlbumEditor.titleFieldBrush.reset();
    AlbumEditor.titleFieldFont.reset();
    FreeTitleBarSkins();
    FreeAddButtonSkins();
    FreeDeleteButtonSkins();
    for (const ChildPanel& panel : ChildPanels)
        AlbumEditor.*panel.window = nullptr;
}

// The editor's clean-up once its window and its panels are gone.
void CloseAlbumEditor()
{
    SavePhotoBasket();
    DeletePathList(PhotoBasket);
    DropEditorResources();
}

bool PointIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// ---- Message handlers -------------------------------------------------------------------------

using Handler = INT_PTR (*)(HWND window, WPARAM wParam, LPARAM lParam);

INT_PTR OnInitDialog(HWND window, WPARAM, LPARAM)
{
    if (!InitAlbumEditor(window))
        AlbumEditor.window = nullptr;  // CreateAlbumEditor takes the window down again
    return TRUE;
}

INT_PTR OnPaint(HWND window, WPARAM, LPARAM)
{
    const PaintDC dc(window);
    if (dc && AlbumEditor.backBuffer)
        PaintPageArea(dc.get());
    return TRUE;
}

INT_PTR OnClose(HWND window, WPARAM, LPARAM)
{
    HideSoftKeyboard();
    DestroyWindow(window);
    return TRUE;
}

INT_PTR OnDestroy(HWND window, WPARAM, LPARAM)
{
    if (AlbumEditor.window == window)
        AlbumEditor.window = nullptr;
    ForgetEditorSteps(window);
    if (AlbumEditor.watchdogTimer) {
        KillTimer(window, EditorWatchdogTimerId);
        AlbumEditor.watchdogTimer = 0;
    }
    return FALSE;
}

// The panels are destroyed after the editor's WM_DESTROY and may still read the album then:
// it goes once they are all gone.
INT_PTR OnNcDestroy(HWND, WPARAM, LPARAM)
{
    CloseAlbumEditor();
    return FALSE;
}

INT_PTR OnSetCursor(HWND window, WPARAM, LPARAM)
{
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(window, &point);
    if (!AlbumEditor.bookCursor || !PointIn(EditorLayout::Spread, point))
        return FALSE;
    SetCursor(AlbumEditor.bookCursor);
    SetWindowLongPtrW(window, DWLP_MSGRESULT, TRUE);
    return TRUE;
}

COLORREF GdiColour(Gdiplus::ARGB argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

INT_PTR OnCtlColorEdit(HWND, WPARAM wParam, LPARAM lParam)
{
    if (reinterpret_cast<HWND>(lParam) != AlbumEditor.titleField || !AlbumEditor.album)
        return FALSE;
    const HDC dc = reinterpret_cast<HDC>(wParam);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GdiColour(AlbumEditor.album->coverStyle.titleColor));
    const HBRUSH brush = AlbumEditor.titleFieldBrush ? AlbumEditor.titleFieldBrush.get()
                                                     : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    return reinterpret_cast<INT_PTR>(brush);
}

INT_PTR OnCtlColorDlg(HWND, WPARAM, LPARAM) { return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH)); }

INT_PTR OnCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    if (wParam == PageTurnRepaintCommand && lParam == 0) {
        PaintTurnInProgress(window);
        return TRUE;
    }
    const bool titleChanged = lParam != 0 && reinterpret_cast<HWND>(lParam) == AlbumEditor.titleField &&
                              HIWORD(wParam) == EN_CHANGE;
    if (titleChanged && AlbumEditor.coverMode && !AlbumEditor.pageDrag)
        ApplyAlbumTitle();
    return titleChanged ? TRUE : FALSE;
}

INT_PTR OnTurnEnded(HWND, WPARAM wParam, LPARAM)
{
    OnPageTurnDone(wParam != 0);
    return TRUE;
}

INT_PTR OnButtonDown(HWND window, WPARAM, LPARAM lParam)
{
    OnPageAreaDown(window, PointOf(lParam));
    return TRUE;
}
INT_PTR OnMouseMove(HWND window, WPARAM, LPARAM lParam)
{
    OnPageAreaMove(window, PointOf(lParam));
    return TRUE;
}
INT_PTR OnButtonUp(HWND window, WPARAM, LPARAM lParam)
{
    OnPageAreaUp(window, PointOf(lParam));
    return TRUE;
}
INT_PTR OnTimer(HWND window, WPARAM wParam, LPARAM)
{
    if (!OnEditorStepTimer(window, wParam))
        OnEditorTimer(window, wParam);
    return TRUE;
}
INT_PTR OnOpenStep(HWND window, WPARAM wParam, LPARAM)
{
    RunOpenStep(window, static_cast<size_t>(wParam));
    return TRUE;
}
INT_PTR OnItemTapped(HWND window, WPARAM, LPARAM)
{
    ApplyDrop(window);
    return TRUE;
}
INT_PTR OnItemDropped(HWND window, WPARAM, LPARAM)
{
    OnDragImageDropped(window);
    return TRUE;
}
INT_PTR OnDeletePage(HWND window, WPARAM, LPARAM lParam)
{
    AskDeletePage(window, static_cast<uint64_t>(lParam));
    return TRUE;
}
INT_PTR OnRemoved(HWND window, WPARAM, LPARAM)
{
    OnPageRemoved(window);
    return TRUE;
}

struct MessageHandler {
    UINT message;
    Handler handler;
};
const MessageHandler EditorHandlers[] = {
    {WM_INITDIALOG, OnInitDialog},
    {WM_PAINT, OnPaint},
    {WM_CLOSE, OnClose},
    {WM_DESTROY, OnDestroy},
    {WM_NCDESTROY, OnNcDestroy},
    {WM_SETCURSOR, OnSetCursor},
    {WM_CTLCOLOREDIT, OnCtlColorEdit},
    {WM_CTLCOLORDLG, OnCtlColorDlg},
    {WM_COMMAND, OnCommand},
    {MessagePageTurnEnded, OnTurnEnded},
    {WM_LBUTTONDOWN, OnButtonDown},
    {WM_MOUSEMOVE, OnMouseMove},
    {WM_LBUTTONUP, OnButtonUp},
    {WM_TIMER, OnTimer},
    {MessageEditorItemTapped, OnItemTapped},
    {MessageEditorItemDropped, OnItemDropped},
    {MessageEditorDeletePage, OnDeletePage},
    {MessageEditorPageRemoved, OnRemoved},
    {MessageEditorOpenStep, OnOpenStep},
};

}  // namespace

HWND CreateAlbumEditor(const std::wstring& path)
{
    if (AlbumEditor.window) {
        const bool other =
            NamesAlbumFile(path) && AlbumEditor.album && !SameAlbumPath(path, AlbumEditor.album->path);
        if (other) {
            // The other album is read before anything is asked or shown: one that cannot be
            // read leaves the user where they were, with the editor's album as it was.
            EditorAlbum read = ReadAlbumForEditor(path);
            if (read.outcome != AlbumOpen::Opened) {
                if (read.outcome == AlbumOpen::Unreadable)
                    TellAlbumUnreadableSoon();
                return nullptr;
            }
            // "Save" for an album that never had a file of its own stays: the album opened
            // elsewhere must not hide behind the save-as screen, and the user saves it from the
            // menu.
            if (AskToSaveAlbum(LoadText(TextSaveChanges), true, WithoutFile::Stay) == SaveQuestionOutcome::GoOn)
                ReopenAlbumInEditor(std::move(read));
        }
        RenderAlbumEditorTitleBar();
        ShowWindow(AlbumEditor.window, SW_SHOW);
        UpdateWindow(AlbumEditor.window);
        return AlbumEditor.window;
    }
    ResetAlbumEditorState();
    const bool skins = LoadAlbumEditorSkins();
    const AlbumOpen opened = skins ? OpenAlbumForEditor(path) : AlbumOpen::Failed;
    if (opened != AlbumOpen::Opened) {
        DropEditorResources();
        if (opened == AlbumOpen::Unreadable)
            TellAlbumUnreadableSoon();
        return nullptr;
    }
    MakePageTurns();
    AlbumEditor.coverMode = true;
    AlbumEditor.turnBackward = false;
    const HWND window = CreateDialogParamW(InstanceHandle, MAKEINTRESOURCEW(DialogAlbumEditor), MainWindow,
                                           AlbumEditorDlgProc, 0);
    if (window && !AlbumEditor.window)
        DestroyWindow(window);  // its set-up failed; its clean-up ran on the way out
    else if (!window)
        DropEditorResources();
    return AlbumEditor.window;
}

void OnPageTurnDone(bool turned)
{
    AlbumEditor.pageDrag = false;
    AlbumEditor.turnAnimating = false;
    if (!AlbumEditor.album)
        return;
    CAlbum& album = *AlbumEditor.album;
    if (turned) {
        const TurnOutcome outcome =
            PageAfterTurn(AlbumEditor.currentPage, true, AlbumEditor.turnBackward, album.GetPageCount());
        AlbumEditor.currentPage = outcome.page;
        if (outcome.appendPage)
            AppendEmptyPage();
        AlbumEditor.targetSlot = outcome.targetSlot;
    }
    album.SelectPage(AlbumEditor.currentPage);
    if (AlbumEditor.currentPage == 1)
        AlbumEditor.coverMode = false;
    FillStylePanel(false);
    SelectCurrentPageInList();
    LayoutPageSlots();
    AlbumEditor.turnBackward = false;
    SetupPageTurnImages(0);
    RedrawPageArea();
    if (AlbumEditor.window)
        InvalidateRect(AlbumEditor.window, nullptr, FALSE);
}

INT_PTR CALLBACK AlbumEditorDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedCall(L"AlbumEditorDlgProc", static_cast<INT_PTR>(FALSE), [&]() -> INT_PTR {
        for (const MessageHandler& row : EditorHandlers) {
            if (row.message == message)
                return row.handler(window, wParam, lParam);
        }
        return FALSE;
    });
}

void RefreshAfterPhotoPicker()
{
    PrunePhotoBasket();
    RefillPhotoStrip();
    // Delete mode never outlives a visit to the picker.
    SetAlbumEditorDeleteMode(false);
}
