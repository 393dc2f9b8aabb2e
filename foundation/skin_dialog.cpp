/*
 * Links a window to its SkinDialog struct through DWLP_USER and gives the two ways of opening the
 * same procedure. SkinDialogProc finds the struct and calls Dispatch inside GuardedCall; Dispatch
 * does what must come before the dialog's handler, calls it, and steps in for WM_CLOSE and
 * WM_PAINT when it returned FALSE. WM_NCDESTROY cuts the link and calls the closed hook last,
 * because the struct may be gone after it.
 */
#include "foundation/skin_dialog.h"

#include "foundation/dialog_parts.h"
#include "foundation/guarded_call.h"
#include "foundation/image_helpers.h"
#include "foundation/test_seams.h"

namespace {

// Null for messages that arrive before WM_INITDIALOG, such as WM_SETFONT, and after WM_NCDESTROY
// has cleared the user data; the procedure then returns FALSE.
SkinDialog* DialogOf(HWND window, UINT message, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        return reinterpret_cast<SkinDialog*>(lParam);
    }
    return reinterpret_cast<SkinDialog*>(GetWindowLongPtrW(window, DWLP_USER));
}

INT_PTR Dispatch(SkinDialog& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        dialog.window = window;
        SetWindowPos(window, nullptr, SkinDialogRect.left, SkinDialogRect.top, SkinDialogRect.right - SkinDialogRect.left,
                     SkinDialogRect.bottom - SkinDialogRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case WM_ERASEBKGND:
        // A dialog procedure's return value only says that the message was handled; the answer for
        // the sender goes into DWLP_MSGRESULT.
        SetWindowLongPtrW(window, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_CTLCOLORDLG:
        // WM_CTLCOLORDLG is an exception to that rule: the returned value itself is the brush.
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    default:
        break;
    }
    const INT_PTR handled = dialog.handle ? dialog.handle(dialog, window, message, wParam, lParam) : FALSE;
    // A modal box must end with EndDialog, so its handler has to answer WM_CLOSE with a nonzero
    // value to keep DestroyWindow from running.
    if (message == WM_CLOSE && !handled) {
        DestroyWindow(window);
        return TRUE;
    }
    if (message == WM_PAINT && !handled) {
        PaintBackBuffer(window, dialog.picture.get());
        return TRUE;
    }
    return handled;
}

INT_PTR CALLBACK SkinDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SkinDialog* const dialog = DialogOf(window, message, lParam);
    if (!dialog)
        return FALSE;
    // Copied before the call, since the struct may be deleted while Dispatch runs and closeUnbuilt
    // must then not read it.
    const bool closeOnFault = dialog->closeOnFault;
    // Sent at WM_INITDIALOG, so the close is handled before the create call returns; posted at
    // other messages, so the current one finishes first.
    const auto closeUnbuilt = [window, message, closeOnFault] {
        if (message == WM_INITDIALOG)
            SendMessageW(window, WM_CLOSE, 0, 0);
        else if (closeOnFault)
            PostMessageW(window, WM_CLOSE, 0, 0);
        return INT_PTR{FALSE};
    };
    const INT_PTR result =
        GuardedCall(dialog->name, closeUnbuilt, [&] { return Dispatch(*dialog, window, message, wParam, lParam); });
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, DWLP_USER, 0);
        dialog->window = nullptr;
        if (dialog->closed)
            GuardedCall(dialog->name, [&] { dialog->closed(*dialog); });
    }
    return result;
}

}  // namespace

HWND OpenSkinDialog(HINSTANCE instance, int templateId, HWND parent, SkinDialog& dialog)
{
    const HWND window = CreateDialogParamW(instance, MAKEINTRESOURCEW(templateId), parent, SkinDialogProc,
                                           reinterpret_cast<LPARAM>(&dialog));
    // The state is not read here: a dialog that closed while it was made may have let go of it
    // already (its closed hook); the window's user data names it while the window is its.
    return window && IsWindow(window) &&
                   GetWindowLongPtrW(window, DWLP_USER) == reinterpret_cast<LONG_PTR>(&dialog)
               ? window
               : nullptr;
}

INT_PTR RunSkinDialogBox(HINSTANCE instance, int templateId, HWND parent, SkinDialog& dialog)
{
    // The system's modal loop: its messages are not measured as the GUI thread's steps, nor
    // counted in the step that opened the box.
    const TestSeamGuiWait loop(nullptr);
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(templateId), parent, SkinDialogProc,
                           reinterpret_cast<LPARAM>(&dialog));
}

bool DrawSkinDialogPicture(const SkinDialog& dialog, GpBitmap* target)
{
    // A painter decides alone: when it returns false, the picture is not tried.
    if (dialog.painter)
        return dialog.painter(dialog, target);
    if (!dialog.picture || !target)
        return false;
    DrawBitmapOnBitmap(target, SkinDialogRect, dialog.picture.get(), nullptr, PlaceCopy);
    return true;
}
