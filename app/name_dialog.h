// The name-entry dialog: a full-screen skinned dialog over the darkened screen with one text
// field, OK, Cancel and a button that calls up the soft keyboard. The name typed is meant to
// become the name of a file or folder: a character Windows refuses in file names is taken
// out the moment it is typed (with a beep), and OK refuses, with a message, a name Windows
// would not take in the folder it is for (file_name_rules.h).
//
// GUI thread only; one dialog at a time. It runs in a nested loop of its own, so the caller
// waits in ShowNameDialog until the dialog is gone.
#pragma once

#include <windows.h>
#include <string>

#include "foundation/gdiplus_handles.h"
#include "foundation/name_field.h"

// The most characters the field takes.
constexpr size_t NameDialogMaxChars = NameFieldMaxChars;

// Before ShowNameDialog: the name offered (cut to NameDialogMaxChars). Afterwards: the
// name typed when the dialog was closed with OK, else empty.
extern std::wstring NameDialogText;
// 1 when the dialog was closed with OK, else 0 (also when it could not open).
extern int NameDialogOk;

// Where the name will be used: the folder (empty when not known yet) and what follows the
// name in the file's name (".alb"; empty for a folder). OK refuses a name whose path would
// not fit the system's limit.
struct NameTarget {
    std::wstring folder;
    std::wstring extension;
};

// Where the dialog's parts go on the screen, for a field frame fieldHeight pixels high (the
// height of its left end picture) and with or without an icon left of the field.
struct NameDialogLayout {
    RECT panel;
    RECT icon;      // empty without an icon
    RECT field;     // the frame drawn around the text field
    RECT edit;      // the text field itself
    RECT keyboard;  // the keyboard button at the field's right end
    RECT ok;
    RECT cancel;
};
NameDialogLayout LayoutNameDialog(bool withIcon, int fieldHeight);

// Where the keyboard button places the soft keyboard: across the lower screen.
constexpr RECT NameDialogKeyboardPlace{0, 315, 1024, 562};

// What the dialog does outside its own window (the soft keyboard, a beep for a refused
// character, the message box) goes through DialogCalls (foundation/dialog_seams.h).

// Shows the dialog over the owner with NameDialogText in the field and the icon (may be
// null; the dialog owns it from now on) left of the field, hides the 3-D window while it is
// open, and returns NameDialogOk once the dialog has closed.
int ShowNameDialog(HWND owner, BitmapPtr icon, const NameTarget& target = NameTarget());

// The dialog asking for a new folder's name in the folder, with the new-folder icon: true with
// the name typed (name offers it and receives it), false when cancelled.
bool AskNewFolderName(HWND owner, const std::wstring& folder, std::wstring& name);
