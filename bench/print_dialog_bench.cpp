// The print dialog's opening with one and with six printers listed: from the call until the
// dialog has been drawn, against the spooler calls it makes, made alone in the same run (the
// printers enumerated, the chosen printer's device context made and asked for its resolution).
// Prints "name: value unit" lines.
// Usage: print_dialog_bench <Pictova.exe>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/image_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "print/print_dialog.h"
#include "print/print_rules.h"
#include "bench/bench_support.h"

namespace {

// How many printers the dialog lists in the current run.
size_t Listed = 1;
std::vector<PrinterInfo> FirstPrinters()
{
    std::vector<PrinterInfo> printers = EnumerateSystemPrinters();
    printers.resize(std::min(printers.size(), Listed));
    return printers;
}

// What the dialog asks of the spooler when it opens, alone.
void SpoolerCallsAlone()
{
    const std::vector<PrinterInfo> printers = FirstPrinters();
    if (printers.empty())
        return;
    const HDC dc = CreateDCW(L"WINSPOOL", printers[0].name.c_str(), nullptr, nullptr);
    if (dc) {
        GetDeviceCaps(dc, LOGPIXELSX);
        GetDeviceCaps(dc, LOGPIXELSY);
        DeleteDC(dc);
    }
}

// Set once the dialog has been drawn: a thread timer comes only after every paint was handled.
double DrawnAt = 0;
void CALLBACK WhenDrawn(HWND, UINT, UINT_PTR timer, DWORD)
{
    if (!PrintDialogWindow)
        return;
    DrawnAt = NowMs();
    KillTimer(nullptr, timer);
    PostMessageW(PrintDialogWindow, WM_COMMAND, PrintCancel, 0);
}

// Milliseconds from the call until the dialog was drawn; -1 when it did not open.
double OpenDialog(const std::vector<GpBitmap*>& pages, HWND owner)
{
    DrawnAt = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 1, WhenDrawn);
    const double start = NowMs();
    RunPrintDialog(pages, owner);
    KillTimer(nullptr, timer);
    return DrawnAt > 0 ? DrawnAt - start : -1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 2)
        return BenchUsage("print_dialog_bench PICTOVA_EXE");
    BenchProgram program(argv[1]);
    if (!program.ok())
        return BenchFailed("print_dialog_bench", "cannot load the program's resources from Pictova.exe");
    const UniqueModule language = LoadEnglishTexts(argv[1]);
    const UniqueWindow owner(CreateWindowExW(0, L"STATIC", L"Pictova", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 600, nullptr,
                                             nullptr, nullptr, nullptr));
    if (!owner)
        return BenchFailed("print_dialog_bench", "could not make the owner window");
    MainWindow = owner.get();
    PrintDialogCalls.listPrinters = FirstPrinters;
    PrintDialogCalls.messageBox = [](const wchar_t*, HWND, int) { return MessageBoxFirstButton; };
    if (EnumerateSystemPrinters().size() < 6)
        return BenchFailed("print_dialog_bench", "fewer than six printers are listed");
    const BitmapPtr page = CreateFilledBitmap(1600, 1200, 0xFF3070C0);
    const std::vector<GpBitmap*> pages{page.get()};

    for (const size_t count : {size_t{1}, size_t{6}}) {
        Listed = count;
        // Warmed up once, then each timed three times in turn.
        SpoolerCallsAlone();
        OpenDialog(pages, owner.get());
        double dialog = 1e9, alone = 1e9;
        for (int run = 0; run < 3; ++run) {
            const double start = NowMs();
            SpoolerCallsAlone();
            alone = std::min(alone, NowMs() - start);
            const double opened = OpenDialog(pages, owner.get());
            if (opened < 0)
                return BenchFailed("print_dialog_bench", "the print dialog did not open");
            dialog = std::min(dialog, opened);
        }
        const std::string name = "print_dialog_" + std::to_string(count) + (count == 1 ? "_printer_" : "_printers_");
        std::printf("%sopen_time: %.0f ms\n", name.c_str(), dialog);
        std::printf("%sspooler_calls_time: %.0f ms\n", name.c_str(), alone);
        std::printf("%sopen_vs_spooler_calls_ratio: %.2f x\n", name.c_str(), alone > 0 ? dialog / alone : 0);
    }
    return 0;
}
