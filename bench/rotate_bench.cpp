// The rotate screen's OK on camera-size photos: every file turned a quarter turn clockwise and
// written over itself, as the screen's worker does, timed as one run; and the most memory the
// run added to the process (its working set sampled every 2 ms, less the set before the run).
// bench/run.sh sets the figures against jpegtran on copies of the same files.
// Usage: rotate_bench <photo.jpg> [more photos]
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "foundation/gdiplus_session.h"
#include "scene/rotate_and_save.h"
#include "bench/bench_support.h"

namespace {

size_t WorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.WorkingSetSize : 0;
}

// The largest working set while it lives, sampled on a thread of its own.
class WorkingSetPeak {
public:
    WorkingSetPeak() : sampler_([this] {
        while (!stop_) {
            peak_ = std::max(peak_.load(), WorkingSet());
            Sleep(2);
        }
    })
    {
    }
    ~WorkingSetPeak() { Stop(); }
    size_t Stop()
    {
        stop_ = true;
        if (sampler_.joinable())
            sampler_.join();
        return std::max(peak_.load(), WorkingSet());
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<size_t> peak_{0};
    std::thread sampler_;
};

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 2)
        return BenchUsage("rotate_bench <photo.jpg> [more photos]");
    const GdiplusSession gdiplus;
    const std::vector<std::wstring> paths(argv + 1, argv + argc);

    const size_t before = WorkingSet();
    WorkingSetPeak peak;
    const double start = NowMs();
    const TurnReport report = TurnPhotoFiles(paths, 90);
    const double elapsed = NowMs() - start;
    const size_t most = peak.Stop();
    if (!report.AllTurned())
        return BenchFailed("rotate", "not every photo was turned");
    std::printf("rotate_%d_photos_time: %.0f ms\n", report.turned, elapsed);
    std::printf("rotate_peak_memory: %.1f MB\n", static_cast<double>(most > before ? most - before : 0) / (1 << 20));
    return 0;
}
