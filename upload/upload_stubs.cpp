// Stand-ins until the upload's windows and session are built.
#include "upload/upload_controller.h"
#include "upload/upload_dialogs.h"

HWND CreateUploadAccountsDialog(HWND) { return nullptr; }
void ReloadUploadAccounts(HWND) {}
HWND OpenAccountDeletionDialog(HWND) { return nullptr; }
