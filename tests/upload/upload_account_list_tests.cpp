// The account lists of the accounts and account deletion dialogs without a window: a tile per
// account in the grid's places, paging by a swipe, which account a tap (or a press on a delete
// mark) names, and the tiles of deleted accounts sliding out without a tap ever reaching
// another account.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/thumb_test_support.h"
#include "support/test_bitmaps.h"
#include "upload/upload_accounts_dialog.h"

namespace {

UploadAccount Account(int type, int number, const wchar_t* user)
{
    UploadAccount account;
    account.type = type;
    account.number = number;
    account.userName = user;
    account.password = L"secret";
    return account;
}

// n accounts numbered 10, 11 ... of the services in turn.
std::vector<UploadAccount> Accounts(int n)
{
    std::vector<UploadAccount> accounts;
    for (int i = 0; i < n; ++i)
        accounts.push_back(Account(i % ServiceIconCount, 10 + i, (L"user" + std::to_wstring(i)).c_str()));
    return accounts;
}

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class AccountList : public testing::Test {
protected:
    void SetUp() override
    {
        TheOwnerLog().Clear();
        for (int type = 0; type < ServiceIconCount; ++type) {
            iconBitmaps_[type] = MakeSolidBitmap(150, 150, 0xFF000000u | static_cast<Gdiplus::ARGB>(0x30 * (type + 1)));
            icons_[type] = iconBitmaps_[type].get();
        }
    }

    AccountTiles Fill(AccountListKind kind, const std::vector<UploadAccount>& accounts)
    {
        PlaceAccountList(list_, FakeOwner(), kind);
        list_.platform = &RecordingPlatform;
        if (kind == AccountListKind::Deletion)
            list_.deleteIcon = MakeSolidBitmap(38, 40, 0xFFFF0000);
        AccountTiles tiles = FillAccountList(list_, accounts, icons_);
        RunAnimation(list_);  // the first page settles in place
        return tiles;
    }

    // The account a press and release at point names (the click posted), or -1.
    int Tap(const AccountTiles& tiles, POINT point, UINT message = AccountListClickMessage)
    {
        TheOwnerLog().Clear();
        list_.OnMouseDown(point.x, point.y);
        if (list_.tracking)
            list_.OnMouseUp();
        for (const OwnerLog::Message& posted : TheOwnerLog().Posts())
            if (posted.message == message) {
                const UploadAccount* account = AccountOfItem(tiles, static_cast<uint64_t>(posted.lParam));
                return account ? account->number : -1;
            }
        return -1;
    }

    CThumbList list_;
    BitmapPtr iconBitmaps_[ServiceIconCount];
    GpBitmap* icons_[ServiceIconCount] = {};
};

TEST_F(AccountList, EachAccountIsATileOfItsServiceFillingColumnsTopToBottom)
{
    std::vector<UploadAccount> accounts = Accounts(7);
    accounts.insert(accounts.begin() + 2, Account(9, 99, L"unknown service"));
    const AccountTiles tiles = Fill(AccountListKind::Accounts, accounts);
    ASSERT_EQ(tiles.size(), 7u) << "the account of no known service has no tile";
    ASSERT_EQ(list_.GetCount(), 7);
    // Column by column, two rows each, from the first cell (176, 143) in steps of 224 x 193.
    const struct {
        int index;
        RECT cell;
    } rows[] = {
        {0, {176, 143, 400, 336}}, {1, {176, 336, 400, 529}}, {2, {400, 143, 624, 336}},
        {5, {624, 336, 848, 529}}, {6, {848, 143, 1072, 336}},
    };
    for (const auto& row : rows) {
        const CThumbItem* item = list_.GetItem(row.index);
        ASSERT_TRUE(item) << "index " << row.index;
        EXPECT_TRUE(EqualRect(&item->cellRect, &row.cell)) << "index " << row.index << ": cell at " << item->cellRect.left
                                                           << ", " << item->cellRect.top;
        const AccountTile& tile = tiles[static_cast<size_t>(row.index)];
        EXPECT_EQ(tile.item, item->id) << "index " << row.index;
        EXPECT_EQ(item->text, tile.account.userName) << "index " << row.index;
        EXPECT_TRUE(item->thumbnail) << "index " << row.index;
        // The picture is its service's icon (the label lies on its top strip only).
        EXPECT_EQ(PixelAt(item->thumbnail.get(), 75, 120), PixelAt(icons_[tile.account.type], 75, 120))
            << "index " << row.index;
    }
    EXPECT_EQ(ServiceIconName(3), std::wstring(L"google.png"));
    EXPECT_EQ(ServiceIconName(4), nullptr);
}

TEST_F(AccountList, ATapNamesTheAccountOfItsTileOnEveryPage)
{
    const AccountTiles tiles = Fill(AccountListKind::Accounts, Accounts(12));
    const POINT firstCell = Centre(AccountListFirstCell), belowFirst{firstCell.x, firstCell.y + 193};
    const struct {
        const char* what;
        POINT point;
        int number;
    } firstPage[] = {
        {"first cell", firstCell, 10},
        {"below it", belowFirst, 11},
        {"third column, second row", {firstCell.x + 2 * 224, firstCell.y + 193}, 15},
        {"the heading above the list", {288, 100}, -1},
        {"the gap beside a tile's picture", {180, 200}, -1},
    };
    for (const auto& row : firstPage)
        EXPECT_EQ(Tap(tiles, row.point), row.number) << row.what;

    // A swipe to the left turns to the next page: the seventh account comes to the first cell.
    // (A last page is always full: with fewer accounts it would start one column further left.)
    list_.OnMouseDown(700, 300);
    list_.OnMouseMove(300, 300, nullptr);
    RunAnimation(list_);
    EXPECT_EQ(Tap(tiles, firstCell), 16) << "after a swipe";
    EXPECT_EQ(Tap(tiles, belowFirst), 17) << "after a swipe";
    list_.PageBackward();
    RunAnimation(list_);
    EXPECT_EQ(Tap(tiles, firstCell), 10) << "back on the first page";
}

TEST_F(AccountList, ADeletedAccountSlidesOutAndNoTapReachesAnotherAccount)
{
    const std::vector<UploadAccount> accounts = Accounts(3);
    AccountTiles tiles = Fill(AccountListKind::Deletion, accounts);
    const RECT cell = list_.GetItem(1)->cellRect;
    const POINT second = Centre(cell);

    // The delete mark (at 163, 15 of the tile) acts at the press; the rest of the tile at the release.
    const RECT mark{cell.left + 163, cell.top + 15, cell.left + 163 + 38, cell.top + 15 + 40};
    EXPECT_EQ(Tap(tiles, Centre(mark), AccountListDeleteMessage), 11);
    EXPECT_EQ(Tap(tiles, second, AccountListDeleteMessage), -1) << "off the mark: no delete message";
    EXPECT_EQ(Tap(tiles, second), 11);

    // The second account was deleted: its tile slides out, and a tap on it meanwhile names none.
    ASSERT_TRUE(RemoveGoneTiles(list_, tiles, {accounts[0], accounts[2]}));
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(Tap(tiles, second), -1) << "the sliding tile";
    RunAnimation(list_);
    EXPECT_EQ(list_.GetCount(), 2);
    EXPECT_EQ(Tap(tiles, second), 12) << "the third account took the second place";

    // Accounts that are not the tiles' less some (a new one, another order) fill the list anew.
    const struct {
        const char* what;
        std::vector<UploadAccount> stored;
        bool removed;
        size_t tiles;
    } rows[] = {
        {"the same", {accounts[0], accounts[2]}, true, 2},
        {"a new account", {accounts[0], accounts[2], Account(3, 20, L"new")}, false, 2},
        {"another order", {accounts[2], accounts[0]}, false, 2},
        {"a user name changed", {accounts[0], Account(accounts[2].type, 12, L"renamed")}, false, 2},
        {"all gone", {}, true, 0},
    };
    for (const auto& row : rows) {
        AccountTiles copy = tiles;
        EXPECT_EQ(RemoveGoneTiles(list_, copy, row.stored), row.removed) << row.what;
        EXPECT_EQ(copy.size(), row.tiles) << row.what;
    }
}

}  // namespace
