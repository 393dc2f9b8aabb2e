// One upload pop-up window, for every member of the family (upload_popup_rules.h): a modeless
// dialog over the whole screen that shows the picture of the dialog beneath darkened, and on it a
// 750 x 350 panel with a title, perhaps a second line, and one or two three-piece buttons.
//
// The panel zooms open on timer 1 (50 ms a frame) from the opener, and zooms shut on timer 2 once
// a button is released inside itself or the owner closes it; the action's command is posted to the
// pop-up itself only when the closing has ended, then its destroy command. A timer that cannot be
// set ends its zoom at once, so a pop-up is always usable or gone. The connecting and progress
// pop-ups show the waiting mark (timer 3, 500 ms) while open. GUI thread only.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/gdiplus_handles.h"
#include "foundation/skin_dialog.h"
#include "upload/upload_frame.h"
#include "upload/upload_popup_rules.h"

// The veil over the picture beneath a pop-up: black at alpha 200.
constexpr Gdiplus::ARGB PopupVeil = 0xC8000000;

// The timers of a pop-up window.
enum PopupTimer : UINT_PTR { PopupOpenTimer = 1, PopupCloseTimer = 2, PopupMarkTimer = 3 };

struct UploadPopup;
// The pop-up's action: a command of its member's posted to itself at the end of the closing.
using UploadPopupAction = void (*)(UploadPopup& popup, int command);

struct UploadPopup : SkinDialog {
    explicit UploadPopup(UploadPopupKind kind);

    // ---- Filled in by the opener ----
    UploadPopupKind kind;
    // The picture beneath: the painter of the dialog beneath, else this picture copied 1:1 (the
    // screen as the upload found it); black with neither.
    const SkinDialog* beneath = nullptr;
    GpBitmap* beneathPicture = nullptr;
    std::wstring secondLine;
    UploadPopupAction act = nullptr;          // the action commands (not the destroy command)
    void (*opened)(UploadPopup& popup) = nullptr;  // the opening has ended
    // A button was released inside itself, before the closing starts: the owner may hold the
    // pop-up (HoldUploadPopup) or close it itself (CloseUploadPopup); otherwise it closes.
    void (*released)(UploadPopup& popup, int button) = nullptr;
    // SetTimer; tests put in one that fails.
    UINT_PTR (*setTimer)(HWND window, UINT_PTR id, UINT ms) = nullptr;

    // ---- The pop-up's own ----
    PopupAnimation animation;
    BitmapPtr panelPicture, panelImage, stage;
    // The picture beneath darkened, made once when the pop-up is built: each paint starts from a
    // copy of it (what lies beneath does not change while the pop-up covers it).
    BitmapPtr darkened;
    ThreePieceLooks pieces;
    int markCount = 0;
    int markStart = 0;
    bool built = false;
};

// The command a release inside button (0 or 1) of kind ends in; 0 when the button only closes.
int PopupButtonCommand(UploadPopupKind kind, int button);
// The template the kind's window is made from.
int UploadPopupTemplate(UploadPopupKind kind);

// Makes the pop-up over owner, shows it and starts its opening; null when it could not be made.
// The state must outlive the window (its closed hook may let go of it).
HWND OpenUploadPopup(UploadPopup& popup, HWND owner);
// The owner ends the pop-up (a log-in or a run has ended): the closing starts and ends in command
// (0: none). Nothing once the closing has begun.
void CloseUploadPopup(UploadPopup& popup, int command);
// The panel stays, without its waiting mark and taking no presses, until CloseUploadPopup.
void HoldUploadPopup(UploadPopup& popup);
