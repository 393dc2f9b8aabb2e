// The print run's job of photos through Wine's spooler into a CUPS queue: the time from Print
// until the spooler has the job (EndDoc has handed it over), and where it goes: decoding the
// photos, and each sheet's picture made and drawn into the printer's context; and the same job
// at half size, whose sheets send a quarter of the pixels.
// Usage: print_bench PRINTER PHOTO...
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "foundation/gdiplus_session.h"
#include "foundation/photo_loading.h"
#include "print/print_run.h"

namespace {

void Figure(const std::string& name, double value, const char* unit)
{
    std::printf("%s: %.1f %s\n", name.c_str(), value, unit);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 3)
        return BenchUsage("print_bench PRINTER PHOTO...");
    GdiplusSession gdiplus;
    const std::string count = std::to_string(argc - 2);

    PrintJob job;
    job.printer = argv[1];
    job.settings = NewPrintSettings(argc - 2);
    job.settings.fit = 1;
    const double decodeStart = NowMs();
    for (int i = 2; i < argc; ++i) {
        BitmapPtr photo = LoadPhoto(argv[i], 0, 0, nullptr, nullptr);
        if (!photo) {
            std::fwprintf(stderr, L"print_bench: %ls cannot be read\n", argv[i]);
            return BenchFailed("print_bench", "a photo could not be read");
        }
        job.pages.push_back(std::move(photo));
    }
    const double decodeMs = NowMs() - decodeStart;

    // The sheets' pictures and their drawing, timed page by page: the run asks between pages.
    std::vector<double> pageTimes;
    const double start = NowMs();
    double last = start;
    const bool printed = RunPrintJob(job, [&] {
        const double now = NowMs();
        pageTimes.push_back(now - last);
        last = now;
        return false;
    });
    const double total = NowMs() - start;
    if (!printed)
        return BenchFailed("print_bench", "the job did not reach the spooler");
    // Asked before each sheet: the first answer comes after the printer's settings, context and
    // document start; each later one after a sheet; the last sheet and the end of the document
    // come after the last answer.
    double sheets = 0;
    for (size_t i = 1; i < pageTimes.size(); ++i)
        sheets += pageTimes[i];
    const std::string name = "print_" + count + "_photos_";
    Figure(name + "decode_time", decodeMs, "ms");
    Figure(name + "until_spooled", total, "ms");
    Figure(name + "printer_and_document_start", pageTimes.empty() ? 0 : pageTimes[0], "ms");
    Figure(name + "sheets_but_last", sheets, "ms");
    Figure(name + "last_sheet_and_end_of_document", start + total - last, "ms");

    // The same job at half size: a quarter of the pixels go to the printer's driver.
    job.settings.fit = 0;
    const double halfStart = NowMs();
    if (!RunPrintJob(job, nullptr))
        return BenchFailed("print_bench", "the job at half size did not reach the spooler");
    Figure(name + "half_size_until_spooled", NowMs() - halfStart, "ms");
    return 0;
}
