// The upload's dialogs as the session (upload_controller.h) opens, fills and closes them. Each
// is a modeless dialog on the upload frame (upload_frame.h) over the whole screen, drawn over
// UploadDialogBackground; each Open function returns its window, or null when it could not be
// made (the caller then ends the session as failed). What the user does in them goes to the
// session's event functions (upload_controller.h). GUI thread only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "services/account_store.h"

// The accounts: one tile per stored account, the add and delete buttons.
HWND CreateUploadAccountsDialog(HWND owner);
// The accounts dialog lists the stored accounts again (after a deletion).
void ReloadUploadAccounts(HWND accountsDialog);
// The accounts dialog's button that is never shown, in which the services host their sign-in
// browser; null while the accounts dialog is closed.
constexpr int BrowserHostButtonId = 2404;
HWND UploadBrowserHostWindow();
// The service choice: one tile per service, for a new account.
HWND OpenServiceChoiceDialog(HWND owner);
// The log-in dialog for account, shown or made hidden (a stored account signs in without it).
HWND OpenUploadLoginDialog(HWND owner, const UploadAccount& account, bool visible);
// Shows the log-in dialog again, its fields filled with account's user name and password.
void RefillUploadLoginDialog(HWND loginDialog, const UploadAccount& account);
// The account deletion dialog: the stored accounts, each to be marked for deletion.
HWND OpenAccountDeletionDialog(HWND owner);
// The open deletion dialog's list after the accounts stored now (the accounts dialog reloads
// both): gone accounts slide out, and the dialog closes when none is left. False when no
// deletion dialog is open.
bool ReloadAccountDeletionList(const std::vector<UploadAccount>& stored);
// The album choice: entries as listed ("Default" first); a new album offered when allowed.
HWND OpenAlbumChoiceDialog(HWND owner, const std::vector<std::wstring>& entries, bool newAlbumEnabled);
// The new-album dialog: a name for a new album.
HWND OpenNewAlbumDialog(HWND owner);
