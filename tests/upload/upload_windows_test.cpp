// The upload's frame and pop-up windows over the built program's skin and texts: the frame's
// presses (the release decides, strictly inside), each pop-up zooming open over a dialog on the
// frame and running its button's action once its closing has ended, a press moved away and back,
// a timer that cannot be set, and the waiting mark mirrored right to left. Screenshots of the frame
// and of each pop-up, normal and pressed, go to build/screenshots for review.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/skin_test_support.h"
#include "foundation/dialog_parts.h"
#include "foundation/image_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/texts.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"
#include "services/service_text.h"
#include "upload/upload_frame.h"
#include "upload/upload_popup.h"
#include "upload/upload_window_support.h"

namespace {

// A dialog on the frame with three bottom-bar buttons, the middle one disabled; it keeps the
// commands it hears.
struct FrameProbe : UploadFrame {
    FrameProbe()
    {
        minimizeCommand = UploadCommandAccountsMinimize;
        closeCommand = UploadCommandAccountsClose;
        launcherCommands[0] = 221;  // the accounts dialog's switches
        launcherCommands[1] = 222;
        subtitle = TextUpload;
        bar = {{UploadCommandAddAccount, TextOk}, {UploadCommandDeleteAccount, TextCancel, true},
               {UploadCommandAccountsBack, TextBack}};
        // The hook captures nothing and reaches the probe by casting the dialog it is handed, so
        // it may only be set on a FrameProbe. The low word of wParam is where WM_COMMAND carries
        // the identifier.
        ownHandle = [](SkinDialog& dialog, HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
            if (message == WM_COMMAND)
                static_cast<FrameProbe&>(dialog).commands.push_back(LOWORD(wParam));
            return FALSE;
        };
    }
    // In order of arrival. The frame test clears it before each row, so a row is compared with its
    // own commands only.
    std::vector<int> commands;
};

// Packs a point the way mouse messages carry it: x in the low word, y in the high word.
LPARAM At(POINT point) { return MAKELPARAM(point.x, point.y); }

// Integer division drops a half pixel: left 10 and right 21 give 15.
POINT Centre(const RECT& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// The pixels of box that differ between two captures of the screen.
int ChangedPixels(GpBitmap* before, GpBitmap* after, const RECT& box)
{
    int changed = 0;
    // Right and bottom are left out, as in any RECT: left 10 and right 13 compare columns 10, 11
    // and 12.
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            // Both start at 0, so a read that fails in both captures without writing a value
            // counts as unchanged.
            Gdiplus::ARGB a = 0, b = 0;
            gp::GdipBitmapGetPixel(before, x, y, &a);
            gp::GdipBitmapGetPixel(after, x, y, &b);
            changed += a != b;
        }
    return changed;
}

// Adds red, green and blue and ignores alpha, so the result runs from 0 for black to 765 for
// white; 0xFF102030 gives 16 + 32 + 48 = 96. Callers write their limits as 3 times a mean channel
// value.
int Brightness(GpBitmap* screen, POINT point)
{
    Gdiplus::ARGB pixel = 0;
    gp::GdipBitmapGetPixel(screen, point.x, point.y, &pixel);
    return static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF));
}

// What a pop-up's action hook saw.
struct Acted {
    std::vector<int> commands;
    bool whileClosed = true;  // every action ran after the closing had ended
};
// The action hook is handed only the pop-up and the command, so it finds the running test's record
// through this pointer. SetUp points it at acted_ and TearDown clears it; RecordAction does not
// check it, so no action may run outside that span.
Acted* Seen = nullptr;

void RecordAction(UploadPopup& popup, int command)
{
    Seen->commands.push_back(command);
    // The flag can only fall: after one action in another phase, later ones in Closed leave it
    // false.
    Seen->whileClosed = Seen->whileClosed && popup.animation.phase == PopupPhase::Closed;
}

// Gives each test a shown frame window driven by a FrameProbe, for pop-ups to open over.
// googletest builds a new fixture for every test, so the recorded commands start empty.
class UploadWindows : public SkinSuite<Backdrop> {
protected:
    void SetUp() override
    {
        SkinSuite<Backdrop>::SetUp();
        window_ = OpenSkinDialog(InstanceHandle, DialogSkinMessageBox, nullptr, frame_);
        // A failure here leaves SetUp at once and googletest then skips the test body, so the
        // tests can rely on window_ and Seen being set.
        ASSERT_TRUE(window_ && frame_.built) << "the frame could not be made";
        ShowWindow(window_, SW_SHOWNORMAL);
        UpdateWindow(window_);
        Seen = &acted_;
    }
    // Runs after a failed SetUp too, hence the checks on window_. RightToLeft outlives the
    // fixture, so without the reset a mirrored test would change the ones after it. The window is
    // destroyed here while frame_, which it uses, still exists.
    void TearDown() override
    {
        Seen = nullptr;
        RightToLeft = false;
        if (window_ && IsWindow(window_))
            DestroyWindow(window_);
    }

    // A pop-up of kind over the frame probe, opened and pumped until open.
    HWND OpenOverFrame(UploadPopup& popup)
    {
        popup.beneath = &frame_;
        popup.act = RecordAction;
        const HWND window = OpenUploadPopup(popup, window_);
        // The fatal ASSERT macros need a function returning void, so this one only records the
        // failure and the callers test the returned handle themselves.
        EXPECT_TRUE(window) << "the pop-up could not be made";
        // Waits for Opening to end, not for Open to come: a pop-up that went to some other phase
        // stops the wait at once, and the next check reports it.
        EXPECT_TRUE(PumpUntil([&] { return popup.animation.phase != PopupPhase::Opening; }));
        EXPECT_EQ(popup.animation.phase, PopupPhase::Open);
        return window;
    }

    FrameProbe frame_;
    HWND window_ = nullptr;
    Acted acted_;
};

// Each row sends a press, a move and a release to the same frame and names the one command
// expected, if any. An edge itself misses: a press at 868, minimise's left edge, takes nothing,
// and a release at 1007 still counts for the right-most bar button while 1008 does not.
TEST_F(UploadWindows, TheFramesButtonsActOnAReleaseStrictlyInsideWhereverThePointerWent)
{
    ASSERT_TRUE(SaveScreenshot(L"upload_frame"));
    const struct {
        const char* what;
        POINT down, moved, up;
        int command;  // 0: none
    } rows[] = {
        {"close pressed and released", {970, 20}, {970, 20}, {970, 20}, UploadCommandAccountsClose},
        {"close pressed, released on minimise", {970, 20}, {900, 20}, {900, 20}, 0},
        {"released on close's right edge", {970, 20}, {970, 20}, {1008, 20}, 0},
        {"pressed on minimise's left edge", {868, 20}, {868, 20}, {900, 20}, 0},
        {"the right-most bar button, released at its last pixel", {900, 565}, {900, 565}, {1007, 565},
         UploadCommandAccountsBack},
        {"the right-most bar button, released on its right edge", {900, 565}, {900, 565}, {1008, 565}, 0},
        {"a disabled bar button", {770, 565}, {770, 565}, {770, 565}, 0},
        {"moved off and back, released inside", {600, 565}, {100, 100}, {600, 565}, UploadCommandAddAccount},
    };
    for (const auto& row : rows) {
        frame_.commands.clear();
        // SendMessageW returns only when the window has handled the message, so the commands can
        // be compared after the release without pumping the queue.
        SendMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, At(row.down));
        SendMessageW(window_, WM_MOUSEMOVE, MK_LBUTTON, At(row.moved));
        SendMessageW(window_, WM_LBUTTONUP, 0, At(row.up));
        const std::vector<int> expected = row.command ? std::vector<int>{row.command} : std::vector<int>{};
        EXPECT_EQ(frame_.commands, expected) << row.what;
        // No button may stay pressed, whether the row acted or not; the frame serves all rows, and
        // a leftover press would carry into the next one.
        EXPECT_EQ(frame_.press.pressed(), -1) << row.what;
    }
    // The button is held down for the screenshot, then let go away from it to end the press.
    SendMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, At({600, 565}));
    EXPECT_TRUE(SaveScreenshot(L"upload_frame_pressed"));
    SendMessageW(window_, WM_LBUTTONUP, 0, At({100, 100}));
}

// Each row takes a new pop-up through its whole life: zoomed open, checked on the screen, one
// button pressed and released, pumped until its window is gone, and only then compared with the
// action recorded.
TEST_F(UploadWindows, APopUpZoomsOpenOverTheDialogAndItsButtonActsOnceAfterTheClosing)
{
    const struct {
        const char* what;
        UploadPopupKind kind;
        const wchar_t* shot;  // null: no screenshot
        int button;
        bool secondLine;
        int command;  // 0: the button only closes
    } rows[] = {
        {"connecting: cancel", UploadPopupKind::Connecting, L"upload_popup_connecting", 0, false,
         UploadCommandConnectCancelled},
        {"failure: try again", UploadPopupKind::Failure, L"upload_popup_failure", 1, true, UploadCommandFailRetry},
        {"progress: cancel", UploadPopupKind::Progress, L"upload_popup_progress", 0, true,
         UploadCommandProgressCancelled},
        {"finished: OK", UploadPopupKind::Finished, L"upload_popup_finished", 0, false, UploadCommandDoneClose},
        {"delete confirmation: delete", UploadPopupKind::DeleteConfirmation, L"upload_popup_delete", 0, false,
         UploadCommandDeleteConfirmed},
        {"delete confirmation: keep", UploadPopupKind::DeleteConfirmation, nullptr, 1, false, 0},
    };
    for (const auto& row : rows) {
        // Assigning keeps the object in place, so Seen still points at it.
        acted_ = Acted{};
        UploadPopup popup(row.kind);
        if (row.secondLine)
            popup.secondLine = row.kind == UploadPopupKind::Progress ? std::wstring(L"2 / 5") : LoadText(TextWrongPassword);
        const HWND window = OpenOverFrame(popup);
        ASSERT_TRUE(window) << row.what;
        LetDisplayCatchUp();
        const BitmapPtr screen = CaptureScreenBitmap();
        ASSERT_TRUE(screen) << row.what;
        // The light panel stands on its place; the dialog beneath shows darkened around it.
        EXPECT_GT(Brightness(screen.get(), {512, 150}), 3 * 150) << row.what;
        EXPECT_LT(Brightness(screen.get(), {60, 300}), 3 * 70) << row.what;
        // PopupButtonRect places a button by its index and by how many there are, so the count is
        // looked up for the kind.
        const int count = PopupMemberOf(row.kind).buttons;
        const POINT button = Centre(PopupButtonRect(count, row.button));
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(button));
        // Rows with a screenshot first make a press that must come to nothing, then press again,
        // so the single release after this block ends a live press in every row.
        if (row.shot) {
            EXPECT_TRUE(SaveScreenshot((std::wstring(row.shot) + L"_pressed").c_str())) << row.what;
            SendMessageW(window, WM_LBUTTONUP, 0, At({10, 10}));  // let go outside: nothing
            EXPECT_TRUE(SaveScreenshot(row.shot)) << row.what;
            EXPECT_EQ(popup.animation.phase, PopupPhase::Open) << row.what;
            SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(button));
        }
        SendMessageW(window, WM_LBUTTONUP, 0, At(button));
        // The release has been handled by now, but it may only have started the closing.
        EXPECT_TRUE(acted_.commands.empty()) << row.what << ": acted before the closing";
        // The pop-up is a local of this loop, so its window has to be gone before the row ends.
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); })) << row.what;
        PumpMessages();
        const std::vector<int> expected = row.command ? std::vector<int>{row.command} : std::vector<int>{};
        EXPECT_EQ(acted_.commands, expected) << row.what;
        // Holds for the row without a command as well: RecordAction must not run there, and the
        // flag keeps its initial true.
        EXPECT_TRUE(acted_.whileClosed) << row.what;
    }
}

TEST_F(UploadWindows, ScreenshotsOfEveryPopUpRightToLeftNormalAndPressed)
{
    // Only the texts' direction changes (the English module ships alone).
    const struct {
        UploadPopupKind kind;
        const wchar_t* shot;
        int button;  // the one shown pressed
    } rows[] = {
        {UploadPopupKind::Connecting, L"upload_popup_connecting_rtl", 0},
        {UploadPopupKind::Failure, L"upload_popup_failure_rtl", 1},
        {UploadPopupKind::Progress, L"upload_popup_progress_rtl", 0},
        {UploadPopupKind::Finished, L"upload_popup_finished_rtl", 0},
        {UploadPopupKind::DeleteConfirmation, L"upload_popup_delete_rtl", 0},
    };
    // Set before any pop-up is made, so each is opened and drawn mirrored; TearDown sets it back.
    RightToLeft = true;
    for (const auto& row : rows) {
        const std::string what = WideToUtf8(row.shot);
        UploadPopup popup(row.kind);
        // Only failure and progress get a second line; the other kinds are shown with an empty
        // one.
        popup.secondLine = row.kind == UploadPopupKind::Failure    ? LoadText(TextWrongPassword)
                           : row.kind == UploadPopupKind::Progress ? std::wstring(L"2 / 5")
                                                                   : std::wstring();
        const HWND window = OpenOverFrame(popup);
        ASSERT_TRUE(window) << what;
        LetDisplayCatchUp();
        EXPECT_TRUE(SaveScreenshot(row.shot)) << what;
        const POINT button = Centre(PopupButtonRect(PopupMemberOf(row.kind).buttons, row.button));
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(button));
        EXPECT_TRUE(SaveScreenshot((std::wstring(row.shot) + L"_pressed").c_str())) << what;
        SendMessageW(window, WM_LBUTTONUP, 0, At({10, 10}));  // let go outside: nothing
        EXPECT_TRUE(acted_.commands.empty()) << what;
        // Destroyed outright, without the closing zoom. The record is not cleared between rows, so
        // an action set off here would fail the next row's check for an empty list.
        DestroyWindow(window);
        PumpMessages();
    }
}

TEST_F(UploadWindows, APressMovedAwayActsOnlyWhenReleasedStrictlyInside)
{
    // The edges in the table come from this rectangle, while 340 and 500 are fixed. They must stay
    // within the button's height and width, or the edge under test no longer decides the row.
    const RECT button = PopupButtonRect(1, 0);
    // One pop-up for all rows: a row that acts closes it, so it comes last.
    const struct {
        const char* what;
        POINT down, moved, up;
        bool acts;
    } rows[] = {
        {"pressed on the button's left edge", {button.left, 340}, {button.left, 340}, Centre(button), false},
        {"released on the button's right edge", Centre(button), {100, 100}, {button.right, 340}, false},
        {"released on the button's top edge", Centre(button), Centre(button), {500, button.top}, false},
        {"moved off and back, released inside", Centre(button), {100, 100}, Centre(button), true},
    };
    UploadPopup popup(UploadPopupKind::Finished);
    const HWND window = OpenOverFrame(popup);
    ASSERT_TRUE(window);
    for (const auto& row : rows) {
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(row.down));
        SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, At(row.moved));
        SendMessageW(window, WM_LBUTTONUP, 0, At(row.up));
        // Nothing is pumped inside the loop, so no timer message can carry the closing further and
        // the acting row is still seen in Closing. The other rows must leave the pop-up Open for
        // the next one.
        EXPECT_EQ(popup.animation.phase, row.acts ? PopupPhase::Closing : PopupPhase::Open) << row.what;
    }
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
    PumpMessages();
    // A single entry shows both that the last row acted once and that the three before it added
    // nothing.
    EXPECT_EQ(acted_.commands, std::vector<int>{UploadCommandDoneClose});
}

// Two ways of ending a held pop-up are tried: its own button, which must do nothing, and the
// owner's call, of which only the first may count.
TEST_F(UploadWindows, AnOwnerClosesAPopUpWithItsOwnCommandOnceOnly)
{
    UploadPopup popup(UploadPopupKind::Connecting);
    const HWND window = OpenOverFrame(popup);
    ASSERT_TRUE(window);
    HoldUploadPopup(popup);  // a cancel waits on outside work: no presses taken
    const POINT button = Centre(PopupButtonRect(1, 0));
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(button));
    SendMessageW(window, WM_LBUTTONUP, 0, At(button));
    EXPECT_EQ(popup.animation.phase, PopupPhase::Holding);
    CloseUploadPopup(popup, UploadCommandConnectCancelled);
    // The command differs from the first call's, so the recorded list tells which of the two was
    // kept.
    CloseUploadPopup(popup, UploadCommandStoredLogin);  // too late: the closing has begun
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
    PumpMessages();
    EXPECT_EQ(acted_.commands, std::vector<int>{UploadCommandConnectCancelled});
}

// Opens the pop-up without OpenOverFrame, because setTimer must be replaced before the opening and
// because that helper pumps messages, which would hide an opening that did not end within the call
// itself.
TEST_F(UploadWindows, AZoomWhoseTimerCannotBeSetEndsAtOnce)
{
    UploadPopup popup(UploadPopupKind::Failure);
    popup.beneath = &frame_;
    popup.act = RecordAction;
    // SetTimer reports failure by returning 0; here every timer the pop-up asks for fails that
    // way.
    popup.setTimer = [](HWND, UINT_PTR, UINT) -> UINT_PTR { return 0; };
    const HWND window = OpenUploadPopup(popup, window_);
    ASSERT_TRUE(window);
    EXPECT_EQ(popup.animation.phase, PopupPhase::Open) << "the opening did not end at once";
    // Button 0 of the failure pop-up's two gives up; button 1 is the one that tries again.
    const POINT button = Centre(PopupButtonRect(2, 0));
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(button));
    SendMessageW(window, WM_LBUTTONUP, 0, At(button));
    // The phase must be Closed as soon as the release returns, though the window may still stand,
    // which is why the queue is pumped next.
    EXPECT_EQ(popup.animation.phase, PopupPhase::Closed) << "the closing did not end at once";
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
    PumpMessages();
    EXPECT_EQ(acted_.commands, std::vector<int>{UploadCommandFailGiveUp});
}

TEST_F(UploadWindows, TheWaitingMarkGrowsBehindTheTitleAndLeftwardsRightToLeft)
{
    for (const bool rightToLeft : {false, true}) {
        RightToLeft = rightToLeft;
        UploadPopup popup(UploadPopupKind::Progress);
        // The zoom's timers run; the mark's is driven here, tick by tick.
        popup.setTimer = [](HWND window, UINT_PTR id, UINT ms) -> UINT_PTR {
            // No timer is started for the mark, so the only ticks it gets are the three sent below
            // and the expected count is exact.
            return id == PopupMarkTimer ? 0 : SetTimer(window, id, ms, nullptr);
        };
        const HWND window = OpenOverFrame(popup);
        ASSERT_TRUE(window);
        LetDisplayCatchUp();
        // Taken before the first tick, so a difference from the later capture shows what the ticks
        // drew.
        const BitmapPtr before = CaptureScreenBitmap();
        for (int tick = 0; tick < 3; ++tick)
            SendMessageW(window, WM_TIMER, PopupMarkTimer, 0);
        EXPECT_EQ(popup.markCount, 3);
        if (rightToLeft) {
            EXPECT_TRUE(SaveScreenshot(L"upload_popup_progress_rtl"));
        }
        LetDisplayCatchUp();
        const BitmapPtr after = CaptureScreenBitmap();
        ASSERT_TRUE(before && after);
        const int dot = static_cast<int>(MeasureDialogText(L".", 24));
        // Counted from 0, 2 is the last of the three ticks. The same calculation with the
        // direction turned round gives the box where the mark would land if it grew the wrong way:
        // the first box must have changed and the second must not have a single different pixel.
        const RECT drawn = WaitingMarkTick(2, popup.markStart, dot, rightToLeft).box;
        const RECT mirror = WaitingMarkTick(2, popup.markStart, dot, !rightToLeft).box;
        EXPECT_GT(ChangedPixels(before.get(), after.get(), drawn), 0) << "right to left: " << rightToLeft;
        EXPECT_EQ(ChangedPixels(before.get(), after.get(), mirror), 0) << "right to left: " << rightToLeft;
        // Command 0 closes the pop-up without an action. Its window must be gone before the loop
        // makes the next pop-up in the other direction.
        CloseUploadPopup(popup, 0);
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
    }
}

}  // namespace
