/*
 * Gives the benchmarks their clock, message pump, processor load, memory sampling, program
 * resources and temporary folders. The timings here all rest on NowMs. BusyThreads and
 * WorkingSetPeak run threads of their own, which end through a stop flag and are then joined. The
 * two resource loaders put raw handles into globals and return the owner, which the caller must
 * keep for as long as those are used.
 */
#include "bench/bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include <psapi.h>

#include "foundation/shell_state.h"
#include "scene/render_window.h"

// Without buffering, each printed figure is out at once, even if the process ends abruptly later.
void StartFigures() { std::setvbuf(stdout, nullptr, _IONBF, 0); }

int BenchFailed(const char* bench, const char* why, int exitCode)
{
    std::fprintf(stderr, "%s: %s\n", bench, why);
    return exitCode;
}

int BenchUsage(const char* usage)
{
    std::fprintf(stderr, "usage: %s\n", usage);
    return 2;
}

// Only differences between two calls mean anything. A counter of 30,000,000 at 10,000,000 ticks a
// second gives 3000 ms.
double NowMs()
{
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void ShownFrames::Shown()
{
    const double now = NowMs();
    // A last of 0 means there is no earlier frame to measure from, so this one only sets the
    // starting point.
    if (last != 0)
        maxGap = std::max(maxGap, now - last);
    last = now;
}

// Resets the maximum but keeps the last frame's time, so a gap still running counts towards the
// next reading.
double ShownFrames::TakeMaxGap() { return std::exchange(maxGap, 0.0); }

// The time limit is checked only once the queue is empty, so a long handler or a steady flow of
// messages can overrun ms. longestMessageMs is only ever raised, so the caller sets its starting
// value.
void RunMessageLoop(double ms, ShownFrames& frames, double* longestMessageMs)
{
    for (const double until = NowMs() + ms; NowMs() < until;) {
        // At least 1 ms: a remainder of 0.4 would be cut to 0 and the loop would spin without
        // waiting.
        const DWORD left = static_cast<DWORD>(std::max(1.0, until - NowMs()));
        MsgWaitForMultipleObjects(0, nullptr, FALSE, left, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            const double start = NowMs();
            TranslateMessage(&message);
            DispatchMessageW(&message);
            if (longestMessageMs)
                *longestMessageMs = std::max(*longestMessageMs, NowMs() - start);
        }
        if (!FramesRunning())
            frames.Forget();
    }
}

// Calls work three times, so it must be repeatable.
double BestOfThreeMs(const std::function<void()>& work)
{
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        const double start = NowMs();
        work();
        const double ms = NowMs() - start;
        if (run == 0 || ms < best)
            best = ms;
    }
    return best;
}

double ProcessCpuMs()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    // FILETIME counts units of 100 ns, 10,000 to the millisecond: 25,000 units are 2.5 ms. The sum
    // covers all the process's threads and can exceed the elapsed time.
    const auto ms = [](FILETIME t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

BusyThreads::BusyThreads(int count)
{
    for (int i = 0; i < count; ++i)
        threads_.emplace_back([this] {
            // Being volatile keeps the compiler from dropping the counting.
            volatile unsigned spin = 0;
            while (!stop_.load(std::memory_order_relaxed))
                spin = spin + 1;
        });
}

BusyThreads::~BusyThreads()
{
    // Set before joining, or the threads would spin on and join would never return.
    stop_ = true;
    for (std::thread& thread : threads_)
        thread.join();
}

int BusyThreadCount()
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    const int processors = info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
    // One and a half threads per processor, rounded up: 4 processors give 6 threads, 5 give 8.
    return processors + (processors + 1) / 2;
}

std::wstring TempPath(const std::wstring& name)
{
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its path with a backslash, so the name follows directly.
    return temp + name;
}

void DeleteTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW found{};
    const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..")
                DeleteFileW((folder + L"\\" + name).c_str());
        } while (FindNextFileW(find, &found));
        // Closed before the folder is removed, as an open search can keep the folder in use.
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

UniqueModule LoadProgramResources(const wchar_t* program)
{
    UniqueModule module(LoadLibraryExW(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    InstanceHandle = reinterpret_cast<HINSTANCE>(module.get());
    return module;
}

UniqueModule LoadEnglishTexts(const wchar_t* program)
{
    std::wstring english = program;
    // "C:\App\Pictova.exe" gives "C:\App\Pictova0409.dll". Without a backslash, npos + 1 wraps to
    // 0 and only the bare file name is left.
    english = english.substr(0, english.find_last_of(L'\\') + 1) + L"Pictova0409.dll";
    UniqueModule language(
        LoadLibraryExW(english.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    LanguageModule = language.get();
    SkinFontName = L"Tahoma";
    return language;
}

// The time on the first line that starts with words and is not earlier than since, or -1 if there
// is none. It looks at no more than the file's first 1 MiB.
double MarkedAfter(const std::wstring& markFile, const std::string& words, double since)
{
    const UniqueHandle file(CreateFileW(markFile.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    if (!file || file.get() == INVALID_HANDLE_VALUE)
        return -1;
    std::string text(1 << 20, '\0');
    DWORD read = 0;
    if (!ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr))
        return -1;
    text.resize(read);
    for (size_t at = 0; at < text.size();) {
        const size_t eol = text.find('\n', at);
        // A last line without its line end may still be being written, so it is not used.
        if (eol == std::string::npos)
            break;
        const std::string line = text.substr(at, eol - at);
        at = eol + 1;
        // The space is compared too, so that "screen 1" does not match a line for "screen 12".
        if (line.compare(0, words.size() + 1, words + " ") != 0)
            continue;
        const double time = std::atof(line.c_str() + words.size() + 1);
        if (time >= since)
            return time;
    }
    return -1;
}

void CloseScene()
{
    DestroyWindow(RenderWindow);
    ShutdownScene();
}

void DrawBenchFrame(const ScreenBuffers& buffers, const std::function<void()>& drawItems)
{
    RenderDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF707070, 1.0f, 0);
    if (SUCCEEDED(RenderDevice->BeginScene())) {
        buffers.Bind();
        RenderDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        drawItems();
        RenderDevice->EndScene();
    }
    // Presented even when BeginScene failed; EndScene is called only after it succeeded.
    PresentScene();
}

size_t WorkingSet(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(process, &counters, sizeof counters) ? counters.WorkingSetSize : 0;
}

// Sampling starts with construction. Only the sampler thread writes peak_, so its separate load
// and store lose no update.
WorkingSetPeak::WorkingSetPeak(HANDLE process)
    : process_(process), sampler_([this] {
          while (!stop_) {
              peak_ = std::max(peak_.load(), WorkingSet(process_));
              Sleep(2);
          }
      })
{
}

size_t WorkingSetPeak::Stop()
{
    stop_ = true;
    if (sampler_.joinable())
        sampler_.join();
    // One more reading after the join catches growth since the last sample.
    return std::max(peak_.load(), WorkingSet(process_));
}
