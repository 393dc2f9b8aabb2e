/*
 * Works out the pop-up's numbers and moves its animation on without touching a window. The table
 * gives each kind its texts, buttons and commands, and the rectangle functions place panel,
 * buttons, texts and dots. PopupAnimation carries the state between calls: presses count only in
 * Open, StepPopup and FinishPopupZoom lead Opening to Open and Closing to Closed, and the caller
 * carries out what the returned tick or release says.
 */
#include "upload/upload_popup_rules.h"

#include <cmath>

#include "foundation/dialog_kit.h"
#include "foundation/program_messages.h"
#include "resources/text_ids.h"

namespace {

// The panel's place on the stage at each frame of the opening.
constexpr RECT ZoomRows[PopupZoomFrames] = {
    {338, 158, 488, 228},  // 20 %
    {263, 123, 563, 263},  // 40 %
    {188, 88, 638, 298},   // 60 %
    {113, 53, 713, 333},   // 80 %
    {38, 18, 788, 368},    // 100 %
    {0, 0, 825, 385},      // 110 %
    {19, 9, 806, 376},     // about 105 %
    {38, 18, 788, 368},    // 100 %: the panel on its place
};

// The first entry doubles as PopupMemberOf's fallback for None, which has no entry of its own.
constexpr PopupMember Members[] = {
    {UploadPopupKind::Connecting, 1, TextConnecting, {TextCancel, 0}, true, UploadCommandConnectCancelled,
     UploadCommandConnectDestroy},
    {UploadPopupKind::Failure, 2, TextUploadFailed, {TextCancel, TextTryAgain}, false, UploadCommandFailGiveUp,
     UploadCommandFailDestroy},
    {UploadPopupKind::Progress, 1, TextUploading, {TextCancel, 0}, true, UploadCommandProgressCancelled,
     UploadCommandProgressDestroy},
    {UploadPopupKind::Finished, 1, TextDone, {TextOk, 0}, false, UploadCommandDoneClose, UploadCommandDoneDestroy},
    {UploadPopupKind::DeleteConfirmation, 2, TextConfirmDelete, {TextYes, TextNo}, false,
     UploadCommandDeleteConfirmed, UploadCommandConfirmDestroy},
};

constexpr int ScreenWidth = 1024;
constexpr int TextCentre = 512;
constexpr int MarkTop = 220;
constexpr int MarkBottom = 270;
constexpr int DotOverlap = 10;

}  // namespace

const PopupMember& PopupMemberOf(UploadPopupKind kind)
{
    for (const PopupMember& member : Members)
        if (member.kind == kind)
            return member;
    return Members[0];
}

RECT PopupZoomRect(int step, bool closing)
{
    if (step < 0)
        step = 0;
    if (step >= PopupZoomFrames)
        step = PopupZoomFrames - 1;
    // Closing step 2 reads row 5, so the panel swells to 110 % before it shrinks; its last frame,
    // step 7, is the 20 % row.
    return ZoomRows[closing ? PopupZoomFrames - 1 - step : step];
}

int PopupButtonX(int count, int index)
{
    if (count <= 1)
        return 435;
    // Two buttons span 347 to 502 and 522 to 677, leaving 20 pixels between them, centred on 512.
    return index == 0 ? 347 : 522;
}

RECT PopupButtonRect(int count, int index)
{
    const int x = PopupButtonX(count, index);
    return {x, PopupButtonTop, x + PopupButtonWidth, PopupButtonBottom};
}

int PopupButtonAt(int count, POINT point)
{
    for (int i = 0; i < count; ++i)
        if (StrictlyInside(PopupButtonRect(count, i), point))
            return i;
    return -1;
}

RECT PopupTextBox(PopupText text, int width, int buttonX)
{
    switch (text) {
    case PopupText::Title: {
        const int left = TextCentre - static_cast<int>(std::trunc(width * 0.5));
        return {left, 220, left + width, 270};
    }
    case PopupText::SecondLine: {
        const int left = TextCentre - static_cast<int>(std::trunc(width * 0.5));
        return {left, 243, left + width, 293};
    }
    case PopupText::Label:
        break;
    }
    // On a button at 435 a label 175 wide starts at 425, ten pixels left of it.
    const int left = buttonX + (PopupButtonWidth - width) / 2;  // truncates toward zero
    return {left, PopupButtonTop, left + width, PopupButtonBottom};
}

int WaitingMarkStart(int titleWidth)
{
    // Must round as the title's box does, so that the result is that box's right edge: 201 gives
    // 412 + 201 = 613.
    return TextCentre - static_cast<int>(std::trunc(titleWidth * 0.5)) + titleWidth;
}

WaitingMarkBox WaitingMarkTick(int count, int start, int dotWidth, bool rightToLeft)
{
    WaitingMarkBox tick{};
    int width;
    if (count >= WaitingMarkTicks - 1) {
        tick.wipe = true;
        width = 6 * dotWidth;
        tick.box = {start - 5, MarkTop, start + width - 5, MarkBottom};
    } else {
        const int k = count < 0 ? 0 : count;
        width = dotWidth;
        const int shift = DotOverlap * (k + 1);
        // With start 600 and a dot 12 wide, the first two dots get 590 to 602 and 592 to 604.
        tick.box = {start + k * dotWidth - shift, MarkTop, start + (k + 1) * dotWidth - shift, MarkBottom};
    }
    if (rightToLeft) {
        // The new left comes from the old right edge, before that is overwritten: 590 to 602
        // becomes 422 to 434.
        tick.box.left = static_cast<int>(std::trunc(static_cast<double>(ScreenWidth) - tick.box.right));
        tick.box.right = tick.box.left + width;
    }
    return tick;
}

PopupAnimation NewPopupAnimation(int buttons)
{
    PopupAnimation popup;
    popup.buttons = buttons < 1 ? 1 : (buttons > 2 ? 2 : buttons);
    popup.press = PressTracker{};
    return popup;
}

PopupTick StepPopup(PopupAnimation& popup)
{
    PopupTick tick;
    const bool closing = popup.phase == PopupPhase::Closing;
    if (popup.phase != PopupPhase::Opening && !closing)
        return tick;  // a late tick of a stopped timer
    // step names the next frame to draw, so after frames 0 to 7 it stands at 8 and this call ends
    // the zoom instead.
    if (popup.step >= PopupZoomFrames)
        return FinishPopupZoom(popup);
    tick.drawFrame = true;
    tick.frame = PopupZoomRect(popup.step, closing);
    ++popup.step;
    return tick;
}

PopupTick FinishPopupZoom(PopupAnimation& popup)
{
    PopupTick tick;
    popup.step = 0;
    // In the other phases the tick stays empty, so ending a zoom twice does not report it opened
    // or closed again.
    if (popup.phase == PopupPhase::Opening) {
        popup.phase = PopupPhase::Open;
        tick.opened = true;
    } else if (popup.phase == PopupPhase::Closing) {
        popup.phase = PopupPhase::Closed;
        tick.closed = true;
        tick.action = popup.action;
    }
    return tick;
}

void StartPopupClosing(PopupAnimation& popup, int action)
{
    if (popup.phase == PopupPhase::Closed)
        return;
    popup.phase = PopupPhase::Closing;
    popup.step = 0;
    popup.action = action;
}

void HoldPopup(PopupAnimation& popup)
{
    // A closing under way is left alone; holding it would stop its steps before its commands are
    // posted.
    if (popup.phase == PopupPhase::Open || popup.phase == PopupPhase::Opening)
        popup.phase = PopupPhase::Holding;
}

bool PressPopup(PopupAnimation& popup, POINT point)
{
    if (popup.phase != PopupPhase::Open)
        return false;
    const int button = PopupButtonAt(popup.buttons, point);
    if (button < 0)
        return false;
    popup.press.Press(button);
    return true;
}

PopupRelease ReleasePopup(PopupAnimation& popup, POINT point)
{
    PopupRelease release;
    // Taken before the phase is looked at, so that a release while holding or closing also reaches
    // the tracker.
    const int pressed = popup.press.Take();
    if (pressed < 0)
        return release;
    // Once an action is under way (holding or closing), a late release only lets the button go.
    if (popup.phase == PopupPhase::Open && StrictlyInside(PopupButtonRect(popup.buttons, pressed), point))
        release.act = pressed;
    else
        release.redraw = pressed;
    return release;
}
