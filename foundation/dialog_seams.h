// What the skinned dialogs do to the world outside their windows: one table of function
// pointers that every dialog calls through and that tests replace (keep a copy, put in your own
// members, put the copy back). GUI thread only.
#pragma once

#include <windows.h>

#include "foundation/gdiplus_handles.h"

struct DialogSeams {
    // The skinned message box (foundation/skin_message_box.h): the button pressed.
    int (*messageBox)(const wchar_t* text, HWND parent, int type);
    // The whole screen as it is, the picture under a dialog that darkens it; null on failure.
    BitmapPtr (*captureScreen)();
    // The soft keyboard (foundation/soft_keyboard.h) shown in the rectangle, and hidden.
    HRESULT (*showKeyboard)(int left, int top, int right, int bottom);
    LRESULT (*hideKeyboard)();
    // A refused character was taken out of a field.
    void (*beep)();
    // The launcher switch of a dialog's title bar (ToggleDialogLauncher, dialog_parts.h).
    void (*toggleLauncher)(HWND dialog);
    // Whether the machine has a connection to the Internet.
    bool (*connected)();
};

// The system's: ShowSkinMessageBox, CaptureScreenBitmap, the soft keyboards, MessageBeep,
// ToggleDialogLauncher and InternetGetConnectedState.
DialogSeams SystemDialogSeams();
extern DialogSeams DialogCalls;
