// The storage hand-off's staging copy of 20 photos into the session's own folder, against the
// host's cp of the same files in the same run (goal: storage_staging_vs_cp_ratio at most 1.5).
// Usage: storage_bench PHOTO...   (the photos are used in turn until 20 are staged)
#include <windows.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "support/temp_folder.h"
#include "support/unix_tool.h"
#include "upload/storage_session.h"

namespace {

constexpr int PhotoCount = 20;
constexpr UINT NewsMessage = WM_APP + 1;
constexpr double BoundMs = 600000;

void Figure(const char* name, double value, const char* unit) { std::printf("%s: %.3f %s\n", name, value, unit); }

// The staging copy's time in milliseconds; negative when it failed.
double StageOnce(HWND window, const std::wstring& dataFolder, const std::vector<std::wstring>& photos)
{
    StorageSessionConfig config;
    config.notify = window;
    config.message = NewsMessage;
    config.dataFolder = dataFolder;
    CStorageSession session(config);
    const double start = NowMs();
    if (!session.Open(photos))
        return -1;
    for (;;) {
        for (const StorageNews& news : session.TakeNews()) {
            if (news.step == StorageStep::Staging)
                return news.outcome == StorageOutcome::Done ? NowMs() - start : -1;
        }
        if (NowMs() - start > BoundMs)
            return -1;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) {
        }
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 2)
        return BenchUsage("storage_bench PHOTO...");
    std::vector<std::wstring> photos;
    for (int i = 0; i < PhotoCount; ++i)
        photos.push_back(argv[1 + i % (argc - 1)]);
    const HWND window = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    TempFolder scratch;
    const std::wstring data = scratch.path() + L"\\";
    if (StageOnce(window, data, photos) < 0)  // the files' first read, for both
        return BenchFailed("storage", "the staging copy failed");
    double ours = 1e300;
    for (int run = 0; run < 3; ++run) {
        const double ms = StageOnce(window, data, photos);
        if (ms < 0)
            return BenchFailed("storage", "the staging copy failed");
        ours = std::min(ours, ms);
    }

    // cp copies the same files into a fresh folder, timed by the host's clock, best of three.
    const std::string target = HostPath(scratch.Child(L"cp"));
    std::string script = "best=0; for run in 1 2 3; do rm -rf '" + target + "'; mkdir '" + target +
                         "'; t0=$(date +%s%N); ";
    for (size_t i = 0; i < photos.size(); ++i)
        script += "cp '" + HostPath(photos[i]) + "' '" + target + "/" + std::to_string(i) + ".jpg' || exit 1; ";
    script += "t=$(( ($(date +%s%N) - t0) / 1000 )); if [ $best -eq 0 ] || [ $t -lt $best ]; then best=$t; fi; done; "
              "rm -rf '" + target + "'; echo $best";
    const UnixToolResult cp = RunUnixTool(script, 600000);
    if (!cp.finished || cp.status != 0)
        return BenchFailed("storage", "cp's run failed");
    const double cpMs = std::atof(cp.output.c_str()) / 1000.0;

    Figure("storage_staging_20_time", ours, "ms");
    Figure("storage_cp_20_time", cpMs, "ms");
    Figure("storage_staging_vs_cp_ratio", ours / cpMs, "x");
    return 0;
}
