/*
 * Connects the choice dialogs to the session's functions and the new-album dialog, with two small
 * adapters for the stored accounts and the timer.
 */
#include "upload/upload_choice_seams.h"

#include "upload/upload_controller.h"
#include "upload/upload_dialogs.h"

namespace {

bool AnyStorageAccount()
{
    for (const UploadAccount& account : AccountStore().LoadAccounts())
        if (account.type == static_cast<int>(ServiceType::Storage))
            return true;
    return false;
}

// With no callback given, the ticks arrive as WM_TIMER messages.
UINT_PTR SetWindowTimer(HWND window, UINT_PTR id, UINT ms) { return SetTimer(window, id, ms, nullptr); }

}  // namespace

UploadChoiceSeams SystemUploadChoiceSeams()
{
    // The values are matched to the struct's fields by position.
    return UploadChoiceSeams{UploadAccountPicked,   ReloadUploadAccounts,   AnyStorageAccount,
                             UploadSessionAccount,  UploadAlbumChosen,      UploadAlbumChoiceLeft,
                             OpenNewAlbumDialog,    SetWindowTimer};
}

UploadChoiceSeams UploadChoiceCalls = SystemUploadChoiceSeams();
