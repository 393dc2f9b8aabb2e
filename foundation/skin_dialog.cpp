#include "foundation/skin_dialog.h"

#include "foundation/guarded_call.h"
#include "foundation/imaging.h"
#include "foundation/skin_message_box.h"

namespace {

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
        SetWindowLongPtrW(window, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_CTLCOLORDLG:
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    default:
        break;
    }
    const INT_PTR handled = dialog.handle ? dialog.handle(dialog, window, message, wParam, lParam) : FALSE;
    if (message == WM_CLOSE && !handled) {
        DestroyWindow(window);
        return TRUE;
    }
    return handled;
}

INT_PTR CALLBACK SkinDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SkinDialog* const dialog = DialogOf(window, message, lParam);
    if (!dialog)
        return FALSE;
    const auto closeUnbuilt = [window, message] {
        if (message == WM_INITDIALOG)
            SendMessageW(window, WM_CLOSE, 0, 0);
        return INT_PTR{FALSE};
    };
    const INT_PTR result =
        GuardedCall(dialog->name, closeUnbuilt, [&] { return Dispatch(*dialog, window, message, wParam, lParam); });
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, DWLP_USER, 0);
        dialog->window = nullptr;
    }
    return result;
}

}  // namespace

HWND OpenSkinDialog(HINSTANCE instance, int templateId, HWND parent, SkinDialog& dialog)
{
    const HWND window = CreateDialogParamW(instance, MAKEINTRESOURCEW(templateId), parent, SkinDialogProc,
                                           reinterpret_cast<LPARAM>(&dialog));
    return window && IsWindow(window) && dialog.window == window ? window : nullptr;
}

SkinDialogSeams DefaultSkinDialogSeams() { return SkinDialogSeams{ShowSkinMessageBox, CaptureScreenBitmap}; }
