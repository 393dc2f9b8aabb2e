#include "upload/upload_state.h"

HWND UploadLoginDialog = nullptr;
HWND UploadNewAlbumDialog = nullptr;
HWND UploadAccountsDialog = nullptr;
BitmapPtr UploadDialogBackground;
CPtrListCtrl UploadPathList;
int StoredAccountCount = 0;

// The upload dialogs are not part of this build yet.
HWND CreateUploadAccountsDialog(HWND) { return nullptr; }
