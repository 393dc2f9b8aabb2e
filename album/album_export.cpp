#include "album/album_export.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include "foundation/doorbell.h"
#include "foundation/imaging.h"
#include "foundation/jpeg_codec.h"
#include "foundation/path_helpers.h"
#include "foundation/pdf_export.h"
#include "foundation/photo_loading.h"
#include "foundation/rect_geometry.h"
#include "foundation/request_worker.h"

// ---- Rules --------------------------------------------------------------------------------------

std::vector<int> ExportRangeEntries(int first, int last, int entryCount)
{
    std::vector<int> entries;
    for (int i = std::max(first - 1, 0); i < last && i < entryCount; ++i)
        entries.push_back(i);
    return entries;
}

JpegExportFolder JpegExportFolderOf(const std::wstring& target)
{
    JpegExportFolder folder;
    folder.path = target;
    if (!folder.path.empty() && folder.path.back() == L'\\')
        folder.path.pop_back();
    const size_t separator = folder.path.rfind(L'\\');
    folder.name = separator == std::wstring::npos ? folder.path : folder.path.substr(separator + 1);
    return folder;
}

std::wstring JpegExportFileName(const JpegExportFolder& folder, int page)
{
    return folder.path + L'\\' + folder.name + L'_' + std::to_wstring(page) + L".jpg";
}

std::wstring PdfWorkFileName(const std::wstring& workFolder, int page)
{
    return workFolder + L'\\' + std::to_wstring(page) + L".jpg";
}

std::wstring PdfTargetFolder(const std::wstring& target)
{
    const size_t separator = target.rfind(L'\\');
    return separator == std::wstring::npos ? std::wstring() : target.substr(0, separator);
}

ExportFolderState ExportFolderStateOf(bool created, DWORD error, DWORD attributes)
{
    if (created)
        return ExportFolderState::Made;
    if (error != ERROR_ALREADY_EXISTS || attributes == INVALID_FILE_ATTRIBUTES)
        return ExportFolderState::Refused;
    // A file of that name is no folder to write into; a hidden folder is some program's own.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_HIDDEN) != 0)
        return ExportFolderState::Refused;
    return ExportFolderState::Existing;
}

namespace {

// Where each column (or row) of the placed picture samples the source: the first of the two
// source pixels and the weight of the second, in 1/256.
struct Samples {
    std::vector<int> first;
    std::vector<int> weight;
};
Samples SamplesFor(int placed, int source)
{
    Samples samples;
    for (int i = 0; i < placed; ++i) {
        const double at = std::clamp((i + 0.5) * source / placed - 0.5, 0.0, static_cast<double>(source - 1));
        const int first = static_cast<int>(at);
        samples.first.push_back(first);
        samples.weight.push_back(first + 1 < source ? static_cast<int>((at - first) * 256.0 + 0.5) : 0);
    }
    return samples;
}

}  // namespace

std::vector<uint8_t> ComposeOnWhitePage(const PagePixels& page, int width, int height)
{
    const size_t sourcePixels =
        static_cast<size_t>(std::max(page.width, 0)) * static_cast<size_t>(std::max(page.height, 0));
    if (width <= 0 || height <= 0 || sourcePixels == 0 || page.bgra.size() < sourcePixels * 4)
        return {};
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0xFF);
    const RECT placed = FitRectKeepAspect(RECT{0, 0, width, height}, RECT{0, 0, page.width, page.height});
    const int placedWidth = placed.right - placed.left, placedHeight = placed.bottom - placed.top;
    if (placedWidth <= 0 || placedHeight <= 0)
        return out;
    // The page over white first: what is scaled is then opaque.
    std::vector<uint8_t> flat(sourcePixels * 3);
    for (size_t i = 0; i < sourcePixels; ++i) {
        const int alpha = page.bgra[4 * i + 3];
        for (size_t c = 0; c < 3; ++c)
            flat[3 * i + c] = static_cast<uint8_t>((page.bgra[4 * i + c] * alpha + 255 * (255 - alpha) + 127) / 255);
    }
    const Samples columns = SamplesFor(placedWidth, page.width);
    const Samples rows = SamplesFor(placedHeight, page.height);
    const size_t sourceStride = static_cast<size_t>(page.width) * 3;
    for (int y = 0; y < placedHeight; ++y) {
        const uint8_t* upper = flat.data() + static_cast<size_t>(rows.first[y]) * sourceStride;
        const uint8_t* lower = rows.weight[y] ? upper + sourceStride : upper;
        const int wy = rows.weight[y];
        uint8_t* target = out.data() + (static_cast<size_t>(placed.top + y) * width + placed.left) * 4;
        for (int x = 0; x < placedWidth; ++x, target += 4) {
            const size_t left = static_cast<size_t>(columns.first[x]) * 3;
            const size_t right = columns.weight[x] ? left + 3 : left;
            const int wx = columns.weight[x];
            for (size_t c = 0; c < 3; ++c) {
                const int top = upper[left + c] * (256 - wx) + upper[right + c] * wx;
                const int bottom = lower[left + c] * (256 - wx) + lower[right + c] * wx;
                target[c] = static_cast<uint8_t>((top * (256 - wy) + bottom * wy + 32768) >> 16);
            }
        }
    }
    return out;
}

// ---- The export ---------------------------------------------------------------------------------

namespace {

// What the worker is asked: one page's file, or the closing step (the PDF written from the page
// files, and the export's own folders removed).
struct ExportRequest {
    bool closing = false;
    PagePixels page;
    std::wstring file;
    int width = 0;
    int height = 0;
    int pixelsPerInch = 0;
    // The closing step.
    bool writePdf = false;
    std::vector<std::wstring> pdfPages;
    std::wstring pdf;
    double pointWidth = 0;
    double pointHeight = 0;
    std::wstring workFolder;
    std::wstring madeFolder;
    // Set by CancelAlbumExport on the GUI thread, or by the worker when a page cannot be
    // written: the pages after it are not written.
    std::shared_ptr<std::atomic<bool>> stopped;
};

struct ExportResult {
    bool closing = false;
    bool written = false;
};

using ExportWorker = RequestWorker<ExportRequest, ExportResult>;

// An export under way. GUI thread only.
struct RunningExport {
    ExportPlan plan;
    ExportPageRenderer render;
    ExportFinished finished;
    std::shared_ptr<std::atomic<bool>> stopped = std::make_shared<std::atomic<bool>>(false);
    size_t nextPage = 0;  // the next page to draw and hand over
    int inFlight = 0;     // pages handed over whose results have not come back
    bool failed = false;
    bool closing = false;  // the closing step has been handed over
};

void AnswerRing();

// GUI thread: the worker is made by the first export and serves one export at a time.
Doorbell Bell(L"PictovaAlbumExportDoorbell", AnswerRing);
std::unique_ptr<ExportWorker> Worker;
std::optional<RunningExport> Running;

// The quality of the exported pages' JPEG files.
constexpr int PageJpegQuality = 90;

bool WritePage(const ExportRequest& request)
{
    const std::vector<uint8_t> pixels = ComposeOnWhitePage(request.page, request.width, request.height);
    std::vector<uint8_t> jpeg;
    return !pixels.empty() &&
           EncodeJpegBgrx(pixels.data(), request.width, request.height, static_cast<size_t>(request.width) * 4,
                          PageJpegQuality, JpegSampling(), jpeg, request.pixelsPerInch) &&
           WriteFileReplacing(request.file, jpeg.data(), jpeg.size());
}

// The pixels of a page picture, copied for the worker (GUI thread); none when it has none.
PagePixels PixelsOf(GpBitmap* picture)
{
    PagePixels pixels;
    if (!picture || !CopyBitmapArgb(picture, pixels.width, pixels.height, pixels.bgra))
        return PagePixels();
    return pixels;
}

// The closing step: true when the PDF (if one is asked for) was written. The export's own folders
// go whatever came before.
bool Close(const ExportRequest& request)
{
    const bool written =
        !request.writePdf || (!*request.stopped && ExportJpegFilesToPdf(request.pdfPages, request.pdf,
                                                                        request.pointWidth, request.pointHeight));
    if (!request.workFolder.empty())
        DeleteFolderTree(request.workFolder);
    if (!request.madeFolder.empty())
        RemoveDirectoryW(request.madeFolder.c_str());  // only when the export left it empty
    return written;
}

bool Work(const ExportRequest& request, ExportResult& result, const ExportWorker::Control& control)
{
    result.closing = request.closing;
    if (request.closing) {
        result.written = Close(request);
    } else {
        result.written = !*request.stopped && !control.Cancelled() && WritePage(request);
        // The first page that cannot be written stops the export: those after it are not written,
        // also when they were handed over already.
        if (!result.written)
            *request.stopped = true;
    }
    return true;
}

bool StartWorker()
{
    if (Worker)
        return true;
    if (!Bell.Open())
        return false;
    Worker = std::make_unique<ExportWorker>(L"album export", ExportWorker::Work(Work), [] { Bell.Ring(); });
    if (Worker->Start())
        return true;
    Worker.reset();
    return false;
}

ExportRequest ClosingRequest(const RunningExport& run)
{
    ExportRequest request;
    request.closing = true;
    request.writePdf = !run.plan.pdf.empty() && !run.failed;
    if (request.writePdf) {
        for (const ExportPageFile& page : run.plan.pages)
            request.pdfPages.push_back(page.file);
    }
    request.pdf = run.plan.pdf;
    request.pointWidth = run.plan.pointWidth;
    request.pointHeight = run.plan.pointHeight;
    request.workFolder = run.plan.workFolder;
    // A failed export takes back the folder it made, when nothing is in it.
    request.madeFolder = run.failed ? run.plan.madeFolder : std::wstring();
    request.stopped = run.stopped;
    return request;
}

// Draws and hands over pages while fewer than ExportPagesInFlight are out; once every page is
// back (or the export has failed), hands over the closing step.
void HandOverPages(RunningExport& run)
{
    while (!run.failed && run.inFlight < ExportPagesInFlight && run.nextPage < run.plan.pages.size()) {
        const ExportPageFile& page = run.plan.pages[run.nextPage];
        ExportRequest request;
        request.page = PixelsOf(run.render ? run.render(page.pageIndex).get() : nullptr);
        request.file = page.file;
        request.width = run.plan.pixelWidth;
        request.height = run.plan.pixelHeight;
        request.pixelsPerInch = run.plan.pixelsPerInch;
        request.stopped = run.stopped;
        if (request.page.bgra.empty() || !Worker->Add(std::move(request))) {
            *run.stopped = true;
            run.failed = true;
            break;
        }
        ++run.inFlight;
        ++run.nextPage;
    }
    if (run.inFlight == 0 && !run.closing && (run.failed || run.nextPage == run.plan.pages.size())) {
        run.closing = true;
        if (!Worker->Add(ClosingRequest(run)))
            run.closing = false;  // never: the worker holds at most a few requests
    }
}

void Finish(bool written)
{
    ExportFinished finished = std::move(Running->finished);
    Running.reset();
    if (finished)
        finished(written);
}

void AnswerRing()
{
    if (!Worker)
        return;
    for (const ExportResult& result : Worker->TakeResults()) {
        if (!Running)
            continue;
        if (result.closing) {
            Finish(result.written && !Running->failed);
            continue;
        }
        --Running->inFlight;
        if (!result.written)
            Running->failed = true;
    }
    if (Running)
        HandOverPages(*Running);
}

}  // namespace

bool StartAlbumExport(ExportPlan plan, ExportPageRenderer render, ExportFinished finished)
{
    if (Running || !StartWorker())
        return false;
    Running.emplace();
    Running->plan = std::move(plan);
    Running->render = std::move(render);
    Running->finished = std::move(finished);
    HandOverPages(*Running);
    return true;
}

bool AlbumExportRunning() { return Running.has_value(); }

void CancelAlbumExport()
{
    if (!Running)
        return;
    *Running->stopped = true;
    Running->failed = true;
    HandOverPages(*Running);
}

void StopAlbumExport()
{
    if (Worker)
        Worker->Stop();
    Worker.reset();
    Bell.Close();
    if (!Running)
        return;
    *Running->stopped = true;
    Running->failed = true;
    Close(ClosingRequest(*Running));
    Running.reset();
}
