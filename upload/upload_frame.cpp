/*
 * Builds, paints and runs the frame shared by the upload dialogs. WM_INITDIALOG loads the pictures
 * and makes a back buffer of the dialog's size; WM_PAINT draws the whole picture there and copies
 * it to the window. Mouse presses go through one button numbering, minimise and close first and
 * then the bottom bar, which hit testing, drawing and commands share. A release that counts
 * becomes a WM_COMMAND, and what the frame does not answer reaches the dialog's ownHandle. The
 * build must succeed before the pictures can be relied on, and WM_DESTROY gives them up again.
 */
#include "upload/upload_frame.h"

#include <cmath>

#include "foundation/dialog_seams.h"
#include "foundation/image_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/skin_cache.h"
#include "foundation/texts.h"
#include "foundation/thumb_list.h"
#include "upload/upload_popup_rules.h"

namespace {

// The size of the back buffer and also the bounds that the drawing calls are given and
// DrawStretchedPiece cuts at, so a target of another size would not match the fixed places below.
constexpr SIZE PictureSize{1024, 600};
constexpr float CaptionSize = 18;

// The pictures of the frame, with their places where they are drawn as placed.
struct FramePicture {
    BitmapPtr UploadFrame::*slot;
    const wchar_t* name;
};
// BuildUploadFrame loads from this table and WM_DESTROY empties the same slots, so a picture added
// here is loaded and released without further code; drawing it still needs a call of its own.
constexpr FramePicture FramePictures[] = {
    {&UploadFrame::titleBar, L"titlebar_bg.png"},   {&UploadFrame::bottomBar, L"bg_bk_1024_70.png"},
    {&UploadFrame::panel, L"bg_panel_01.png"},      {&UploadFrame::shadow, L"shadow_01.png"},
    {&UploadFrame::disabledOverlay, L"bt_disable.png"},
};
constexpr RECT TitleBarPlace{0, 0, 1024, 45};
// Starts at UploadBarTop and is 600 - 530 = 70 high, the ThreePieceHeight, so the buttons fill the
// bar exactly. The three values have to change together.
constexpr RECT BottomBarPlace{0, 530, 1024, 600};
constexpr POINT PanelCorner{0, 45};

BitmapPtr LoadSkin(HMODULE module, const wchar_t* name) { return LoadCachedSkinImage(name, module); }

void DrawPlaced(GpGraphics* graphics, GpBitmap* picture, const RECT& place)
{
    // A picture that is not there is skipped, so painting goes on without it.
    if (picture)
        DrawBitmapOnGraphics(graphics, DrawTarget::Bitmap, PictureSize, place, picture, nullptr, PlaceFit);
}

// The middle of a button widened once, when loaded, column by column from the picture less its
// last column: a GDI+ stretch leaves the first column of its destination unpainted, a seam
// beside the left cap.
BitmapPtr WidenedPiece(GpBitmap* piece, int width)
{
    // A null piece gives an empty rectangle, hence a sourceWidth of -1, and is turned away by the
    // same test as a picture of a single column.
    const RECT size = piece ? GetBitmapRect(piece) : RECT{};
    const int sourceWidth = size.right - size.left - 1, height = size.bottom - size.top;
    if (sourceWidth <= 0 || height <= 0)
        return {};
    BitmapPtr wide = CreateFilledBitmap(width, height, 0);
    if (!wide)
        return {};
    {
        // Both locks live in this inner block, so they have ended before the widened picture is
        // handed out for drawing.
        const BitmapBitsLock from(piece, Gdiplus::GpRect(0, 0, sourceWidth, height), Gdiplus::ImageLockModeRead,
                                  PixelFormat32bppARGB);
        const BitmapBitsLock to(wide.get(), Gdiplus::GpRect(0, 0, width, height), Gdiplus::ImageLockModeWrite,
                                PixelFormat32bppARGB);
        if (!from || !to)
            return {};
        for (int y = 0; y < height; ++y) {
            const auto* source = reinterpret_cast<const Gdiplus::ARGB*>(from.row(static_cast<UINT>(y)));
            auto* target = reinterpret_cast<Gdiplus::ARGB*>(to.row(static_cast<UINT>(y)));
            // Takes the nearest source column to the left, without blending. With 10 source
            // columns and a width of 95, x 0 to 9 read column 0, x 10 reads column 1 and x 94
            // reads 940 / 95 = 9, the last one, so the index stays inside the row.
            for (int x = 0; x < width; ++x)
                target[x] = source[x * sourceWidth / width];
        }
    }
    return wide;
}

// The frame's pictures that never change on black: the start of every paint.
void DrawFrameBase(const UploadFrame& frame, GpGraphics* g)
{
    FillRectOnGraphics(g, 0xFF000000, SkinDialogRect);
    DrawPlaced(g, frame.titleBar.get(), TitleBarPlace);
    DrawPlaced(g, frame.bottomBar.get(), BottomBarPlace);
    DrawStretchedPiece(g, frame.panel.get(), PanelCorner.x, PanelCorner.y, PictureSize.cx);
    // Shares the panel's corner and goes after it, since it has to lie over the panel.
    DrawStretchedPiece(g, frame.shadow.get(), PanelCorner.x, PanelCorner.y, PictureSize.cx);
}

BitmapPtr ComposeFrameBase(const UploadFrame& frame)
{
    BitmapPtr base = CreateFilledBitmap(PictureSize.cx, PictureSize.cy, 0xFF000000);
    // The graphics object ends with this function, so the finished base is free to have its pixels
    // locked when a paint copies it.
    const GraphicsPtr graphics = base ? CreateGraphicsOnBitmap(base.get()) : nullptr;
    if (!graphics)
        return {};
    DrawFrameBase(frame, graphics.get());
    return base;
}

// One past the highest button number: with three bar buttons the numbers run from 0 to 4 and this
// gives 5.
int ButtonCount(const UploadFrame& frame) { return FrameBarFirst + static_cast<int>(frame.bar.size()); }

// Minimise and close cannot be disabled; testing for them first also keeps the index into bar from
// going negative. The upper end is not tested, so button must be below ButtonCount.
bool ButtonDisabled(const UploadFrame& frame, int button)
{
    return button >= FrameBarFirst && frame.bar[button - FrameBarFirst].disabled;
}

// Both switches occupy UploadLauncherRect, so one is shown exactly when the other is hidden.
// CubeportVisible is read anew at each paint, which is how the switch follows a toggle.
void ShowLauncherSwitch(const UploadFrame& frame)
{
    frame.launcher.ShowButton(frame.launcherCommands[0], CubeportVisible);
    frame.launcher.ShowButton(frame.launcherCommands[1], !CubeportVisible);
}

// Minimising is the main window's work, so it gets the dialog's handle in lParam; the other
// commands go to the dialog itself and come back through HandleFrame to ownHandle. SendMessageW
// returns after the command has been handled.
void ActOn(UploadFrame& frame, HWND window, int button)
{
    if (button == FrameMinimize)
        SendMessageW(MainWindow, WM_COMMAND, CommandMinimize, reinterpret_cast<LPARAM>(window));
    else if (button == FrameClose)
        SendMessageW(window, WM_COMMAND, frame.closeCommand, 0);
    else
        SendMessageW(window, WM_COMMAND, frame.bar[button - FrameBarFirst].command, 0);
}

INT_PTR HandleFrame(SkinDialog& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The cast holds because the UploadFrame constructor is what installs this handler.
    auto& frame = static_cast<UploadFrame&>(dialog);
    // The casts to short keep the sign: a low word of 0xFFFB is x = -5, left of the window, and
    // not 65531.
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const auto rectOf = [&frame](int button) { return UploadFrameButtonRect(frame, button); };
    switch (message) {
    case WM_INITDIALOG:
        frame.built = BuildUploadFrame(frame, window);
        break;
    case WM_PAINT:
        // The back buffer is redrawn whole, whatever part was invalidated. The message is answered
        // here, so ownHandle does not hear WM_PAINT.
        DrawUploadFrame(frame, frame.picture.get());
        ShowLauncherSwitch(frame);
        PaintOpaqueBackBuffer(window, frame.picture.get());
        return TRUE;
    case WM_LBUTTONDOWN:
        for (int button = 0; button < ButtonCount(frame); ++button) {
            // A disabled button takes no press, so a later release on it has nothing to act on.
            if (StrictlyInside(rectOf(button), point) && !ButtonDisabled(frame, button)) {
                frame.press.Press(button);
                const RECT rect = rectOf(button);
                InvalidateRect(window, &rect, FALSE);
                break;
            }
        }
        break;
    case WM_LBUTTONUP: {
        // Read before Release ends the press: a button let go outside its rectangle does not act,
        // but must still be repainted in its normal look.
        const int pressed = frame.press.pressed();
        const int act = frame.press.Release(point, rectOf);
        if (pressed >= 0) {
            const RECT rect = rectOf(pressed);
            InvalidateRect(window, &rect, FALSE);
        }
        if (act >= 0)
            ActOn(frame, window, act);
        break;
    }
    case WM_COMMAND: {
        const int command = LOWORD(wParam);
        // Unset commands are 0, so without the test for a non-zero command a WM_COMMAND numbered 0
        // would toggle the launcher in a dialog that has no switch.
        if (command && (command == frame.launcherCommands[0] || command == frame.launcherCommands[1])) {
            DialogCalls.toggleLauncher(window);
            InvalidateRect(window, nullptr, FALSE);
            return TRUE;
        }
        if (command && command == frame.minimizeCommand) {
            ActOn(frame, window, FrameMinimize);
            return TRUE;
        }
        break;
    }
    // The pictures go with the window, not with the UploadFrame object. ownHandle hears this
    // message afterwards, so it cannot draw the frame from them any more.
    case WM_DESTROY:
        for (const FramePicture& picture : FramePictures)
            (frame.*picture.slot).reset();
        // Gives up this frame's hold; the composed picture itself is kept for the next dialog that
        // builds its frame.
        frame.base.reset();
        for (BitmapPtr& looks : frame.minimizeLooks)
            looks.reset();
        for (BitmapPtr& looks : frame.closeLooks)
            looks.reset();
        frame.pieces = ThreePieceLooks{};
        frame.launcher.Clear();
        frame.picture.reset();
        break;
    default:
        break;
    }
    // The dialog's answer becomes the frame's; without a handler, FALSE leaves the message to the
    // default handling.
    return frame.ownHandle ? frame.ownHandle(frame, window, message, wParam, lParam) : FALSE;
}

bool PaintFrame(const SkinDialog& dialog, GpBitmap* target)
{
    return DrawUploadFrame(static_cast<const UploadFrame&>(dialog), target);
}

}  // namespace

// ---- Three-piece buttons ----

bool LoadThreePieceLooks(HMODULE module, ThreePieceLooks& looks)
{
    const struct {
        BitmapPtr* slot;
        const wchar_t* name;
    } rows[] = {
        {&looks.left[0], L"bt_l.png"},   {&looks.left[1], L"bt_l_p.png"},   {&looks.middle[0], L"bt_m.png"},
        {&looks.middle[1], L"bt_m_p.png"}, {&looks.right[0], L"bt_r.png"}, {&looks.right[1], L"bt_r_p.png"},
    };
    for (const auto& row : rows) {
        // The middles are widened once for the program's life: widening goes pixel by pixel.
        const bool middle = row.slot == &looks.middle[0] || row.slot == &looks.middle[1];
        *row.slot = middle ? KeptBuiltPicture(std::wstring(L"widened ") + row.name,
                                              [&] {
                                                  // Runs when no widened middle is kept yet. If the
                                                  // image does not load, WidenedPiece gets null and
                                                  // returns nothing, so the slot stays empty and the
                                                  // test below ends the loading.
                                                  const BitmapPtr piece = LoadSkin(module, row.name);
                                                  return WidenedPiece(piece.get(), ThreePieceMiddleWidth);
                                              })
                           : LoadSkin(module, row.name);
        if (!*row.slot)
            return false;
    }
    return true;
}

void DrawStretchedPiece(GpGraphics* graphics, GpBitmap* piece, int x, int y, int width)
{
    if (!graphics || !piece)
        return;
    const RECT size = GetBitmapRect(piece);
    const int pieceWidth = size.right - size.left, height = size.bottom - size.top;
    // A piece one column wide has nothing left once its last column is dropped.
    if (pieceWidth <= 1 || height <= 0)
        return;
    // Cuts at the right edge: at x 900 a width of 200 becomes 124. A piece that starts at or
    // beyond an edge ends with no size and is not drawn.
    if (x + width > PictureSize.cx)
        width = PictureSize.cx - x;
    const int drawnHeight = y + height > PictureSize.cy ? PictureSize.cy - y : height;
    if (width <= 0 || drawnHeight <= 0)
        return;
    const RECT source{0, 0, pieceWidth - 1, height};
    DrawBitmapOnGraphics(graphics, DrawTarget::Bitmap, PictureSize, RECT{x, y, x + width, y + drawnHeight}, piece,
                         &source, PlaceStretch);
}

// The three pieces abut without overlap: at x 698 the left cap covers 698 to 728, the middle 728
// to 823 and the right cap 823 to 853, where the next bar button begins.
void DrawThreePieceButton(GpGraphics* graphics, const ThreePieceLooks& looks, int x, int top, bool pressed)
{
    const int look = pressed ? 1 : 0;
    DrawPlaced(graphics, looks.middle[look].get(),
               RECT{x + ThreePieceCapWidth, top, x + ThreePieceCapWidth + ThreePieceMiddleWidth, top + ThreePieceHeight});
    DrawPlaced(graphics, looks.left[look].get(), RECT{x, top, x + ThreePieceCapWidth, top + ThreePieceHeight});
    const int right = x + ThreePieceCapWidth + ThreePieceMiddleWidth;
    DrawPlaced(graphics, looks.right[look].get(), RECT{right, top, right + ThreePieceCapWidth, top + ThreePieceHeight});
}

void DrawThreePieceCaption(GpGraphics* graphics, UINT text, float size, int x, int top, bool pressed)
{
    const std::wstring caption = text ? LoadText(text) : std::wstring();
    if (caption.empty() || SkinFontName.empty())
        return;
    const int width = static_cast<int>(MeasureDialogText(caption, size));
    RECT box = PopupTextBox(PopupText::Label, width, x);
    // PopupTextBox places its box for a button at PopupButtonTop; the shift carries it to this
    // button's top, so bar and pop-up captions are placed by the same rule.
    OffsetRect(&box, 0, top - PopupButtonTop);
    DrawDialogText(graphics, caption, pressed ? DialogPressedColor : DialogLabelColor, size, box);
}

// ---- The frame ----

int UploadBarSlot(int count, int index)
{
    constexpr int slots[] = {543, 698, 853};
    if (count <= 1)
        return slots[2];
    // Buttons fill the slots from the right: with a count of 2, first is 1, so index 0 lands on
    // 698 and index 1 on 853. More than three count as three, and an index beyond the last slot is
    // held at 853.
    const int first = 3 - (count > 3 ? 3 : count);
    const int slot = first + index;
    return slots[slot < 0 ? 0 : (slot > 2 ? 2 : slot)];
}

// Takes the handle and painter hooks for the frame, so a dialog deriving from it puts its own
// handler in ownHandle; replacing handle would cut off the building, painting and presses.
UploadFrame::UploadFrame()
{
    name = L"UploadFrame";
    handle = HandleFrame;
    painter = PaintFrame;
}

RECT UploadFrameButtonRect(const UploadFrame& frame, int button)
{
    if (button == FrameMinimize)
        return UploadMinimizeRect;
    if (button == FrameClose)
        return UploadCloseRect;
    const int count = static_cast<int>(frame.bar.size());
    const int index = button - FrameBarFirst;
    // A number outside the bar gives an empty rectangle, which no point lies strictly inside.
    if (index < 0 || index >= count)
        return RECT{};
    const int x = UploadBarSlot(count, index);
    return RECT{x, UploadBarTop, x + ThreePieceWidth, UploadBarTop + ThreePieceHeight};
}

bool BuildUploadFrame(UploadFrame& frame, HWND window)
{
    // The button places are fixed coordinates, so a window that does not cover SkinDialogRect
    // exactly is refused before anything is loaded.
    RECT placed{};
    if (!GetWindowRect(window, &placed) || !EqualRect(&placed, &SkinDialogRect))
        return false;
    // Forgets a press left from before, so that the first release in the new window cannot act on
    // it.
    frame.press.Drop();
    const HMODULE module = InstanceHandle;
    // The table's order: the buttons normal, then pressed, then the single pictures.
    const struct {
        BitmapPtr* slot;
        const wchar_t* name;
    } buttons[] = {
        {&frame.minimizeLooks[0], L"minimize_normal.png"}, {&frame.closeLooks[0], L"close_normal.png"},
        {&frame.minimizeLooks[1], L"minimize_press.png"},  {&frame.closeLooks[1], L"close_press.png"},
    };
    for (const auto& row : buttons)
        if (!(*row.slot = LoadSkin(module, row.name)))
            return false;
    if (!LoadThreePieceLooks(module, frame.pieces))
        return false;
    for (const FramePicture& picture : FramePictures)
        if (!(frame.*picture.slot = LoadSkin(module, picture.name)))
            return false;
    // Has to follow the loading above, since the base is composed from this frame's pictures. It
    // is kept under one name for all upload dialogs, so DrawFrameBase must not draw anything that
    // differs between them.
    frame.base = KeptBuiltPicture(L"upload frame base", [&frame] { return ComposeFrameBase(frame); });
    frame.picture = CreateFilledBitmap(PictureSize.cx, PictureSize.cy, 0xFF000000);
    if (!frame.base || !frame.picture)
        return false;
    // A dialog that leaves either command at 0 gets no launcher switch, and its frame still counts
    // as built.
    if (frame.launcherCommands[0] && frame.launcherCommands[1]) {
        const PanelButtonRow switches[] = {
            {frame.launcherCommands[0], UploadLauncherRect, {nullptr, L"windows_normal.png", L"windows_press.png"}, false},
            {frame.launcherCommands[1], UploadLauncherRect, {nullptr, L"cubeport_normal.png", L"cubeport_press.png"}, false},
        };
        for (const PanelButtonRow& row : switches)
            if (!frame.launcher.AddButton(window, frame.titleBar.get(), row))
                return false;
        ShowLauncherSwitch(frame);
    }
    return true;
}

bool DrawUploadFrame(const UploadFrame& frame, GpBitmap* target)
{
    // The copy goes first: pixels cannot be locked while a graphics object holds the picture.
    const bool copied = frame.base && target && CopyBitmapPixels(target, frame.base.get());
    GraphicsPtr graphics = target ? CreateGraphicsOnBitmap(target) : nullptr;
    if (!graphics)
        return false;
    GpGraphics* const g = graphics.get();
    // When the copy fails, the four pictures are drawn one by one; that begins with a black fill,
    // so nothing of the last paint shows through.
    if (!copied)
        DrawFrameBase(frame, g);
    DrawPlaced(g, frame.minimizeLooks[frame.press.IsPressed(FrameMinimize) ? 1 : 0].get(), UploadMinimizeRect);
    DrawPlaced(g, frame.closeLooks[frame.press.IsPressed(FrameClose) ? 1 : 0].get(), UploadCloseRect);
    for (int button = FrameBarFirst; button < ButtonCount(frame); ++button) {
        const RECT rect = UploadFrameButtonRect(frame, button);
        DrawThreePieceButton(g, frame.pieces, rect.left, rect.top, frame.press.IsPressed(button));
        // Laid over the button now, while the captions come in a later pass, so the caption of a
        // disabled button stands above the overlay.
        if (ButtonDisabled(frame, button))
            DrawPlaced(g, frame.disabledOverlay.get(), rect);
    }
    // Runs after the buttons and before the title and captions, so content may reach over a button
    // without hiding its text.
    if (frame.content)
        frame.content(frame, g);
    DrawDialogTitle(g, frame.subtitle);
    for (int button = FrameBarFirst; button < ButtonCount(frame); ++button) {
        const RECT rect = UploadFrameButtonRect(frame, button);
        const UploadBarButton& bar = frame.bar[button - FrameBarFirst];
        // The measured width loses its fraction before the comparison: with a captionRoom of 120,
        // a caption of 120.9 keeps the normal size and one of 121 takes the small one.
        const bool narrow = bar.smallCaptionSize > 0 && bar.caption &&
                           static_cast<int>(MeasureDialogText(LoadText(bar.caption), CaptionSize)) > bar.captionRoom;
        DrawThreePieceCaption(g, bar.caption, narrow ? bar.smallCaptionSize : CaptionSize, rect.left, rect.top,
                              frame.press.IsPressed(button));
    }
    // The list draws with a graphics object of its own, once the frame's has let go of the picture.
    graphics.reset();
    if (frame.list)
        frame.list->PaintToBitmap(target);
    return true;
}

// ---- What the dialogs with text fields share ----

bool LoadSkinPictures(std::initializer_list<SkinPictureRow> rows)
{
    for (const SkinPictureRow& row : rows)
        if (!(*row.slot = LoadSkin(InstanceHandle, row.name)))
            return false;
    return true;
}

void DialogKeyboard::Show(const RECT& place)
{
    // Asked for again at each call, even while shown, so a move to another field can give the
    // keyboard a new place.
    DialogCalls.showKeyboard(place.left, place.top, place.right, place.bottom);
    shown_ = true;
}

void DialogKeyboard::Hide()
{
    if (!shown_)
        return;
    // Cleared before the call, so a Hide reached from within hideKeyboard returns at once.
    shown_ = false;
    DialogCalls.hideKeyboard();
}
