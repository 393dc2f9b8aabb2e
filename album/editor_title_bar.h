// The album editor's title bar and menu strip: the caption, the three tabs, the launcher,
// minimise and close buttons (the dialog kit's chrome, foundation/chrome.h), and the New, Open,
// Save, Save as, Export and Print buttons.
// A child dialog of the editor window, drawn from its own back buffer. GUI thread only.
//
// Where the buttons lie and how presses change what is pressed: title_bar_input.h.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/gdiplus_handles.h"
#include "foundation/save_question.h"

// Loads the images and composes the menu strips and tab images; false when one is missing.
bool LoadTitleBarSkins();
void FreeTitleBarSkins();
// Redraws the back buffer; does not invalidate the window.
void RenderAlbumEditorTitleBar();
// Saves the album to its own file behind the busy pop-up; true when saved. The result stays on
// screen for a while unless closeAtOnce; a failure always stays.
bool SaveAlbumInPlace(bool closeAtOnce);
INT_PTR CALLBACK TitleBarDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Asks whether to save the open album's changes before a command lets go of it, through the
// title bar's message box, and saves it (SaveAlbumInPlace) or opens the save-as screen as told.
SaveQuestionOutcome AskToSaveAlbum(const std::wstring& question, bool closeAtOnce, WithoutFile withoutFile);

// The screen as it was before the last question or save of the title bar: the background of the
// busy pop-up; null before the first. Released with the title bar window.
GpBitmap* BusyBackground();

// Takes a new capture of the screen for the busy pop-up's background.
void CaptureBusyBackground();

// What the title bar and the album's saving do to the world outside the editor; tests replace
// the parts they watch.
struct EditorTitleBarPlatform {
    // The skinned message box: the button pressed.
    int (*messageBox)(const wchar_t* text, HWND parent, int type);
    // The busy pop-up over the background (null: a capture of the screen).
    void (*showBusy)(GpBitmap* background, const wchar_t* text);
    void (*finishBusy)(const wchar_t* finalText, bool showSuccess);
    // Whether a busy pop-up is still up.
    bool (*busyPopupOpen)();
    // The tablet's launcher (GlideDeck) started, with "-stop" to hand back to the 3-D launcher.
    void (*startLauncher)(bool stop);
};
extern EditorTitleBarPlatform TitleBarPlatform;
EditorTitleBarPlatform DefaultTitleBarPlatform();
