// The export dialog for real, over the skin of the built program: driven by a script that runs
// inside its own loop the way a finger and a keyboard would, with album pages the test makes.
// What it hands over is caught by a stand-in for the main window. Screenshots go to
// build\screenshots for review.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "album/export_pages.h"
#include "foundation/dialog_seams.h"
#include "foundation/export_options.h"
#include "foundation/modal_loop.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "print/export_dialog.h"
#include "resources/text_ids.h"
#include "skin_test_support.h"
#include "support/dialog_script.h"
#include "support/test_bitmaps.h"
#include "dialog_steps.h"

namespace {

using Step = DialogStep;
using namespace dialog_steps;

// Ends in a backslash because the expected paths are made by putting the file name straight after
// it.
const std::wstring Folder = L"C:\\Albums\\Trip\\";

// The main window as the dialog sees it: it keeps the commands it is sent or posted.
class MainWindowStandIn {
public:
    // The previous MainWindow is saved before it is replaced, and the destructor puts it back
    // before destroying the window, so the global does not go on naming a dead handle.
    MainWindowStandIn() : saved_(MainWindow)
    {
        WNDCLASSEXW description{};
        description.cbSize = sizeof(description);
        description.lpfnWndProc = Proc;
        description.hInstance = GetModuleHandleW(nullptr);
        description.lpszClassName = ClassName;
        RegisterClassExW(&description);
        window_ = CreateWindowExW(0, ClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        MainWindow = window_;
        commands.clear();
    }
    ~MainWindowStandIn()
    {
        MainWindow = saved_;
        DestroyWindow(window_);
        UnregisterClassW(ClassName, GetModuleHandleW(nullptr));
    }
    MainWindowStandIn(const MainWindowStandIn&) = delete;
    MainWindowStandIn& operator=(const MainWindowStandIn&) = delete;

    // Static because Proc is static and gets only a window handle. Tests with several rows clear
    // it before each row, so that one row's command is not counted for the next.
    static inline std::vector<int> commands;

private:
    static constexpr const wchar_t* ClassName = L"ExportTestMainWindow";
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND saved_;
    HWND window_;
};

std::vector<std::wstring> Told;
int Beeps = 0;
std::vector<RECT> KeyboardsShown;
int KeyboardsHidden = 0;

// The pages of an album, each of a width of its own so that a copy shows which one it is.
void MakePages(int count)
{
    // The old pages go first, so the list holds exactly count entries. Entry i is 200 + 10 * i
    // wide: the second page, i = 1, is 210.
    FreePageBitmapList();
    for (int i = 0; i < count; ++i)
        ExportPageList.push_back(ExportPageEntry{i, MakeSolidBitmap(200 + 10 * i, 150, 0xFF2060A0 + 0x1800 * i)});
}

int PageWidth(GpBitmap* picture) { return BitmapSize(picture).cx; }

class Script : public DialogScript {
public:
    // The base gets a function that looks the window up, not a handle, because the window does not
    // exist yet when the script is built.
    explicit Script(std::vector<Step> steps) : DialogScript(std::move(steps), [] { return ExportDialogWindow; }) {}

    // The dialog's result, with its window's handle while it was open.
    int Run(HWND& seen)
    {
        seen = nullptr;
        // ShowExportDialog returns only after the dialog has closed, so the steps run inside this
        // call. The handle is known only if the script has an Opened() step; otherwise seen stays
        // the null that SetUp stored.
        return DialogScript::Run([&] {
            const int result = ShowExportDialog(nullptr);
            seen = opened;
            return result;
        });
    }
    static inline HWND opened = nullptr;
};

// Notes the open dialog's window, for the checks after it has gone.
Step Opened()
{
    // Returning false while there is no window keeps the step waiting, as Settle does with its
    // count.
    return [](HWND d) {
        Script::opened = d;
        return d != nullptr;
    };
}

// Types into the name field as a keyboard would.
void Type(HWND dialog, const std::wstring& text)
{
    // Each character is sent, not posted, so it has been handled when Type returns, and the text,
    // the beeps and the hint can be checked on the next line. WM_CHAR also takes the edit's own
    // path for typed characters, which setting the window text would bypass.
    const HWND edit = GetDlgItem(dialog, ExportNameEdit);
    for (const wchar_t c : text)
        SendMessageW(edit, WM_CHAR, c, 0);
}

std::wstring NameText(HWND dialog)
{
    wchar_t text[300] = L"";
    GetWindowTextW(GetDlgItem(dialog, ExportNameEdit), text, 300);
    return text;
}

void SetName(HWND dialog, const std::wstring& text)
{
    const HWND edit = GetDlgItem(dialog, ExportNameEdit);
    // Selects the whole old name so that the first typed character replaces it; without this the
    // text would be inserted into the name already there. An empty text would therefore leave the
    // old name standing.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    Type(dialog, text);
}

class ExportDialogShown : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(skin_.ok());
        Told.clear();
        Beeps = 0;
        Script::opened = nullptr;
        // Starting from the system's calls drops any replacement an earlier test made; only the
        // calls set below differ. The message box answers at once with its first button, as a real
        // one would hold up the script until somebody pressed it.
        DialogCalls = SystemDialogSeams();
        DialogCalls.messageBox = [](const wchar_t* text, HWND, int) {
            Told.push_back(text);
            return MessageBoxFirstButton;
        };
        KeyboardsShown.clear();
        KeyboardsHidden = 0;
        DialogCalls.showKeyboard = [](int left, int top, int right, int bottom) {
            KeyboardsShown.push_back(RECT{left, top, right, bottom});
            return S_OK;
        };
        DialogCalls.hideKeyboard = [] {
            ++KeyboardsHidden;
            return LRESULT{0};
        };
        DialogCalls.beep = [] { ++Beeps; };
        // EditorPath works both ways: the dialog finds the folder in it and leaves the full file
        // path in it after OK.
        Handover.EditorPath = Folder;
        // At 9 pixels wide this photo cannot be mistaken for a copy of a page, as those are at
        // least 200 wide.
        Handover.SaveAsPhoto = MakeSolidBitmap(9, 9, 0xFF000000);
    }
    void TearDown() override
    {
        // The seams, the page list and the handover are globals, so they are reset here to keep
        // this test's values from reaching the next one.
        DialogCalls = SystemDialogSeams();
        FreePageBitmapList();
        Handover.SaveAsPhoto.reset();
        Handover.EditorPath.clear();
    }

    // The commands the dialog left for the main window, once delivered.
    static std::vector<int> Commands()
    {
        // A posted command is delivered only by a message loop, and the dialog's own has ended by
        // now, so the queue is pumped before the list is read.
        PumpMessages();
        return MainWindowStandIn::commands;
    }

    SkinEnvironment skin_;
    MainWindowStandIn mainWindow_;
};

}  // namespace

TEST_F(ExportDialogShown, OkHandsTheChosenExportToTheSaveAsScreen)
{
    struct Row {
        const char* what;
        int pages;
        std::vector<Step> choose;  // run on the open dialog before OK
        int command;
        std::wstring path;
        int firstPage, lastPage;
        ExportFormat format;
        int paper, quality;
        std::vector<int> latched;
    };
    const Row rows[] = {
        {"OK without typing: JPEG of every page under the default name",
         3,
         {Shot(L"export-dialog")},
         CommandExportJpeg,
         Folder + L"Untitled.jpg",
         1, 3, ExportFormat::Jpeg, DMPAPER_A4, 1,
         {ExportJpegButton, ExportA4Button, ExportQuality1Button}},
        {"a named PDF of pages 2..3 on B5 at 150 ppi",
         4,
         {[](HWND d) {
              Press(d, ExportPdfButton);
              Press(d, ExportB5Button);
              // Going to Letter and back to B5 shows that the latch moves within the paper group
              // in both directions: only B5 may be latched at the end.
              Press(d, ExportLetterButton);
              Press(d, ExportB5Button);
              Press(d, ExportQuality2Button);
              // Slide is sent and acts at once, while the presses wait in the queue, so range mode
              // is on before the arrows are handled. From 1..4, one step up and one step down give
              // 2..3.
              Slide(d, ExportRangeSwitch, 1);
              Press(d, ExportFirstUp);
              Press(d, ExportLastDown);
              SetName(d, L"Holiday");
              return true;
          },
          Settle(4), Shot(L"export-dialog-pdf-range")},
         CommandExportPdf,
         Folder + L"Holiday.pdf",
         2, 3, ExportFormat::Pdf, DMPAPER_B5, 2,
         {ExportPdfButton, ExportB5Button, ExportQuality2Button}},
    };
    const int allToggles[] = {ExportJpegButton,     ExportPdfButton,      ExportLetterButton, ExportLegalButton,
                              ExportTabloidButton,  ExportA3Button,       ExportA4Button,     ExportB4Button,
                              ExportB5Button,       ExportQuality1Button, ExportQuality2Button,
                              ExportQuality3Button};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MainWindowStandIn::commands.clear();
        MakePages(row.pages);
        // Only the address is kept, to tell later that another bitmap has taken its place; nothing
        // is read through it.
        const GpBitmap* before = Handover.SaveAsPhoto.get();
        std::vector<Step> steps{Opened(), Settle(4)};
        steps.insert(steps.end(), row.choose.begin(), row.choose.end());
        // OK must not overtake presses still in the queue, so they get time to be handled before
        // the latches are read.
        steps.push_back(Settle(2));
        steps.push_back([&row, &allToggles](HWND d) {
            std::vector<int> latched;
            for (const int id : allToggles)
                if (ExportButtonLatched(id))
                    latched.push_back(id);
            // The row lists its buttons by group and the scan follows allToggles, so both are
            // sorted to compare them as sets. Three entries are expected: one format, one paper
            // and one quality.
            std::sort(latched.begin(), latched.end());
            std::vector<int> expected = row.latched;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(latched, expected) << "one latched button per group";
            Press(d, ExportOk);
            return true;
        });
        Script script(std::move(steps));
        HWND seen = nullptr;
        const int result = script.Run(seen);
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(seen && !IsWindow(seen)) << "the window is gone when the dialog returns";
        EXPECT_EQ(ExportDialogWindow, nullptr);
        EXPECT_EQ(Commands(), std::vector<int>{row.command});
        EXPECT_EQ(Handover.EditorPath, row.path);
        ASSERT_NE(Handover.SaveAsPhoto, nullptr);
        EXPECT_NE(Handover.SaveAsPhoto.get(), before);
        // For the row that exports 2..3 this is 200 + 10 * 1 = 210, the width of the second page
        // and not of the first.
        EXPECT_EQ(PageWidth(Handover.SaveAsPhoto.get()), 200 + 10 * (row.firstPage - 1))
            << "a copy of the first page exported (MakePages gives each its width)";
        EXPECT_EQ(ExportPageList.size(), static_cast<size_t>(row.pages)) << "the pages stay for the export";
        EXPECT_TRUE(ExportOptions.result);
        EXPECT_EQ(ExportOptions.format, row.format);
        EXPECT_EQ(ExportOptions.paper, row.paper);
        EXPECT_EQ(ExportOptions.quality, row.quality);
        EXPECT_EQ(ExportOptions.pageCount, row.pages);
        EXPECT_EQ(ExportOptions.firstPage, row.firstPage);
        EXPECT_EQ(ExportOptions.lastPage, row.lastPage);
        EXPECT_TRUE(Told.empty());
        // OK has turned the folder into a full file path, so the folder is put back for the next
        // row.
        Handover.EditorPath = Folder;
    }
}

TEST_F(ExportDialogShown, TheRangeControlsFollowTheValuesAndLeavingWithoutOkLetsThePagesGo)
{
    struct Row {
        const char* what;
        int leave;  // the button that leaves
    };
    const Row rows[] = {{"Cancel", ExportCancel}, {"the close button", ExportClose}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MainWindowStandIn::commands.clear();
        MakePages(8);
        Script script({
            Settle(4),
            [](HWND d) {
                EXPECT_TRUE(Enabled(d, ExportRangeSwitch));
                for (const int id : {ExportFirstDown, ExportFirstUp, ExportLastDown, ExportLastUp, ExportFirstValue,
                                     ExportLastValue})
                    EXPECT_FALSE(Enabled(d, id)) << id << " in all-pages mode";
                // With 8 pages the range starts as 1..8: two steps up make the first page 3, three
                // steps down make the last page 5. Neither value then touches a limit or the
                // other, so all four arrows can be expected to be enabled.
                Slide(d, ExportRangeSwitch, 1);
                Press(d, ExportFirstUp);
                Press(d, ExportFirstUp);
                Press(d, ExportLastDown);
                Press(d, ExportLastDown);
                Press(d, ExportLastDown);
                return true;
            },
            Settle(4),
            [](HWND d) {
                // The range item chosen again changes nothing of what can be pressed.
                Slide(d, ExportRangeSwitch, 1);
                // A reference, not a copy: the checks after the switch goes back to all pages read
                // the new 1 and 8 through it.
                const PageRange& pages = CurrentExportSettings().pages;
                EXPECT_EQ(pages.firstPage, 3);
                EXPECT_EQ(pages.lastPage, 5);
                for (const int id : {ExportFirstDown, ExportFirstUp, ExportLastDown, ExportLastUp, ExportFirstValue,
                                     ExportLastValue})
                    EXPECT_TRUE(Enabled(d, id)) << id << " in range 3..5 of 8";
                Slide(d, ExportRangeSwitch, 0);
                EXPECT_EQ(pages.firstPage, 1);
                EXPECT_EQ(pages.lastPage, 8);
                EXPECT_FALSE(Enabled(d, ExportFirstDown));
                EXPECT_FALSE(Enabled(d, ExportLastValue));
                return true;
            },
            [&row](HWND d) {
                Press(d, row.leave);
                return true;
            },
        });
        HWND seen = nullptr;
        EXPECT_EQ(script.Run(seen), 0);
        EXPECT_TRUE(script.Finished());
        EXPECT_TRUE(ExportPageList.empty()) << "the rendered pages are let go of";
        EXPECT_FALSE(ExportOptions.result);
        EXPECT_TRUE(Commands().empty());
        // Leaving without OK does not touch the path, which is why this loop, unlike the one for
        // OK, need not restore it.
        EXPECT_EQ(Handover.EditorPath, Folder);
    }
}

TEST_F(ExportDialogShown, OnePageHasNoRange)
{
    MakePages(1);
    Script script({
        Settle(4),
        [](HWND d) {
            EXPECT_FALSE(Enabled(d, ExportRangeSwitch));
            // The message goes to the dialog itself, past the disabled switch, so this shows that
            // the dialog refuses a range for a single page even when it is told to take one.
            Slide(d, ExportRangeSwitch, 1);
            EXPECT_FALSE(CurrentExportSettings().pages.range);
            EXPECT_FALSE(Enabled(d, ExportFirstUp));
            EXPECT_TRUE(ExportHintShown()) << "the keyboard hint shows at first";
            Press(d, ExportOk);
            return true;
        },
    });
    HWND seen = nullptr;
    EXPECT_EQ(script.Run(seen), 1);
    EXPECT_EQ(ExportOptions.firstPage, 1);
    EXPECT_EQ(ExportOptions.lastPage, 1);

    // Without pages nothing opens.
    FreePageBitmapList();
    // No script runs here, so nothing would press a button; the call has to return by itself. It
    // gives 0, the same result as Cancel.
    EXPECT_EQ(ShowExportDialog(nullptr), 0);
    EXPECT_EQ(ExportDialogWindow, nullptr);
}

TEST_F(ExportDialogShown, ANameThatCannotBeUsedIsRefusedAndTheDialogStays)
{
    MakePages(2);
    // A folder of 201 characters: with the extension and the path's end, a name of 53 is the longest.
    Handover.EditorPath = L"C:\\" + std::wstring(197, L'f') + L"\\";
    // A copy, because the accepted OK at the end overwrites EditorPath with the full path.
    const std::wstring folder = Handover.EditorPath;
    struct Row {
        std::wstring name;
        UINT told;
    };
    // With ".jpg" added, 54 letters make 201 + 54 + 4 = 259 characters, which is refused, while
    // the 53 used at the end make 258 and are accepted.
    const Row rows[] = {
        {L"CON", TextNameReserved},
        {L"Trip.", TextNameEndsWithDotOrSpace},
        {std::wstring(54, L'n'), TextNameTooLong},
    };
    std::vector<Step> steps{Settle(4), [](HWND d) {
                                // Typed refused characters go at once, each with a beep.
                                SetName(d, L"a:b?");
                                // Of the four typed characters the colon and the question mark are
                                // refused, which leaves two letters and two beeps.
                                EXPECT_EQ(NameText(d), L"ab");
                                EXPECT_EQ(Beeps, 2);
                                return true;
                            }};
    for (const Row& row : rows)
        steps.push_back([&row](HWND d) {
            SCOPED_TRACE(testing::PrintToString(row.name));
            // Cleared for each name, so that the comparison sees only the message this name
            // caused.
            Told.clear();
            SetName(d, row.name);
            // OK is sent as a command here, not pressed: the refusal is over when the call
            // returns, so the message can be checked in the same step.
            SendMessageW(d, WM_COMMAND, ExportOk, 0);
            EXPECT_EQ(Told, std::vector<std::wstring>{LoadText(row.told)});
            EXPECT_TRUE(IsWindow(d)) << "the dialog stays";
            return true;
        });
    // The longest allowed name comes last because it closes the dialog. It also shows that the
    // refusals before it did not keep a good name from being accepted.
    steps.push_back([](HWND d) {
        SetName(d, std::wstring(53, L'n'));
        Press(d, ExportOk);
        return true;
    });
    Script script(std::move(steps));
    HWND seen = nullptr;
    EXPECT_EQ(script.Run(seen), 1);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(Handover.EditorPath, folder + std::wstring(53, L'n') + L".jpg");
    EXPECT_EQ(Commands(), std::vector<int>{CommandExportJpeg});
}

TEST_F(ExportDialogShown, TheKeyboardComesForTheNameAndGoesAtAnyOtherControl)
{
    MakePages(2);
    Script script({
        Settle(4),
        [](HWND d) {
            EXPECT_TRUE(ExportHintShown());
            Press(d, ExportKeyboard);
            return true;
        },
        Settle(2),
        [](HWND d) {
            EXPECT_EQ(KeyboardsShown.size(), 1u);
            // The step returns a bool, so gtest's ASSERT macros, which return nothing, cannot be
            // used in it. This test keeps the access below from reading an empty vector.
            if (!KeyboardsShown.empty()) {
                const RECT& place = KeyboardsShown[0];
                EXPECT_EQ(place.left, 0);
                EXPECT_EQ(place.top, 293);
                EXPECT_EQ(place.right, 1024);
                EXPECT_EQ(place.bottom, 540);
            }
            EXPECT_EQ(KeyboardsHidden, 0);
            // GetFocus knows only the calling thread's focus; it works here because the steps run
            // inside the dialog's own loop.
            EXPECT_EQ(GetFocus(), GetDlgItem(d, ExportNameEdit));
            // Typing once the hint's timer has ticked takes the hint away at once.
            Type(d, L"x");
            EXPECT_FALSE(ExportHintShown());
            EXPECT_EQ(KeyboardsHidden, 0) << "typing keeps the keyboard";
            Press(d, ExportPdfButton);
            return true;
        },
        Settle(2),
        [](HWND d) {
            EXPECT_EQ(KeyboardsHidden, 1);
            Press(d, ExportCancel);
            return true;
        },
    });
    HWND seen = nullptr;
    EXPECT_EQ(script.Run(seen), 0);
    EXPECT_TRUE(script.Finished());
    // The PDF button accounted for the first hide, so closing must add at least one more. The
    // exact number is left open.
    EXPECT_GE(KeyboardsHidden, 2) << "put away when the dialog goes";
}

TEST_F(ExportDialogShown, AnotherLoopEndingInTheMiddleLeavesTheDialogOpen)
{
    MakePages(2);
    Script script({
        Settle(2),
        [](HWND d) {
            // A window of another thread (the busy pop-up) ends its own loop while the dialog is up.
            DialogDone other;
            std::thread popUp([&other] {
                // The delay gives the loop below time to be running when its end is signalled.
                Sleep(200);
                other.Set();
            });
            // This loop runs nested in the dialog's, on the same thread, and the step goes on only
            // when it ends. Its end must reach this loop alone: if the dialog's loop took it too,
            // the dialog would close with it.
            EXPECT_TRUE(RunModalLoop(other));
            // The thread uses a local by reference, so it is joined before that local goes out of
            // scope.
            popUp.join();
            EXPECT_TRUE(IsWindow(d));
            EXPECT_EQ(ExportDialogWindow, d);
            return true;
        },
        Settle(2),
        [](HWND d) {
            EXPECT_EQ(ExportDialogWindow, d) << "the dialog's own loop still runs";
            // A normal OK with its result and command shows that the dialog still works after the
            // nested loop, not just that its window exists.
            Press(d, ExportOk);
            return true;
        },
    });
    HWND seen = nullptr;
    EXPECT_EQ(script.Run(seen), 1);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(Commands(), std::vector<int>{CommandExportJpeg});
}
