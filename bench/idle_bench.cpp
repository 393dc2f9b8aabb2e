// What the program costs while nothing happens: Pictova.exe started on a folder of photos, left
// alone on the browse screen and then in the viewer, its process CPU time over five seconds of
// each against the wall time, in percent of one core (read from Linux's /proc: the benchmark runs
// under Wine only). Prints "name: value unit" lines.
// Usage: idle_bench <Pictova.exe> <photo.jpg> [more photos]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "foundation/program_messages.h"
#include "foundation/win_handles.h"
#include "bench/bench_support.h"
#include "bench/program_driver.h"

namespace {

constexpr DWORD SettleMs = 8000;  // cards loaded and slid in, the photo opened and slid in
constexpr DWORD MeasureMs = 5000;
constexpr POINT FirstCard{137, 220};

// Wine answers GetProcessTimes for its own process only, so the program's CPU time is read
// where Linux keeps it: /proc/<pid>/stat of the Unix process that runs it.
std::string ReadSmallFile(const std::wstring& path)
{
    const UniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file || file.get() == INVALID_HANDLE_VALUE)
        return {};
    std::string text(4096, '\0');
    DWORD read = 0;
    if (!ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr))
        return {};
    text.resize(read);
    return text;
}

// The Unix process whose command line is the program's path alone; 0 when there is not exactly one.
unsigned FindUnixProcess(const std::wstring& program)
{
    const std::string wanted(program.begin(), program.end());
    unsigned found = 0;
    int matches = 0;
    WIN32_FIND_DATAW entry{};
    const HANDLE find = FindFirstFileW(L"Z:\\proc\\*", &entry);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const unsigned pid = static_cast<unsigned>(wcstoul(entry.cFileName, nullptr, 10));
        if (pid == 0)
            continue;
        const std::string line = ReadSmallFile(L"Z:\\proc\\" + std::to_wstring(pid) + L"\\cmdline");
        if (line.c_str() == wanted) {
            found = pid;
            ++matches;
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return matches == 1 ? found : 0;
}

// User and system time of the Unix process, in milliseconds (the kernel counts 100 ticks a second).
double CpuMs(unsigned pid)
{
    const std::string stat = ReadSmallFile(L"Z:\\proc\\" + std::to_wstring(pid) + L"\\stat");
    const size_t end = stat.rfind(')');
    if (end == std::string::npos)
        return 0;
    unsigned long long user = 0, system = 0;
    // After the name: state, then fields 4 ... 13, then utime and stime (fields 14 and 15).
    if (std::sscanf(stat.c_str() + end + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user,
                    &system) != 2)
        return 0;
    return 10.0 * static_cast<double>(user + system);
}

// Process CPU time over wall time while the program is left alone, in percent of one core.
double IdleCpuPercent(unsigned pid)
{
    const double cpu = CpuMs(pid);
    const double start = NowMs();
    Sleep(MeasureMs);
    return 100.0 * (CpuMs(pid) - cpu) / (NowMs() - start);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 3)
        return BenchUsage("idle_bench PICTOVA_EXE PHOTO...");
    const std::wstring folder = TempPath(L"pictova-idle-bench");
    if (!PreparePhotoFolder(folder, argc - 2 > 3 ? 3 : argc - 2, argv + 2))
        return BenchFailed("idle_bench", "could not make the photo folder and its setting");

    StartedProgram started(argv[1], folder);
    if (!started.ok())
        return BenchFailed("idle_bench", "could not start Pictova.exe");

    int status = 0;
    const HWND mainWindow = started.WaitForMainWindow();
    const HWND scene = mainWindow ? FindOwnedWindow(started.id(), mainWindow, nullptr, 60000) : nullptr;
    const unsigned pid = FindUnixProcess(argv[1]);
    if (!scene) {
        status = BenchFailed("idle_bench", "the program showed no 3-D window");
    } else if (pid == 0) {
        status = BenchFailed("idle_bench", "no single Unix process runs the program (/proc)");
    } else {
        Sleep(SettleMs);
        std::printf("idle_cpu_percent_browse: %.1f %%\n", IdleCpuPercent(pid));
        Tap(scene, FirstCard);
        Sleep(SettleMs);
        std::printf("idle_cpu_percent_viewer: %.1f %%\n", IdleCpuPercent(pid));
    }
    return status;
}
