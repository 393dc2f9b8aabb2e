// A full-screen skinned dialog: a window made from a dialog template, covering the 1024 x 600
// screen, that the program paints itself from its pictures.
//
// Its state is one plain struct deriving from SkinDialog. OpenSkinDialog (modeless window) or
// RunSkinDialogBox (the dialog manager's modal box) passes the struct's pointer through the
// create parameter into the window's user data; one guarded procedure then hands each message
// to the struct's handle function. The kit answers what every such dialog answers alike: the
// window goes to (0, 0) at 1024 x 600 before the dialog's own WM_INITDIALOG, the background is
// never erased (the paint covers it), the dialog's colour brush is the null brush, WM_PAINT
// shows the dialog's picture, and WM_CLOSE destroys the window, each unless the dialog handles
// the message itself. An exception leaving the dialog's handler is caught (guarded_call.h); at
// WM_INITDIALOG (or at any message, with closeOnFault) the dialog then closes, as when a
// picture is missing.
//
// What a dialog does outside its window goes through the one seam table of dialog_seams.h.
// See foundation/dialog_kit.h for the steps. GUI thread (the thread that made the window) only.
#pragma once

#include <windows.h>

#include "foundation/dialog_kit.h"
#include "foundation/gdiplus_handles.h"

struct SkinDialog;
using SkinDialogHandler = INT_PTR (*)(SkinDialog& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct SkinDialog {
    const wchar_t* name = L"SkinDialog";  // the procedure's name in the guard's report
    SkinDialogHandler handle = nullptr;   // the dialog's own messages; FALSE for the default
    HWND window = nullptr;                // from WM_INITDIALOG until the window is gone
    // The dialog's whole 1024 x 600 picture as the window shows it; the kit's WM_PAINT draws it.
    BitmapPtr picture;
    // The painter: draws the dialog's whole picture into target, a 1024 x 600 bitmap, so that a
    // pop-up over the dialog can draw it beneath itself while the dialog is hidden. False when
    // it could not. Null: the picture above is drawn.
    bool (*painter)(const SkinDialog& dialog, GpBitmap* target) = nullptr;
    // Called once the window is gone (WM_NCDESTROY): a modeless dialog's owner lets go of the
    // state here, or opens the next dialog. The state may be deleted in it.
    void (*closed)(SkinDialog& dialog) = nullptr;
    // Whether an exception at any message closes the dialog (else only at WM_INITDIALOG).
    bool closeOnFault = false;
};

// Draws the dialog's whole picture into target (1024 x 600): by its painter, else its picture.
bool DrawSkinDialogPicture(const SkinDialog& dialog, GpBitmap* target);

// Creates the dialog, modeless and not yet shown, from the program's template; null when it
// could not be made or closed itself while it was set up. The state must outlive the window.
HWND OpenSkinDialog(HINSTANCE instance, int templateId, HWND parent, SkinDialog& dialog);

// Runs the dialog as the dialog manager's modal box (DialogBoxParam): the value given to
// EndDialog, or -1 (0 with no template) when it could not be made.
INT_PTR RunSkinDialogBox(HINSTANCE instance, int templateId, HWND parent, SkinDialog& dialog);
