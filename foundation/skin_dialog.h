// A full-screen skinned dialog: a window made from a dialog template, covering the 1024 x 600
// screen, that the program paints itself from its pictures.
//
// Its state is one plain struct deriving from SkinDialog. OpenSkinDialog passes the struct's
// pointer through the create parameter into the window's user data; one guarded procedure then
// hands each message to the struct's handle function. The kit answers what every such dialog
// answers alike: the window goes to (0, 0) at 1024 x 600 before the dialog's own WM_INITDIALOG,
// the background is never erased (the paint covers it), the dialog's colour brush is the null
// brush, and WM_CLOSE destroys the window unless the dialog handles it. An exception leaving
// the dialog's handler is caught (guarded_call.h); at WM_INITDIALOG the dialog then closes, as
// when a picture is missing.
//
// The dialog's seams (message boxes, screen captures, the launcher) are one table of function
// pointers beside its state, which tests replace. See foundation/dialog_kit.h for the steps.
// GUI thread only.
#pragma once

#include <windows.h>

#include "foundation/gdiplus_handles.h"

struct SkinDialog;
using SkinDialogHandler = INT_PTR (*)(SkinDialog& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct SkinDialog {
    const wchar_t* name = L"SkinDialog";  // the procedure's name in the guard's report
    SkinDialogHandler handle = nullptr;   // the dialog's own messages; FALSE for the default
    HWND window = nullptr;                // from WM_INITDIALOG until the window is gone
};

constexpr RECT SkinDialogRect{0, 0, 1024, 600};

// What a dialog does to the world outside it; a dialog keeps one table of these (with more
// members of its own where it needs them), and tests replace them.
struct SkinDialogSeams {
    // The skinned message box: the button pressed.
    int (*messageBox)(const wchar_t* text, HWND parent, int type);
    // The whole screen as it is, the picture under a dialog that darkens it; null on failure.
    BitmapPtr (*captureScreen)();
};
SkinDialogSeams DefaultSkinDialogSeams();

// Creates the dialog, modeless and not yet shown, from the program's template; null when it
// could not be made or closed itself while it was set up. The state must outlive the window.
HWND OpenSkinDialog(HINSTANCE instance, int templateId, HWND parent, SkinDialog& dialog);
