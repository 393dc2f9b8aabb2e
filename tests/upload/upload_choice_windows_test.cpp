// The service choice and the album choice over the built program's skin and texts, tapped with
// real mouse input: the tiles pick their service (once, after the animation, touches meanwhile
// ignored), back and close list the accounts again; the album choice sends the entry last
// tapped, pages a long list six at a time, offers a new album only when allowed, and leaves by
// back or close. What the dialogs tell the session is heard through their seam table.
//
// Every full-screen window that goes costs Wine two seconds here (it waits for a window manager
// that is not there), so each test makes and loses as few dialogs as it can.
// Screenshots (normal, pressed, right to left, short and long album lists) go to
// build/screenshots for review.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/thumb_list.h"
#include "services/account_store.h"
#include "upload/upload_album_choice_dialog.h"
#include "upload/upload_choice_seams.h"
#include "upload/upload_dialogs.h"
#include "upload/upload_service_choice_dialog.h"
#include "upload/upload_window_support.h"

namespace {

// What the dialogs told the rest of the upload.
struct Heard {
    std::vector<UploadAccount> picked;
    int reloads = 0;
    std::vector<int> chosen;
    int left = 0;
    int newAlbumOpens = 0;
    bool storageStored = false;
    bool timersFail = false;
    bool timersDriven = false;  // the test sends the timer's ticks itself
    UploadAccount account;
};
Heard* Seen = nullptr;

UploadChoiceSeams RecordingSeams()
{
    UploadChoiceSeams calls = SystemUploadChoiceSeams();
    calls.accountPicked = [](const UploadAccount& account) { Seen->picked.push_back(account); };
    calls.reloadAccounts = [](HWND) { ++Seen->reloads; };
    calls.storageAccountStored = [] { return Seen->storageStored; };
    calls.sessionAccount = [] { return Seen->account; };
    calls.albumChosen = [](int index) { Seen->chosen.push_back(index); };
    calls.albumChoiceLeft = [] { ++Seen->left; };
    calls.openNewAlbum = [](HWND) -> HWND {
        ++Seen->newAlbumOpens;
        return nullptr;
    };
    calls.setTimer = [](HWND window, UINT_PTR id, UINT ms) -> UINT_PTR {
        if (Seen->timersFail)
            return 0;
        return Seen->timersDriven ? id : SetTimer(window, id, ms, nullptr);
    };
    return calls;
}

bool Shown(HWND window) { return window && IsWindow(window) && IsWindowVisible(window); }

constexpr POINT CloseButton{970, 20};
constexpr POINT NewAlbumButton{620, 565};
constexpr POINT UploadButton{775, 565};
constexpr POINT BackButton{930, 565};
constexpr POINT ForwardArrow{997, 300};

// The middle of entry's folder picture while its page shows (entries fill a column, then the next).
POINT EntryOnPage(int slot)
{
    const int column = slot / AlbumRows, row = slot % AlbumRows;
    const int cellWidth = AlbumFirstCell.right - AlbumFirstCell.left;
    const int cellHeight = AlbumFirstCell.bottom - AlbumFirstCell.top;
    return {AlbumFirstCell.left + column * cellWidth + (AlbumPictureInCell.left + AlbumPictureInCell.right) / 2,
            AlbumFirstCell.top + row * cellHeight + (AlbumPictureInCell.top + AlbumPictureInCell.bottom) / 2};
}

class UploadChoiceWindows : public SkinSuite<Backdrop> {
protected:
    void SetUp() override
    {
        SkinSuite<Backdrop>::SetUp();
        saved_ = UploadChoiceCalls;
        UploadChoiceCalls = RecordingSeams();
        heard_.account = UploadAccount{3, 4, L"anna.example@gmail.com", L""};
        Seen = &heard_;
    }
    void TearDown() override
    {
        for (HWND window : opened_)
            if (IsWindow(window))
                DestroyWindow(window);
        PumpMessages();
        UploadChoiceCalls = saved_;
        Seen = nullptr;
        RightToLeft = false;
    }

    HWND OpenServices()
    {
        const HWND window = OpenServiceChoiceDialog(nullptr);
        EXPECT_TRUE(Shown(window)) << "the service choice could not be made";
        opened_.push_back(window);
        LetDisplayCatchUp();
        return window;
    }
    HWND OpenAlbums(const std::vector<std::wstring>& entries, bool newAlbum)
    {
        const HWND window = OpenAlbumChoiceDialog(nullptr, entries, newAlbum);
        EXPECT_TRUE(Shown(window) && AlbumChoiceList()) << "the album choice could not be made";
        opened_.push_back(window);
        LetDisplayCatchUp();
        return window;
    }

    UploadChoiceSeams saved_{};
    Heard heard_;
    std::vector<HWND> opened_;
};

TEST_F(UploadChoiceWindows, ALiveTilePicksANewAccountOfItsServiceAndCloseListsTheAccountsAgain)
{
    heard_.timersFail = true;  // no animation: a live tile answers on the press
    const struct {
        const char* what;
        bool storageStored;
        POINT tap;
        int type;     // -1: nothing picked; a pick hides the row's dialog
        bool leaves;  // the accounts are listed again and the dialog is gone
    } rows[] = {
        {"the Facebook tile's left edge", false, {441, 285}, -1, false},
        {"beside the tiles", false, {100, 300}, -1, false},
        {"the storage tile", false, {272, 285}, 0, false},
        {"the storage tile, a storage account stored", true, {272, 285}, -1, false},
        {"the close button", true, CloseButton, -1, true},
    };
    HWND window = nullptr;
    for (const auto& row : rows) {
        if (!Shown(window)) {
            heard_.storageStored = row.storageStored;
            RightToLeft = row.storageStored;  // the second dialog reads right to left
            window = OpenServices();
            const wchar_t* shot = row.storageStored ? L"upload_service_choice_stored_rtl" : L"upload_service_choice";
            EXPECT_TRUE(SaveScreenshot(shot)) << row.what;
        }
        heard_.picked.clear();
        Tap(row.tap);
        EXPECT_EQ(heard_.reloads, row.leaves ? 1 : 0) << row.what;
        if (row.leaves) {
            EXPECT_FALSE(IsWindow(window)) << row.what;
        }
        if (row.type < 0) {
            EXPECT_TRUE(heard_.picked.empty()) << row.what;
            EXPECT_EQ(Shown(window), !row.leaves) << row.what;
        } else {
            ASSERT_EQ(heard_.picked.size(), 1u) << row.what;
            EXPECT_EQ(heard_.picked[0].type, row.type) << row.what;
            EXPECT_EQ(heard_.picked[0].number, -1) << row.what;
            EXPECT_TRUE(heard_.picked[0].userName.empty() && heard_.picked[0].password.empty()) << row.what;
            EXPECT_FALSE(Shown(window)) << row.what << ": the service choice did not step aside";
        }
    }
}

TEST_F(UploadChoiceWindows, TheAnimationEndsInOnePickWhateverElseIsTouchedMeanwhile)
{
    heard_.timersFail = false;
    heard_.timersDriven = true;  // the animation's steps are ticked here, one by one
    const HWND window = OpenServices();
    const auto tick = [window](int count) {
        for (int i = 0; i < count; ++i)
            SendMessageW(window, WM_TIMER, ServiceTileTimer, 0);
        PumpMessages();
    };
    Press({581, 205});  // Facebook's badge, above the tile
    tick(3);            // the glow grows over the badge
    EXPECT_TRUE(SaveScreenshot(L"upload_service_choice_pressed"));
    Release({100, 300});  // let go elsewhere: the tile already answered
    Tap({760, 285});      // Picasa, during the animation: ignored
    Tap(CloseButton);     // the frame's buttons too
    tick(ServiceTileLastStep - 3);
    EXPECT_TRUE(heard_.picked.empty()) << "picked before the animation's last step";
    EXPECT_TRUE(Shown(window));
    tick(1);
    ASSERT_EQ(heard_.picked.size(), 1u);
    EXPECT_EQ(heard_.picked[0].type, 2);
    EXPECT_EQ(heard_.reloads, 0);
    EXPECT_FALSE(Shown(window));
}

TEST_F(UploadChoiceWindows, UploadSendsTheEntryLastTappedNewAlbumOnlyWhenAllowedBackAndCloseLeave)
{
    const std::vector<std::wstring> entries = {
        L"Default", L"Holiday <2024> & \"friends\"", L"C:\\not\\a\\path", std::wstring(300, L'W'), L"",
    };
    const HWND window = OpenAlbums(entries, true);
    EXPECT_TRUE(SaveScreenshot(L"upload_album_choice"));
    EXPECT_EQ(AlbumChoiceList()->GetCount(), static_cast<int>(entries.size()));
    Tap(UploadButton);
    EXPECT_EQ(heard_.chosen, std::vector<int>{0}) << "without a tap: \"Default\"";
    Tap(EntryOnPage(2));
    Tap({515, 400});  // between pictures: the choice stays
    Press(UploadButton);
    EXPECT_TRUE(SaveScreenshot(L"upload_album_choice_pressed"));
    Release(UploadButton);
    EXPECT_EQ(heard_.chosen, (std::vector<int>{0, 2}));
    const struct {
        const char* what;
        POINT tap;
        int opens, left;
    } rows[] = {
        {"new album", NewAlbumButton, 1, 0},
        {"back", BackButton, 1, 1},
        {"close", CloseButton, 1, 2},
    };
    for (const auto& row : rows) {
        Tap(row.tap);
        EXPECT_EQ(heard_.newAlbumOpens, row.opens) << row.what;
        EXPECT_EQ(heard_.left, row.left) << row.what;
        EXPECT_TRUE(Shown(window)) << row.what << ": the session closes the dialog, not the dialog itself";
    }
    EXPECT_EQ(heard_.chosen.size(), 2u);

    RightToLeft = true;
    heard_.newAlbumOpens = 0;
    OpenAlbums({L"Default", L"Ski trip", L"Trip"}, false);
    EXPECT_TRUE(SaveScreenshot(L"upload_album_choice_no_new_album_rtl"));
    Press(UploadButton);
    EXPECT_TRUE(SaveScreenshot(L"upload_album_choice_no_new_album_rtl_pressed"));
    Release({515, 400});  // let go off the button: nothing
    EXPECT_EQ(heard_.chosen.size(), 2u);
    Tap(NewAlbumButton);
    EXPECT_EQ(heard_.newAlbumOpens, 0) << "a new album while the service allows none";
}

TEST_F(UploadChoiceWindows, ALongListPagesSixAtATimeAndKeepsTheChoiceAcrossPages)
{
    std::vector<std::wstring> entries = {L"Default"};
    for (int i = 1; i < 14; ++i)
        entries.push_back(L"Album " + std::to_wstring(i));
    heard_.account.userName = std::wstring(300, L'u');  // the header is cut, "'s Album" kept
    OpenAlbums(entries, true);
    const CThumbList* list = AlbumChoiceList();
    Tap(EntryOnPage(4));
    Tap(ForwardArrow);
    ASSERT_TRUE(PumpUntil([&] { return !list->animating; }));
    ASSERT_TRUE(list->firstVisible);
    EXPECT_EQ(list->firstVisible->index, 6);
    EXPECT_TRUE(SaveScreenshot(L"upload_album_choice_long"));
    Tap(UploadButton);
    Tap(EntryOnPage(1));  // the second entry of the second page
    Tap(UploadButton);
    Tap(ForwardArrow);  // the last page shows the last six entries
    ASSERT_TRUE(PumpUntil([&] { return !list->animating; }));
    EXPECT_EQ(list->firstVisible->index, 8);
    Tap(EntryOnPage(5));
    Tap(UploadButton);
    EXPECT_EQ(heard_.chosen, (std::vector<int>{4, 7, 13}));
}

}  // namespace
