// Opening and saving an album of N embedded photos (small generated JPEGs of 100-200 KB that fit
// their slots), against the floors of copying the file (save) and reading its bytes (open), and
// the memory the process needed on the way.
//
//   album_bench.exe PICTOVA_EXE N [KEEP_AS]
// (KEEP_AS: where the album file is left for the host's tools to copy and read) prints album_save_N_time, album_copy_N_time, album_save_N_vs_copy_ratio, album_open_N_time,
// album_open_N_structure_time (the part of the open before the spread is drawn), album_read_N_time,
// album_open_N_vs_read_ratio, album_file_N_size and album_peak_memory_N.
#include <windows.h>
#include <objidl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "album/album_document.h"
#include "bench_album.h"
#include "bench_support.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/shell_state.h"

namespace {

// Commit charge of the process now and at its peak, in MB.
struct Memory {
    double now;
    double peak;
};
// The counters start zeroed, so a failed query gives 0 for both. The peak is that of the process's
// whole life, not of the time since the last call.
Memory MemoryUse()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    const double mb = 1024.0 * 1024.0;
    return Memory{static_cast<double>(counters.PagefileUsage) / mb, static_cast<double>(counters.PeakPagefileUsage) / mb};
}

// The best of three copies in milliseconds. The target is deleted before the clock starts, so each
// run creates a new file and the deletion is not timed.
double CopyTime(const std::wstring& from, const std::wstring& to)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        DeleteFileW(to.c_str());
        const double start = NowMs();
        CopyFileW(from.c_str(), to.c_str(), FALSE);
        best = std::min(best, NowMs() - start);
    }
    DeleteFileW(to.c_str());
    return best;
}

// The best of three sequential reads in milliseconds, with opening the file included. The buffer
// of 1 MiB is allocated once, outside the timing.
double ReadTime(const std::wstring& file)
{
    std::vector<BYTE> buffer(1 << 20);
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const double start = NowMs();
        const UniqueFile handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        DWORD read = 0;
        // A successful read of 0 bytes marks the end of the file; the data itself is dropped.
        while (handle && ReadFile(handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) &&
               read > 0) {
        }
        best = std::min(best, NowMs() - start);
    }
    return best;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 3)
        return BenchUsage("album_bench PICTOVA_EXE N [KEEP_AS]");
    const int count = _wtoi(argv[2]);
    BenchProgram program(argv[1]);
    if (!program.ok())
        return BenchFailed("album_bench", "cannot load the program's resources from Pictova.exe");
    // _wtoi gives 0 for text that is not a number, so such an argument is refused here too.
    if (count <= 0)
        return BenchUsage("album_bench PICTOVA_EXE N [KEEP_AS], N a number of photos above 0");
    InitAlbumTemplates();
    const HMODULE module = InstanceHandle;
    const std::wstring folder = TempPath(L"album-bench-" + std::to_wstring(count));
    // Clears what an earlier run with the same count may have left; the count is part of the
    // folder's name, so runs of different sizes do not share one.
    DeleteTree(folder);
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::vector<std::wstring> photos = WriteNoisePhotos(folder, count);
    if (photos.empty())
        return BenchFailed("album_bench", "could not write the album's photos");
    const std::wstring file = folder + L"\\bench.album";
    {
        // The block destroys this album before the memory baseline is taken, so that what it held
        // is released first.
        const auto made = BuildBenchAlbum(module, file, photos);
        if (!made || !made->Save(std::wstring()))
            return BenchFailed("album_bench", "could not make and save the album");
    }
    const Memory before = MemoryUse();

    // Open until the first spread can be drawn.
    double openBest = 1e9;
    double structureBest = 1e9;
    double saveBest = 1e9;
    // Each run opens the file into a new CAlbum, so nothing loaded by the run before is reused.
    // The three minimums are kept separately and may come from different runs.
    for (int run = 0; run < 3; ++run) {
        CAlbum album(module);
        const double start = NowMs();
        if (!album.Open(file))
            return BenchFailed("album_bench", "could not open the saved album");
        structureBest = std::min(structureBest, NowMs() - start);
        // The id comes from the opened file, so it is clamped to the table's range before it is
        // used as an index. The style is set before the templates are built, as in
        // BuildBenchAlbum.
        album.SetCoverStyle(CoverStyleTable[std::clamp(album.coverStyle.id, 0, CoverStyleCount - 1)]);
        album.BuildTemplates();
        const BitmapPtr spread = album.RenderPageAt(1);
        if (!spread)
            return BenchFailed("album_bench", "could not draw the album's first spread");
        // Measured from the same start as the structure time, so it includes that part as well as
        // the templates and the drawing.
        openBest = std::min(openBest, NowMs() - start);
        const double saveStart = NowMs();
        // Saved under another name, so that the file which the next run opens, and which is copied
        // and read below, stays the same.
        if (!album.Save(folder + L"\\saved.album"))
            return BenchFailed("album_bench", "could not save the album again");
        saveBest = std::min(saveBest, NowMs() - saveStart);
    }
    // Taken before the copy and read floors, so their buffer does not count towards the album's
    // peak.
    const Memory after = MemoryUse();
    const double copy = CopyTime(file, folder + L"\\copy.album");
    const double read = ReadTime(file);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data);
    // The size comes in two 32-bit halves, and the high one counts units of 2^32 bytes: high 1 and
    // low 0 give 4096 MB.
    const double size = (static_cast<double>(data.nFileSizeHigh) * 4294967296.0 + data.nFileSizeLow) / (1024.0 * 1024.0);

    const std::string tag = std::to_string(count);
    std::printf("album_file_%s_size: %.1f MB\n", tag.c_str(), size);
    std::printf("album_save_%s_time: %.1f ms\n", tag.c_str(), saveBest);
    std::printf("album_copy_%s_time: %.1f ms\n", tag.c_str(), copy);
    std::printf("album_save_%s_vs_copy_ratio: %.2f x\n", tag.c_str(), copy > 0 ? saveBest / copy : 0.0);
    std::printf("album_open_%s_time: %.1f ms\n", tag.c_str(), openBest);
    std::printf("album_open_%s_structure_time: %.1f ms\n", tag.c_str(), structureBest);
    std::printf("album_read_%s_time: %.1f ms\n", tag.c_str(), read);
    std::printf("album_open_%s_vs_read_ratio: %.2f x\n", tag.c_str(), read > 0 ? openBest / read : 0.0);
    // The process's peak less what it had committed before the first timed open: a peak of 100 MB
    // over a baseline of 40 MB prints 60. Building the album is part of the process's life and can
    // set that peak.
    std::printf("album_peak_memory_%s: %.1f MB\n", tag.c_str(), std::max(0.0, after.peak - before.now));
    // Must come before DeleteTree, which would delete the album with the folder.
    // MOVEFILE_COPY_ALLOWED lets the target be on another volume.
    if (argc > 3)
        MoveFileExW(file.c_str(), argv[3], MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
    DeleteTree(folder);
    return 0;
}
