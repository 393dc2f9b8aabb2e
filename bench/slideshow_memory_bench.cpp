// The slideshow's memory over a long show: the same photos shown again and again with one
// transition effect, on the real 3-D window and device, driven as the frame loop drives it
// (messages, a due delay tick, one frame, Present) with the delay cut to nothing. Prints the
// process's resident memory (its working set; under Wine the resident set of the process) after
// 20 and after 300 photo changes, their ratio, and the private (committed) memory beside them.
// Usage: slideshow_memory_bench <Pictova.exe> <cut|push|iris|mosaic|random> <photo>...
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "foundation/file_kind.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "scene/file_list.h"
#include "scene/render_device.h"
#include "scene/render_window.h"
#include "scene/screen_table.h"
#include "viewer/screen_slideshow.h"
#include "bench/bench_support.h"

namespace {

constexpr int FewChanges = 20;
constexpr int ManyChanges = 300;

struct Effect {
    const wchar_t* name;
    DWORD id;
};
constexpr Effect Effects[] = {{L"cut", 26}, {L"push", 27}, {L"iris", 28}, {L"mosaic", 29}, {L"random", 30}};

const Effect* FindEffect(const wchar_t* name)
{
    for (const Effect& effect : Effects)
        if (std::wcscmp(effect.name, name) == 0)
            return &effect;
    return nullptr;
}

struct Memory {
    double residentMb = 0;
    double privateMb = 0;
};
Memory ProcessMemory()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof counters))
        return {};
    constexpr double Mb = 1024.0 * 1024.0;
    // Wine leaves PrivateUsage at 0; the commit charge is the same figure there.
    const SIZE_T committed = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
    return {static_cast<double>(counters.WorkingSetSize) / Mb, static_cast<double>(committed) / Mb};
}

// The show's delay: due at once, kept by the bench so that no timer message is needed.
bool DelayDue = false;
void BenchSetTimer(UINT_PTR id, UINT)
{
    if (id == SlideshowDelayTimerId)
        DelayDue = true;
}
void BenchKillTimer(UINT_PTR id)
{
    if (id == SlideshowDelayTimerId)
        DelayDue = false;
}

void HandleMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Plays the show until it has made `changes` photo changes in all; false when it stalls.
int ChangesMade = 0;
bool PlayUntil(int changes)
{
    using namespace SlideshowScreen;
    int shown = Slideshow.currentPhoto.entryIndex;
    double lastChange = NowMs();
    while (ChangesMade < changes) {
        HandleMessages();
        if (DelayDue)
            HandleInput(RenderWindow, WM_TIMER, SlideshowDelayTimerId, 0);
        if (DrawFrame(0.015f))
            PresentScene();
        if (Slideshow.currentPhoto.entryIndex != shown) {
            shown = Slideshow.currentPhoto.entryIndex;
            ++ChangesMade;
            lastChange = NowMs();
        } else if (NowMs() - lastChange > 60000) {
            return false;
        }
    }
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 4)
        return BenchUsage("slideshow_memory_bench PICTOVA_EXE cut|push|iris|mosaic|random PHOTO...");
    const Effect* effect = FindEffect(argv[2]);
    if (!effect)
        return BenchUsage("slideshow_memory_bench PICTOVA_EXE cut|push|iris|mosaic|random PHOTO...");
    const BenchProgram program(argv[1]);
    InstallEmptyScreens();
    InstallSlideshowScreen();
    if (!program.ok())
        return BenchFailed("slideshow_memory_bench", "cannot load the program's resources from Pictova.exe");
    FileList.entries.clear();
    for (int i = 3; i < argc; ++i) {
        CFileItem entry;
        entry.path = argv[i];
        entry.kind = FileKindJpeg;
        FileList.entries.push_back(entry);
    }
    if (!InitScene())
        return BenchFailed("slideshow_memory_bench", "the 3-D scene did not start (InitScene)");
    ShowWindow(RenderWindow, SW_SHOW);
    KillTimer(RenderWindow, FrameTimerId);
    using SlideshowScreen::Slideshow;
    Slideshow.platform.setTimer = BenchSetTimer;
    Slideshow.platform.killTimer = BenchKillTimer;
    Slideshow.effectId = effect->id;
    CurrentScreen = ScreenSlideshow;
    CurrentEntry = 0;
    Handover.SlideshowReturnScreen = ScreenBrowse;
    ScreenTable.create[ScreenSlideshow]();
    const std::string name(effect->name, effect->name + std::wcslen(effect->name));
    if (!PlayUntil(FewChanges))
        return BenchFailed("slideshow_memory_bench", "the show stopped changing photos");
    const Memory few = ProcessMemory();
    if (!PlayUntil(ManyChanges))
        return BenchFailed("slideshow_memory_bench", "the show stopped changing photos");
    const Memory many = ProcessMemory();
    std::printf("slideshow_memory_%d_%s: %.1f MB\n", FewChanges, name.c_str(), few.residentMb);
    std::printf("slideshow_memory_%d_%s: %.1f MB\n", ManyChanges, name.c_str(), many.residentMb);
    std::printf("slideshow_memory_growth_%s: %.2f x\n", name.c_str(),
                few.residentMb > 0 ? many.residentMb / few.residentMb : 0.0);
    std::printf("slideshow_private_memory_%d_%s: %.1f MB\n", FewChanges, name.c_str(), few.privateMb);
    std::printf("slideshow_private_memory_%d_%s: %.1f MB\n", ManyChanges, name.c_str(), many.privateMb);
    CloseScene();
    return 0;
}
