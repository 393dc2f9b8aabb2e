// What the program costs while nothing happens: Pictova.exe started on a folder of photos, left
// alone on the browse screen, in the viewer, in a slideshow between changes (its longest delay,
// ten seconds) and paused, and in an album book at rest; its process CPU time over five seconds
// of each against the wall time, in percent of one core (read from Linux's /proc: the benchmark
// runs under Wine only); goal for the slideshow and the book below 10 %. While the show stays
// paused its resident memory is read every five seconds for a minute (PICTOVA_BENCH_PAUSED_SECONDS
// sets another span); goal: the largest reading within 2 % of the first. Prints "name: value unit"
// lines.
// Usage: idle_bench <Pictova.exe> <photo.jpg> [more photos]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "album/album_document.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"
#include "bench/bench_album.h"
#include "bench/bench_support.h"
#include "bench/program_driver.h"

namespace {

constexpr DWORD SettleMs = 8000;  // cards loaded and slid in, the photo opened and slid in
constexpr DWORD MeasureMs = 5000;
constexpr POINT FirstCard{137, 220};
// The viewer's play button; the slideshow's photo and its pause button; the album editor's view
// button.
constexpr POINT ViewerPlay{754, 564};
constexpr POINT ShowPhoto{512, 300};
constexpr POINT ShowPause{322, 564};
constexpr POINT EditorView{845, 117};
// The slideshow's first photo and the making of the next one, before the rest between changes;
// the toolbar's stay after a press (3 s) and its move.
constexpr DWORD ShowStartMs = 3500;
constexpr DWORD ToolbarGoneMs = 4500;
constexpr DWORD MemoryStepMs = 5000;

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

// The resident memory of the Unix process (VmRSS), in kilobytes; 0 when it cannot be read.
double ResidentKb(unsigned pid)
{
    const std::string status = ReadSmallFile(L"Z:\\proc\\" + std::to_wstring(pid) + L"\\status");
    const size_t at = status.find("VmRSS:");
    return at == std::string::npos ? 0 : std::strtod(status.c_str() + at + 6, nullptr);
}

// The started program's first window beside its main window (the 3-D window, or the album
// editor when it opened an album) and its Unix process; 0, or the benchmark's failure.
int WatchProgram(StartedProgram& started, const wchar_t* program, HWND& window, unsigned& pid)
{
    if (!started.ok())
        return BenchFailed("idle_bench", "could not start Pictova.exe");
    const HWND mainWindow = started.WaitForMainWindow();
    window = mainWindow ? FindOwnedWindow(started.id(), mainWindow, nullptr, 60000) : nullptr;
    pid = FindUnixProcess(program);
    if (!window)
        return BenchFailed("idle_bench", "the program showed no window beside its main window");
    if (pid == 0)
        return BenchFailed("idle_bench", "no single Unix process runs the program (/proc)");
    return 0;
}

// The marks the program writes (PICTOVA_TEST_MARK_FILE), so that a figure is printed only for
// the state it names: the show on screen, paused, the book shown.
std::wstring MarkFile() { return TempPath(L"pictova-idle-marks.txt"); }
bool Marked(const char* line)
{
    const UniqueHandle file(CreateFileW(MarkFile().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file || file.get() == INVALID_HANDLE_VALUE)
        return false;
    std::string text(65536, '\0');
    DWORD read = 0;
    if (!ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr))
        return false;
    text.resize(read);
    return text.find(line) != std::string::npos;
}

DWORD PausedSpanMs()
{
    wchar_t text[16] = {};
    const DWORD length = GetEnvironmentVariableW(L"PICTOVA_BENCH_PAUSED_SECONDS", text, 16);
    const unsigned long seconds = length > 0 && length < 16 ? wcstoul(text, nullptr, 10) : 0;
    return seconds > 0 ? static_cast<DWORD>(seconds * 1000) : 60000;
}

// The resident memory while the show stays paused: the first reading and the largest after it.
void PausedMemory(unsigned pid)
{
    const double first = ResidentKb(pid);
    double largest = first;
    const DWORD span = PausedSpanMs();
    for (DWORD waited = 0; waited < span; waited += MemoryStepMs) {
        Sleep(MemoryStepMs);
        largest = std::max(largest, ResidentKb(pid));
    }
    std::printf("slideshow_paused_memory_start: %.1f MB\n", first / 1024);
    std::printf("slideshow_paused_memory_largest: %.1f MB\n", largest / 1024);
    std::printf("slideshow_paused_memory_span: %lu s\n", static_cast<unsigned long>(span / 1000));
    std::printf("slideshow_paused_memory_growth: %.2f %%\n", first > 0 ? 100.0 * (largest - first) / first : 0.0);
}

// The browse screen, the viewer, and from the viewer's play button the slideshow between changes
// and paused.
int BrowseViewerAndShow(const wchar_t* program, int photoCount, wchar_t** photos)
{
    const std::wstring folder = TempPath(L"pictova-idle-bench");
    if (!PreparePhotoFolder(folder, photoCount > 3 ? 3 : photoCount, photos))
        return BenchFailed("idle_bench", "could not make the photo folder and its setting");
    // The show's longest delay and the cut.
    const DWORD delayId = 25, effectId = 26;
    RegSetKeyValueW(HKEY_CURRENT_USER, ProgramSettingsKey, L"LastDelayTime", REG_DWORD, &delayId, sizeof delayId);
    RegSetKeyValueW(HKEY_CURRENT_USER, ProgramSettingsKey, L"LastEffect", REG_DWORD, &effectId, sizeof effectId);

    StartedProgram started(program, folder);
    HWND scene = nullptr;
    unsigned pid = 0;
    if (const int failed = WatchProgram(started, program, scene, pid))
        return failed;
    Sleep(SettleMs);
    std::printf("idle_cpu_percent_browse: %.1f %%\n", IdleCpuPercent(pid));
    Tap(scene, FirstCard);
    Sleep(SettleMs);
    std::printf("idle_cpu_percent_viewer: %.1f %%\n", IdleCpuPercent(pid));
    std::fflush(stdout);

    Tap(scene, ViewerPlay);
    Sleep(ShowStartMs);
    if (!Marked("screen 3 "))
        return BenchFailed("idle_bench", "the viewer's play button did not start the slideshow");
    std::printf("idle_cpu_percent_slideshow_resting: %.1f %%\n", IdleCpuPercent(pid));
    Tap(scene, ShowPhoto);
    Sleep(1500);
    Tap(scene, ShowPause);
    Sleep(ToolbarGoneMs);
    if (!Marked("paused") || !Marked("toolbar-hidden"))
        return BenchFailed("idle_bench", "the slideshow was not paused with its toolbar hidden");
    std::printf("idle_cpu_percent_slideshow_paused: %.1f %%\n", IdleCpuPercent(pid));
    std::fflush(stdout);
    PausedMemory(pid);
    return 0;
}

// An album of four photos opened in the editor, its view button tapped: the book at rest.
int BookAtRest(const wchar_t* program)
{
    const BenchProgram resources(program);
    if (!resources.ok())
        return BenchFailed("idle_bench", "cannot load the program's resources from Pictova.exe");
    InitAlbumTemplates();
    const std::wstring folder = TempPath(L"pictova-idle-book");
    DeleteTree(folder);
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring file = folder + L"\\idle.album";
    {
        const auto album = BuildBenchAlbum(InstanceHandle, file, WriteNoisePhotos(folder, 4));
        if (!album || !album->Save(std::wstring()))
            return BenchFailed("idle_bench", "could not make and save the album");
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, ProgramSettingsKey);
    StartedProgram started(program, folder, L"\"" + file + L"\"");
    HWND editor = nullptr;
    unsigned pid = 0;
    if (const int failed = WatchProgram(started, program, editor, pid))
        return failed;
    Sleep(SettleMs);
    Tap(editor, EditorView);
    // The book's pages are made; its bar stays until a tap.
    Sleep(SettleMs);
    if (!Marked("screen 4 "))
        return BenchFailed("idle_bench", "the album book did not show");
    std::printf("idle_cpu_percent_book_resting: %.1f %%\n", IdleCpuPercent(pid));
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 3)
        return BenchUsage("idle_bench PICTOVA_EXE PHOTO...");
    DeleteFileW(MarkFile().c_str());
    SetEnvironmentVariableW(L"PICTOVA_TEST_MARK_FILE", MarkFile().c_str());
    const int show = BrowseViewerAndShow(argv[1], argc - 2, argv + 2);
    std::fflush(stdout);
    const int book = BookAtRest(argv[1]);
    return show != 0 ? show : book;
}
