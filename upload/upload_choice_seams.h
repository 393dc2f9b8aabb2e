// What the service choice and the album choice tell the rest of the upload, as one table of
// function pointers that tests replace (keep a copy, put in your own members, put the copy
// back). The system's table calls the session's event functions (upload_controller.h) and the
// other dialogs' Open functions (upload_dialogs.h). GUI thread only.
#pragma once

#include <windows.h>

#include "services/account_store.h"

struct UploadChoiceSeams {
    // A service's tile: a new account of that service (number -1).
    void (*accountPicked)(const UploadAccount& account);
    // The service choice's back: the accounts dialog lists the stored accounts again.
    void (*reloadAccounts)(HWND accountsDialog);
    // Whether an account of the online storage is stored (its tile then takes no touches).
    bool (*storageAccountStored)();
    // The running session's account: the album choice's title and header.
    UploadAccount (*sessionAccount)();
    // The album choice's upload button with the chosen entry (0 = "Default"), and its back.
    void (*albumChosen)(int index);
    void (*albumChoiceLeft)();
    // The new-album dialog over the album choice.
    HWND (*openNewAlbum)(HWND owner);
    // SetTimer for the tiles' animation; a timer that cannot be set picks the tile at once.
    UINT_PTR (*setTimer)(HWND window, UINT_PTR id, UINT ms);
};

UploadChoiceSeams SystemUploadChoiceSeams();
extern UploadChoiceSeams UploadChoiceCalls;
