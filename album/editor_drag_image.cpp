/*
 * Shows the dragged picture in a layered window that follows the pointer, and records in the
 * editor's state where it was let go. The caller fills dragImage, currentRect and pressPoint
 * before OpenDragImageWindow, and InitDragImageWindow works out the rest from them. Mouse moves
 * and a timer both move the window. A drag ends in OnDragImageUp, by a real button release or by
 * one the timer sends, and that posts the drop to the editor. WM_DESTROY releases the image,
 * however the window was closed.
 */
#include "album/editor_drag_image.h"

#include <windowsx.h>

#include <cstdlib>

#include "album/editor_state.h"
#include "foundation/guarded_call.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"
#include "resources/resource_ids.h"

namespace {

constexpr UINT DragImagePeriodMs = 50;
// The drag image follows the pointer only once it moved more than this in either direction.
constexpr LONG DragMoveThreshold = 5;
// The drag image window keeps following a pointer this close to it when moves were missed.
constexpr int DragFollowMargin = 20;
constexpr BYTE DragImageAlpha = 128;

AlbumEditorState& Editor() { return AlbumEditor; }

void MoveDragImageTo(HWND window, POINT pointer)
{
    // The offset runs from the pointer to the image's top left corner, so the image stays under
    // the pointer as it was grabbed. With offset -40 and the pointer at x 500, the left edge goes
    // to 460.
    const POINT offset = Editor().dragOffset;
    SetWindowPos(window, nullptr, pointer.x + offset.x, pointer.y + offset.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void InitDragImageWindow(HWND window)
{
    AlbumEditorState& e = Editor();
    // Clears what an earlier drag left. A window closed without a release keeps this -1, -1 and
    // posts no drop.
    e.dropPoint = POINT{-1, -1};
    e.targetRect = RECT{};
    const RECT& r = e.currentRect;
    SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
    // The layered style has to be set first, or SetLayeredWindowAttributes fails. An alpha of 128
    // out of 255 is about half.
    SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(window, 0, DragImageAlpha, LWA_ALPHA);
    if (UniqueRegion region = CreateRegionFromAlpha(e.dragImage.get())) {
        // The window owns its region from here on.
        if (SetWindowRgn(window, region.get(), FALSE))
            region.release();
    }
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    SetTimer(window, DragImageTimerId, DragImagePeriodMs, nullptr);
    // With the capture, moves and the release reach this window even when the pointer is outside
    // it.
    SetCapture(window);
    // For an image whose left edge is at 300 and a press at x 340 this gives -40.
    e.dragOffset = POINT{r.left - e.pressPoint.x, r.top - e.pressPoint.y};
    Editor().dragLastPoint = e.pressPoint;
}

void PaintDragImage(HWND window)
{
    const PaintDC dc(window);
    if (dc && Editor().dragImage) {
        RECT client{};
        GetClientRect(window, &client);
        DrawBitmapOnDC(dc.get(), Editor().dragImage.get(), nullptr, PlaceCopy, client);
    }
}

void OnDragImageMove(HWND window, POINT client)
{
    POINT pointer = client;
    // Compared in screen coordinates, because client coordinates shift with the window as it
    // moves.
    ClientToScreen(window, &pointer);
    const LONG dx = pointer.x - Editor().dragLastPoint.x;
    const LONG dy = pointer.y - Editor().dragLastPoint.y;
    // A shift of 5 in both directions is still ignored and 6 in either one moves the image. The
    // last point stays as it was, so small shifts add up until they pass the limit.
    if (std::labs(dx) <= DragMoveThreshold && std::labs(dy) <= DragMoveThreshold)
        return;
    OffsetRect(&Editor().currentRect, dx, dy);
    Editor().dragLastPoint = pointer;
    MoveDragImageTo(window, pointer);
}

// Follows a pointer whose moves were missed; ends the drag once the button is up or the
// pointer got away.
void OnDragImageTimer(HWND window)
{
    POINT pointer{};
    RECT around{};
    GetCursorPos(&pointer);
    GetWindowRect(window, &around);
    InflateRect(&around, DragFollowMargin, DragFollowMargin);
    if (PrimaryButtonDown() && PtInRect(&around, pointer)) {
        // Moves only the window. The rectangle and last point stay, so the next mouse move still
        // counts the whole way from the last handled one.
        MoveDragImageTo(window, pointer);
        return;
    }
    KillTimer(window, DragImageTimerId);
    // Ends the drag the same way as a real release. The zero coordinates do no harm, since
    // OnDragImageUp reads the window's place and not the message.
    SendMessageW(window, WM_LBUTTONUP, 0, 0);
}

void OnDragImageUp(HWND window)
{
    AlbumEditorState& e = Editor();
    KillTimer(window, DragImageTimerId);
    if (GetCapture() == window)
        ReleaseCapture();
    RECT placed{};
    // Has to be read before WM_CLOSE destroys the window.
    GetWindowRect(window, &placed);
    e.targetRect = placed;
    // The pointer where the image was last placed for it.
    e.dropPoint = POINT{placed.left - e.dragOffset.x, placed.top - e.dragOffset.y};
    // Sent, so the window is gone and its image released before the drop is posted. The editor has
    // to work from dropPoint and targetRect.
    SendMessageW(window, WM_CLOSE, 0, 0);
    if (AlbumEditor.window)
        PostMessageW(AlbumEditor.window, MessageEditorItemDropped, 0, 0);
    if (AlbumEditor.pageListWindow)
        InvalidateRect(AlbumEditor.pageListWindow, nullptr, FALSE);
}

INT_PTR DragImageMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        Editor().dragImageWindow = window;
        // Without a picture the window closes itself, but by a posted message, so that its
        // creation finishes first.
        if (!Editor().dragImage)
            PostMessageW(window, WM_CLOSE, 0, 0);
        else
            InitDragImageWindow(window);
        // FALSE keeps the dialog from taking the keyboard focus, in line with the no-activate
        // flags used to place and show it.
        return FALSE;
    case WM_PAINT:
        PaintDragImage(window);
        return TRUE;
    case WM_MOUSEMOVE:
        OnDragImageMove(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return TRUE;
    case WM_TIMER:
        if (wParam == DragImageTimerId)
            OnDragImageTimer(window);
        return TRUE;
    case WM_LBUTTONUP:
        OnDragImageUp(window);
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return TRUE;
    case WM_DESTROY:
        // Needed for CloseDragImageWindow, which destroys the window without passing through
        // OnDragImageUp.
        KillTimer(window, DragImageTimerId);
        if (Editor().dragImageWindow == window)
            Editor().dragImageWindow = nullptr;
        Editor().dragImage.reset();
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

INT_PTR CALLBACK DragImageDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedCall(L"DragImageDlgProc", INT_PTR(FALSE),
                       [&] { return DragImageMessage(window, message, wParam, lParam); });
}

HWND OpenDragImageWindow()
{
    AlbumEditorState& e = Editor();
    if (!e.dragImage || !InstanceHandle)
        return nullptr;
    // One drag at a time; closing an earlier window releases its image, not this one.
    BitmapPtr image = std::move(e.dragImage);
    CloseDragImageWindow();
    e.dragImage = std::move(image);
    return CreateDialogParamW(InstanceHandle, MAKEINTRESOURCEW(DialogDragImage), MainWindow, DragImageDlgProc, 0);
}

void CloseDragImageWindow()
{
    // WM_DESTROY runs inside this call, so the handle and the image are already cleared on return.
    // No drop is posted.
    if (const HWND window = Editor().dragImageWindow)
        DestroyWindow(window);
}
