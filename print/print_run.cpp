/*
 * Prints chosen pages on a worker while the GUI thread shows a busy popup. PrintWithDialog asks
 * the user and moves the chosen pictures into a job; StartPrintJob records the callback and queues
 * the job; the worker runs RunPrintJob and rings the bell; AnswerRing then closes the popup and
 * reports the outcome. Running, Finished and FinishedOwner describe the one current job and belong
 * to the GUI thread, so the worker must not touch them.
 */
#include "print/print_run.h"

#include <algorithm>
#include <utility>

#include "foundation/busy_popup.h"
#include "foundation/doorbell.h"
#include "foundation/image_helpers.h"
#include "print/print_dialog.h"
#include "foundation/printing.h"
#include "foundation/request_worker.h"
#include "foundation/skin_message_box.h"  // MessageBoxOk
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/text_ids.h"

namespace {

struct PrintRequest {
    std::shared_ptr<PrintJob> job;
};
using PrintWorker = RequestWorker<PrintRequest, bool>;

void AnswerRing();

// GUI thread: the worker is made by the first job; one job runs at a time.
Doorbell Bell(L"PictovaPrintDoorbell", AnswerRing);
std::unique_ptr<PrintWorker> Worker;
PrintFinished Finished;
HWND FinishedOwner = nullptr;
bool Running = false;

void AnswerRing()
{
    if (!Worker)
        return;
    for (const bool printed : Worker->TakeResults()) {
        if (!Running)
            continue;
        Running = false;
        FinishBusyPopup(printed ? LoadText(TextDone).c_str() : nullptr, printed);
        if (!printed)
            PrintDialogCalls.messageBox(LoadText(TextPrintFailed).c_str(),
                                        IsWindow(FinishedOwner) ? FinishedOwner : nullptr, MessageBoxOk);
        // The callback is moved out and the global cleared before the call, so a callback that
        // starts another job does not have its new Finished wiped afterwards.
        PrintFinished finished = std::move(Finished);
        Finished = nullptr;
        if (finished)
            finished(printed);
    }
}

bool StartWorker()
{
    if (Worker)
        return true;
    // The bell must be open before the worker exists, because the worker's notification rings it.
    // If the start fails the worker is dropped, so the next job tries afresh.
    if (!Bell.Open())
        return false;
    const auto work = [](const PrintRequest& request, bool& printed, const PrintWorker::Control& control) {
        // The outcome travels in printed; the return value is true for a failed print as well.
        printed = RunPrintJob(*request.job, [&control] { return control.Cancelled(); });
        return true;
    };
    Worker = std::make_unique<PrintWorker>(L"print run", PrintWorker::Work(work), [] { Bell.Ring(); });
    if (Worker->Start())
        return true;
    Worker.reset();
    return false;
}

// The picture a page prints: over white (a device bitmap has no transparency), and no larger
// than the printer draws it, so that the spooler gets no more pixels than the sheet shows.
BitmapPtr SheetPicture(GpBitmap* page, HDC dc, int fit)
{
    const RECT own = GetBitmapRect(page);
    const int width = own.right, height = own.bottom;
    const PrintMapping mapping =
        PrintPageMapping(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), width, height, fit);
    if (mapping.empty)
        return nullptr;
    const int divisor = fit ? 1 : 2;
    const int shownWidth = std::max<int>(1, mapping.viewport.cx / divisor);
    const int shownHeight = std::max<int>(1, mapping.viewport.cy / divisor);
    // Shrinks only when the printed size is smaller in both directions. With a 4000 by 5000
    // viewport and fit 0 the shown size is 2000 by 2500: a 3000 by 3750 page is reduced to that, a
    // 1000 by 1250 page keeps its pixels.
    const bool shrink = shownWidth < width && shownHeight < height;
    const int sheetWidth = shrink ? shownWidth : width;
    const int sheetHeight = shrink ? shownHeight : height;
    BitmapPtr sheet = CreateFilledBitmap(sheetWidth, sheetHeight, 0xFFFFFFFF);
    if (sheet)
        DrawBitmapOnBitmap(sheet.get(), RECT{0, 0, sheetWidth, sheetHeight}, page, nullptr, PlaceStretch);
    return sheet;
}

}  // namespace

bool SpoolPrintPages(HDC dc, const std::vector<BitmapPtr>& pages, int fit, const std::function<bool()>& cancelled)
{
    if (!dc)
        return false;
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = L"test";
    if (StartDocW(dc, &document) <= 0)
        return false;
    int sheets = 0;
    for (const BitmapPtr& page : pages) {
        if (!IsImageValid(page.get()))
            continue;
        // Cancelling is noticed only between sheets, and AbortDoc then ends the whole document,
        // not just the current page.
        if (cancelled && cancelled()) {
            AbortDoc(dc);
            return false;
        }
        const BitmapPtr sheet = SheetPicture(page.get(), dc, fit);
        // The order matters: the picture is made before StartPage, so failing to make it opens no
        // page, and EndPage is reached only after the page was drawn.
        if (!sheet || StartPage(dc) <= 0 || !PrintBitmapPage(sheet.get(), fit, dc) || EndPage(dc) <= 0) {
            AbortDoc(dc);
            return false;
        }
        ++sheets;
    }
    // A document in which every page was skipped counts as a failure, not as an empty success.
    if (sheets == 0) {
        AbortDoc(dc);
        return false;
    }
    return EndDoc(dc) > 0;
}

bool RunPrintJob(const PrintJob& job, const std::function<bool()>& cancelled)
{
    const PrintSettings& settings = job.settings;
    // Clamped again because StartPrintJob accepts a job from any caller; an index outside the
    // table would read past its rows.
    const int copies = std::clamp(settings.copies, 1, PrintCopiesMost);
    const int paper = PrintPaperTable[std::clamp(settings.paperIndex, 0, PrintPaperCount - 1)].code;
    std::vector<BYTE> mode =
        PrinterJobSettings(job.printer, job.driverSettings, copies, settings.orientation, paper);
    if (mode.empty())
        return false;
    const UniqueMemDC dc(
        CreateDCW(L"WINSPOOL", job.printer.c_str(), nullptr, reinterpret_cast<const DEVMODEW*>(mode.data())));
    // If CreateDCW failed, dc is null and SpoolPrintPages returns false.
    return SpoolPrintPages(dc.get(), job.pages, job.settings.fit, cancelled);
}

bool PrintJobRunning() { return Running; }

bool StartPrintJob(std::shared_ptr<PrintJob> job, HWND owner, PrintFinished finished)
{
    if (Running || !job || !StartWorker())
        return false;
    ShowBusyPopup(LoadText(TextPrinting).c_str());
    // The job's state is set before Add so that AnswerRing finds it when the result comes. If Add
    // refuses, it is undone and the callback is dropped uncalled; the false return leaves
    // reporting to the caller.
    Running = true;
    Finished = std::move(finished);
    FinishedOwner = owner;
    if (Worker->Add(PrintRequest{std::move(job)}))
        return true;
    Running = false;
    Finished = nullptr;
    FinishBusyPopup(nullptr, false);
    return false;
}

// Returns 1 once the job is queued, not when it is printed; the outcome comes later through
// finished. Each path returning 0 has already called finished with false.
int PrintWithDialog(std::vector<BitmapPtr> pages, HWND owner, PrintFinished finished)
{
    const auto nothing = [&finished] {
        if (finished)
            finished(false);
        return 0;
    };
    if (pages.empty() || Running)
        return nothing();
    std::vector<GpBitmap*> shown;
    for (const BitmapPtr& page : pages)
        shown.push_back(page.get());
    PrintDialogChoice choice = RunPrintDialog(shown, owner);
    // The dialog ran a nested message loop, in which the owner may have been destroyed.
    if (owner && IsWindow(owner)) {
        ShowWindow(owner, SW_SHOW);
        UpdateWindow(owner);
    }
    if (!choice.print)
        return nothing();

    auto job = std::make_shared<PrintJob>();
    job->printer = std::move(choice.printer);
    job->driverSettings = std::move(choice.driverSettings);
    job->settings = choice.settings;
    for (const int index : PrintPageIndices(choice.settings))
        job->pages.push_back(std::move(pages[static_cast<size_t>(index)]));
    // finished is passed as a copy, since nothing() still has to call it if the job is refused.
    if (!StartPrintJob(std::move(job), owner, finished))
        return nothing();
    return 1;
}
