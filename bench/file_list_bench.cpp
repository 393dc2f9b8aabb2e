// Figures for the folder file list: scanning a folder of 10,000 files and sorting the list by
// each sort kind, as the picker screens do on the GUI thread.
// Usage: file_list_bench
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/shell_state.h"
#include "scene/file_list.h"
#include "bench/bench_support.h"

namespace {

constexpr int FileCount = 10000;
constexpr int Runs = 5;

// Median of a few runs; `prepare` runs untimed before each.
template <typename Prepare, typename Work>
double MedianOf(Prepare&& prepare, Work&& work)
{
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        prepare();
        const double start = NowMs();
        work();
        times.push_back(NowMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Figure(const std::string& name, double value) { std::printf("%s: %.3f ms\n", name.c_str(), value); }

// Empty files under names of mixed case and length, with every kind the list knows, and sizes
// set without writing (up to a few megabytes, two past 4 GiB).
bool MakeFixture(const std::wstring& folder)
{
    static const wchar_t* const extensions[] = {L"jpg", L"JPEG", L"png", L"bmp", L"gif", L"tif", L"tiff", L"album",
                                                L"pdf", L"txt"};
    static const wchar_t* const stems[] = {L"IMG_", L"Holiday ", L"scan", L"DSC", L"b", L"Zoo-", L"a"};
    if (!CreateDirectoryW(folder.c_str(), nullptr))
        return false;
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < FileCount; ++i) {
        const unsigned r = next() >> 8;
        const std::wstring name = std::wstring(stems[r % 7]) + std::to_wstring(next() % 100000) + L"_" +
                                  std::to_wstring(i) + L"." + extensions[i % 10];
        const HANDLE file = CreateFileW((folder + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        LARGE_INTEGER size;
        size.QuadPart = (i % 5000 == 0) ? (4ll << 30) + i : static_cast<LONGLONG>(next() % 4000000);
        SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
        SetEndOfFile(file);
        CloseHandle(file);
    }
    return true;
}

}  // namespace

int wmain()
{
    StartFigures();
    const std::wstring folder = TempPath(L"pictova-file-list-bench-" + std::to_wstring(GetCurrentProcessId()));
    if (!MakeFixture(folder)) {
        DeleteTree(folder);
        return BenchFailed("file_list_bench", "could not make the fixture folder");
    }
    CurrentFolder = folder + L"\\";
    CurrentScreen = 0;
    const double scan = MedianOf([] {}, [] { LoadFolderEntries(CurrentFolder, FileKindAllButPdf); });
    std::printf("file_list_entries: %d files\n", FileList.count());
    Figure("file_list_scan_10000", scan);

    const std::vector<CFileItem> scanned = FileList.entries;
    const struct {
        int kind;
        const char* name;
    } sorts[] = {{SortByName, "name"}, {SortByTime, "time"}, {SortBySize, "size"}, {SortByKind, "kind"}};
    for (const auto& sort : sorts) {
        const double ms = MedianOf([&] { FileList.entries = scanned; }, [&] { SortFileList(sort.kind); });
        Figure(std::string("file_list_sort_") + sort.name + "_10000", ms);
    }
    FreeFileList();
    DeleteTree(folder);
    return 0;
}
