// The accounts dialog, the entry of every upload and the owner of the other upload dialogs: a
// tile per stored account (its service's icon with the user name on it), the add button (a new
// account: the service choice) and the delete button (the account deletion dialog), and the
// hidden button that hosts the services' sign-in browser. Closing it ends the upload: the 3-D
// window comes back, and the picked photos and the screen picture behind the upload are let go.
//
// Both the accounts dialog and the account deletion dialog list the accounts the same way: a
// 3 x 2 grid of tiles that pages left and right by a swipe. Each tile names its account by the
// list item's id, never by a position, so that a tap during a removal, or after a deletion has
// moved the others, reaches no other account than the one tapped.
//
// What the dialogs tell the session, and where the accounts come from, goes through one seam
// table (AccountsDialogCalls) that tests replace. GUI thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "foundation/gdiplus_handles.h"
#include "foundation/shell_state.h"
#include "foundation/skin_dialog.h"
#include "foundation/thumb_list.h"
#include "services/account_store.h"
#include "upload/upload_frame.h"

// ---- The account lists ----

constexpr RECT AccountListView{0, 143, 1024, 530};
constexpr RECT AccountListFirstCell{176, 143, 400, 336};  // cells of 224 x 193
constexpr int AccountListColumns = 3;
constexpr int AccountListRows = 2;
constexpr UINT AccountListClickMessage = 2136;
constexpr UINT AccountListDeleteMessage = 2138;
constexpr UINT_PTR AccountListTimer = 1;
constexpr int ServiceIconCount = 4;

enum class AccountListKind {
    Accounts,  // a tap picks the account
    Deletion,  // a tap, or a press on the tile's delete mark, asks to delete it
};

// A tile of a list: the item's id and the account it stands for.
struct AccountTile {
    uint64_t item = 0;
    UploadAccount account;
};
using AccountTiles = std::vector<AccountTile>;

// The list's places, grid, labels, timer and messages (no pictures): owner is the dialog.
void PlaceAccountList(CThumbList& list, HWND owner, AccountListKind kind);
// The list's pictures: its background, selection frame and edge shadows, and the deletion
// list's delete mark. False when one does not load.
bool LoadAccountListLooks(CThumbList& list, AccountListKind kind);
// The icon of a service type's accounts, null outside the services.
const wchar_t* ServiceIconName(int type);
// One tile per account in order: its service's icon (icons[type]) with the user name on it;
// the first page shown. An account of no known service gets no tile.
AccountTiles FillAccountList(CThumbList& list, const std::vector<UploadAccount>& accounts,
                             GpBitmap* const (&icons)[ServiceIconCount]);
// The account a list item stands for; null when the item is gone or going.
const UploadAccount* AccountOfItem(const AccountTiles& tiles, uint64_t item);
// The list after the accounts stored now. When they are the tiles' accounts less some, those
// tiles slide out of the list and true; else false and nothing changed (fill the list again).
bool RemoveGoneTiles(CThumbList& list, AccountTiles& tiles, const std::vector<UploadAccount>& stored);

// What both dialogs keep for their list: the line under the heading, the service icons, the
// list and its tiles.
struct AccountListParts {
    BitmapPtr dottedLine;
    BitmapPtr icons[ServiceIconCount];
    std::unique_ptr<CThumbList> list;
    AccountTiles tiles;
};
// The line and the icons; false when one does not load.
bool LoadAccountListParts(AccountListParts& parts);
// A new list of the accounts in place of the old one, drawn by the dialog's frame; false (the
// old one kept) when it cannot be made.
bool BuildAccountList(UploadFrame& frame, AccountListParts& parts, AccountListKind kind,
                      const std::vector<UploadAccount>& accounts);
// The heading ("choose an account") with the line under it.
void DrawAccountListHeading(GpGraphics* graphics, const AccountListParts& parts);
// The list's share of the dialog's mouse and timer messages, after the dialog's own buttons
// (a press that a button took does not reach the list).
void ForwardToAccountList(AccountListParts& parts, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Lets go of the list (the frame draws none) and the pictures.
void FreeAccountListParts(UploadFrame& frame, AccountListParts& parts);

// The one window of a list dialog. Its state is made for each window and kept until the next
// one is made: a command that closes the window may run inside the frame's handling of a press,
// which still reads the state once the window is gone.
template <typename Dialog>
struct SingleDialog {
    static inline std::unique_ptr<Dialog> state;

    // The open dialog, or null.
    static Dialog* Live() { return state && state->window ? state.get() : nullptr; }
    // Makes the window, not shown; null while one is open or when it cannot be made.
    static HWND Open(int templateId, HWND owner)
    {
        if (Live())
            return nullptr;
        state.reset(new (std::nothrow) Dialog);
        return state ? OpenSkinDialog(InstanceHandle, templateId, owner, *state) : nullptr;
    }
};

// ---- What the dialogs do outside ----

struct AccountsDialogSeams {
    // The stored accounts (AccountStore's LoadAccounts).
    std::vector<UploadAccount> (*loadAccounts)();
    // The session's events (upload_controller.h).
    void (*accountPicked)(const UploadAccount& account);
    void (*deletionRequested)(int number);
    void (*accountsClosed)();
    // The service choice for a new account (upload_dialogs.h).
    HWND (*openServiceChoice)(HWND owner);
};
AccountsDialogSeams SystemAccountsDialogSeams();
extern AccountsDialogSeams AccountsDialogCalls;
