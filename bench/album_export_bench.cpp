// The album's export of a 20-page album (noise photos, which JPEG cannot squeeze) on A4 at 300
// pixels per inch, as JPEG files or as one PDF: the time until the export reports its end and the
// most memory it added to the process (the working set sampled every 2 ms, less the set before).
// Each format runs in its own process. The JPEG run leaves its page files in KEEP_FOLDER and times the PDF writer alone
// on them, which bench/run.sh sets against img2pdf on the same files.
//
//   album_export_bench.exe PICTOVA_EXE jpeg|pdf KEEP_FOLDER
// prints album_export_<format>_time and album_export_<format>_peak_memory; the JPEG run also
// album_export_pdf_writer_time (best of three).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "album/album_export.h"
#include "bench_album.h"
#include "bench_support.h"
#include "foundation/export_options.h"
#include "foundation/pdf_export.h"
#include "foundation/shell_state.h"

namespace {

constexpr int AlbumPages = 20;

// Runs the export to its end, handling this thread's messages meanwhile; false when it failed.
bool RunExport(ExportPlan plan, CAlbum& album)
{
    bool ended = false, written = false;
    const auto render = [&album](int index) { return album.RenderPageAt(index); };
    if (!StartAlbumExport(std::move(plan), render, [&](bool ok) { written = ok, ended = true; }))
        return false;
    while (!ended) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
        for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);)
            DispatchMessageW(&message);
    }
    return written;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 4)
        return BenchUsage("album_export_bench PICTOVA_EXE jpeg|pdf KEEP_FOLDER");
    const std::wstring format = argv[2];
    const bool pdf = format == L"pdf";
    if (!pdf && format != L"jpeg")
        return BenchUsage("album_export_bench PICTOVA_EXE jpeg|pdf KEEP_FOLDER");
    BenchProgram program(argv[1]);
    if (!program.ok())
        return BenchFailed("album_export_bench", "cannot load the program's resources from Pictova.exe");
    InitAlbumTemplates();
    const std::wstring folder = TempPath(L"album-export-bench-" + format);
    DeleteTree(folder);
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::vector<std::wstring> photos = WriteNoisePhotos(folder, 2 * (AlbumPages - 1));
    const auto album = photos.empty() ? nullptr : BuildBenchAlbum(InstanceHandle, folder + L"\\bench.album", photos);
    if (!album || album->GetPageCount() != AlbumPages)
        return BenchFailed("album_export_bench", "could not make the album");

    const ExportPageSize pixels = ExportPagePixels(DMPAPER_A4, 3);
    const ExportPageSize points = ExportPagePoints(DMPAPER_A4);
    const std::wstring keep = argv[3];
    CreateDirectoryW(keep.c_str(), nullptr);
    ExportPlan plan;
    plan.pixelWidth = pixels.width;
    plan.pixelHeight = pixels.height;
    std::vector<std::wstring> files;
    if (pdf) {
        plan.workFolder = folder + L"\\work";
        CreateDirectoryW(plan.workFolder.c_str(), nullptr);
        plan.pdf = keep + L"\\album.pdf";
        plan.pointWidth = points.width;
        plan.pointHeight = points.height;
    }
    for (int page = 1; page <= AlbumPages; ++page) {
        files.push_back(pdf ? PdfWorkFileName(plan.workFolder, page)
                            : keep + L"\\page" + (page < 10 ? L"0" : L"") + std::to_wstring(page) + L".jpg");
        plan.pages.push_back({page - 1, files.back()});
    }

    const size_t before = WorkingSet();
    WorkingSetPeak peak;
    const double start = NowMs();
    if (!RunExport(std::move(plan), *album))
        return BenchFailed("album_export_bench", "the export failed");
    const double time = NowMs() - start;
    const size_t most = peak.Stop();
    const std::string tag(format.begin(), format.end());
    std::printf("album_export_%s_time: %.0f ms\n", tag.c_str(), time);
    std::printf("album_export_%s_peak_memory: %.1f MB\n", tag.c_str(), 
                static_cast<double>(most > before ? most - before : 0) / (1 << 20));

    if (!pdf) {
        const std::wstring written = folder + L"\\writer.pdf";
        bool ok = true;
        const double writer =
            BestOfThreeMs([&] { ok = ok && ExportJpegFilesToPdf(files, written, points.width, points.height); });
        if (!ok)
            return BenchFailed("album_export_bench", "the PDF writer failed on the page files");
        std::printf("album_export_pdf_writer_time: %.1f ms\n", writer);
    }
    DeleteTree(folder);
    return 0;
}
