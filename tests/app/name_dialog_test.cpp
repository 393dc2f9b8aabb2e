// The name-entry dialog: where its parts go, and real dialogs over a painted window, typed
// into and answered by a script that runs inside the dialog's own loop the way a finger and a
// keyboard would.
#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/name_dialog.h"
#include "foundation/dialog_seams.h"
#include "foundation/image_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "scene/render_device.h"
#include "skin_test_support.h"
#include "support/dialog_script.h"

namespace {

std::string Describe(const RECT& r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
}

// Narrows each wide character to one byte, which keeps ASCII text intact; the names it is given
// here for trace messages are all ASCII.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Variadic because the preprocessor splits a braced rectangle at its commas: {137, 125, 887, 475}
// arrives as four arguments, and __VA_ARGS__ puts them together again. The address of the first
// argument is taken, so it must be a variable or field, not a call's result.
#define EXPECT_RECT(actual, ...)                                                         \
    do {                                                                                 \
        const RECT expectedRect_ = __VA_ARGS__;                                          \
        EXPECT_TRUE(EqualRect(&(actual), &expectedRect_)) << #actual ": " << Describe(actual); \
    } while (0)

}  // namespace

TEST(NameDialogLayout, TheFieldMakesRoomForTheIcon)
{
    // The panel's corner is at 137, 125; the field's frame is as high as its left end (57) less one.
    const struct {
        bool withIcon;
        // With an icon the field starts 80 further right (237 to 317): 60 for the icon and 20 of
        // gap. The right end stays at 697, so the field gets narrower and does not move as a
        // whole. Without an icon the expected icon rectangle is all zeros.
        RECT icon, field, edit;
    } rows[] = {
        {false, {}, {237, 217, 697, 273}, {247, 231, 697, 265}},
        {true, {237, 215, 297, 275}, {317, 217, 697, 273}, {327, 231, 697, 265}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.withIcon ? "with icon" : "without icon");
        const NameDialogLayout layout = LayoutNameDialog(row.withIcon, 57);
        // The panel, the keyboard button, OK and Cancel are compared with fixed numbers outside
        // the table, since the icon must not move them.
        EXPECT_RECT(layout.panel, {137, 125, 887, 475});
        EXPECT_RECT(layout.icon, row.icon);
        EXPECT_RECT(layout.field, row.field);
        EXPECT_RECT(layout.edit, row.edit);
        EXPECT_RECT(layout.keyboard, {697, 217, 787, 274});
        EXPECT_RECT(layout.ok, {327, 301, 437, 371});
        EXPECT_RECT(layout.cancel, {569, 301, 679, 371});
    }
}

TEST(NameDialogFailure, ADialogThatCannotOpenGivesNoName)
{
    // The handle is shared by the whole program, so it is put back at the end. The checks in
    // between are EXPECTs, which do not leave the test early and skip that.
    const HINSTANCE saved = InstanceHandle;
    InstanceHandle = nullptr;  // no template and no skin
    // Starting from a stale OK and a stale name shows that the failed call clears both; with 0 and
    // an empty text to begin with, the checks below would prove nothing.
    NameDialogOk = 1;          // what an earlier dialog left
    NameDialogText = L"Trip";
    EXPECT_EQ(ShowNameDialog(nullptr, nullptr), 0);
    EXPECT_EQ(NameDialogOk, 0);
    EXPECT_EQ(NameDialogText, L"");
    InstanceHandle = saved;
}

// ---- Real dialogs -----------------------------------------------------------------------

namespace {

// What the dialog asked of the world outside it.
struct Outside {
    int beeps = 0;
    // One rectangle for each request to show the keyboard, in the order they came, so the size is
    // also the number of requests.
    std::vector<RECT> keyboards;
    int hides = 0;
};
// Global because the replacement calls below capture nothing and need a fixed place to write to.
// SetUp clears it, so counts do not run on from one test to the next.
Outside Recorded;

// Starts from the system's own calls and replaces three of them, so no touch keyboard opens and no
// sound is played while the rest of the dialog's calls stay real.
DialogSeams RecordingPlatform()
{
    DialogSeams platform = SystemDialogSeams();
    platform.showKeyboard = [](int left, int top, int right, int bottom) {
        Recorded.keyboards.push_back(RECT{left, top, right, bottom});
        return HRESULT{S_OK};
    };
    platform.hideKeyboard = [] {
        ++Recorded.hides;
        return LRESULT{0};
    };
    platform.beep = [] { ++Recorded.beeps; };
    return platform;
}

// "#32770" is the window class Windows gives to dialogs. A longer class name is cut to fit the
// buffer and still does not match; if the call fails, the name stays empty and does not match
// either.
bool IsVisibleDialog(HWND window)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, ARRAYSIZE(name));
    return std::wcscmp(name, L"#32770") == 0 && IsWindowVisible(window);
}

// The message box also passes the class test, so the name field's id is what picks out the name
// dialog. Returning FALSE ends the enumeration at the first match.
BOOL CALLBACK FindNameDialogProc(HWND window, LPARAM found)
{
    if (!IsVisibleDialog(window) || !GetDlgItem(window, NameDialogEditId))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// Looks through the calling thread's windows, so it has to run on the thread that opened the
// dialog. It gives null before the dialog is visible and after it is gone, and the script's steps
// rely on that to wait.
HWND FindNameDialog()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindNameDialogProc, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The message box shown over the dialog, or null.
HWND FindBoxOver(HWND dialog)
{
    // The callback is a plain function pointer and cannot capture, so the owner to look for and
    // the box found travel together through the LPARAM.
    struct Search {
        HWND owner;
        HWND box;
    } search{dialog, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            // Ownership ties the box to this dialog; another visible dialog of the thread with a
            // different owner is passed over.
            if (!IsVisibleDialog(window) || GetWindow(window, GW_OWNER) != s.owner)
                return TRUE;
            s.box = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.box;
}

// A finger on the button: down, then up, both queued.
void Press(HWND dialog, int id)
{
    const HWND button = GetDlgItem(dialog, id);
    // Posting returns at once, so a step can finish before the button acts. Sent directly, a click
    // that opens a message box would run the box's loop inside the step. The point 20, 20 is in
    // the button's own coordinates and must lie inside it for the release to count as a click.
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
}

HWND Field(HWND dialog) { return GetDlgItem(dialog, NameDialogEditId); }

// Characters as a keyboard sends them to the focused field.
void Type(HWND dialog, const std::wstring& text)
{
    // Sent, not posted: the field has dealt with each character when the call returns, so the text
    // and the beep count can be read straight afterwards.
    for (const wchar_t c : text)
        SendMessageW(Field(dialog), WM_CHAR, c, 1);
}

// Text pasted over the selection in one change.
void Paste(HWND dialog, const std::wstring& text)
{
    SendMessageW(Field(dialog), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void ReplaceAll(HWND dialog, const std::wstring& text)
{
    // From 0 to -1 selects the whole text, so the paste replaces it instead of adding to it.
    SendMessageW(Field(dialog), EM_SETSEL, 0, -1);
    Paste(dialog, text);
}

std::wstring FieldText(HWND dialog)
{
    // Longer text would be cut to 299 characters; the longest name put in here has 21.
    wchar_t text[300] = {};
    GetWindowTextW(Field(dialog), text, ARRAYSIZE(text));
    return text;
}

RECT ScreenRect(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

using Step = DialogStep;

// The script of a name dialog over the owner.
class Script : public DialogScript {
public:
    // Hands the base the function that finds the dialog; the steps get its result and must cope
    // with null.
    explicit Script(std::vector<Step> steps) : DialogScript(std::move(steps), FindNameDialog) {}

    int Run(HWND owner, BitmapPtr icon, const NameTarget& target)
    {
        // The icon is moved into the dialog, so this call can be made with it just once.
        return DialogScript::Run([&] { return ShowNameDialog(owner, std::move(icon), target); });
    }
};

// A window standing in for the 3-D window, which the dialog hides while it is open.
class SceneStandIn {
public:
    // Takes the place of RenderWindow for the object's lifetime. The old handle is saved before
    // the body overwrites it. The window is an 8 by 2 strip at the bottom edge, clear of the
    // pixels the tests read, and is shown without activation so that it does not take the focus.
    explicit SceneStandIn(bool shown)
        : saved_(RenderWindow),
          window_(CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 598, 8, 2,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr))
    {
        if (shown)
            ShowWindow(window_.get(), SW_SHOWNOACTIVATE);
        RenderWindow = window_.get();
    }
    ~SceneStandIn() { RenderWindow = saved_; }
    SceneStandIn(const SceneStandIn&) = delete;
    SceneStandIn& operator=(const SceneStandIn&) = delete;
    bool Shown() const { return IsWindowVisible(window_.get()) != FALSE; }

private:
    HWND saved_;
    UniqueWindow window_;
};

// Runs each test over a painted backdrop, with the keyboard and beep calls going to Recorded. The
// script's steps gather what they see while the dialog is open, and the test body checks it once
// Run has returned.
class NameDialogShown : public SkinSuite<Backdrop> {
protected:
    void SetUp() override
    {
        SkinSuite::SetUp();
        DialogCalls = RecordingPlatform();
        Recorded = Outside{};
        LetDisplayCatchUp();  // the backdrop again where the last dialog was
    }
    // Without this, later tests in the same program would go on using the recording calls.
    void TearDown() override { DialogCalls = SystemDialogSeams(); }
};

}  // namespace

TEST_F(NameDialogShown, TypedNameComesBackWithOkAndTheKeyboardCoversTheLowerScreen)
{
    const SceneStandIn scene(true);
    NameDialogText = L"Untitled";
    // Filled in by the steps through references; it outlives them because Run returns before the
    // test ends.
    struct Seen {
        RECT dialog{}, field{};
        DWORD selectionEnd = 0;
        bool sceneHidden = false;
        COLORREF corner = 0, icon = 0;
        bool screenshot = false;
        std::wstring afterColon;
        int beepsAfterColon = 0;
    } seen;
    Script script({
        [&](HWND dialog) {
            if (!dialog)
                return false;
            seen.dialog = ScreenRect(dialog);
            seen.field = ScreenRect(Field(dialog));
            SendMessageW(Field(dialog), EM_GETSEL, 0, reinterpret_cast<LPARAM>(&seen.selectionEnd));
            seen.sceneHidden = !scene.Shown();
            seen.screenshot = SaveScreenshot(L"name_dialog");
            const WindowDC screen(nullptr);
            // The point 32, 10 is outside the panel, whose corner is at 137, 125, so it shows the
            // dimmed backdrop. The next one, 267, 245, is the middle of the icon's rectangle {237,
            // 215, 297, 275}.
            seen.corner = GetPixel(screen.get(), 32, 10);
            seen.icon = GetPixel(screen.get(), 267, 245);
            Type(dialog, L"Trip:");  // replaces the offered name, which is selected
            seen.afterColon = FieldText(dialog);
            seen.beepsAfterColon = Recorded.beeps;
            Type(dialog, L" 2024");
            Press(dialog, NameDialogKeyboardId);
            return true;
        },
        [&](HWND dialog) {
            // The press was only queued by the step before, so this waits until the request for
            // the keyboard has been recorded.
            if (Recorded.keyboards.empty())
                return false;
            Press(dialog, NameDialogOkId);
            return true;
        },
    });
    const int result = script.Run(under_->get(), CreateFilledBitmap(65, 65, 0xffff0000), NameTarget{});

    // Has to come first: if a step did not run, the values below would still be their defaults and
    // the failures would mislead.
    ASSERT_TRUE(script.Finished()) << "stopped before step " << script.StepsDone() + 1;
    EXPECT_EQ(result, 1);
    EXPECT_EQ(NameDialogOk, 1);
    EXPECT_EQ(NameDialogText, L"Trip 2024");
    EXPECT_RECT(seen.dialog, {0, 0, 1024, 600});
    EXPECT_RECT(seen.field, LayoutNameDialog(true, 57).edit);
    // "Untitled" has 8 characters, so a selection ending at 8 reaches the end of the offered name.
    EXPECT_EQ(seen.selectionEnd, 8u) << "the offered name is selected";
    EXPECT_EQ(seen.afterColon, L"Trip");
    EXPECT_EQ(seen.beepsAfterColon, 1);
    EXPECT_EQ(Recorded.beeps, 1);
    ASSERT_EQ(Recorded.keyboards.size(), 1u);
    EXPECT_RECT(Recorded.keyboards[0], {0, 315, 1024, 562});
    EXPECT_EQ(Recorded.hides, 1) << "the keyboard goes with the dialog";
    EXPECT_TRUE(seen.sceneHidden);
    EXPECT_TRUE(scene.Shown()) << "the 3-D window is back";
    EXPECT_EQ(FindNameDialog(), nullptr);
    EXPECT_TRUE(seen.screenshot);
    // The screen under the dialog shows through at alpha 135 of 255; the icon sits left of the field.
    EXPECT_NEAR(GetRValue(seen.corner), GetRValue(Backdrop::Bright) * 135 / 255, 6) << std::hex << seen.corner;
    // A full channel of 255 would come out as 135; the margin of 6 leaves room for rounding in the
    // blend.
    EXPECT_NEAR(GetGValue(seen.corner), GetGValue(Backdrop::Bright) * 135 / 255, 6) << std::hex << seen.corner;
    EXPECT_EQ(seen.icon, RGB(0xff, 0, 0)) << std::hex << seen.icon;
}

TEST_F(NameDialogShown, PastedRefusedCharacterGoesWithWhatFollowsItAndCancelGivesNothing)
{
    const SceneStandIn scene(false);
    NameDialogText = L"";
    RECT field{};
    std::wstring afterPaste;
    Script script({
        [&](HWND dialog) {
            if (!dialog)
                return false;
            field = ScreenRect(Field(dialog));
            // The slash is refused and takes "bc" with it, although both letters are allowed: "a"
            // stays and three characters go, hence the three beeps checked below.
            Paste(dialog, L"a/bc");
            afterPaste = FieldText(dialog);
            Press(dialog, NameDialogCancelId);
            return true;
        },
    });
    const int result = script.Run(under_->get(), nullptr, NameTarget{});

    ASSERT_TRUE(script.Finished()) << "the dialog did not open";
    EXPECT_EQ(afterPaste, L"a");
    EXPECT_EQ(Recorded.beeps, 3) << "one beep for each character taken out";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(NameDialogOk, 0);
    EXPECT_EQ(NameDialogText, L"");
    EXPECT_RECT(field, LayoutNameDialog(false, 57).edit);
    EXPECT_FALSE(scene.Shown()) << "a 3-D window hidden before stays hidden";
}

TEST_F(NameDialogShown, RefusedNamesShowTheirMessageAndKeepTheDialogOpen)
{
    // The folder leaves room for a name of 20 characters with ".alb" (235 + 20 + 4 = 259).
    const NameTarget target{L"C:\\" + std::wstring(231, L'd') + L"\\", L".alb"};
    // One name for each refusal. The last is one character too long: 235 + 21 + 4 = 260, where 259
    // is the most that fits in MAX_PATH with its terminator. "con.txt" shows that an extension
    // does not free a reserved device name.
    const struct {
        std::wstring name;
        UINT message;
    } rows[] = {
        {L"", TextNameEmpty},
        {L"Trip.", TextNameEndsWithDotOrSpace},
        {L"con.txt", TextNameReserved},
        {std::wstring(21, L'n'), TextNameTooLong},
    };
    struct Seen {
        std::wstring message;
        bool dialogUnderBox = false;
        bool dialogStayed = false;
        std::wstring fieldAfter;
    } seen[std::size(rows)];
    // Three steps for each row (enter the name, answer the box, look at the dialog again) and one
    // last step with a good name: 13 in all.
    std::vector<Step> steps;
    for (size_t i = 0; i < std::size(rows); ++i) {
        // The index is captured by value because the steps run after this loop has ended; the
        // tables outlive them and are captured by reference.
        steps.push_back([&, i](HWND dialog) {
            if (!dialog)
                return false;
            ReplaceAll(dialog, rows[i].name);
            Press(dialog, NameDialogOkId);
            return true;
        });
        steps.push_back([&, i](HWND dialog) {  // inside the box's own loop
            const HWND box = dialog ? FindBoxOver(dialog) : nullptr;
            if (!box)
                return false;
            seen[i].message = MessageBoxText;
            seen[i].dialogUnderBox = IsWindowVisible(dialog) != FALSE;
            Press(box, MessageBoxThirdButton);
            return true;
        });
        steps.push_back([&, i](HWND dialog) {
            // Waits for the box to close. If the dialog closed along with it, this step could not
            // succeed and the script would be left unfinished.
            if (!dialog || FindBoxOver(dialog))
                return false;
            seen[i].dialogStayed = true;
            seen[i].fieldAfter = FieldText(dialog);
            return true;
        });
    }
    steps.push_back([](HWND dialog) {
        if (!dialog)
            return false;
        // The longest name that fits, 235 + 20 + 4 = 259, marks the other side of the limit and
        // also closes the dialog with OK.
        ReplaceAll(dialog, std::wstring(20, L'n'));
        Press(dialog, NameDialogOkId);
        return true;
    });
    Script script(std::move(steps));
    const int result = script.Run(under_->get(), nullptr, target);

    ASSERT_TRUE(script.Finished()) << "stopped before step " << script.StepsDone() + 1;
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << Narrow(rows[i].name));
        // Two missing texts would compare equal, so the text is first shown to exist.
        EXPECT_FALSE(LoadText(rows[i].message).empty());
        EXPECT_EQ(seen[i].message, LoadText(rows[i].message));
        EXPECT_TRUE(seen[i].dialogUnderBox);
        EXPECT_TRUE(seen[i].dialogStayed);
        EXPECT_EQ(seen[i].fieldAfter, rows[i].name) << "the name stays for mending";
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(NameDialogText, std::wstring(20, L'n'));
    EXPECT_EQ(Recorded.beeps, 0);
}

TEST_F(NameDialogShown, EnterTakesTheNameAndEscCancels)
{
    const SceneStandIn scene(false);
    const struct {
        WPARAM key;
        int result;
        const wchar_t* name;
    } rows[] = {
        {VK_RETURN, 1, L"Trip"},
        {VK_ESCAPE, 0, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "key " << row.key);
        // The Enter row leaves "Trip" here; clearing it keeps that name from being offered to the
        // Esc row.
        NameDialogText = L"";
        std::wstring typed;
        bool stayedOpen = false;
        Script script({
            [&](HWND dialog) {
                if (!dialog)
                    return false;
                Type(dialog, L"Trip");
                typed = FieldText(dialog);
                // As the keyboard sends them: to the focused field, through the dialog's loop.
                PostMessageW(Field(dialog), WM_KEYDOWN, row.key, 1);
                // The top two bits say that the key was down and is now being released, as in a
                // real key-up message; the low part is a repeat count of 1.
                PostMessageW(Field(dialog), WM_KEYUP, row.key, 0xC0000001);
                return true;
            },
            [&](HWND dialog) {  // the key is handled before the next tick
                // Once set it stays set, so a single sighting of the dialog after the key is
                // enough to fail the check.
                stayedOpen = stayedOpen || dialog != nullptr;
                return false;
            },
        });
        const int result = script.Run(under_->get(), nullptr, NameTarget{});

        // The second step returns false on purpose and so does not count as done; 1 is the full
        // score here, and Finished() is not asked.
        EXPECT_EQ(script.StepsDone(), 1u);
        EXPECT_FALSE(stayedOpen) << "the key closed the dialog";
        EXPECT_EQ(typed, L"Trip");
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(NameDialogText, row.name);
    }
}
