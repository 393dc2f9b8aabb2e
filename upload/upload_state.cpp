/*
 * Holds the window handles, path list and account count that the shell and the upload dialogs
 * share.
 */
#include "upload/upload_state.h"

#include "album/photo_basket.h"

HWND UploadLoginDialog = nullptr;
HWND UploadNewAlbumDialog = nullptr;
HWND UploadAccountsDialog = nullptr;
BitmapPtr UploadDialogBackground;
CPtrListCtrl UploadPathList;
int StoredAccountCount = 0;

std::vector<std::wstring> UploadPaths()
{
    return PathListCopy(&UploadPathList);
}
