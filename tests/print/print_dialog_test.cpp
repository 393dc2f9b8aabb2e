// The print dialog for real, over the skin of the built program: driven by a script that runs
// inside its own loop the way a finger would, with the system's printers or a list the test
// gives. Screenshots go to build\screenshots for review.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/busy_popup.h"
#include "foundation/image_helpers.h"
#include "print/print_dialog.h"
#include "print/print_run.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "skin_test_support.h"
#include "support/dialog_script.h"
#include "support/test_bitmaps.h"
#include "support/unix_tool.h"
#include "dialog_steps.h"

namespace {

using Step = DialogStep;
using namespace dialog_steps;

// The script of a print dialog for the pages.
class Script : public DialogScript {
public:
    // The window is passed as a function because the script is built before the dialog exists; a
    // handle copied here would be the one from before opening.
    explicit Script(std::vector<Step> steps) : DialogScript(std::move(steps), [] { return PrintDialogWindow; }) {}

    // RunPrintDialog returns only when the dialog closes, so the steps must end by pressing a
    // button that closes it.
    PrintDialogChoice Run(const std::vector<GpBitmap*>& pages)
    {
        return DialogScript::Run([&] { return RunPrintDialog(pages, nullptr); });
    }
};

// A finger on a point of the dialog itself (the printer list's arrows are painted).
void Tap(HWND dialog, int x, int y)
{
    // Posted messages wait in the queue until the dialog's loop takes them, so a step cannot check
    // the effect of its own taps. The check belongs in a later step, after a Settle.
    PostMessageW(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(dialog, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

std::vector<PrinterInfo> SystemPrinter()
{
    // The environment variable picks another printer for the machine at hand. The name is widened
    // byte by byte, so it has to be plain ASCII.
    const char* name = getenv("PICTOVA_PRINTER");
    const std::string printer = name ? name : "PictovaPDF";
    return {{std::wstring(printer.begin(), printer.end()), L"", L""}};
}

// The system's test printer first, then more than the list shows at once.
std::vector<PrinterInfo> EightPrinters()
{
    // The system's printer has to stay first, because the scrolling test expects the dialog to
    // choose the first one listed. Seven more make eight, against five visible slots.
    std::vector<PrinterInfo> printers = SystemPrinter();
    for (const wchar_t* name : {L"Office Laser", L"Photo Inkjet", L"Studio Proof", L"Hall Copier", L"Library",
                                L"Label Writer", L"Plotter A0"})
        printers.push_back({name, L"LPT1:", L"Generic"});
    return printers;
}

// Texts given to the replaced message box, in order. It lives outside the fixture so that the
// lambda in SetUp can reach it without a capture.
std::vector<std::wstring> Told;

// PrintDialogCalls is shared by the whole program, so it is reset before and after a test;
// otherwise one test's printer list would reach the next.
class PrintDialogShown : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no dialog is opened
        // without its skin.
        ASSERT_TRUE(skin_.ok());
        Told.clear();
        PrintDialogCalls = DefaultPrintDialogSeams();
        // Answers at once with the first button, so no real box waits for a click.
        PrintDialogCalls.messageBox = [](const wchar_t* text, HWND, int) {
            Told.push_back(text);
            return MessageBoxFirstButton;
        };
    }
    void TearDown() override { PrintDialogCalls = DefaultPrintDialogSeams(); }

    SkinEnvironment skin_;
};

}  // namespace

TEST_F(PrintDialogShown, MorePrintersThanFitScrollAndTheChoicesComeBack)
{
    PrintDialogCalls.listPrinters = EightPrinters;
    // These pointers own the bitmaps, while the dialog is handed raw ones, so the array must
    // outlive the run.
    const BitmapPtr pages[] = {MakeSolidBitmap(640, 480, 0xFF3070C0), MakeSolidBitmap(300, 500, 0xFFC07030),
                               MakeSolidBitmap(500, 300, 0xFF30A050)};
    const auto printerButton = [](int i) { return PrintFirstPrinter + i; };
    Script script({
        Settle(4),
        [&](HWND d) {
            // Offset 0 shows printers 0 to 4. With one copy and page 1 in the preview there is
            // nothing lower to go to, so copies down and the previous arrow are off.
            EXPECT_TRUE(Visible(d, printerButton(4)));
            EXPECT_FALSE(Visible(d, printerButton(5)));
            EXPECT_TRUE(Enabled(d, PrintRangeSwitch));
            EXPECT_FALSE(Enabled(d, PrintCopiesDown));
            EXPECT_FALSE(Enabled(d, PrintFirstValue));
            EXPECT_FALSE(Enabled(d, PrintPreviewPreviousPortrait));
            EXPECT_TRUE(Enabled(d, PrintPreviewNextPortrait));
            return true;
        },
        Shot(L"print-dialog-printers"),
        // The right arrow three times: the last printer reaches the fifth slot and stops there.
        [](HWND d) {
            // Eight printers less five slots make 3 the highest offset, so the fourth tap must
            // change nothing.
            for (int i = 0; i < 4; ++i)
                Tap(d, 870, 80);
            return true;
        },
        Settle(4),
        [&](HWND d) {
            EXPECT_EQ(CurrentPrintSettings().listOffset, 3);
            EXPECT_FALSE(Visible(d, printerButton(2)));
            EXPECT_TRUE(Visible(d, printerButton(7)));
            // One tap on the left arrow takes the offset from 3 to 2, which the next checking step
            // confirms.
            Tap(d, 150, 80);
            Press(d, PrintCopiesUp);
            Press(d, PrintCopiesUp);
            Press(d, PrintPaperPrevious);
            Press(d, PrintPreviewNextPortrait);
            // The switch has to open the range before the first page can be raised: 1..3, then
            // 2..3.
            Slide(d, PrintRangeSwitch, 1);
            Press(d, PrintFirstUp);
            Slide(d, PrintOrientationSwitch, 1);
            Slide(d, PrintFitSwitch, 1);
            return true;
        },
        Settle(4),
        [&](HWND d) {
            // Two presses take copies from 1 to 3. In the range 2..3 of three pages the first page
            // can move either way, but the last is already at the page count, so its up button is
            // off.
            const PrintSettings& s = CurrentPrintSettings();
            EXPECT_EQ(s.listOffset, 2);
            EXPECT_EQ(s.copies, 3);
            EXPECT_EQ(PrintPaperTable[s.paperIndex].code, DMPAPER_A3);
            EXPECT_EQ(s.previewPage, 2);
            EXPECT_EQ(s.firstPage, 2);
            EXPECT_EQ(s.lastPage, 3);
            EXPECT_TRUE(Enabled(d, PrintFirstDown));
            EXPECT_TRUE(Enabled(d, PrintFirstUp));
            EXPECT_FALSE(Enabled(d, PrintLastUp));
            // Each orientation has preview arrows of its own, and turning the page swaps which
            // ones show.
            EXPECT_TRUE(Visible(d, PrintPreviewNextLandscape));
            EXPECT_FALSE(Visible(d, PrintPreviewNextPortrait));
            return true;
        },
        Shot(L"print-dialog-landscape"),
        [](HWND d) {
            Press(d, PrintOk);
            return true;
        },
    });
    const PrintDialogChoice choice = script.Run({pages[0].get(), pages[1].get(), pages[2].get()});
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(choice.print);
    EXPECT_EQ(choice.printer, SystemPrinter()[0].name) << "the first printer listed is the chosen one";
    EXPECT_EQ(choice.settings.orientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(choice.settings.fit, 1);
    // The settings count pages from 1 and the indices from 0, so the range 2..3 gives 1 and 2.
    EXPECT_EQ(PrintPageIndices(choice.settings), (std::vector<int>{1, 2}));
    EXPECT_EQ(PrintDialogWindow, nullptr);
    EXPECT_TRUE(Told.empty());
}

TEST_F(PrintDialogShown, OnePageHasNoRangeAndCancelPrintsNothing)
{
    PrintDialogCalls.listPrinters = SystemPrinter;
    const BitmapPtr page = MakeSolidBitmap(800, 600, 0xFF4080C0);
    Script script({
        Settle(4),
        [](HWND d) {
            EXPECT_FALSE(Enabled(d, PrintRangeSwitch));
            EXPECT_FALSE(Enabled(d, PrintPreviewPreviousPortrait));
            EXPECT_FALSE(Enabled(d, PrintPreviewNextPortrait));
            EXPECT_TRUE(Visible(d, PrintFirstPrinter));
            return true;
        },
        Shot(L"print-dialog-one-page"),
        [](HWND d) {
            Press(d, PrintCancel);
            return true;
        },
    });
    const PrintDialogChoice choice = script.Run({page.get()});
    EXPECT_TRUE(script.Finished());
    EXPECT_FALSE(choice.print);
    // Cancelling leaves the printer name empty too, although one was listed.
    EXPECT_TRUE(choice.printer.empty());
}

TEST_F(PrintDialogShown, WithoutPrintersTheUserIsToldAndNothingPrints)
{
    PrintDialogCalls.listPrinters = [] { return std::vector<PrinterInfo>{}; };
    const BitmapPtr page = MakeSolidBitmap(80, 60, 0xFF4080C0);
    // Called directly, without a script: with no printer there is no dialog to drive, and the call
    // returns after the message.
    const PrintDialogChoice choice = RunPrintDialog({page.get()}, nullptr);
    EXPECT_FALSE(choice.print);
    ASSERT_EQ(Told.size(), 1u);
    EXPECT_EQ(Told[0], LoadText(TextNoPrinter));
    EXPECT_EQ(PrintDialogWindow, nullptr);

    // Nothing to print opens nothing.
    bool finished = false, printed = true;
    // The callback has to run before the call returns, since no messages are pumped before the
    // checks. Starting printed at true shows that the false was really delivered.
    EXPECT_EQ(PrintWithDialog({}, nullptr, [&](bool result) {
                  finished = true;
                  printed = result;
              }),
              0);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(printed);
    // Still the one message from before: an empty page list is turned away silently.
    EXPECT_EQ(Told.size(), 1u);
}

TEST_F(PrintDialogShown, AJobThatFailsIsToldAndOneThatReachesTheSpoolerIsNot)
{
    struct Row {
        const char* what;
        std::wstring printer;
        bool printed;
    };
    const Row rows[] = {
        {"a printer the system does not have", L"PictovaNoSuchPrinter", false},
        {"the test printer", SystemPrinter()[0].name, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Told.clear();
        auto job = std::make_shared<PrintJob>();
        job->printer = row.printer;
        job->settings = NewPrintSettings(1);
        job->pages.push_back(MakeSolidBitmap(60, 40, 0xFF4080C0));
        // Starts as the opposite of the expected result, so only the callback can make it match.
        bool finished = false, printed = !row.printed;
        // ASSERT, because after a refused start the loop below would wait its full two minutes for
        // an answer.
        ASSERT_TRUE(StartPrintJob(job, nullptr, [&](bool result) {
            finished = true;
            printed = result;
        }));
        // No message has been pumped since the start, so the first job still counts as running,
        // even if its worker is already done, and a second is refused.
        EXPECT_TRUE(PrintJobRunning());
        EXPECT_FALSE(StartPrintJob(std::make_shared<PrintJob>(), nullptr, nullptr)) << "one job at a time";
        // The worker's answer comes through the GUI thread's messages; bounded against a hang.
        const ULONGLONG end = GetTickCount64() + 120000;
        while (!finished && GetTickCount64() < end) {
            MSG message;
            // PeekMessageW returns at once when the queue is empty, so the deadline is still
            // checked; GetMessageW would block past it.
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            // A short rest between rounds keeps the wait from using a full processor core.
            Sleep(10);
        }
        ASSERT_TRUE(finished);
        EXPECT_EQ(printed, row.printed);
        // The running state must be cleared once the callback has run, or the next row could not
        // start its job.
        EXPECT_FALSE(PrintJobRunning());
        EXPECT_EQ(Told, row.printed ? std::vector<std::wstring>{} : std::vector<std::wstring>{LoadText(TextPrintFailed)});
        CloseBusyPopup();
    }
}
