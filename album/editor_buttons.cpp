/*
 * Runs the windows of two buttons through one message handler. Each dialog procedure passes its
 * own EditorButtonKind through RunButtonProc to HandleButtonMessage, which does the shared work
 * and calls the kind's functions for the rest. Images, buffers and animation state live in the
 * global AlbumEditor, where painting reads them. A press on the add button starts a timer whose
 * ticks step the frames, and the last tick posts the command for the photo picker. A press on the
 * delete button goes to SetAlbumEditorDeleteMode, which stores the mode first and then redraws
 * what depends on it.
 */
#include "album/editor_buttons.h"

#include <windowsx.h>

#include <array>
#include <initializer_list>
#include <utility>

#include "album/editor_drawing.h"
#include "album/editor_panel.h"
#include "album/editor_state.h"
#include "album/editor_title_bar.h"
#include "album/panel_rules.h"
#include "album/photo_basket.h"
#include "foundation/image_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/skin_cache.h"
#include "foundation/win_handles.h"

namespace {

constexpr UINT AddButtonFrameMs = 30;
constexpr SIZE ButtonSize{100, 92};
constexpr RECT ButtonArea{0, 0, 100, 92};
// Both places are 100 wide and 92 high (600 - 508), the same as ButtonSize and ButtonArea. The
// buffer is made in that size and copied to that area, so these values have to change together.
constexpr RECT AddButtonPlace{0, 508, 100, 600};
constexpr RECT DeleteButtonPlace{924, 508, 1024, 600};
constexpr RECT AddButtonImageRect{22, 9, 77, 79};
constexpr RECT AddSeparatorRect{98, 0, 100, 92};
constexpr RECT DeleteButtonImageRect{8, 3, 89, 84};
constexpr RECT DeleteSeparatorRect{0, 0, 2, 92};
// A press changes the mode only on the button's picture.
constexpr RECT DeleteButtonPressArea = DeleteButtonImageRect;

// Loads each image into its slot; false (all of them released) when one is missing.
bool LoadAll(std::initializer_list<std::pair<BitmapPtr*, const wchar_t*>> images)
{
    for (const auto& [slot, name] : images) {
        *slot = LoadCachedSkinImage(name, InstanceHandle);
        if (!*slot) {
            // Empties the slots already filled as well as those not tried yet, so a failed load
            // leaves no partial set behind.
            for (const auto& each : images)
                each.first->reset();
            return false;
        }
    }
    return true;
}

// One picture of a button and where it goes.
struct ButtonLayer {
    GpBitmap* image;
    const RECT* source;  // null: the whole picture
    RECT place;
    int mode;
};

// Draws the layers into the buffer and shows it, or straight onto the window without one.
void PaintButton(HWND window, GpBitmap* buffer, std::initializer_list<ButtonLayer> layers)
{
    const PaintDC paint(window);
    const HDC dc = paint.get();
    // The list order is the drawing order: a later layer covers an earlier one. A layer whose
    // image is null is left out and the others are still drawn.
    for (const ButtonLayer& layer : layers) {
        if (!layer.image)
            continue;
        if (buffer)
            DrawBitmapOnBitmap(buffer, layer.place, layer.image, layer.source, layer.mode);
        else
            DrawBitmapOnDC(dc, layer.image, layer.source, layer.mode, layer.place);
    }
    if (buffer)
        DrawBitmapOnDC(dc, buffer, nullptr, PlaceCopy, ButtonArea);
}

// Moves the button to its place and makes its buffer; false when there is no buffer.
bool PlaceButton(HWND window, const RECT& place, BitmapPtr& buffer)
{
    MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top, FALSE);
    buffer = CreateFilledBitmap(ButtonSize.cx, ButtonSize.cy, 0xFF000000);
    return buffer != nullptr;
}

// A press either button may act on: the editor is idle, and an open cover-title edit ends.
bool TakePress()
{
    if (!IsAlbumEditorIdle())
        return false;
    // This happens for every accepted press, even when the caller then finds nothing to do at that
    // point.
    EndCoverTitleEdit();
    return true;
}

void Invalidate(HWND window)
{
    // InvalidateRect with a null window would redraw all windows on the screen, so a button or
    // panel that is not open has to be skipped here.
    if (window)
        InvalidateRect(window, nullptr, FALSE);
}

// What a button's window does beyond what both do alike.
struct EditorButtonKind {
    const wchar_t* name;
    HWND* window;
    RECT place;
    BitmapPtr* buffer;
    bool (*loadSkins)();                 // at WM_INITDIALOG (null: loaded with the editor's skins)
    // The functions paint, press and destroyed are called without a null check, so a kind must set
    // them; loadSkins and timer may be null.
    void (*paint)(HWND window);
    void (*press)(HWND window, POINT point);
    void (*timer)(HWND window, WPARAM id);
    void (*destroyed)();
};

INT_PTR HandleButtonMessage(const EditorButtonKind& kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        *kind.window = window;
        // The handle is stored before this, and WM_CLOSE is sent rather than posted: on a failure
        // the window is destroyed, its handle cleared and the kind's destroyed function run before
        // this case returns.
        if ((kind.loadSkins && !kind.loadSkins()) || !PlaceButton(window, kind.place, *kind.buffer))
            SendMessageW(window, WM_CLOSE, 0, 0);
        return TRUE;
    case WM_PAINT:
        kind.paint(window);
        return TRUE;
    case WM_LBUTTONDOWN:
        kind.press(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return TRUE;
    case WM_TIMER:
        if (kind.timer)
            kind.timer(window, wParam);
        return TRUE;
    case WM_ERASEBKGND:
        // A dialog procedure hands back a message's result through DWLP_MSGRESULT. The 1 says the
        // background is done, so Windows does not erase it before the paint and the button does
        // not flicker.
        SetWindowLongPtrW(window, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return TRUE;
    case WM_DESTROY:
        // Clears the handle only while it is still this window's, so that of another window stored
        // there since is kept.
        if (*kind.window == window)
            *kind.window = nullptr;
        kind.destroyed();
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- The add-photos button ----

void PaintAddButton(HWND window)
{
    const EditorAddButton& button = AlbumEditor.addButton;
    // Guards the array index: a frame outside 0 to 3, such as -1, is drawn as frame 0.
    const int frame = button.frame >= 0 && button.frame < 4 ? button.frame : 0;
    // Only the top left 100 by 92 pixels of the background are used here, while the delete button
    // draws its whole background picture into the same area.
    PaintButton(window, button.buffer.get(),
                {ButtonLayer{button.background.get(), &ButtonArea, ButtonArea, PlaceCopy},
                 ButtonLayer{button.separator.get(), nullptr, AddSeparatorRect, PlaceFit},
                 ButtonLayer{button.frames[static_cast<size_t>(frame)].get(), nullptr, AddButtonImageRect, PlaceFit}});
}

void PressAddButton(HWND window, POINT)
{
    // The animation's own presses are ignored too: the picker opens once.
    if (AlbumEditor.addButton.animating || !TakePress())
        return;
    AlbumEditor.addButton.frame = 0;
    // The flag holds whether the timer really started. If SetTimer fails it stays false, so the
    // next press can try again instead of being ignored for good.
    AlbumEditor.addButton.animating = SetTimer(window, AddButtonTimerId, AddButtonFrameMs, nullptr) != 0;
}

void OnAddButtonTimer(HWND window, WPARAM id)
{
    if (id != AddButtonTimerId)
        return;
    const AddButtonStep step = NextAddButtonFrame(AlbumEditor.addButton.frame);
    AlbumEditor.addButton.frame = step.frame;
    // The redraw comes before the check for the end, so the frame set by the last step is
    // invalidated too.
    Invalidate(window);
    if (!step.done)
        return;
    KillTimer(window, AddButtonTimerId);
    AlbumEditor.addButton.animating = false;
    PrunePhotoBasket();
    // Posted, not sent, so this timer call returns before the command is handled. By then the
    // timer is stopped, the flag is cleared and the basket is pruned.
    PostMessageW(MainWindow, WM_COMMAND, CommandPickAlbumPhotos, reinterpret_cast<LPARAM>(AlbumEditor.window));
}

void AddButtonDestroyed()
{
    // The timer goes with the window, so no further tick could clear the flag. Left set, it would
    // make a button opened later ignore its presses. The images stay, since this kind does not
    // load them itself.
    AlbumEditor.addButton.animating = false;
    AlbumEditor.addButton.frame = 0;
}

const EditorButtonKind AddButtonKind = {
    L"AddButtonDlgProc", &AlbumEditor.addButtonWindow, AddButtonPlace, &AlbumEditor.addButton.buffer,
    nullptr, PaintAddButton, PressAddButton, OnAddButtonTimer, AddButtonDestroyed};

// ---- The delete-mode button ----

void PaintDeleteButton(HWND window)
{
    const EditorDeleteButton& button = AlbumEditor.deleteButton;
    // The separator is borrowed from the add button. Once FreeAddButtonSkins has run it is null,
    // and this button is painted without its line.
    PaintButton(window, button.buffer.get(),
                {ButtonLayer{button.background.get(), nullptr, ButtonArea, PlaceStretch},
                 ButtonLayer{(AlbumEditor.deleteMode ? button.on : button.off).get(), nullptr, DeleteButtonImageRect,
                             PlaceFit},
                 ButtonLayer{AlbumEditor.addButton.separator.get(), nullptr, DeleteSeparatorRect, PlaceFit}});
}

// The mode changes on the press; there is no release to wait for.
void PressDeleteButton(HWND, POINT point)
{
    // TakePress comes first, so a press beside the picture still ends a title edit but leaves the
    // mode alone. PtInRect leaves out the right and bottom edges: x from 8 to 88 counts, 89 does
    // not.
    if (TakePress() && PtInRect(&DeleteButtonPressArea, point))
        SetAlbumEditorDeleteMode(!AlbumEditor.deleteMode);
}

const EditorButtonKind DeleteButtonKind = {
    L"DeleteButtonDlgProc", &AlbumEditor.deleteButtonWindow, DeleteButtonPlace, &AlbumEditor.deleteButton.buffer,
    LoadDeleteButtonSkins, PaintDeleteButton, PressDeleteButton, nullptr, FreeDeleteButtonSkins};

INT_PTR RunButtonProc(const EditorButtonKind& kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The lambda captures by reference, so it may only run before RunButtonProc returns.
    return RunEditorChildProc(kind.name, window, message,
                              [&] { return HandleButtonMessage(kind, window, message, wParam, lParam); });
}

// In delete mode a tap anywhere on a deletable item deletes it.
void SetListDeleteMessages(CThumbList* list, HWND window, bool on)
{
    if (!list)
        return;
    // The same call undoes the mode: with on false both messages go back to 0.
    list->deleteMessage = on ? MessageEditorDeletePage : 0;
    list->removedMessage = on ? MessageEditorPageRemoved : 0;
    list->deleteOnIconOnly = 0;
    Invalidate(window);
}

}  // namespace

bool LoadAddButtonSkins()
{
    // The add button's window does not load these itself (its loadSkins is null), so this has to
    // run before the window paints; until then its layers are null and skipped.
    return LoadAll({{&AlbumEditor.addButton.background, L"bg_bt_1024_92.png"},
                    {&AlbumEditor.addButton.separator, L"line_contrast_02.png"},
                    {&AlbumEditor.addButton.frames[0], L"ADD_N.png"},
                    {&AlbumEditor.addButton.frames[1], L"ADD_1.png"},
                    {&AlbumEditor.addButton.frames[2], L"ADD_2.png"},
                    {&AlbumEditor.addButton.frames[3], L"ADD_3.png"},
                    {&AlbumEditor.addButton.frames[4], L"ADD_P.png"}});
}

void FreeAddButtonSkins()
{
    AlbumEditor.addButton.background.reset();
    AlbumEditor.addButton.separator.reset();
    // Only images and the buffer are released; the frame number and the animating flag keep their
    // values, which AddButtonDestroyed resets.
    for (BitmapPtr& frame : AlbumEditor.addButton.frames)
        frame.reset();
    AlbumEditor.addButton.buffer.reset();
}

bool LoadDeleteButtonSkins()
{
    return LoadAll({{&AlbumEditor.deleteButton.background, L"bg_bt_1024_92.png"},
                    {&AlbumEditor.deleteButton.off, L"delete_n.png"},
                    {&AlbumEditor.deleteButton.on, L"delete_p.png"}});
}

// Assigning a fresh object releases the three images and the buffer at once. It runs at
// WM_DESTROY, which is why the images are loaded again at each WM_INITDIALOG.
void FreeDeleteButtonSkins() { AlbumEditor.deleteButton = EditorDeleteButton{}; }

void SetAlbumEditorDeleteMode(bool on)
{
    // Set before any redraw, because PaintDeleteButton picks its picture by it and RedrawPageArea
    // veils the page area by it.
    AlbumEditor.deleteMode = on;
    SetListDeleteMessages(AlbumEditor.pageList.get(), AlbumEditor.pageListWindow, on);
    SetListDeleteMessages(AlbumEditor.photoStrip.get(), AlbumEditor.photoStripWindow, on);
    Invalidate(AlbumEditor.deleteButtonWindow);
    // This draws into the back buffer only; invalidating the editor's window afterwards brings it
    // to the screen. The title bar below follows the same order, rendered first and then
    // invalidated.
    RedrawPageArea();
    Invalidate(AlbumEditor.window);
    Invalidate(AlbumEditor.stylePanelWindow);
    RenderAlbumEditorTitleBar();
    Invalidate(AlbumEditor.titleBarWindow);
}

INT_PTR CALLBACK AddButtonDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunButtonProc(AddButtonKind, window, message, wParam, lParam);
}

INT_PTR CALLBACK DeleteButtonDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunButtonProc(DeleteButtonKind, window, message, wParam, lParam);
}
