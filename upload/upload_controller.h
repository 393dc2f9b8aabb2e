// The one upload session of the program: it runs UploadSession (upload_session.h), opens the
// dialogs and pop-ups it asks for, and runs the network steps on the session's worker. The
// dialogs tell it what the user does through the functions below. GUI thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "services/account_store.h"
#include "services/web_sign_in.h"
#include "upload/storage_session.h"
#include "upload/upload_clients.h"
#include "upload/upload_popup.h"
#include "upload/upload_session.h"

// Command 1004: the picked photos (UploadPathList) go to an upload; owner is the main window.
// Refused (false, nothing opens) while a session runs or when no photo was picked.
bool StartUploadSession(HWND owner);
bool UploadSessionRunning();
// The running session's account (the album choice shows its service and user name); an empty
// account when no session runs.
UploadAccount UploadSessionAccount();

// A stored account was picked (accounts dialog), or a service chosen for a new one (service
// choice: number -1).
void UploadAccountPicked(const UploadAccount& account);
// The log-in button, with the fields' texts and the "remember me" box.
void UploadLoginSubmitted(const std::wstring& user, const std::wstring& password, bool remember);
// Back or close of the log-in dialog.
void UploadLoginLeft();
// The album choice's upload button with the chosen entry (0 = "Default"); its back button.
void UploadAlbumChosen(int index);
void UploadAlbumChoiceLeft();
// The new-album dialog's OK with the typed name.
void UploadAlbumCreated(const std::wstring& name);
// The account deletion dialog marked account number for deletion.
void UploadDeletionRequested(int number);
// The accounts dialog was closed by the user.
void UploadAccountsClosed();
// The program ends: the session's work is cancelled; only a storage tool still running is waited
// for, while it is ended (at most ServiceStopMs).
void EndUploadAtExit();

// ---- What the controller reaches outside itself; tests put their own members in ----

// The dialogs' Open functions (upload_dialogs.h) as the controller calls them.
struct UploadDialogCalls {
    HWND (*createAccounts)(HWND owner);
    void (*reloadAccounts)(HWND accountsDialog);
    HWND (*openServiceChoice)(HWND owner);
    HWND (*openLogin)(HWND owner, const UploadAccount& account, bool visible);
    void (*refillLogin)(HWND loginDialog, const UploadAccount& account);
    HWND (*openAlbumChoice)(HWND owner, const std::vector<std::wstring>& entries, bool newAlbumEnabled);
    // The pop-ups' timers (null: SetTimer); a test's that fails ends every zoom at once.
    UINT_PTR (*popupTimer)(HWND window, UINT_PTR id, UINT ms);
};
// The dialogs of upload_dialogs.h.
UploadDialogCalls SystemUploadDialogCalls();
extern UploadDialogCalls UploadDialogs;

// Where the sessions keep their accounts and find the services: the program's key, its services'
// settings and its storage tool; tests their own. A null storage function: the program's tool.
struct UploadServiceSetup {
    AccountStore store;
    UploadClientSettings clients;
    StorageSessionConfig (*storage)(HWND notify, UINT message);
    // The hidden browser of a web sign-in (the WebBrowser control); tests a scripted one.
    SignInBrowserFactory browser{};
};
UploadServiceSetup ProgramUploadServices();
extern UploadServiceSetup UploadServices;

// The web sign-in of a client the session made (Flickr, Facebook), given to it before its
// Attach: its browser from UploadServices.browser, its calls on the session's worker, each
// holding client until it ends. No runner while no session runs (the sign-in then refuses).
WebSignInSetup UploadWebSignIn(std::weak_ptr<void> client);

// What the session stands at; none while no upload runs. For tests and diagnostics.
SessionState UploadSessionState();
// The progress pop-up's line as the session keeps it.
std::wstring UploadProgressLine();
// The pop-up of kind while its window exists; null otherwise.
UploadPopup* OpenedUploadPopup(UploadPopupKind kind);
