// What the shell shares with the upload dialogs.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"
#include "foundation/ptr_containers.h"

// The log-in dialog (user-name edit 2401, password edit 2403); null while closed.
extern HWND UploadLoginDialog;
// The new-album dialog (name edit 1005); null while closed.
extern HWND UploadNewAlbumDialog;
// The accounts dialog opened by the upload command; null while closed.
extern HWND UploadAccountsDialog;
// The screen picture the accounts dialog draws behind its panel; the dialog owns it.
extern BitmapPtr UploadDialogBackground;
// Paths (UTF-16 texts) of the photos to upload, filled by the upload picker.
extern CPtrListCtrl UploadPathList;
// The paths of UploadPathList, copied: an upload session works on its own copy, which the list's
// release cannot pull from under a run.
std::vector<std::wstring> UploadPaths();
// The number of stored upload accounts.
extern int StoredAccountCount;

constexpr int LoginUserNameEditId = 2401;
constexpr int LoginPasswordEditId = 2403;
constexpr int NewAlbumNameEditId = 1005;
