// The rotate screen's OK on camera-size photos: every file turned a quarter turn clockwise and
// written over itself, as the screen's worker does. Each of three rounds copies the photos into
// the work folder (not timed) and turns the copies; the best round's time, and the most memory a
// round added to the process (its working set sampled every 2 ms, less the set before it). The
// last round's files stay in the work folder, where bench/run.sh sets them against jpegtran's.
// Usage: rotate_bench <work folder> <photo.jpg> [more photos]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/gdiplus_session.h"
#include "scene/rotate_and_save.h"
#include "bench/bench_support.h"

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 3)
        return BenchUsage("rotate_bench <work folder> <photo.jpg> [more photos]");
    const GdiplusSession gdiplus;
    const std::wstring folder = argv[1];
    const std::vector<std::wstring> sources(argv + 2, argv + argc);
    std::vector<std::wstring> copies;
    for (const std::wstring& source : sources)
        copies.push_back(folder + L"\\" + source.substr(source.find_last_of(L'\\') + 1));

    double best = 0;
    size_t mostAdded = 0;
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < sources.size(); ++i) {
            if (!CopyFileW(sources[i].c_str(), copies[i].c_str(), FALSE))
                return BenchFailed("rotate", "cannot copy a photo into the work folder");
        }
        const size_t before = WorkingSet();
        WorkingSetPeak peak;
        const double start = NowMs();
        const TurnReport report = TurnPhotoFiles(copies, 90);
        const double elapsed = NowMs() - start;
        const size_t most = peak.Stop();
        if (!report.AllTurned())
            return BenchFailed("rotate", "not every photo was turned");
        best = round == 0 ? elapsed : std::min(best, elapsed);
        mostAdded = std::max(mostAdded, most > before ? most - before : 0);
    }
    std::printf("rotate_%d_photos_time: %.0f ms\n", static_cast<int>(copies.size()), best);
    std::printf("rotate_peak_memory: %.1f MB\n", static_cast<double>(mostAdded) / (1 << 20));
    return 0;
}
