// The upload pop-ups' rules as numbers, callable without a window: the zoom that opens and closes
// a pop-up, the boxes of the waiting mark (mirrored right to left), the places of the texts, the
// one or two buttons with their strict hit test (the release decides), and the animation's state,
// which runs the closing button's action only when the closing has ended.
//
// A pop-up covers the 1024 x 600 screen; its 750 x 350 panel sits at (137, 125). The zoom draws on
// a stage of 825 x 385 at (99, 107), in the stage's coordinates.
#pragma once

#include <windows.h>

#include "foundation/dialog_kit.h"

enum class UploadPopupKind { None, Connecting, Failure, Progress, Finished, DeleteConfirmation };

constexpr RECT PopupStageRect{99, 107, 924, 492};
constexpr RECT PopupPanelRect{137, 125, 887, 475};

// ---- Members ----

// What each pop-up shows and how it ends. Text numbers are the language module's; 0 for none.
struct PopupMember {
    UploadPopupKind kind;
    int buttons;              // 1 or 2
    UINT title;
    UINT labels[2];           // the buttons' captions, first to second
    bool waitingMark;         // dots grow behind the title while the pop-up is open
    int actionCommand;        // sent or posted to itself at the end of its closing (the first button's)
    int destroyCommand;       // posted to itself last
};
// The member of kind; the connecting pop-up's for None.
const PopupMember& PopupMemberOf(UploadPopupKind kind);

// ---- Zoom ----

// Frames of one zoom; the tick after the last frame ends the animation.
constexpr int PopupZoomFrames = 8;
// Where the panel is drawn on the stage at frame step (0..7): opening grows from 20 % through an
// overshoot of 110 % to 100 %; closing runs the same rows backwards.
RECT PopupZoomRect(int step, bool closing);

// ---- Buttons ----

constexpr int PopupButtonWidth = 155;  // left cap 30, middle 95, right cap 30
constexpr int PopupButtonTop = 305;
constexpr int PopupButtonBottom = 375;
// The x of button index of a pop-up with count buttons (1 or 2): 435 alone, else 347 and 522.
int PopupButtonX(int count, int index);
RECT PopupButtonRect(int count, int index);
// The button strictly inside which the point lies (no edge counts), -1 for none.
int PopupButtonAt(int count, POINT point);

// ---- Texts ----

enum class PopupText { Title, SecondLine, Label };
// The box a text measured width pixels wide is drawn into on the screen: the title (size 24) and
// the second line (size 12) centred on 512, a label (size 18) centred on its button, starting
// left of it when wider than the button. buttonX is the label's button's x.
RECT PopupTextBox(PopupText text, int width, int buttonX = 0);

// ---- Waiting mark ----

// Ticks of one round: six dots, then one tick that wipes them.
constexpr int WaitingMarkTicks = 7;
// Where the dots start: the right end of the title measured titleWidth pixels wide.
int WaitingMarkStart(int titleWidth);
struct WaitingMarkBox {
    bool wipe;  // false: draw one dot in box; true: invalidate box, the next paint has no dots
    RECT box;
};
// The tick of count (0..6): dot k at start + k*dot - 10*(k+1), each overlapping the previous by
// 10 pixels; count 6 wipes all six. Right to left, every box is mirrored on the screen's width.
WaitingMarkBox WaitingMarkTick(int count, int start, int dotWidth, bool rightToLeft);

// ---- Animation and presses ----

enum class PopupPhase {
    Opening,  // the zoom grows; presses are refused
    Open,     // presses are taken
    Holding,  // an action was asked for and waits on outside work before the closing may start
    Closing,  // the zoom shrinks; presses are refused
    Closed,   // the closing ended: the action ran, the window goes
};

struct PopupAnimation {
    int buttons = 1;
    PopupPhase phase = PopupPhase::Opening;
    int step = 0;
    int action = -1;         // what the closing ends in; the pop-up's own numbering, -1 none
    PressTracker press;
};

// A new pop-up with count buttons, at the start of its opening.
PopupAnimation NewPopupAnimation(int buttons);

struct PopupTick {
    bool drawFrame = false;  // draw the panel into frame on the stage
    RECT frame{};
    bool opened = false;     // the opening ended on this tick (the timer stops)
    bool closed = false;     // the closing ended on this tick (the timer stops): run action
    int action = -1;
};
// One tick of the animation timer. The ninth tick of a zoom draws nothing and ends it.
PopupTick StepPopup(PopupAnimation& popup);
// Ends a running zoom at once, as its last tick would: for a timer that cannot be set, so that
// every pop-up ends usable (open) or gone (closed).
PopupTick FinishPopupZoom(PopupAnimation& popup);

// Starts the closing with the action to run at its end; a second call restarts the zoom from its
// first frame and its action replaces the first. Nothing once closed.
void StartPopupClosing(PopupAnimation& popup, int action);
// The panel stays without taking presses until StartPopupClosing (a cancel waiting on a worker).
void HoldPopup(PopupAnimation& popup);

// Button-down: presses only while open; true when a button became pressed (repaint it).
bool PressPopup(PopupAnimation& popup, POINT point);
struct PopupRelease {
    int act = -1;     // the button released strictly inside itself: its action
    int redraw = -1;  // the pressed button released elsewhere: draw it normal again
};
// Button-up, never refused: the pressed button acts only when the release is strictly inside it
// while the pop-up is open; a release after the closing began acts on nothing.
PopupRelease ReleasePopup(PopupAnimation& popup, POINT point);
