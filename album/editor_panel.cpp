/*
 * Runs the editor's list panels with one set of handlers; an EditorPanelKind says which
 * AlbumEditor fields hold a panel's window, list and state. Messages enter at RunEditorPanelProc
 * and go to a handler from the PanelMessages table, or to the panel's own function when the table
 * has no entry. Presses are passed to the thumbnail list, which reports a tap or a drag start;
 * both are recorded in AlbumEditor.dragSource for the editor to act on. That source keeps a plain
 * pointer to the list, so a list must be deleted through DeletePanelList.
 */
#include "album/editor_panel.h"

#include <windowsx.h>

#include <memory>
#include <new>
#include <utility>

#include "album/editor_drag_image.h"
#include "album/editor_drawing.h"
#include "album/editor_steps.h"
#include "foundation/image_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/skin_cache.h"
#include "foundation/thumb_list.h"
#include "foundation/win_handles.h"

namespace {

constexpr UINT PanelTimerMs = 50;
constexpr Gdiplus::ARGB LabelColour = 0xFFFFFFFF;
constexpr int LabelSize = 14;

// The panel's parts in the editor's state.
HWND& WindowOf(const EditorPanelKind& kind) { return AlbumEditor.*kind.window; }
// Gives the owning pointer itself, not the list, so that RebuildPanelList can move a new list in
// and DeletePanelList can move the old one out.
std::unique_ptr<CThumbList>& ListOf(const EditorPanelKind& kind) { return AlbumEditor.*kind.list; }
EditorPanelState& StateOf(const EditorPanelKind& kind) { return AlbumEditor.*kind.state; }

// A drag source naming a list that goes away would be read after it is freed.
void ForgetDragSourceOf(const CThumbList* list)
{
    // Without the null check, a panel that has no list would match a source that names none and
    // reset it.
    if (list && AlbumEditor.dragSource.list == list)
        AlbumEditor.dragSource = EditorDragSource{};
}

void DeletePanelList(const EditorPanelKind& kind)
{
    // The field is emptied first, so a message handled while the list is being destroyed finds no
    // list. The list itself goes at the end of this function, after the drag source has let go of
    // it.
    const std::unique_ptr<CThumbList> list = std::move(ListOf(kind));
    ForgetDragSourceOf(list.get());
}

bool LoadListImages(CThumbList& list, const PanelListSkin& skin)
{
    if (!list.SetBackground(skin.background))
        return false;
    // A negative x means the panel has no delete icon; a null focus or shadow image is skipped
    // likewise. Any failed load ends the set-up, and RebuildPanelList then deletes the half-loaded
    // list.
    if (skin.deleteIcon.x >= 0 && !list.SetDeleteIcon(skin.deleteIcon.x, skin.deleteIcon.y))
        return false;
    if (skin.focusImage && !list.SetFocusImages(skin.focusImage, skin.firstItemFocusImage))
        return false;
    if (!list.SetFileNameImage() ||
        !list.SetBackwardArrow(skin.backwardArrow[0], skin.backwardArrow[1], skin.backwardArrow[2]) ||
        !list.SetForwardArrow(skin.forwardArrow[0], skin.forwardArrow[1], skin.forwardArrow[2]) ||
        !list.SetEdgeShadows(skin.leadingShadow, skin.trailingShadow))
        return false;
    if (skin.itemShadow) {
        list.itemShadow = LoadCachedSkinImage(skin.itemShadow, InstanceHandle);
        if (!list.itemShadow)
            return false;
    }
    return true;
}

bool SetUpList(CThumbList& list, HWND window, const PanelListSkin& skin)
{
    list.Init(window);
    list.rightToLeft = RightToLeft ? 1 : 0;
    list.SetLabelFont(LabelSize, LabelColour);
    list.listRect = skin.listRect;
    list.viewRect = skin.viewRect;
    list.firstCellRect = skin.firstCellRect;
    if (!LoadListImages(list, skin))
        return false;
    SetPanelThumbBox(list, skin.thumbBox, skin.labelBand);
    list.vertical = skin.vertical;
    list.animTimerId = skin.animTimerId;
    list.animInterval = PanelTimerMs;
    list.clickMessage = skin.clickMessage;
    list.loadedMessage = skin.loadedMessage;
    list.dragStartMessage = skin.dragStartMessage;
    return list.SetGrid(skin.columns, skin.rows) != 0;
}

POINT ScreenPoint(HWND window, LPARAM lParam)
{
    // These macros keep the sign: a point left of or above the window stays negative, where LOWORD
    // would turn -5 into 65531.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(window, &point);
    return point;
}

// The button is still down and the cursor is over the window.
bool PressGoesOn(HWND window)
{
    POINT cursor{};
    RECT rect{};
    return PrimaryButtonDown() && GetCursorPos(&cursor) && GetWindowRect(window, &rect) && PtInRect(&rect, cursor);
}

bool InitPanel(const EditorPanelKind& kind, HWND window)
{
    WindowOf(kind) = window;
    StateOf(kind) = EditorPanelState{};
    const RECT& place = kind.place;
    MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top, FALSE);
    StateOf(kind).buffer = CreateFilledBitmap(place.right - place.left, place.bottom - place.top, 0);
    if (!StateOf(kind).buffer)
        return false;
    if (kind.maskImage) {
        StateOf(kind).mask = LoadCachedSkinImage(kind.maskImage, InstanceHandle);
        if (!StateOf(kind).mask)
            return false;
    }
    const bool rebuilt = RebuildPanelList(kind, window);
    return rebuilt && kind.fill(window);
}

void OnPaint(const EditorPanelKind& kind, HWND window, WPARAM, LPARAM)
{
    const PaintDC paint(window);
    const HDC dc = paint.get();
    const CThumbList* list = ListOf(kind).get();
    GpBitmap* buffer = StateOf(kind).buffer.get();
    if (list && buffer) {
        // List and overlay are drawn into the buffer and reach the screen in one copy, so no
        // half-drawn state shows. With a mask, the shown rectangle takes the mask's size instead
        // of the buffer's.
        list->PaintToBitmap(buffer);
        const RECT shown = StateOf(kind).mask ? GetBitmapRect(StateOf(kind).mask.get()) : GetBitmapRect(buffer);
        if (kind.paintOver)
            kind.paintOver(buffer, shown);
        DrawBitmapOnDC(dc, buffer, &shown, PlaceStretch, GetBitmapRect(buffer));
    } else if (list) {
        list->PaintToDC(dc);
    }
}

void OnPress(const EditorPanelKind& kind, HWND window, WPARAM, LPARAM lParam)
{
    if (kind.takesPresses && !kind.takesPresses())
        return;
    CloseDragImageWindow();
    if (!IsAlbumEditorIdle())
        return;
    EndCoverTitleEdit();
    // The poll ends the press when the button goes up or the cursor leaves the window, even if no
    // WM_LBUTTONUP arrives here.
    SetTimer(window, kind.pollTimerId, PanelTimerMs, nullptr);
    StateOf(kind).buttonDown = true;
    AlbumEditor.pressPoint = ScreenPoint(window, lParam);
    if (CThumbList* list = ListOf(kind).get())
        list->OnMouseDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

void OnMove(const EditorPanelKind& kind, HWND window, WPARAM, LPARAM lParam)
{
    if (!StateOf(kind).buttonDown)
        return;
    AlbumEditor.pressPoint = ScreenPoint(window, lParam);
    CThumbList* list = ListOf(kind).get();
    if (list && list->tracking)
        list->OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), window);
}

void OnRelease(const EditorPanelKind& kind, HWND window, WPARAM, LPARAM lParam)
{
    // The drag image window takes the release of a drag.
    if (AlbumEditor.dragImageWindow && IsWindow(AlbumEditor.dragImageWindow))
        return;
    // The press is over before the list hears of the release, so whatever the list reports from
    // OnMouseUp finds the button up and the poll stopped.
    StateOf(kind).buttonDown = false;
    KillTimer(window, kind.pollTimerId);
    AlbumEditor.pressPoint = ScreenPoint(window, lParam);
    CThumbList* list = ListOf(kind).get();
    if (list && list->tracking)
        list->OnMouseUp();
}

void OnTimer(const EditorPanelKind& kind, HWND window, WPARAM id, LPARAM)
{
    CThumbList* list = ListOf(kind).get();
    if (list && id == list->animTimerId) {
        list->OnTimer();
        return;
    }
    if (OnEditorStepTimer(window, id))
        return;
    if (id != kind.pollTimerId || PressGoesOn(window))
        return;
    // Stopped here as well, because OnRelease returns before its own KillTimer while a drag image
    // window exists. The made-up release then takes the same path as a real one, with the cursor
    // position in client coordinates as WM_LBUTTONUP carries it.
    KillTimer(window, kind.pollTimerId);
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(window, &cursor);
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(cursor.x, cursor.y));
}

// A tap: the editor applies the drag source.
void OnItemTapped(const EditorPanelKind& kind, HWND, WPARAM, LPARAM itemId)
{
    CThumbList* list = ListOf(kind).get();
    // The message carries an id, not a pointer, so an item that has left the list since is simply
    // not found.
    const CThumbItem* item = list ? list->ItemById(static_cast<uint64_t>(itemId)) : nullptr;
    if (!item)
        return;
    AlbumEditor.dragSource = EditorDragSource{kind.dragKind, item->id, item->index, list};
    // Posted, not sent: the editor applies the source only after this handler has returned to the
    // list.
    if (AlbumEditor.window)
        PostMessageW(AlbumEditor.window, MessageEditorItemTapped, 0, 0);
}

// The list saw a drag start (sent while the list is as it was at the move).
void OnDragStart(const EditorPanelKind& kind, HWND, WPARAM, LPARAM)
{
    CThumbList* list = ListOf(kind).get();
    if (!list)
        return;
    // The source starts with no item (id 0, index -1) and stays so when there is no dragged item
    // or no image. The item, rectangle and cursor point are all filled in before the drag image
    // window opens.
    AlbumEditor.dragSource = EditorDragSource{kind.dragKind, 0, -1, list};
    AlbumEditor.dragImage = list->CreateDragImage();
    if (!list->dragItem || !AlbumEditor.dragImage)
        return;
    AlbumEditor.dragSource.itemId = list->dragItem->id;
    AlbumEditor.dragSource.index = list->dragItem->index;
    AlbumEditor.currentRect = list->GetDragRect();
    GetCursorPos(&AlbumEditor.pressPoint);
    OpenDragImageWindow();
}

void OnDestroy(const EditorPanelKind& kind, HWND window, WPARAM, LPARAM)
{
    KillTimer(window, kind.pollTimerId);
    ForgetEditorSteps(window);
    DeletePanelList(kind);
    StateOf(kind) = EditorPanelState{};
    if (WindowOf(kind) == window)
        WindowOf(kind) = nullptr;
}

void OnInit(const EditorPanelKind& kind, HWND window, WPARAM, LPARAM)
{
    // The close is handled at once: OnClose destroys the window, and OnDestroy frees whatever
    // InitPanel had made before it failed.
    if (!InitPanel(kind, window))
        SendMessageW(window, WM_CLOSE, 0, 0);
}

void OnThumbsLoaded(const EditorPanelKind& kind, HWND, WPARAM, LPARAM)
{
    if (CThumbList* list = ListOf(kind).get())
        list->TakeLoadedThumbnails();
}

void OnEraseBackground(const EditorPanelKind&, HWND window, WPARAM, LPARAM)
{
    // A dialog procedure's TRUE only says that the message was handled; the answer to
    // WM_ERASEBKGND goes through DWLP_MSGRESULT. The 1 tells Windows that the background needs no
    // erasing, which avoids a flash before OnPaint.
    SetWindowLongPtrW(window, DWLP_MSGRESULT, 1);
}

void OnClose(const EditorPanelKind&, HWND window, WPARAM, LPARAM) { DestroyWindow(window); }

using PanelHandler = void (*)(const EditorPanelKind& kind, HWND window, WPARAM wParam, LPARAM lParam);
// Handlers return nothing; one whose message needs an answer stores it in DWLP_MSGRESULT, as
// OnEraseBackground does.
struct PanelMessage {
    UINT message;
    PanelHandler handler;
};
// The messages every panel answers alike; each is handled (TRUE).
constexpr PanelMessage PanelMessages[] = {
    {WM_INITDIALOG, OnInit},           {WM_PAINT, OnPaint},
    {WM_ERASEBKGND, OnEraseBackground}, {WM_LBUTTONDOWN, OnPress},
    {WM_MOUSEMOVE, OnMove},            {WM_LBUTTONUP, OnRelease},
    {WM_TIMER, OnTimer},               {MessageEditorItemTapped, OnItemTapped},
    {MessageEditorItemDropped, OnDragStart}, {MessageThumbsLoaded, OnThumbsLoaded},
    {WM_CLOSE, OnClose},               {WM_DESTROY, OnDestroy},
};

INT_PTR HandlePanelMessage(const EditorPanelKind& kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Kept out of the table because for this message the dialog procedure returns the brush
    // itself. The null brush paints nothing.
    if (message == WM_CTLCOLORDLG)
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    // The table goes first and its messages always count as handled, so a panel's ownMessage never
    // sees them: a WM_TIMER with an id OnTimer doesn't know is dropped, not passed on.
    for (const PanelMessage& entry : PanelMessages) {
        if (entry.message == message) {
            entry.handler(kind, window, wParam, lParam);
            return TRUE;
        }
    }
    return kind.ownMessage && kind.ownMessage(window, message, wParam, lParam) ? TRUE : FALSE;
}

}  // namespace

void SetPanelThumbBox(CThumbList& list, const ListThumbBox& thumbBox, const ListLabelBand& labelBand)
{
    // Only stores the values, with no new layout or repaint; SetUpList calls this before SetGrid.
    list.thumbOffsetX = thumbBox.left;
    list.thumbOffsetY = thumbBox.top;
    list.thumbWidth = thumbBox.width;
    list.thumbHeight = thumbBox.height;
    list.labelInsetX = labelBand.inset;
    list.labelOffsetY = labelBand.top;
    list.labelHeight = labelBand.height;
    list.labelsShown = labelBand.shown ? 1 : 0;
}

void SelectAndShow(CThumbList* list, int index)
{
    if (!list)
        return;
    list->Select(list->GetItem(index));
    list->ScrollTo(index);
}

bool RebuildPanelList(const EditorPanelKind& kind, HWND window)
{
    DeletePanelList(kind);
    std::unique_ptr<CThumbList> made(new (std::nothrow) CThumbList());
    if (!made)
        return false;
    CThumbList& list = *made;
    // The list is in the editor's state before it is set up, so messages the set-up causes can
    // find it; the reference stays good because moving the pointer doesn't move the list. On
    // failure it is taken out again. A rebuilt list still has to be filled, as InitPanel does with
    // kind.fill.
    ListOf(kind) = std::move(made);
    if (SetUpList(list, window, *kind.skin))
        return true;
    DeletePanelList(kind);
    return false;
}

INT_PTR RunEditorPanelProc(const EditorPanelKind& kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunEditorChildProc(kind.name, window, message,
                              [&] { return HandlePanelMessage(kind, window, message, wParam, lParam); });
}
