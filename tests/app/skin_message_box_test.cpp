// The skinned message box: its layout tables, the texts and types it is given, and real
// boxes over a painted window, answered by scripted clicks on their buttons.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/image_helpers.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "skin_test_support.h"
#include "support/test_bitmaps.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

std::string Describe(const RECT& r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
}

// Without the program's module there is no dialog template, so the box cannot open and
// ShowSkinMessageBox returns at once with its layout value.
class NoSkin {
public:
    NoSkin() : old_(InstanceHandle) { InstanceHandle = nullptr; }
    ~NoSkin() { InstanceHandle = old_; }

private:
    HINSTANCE old_;
};

}  // namespace

TEST(SkinMessageBoxLayout, TypesChooseButtonsAndLayout)
{
    struct Row {
        int type;
        bool known;
        MessageBoxSetup setup;
    };
    const Row rows[] = {
        {MessageBoxYesNoCancel, true, {{1, 1, 1}, 3}},
        {MessageBoxYesNo, true, {{1, 1, 0}, 2}},
        {MessageBoxOk, true, {{0, 0, 1}, 1}},
        {0, false, {}},
        {1, false, {}},
        {5, false, {}},
        {-2, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type);
        MessageBoxSetup setup{{7, 7, 7}, 7};
        ASSERT_EQ(MessageBoxSetupForType(row.type, setup), row.known);
        if (!row.known)
            continue;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(setup.showButton[i], row.setup.showButton[i]) << "button " << 7 + i;
        EXPECT_EQ(setup.layout, row.setup.layout);
    }
}

TEST(SkinMessageBoxLayout, ButtonsSitOnThePanelWithTheirCaptions)
{
    // The panel's corner is at 137, 125; every button is 130 x 70.
    struct Row {
        int layout, id;
        RECT onScreen;
        UINT caption;
    };
    const Row rows[] = {
        {3, 7, {266, 301, 396, 371}, TextYes},  {3, 8, {448, 301, 578, 371}, TextNo},
        {3, 9, {630, 301, 760, 371}, TextCancel}, {2, 7, {327, 301, 457, 371}, TextYes},
        {2, 8, {569, 301, 699, 371}, TextNo},   {1, 9, {449, 301, 579, 371}, TextOk},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "layout " << row.layout << ", button " << row.id);
        const RECT place = MessageBoxButtonRect(row.layout, row.id);
        EXPECT_TRUE(SameRect(place, row.onScreen)) << Describe(place);
        EXPECT_EQ(place.right - place.left, 130);
        EXPECT_EQ(place.bottom - place.top, 70);
        EXPECT_EQ(MessageBoxCaptionText(row.layout, row.id), row.caption);
    }
    EXPECT_TRUE(SameRect(MessageBoxButtonRect(3, 6), RECT{})) << "not a button of the box";
    EXPECT_TRUE(SameRect(MessageBoxButtonRect(3, 10), RECT{}));
}

TEST(SkinMessageBoxLayout, TheTextBoxGrowsToTheMessageWithinThePanel)
{
    // The text rectangle is 230, 218, 798, 272 (54 high); the buttons start at 301.
    struct Row {
        int textHeight;
        RECT box;
    };
    const Row rows[] = {
        {0, {230, 218, 798, 272}},    // nothing measured: the rectangle
        {29, {230, 218, 798, 272}},   // one line: centred in the rectangle
        {54, {230, 218, 798, 272}},   // exactly the rectangle
        {58, {230, 218, 798, 276}},   // two lines with their descenders: from the top, lower
        {75, {230, 218, 798, 293}},   // as low as the buttons allow
        {87, {230, 206, 798, 293}},   // three lines: up from there
        {200, {230, 145, 798, 293}},  // more than the panel holds: all the room there is
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "text height " << row.textHeight);
        const RECT box = MessageTextBox(row.textHeight);
        EXPECT_TRUE(SameRect(box, row.box)) << Describe(box);
    }
}

TEST(SkinMessageBoxText, IsCopiedBoundedAndTheLayoutComesBackWhenTheBoxCannotOpen)
{
    const NoSkin noSkin;
    struct Row {
        int type;
        int expected;
    };
    const Row rows[] = {{MessageBoxYesNoCancel, 3}, {MessageBoxYesNo, 2}, {MessageBoxOk, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type);
        EXPECT_EQ(ShowSkinMessageBox(L"Delete the photo?", nullptr, row.type), row.expected);
        EXPECT_STREQ(MessageBoxText, L"Delete the photo?");
    }

    const std::wstring longText(600, L'x');
    ShowSkinMessageBox(longText.c_str(), nullptr, MessageBoxOk);
    EXPECT_EQ(std::wcslen(MessageBoxText), MessageBoxTextLength - 1);
    std::wstring pairAtTheEnd(MessageBoxTextLength - 2, L'x');
    pairAtTheEnd += L"\xD83D\xDE00";  // one character in two units across the limit
    ShowSkinMessageBox(pairAtTheEnd.c_str(), nullptr, MessageBoxOk);
    EXPECT_EQ(std::wcslen(MessageBoxText), MessageBoxTextLength - 2) << "no half character";
    ShowSkinMessageBox(nullptr, nullptr, MessageBoxOk);
    EXPECT_STREQ(MessageBoxText, L"");
}

TEST(SkinMessageBoxText, UnknownTypesKeepTheCallersButtons)
{
    const NoSkin noSkin;
    struct Row {
        int flags[3];
        int expectedLayout;
        int expectedFlags[3];
    };
    const Row rows[] = {
        {{1, 1, 1}, 3, {1, 1, 1}},
        {{1, 0, 1}, 2, {1, 0, 1}},
        {{0, 1, 0}, 1, {0, 1, 0}},
        {{0, 0, 0}, 1, {0, 0, 1}},  // nothing to press: the OK box, so that it can close
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.flags[0] << row.flags[1] << row.flags[2]);
        std::copy(std::begin(row.flags), std::end(row.flags), MessageBoxShowButton);
        MessageBoxResult = 9;  // the answer of an earlier box, not a layout
        EXPECT_EQ(ShowSkinMessageBox(L"?", nullptr, 0), row.expectedLayout);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(MessageBoxShowButton[i], row.expectedFlags[i]) << "button " << 7 + i;
    }
}

// ---- The message's pixels ------------------------------------------------------------------

using SkinMessageBoxInk = SkinSuite<Backdrop>;

// Each message drawn as the box draws it: its ink, measured from the pixels, lies inside its
// box and is as tall as the same message drawn with room to spare, so no line lost its
// descenders (the two-line messages used to lose the bottom of their second line).
TEST_F(SkinMessageBoxInk, EveryLineOfAMessageIsDrawnWholeInsideItsBox)
{
    const UINT texts[] = {TextCannotShow, TextAlbumUnreadable, TextPathTooLong};
    std::vector<std::wstring> messages;
    for (UINT id : texts)
        messages.push_back(LoadText(id));
    messages.push_back(L"The album has changed. Save the changes before the album closes? Unsaved pages are lost "
                       L"when you choose not to save them, and the album keeps its old pages.");
    constexpr Gdiplus::ARGB Colour = 0xff566471;
    constexpr float Size = 18;
    constexpr RECT Panel{137, 125, 887, 475};
    for (const std::wstring& message : messages) {
        SCOPED_TRACE(testing::Message() << std::string(message.begin(), message.end()));
        ASSERT_FALSE(message.empty());
        const float height = MeasureWrappedTextHeight(message.c_str(), Size, false, 568);
        ASSERT_GT(height, 0.0f);
        const RECT box = MessageTextBox(static_cast<int>(std::ceil(height)));
        const BitmapPtr blank = CreateFilledBitmap(1024, 600, 0xffffffff);
        const BitmapPtr drawn = CloneBitmap(blank.get());
        DrawTextOnBitmapDefaultFont(Colour, Size, box, drawn.get(), message.c_str());
        const RECT ink = DifferenceBounds(drawn.get(), blank.get(), Panel, 40);
        // The same message with the whole screen below the box's top to fill.
        const BitmapPtr free = CloneBitmap(blank.get());
        DrawTextOnBitmapDefaultFont(Colour, Size, RECT{box.left, box.top, box.right, 600}, free.get(), message.c_str());
        const RECT freeInk = DifferenceBounds(free.get(), blank.get(), RECT{0, 0, 1024, 600}, 40);
        ASSERT_FALSE(IsRectEmpty(&ink)) << "nothing drawn";
        EXPECT_GE(ink.left, box.left) << Describe(ink) << " in " << Describe(box);
        EXPECT_GE(ink.top, box.top) << Describe(ink) << " in " << Describe(box);
        EXPECT_LE(ink.right, box.right) << Describe(ink) << " in " << Describe(box);
        EXPECT_LE(ink.bottom, box.bottom) << Describe(ink) << " in " << Describe(box);
        EXPECT_LE(ink.bottom, 301 - 4) << "clear of the buttons";
        EXPECT_EQ(ink.bottom - ink.top, freeInk.bottom - freeInk.top)
            << "cut: " << Describe(ink) << ", whole: " << Describe(freeInk);
    }
}

// ---- Real boxes -------------------------------------------------------------------------

namespace {

// What the script saw of the open box, checked once the box has returned.
struct Seen {
    bool opened = false;
    RECT box{};
    bool shown[3] = {};
    RECT places[3] = {};
    COLORREF corner = 0;  // screen pixel at 32, 10: a bright stripe under the veil
    bool screenshot = false;
    bool ignoredKeys = false;  // still open after Enter, Esc and Alt+F4
    bool active = false;       // the box is the active and the foreground window, as a new dialog is
};

struct Script {
    int press = 0;
    const wchar_t* screenshot = nullptr;
    Seen seen;
};
Script* CurrentScript = nullptr;

BOOL CALLBACK FindBox(HWND window, LPARAM found)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, ARRAYSIZE(name));
    if (std::wcscmp(name, L"#32770") != 0 || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// Runs inside the box's modal loop: looks at the box, takes its picture and presses the
// scripted button the way a finger would (down, then up on the button's window).
void CALLBACK AnswerBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
    if (!box || !CurrentScript)
        return;
    KillTimer(nullptr, timer);
    Script& script = *CurrentScript;
    script.seen.opened = true;
    GetWindowRect(box, &script.seen.box);
    script.seen.active = GetActiveWindow() == box && GetForegroundWindow() == box;
    for (int i = 0; i < 3; ++i) {
        const HWND button = GetDlgItem(box, MessageBoxFirstButton + i);
        script.seen.shown[i] = button != nullptr;
        if (button)
            GetWindowRect(button, &script.seen.places[i]);
    }
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    LetDisplayCatchUp();
    {
        const WindowDC screen(nullptr);
        script.seen.corner = GetPixel(screen.get(), 32, 10);
    }
    if (script.screenshot)
        script.seen.screenshot = SaveScreenshot(script.screenshot);
    SendMessageW(box, WM_COMMAND, IDOK, 0);
    SendMessageW(box, WM_COMMAND, IDCANCEL, 0);
    SendMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
    PumpMessages();
    script.seen.ignoredKeys = IsWindowVisible(box) != FALSE;
    const HWND button = GetDlgItem(box, script.press);
    if (!button) {
        SendMessageW(box, WM_CLOSE, 0, 0);  // nothing to press: never leave the test hanging
        return;
    }
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 30));
    PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(60, 30));
}

}  // namespace

using SkinMessageBoxShown = SkinSuite<Backdrop>;

TEST_F(SkinMessageBoxShown, EachLayoutAnswersWithThePressedButton)
{
    struct Row {
        int type;
        const wchar_t* text;
        int press;
        int layout;
        bool shown[3];
        const wchar_t* screenshot;
    };
    // One box per layout (each costs seconds to take down here), each answered with
    // another button.
    const Row rows[] = {
        {MessageBoxYesNoCancel,
         L"The album has changed. Save the changes before the album closes? Unsaved pages are lost when you "
         L"choose not to save them, and the album keeps its old pages.",
         MessageBoxFirstButton, 3, {true, true, true}, L"message_box_three_buttons"},
        {MessageBoxYesNo, L"Delete this photo?", MessageBoxSecondButton, 2, {true, true, false},
         L"message_box_two_buttons"},
        {MessageBoxOk, L"The file cannot be found.", MessageBoxThirdButton, 1, {false, false, true},
         L"message_box_one_button"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << ", pressing " << row.press);
        Script script;
        script.press = row.press;
        script.screenshot = row.screenshot;
        CurrentScript = &script;
        LetDisplayCatchUp();  // the backdrop again where the last box was
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerBox);
        const int answer = ShowSkinMessageBox(row.text, under_->get(), row.type);
        KillTimer(nullptr, timer);
        CurrentScript = nullptr;

        ASSERT_TRUE(script.seen.opened) << "the box did not show (answer " << answer << ")";
        EXPECT_EQ(answer, row.press);
        EXPECT_EQ(MessageBoxResult, row.press);
        EXPECT_TRUE(SameRect(script.seen.box, RECT{0, 0, 1024, 600})) << Describe(script.seen.box);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "button " << MessageBoxFirstButton + i);
            ASSERT_EQ(script.seen.shown[i], row.shown[i]);
            if (row.shown[i]) {
                const RECT expected = MessageBoxButtonRect(row.layout, MessageBoxFirstButton + i);
                EXPECT_TRUE(SameRect(script.seen.places[i], expected)) << Describe(script.seen.places[i]);
            }
        }
        // The screen under the box shows through, darkened by half.
        const COLORREF corner = script.seen.corner;
        EXPECT_NEAR(GetRValue(corner), GetRValue(Backdrop::Bright) / 2, 6) << std::hex << corner;
        EXPECT_NEAR(GetGValue(corner), GetGValue(Backdrop::Bright) / 2, 6) << std::hex << corner;
        EXPECT_NEAR(GetBValue(corner), GetBValue(Backdrop::Bright) / 2, 6) << std::hex << corner;
        EXPECT_TRUE(script.seen.screenshot);
        EXPECT_TRUE(script.seen.ignoredKeys);
        EXPECT_TRUE(script.seen.active) << "a first tap goes to a box that already has the activation";
        EXPECT_TRUE(IsWindowEnabled(under_->get())) << "the parent is enabled again";
    }
}
