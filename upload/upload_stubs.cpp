// Stand-ins until the upload's windows and session are built.
#include "upload/upload_controller.h"
#include "upload/upload_dialogs.h"

// Reports that no session started, in step with UploadSessionRunning, which also answers false.
// The calls without a result ignore their arguments and change nothing; UploadSessionAccount gives
// a default-made account.
bool StartUploadSession(HWND) { return false; }
bool UploadSessionRunning() { return false; }
UploadAccount UploadSessionAccount() { return {}; }
void UploadAccountPicked(const UploadAccount&) {}
void UploadLoginSubmitted(const std::wstring&, const std::wstring&, bool) {}
void UploadLoginLeft() {}
void UploadAlbumChosen(int) {}
void UploadAlbumChoiceLeft() {}
void UploadAlbumCreated(const std::wstring&) {}
void UploadDeletionRequested(int) {}
void UploadAccountsClosed() {}
void EndUploadAtExit() {}
