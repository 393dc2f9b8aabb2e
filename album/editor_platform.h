// What the album editor's commands (the title bar's menu, saving, save-as, export) do to the world
// outside the editor, as one table tests replace parts of, and the capture of the screen that the
// busy pop-up shows behind itself. GUI thread only.
#pragma once

#include <windows.h>

#include "foundation/busy_popup.h"
#include "foundation/gdiplus_handles.h"

struct EditorTitleBarPlatform {
    // The skinned message box: the button pressed.
    int (*messageBox)(const wchar_t* text, HWND parent, int type);
    // The busy pop-up over the background (null: a capture of the screen).
    void (*showBusy)(GpBitmap* background, const wchar_t* text);
    void (*finishBusy)(const wchar_t* finalText, BusyEnd end);
    // Whether a busy pop-up is still up.
    bool (*busyPopupOpen)();
    // The tablet's launcher (GlideDeck) started, with "-stop" to hand back to the 3-D launcher.
    void (*startLauncher)(bool stop);
};
extern EditorTitleBarPlatform TitleBarPlatform;
EditorTitleBarPlatform DefaultTitleBarPlatform();

// The screen as it was before the last question, save or export of the editor: the background of
// the busy pop-up; null before the first and once released (with the title bar window).
GpBitmap* BusyBackground();
// Takes a new capture of the screen for it.
void CaptureBusyBackground();
void ReleaseBusyBackground();
