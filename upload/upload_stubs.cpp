// Stand-ins until the upload's windows and session are built.
#include "upload/upload_controller.h"
#include "upload/upload_dialogs.h"

HWND CreateUploadAccountsDialog(HWND) { return nullptr; }
void ReloadUploadAccounts(HWND) {}
HWND OpenServiceChoiceDialog(HWND) { return nullptr; }
HWND OpenUploadLoginDialog(HWND, const UploadAccount&, bool) { return nullptr; }
void RefillUploadLoginDialog(HWND, const UploadAccount&) {}
HWND OpenAccountDeletionDialog(HWND) { return nullptr; }
HWND OpenAlbumChoiceDialog(HWND, const std::vector<std::wstring>&, bool) { return nullptr; }
HWND OpenNewAlbumDialog(HWND) { return nullptr; }
