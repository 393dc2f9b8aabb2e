/*
 * Holds the account list shared by the accounts and deletion dialogs, and the accounts dialog
 * itself. BuildAccountList creates a thumbnail list and fills it with one tile per account that
 * has a service icon; AccountTiles links each list item's id to its account, so a click message
 * can be traced back. The dialog acts on the outside through AccountsDialogCalls, and the session
 * answers a change of the stored accounts by calling ReloadUploadAccounts, which updates both
 * dialogs from one reading of the store. Destroying the accounts dialog also releases the upload's
 * shared background and path list.
 */
#include "upload/upload_accounts_dialog.h"

#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <new>

#include "album/photo_basket.h"
#include "foundation/dialog_parts.h"
#include "foundation/file_kind.h"
#include "foundation/image_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/test_seams.h"
#include "foundation/skin_cache.h"
#include "foundation/texts.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"
#include "scene/render_device.h"
#include "upload/upload_controller.h"
#include "upload/upload_dialogs.h"
#include "upload/upload_frame.h"
#include "upload/upload_state.h"

// ---- The account lists ----

namespace {

constexpr int ThumbLeft = 37, ThumbTop = 28, ThumbSize = 150;
constexpr int LabelInset = 8, LabelHeight = 25;
constexpr int LabelSize = 12;
constexpr UINT ListTimerMs = 50;
constexpr POINT DeleteMarkPlace{163, 15};
constexpr unsigned AccountItemKind = 2047;

// The user name counts too, so an account renamed under the same number is a different one and
// makes RemoveGoneTiles refuse.
bool SameAccount(const UploadAccount& a, const UploadAccount& b)
{
    return a.number == b.number && a.type == b.type && a.userName == b.userName;
}

}  // namespace

// Both kinds share the same layout; only the deletion list gets a delete message and a place for
// the mark. Pictures are set separately, by LoadAccountListLooks.
void PlaceAccountList(CThumbList& list, HWND owner, AccountListKind kind)
{
    list.Init(owner);
    list.rightToLeft = RightToLeft ? 1 : 0;
    list.SetLabelFont(LabelSize, DialogLabelColor);
    list.listRect = AccountListView;
    list.viewRect = AccountListView;
    list.firstCellRect = AccountListFirstCell;
    list.thumbOffsetX = ThumbLeft;
    list.thumbOffsetY = ThumbTop;
    list.thumbWidth = ThumbSize;
    list.thumbHeight = ThumbSize;
    list.labelInsetX = LabelInset;
    list.labelOffsetY = LabelInset;
    list.labelHeight = LabelHeight;
    list.labelsShown = 1;
    list.animTimerId = AccountListTimer;
    list.animInterval = ListTimerMs;
    list.clickMessage = AccountListClickMessage;
    if (kind == AccountListKind::Deletion) {
        list.deleteMessage = AccountListDeleteMessage;
        // Only a press on the mark sends the delete message; a tap elsewhere on the tile sends the
        // click message, which the deletion dialog treats alike.
        list.deleteOnIconOnly = 1;
        list.deleteIconX = DeleteMarkPlace.x;
        list.deleteIconY = DeleteMarkPlace.y;
    }
    list.SetGrid(AccountListColumns, AccountListRows);
}

// Stops at the first picture that fails, and the caller then drops the whole list.
bool LoadAccountListLooks(CThumbList& list, AccountListKind kind)
{
    const bool deletion = kind == AccountListKind::Deletion;
    return list.SetBackground(L"bg_panel_02.png") &&
           list.SetFocusImages(deletion ? L"Upload_Focus.png" : L"Upload_Item_Focus.png", nullptr) &&
           list.SetEdgeShadows(L"Upload_Mask_l.png", L"Upload_Mask_r.png") &&
           (!deletion || list.SetDeleteIcon(DeleteMarkPlace.x, DeleteMarkPlace.y));
}

// The account type is the index: 1 gives flickr.png, while -1 gives null. FillAccountList relies
// on the null to skip types that it could not look up in its icons.
const wchar_t* ServiceIconName(int type)
{
    constexpr const wchar_t* names[ServiceIconCount] = {L"tavo.png", L"flickr.png", L"facebook.png", L"google.png"};
    return type >= 0 && type < ServiceIconCount ? names[type] : nullptr;
}

// Empties the list first, then returns the tiles in the order of the accounts. There may be fewer
// tiles than accounts, as an unknown type or an item that could not be added leaves no tile.
AccountTiles FillAccountList(CThumbList& list, const std::vector<UploadAccount>& accounts,
                             GpBitmap* const (&icons)[ServiceIconCount])
{
    list.Reset();
    AccountTiles tiles;
    for (const UploadAccount& account : accounts) {
        if (!ServiceIconName(account.type))
            continue;
        const CThumbItem* item = list.AddBitmapItem(icons[account.type], account.userName.c_str(), AccountItemKind, 0);
        if (item)
            tiles.push_back({item->id, account});
    }
    if (list.GetCount() > 0)
        list.ScrollTo(0);
    else
        list.Relayout();
    return tiles;
}

// The pointer leads into tiles and holds only until they change; callers that go on to call the
// session copy what they need first.
const UploadAccount* AccountOfItem(const AccountTiles& tiles, uint64_t item)
{
    const auto found = std::find_if(tiles.begin(), tiles.end(), [item](const AccountTile& t) { return t.item == item; });
    return found == tiles.end() ? nullptr : &found->account;
}

// Walks both lists once. With tiles A, B, C and stored A, C, next goes to 1 at A, B is noted as
// gone, and C takes next to 2, the stored count, so B slides out. With stored A, D, next stops at
// 1 and the result is false, with nothing changed yet.
bool RemoveGoneTiles(CThumbList& list, AccountTiles& tiles, const std::vector<UploadAccount>& stored)
{
    // The stored accounts must be the tiles' accounts in their order with some left out.
    std::vector<size_t> gone;
    size_t next = 0;
    for (size_t t = 0; t < tiles.size(); ++t) {
        if (next < stored.size() && SameAccount(tiles[t].account, stored[next]))
            ++next;
        else
            gone.push_back(t);
    }
    if (next != stored.size())
        return false;
    // Last first, so that the earlier tiles' items keep their places while the slides start.
    for (auto t = gone.rbegin(); t != gone.rend(); ++t) {
        // Looked up by id, so a tile's position need not match its item's position in the list.
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetItem(i)->id == tiles[*t].item) {
                list.RemoveItemAnimated(i);
                break;
            }
        // Going backwards keeps the remaining indexes valid: with 1 and 3 gone, erasing 3 leaves 1
        // where it was.
        tiles.erase(tiles.begin() + static_cast<std::ptrdiff_t>(*t));
    }
    list.ClearSelection();
    return true;
}

namespace {

constexpr RECT DottedLinePlace{0, 140, 1024, 143};
constexpr int HeadingLeft = 70, HeadingTop = 45, HeadingBottom = 140;
constexpr float HeadingSize = 32;

BitmapPtr LoadSkin(const wchar_t* name) { return LoadCachedSkinImage(name, InstanceHandle); }

}  // namespace

// On failure the pictures loaded so far stay in parts, and FreeAccountListParts releases them when
// the window is destroyed.
bool LoadAccountListParts(AccountListParts& parts)
{
    if (!(parts.dottedLine = LoadSkin(L"dotted_line.png")))
        return false;
    for (int type = 0; type < ServiceIconCount; ++type)
        if (!(parts.icons[type] = LoadSkin(ServiceIconName(type))))
            return false;
    return true;
}

// The new list is completed apart from the old one and swapped in last, so a result of false
// leaves the frame, the list and the tiles as they were.
bool BuildAccountList(UploadFrame& frame, AccountListParts& parts, AccountListKind kind,
                      const std::vector<UploadAccount>& accounts)
{
    // The nothrow form gives null when memory runs out, which is handled as an ordinary failure.
    auto list = std::unique_ptr<CThumbList>(new (std::nothrow) CThumbList);
    if (!list)
        return false;
    PlaceAccountList(*list, frame.window, kind);
    if (!LoadAccountListLooks(*list, kind))
        return false;
    GpBitmap* const icons[ServiceIconCount] = {parts.icons[0].get(), parts.icons[1].get(), parts.icons[2].get(),
                                               parts.icons[3].get()};
    AccountTiles tiles = FillAccountList(*list, accounts, icons);
    if (parts.list)
        parts.list->Destroy();
    parts.list = std::move(list);
    parts.tiles = std::move(tiles);
    // The frame keeps only a plain pointer, so it has to be renewed whenever the owning pointer in
    // parts changes.
    frame.list = parts.list.get();
    return true;
}

void DrawAccountListHeading(GpGraphics* graphics, const AccountListParts& parts)
{
    if (parts.dottedLine)
        DrawDialogPicture(graphics, DottedLinePlace, parts.dottedLine.get(), PlaceFit);
    const std::wstring heading = LoadText(TextChooseAccount);
    if (heading.empty() || SkinFontName.empty())
        return;
    // The rectangle is made as wide as the text: a measured width of 300 puts its right edge at 70
    // + 300 = 370.
    const int width = static_cast<int>(MeasureDialogText(heading, HeadingSize));
    DrawDialogText(graphics, heading, DialogTitleColor, HeadingSize,
                   RECT{HeadingLeft, HeadingTop, HeadingLeft + width, HeadingBottom});
}

// Moves and releases reach the list only while it is tracking a press of its own. The coordinates
// mean something for mouse messages only.
void ForwardToAccountList(AccountListParts& parts, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CThumbList* const list = parts.list.get();
    if (!list)
        return;
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
        list->OnMouseDown(x, y);
        break;
    case WM_MOUSEMOVE:
        if (list->tracking)
            list->OnMouseMove(x, y, window);
        break;
    case WM_LBUTTONUP:
        if (list->tracking)
            list->OnMouseUp();
        break;
    case WM_TIMER:
        // Timers with another id are left alone.
        if (wParam == AccountListTimer)
            list->OnTimer();
        break;
    default:
        break;
    }
}

// The frame's pointer is cleared first, so that it never refers to a destroyed list, and the list
// goes before the icons its items were made from. Parts that were never loaded are accepted.
void FreeAccountListParts(UploadFrame& frame, AccountListParts& parts)
{
    frame.list = nullptr;
    if (parts.list)
        parts.list->Destroy();
    parts.list.reset();
    parts.tiles.clear();
    parts.dottedLine.reset();
    for (BitmapPtr& icon : parts.icons)
        icon.reset();
}

// ---- What the dialogs do outside ----

AccountsDialogSeams SystemAccountsDialogSeams()
{
    // The entries are matched to the members of AccountsDialogSeams by position, so their order
    // must follow the declaration.
    return {
        [] { return AccountStore().LoadAccounts(); },
        UploadAccountPicked,
        UploadDeletionRequested,
        UploadAccountsClosed,
        OpenServiceChoiceDialog,
    };
}

// A changeable variable: the dialogs look up their outside calls here each time, so replacing an
// entry affects the next call.
AccountsDialogSeams AccountsDialogCalls = SystemAccountsDialogSeams();

// ---- The accounts dialog ----

namespace {

constexpr RECT AddButtonRect{40, 530, 95, 600};
constexpr RECT DeleteButtonRect{115, 530, 170, 600};

// The values start at 0 because a negative number stands for no button in the press handling.
enum OwnButton : int { AddButton = 0, DeleteButton = 1 };

struct AccountsDialog : UploadFrame {
    AccountsDialog();

    BitmapPtr addLooks[2], deleteLooks[2];
    AccountListParts parts;
    // Tracks the add and delete buttons only; the frame's own buttons are tracked by press.
    PressTracker ownPress{PressMode::ReleaseDecides};
};

using TheDialog = SingleDialog<AccountsDialog>;

RECT OwnButtonRect(int button) { return button == AddButton ? AddButtonRect : DeleteButtonRect; }

void DrawAccountsContent(const UploadFrame& frame, GpGraphics* graphics)
{
    const auto& dialog = static_cast<const AccountsDialog&>(frame);
    DrawAccountListHeading(graphics, dialog.parts);
    DrawDialogPicture(graphics, AddButtonRect, dialog.addLooks[dialog.ownPress.IsPressed(AddButton) ? 1 : 0].get(),
                      PlaceFit);
    DrawDialogPicture(graphics, DeleteButtonRect,
                      dialog.deleteLooks[dialog.ownPress.IsPressed(DeleteButton) ? 1 : 0].get(), PlaceFit);
}

// The count is taken from the tiles, so accounts without a service icon are not included. It is
// left unchanged when the list cannot be built.
bool FillAccounts(AccountsDialog& dialog, const std::vector<UploadAccount>& accounts)
{
    if (!BuildAccountList(dialog, dialog.parts, AccountListKind::Accounts, accounts))
        return false;
    StoredAccountCount = static_cast<int>(dialog.parts.tiles.size());
    return true;
}

// What was loaded before a failure needs no clean-up here: the caller destroys the window, and
// WM_DESTROY releases it.
bool BuildAccountsDialog(AccountsDialog& dialog, HWND window)
{
    if (!dialog.built || !LoadAccountListParts(dialog.parts))
        return false;
    const struct {
        BitmapPtr* slot;
        const wchar_t* name;
    } pictures[] = {
        {&dialog.addLooks[0], L"ADD_N.png"},
        {&dialog.addLooks[1], L"ADD_P.png"},
        {&dialog.deleteLooks[0], L"button_delete_n.png"},
        {&dialog.deleteLooks[1], L"bt_delete_p.png"},
    };
    for (const auto& picture : pictures)
        if (!(*picture.slot = LoadSkin(picture.name)))
            return false;
    return FillAccounts(dialog, AccountsDialogCalls.loadAccounts());
}

// The whole upload closes: the session hears it, the 3-D window comes back, the window goes.
void CloseAccounts(HWND window)
{
    // Called while the window still exists, since WM_DESTROY clears UploadAccountsDialog and the
    // path list.
    AccountsDialogCalls.accountsClosed();
    if (RenderWindow) {
        ShowWindow(RenderWindow, SW_SHOW);
        UpdateWindow(RenderWindow);
    }
    DestroyWindow(window);
}

void OpenServiceChoice(HWND window)
{
    const HWND choice = AccountsDialogCalls.openServiceChoice(window);
    if (!choice) {
        // No choice to show: this dialog stays (or comes) in front, so that back leads out.
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
        return;
    }
    TestSeamMark(L"upload-dialog services");
    ShowWindow(choice, SW_SHOWNORMAL);
    UpdateWindow(choice);
    // Hidden only after the choice is visible, so the screen is not left without either. The
    // window is kept, and ReloadUploadAccounts shows it again.
    ShowWindow(window, SW_HIDE);
}

void OpenDeletion(const AccountsDialog& dialog, HWND window)
{
    if (dialog.parts.tiles.empty())
        return;  // nothing to delete
    const HWND deletion = OpenAccountDeletionDialog(window);
    if (!deletion)
        return;
    ShowWindow(deletion, SW_SHOWNORMAL);
    UpdateWindow(deletion);
    TestSeamMark(L"account-deletion open");
}

void OnAccountPicked(AccountsDialog& dialog, uint64_t item)
{
    // A copy: the session may reload the list while it takes the account.
    const UploadAccount* account = AccountOfItem(dialog.parts.tiles, item);
    // From here on account is only tested for null, not read through.
    const UploadAccount picked = account ? *account : UploadAccount{};
    if (dialog.parts.list)
        dialog.parts.list->ClearSelection();
    if (account)
        AccountsDialogCalls.accountPicked(picked);
}

INT_PTR HandleAccounts(SkinDialog& base, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& dialog = static_cast<AccountsDialog&>(base);
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_INITDIALOG:
        if (!BuildAccountsDialog(dialog, window))
            DestroyWindow(window);  // the opener gets no window
        return TRUE;
    case WM_LBUTTONDOWN:
        if (dialog.press.pressed() >= 0)
            return TRUE;  // the frame's button took it
        // The dialog's own buttons are tried first; the list gets only the presses that miss them.
        for (const int button : {AddButton, DeleteButton})
            if (StrictlyInside(OwnButtonRect(button), point)) {
                dialog.ownPress.Press(button);
                const RECT rect = OwnButtonRect(button);
                InvalidateRect(window, &rect, FALSE);
                return TRUE;
            }
        ForwardToAccountList(dialog.parts, window, message, wParam, lParam);
        return TRUE;
    case WM_LBUTTONUP: {
        // Read before Release, because the button has to be repainted whichever way the press
        // ends. If a button was pressed but act is negative, nothing is carried out, and the list
        // does not get the release either.
        const int pressed = dialog.ownPress.pressed();
        const int act = dialog.ownPress.Release(point, OwnButtonRect);
        if (pressed >= 0) {
            const RECT rect = OwnButtonRect(pressed);
            InvalidateRect(window, &rect, FALSE);
        }
        if (act >= 0)
            SendMessageW(window, WM_COMMAND, act == AddButton ? UploadCommandAddAccount : UploadCommandDeleteAccount, 0);
        else if (pressed < 0)
            ForwardToAccountList(dialog.parts, window, message, wParam, lParam);
        return TRUE;
    }
    case WM_MOUSEMOVE:
    case WM_TIMER:
        ForwardToAccountList(dialog.parts, window, message, wParam, lParam);
        return TRUE;
    case AccountListClickMessage:
        OnAccountPicked(dialog, static_cast<uint64_t>(lParam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case UploadCommandAccountsClose:
            SendMessageW(window, WM_COMMAND, UploadCommandAccountsBack, 0);
            return TRUE;
        case UploadCommandAccountsBack:
            CloseAccounts(window);
            return TRUE;
        case UploadCommandAddAccount:
            OpenServiceChoice(window);
            return TRUE;
        case UploadCommandDeleteAccount:
            OpenDeletion(dialog, window);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_DESTROY:
        FreeAccountListParts(dialog, dialog.parts);
        for (BitmapPtr* slot : {&dialog.addLooks[0], &dialog.addLooks[1], &dialog.deleteLooks[0], &dialog.deleteLooks[1]})
            slot->reset();
        // The global may not name this window, for example when WM_INITDIALOG failed before
        // CreateUploadAccountsDialog could set it.
        if (UploadAccountsDialog == window)
            UploadAccountsDialog = nullptr;
        // Both belong to the upload as a whole and end with this dialog, so neither may be relied
        // on once it is gone.
        UploadDialogBackground.reset();
        DeletePathList(&UploadPathList);
        return FALSE;
    default:
        return FALSE;
    }
}

AccountsDialog::AccountsDialog()
{
    name = L"UploadAccountsDialog";
    minimizeCommand = UploadCommandAccountsMinimize;
    closeCommand = UploadCommandAccountsClose;
    launcherCommands[0] = 221;
    launcherCommands[1] = 222;
    subtitle = TextUpload;
    bar = {{UploadCommandAccountsBack, TextBack}};
    ownHandle = HandleAccounts;
    content = DrawAccountsContent;
}

}  // namespace

HWND CreateUploadAccountsDialog(HWND owner)
{
    const HWND window = TheDialog::Open(DialogUploadAccounts, owner);  // none while one is open
    // A refused second opening returns null and leaves the global pointing at the dialog already
    // open.
    if (window)
        UploadAccountsDialog = window;
    return window;
}

void ReloadUploadAccounts(HWND accountsDialog)
{
    AccountsDialog* const dialog = TheDialog::Live();
    // Ignores a handle that is not the live dialog's, such as one kept from a dialog that has
    // since closed.
    if (!dialog || dialog->window != accountsDialog)
        return;
    const std::vector<UploadAccount> stored = AccountsDialogCalls.loadAccounts();
    // Both dialogs are updated from the same reading of the store. The result is kept for the end
    // of the function, where it decides whether an empty list closes this dialog.
    const bool deletionOpen = ReloadAccountDeletionList(stored);
    AccountListParts& parts = dialog->parts;
    if (!parts.list || !RemoveGoneTiles(*parts.list, parts.tiles, stored)) {
        if (!FillAccounts(*dialog, stored))
            return;  // the dialog stays as it was
    }
    // Needed after tiles have slid out, as only FillAccounts sets the count itself.
    StoredAccountCount = static_cast<int>(parts.tiles.size());
    InvalidateRect(accountsDialog, nullptr, FALSE);
    // While the deletion dialog is open the last deletion leaves the list empty and this dialog
    // open, for a new account; otherwise an empty list ends the upload.
    if (!parts.tiles.empty()) {
        // The dialog may have been hidden by OpenServiceChoice; with accounts to show, it comes
        // back.
        if (!IsWindowVisible(accountsDialog)) {
            ShowWindow(accountsDialog, SW_SHOWNORMAL);
            UpdateWindow(accountsDialog);
        }
    } else if (!deletionOpen) {
        // Posted: the session that asked for the reload is still at work.
        PostMessageW(accountsDialog, WM_COMMAND, UploadCommandAccountsBack, 0);
    }
}

// Gives null while no accounts dialog is open, so callers must check the result.
HWND UploadBrowserHostWindow()
{
    const AccountsDialog* dialog = TheDialog::Live();
    return dialog ? GetDlgItem(dialog->window, BrowserHostButtonId) : nullptr;
}
