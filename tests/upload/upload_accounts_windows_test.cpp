// The accounts and account deletion dialogs over the built program's skin and texts, with
// accounts stored under a test key of the registry and taps given as the hardware gives them:
// a tap on a tile picks its account, the add button asks for the service choice, the delete
// button opens the deletion dialog, whose tiles ask to delete their account; each deletion
// slides the tile out of both lists, the last one closes the deletion dialog and leaves the
// accounts dialog open and empty; back ends the upload. Screenshots of both dialogs with none,
// one and a page of accounts, normal, pressed and right to left, go to build/screenshots.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/skin_test_support.h"
#include "foundation/program_messages.h"
#include "support/injected_input.h"
#include "upload/upload_accounts_dialog.h"
#include "upload/upload_dialogs.h"
#include "upload/upload_state.h"

namespace {

const std::wstring TestRoot = L"Software\\PictovaTests\\UploadAccounts" + std::to_wstring(GetCurrentProcessId());

// What the dialogs told the session.
struct Heard {
    std::vector<int> picked;     // account numbers
    std::vector<int> deletions;  // account numbers
    int closed = 0;
    int serviceChoices = 0;
};
Heard* Events = nullptr;

AccountsDialogSeams TestSeams()
{
    AccountsDialogSeams seams = SystemAccountsDialogSeams();
    seams.loadAccounts = [] { return AccountStore(TestRoot).LoadAccounts(); };
    seams.accountPicked = [](const UploadAccount& account) { Events->picked.push_back(account.number); };
    seams.deletionRequested = [](int number) { Events->deletions.push_back(number); };
    seams.accountsClosed = [] { ++Events->closed; };
    seams.openServiceChoice = [](HWND) -> HWND {
        ++Events->serviceChoices;
        return nullptr;
    };
    return seams;
}

// Pumps the thread's queue until done, at most about ten seconds (only a hang runs that long).
bool PumpWhile(const std::function<bool()>& waiting)
{
    for (int i = 0; i < 200 && waiting(); ++i) {
        MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, 0);
        PumpMessages();
    }
    return !waiting();
}

// The left button pressed or let go at a screen point, and what it led to handled.
void Button(POINT at, bool down)
{
    InjectLeftButton(at, down);
    LetDisplayCatchUp();
}

void Tap(POINT at)
{
    Button(at, true);
    Button(at, false);
}

// The centre of the tile in column c, row r of the page.
POINT Tile(int column, int row)
{
    return {AccountListFirstCell.left + 112 + 224 * column, AccountListFirstCell.top + 96 + 193 * row};
}
// The delete mark of that tile.
POINT Mark(int column, int row)
{
    return {AccountListFirstCell.left + 182 + 224 * column, AccountListFirstCell.top + 35 + 193 * row};
}
constexpr POINT AddButton{67, 565}, DeleteButton{142, 565}, BackButton{930, 565};

class UploadAccountsWindows : public SkinSuite<Backdrop> {
protected:
    void SetUp() override
    {
        SkinSuite<Backdrop>::SetUp();
        RegDeleteTreeW(HKEY_CURRENT_USER, TestRoot.c_str());
        saved_ = AccountsDialogCalls;
        AccountsDialogCalls = TestSeams();
        Events = &heard_;
    }
    void TearDown() override
    {
        if (UploadAccountsDialog && IsWindow(UploadAccountsDialog))
            DestroyWindow(UploadAccountsDialog);
        PumpMessages();
        AccountsDialogCalls = saved_;
        Events = nullptr;
        RightToLeft = false;
        RegDeleteTreeW(HKEY_CURRENT_USER, TestRoot.c_str());
    }

    // Stores n accounts of the services in turn; their numbers.
    std::vector<int> Store(int n)
    {
        std::vector<int> numbers;
        for (int i = 0; i < n; ++i) {
            UploadAccount account;
            account.type = i % ServiceIconCount;
            account.userName = L"user" + std::to_wstring(i) + L"@example.org";
            account.password = L"password";
            EXPECT_TRUE(store_.SaveAccount(account));
            numbers.push_back(account.number);
        }
        return numbers;
    }

    HWND OpenAccounts()
    {
        const HWND window = CreateUploadAccountsDialog(under_->get());
        EXPECT_TRUE(window) << "the accounts dialog could not be made";
        if (window) {
            ShowWindow(window, SW_SHOWNORMAL);
            UpdateWindow(window);
            LetDisplayCatchUp();
        }
        return window;
    }

    // The deletion dialog, opened by a tap on the delete button; null when none opened.
    HWND OpenDeletion(HWND accounts)
    {
        Tap(DeleteButton);
        for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT))
            if (GetWindow(window, GW_OWNER) == accounts && IsWindowVisible(window))
                return window;
        return nullptr;
    }

    const AccountStore store_{TestRoot};
    AccountsDialogSeams saved_{};
    Heard heard_;
};

TEST_F(UploadAccountsWindows, ATapOnATilePicksItsAccountAndTheButtonsOpenTheirDialogs)
{
    const std::vector<int> numbers = Store(3);
    const HWND accounts = OpenAccounts();
    ASSERT_TRUE(accounts);
    EXPECT_EQ(StoredAccountCount, 3);
    const HWND host = UploadBrowserHostWindow();
    ASSERT_TRUE(host) << "the sign-in browser's host button";
    EXPECT_EQ(GetParent(host), accounts);
    EXPECT_FALSE(IsWindowVisible(host));

    const struct {
        const char* what;
        POINT at;
        std::vector<int> picked;
    } rows[] = {
        {"the first tile", Tile(0, 0), {numbers[0]}},
        {"the second tile, below it", Tile(0, 1), {numbers[1]}},
        {"the third tile", Tile(1, 0), {numbers[2]}},
        {"an empty cell", Tile(1, 1), {}},
        {"the heading", {300, 90}, {}},
    };
    for (const auto& row : rows) {
        heard_.picked.clear();
        Tap(row.at);
        EXPECT_EQ(heard_.picked, row.picked) << row.what;
    }

    // The add button asks for the service choice (none is made here: the dialog stays).
    Tap(AddButton);
    EXPECT_EQ(heard_.serviceChoices, 1);
    EXPECT_TRUE(IsWindowVisible(accounts));
    // A press slid off the add button onto the delete button does nothing.
    Button(AddButton, true);
    Button(DeleteButton, false);
    EXPECT_EQ(heard_.serviceChoices, 1);

    // Back ends the upload: the session hears it, the window goes with the picked photos.
    auto* photo = new wchar_t[16];
    wcscpy(photo, L"C:\\a.jpg");
    UploadPathList.AddData(photo);
    Tap(BackButton);
    EXPECT_EQ(heard_.closed, 1);
    EXPECT_FALSE(IsWindow(accounts));
    EXPECT_EQ(UploadAccountsDialog, nullptr);
    EXPECT_TRUE(UploadPathList.IsEmpty());
    EXPECT_EQ(UploadBrowserHostWindow(), nullptr);
}

TEST_F(UploadAccountsWindows, DeletedAccountsLeaveBothListsAndTheLastClosesTheDeletionDialog)
{
    const std::vector<int> numbers = Store(2);
    const HWND accounts = OpenAccounts();
    ASSERT_TRUE(accounts);
    const HWND deletion = OpenDeletion(accounts);
    ASSERT_TRUE(deletion) << "the delete button opened no deletion dialog";

    // The delete mark asks at once; the rest of the tile at the release; off the tiles nothing.
    Button(Mark(0, 1), true);
    EXPECT_EQ(heard_.deletions, std::vector<int>{numbers[1]}) << "the mark asks at the press";
    Button(Mark(0, 1), false);
    Tap(Tile(0, 0));
    Tap(Tile(1, 0));
    EXPECT_EQ(heard_.deletions, (std::vector<int>{numbers[1], numbers[0]}));

    // The session deleted the second account: both lists lose its tile, the dialogs stay.
    ASSERT_TRUE(store_.DeleteAccount(numbers[1]));
    ReloadUploadAccounts(accounts);
    EXPECT_EQ(StoredAccountCount, 1);
    LetDisplayCatchUp();
    EXPECT_TRUE(IsWindow(deletion));
    heard_.deletions.clear();
    Tap(Tile(0, 1));
    EXPECT_TRUE(heard_.deletions.empty()) << "the deleted account's tile";
    Tap(Tile(0, 0));
    EXPECT_EQ(heard_.deletions, std::vector<int>{numbers[0]});

    // The last account: the deletion dialog closes, the accounts dialog stays, empty.
    ASSERT_TRUE(store_.DeleteAccount(numbers[0]));
    ReloadUploadAccounts(accounts);
    EXPECT_TRUE(PumpWhile([&] { return IsWindow(deletion); })) << "the deletion dialog stayed";
    EXPECT_TRUE(IsWindow(accounts));
    EXPECT_EQ(StoredAccountCount, 0);
    EXPECT_EQ(heard_.closed, 0);
    EXPECT_TRUE(SaveScreenshot(L"upload_accounts_none"));
    EXPECT_EQ(OpenDeletion(accounts), nullptr) << "nothing to delete";
    Tap(AddButton);
    EXPECT_EQ(heard_.serviceChoices, 1) << "a new account can still be added";

    // Back from another dialog with no account stored: the upload ends.
    ReloadUploadAccounts(accounts);
    EXPECT_TRUE(PumpWhile([&] { return IsWindow(accounts); }));
    EXPECT_EQ(heard_.closed, 1);
}

TEST_F(UploadAccountsWindows, ScreenshotsWithOneAndAPageOfAccountsNormalPressedAndRightToLeft)
{
    // Right to left only the texts change (the English module ships alone): one page of it.
    const struct {
        int accounts;
        bool rightToLeft;
        bool pressed;
        bool deletion;  // the deletion dialog over it too
    } rows[] = {{1, false, true, false}, {6, false, true, true}, {6, true, true, true}};
    for (const auto& row : rows) {
        RightToLeft = row.rightToLeft;
        RegDeleteTreeW(HKEY_CURRENT_USER, TestRoot.c_str());
        Store(row.accounts);
        const HWND accounts = OpenAccounts();
        ASSERT_TRUE(accounts);
        const std::wstring suffix = std::to_wstring(row.accounts) + (row.rightToLeft ? L"_rtl" : L"");
        EXPECT_TRUE(SaveScreenshot((L"upload_accounts_" + suffix).c_str()));
        if (row.pressed) {
            Button(AddButton, true);
            EXPECT_TRUE(SaveScreenshot((L"upload_accounts_" + suffix + L"_pressed").c_str()));
            Button({10, 300}, false);  // let go off the button: nothing
        }
        if (row.deletion) {
            heard_ = Heard{};
            ASSERT_TRUE(OpenDeletion(accounts));
            EXPECT_TRUE(SaveScreenshot((L"upload_account_deletion_" + suffix).c_str()));
            if (row.pressed) {
                Button(Tile(1, 1), true);
                EXPECT_TRUE(SaveScreenshot((L"upload_account_deletion_" + suffix + L"_pressed").c_str()));
                Button({10, 300}, false);
                EXPECT_TRUE(heard_.deletions.empty());
            }
        }
        DestroyWindow(accounts);
        PumpMessages();
    }
}

}  // namespace
