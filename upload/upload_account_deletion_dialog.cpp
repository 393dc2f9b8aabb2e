/*
 * Shows the stored accounts as tiles that can be deleted, using the list helpers it shares with
 * the accounts dialog. A tap or a press on a delete mark comes back from the list as a message
 * carrying the item's id, which is turned into an account number and passed to
 * AccountsDialogCalls. Nothing is removed here at that point: the tiles change only when
 * ReloadAccountDeletionList is called with the accounts still stored.
 */
#include "upload/upload_account_deletion_dialog.h"

#include <memory>
#include <new>

#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/test_seams.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"
#include "upload/upload_accounts_dialog.h"
#include "upload/upload_dialogs.h"
#include "upload/upload_frame.h"

namespace {

struct DeletionDialog : UploadFrame {
    DeletionDialog();

    AccountListParts parts;
};

using TheDialog = SingleDialog<DeletionDialog>;

void DrawDeletionContent(const UploadFrame& frame, GpGraphics* graphics)
{
    DrawAccountListHeading(graphics, static_cast<const DeletionDialog&>(frame).parts);
}

// A tile was tapped or its delete mark pressed: the session asks the user and deletes it.
void OnDeleteAsked(DeletionDialog& dialog, uint64_t item)
{
    // The pointer leads into the tiles, which a reload during the deletion request may change, so
    // only the number is kept. An item without a tile gives -1 and is ignored.
    const UploadAccount* account = AccountOfItem(dialog.parts.tiles, item);
    const int number = account ? account->number : -1;
    if (dialog.parts.list)
        dialog.parts.list->ClearSelection();
    if (number >= 0)
        AccountsDialogCalls.deletionRequested(number);
}

INT_PTR HandleDeletion(SkinDialog& base, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& dialog = static_cast<DeletionDialog&>(base);
    switch (message) {
    case WM_INITDIALOG:
        if (!dialog.built || !LoadAccountListParts(dialog.parts) ||
            !BuildAccountList(dialog, dialog.parts, AccountListKind::Deletion, AccountsDialogCalls.loadAccounts()))
            DestroyWindow(window);  // the opener gets no window
        return TRUE;
    case WM_LBUTTONDOWN:
        if (dialog.press.pressed() < 0)  // not taken by the frame's buttons
            ForwardToAccountList(dialog.parts, window, message, wParam, lParam);
        return TRUE;
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_TIMER:
        ForwardToAccountList(dialog.parts, window, message, wParam, lParam);
        return TRUE;
    case AccountListClickMessage:
    case AccountListDeleteMessage:
        OnDeleteAsked(dialog, static_cast<uint64_t>(lParam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        // Sent on as the back command, so that both buttons close the dialog along one path.
        case UploadCommandDeletionClose:
            SendMessageW(window, WM_COMMAND, UploadCommandDeletionBack, 0);
            return TRUE;
        case UploadCommandDeletionBack:
            if (const HWND owner = GetWindow(window, GW_OWNER))
                InvalidateRect(owner, nullptr, FALSE);
            DestroyWindow(window);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_DESTROY:
        // Also runs when WM_INITDIALOG gave up halfway, so the parts may be only partly loaded.
        FreeAccountListParts(dialog, dialog.parts);
        TestSeamMark(L"account-deletion closed");
        return FALSE;
    default:
        return FALSE;
    }
}

DeletionDialog::DeletionDialog()
{
    name = L"UploadAccountDeletionDialog";
    minimizeCommand = UploadCommandDeletionMinimize;
    closeCommand = UploadCommandDeletionClose;
    launcherCommands[0] = 223;
    launcherCommands[1] = 224;
    subtitle = TextUpload;
    bar = {{UploadCommandDeletionBack, TextBack}};
    ownHandle = HandleDeletion;
    content = DrawDeletionContent;
}

}  // namespace

HWND OpenAccountDeletionDialog(HWND owner)
{
    return TheDialog::Open(DialogUploadAccountDeletion, owner);
}

// The result tells the caller whether this dialog was open, even if the reload has emptied it and
// its closing is already posted.
bool ReloadAccountDeletionList(const std::vector<UploadAccount>& stored)
{
    DeletionDialog* const dialog = TheDialog::Live();
    if (!dialog)
        return false;
    AccountListParts& parts = dialog->parts;
    // Gone tiles slide out where possible; if the stored accounts differ in any other way, the
    // list is built anew.
    if (!parts.list || !RemoveGoneTiles(*parts.list, parts.tiles, stored))
        BuildAccountList(*dialog, parts, AccountListKind::Deletion, stored);
    InvalidateRect(dialog->window, nullptr, FALSE);
    // Posted, not sent, so the dialog is not destroyed while the caller's reload is still running.
    if (parts.tiles.empty())
        PostMessageW(dialog->window, WM_COMMAND, UploadCommandDeletionBack, 0);
    return true;
}
