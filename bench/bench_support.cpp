#include "bench/bench_support.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <psapi.h>

#include "foundation/shell_state.h"
#include "scene/render_window.h"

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
    if (last != 0)
        maxGap = std::max(maxGap, now - last);
    last = now;
}

double ShownFrames::TakeMaxGap() { return std::exchange(maxGap, 0.0); }

void RunMessageLoop(double ms, ShownFrames& frames, double* longestMessageMs)
{
    for (const double until = NowMs() + ms; NowMs() < until;) {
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
    const auto ms = [](FILETIME t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

BusyThreads::BusyThreads(int count)
{
    for (int i = 0; i < count; ++i)
        threads_.emplace_back([this] {
            volatile unsigned spin = 0;
            while (!stop_.load(std::memory_order_relaxed))
                spin = spin + 1;
        });
}

BusyThreads::~BusyThreads()
{
    stop_ = true;
    for (std::thread& thread : threads_)
        thread.join();
}

int BusyThreadCount()
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    const int processors = info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
    return processors + (processors + 1) / 2;
}

std::wstring TempPath(const std::wstring& name)
{
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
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
    PresentScene();
}

size_t WorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.WorkingSetSize : 0;
}

WorkingSetPeak::WorkingSetPeak()
    : sampler_([this] {
          while (!stop_) {
              peak_ = std::max(peak_.load(), WorkingSet());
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
    return std::max(peak_.load(), WorkingSet());
}
