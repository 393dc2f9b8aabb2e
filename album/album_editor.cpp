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
#include "album/page_list_panel.h"
#include "album/pixel_copy.h"
#include "album/photo_basket.h"
#include "album/photo_strip.h"
#include "album/style_panel.h"
#include "album/title_bar_input.h"
#include "foundation/album_work_folder.h"
#include "foundation/guarded_call.h"
#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/skin_cache.h"
#include "foundation/skin_message_box.h"
#include "foundation/soft_keyboard.h"
#include "foundation/texts.h"
#include "foundation/thumb_list.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"

HWND AlbumEditorWindow = nullptr;
AlbumEditorState AlbumEditor;

namespace {

constexpr UINT TurnTimerPeriodMs = 20;
constexpr WORD BookCursorId = 2404;
// The size of a page's picture in the page list.
constexpr int PageThumbnailWidth = 137;
constexpr int PageThumbnailHeight = 113;

// The editor's skin pictures, loaded in this order after the panel's picture, which it only reads
// and shares; any one missing keeps the editor closed.
struct SkinImage {
    BitmapPtr AlbumEditorState::*image;
    const wchar_t* name;
};
const SkinImage EditorSkins[] = {
    {&AlbumEditorState::viewButton, L"bt_View_n.png"},
    {&AlbumEditorState::viewButtonPressed, L"bt_View_p.png"},
    {&AlbumEditorState::keyboardIcon, L"Album_keyboard_03.png"},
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
    HWND* window;
    bool (*loadSkins)();  // null: the panel loads its own
};
const ChildPanel ChildPanels[] = {
    {DialogAlbumTitleBar, TitleBarDlgProc, &TitleBarWindow, LoadTitleBarSkins},
    {DialogPageList, PageListDlgProc, &PageListWindow, nullptr},
    {DialogStylePanel, StylePanelDlgProc, &StylePanelWindow, nullptr},
    {DialogPhotoStrip, PhotoStripDlgProc, &PhotoStripWindow, nullptr},
    {DialogAddButton, AddButtonDlgProc, &AddButtonWindow, LoadAddButtonSkins},
    {DialogDeleteButton, DeleteButtonDlgProc, &DeleteButtonWindow, LoadDeleteButtonSkins},
};

// ---- Opening albums ---------------------------------------------------------------------------

enum class AlbumOpen { Opened, Unreadable, Failed };

// This program's folder in My Pictures\PictovaAlbumTemp\ (made when missing), where a
// never-saved album's file goes; empty when it cannot be made.
std::wstring EditorWorkFolder()
{
    const std::wstring root = AlbumWorkRoot();
    if (root.empty())
        return {};
    const std::wstring own =
        AlbumWorkFolder.empty() ? AlbumWorkFolderFor(root, GetCurrentProcessId()) : AlbumWorkFolder;
    if (!CreateDirectoryW(root.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return {};
    SetFileAttributesW(root.c_str(), FILE_ATTRIBUTE_HIDDEN);
    CreateDirectoryW(own.c_str(), nullptr);
    return FolderExists(own) ? own : std::wstring();
}

std::unique_ptr<CAlbum> NewEditorAlbum()
{
    auto album = std::make_unique<CAlbum>(InstanceHandle);
    album->rightToLeft = RightToLeft ? 1 : 0;
    album->thumbnailWidth = PageThumbnailWidth;
    album->thumbnailHeight = PageThumbnailHeight;
    return album;
}

// The editor works on page 0 as the cover: a file whose first page is none is not an album
// the editor can show (nor save: the cover preview comes from it).
bool StartsWithCover(const CAlbum& album)
{
    if (album.pages.empty())
        return false;
    const AlbumPage& first = *album.pages.front();
    return first.templateIndex == 0 && first.right && first.right->kind == SideCover;
}

// The file name of the path without its extension.
std::wstring TitleFromPath(const std::wstring& path)
{
    std::wstring name;
    if (!CopyFileNamePart(path, name))
        return {};
    const size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

AlbumOpen OpenAlbumFile(const std::wstring& path, std::unique_ptr<CAlbum>& out, std::wstring& title)
{
    std::unique_ptr<CAlbum> album = NewEditorAlbum();
    if (!album->Open(path) || !StartsWithCover(*album))
        return AlbumOpen::Unreadable;
    const int style = std::clamp(album->coverStyle.id, 0, CoverStyleCount - 1);
    if (!album->SetCoverStyle(CoverStyleTable[style]))
        return AlbumOpen::Failed;
    album->BuildTemplates();
    album->SelectPage(0);
    title = album->pages.front()->right->slots[1].caption;
    if (title.empty())
        title = TitleFromPath(path);
    out = std::move(album);
    return AlbumOpen::Opened;
}

AlbumOpen CreateNewAlbum(const std::wstring& folder, std::unique_ptr<CAlbum>& out, std::wstring& title)
{
    std::unique_ptr<CAlbum> album = NewEditorAlbum();
    const TitlePath file = AlbumPathForTitle(folder + L"x.album", LoadText(TextUntitled), L"Album");
    album->path = file.path;
    if (!album->SetCoverStyle(CoverStyleTable[0]))
        return AlbumOpen::Failed;
    album->BuildTemplates();
    AlbumSide cover;
    cover.kind = SideCover;
    title = TitleFromPath(album->path);
    cover.slots[1].caption = title;
    if (!album->CreateNew(album->path, &cover))
        return AlbumOpen::Failed;
    out = std::move(album);
    return AlbumOpen::Opened;
}

// Opens the album file (empty: a new album) and makes it the editor's, on its cover. An album
// that cannot be read leaves the editor's album as it was.
AlbumOpen OpenAlbumForEditor(const std::wstring& path)
{
    const std::wstring folder = EditorWorkFolder();
    if (folder.empty())
        return AlbumOpen::Failed;
    std::unique_ptr<CAlbum> album;
    std::wstring title;
    const AlbumOpen opened =
        path.empty() ? CreateNewAlbum(folder, album, title) : OpenAlbumFile(path, album, title);
    if (opened != AlbumOpen::Opened)
        return opened;
    AlbumEditor.album = std::move(album);
    AlbumEditor.currentPage = 0;
    AlbumEditor.coverMode = true;
    AlbumEditor.targetSlot = 4;
    AlbumEditor.hasFile = !path.empty();
    AlbumEditor.title = title;
    AlbumEditor.slots = {};
    const bool selected = AlbumEditor.album->SelectPage(0) != 0;
    LayoutPageSlots();
    return selected ? AlbumOpen::Opened : AlbumOpen::Failed;
}

// The user is told once the screen they stay on shows (at start-up the browse screen comes up
// first): the message waits for the message loop.
void CALLBACK TellAlbumUnreadable(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    GuardedCall(L"TellAlbumUnreadable", [] {
        const HWND owner = AlbumEditorWindow ? AlbumEditorWindow : MainWindow;
        ShowSkinMessageBox(LoadText(TextAlbumUnreadable).c_str(), owner, MessageBoxOk);
    });
}

void TellAlbumUnreadableSoon() { SetTimer(nullptr, 0, 0, TellAlbumUnreadable); }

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

void ResetAlbumEditorState()
{
    AlbumEditor = AlbumEditorState();
    AlbumEditorWindow = nullptr;
}

// ---- Page-turn pictures -------------------------------------------------------------------------

BitmapPtr CopyOf(const BitmapPtr& image) { return image ? CloneBitmap(image.get()) : BitmapPtr(); }

// What the open cover shows: page 1, or without it the book's back with page style 1's empty
// pages. Made once for both halves.
struct OpenCover {
    BitmapPtr picture;
    bool empty = false;  // page 1 is missing
    bool made = false;
};

const OpenCover& OpenCoverOf(CAlbum& album, OpenCover& cover)
{
    if (!cover.made) {
        cover.made = true;
        cover.picture = album.RenderPageAt(1);
        cover.empty = !cover.picture;
        if (cover.empty)
            cover.picture = CloneBitmap(album.coverStyle.backImage.get());
    }
    return cover;
}

// One half of the open cover: 1 the left, 2 the right.
BitmapPtr MakeOpenCoverHalf(CAlbum& album, const OpenCover& cover, int half)
{
    if (!cover.picture)
        return {};
    const RECT size = GetBitmapRect(cover.picture.get());
    const int w = (size.right - size.left) / 2;
    const int h = size.bottom - size.top;
    BitmapPtr made = CreateFilledBitmap(w, h, 0);
    if (!made)
        return {};
    const RECT part = half == 1 ? RECT{0, 0, w, h} : RECT{w, 0, 2 * w, h};
    // An opaque page's rows are copied, which gives what drawing them does.
    if (!CopyPixels(made.get(), POINT{0, 0}, cover.picture.get(), part, PixelCopy::OnlyOpaque))
        DrawBitmapOnBitmap(made.get(), RECT{0, 0, w, h}, cover.picture.get(), &part, PlaceFit);
    const AlbumTemplate* first = cover.empty ? album.GetTemplate(1) : nullptr;
    if (!first)
        return made;
    const AlbumCoverStyle& style = album.coverStyle;
    if (half == 1 && first->leftImage)
        DrawBitmapOnBitmap(made.get(), style.leftPageRect, first->leftImage.get(), nullptr, PlaceFit);
    if (half == 2 && first->rightImage) {
        const RECT& r = style.rightPageRect;
        DrawBitmapOnBitmap(made.get(), RECT{r.left - w, r.top, r.right - w, r.bottom}, first->rightImage.get(),
                           nullptr, PlaceFit);
    }
    return made;
}

BitmapPtr MakeTurnPicture(TurnPicture picture, OpenCover& cover)
{
    CAlbum& album = *AlbumEditor.album;
    const int current = AlbumEditor.currentPage;
    const int neighbour = NeighbourPage(current, AlbumEditor.turnBackward, album.GetPageCount());
    switch (picture) {
    case TurnPicture::HelpPage:
        return CopyOf(AlbumEditor.helpPage);
    case TurnPicture::Cover:
        return album.GetSideImage(SideCover, 0);
    case TurnPicture::OpenCoverLeft:
        return MakeOpenCoverHalf(album, OpenCoverOf(album, cover), 1);
    case TurnPicture::OpenCoverRight:
        return MakeOpenCoverHalf(album, OpenCoverOf(album, cover), 2);
    case TurnPicture::CurrentLeft:
        return album.GetSideImage(SideLeft, current);
    case TurnPicture::CurrentRight:
        return album.GetSideImage(SideRight, current);
    case TurnPicture::NeighbourLeft:
        return neighbour < 0 ? CopyOf(AlbumEditor.blankLeft) : album.GetSideImage(SideLeft, neighbour);
    case TurnPicture::NeighbourRight:
        return neighbour < 0 ? CopyOf(AlbumEditor.blankRight) : album.GetSideImage(SideRight, neighbour);
    }
    return {};
}

// The four pictures of a page turn: shown left, shown right, next left, next right.
constexpr unsigned AllTurnPictures = 0xF;
constexpr unsigned ShownTurnPictures = 0x3;
constexpr unsigned NextTurnPictures = 0xC;

std::array<TurnPicture, 4> TurnPictureList()
{
    const TurnPictures pictures = PageTurnPictures(AlbumEditor.coverMode, AlbumEditor.turnBackward);
    return {pictures.shownLeft, pictures.shownRight, pictures.nextLeft, pictures.nextRight};
}

CPageTurn* ActivePageTurn()
{
    return AlbumEditor.coverMode ? AlbumEditor.coverTurn.get() : AlbumEditor.spreadTurn.get();
}

// Makes the active page turn's pictures whose bit is set (bit i: the list's picture i) anew and
// lays the turn on the style's book; the fold is left as it was.
CPageTurn* FillPageTurn(unsigned which)
{
    if (!AlbumEditor.album || !AlbumEditor.coverTurn || !AlbumEditor.spreadTurn)
        return nullptr;
    if (AlbumEditor.currentPage == 0)
        AlbumEditor.coverMode = true;
    CPageTurn* turn = ActivePageTurn();
    const std::array<TurnPicture, 4> pictures = TurnPictureList();
    PageTurnImage* const targets[] = {&turn->shownLeft, &turn->shownRight, &turn->nextLeft, &turn->nextRight};
    OpenCover cover;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (which & (1u << i)) {
            targets[i]->image.reset();
            targets[i]->image = MakeTurnPicture(pictures[i], cover);
        }
    }
    turn->SetOverlay(SpreadRect(), AlbumEditor.album->coverStyle.backImageName.c_str());
    return turn;
}

// The bits of the active turn's pictures that show the picture.
unsigned TurnPicturesShowing(TurnPicture picture)
{
    const std::array<TurnPicture, 4> pictures = TurnPictureList();
    unsigned bits = 0;
    for (size_t i = 0; i < pictures.size(); ++i)
        bits |= pictures[i] == picture ? 1u << i : 0u;
    return bits;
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

// A list's timer also runs for one tick after each layout with nothing to move; only a page
// or removal slide keeps the editor busy.
bool IsListSliding(const CThumbList* list)
{
    return list && list->animating &&
           (list->pageOffsetX != 0 || list->pageOffsetY != 0 || list->removingActive != 0);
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
    *panel.window = made;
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
    else
        return;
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
    AlbumEditorWindow = window;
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
        *panel.window = nullptr;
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
        AlbumEditorWindow = nullptr;  // CreateAlbumEditor takes the window down again
    return TRUE;
}

INT_PTR OnPaint(HWND window, WPARAM, LPARAM)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    if (dc && AlbumEditor.backBuffer)
        PaintPageArea(dc);
    EndPaint(window, &paint);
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
    if (AlbumEditorWindow == window)
        AlbumEditorWindow = nullptr;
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
    if (AlbumEditorWindow) {
        const bool other = !path.empty() && IsAlbumFile(path) && AlbumEditor.album &&
                           !SameAlbumPath(path, AlbumEditor.album->path);
        // "Save" for an album that never had a file of its own stays: the album opened elsewhere
        // must not hide behind the save-as screen, and the user saves it from the menu.
        if (other && AskToSaveAlbum(LoadText(TextSaveChanges), true, WithoutFile::Stay) == SaveQuestionOutcome::GoOn)
            ReopenAlbumInEditor(path);
        RenderAlbumEditorTitleBar();
        ShowWindow(AlbumEditorWindow, SW_SHOW);
        UpdateWindow(AlbumEditorWindow);
        return AlbumEditorWindow;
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
    if (window && !AlbumEditorWindow)
        DestroyWindow(window);  // its set-up failed; its clean-up ran on the way out
    else if (!window)
        DropEditorResources();
    return AlbumEditorWindow;
}

void ReopenAlbumInEditor(const std::wstring& path)
{
    AlbumEditor.lastPageStyle = 1;
    const AlbumOpen opened = OpenAlbumForEditor(path);
    if (opened == AlbumOpen::Unreadable)
        TellAlbumUnreadableSoon();
    if (opened != AlbumOpen::Opened)
        return;
    AlbumEditor.coverMode = true;
    AlbumEditor.turnBackward = false;
    AlbumEditor.modified = false;
    PlaceTitleField();
    SetupPageTurnImages(0);
    FillStylePanel(true);
    RedrawPageArea();
    if (AlbumEditorWindow)
        InvalidateRect(AlbumEditorWindow, nullptr, FALSE);
    // The page list shows the pages of the album just closed: it is rebuilt before anything
    // can draw them.
    if (PageListWindow)
        SendMessageW(PageListWindow, MessagePageListRebuild, 0, 0);
}

void LayoutPageSlots()
{
    if (!AlbumEditor.album)
        return;
    CAlbum& album = *AlbumEditor.album;
    const AlbumPage* page = album.GetCurrentPage();
    if (!page)
        return;
    const RECT icon = AlbumEditor.editIcon ? GetBitmapRect(AlbumEditor.editIcon.get()) : RECT{};
    const SIZE iconSize{icon.right - icon.left, icon.bottom - icon.top};
    if (page->templateIndex == 0) {
        AlbumEditor.slots = LayoutCoverSlots(album.coverStyle, page->right.get(), iconSize);
    } else if (const AlbumTemplate* style = album.GetTemplate(page->templateIndex)) {
        AlbumEditor.slots = LayoutSpreadSlots(*style, page->left.get(), page->right.get(), iconSize);
    }
}

CPageTurn* SetupPageTurnImages(int kind)
{
    CPageTurn* turn = FillPageTurn(kind == 0 ? AllTurnPictures : kind >= 1 && kind <= 4 ? 1u << (kind - 1) : 0u);
    if (!turn)
        return nullptr;
    const HWND field = AlbumEditor.titleField;
    if (field && IsWindowVisible(field) && AlbumEditor.currentPage != 0) {
        HideSoftKeyboard();
        ShowWindow(field, SW_HIDE);
    }
    turn->ShowCornerHint(true);
    return turn;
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
    if (AlbumEditorWindow)
        InvalidateRect(AlbumEditorWindow, nullptr, FALSE);
}

HWND MakeTitleField()
{
    if (AlbumEditor.titleField || !AlbumEditorWindow)
        return AlbumEditor.titleField;
    const DWORD extended = RightToLeft ? WS_EX_RIGHT | WS_EX_RTLREADING : 0;
    const HWND field = CreateWindowExW(extended, L"EDIT", L"", WS_CHILD | ES_CENTER | ES_AUTOHSCROLL, 0, 0, 100, 20,
                                       AlbumEditorWindow, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!field)
        return nullptr;
    // Below the panels, as when it was the editor's first child; titles are kept to what the
    // album file can hold.
    SetWindowPos(field, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageW(field, EM_LIMITTEXT, AlbumCaptionLimit, 0);
    AlbumEditor.titleField = field;
    return field;
}

bool IsAlbumEditorIdle()
{
    const AlbumEditorState& e = AlbumEditor;
    if (e.pageDrag || e.turnAnimating || e.dropAnimating || AddButtonFrame != 0)
        return false;
    return !IsListSliding(StylePanelList) && !IsListSliding(PhotoStripList) && !IsListSliding(PageList);
}

void EndCoverTitleEdit()
{
    const HWND field = AlbumEditor.titleField;
    if (!field || !IsWindowVisible(field) || AlbumEditor.currentPage != 0)
        return;
    HideSoftKeyboard();
    ShowWindow(field, SW_HIDE);
    if (GetWindowTextLengthW(field) == 0) {
        SetWindowTextW(field, LoadText(TextUntitled).c_str());
        ApplyAlbumTitle();
    }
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

void ExportPagesToJpeg() {}
void ExportPagesToPdf() {}
void PrintImageFile(const std::wstring&, HWND) {}
