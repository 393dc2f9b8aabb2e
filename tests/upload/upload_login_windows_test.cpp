// The log-in and new-album dialogs as windows over the built program's skin and texts: typing
// into their fields (characters sent to the fields, keys passed on as the program's loop does),
// the log-in button and OK taking a press only with what they need, the check box turning on the
// press, the keyboard plates, Tab and Enter, and what each tells the session, also when the
// session closes the dialog (or its owner) from within the event. Screenshots of both dialogs,
// normal, pressed and right to left, go to build/screenshots for review.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/skin_test_support.h"
#include "foundation/dialog_seams.h"
#include "foundation/shell_state.h"
#include "services/account_store.h"
#include "upload/upload_dialogs.h"
#include "upload/upload_login_dialog.h"
#include "upload/upload_new_album_dialog.h"
#include "upload/upload_state.h"

namespace {

// What the dialogs told the session and the soft keyboard, in order.
struct Heard {
    // Each event is one string with its values joined in, so a single comparison checks order,
    // number and contents.
    std::vector<std::wstring> events;
    std::vector<RECT> keyboards;  // each place a keyboard was called up in
    int keyboardsHidden = 0;
    // Null means the event is only recorded. It may be the dialog itself or its owner, and is set
    // once that window exists.
    HWND closeInEvent = nullptr;  // the session closes this window when told
};
// The replaced calls capture nothing and reach the running test's record through this pointer. It
// has to be set before a dialog can call them and stay set until the dialogs are destroyed.
Heard* Seen = nullptr;

// Runs inside the dialog's own message handling, so the dialog's window can be gone when the event
// returns to it. The IsWindow check lets a handle left from an earlier row pass without effect.
void CloseAsTheSessionWould()
{
    if (Seen->closeInEvent && IsWindow(Seen->closeInEvent))
        DestroyWindow(Seen->closeInEvent);
}

LPARAM At(POINT point) { return MAKELPARAM(point.x, point.y); }
// Integer division rounds down: edges 10 and 21 give 15, which is still strictly inside.
POINT Centre(const RECT& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// SendMessageW returns only after the window has handled the press, so its events are already
// recorded and a screenshot can follow at once.
void Press(HWND window, POINT point) { SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(point)); }
void Release(HWND window, POINT point) { SendMessageW(window, WM_LBUTTONUP, 0, At(point)); }
// Should the press already destroy the window, the release finds no window and does nothing.
void Tap(HWND window, POINT point)
{
    Press(window, point);
    Release(window, point);
}

// Characters typed into the field, each as the keyboard's WM_CHAR.
void Type(HWND field, const std::wstring& text)
{
    // The characters go straight to the field, whichever has the focus, and add to the text
    // already there. The dialog gets no key messages from this.
    for (const wchar_t c : text)
        SendMessageW(field, WM_CHAR, c, 1);
}

// A key pressed in a field: the field and, as the program's loop passes it on, the dialog.
void Key(HWND dialog, HWND field, WPARAM key)
{
    // The dialog gets the key first. If Enter makes it close, its field goes with it and the
    // second message reaches no window.
    SendMessageW(dialog, WM_KEYDOWN, key, 1);
    SendMessageW(field, WM_KEYDOWN, key, 1);
}

std::wstring TextOf(HWND field)
{
    // Text beyond 399 characters would be cut; the longest text typed in these tests is 300. A
    // password field gives its real text here, not its mask, because the window belongs to the
    // same process.
    wchar_t text[400] = {};
    GetWindowTextW(field, text, 400);
    return text;
}

// Points in the log-in dialog's client area. The new-album tests take their button points from
// that dialog's rectangles instead.
constexpr POINT LoginButton{775, 565};
constexpr POINT BackButton{930, 565};
constexpr POINT CloseButton{970, 20};

// Puts recorders in place of the dialogs' calls to the soft keyboard and the session, so a test
// sees what a dialog asked for without either being there.
class UploadTextDialogs : public SkinSuite<Backdrop> {
protected:
    void SetUp() override
    {
        SkinSuite<Backdrop>::SetUp();
        Seen = &heard_;
        // The three tables are copied before an entry is replaced; otherwise TearDown would put
        // the recorders back and later tests would call into a finished one.
        savedCalls_ = DialogCalls;
        savedLogin_ = LoginDialogEvents;
        savedNewAlbum_ = NewAlbumDialogEvents;
        // Keeps the place asked for and answers S_OK, so the dialog goes on as if the keyboard had
        // come up.
        DialogCalls.showKeyboard = [](int left, int top, int right, int bottom) -> HRESULT {
            Seen->keyboards.push_back(RECT{left, top, right, bottom});
            return S_OK;
        };
        DialogCalls.hideKeyboard = []() -> LRESULT {
            ++Seen->keyboardsHidden;
            return 0;
        };
        // The event is recorded before the window is closed, so it is kept even when the dialog
        // does not outlive the call. The last word shows the check box's state.
        LoginDialogEvents.submitted = [](const std::wstring& user, const std::wstring& password, bool remember) {
            Seen->events.push_back(L"submitted " + user + L" / " + password + (remember ? L" remember" : L" forget"));
            CloseAsTheSessionWould();
        };
        // Both the back button and the close button arrive here, with nothing to tell them apart.
        LoginDialogEvents.left = [] {
            Seen->events.push_back(L"left");
            CloseAsTheSessionWould();
        };
        NewAlbumDialogEvents.created = [](const std::wstring& name) {
            Seen->events.push_back(L"created " + name);
            CloseAsTheSessionWould();
        };
    }
    void TearDown() override
    {
        // The windows go first, while the recorders and Seen still stand, because a dialog may
        // call them as it is destroyed. A test that closed its dialog leaves null here.
        for (const HWND window : {UploadLoginDialog, UploadNewAlbumDialog})
            if (window && IsWindow(window))
                DestroyWindow(window);
        // A program-wide switch that two of the tests turn on; left on, it would mirror the
        // dialogs of later tests.
        RightToLeft = false;
        DialogCalls = savedCalls_;
        LoginDialogEvents = savedLogin_;
        NewAlbumDialogEvents = savedNewAlbum_;
        Seen = nullptr;
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. Callers
    // therefore assert on the handle before they use it.
    HWND OpenLogin(int type, bool visible)
    {
        UploadAccount account;
        account.type = type;
        const HWND window = OpenUploadLoginDialog(under_->get(), account, visible);
        EXPECT_TRUE(window) << "the log-in dialog could not be made";
        EXPECT_EQ(UploadLoginDialog, window);
        return window;
    }

    // Made anew with the fixture for each test, so lists and counts start empty.
    Heard heard_;
    DialogSeams savedCalls_{};
    LoginDialogEventTable savedLogin_{};
    NewAlbumDialogEventTable savedNewAlbum_{};
};

TEST_F(UploadTextDialogs, TheLogInButtonWaitsForBothFieldsAndSendsWhatWasTyped)
{
    const HWND dialog = OpenLogin(3, true);
    ASSERT_TRUE(dialog);
    const HWND user = GetDlgItem(dialog, LoginUserNameEditId), password = GetDlgItem(dialog, LoginPasswordEditId);
    ASSERT_TRUE(user && password);
    EXPECT_TRUE(GetWindowLongW(password, GWL_STYLE) & ES_PASSWORD);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_TRUE(SaveScreenshot(L"upload_login"));
    // Each step, then a tap on the log-in button and Enter: what the session heard.
    const struct {
        // The rows build on each other: text typed and the box's state carry over, so their order
        // matters.
        const char* what;
        std::function<void()> step;
        // A submission is expected twice, once from the tap and once from Enter.
        std::vector<std::wstring> heard;
    } rows[] = {
        {"both fields empty", [] {}, {}},
        {"a user name only", [&] { Type(user, L"anna@example.com"); }, {}},
        {"a password as well",
         [&] { Type(password, L"p<&>\"'w"); },
         {L"submitted anna@example.com / p<&>\"'w remember", L"submitted anna@example.com / p<&>\"'w remember"}},
        {"the box pressed, let go elsewhere",
         [&] {
             // The box turns on the press alone, so letting go far away does not undo it:
             // "remember" becomes "forget".
             Press(dialog, Centre(LoginCheckBoxRect));
             Release(dialog, {100, 100});
         },
         {L"submitted anna@example.com / p<&>\"'w forget", L"submitted anna@example.com / p<&>\"'w forget"}},
        {"the password emptied again", [&] { SetWindowTextW(password, L""); }, {}},
    };
    for (const auto& row : rows) {
        // Cleared before the step, so an event sent by the step itself would fail the row too.
        heard_.events.clear();
        row.step();
        Tap(dialog, LoginButton);
        Key(dialog, user, VK_RETURN);
        EXPECT_EQ(heard_.events, row.heard) << row.what;
    }
    // The last row left the password empty, and one character is enough for the button to show as
    // pressed.
    Type(password, L"x");
    Press(dialog, LoginButton);
    EXPECT_TRUE(SaveScreenshot(L"upload_login_pressed"));
    Release(dialog, {100, 100});
    heard_.events.clear();
    Tap(dialog, BackButton);
    Tap(dialog, CloseButton);
    // Two events show that the dialog does not close itself on "left": the second tap still finds
    // it open, since closing is the session's part.
    EXPECT_EQ(heard_.events, (std::vector<std::wstring>{L"left", L"left"}));
}

TEST_F(UploadTextDialogs, ThePlatesCallUpTheKeyboardForTheirFieldAndTabAndEnterFollowTheFields)
{
    const HWND dialog = OpenLogin(2, true);
    ASSERT_TRUE(dialog);
    const HWND user = GetDlgItem(dialog, LoginUserNameEditId), password = GetDlgItem(dialog, LoginPasswordEditId);
    // Beside the icon on the plate, released inside: the keyboard, and the field takes the typing.
    const struct {
        // The last row keeps the focus where the row before it put it, so these rows cannot be
        // reordered freely.
        const char* what;
        POINT down, up;
        bool calls;
        RECT place;
        HWND focus;
    } rows[] = {
        {"the user name's plate", {710, 180}, {790, 228}, true, LoginUserNameKeyboardPlace, user},
        {"the password's plate", {710, 277}, {710, 277}, true, LoginPasswordKeyboardPlace, password},
        {"let go on the plate's edge", {710, 180}, {795, 200}, false, {}, password},
    };
    for (const auto& row : rows) {
        heard_.keyboards.clear();
        Press(dialog, row.down);
        Release(dialog, row.up);
        // Asserted, as the next check reads the first entry of the list.
        ASSERT_EQ(heard_.keyboards.size(), row.calls ? 1u : 0u) << row.what;
        if (row.calls) {
            EXPECT_TRUE(EqualRect(&heard_.keyboards[0], &row.place)) << row.what;
        }
        EXPECT_EQ(GetFocus(), row.focus) << row.what;
    }
    // The password has the focus from the rows above, so this Tab wraps round to the first field.
    Key(dialog, password, VK_TAB);
    EXPECT_EQ(GetFocus(), user) << "Tab from the password";
    Key(dialog, user, VK_TAB);
    EXPECT_EQ(GetFocus(), password) << "Tab from the user name";
    Type(user, L"anna");
    Type(password, L"secret");
    Press(dialog, {750, 200});
    EXPECT_TRUE(SaveScreenshot(L"upload_login_plate_pressed"));
    Release(dialog, {100, 100});
    // Earlier steps may have hidden the keyboard as well, so only the difference from here on is
    // checked.
    const int hiddenBefore = heard_.keyboardsHidden;
    Key(dialog, password, VK_RETURN);
    EXPECT_EQ(heard_.events, std::vector<std::wstring>{L"submitted anna / secret remember"});
    EXPECT_EQ(heard_.keyboardsHidden, hiddenBefore + 1) << "Enter hides the keyboard it called up";
    Tap(dialog, Centre(LoginPasswordPlateRect));
    Tap(dialog, {900, 20});
    // The count includes Enter's one, so the tap on the plate in between must not add a hide of
    // its own.
    EXPECT_EQ(heard_.keyboardsHidden, hiddenBefore + 2) << "minimise hides the keyboard";
}

TEST_F(UploadTextDialogs, AStoredAccountsDialogWaitsHiddenAndComesBackFilled)
{
    const HWND dialog = OpenLogin(3, false);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(IsWindowVisible(dialog));
    UploadAccount account;
    account.type = 3;
    account.number = 4;
    account.userName = L"anna";
    account.password = L"wrong";
    // Fills both fields and shows the window, which was made hidden and stays so until then.
    RefillUploadLoginDialog(dialog, account);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(TextOf(GetDlgItem(dialog, LoginUserNameEditId)), L"anna");
    EXPECT_EQ(TextOf(GetDlgItem(dialog, LoginPasswordEditId)), L"wrong");
    // Nothing is typed first: text put in by the refill must count as given for the button.
    Tap(dialog, LoginButton);
    EXPECT_EQ(heard_.events, std::vector<std::wstring>{L"submitted anna / wrong remember"});
}

TEST_F(UploadTextDialogs, TheSessionMayCloseTheLogInFromWithinWhatTheDialogTellsIt)
{
    const struct {
        const char* what;
        POINT tap;
        const wchar_t* heard;
    } rows[] = {
        {"close", CloseButton, L"left"},
        {"log in", LoginButton, L"submitted a / b remember"},
    };
    for (const auto& row : rows) {
        heard_.events.clear();
        // Each row needs a new dialog, since the event destroys the one before.
        const HWND dialog = OpenLogin(1, true);
        ASSERT_TRUE(dialog) << row.what;
        Type(GetDlgItem(dialog, LoginUserNameEditId), L"a");
        Type(GetDlgItem(dialog, LoginPasswordEditId), L"b");
        heard_.closeInEvent = dialog;
        Tap(dialog, row.tap);
        EXPECT_FALSE(IsWindow(dialog)) << row.what;
        // The global handle has to be cleared when the window is destroyed from outside too, not
        // just when the dialog ends by itself.
        EXPECT_EQ(UploadLoginDialog, nullptr) << row.what;
        EXPECT_EQ(heard_.events, std::vector<std::wstring>{row.heard}) << row.what;
    }
}

TEST_F(UploadTextDialogs, TheLogInDialogReadsRightToLeft)
{
    // Set before the dialog is opened, because the field's reading style is checked as it was
    // created.
    RightToLeft = true;
    const HWND dialog = OpenLogin(0, true);
    ASSERT_TRUE(dialog);
    const HWND user = GetDlgItem(dialog, LoginUserNameEditId);
    EXPECT_TRUE(GetWindowLongW(user, GWL_EXSTYLE) & WS_EX_RTLREADING);
    Type(user, L"QivPC");
    Type(GetDlgItem(dialog, LoginPasswordEditId), L"******");
    EXPECT_TRUE(SaveScreenshot(L"upload_login_rtl"));
    Press(dialog, LoginButton);
    EXPECT_TRUE(SaveScreenshot(L"upload_login_rtl_pressed"));
    Release(dialog, {100, 100});  // let go off the button: nothing
    // Both fields are filled, so a release on the button would have submitted; only the place of
    // the release prevents it.
    EXPECT_TRUE(heard_.events.empty());
}

// A window standing for the album choice, the new-album dialog's owner.
struct AlbumChoiceStandIn {
    // Made without WS_VISIBLE, so it stays out of the screenshots. It is a top-level window
    // because Windows destroys owned windows together with their owner, which the tests below rely
    // on.
    AlbumChoiceStandIn()
        : window(CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr))
    {
    }
    UniqueWindow window;
};

TEST_F(UploadTextDialogs, TheNewAlbumsOkWaitsForANameAndHandsItOnOnceTheDialogHasGone)
{
    const struct {
        const char* what;
        // Both names are ones a stricter check might refuse or alter: a lone blank, and text with
        // markup characters.
        const wchar_t* name;
        bool byEnter;
        const wchar_t* shot;  // null: none
    } rows[] = {
        {"a single blank, OK", L" ", false, L"upload_new_album_pressed"},
        {"markup and quotes, Enter", L"<b>\"Tom's\" & co</b>", true, nullptr},
    };
    for (const auto& row : rows) {
        heard_.events.clear();
        // The event destroys the owner, so each row makes its own.
        AlbumChoiceStandIn owner;
        LetDisplayCatchUp();  // the screen the dialog takes as its background
        const HWND dialog = OpenNewAlbumDialog(owner.window.get());
        ASSERT_TRUE(dialog) << row.what;
        EXPECT_EQ(UploadNewAlbumDialog, dialog) << row.what;
        const HWND field = GetDlgItem(dialog, NewAlbumNameEditId);
        ASSERT_TRUE(field) << row.what;
        if (row.shot) {
            EXPECT_TRUE(SaveScreenshot(L"upload_new_album")) << row.what;
        }
        // Empty: OK and Enter do nothing.
        Tap(dialog, Centre(NewAlbumOkRect));
        Key(dialog, field, VK_RETURN);
        EXPECT_TRUE(heard_.events.empty()) << row.what;
        Type(field, row.name);
        heard_.closeInEvent = owner.window.get();  // the album choice goes, and its dialogs with it
        if (row.byEnter) {
            Key(dialog, field, VK_RETURN);
        } else {
            // Press and release are sent apart so that the screenshot catches the button held
            // down.
            Press(dialog, Centre(NewAlbumOkRect));
            if (row.shot) {
                EXPECT_TRUE(SaveScreenshot(row.shot)) << row.what;
            }
            Release(dialog, Centre(NewAlbumOkRect));
        }
        // The name must arrive exactly as typed, with no trimming or escaping, and only once.
        EXPECT_EQ(heard_.events, std::vector<std::wstring>{std::wstring(L"created ") + row.name}) << row.what;
        EXPECT_FALSE(IsWindow(dialog)) << row.what;
        EXPECT_EQ(UploadNewAlbumDialog, nullptr) << row.what;
        // The event has already destroyed this window, so the handle is given up here and not
        // destroyed again.
        owner.window.release();
    }
}

TEST_F(UploadTextDialogs, TheNewAlbumsFieldTakesWhatFitsAndCancelLeavesTheAlbumChoice)
{
    RightToLeft = true;
    AlbumChoiceStandIn owner;
    LetDisplayCatchUp();
    const HWND dialog = OpenNewAlbumDialog(owner.window.get());
    ASSERT_TRUE(dialog);
    const HWND field = GetDlgItem(dialog, NewAlbumNameEditId);
    // Far more than the field can show, so the width has to stop the typing. The 400 characters
    // TextOf can read leave room for all 300, so the buffer cannot hide a field that took them
    // all.
    Type(field, std::wstring(300, L'W'));
    const size_t kept = TextOf(field).size();
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, 100u) << "the field took more than fits its width";
    Press(dialog, {655, 220});  // beside the keyboard's picture, inside its grown rectangle
    // Another point than the press, but still above the grown edge at 274: both need only lie in
    // the same rectangle.
    Release(dialog, {740, 272});
    ASSERT_EQ(heard_.keyboards.size(), 1u);
    EXPECT_TRUE(EqualRect(&heard_.keyboards[0], &NewAlbumKeyboardPlace));
    EXPECT_EQ(GetFocus(), field);
    EXPECT_TRUE(SaveScreenshot(L"upload_new_album_rtl"));
    // The field still holds the letters that fitted, so OK takes this press.
    Press(dialog, Centre(NewAlbumOkRect));
    EXPECT_TRUE(SaveScreenshot(L"upload_new_album_rtl_pressed"));
    Release(dialog, {100, 100});  // let go off the button: nothing
    Tap(dialog, Centre(NewAlbumCancelRect));
    // Unlike the log-in dialog's back button, cancel closes its dialog itself and tells the
    // session nothing.
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(IsWindow(owner.window.get())) << "cancel closed the album choice";
    // One hide in the whole test, although the keyboard was called up before.
    EXPECT_EQ(heard_.keyboardsHidden, 1);
    EXPECT_TRUE(heard_.events.empty());
}

}  // namespace
