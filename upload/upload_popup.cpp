/*
 * Runs one pop-up window from its building to its destruction. WM_INITDIALOG prepares the
 * pictures, OpenUploadPopup starts the zoom, and each zoom tick goes through the rules code, whose
 * PopupTick tells RunTick what to draw, start or post. A button release or CloseUploadPopup leads
 * to BeginClosing, and the last closing tick posts the commands that end the window. UploadPopup
 * holds the state that the message handler and the owner's hooks share, and its phase decides what
 * each may do.
 */
#include "upload/upload_popup.h"

#include <cmath>

#include "foundation/dialog_parts.h"
#include "foundation/image_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/skin_cache.h"
#include "foundation/test_seams.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/resource_ids.h"

namespace {

constexpr UINT ZoomTickMs = 50;
constexpr UINT MarkTickMs = 500;
constexpr float TitleSize = 24;
constexpr float SecondLineSize = 12;
constexpr float LabelSize = 18;
constexpr SIZE PictureSize{1024, 600};

// Measured text widths become whole pixels by dropping the fraction, so 183.9 gives 183.
int Trunc(float value) { return static_cast<int>(std::trunc(value)); }

UINT_PTR SystemSetTimer(HWND window, UINT_PTR id, UINT ms) { return SetTimer(window, id, ms, nullptr); }

// Whether a zoom ends at its first tick, drawing no frame (a test seam: a driven run waits
// through dozens of pop-ups).
bool QuickZoom()
{
    static const bool quick = TestSeamNumber(L"PICTOVA_TEST_UPLOAD_POPUP_QUICK").value_or(0) == 1;
    return quick;
}

// Draws the panel as it stands on the screen, with the pressed button (-1: none).
void DrawPanel(const UploadPopup& popup, GpGraphics* graphics, int pressed)
{
    const PopupMember& member = PopupMemberOf(popup.kind);
    if (popup.panelPicture)
        DrawBitmapOnGraphics(graphics, DrawTarget::Bitmap, PictureSize, PopupPanelRect, popup.panelPicture.get(),
                             nullptr, PlaceFit);
    for (int i = 0; i < member.buttons; ++i)
        DrawThreePieceButton(graphics, popup.pieces, PopupButtonX(member.buttons, i), PopupButtonTop, i == pressed);
    if (SkinFontName.empty())
        return;
    const std::wstring title = LoadText(member.title);
    const struct {
        const std::wstring& text;
        float size;
        PopupText place;
    } lines[] = {{title, TitleSize, PopupText::Title}, {popup.secondLine, SecondLineSize, PopupText::SecondLine}};
    for (const auto& line : lines) {
        if (line.text.empty())
            continue;
        // The measured width centres the box: 201 pixels give a title box from 412 to 613.
        const int width = Trunc(MeasureDialogText(line.text, line.size));
        DrawDialogText(graphics, line.text, DialogLabelColor, line.size, PopupTextBox(line.place, width));
    }
    for (int i = 0; i < member.buttons; ++i)
        DrawThreePieceCaption(graphics, member.labels[i], LabelSize, PopupButtonX(member.buttons, i), PopupButtonTop,
                              i == pressed);
}

// The picture beneath, darkened, into target (1024 x 600).
void DrawDarkenedBeneath(const UploadPopup& popup, GpBitmap* target)
{
    FillRectOnBitmap(target, 0xFF000000, SkinDialogRect);
    if (popup.beneath)
        DrawSkinDialogPicture(*popup.beneath, target);
    else if (popup.beneathPicture)
        DrawBitmapOnBitmap(target, SkinDialogRect, popup.beneathPicture, nullptr, PlaceCopy);
    // Comes last so that it covers whichever picture was drawn; at alpha 200 a channel of 255
    // drops to about 55.
    DrawVeil(target, PopupVeil);
}

// Prepares what the zoom and the paints need, in order of dependence: the skin parts, the panel
// drawn from them, the darkened screen, the stage cut from it and the back buffer. False leaves
// the popup partly filled; WM_INITDIALOG then ends it and WM_DESTROY frees what was made.
bool BuildPopup(UploadPopup& popup)
{
    popup.animation = NewPopupAnimation(PopupMemberOf(popup.kind).buttons);
    popup.markCount = 0;
    if (!(popup.panelPicture = LoadCachedSkinImage(MessagePanel.image, InstanceHandle)) ||
        !LoadThreePieceLooks(InstanceHandle, popup.pieces))
        return false;
    // The panel at full size, drawn where it stands on the screen less its corner.
    popup.panelImage = CreateFilledBitmap(PopupPanelRect.right - PopupPanelRect.left,
                                          PopupPanelRect.bottom - PopupPanelRect.top, 0);
    const GraphicsPtr panel = popup.panelImage ? CreateGraphicsOnBitmap(popup.panelImage.get()) : nullptr;
    if (!panel)
        return false;
    // DrawPanel works in screen coordinates, so the origin moves by (-137, -125): a lone button at
    // (435, 305) lands at (298, 180) in the 750 x 350 image.
    gp::GdipTranslateWorldTransform(panel.get(), -static_cast<float>(PopupPanelRect.left),
                                    -static_cast<float>(PopupPanelRect.top), Gdiplus::MatrixOrderPrepend);
    DrawPanel(popup, panel.get(), -1);
    popup.darkened = CreateFilledBitmap(PictureSize.cx, PictureSize.cy, 0xFF000000);
    if (!popup.darkened)
        return false;
    DrawDarkenedBeneath(popup, popup.darkened.get());
    // Each zoom frame starts from this piece, which also erases the frame before it.
    popup.stage = CropBitmap(popup.darkened.get(), PopupStageRect.left, PopupStageRect.top, PopupStageRect.right,
                             PopupStageRect.bottom);
    popup.picture = CreateFilledBitmap(PictureSize.cx, PictureSize.cy, 0xFF000000);
    if (!popup.stage || !popup.picture)
        return false;
    // Measured once, since the kind and so the title stay the same. A missing font is no failure:
    // StepMark then draws nothing.
    if (!SkinFontName.empty())
        popup.markStart = WaitingMarkStart(Trunc(MeasureDialogText(LoadText(PopupMemberOf(popup.kind).title), TitleSize)));
    return true;
}

// Composes background and panel off screen and copies them over in one step, so that no half-drawn
// frame shows. It draws on the window directly, outside WM_PAINT; panel is in the stage's
// coordinates.
void DrawZoomFrame(const UploadPopup& popup, HWND window, const RECT& panel)
{
    const int width = PopupStageRect.right - PopupStageRect.left, height = PopupStageRect.bottom - PopupStageRect.top;
    const BitmapPtr frame = CreateFilledBitmap(width, height, 0xFF000000);
    if (!frame)
        return;
    if (popup.stage)
        DrawBitmapOnBitmap(frame.get(), RECT{0, 0, width, height}, popup.stage.get(), nullptr, PlaceCopy);
    if (popup.panelImage)
        DrawBitmapOnBitmap(frame.get(), panel, popup.panelImage.get(), nullptr, PlaceStretch);
    const WindowDC dc(window);
    if (dc)
        DrawBitmapOnDC(dc.get(), frame.get(), nullptr, PlaceCopy, PopupStageRect);
}

void RunTick(UploadPopup& popup, HWND window, const PopupTick& tick);

// Starts the zoom's timer; a timer that cannot be set ends the zoom at once.
void StartZoom(UploadPopup& popup, HWND window, PopupTimer timer)
{
    if (popup.setTimer(window, timer, QuickZoom() ? USER_TIMER_MINIMUM : ZoomTickMs))
        return;
    RunTick(popup, window, FinishPopupZoom(popup.animation));
}

void StopMark(UploadPopup& popup, HWND window)
{
    // A WM_TIMER already queued survives KillTimer; StepMark's own phase check drops it.
    KillTimer(window, PopupMarkTimer);
    popup.markCount = 0;
}

void BeginClosing(UploadPopup& popup, HWND window, int command)
{
    // Either zoom timer steps whatever zoom is running, so an opening timer left alive would speed
    // up the closing.
    KillTimer(window, PopupOpenTimer);
    StopMark(popup, window);
    // The phase must change before StartZoom: if the timer fails, FinishPopupZoom reads it to tell
    // a closing from an opening.
    StartPopupClosing(popup.animation, command);
    StartZoom(popup, window, PopupCloseTimer);
}

void RunTick(UploadPopup& popup, HWND window, const PopupTick& tick)
{
    if (tick.drawFrame)
        DrawZoomFrame(popup, window, tick.frame);
    if (tick.opened) {
        KillTimer(window, PopupOpenTimer);
        InvalidateRect(window, nullptr, FALSE);
        if (PopupMemberOf(popup.kind).waitingMark) {
            popup.markCount = 0;
            popup.setTimer(window, PopupMarkTimer, MarkTickMs);
        }
        // Called last, because the hook may hold or close the pop-up, and the mark's timer must be
        // set by then to be stopped.
        if (popup.opened)
            popup.opened(popup);
    }
    if (tick.closed) {
        KillTimer(window, PopupCloseTimer);
        // Posted messages keep their order, so act handles the action before the window is
        // destroyed. An action of 0, such as the No button's, posts only the destroy command.
        if (tick.action > 0)
            PostMessageW(window, WM_COMMAND, tick.action, 0);
        PostMessageW(window, WM_COMMAND, PopupMemberOf(popup.kind).destroyCommand, 0);
    }
}

// Adds one dot per tick straight onto the window. The dots are not in popup.picture, so a repaint
// of their box removes them, which is how the seventh tick ends the round after about 3.5 seconds.
void StepMark(UploadPopup& popup, HWND window)
{
    if (popup.animation.phase != PopupPhase::Open || SkinFontName.empty())
        return;
    const int dot = Trunc(MeasureDialogText(L".", TitleSize));
    const WaitingMarkBox tick = WaitingMarkTick(popup.markCount, popup.markStart, dot, RightToLeft);
    if (tick.wipe) {
        InvalidateRect(window, &tick.box, FALSE);
        popup.markCount = 0;
        return;
    }
    const WindowDC dc(window);
    if (dc)
        DrawTextOnDC(DialogLabelColor, SkinFontName.c_str(), TitleSize, RightToLeft, tick.box, dc.get(), L".");
    ++popup.markCount;
}

INT_PTR HandlePopup(SkinDialog& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& popup = static_cast<UploadPopup&>(dialog);
    // The signed casts keep points left of or above the window negative: 0xFFFB reads as -5, not
    // 65531.
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
    case WM_INITDIALOG: {
        RECT placed{};
        // The boxes are fixed screen coordinates, so the window must match SkinDialogRect exactly
        // before anything is built.
        popup.built = GetWindowRect(window, &placed) && EqualRect(&placed, &SkinDialogRect) && BuildPopup(popup);
        if (!popup.built) {
            // A pop-up that cannot show itself ends as its first button would (the confirmation
            // says it was not built), so that nothing waits on it.
            const int command = popup.kind == UploadPopupKind::DeleteConfirmation ? UploadCommandConfirmNotBuilt
                                                                                 : PopupMemberOf(popup.kind).actionCommand;
            // Set before OpenUploadPopup gets control back, so that it starts no zoom and
            // CloseUploadPopup does nothing.
            popup.animation.phase = PopupPhase::Closed;
            PostMessageW(window, WM_COMMAND, command, 0);
            PostMessageW(window, WM_COMMAND, PopupMemberOf(popup.kind).destroyCommand, 0);
        }
        return TRUE;
    }
    case WM_PAINT: {
        if (popup.picture) {
            if (!popup.darkened || !CopyBitmapPixels(popup.picture.get(), popup.darkened.get()))
                DrawDarkenedBeneath(popup, popup.picture.get());
            const PopupPhase phase = popup.animation.phase;
            // During a zoom the panel is left out, since DrawZoomFrame draws it; painted here it
            // would flash at full size.
            if (phase == PopupPhase::Open || phase == PopupPhase::Holding) {
                const GraphicsPtr graphics = CreateGraphicsOnBitmap(popup.picture.get());
                if (graphics)
                    DrawPanel(popup, graphics.get(), popup.animation.press.pressed());
            }
        }
        PaintOpaqueBackBuffer(window, popup.picture.get());
        return TRUE;
    }
    case WM_TIMER:
        if (wParam == PopupMarkTimer)
            StepMark(popup, window);
        else if (wParam == PopupOpenTimer || wParam == PopupCloseTimer)
            RunTick(popup, window, QuickZoom() ? FinishPopupZoom(popup.animation) : StepPopup(popup.animation));
        return FALSE;
    case WM_LBUTTONDOWN:
        if (PressPopup(popup.animation, point)) {
            InvalidateRect(window, nullptr, FALSE);
            UpdateWindow(window);
        }
        return FALSE;
    case WM_LBUTTONUP: {
        const PopupRelease release = ReleasePopup(popup.animation, point);
        if (release.redraw >= 0) {
            const RECT button = PopupButtonRect(popup.animation.buttons, release.redraw);
            InvalidateRect(window, &button, FALSE);
        }
        if (release.act >= 0 && popup.released)
            popup.released(popup, release.act);
        // The phase is read again after the hook: if the hook held or closed the pop-up, a second
        // closing here would replace its command.
        if (release.act >= 0 && popup.animation.phase == PopupPhase::Open)
            BeginClosing(popup, window, PopupButtonCommand(popup.kind, release.act));
        return FALSE;
    }
    case WM_COMMAND: {
        const int command = LOWORD(wParam);
        if (command == PopupMemberOf(popup.kind).destroyCommand)
            DestroyWindow(window);
        else if (command && popup.act)
            popup.act(popup, command);
        return FALSE;
    }
    // The state outlives the window, so timers and pictures are let go here and not left to its
    // destructor; the opener's fields stay.
    case WM_DESTROY:
        KillTimer(window, PopupOpenTimer);
        KillTimer(window, PopupCloseTimer);
        KillTimer(window, PopupMarkTimer);
        popup.panelPicture.reset();
        popup.panelImage.reset();
        popup.stage.reset();
        popup.darkened.reset();
        popup.picture.reset();
        popup.pieces = ThreePieceLooks{};
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

UploadPopup::UploadPopup(UploadPopupKind kind) : kind(kind)
{
    name = L"UploadPopup";
    handle = HandlePopup;
    setTimer = SystemSetTimer;
    animation = NewPopupAnimation(PopupMemberOf(kind).buttons);
}

int PopupButtonCommand(UploadPopupKind kind, int button)
{
    if (button == 0)
        return PopupMemberOf(kind).actionCommand;
    return kind == UploadPopupKind::Failure ? UploadCommandFailRetry : 0;
}

int UploadPopupTemplate(UploadPopupKind kind)
{
    switch (kind) {
    case UploadPopupKind::Failure:
        return DialogUploadFail;
    case UploadPopupKind::Progress:
        return DialogUploadProgress;
    case UploadPopupKind::Finished:
        return DialogUploadDone;
    case UploadPopupKind::DeleteConfirmation:
        return DialogUploadDeleteConfirm;
    default:
        return DialogUploadConnect;
    }
}

HWND OpenUploadPopup(UploadPopup& popup, HWND owner)
{
    const HWND window = OpenSkinDialog(InstanceHandle, UploadPopupTemplate(popup.kind), owner, popup);
    if (!window)
        return nullptr;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    if (popup.animation.phase == PopupPhase::Opening)
        StartZoom(popup, window, PopupOpenTimer);
    return window;
}

void CloseUploadPopup(UploadPopup& popup, int command)
{
    // Opening and holding pop-ups are closed too; the closing then starts from the full-size
    // panel, even if the opening had only reached 40 %.
    const PopupPhase phase = popup.animation.phase;
    if (!popup.window || phase == PopupPhase::Closing || phase == PopupPhase::Closed)
        return;
    BeginClosing(popup, popup.window, command);
}

void HoldUploadPopup(UploadPopup& popup)
{
    if (!popup.window)
        return;
    // During an opening this cuts the zoom short for good, so the opened hook is not called; a
    // closing under way keeps its own timer and goes on.
    KillTimer(popup.window, PopupOpenTimer);
    StopMark(popup, popup.window);
    HoldPopup(popup.animation);
    InvalidateRect(popup.window, nullptr, FALSE);
}
