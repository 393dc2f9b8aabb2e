// What the benchmark programs share: clocks, a scratch folder, and the 3-D window set up with
// the dialog and skin images of Pictova.exe.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/gdiplus_session.h"
#include "foundation/win_handles.h"
#include "scene/screen_buffers.h"

// Each benchmark's wmain calls this first: figures go out unbuffered, so that those printed
// before a failure are not lost with the process.
void StartFigures();
// Says on standard error why the benchmark gives no (more) figures; the exit code to return.
int BenchFailed(const char* bench, const char* why, int exitCode = 1);
// The usage line on standard error; exit code 2.
int BenchUsage(const char* usage);

// Milliseconds of the performance counter.
double NowMs();
// The shortest of three timed runs of the work, in milliseconds (after the caller warmed up).
double BestOfThreeMs(const std::function<void()>& work);
// Kernel and user milliseconds this process has spent.
double ProcessCpuMs();

// Threads that spin without a pause for their lifetime, loading the machine the way other work
// (parallel builds) does; they stop and are joined when the object goes.
class BusyThreads {
public:
    explicit BusyThreads(int count);
    ~BusyThreads();
    BusyThreads(const BusyThreads&) = delete;
    BusyThreads& operator=(const BusyThreads&) = delete;
    int count() const { return static_cast<int>(threads_.size()); }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};
// How many busy threads load this machine as the busy figures want: one and a half per processor.
int BusyThreadCount();

// The frames shown, whoever draws them (a bench's own steps or the program's frame timer): the
// longest time from one shown frame to the next. A frame loop that stopped because nothing moved
// or waited any longer starts a new run (Forget), not a gap.
struct ShownFrames {
    double last = 0;  // 0: no frame shown since the loop last stopped
    double maxGap = 0;
    void Shown();
    void Forget() { last = 0; }
    double TakeMaxGap();
};

// The program's own frame loop for a while: the window's messages as they come (the frame timer,
// the workers' rings), frames drawn by the frame timer while anything moves or waits. When asked,
// the longest time one message held the GUI thread goes into longestMessageMs (it only grows).
void RunMessageLoop(double ms, ShownFrames& frames, double* longestMessageMs = nullptr);

// The process's working set now, in bytes (this process's, or another's whose handle may query it).
size_t WorkingSet(HANDLE process = GetCurrentProcess());
// The largest working set while it lives (or until Stop), sampled every 2 ms on a thread of its own.
class WorkingSetPeak {
public:
    explicit WorkingSetPeak(HANDLE process = GetCurrentProcess());
    ~WorkingSetPeak() { Stop(); }
    WorkingSetPeak(const WorkingSetPeak&) = delete;
    WorkingSetPeak& operator=(const WorkingSetPeak&) = delete;
    size_t Stop();

private:
    HANDLE process_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> peak_{0};
    std::thread sampler_;
};

// A path in the temporary folder.
std::wstring TempPath(const std::wstring& name);
// Deletes the files of a folder, then the folder.
void DeleteTree(const std::wstring& folder);

// Loads Pictova.exe as a resource module and makes it the instance the skins and the 3-D
// window's dialog come from; null when it cannot be loaded.
UniqueModule LoadProgramResources(const wchar_t* program);
// GDI+ and Pictova.exe loaded as above, for the length of a bench's run.
class BenchProgram {
public:
    explicit BenchProgram(const wchar_t* program) : module_(LoadProgramResources(program)) {}
    bool ok() const { return module_.get() != nullptr; }

private:
    GdiplusSession gdiplus_;
    UniqueModule module_;
};
// The English language module beside the program made the one texts come from, with the skin
// face; the module is null when it cannot be loaded.
UniqueModule LoadEnglishTexts(const wchar_t* program);

// The time of the first line of the mark file (PICTOVA_TEST_MARK_FILE, foundation/test_seams.h)
// that starts with the word(s) and was marked at `since` or later; -1 when there is none yet.
double MarkedAfter(const std::wstring& markFile, const std::string& words, double since);

// Closes the 3-D window and shuts the scene down.
void CloseScene();

// One frame as the screens draw it: cleared to grey, the buffers bound, alpha blending on,
// the items drawn, then shown.
void DrawBenchFrame(const ScreenBuffers& buffers, const std::function<void()>& drawItems);
