// The album book while its pages turn by themselves, on the real 3-D window and device: the wall
// time of a frame (the fold, the book's passes, the controls and showing the frame, without the
// scan-line wait, a busy poll that would only add its own spin) against the 15 ms frame budget,
// and the longest time from one shown frame to the next while turning, driven as the frame loop
// drives it (the worker's answers, the 10 ms turn ticks and the delay, one frame), on a quiet
// machine. An album of 12 photos (6 pages), played from the cover to the end with a short delay.
// Prints "name: value unit" lines.
// Usage: book_bench <Pictova.exe> (the program whose dialog and skin images it uses)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "album/album_editor.h"
#include "album/screen_album_book.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "scene/render_device.h"
#include "scene/render_window.h"
#include "scene/screen_table.h"
#include "bench/bench_album.h"
#include "bench/bench_support.h"

namespace {

using namespace AlbumBookScreen;

std::wstring AlbumFile;
std::wstring BenchAlbumPath() { return AlbumFile; }

// The book's timers, kept by the bench: when each is next due (milliseconds of NowMs).
constexpr double BenchDelayMs = 200;
std::map<UINT_PTR, double> Due;
std::map<UINT_PTR, double> Period;
void BenchSetTimer(UINT_PTR id, UINT ms)
{
    Period[id] = id == AlbumBookDelayTimerId ? BenchDelayMs : ms;
    Due[id] = NowMs() + Period[id];
}
void BenchKillTimer(UINT_PTR id) { Due.erase(id); }

void HandleMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The timers that are due, each once, as the message loop would hand them over.
void RunDueTimers()
{
    const double now = NowMs();
    for (UINT_PTR id : {AlbumBookTimerId, AlbumBookDelayTimerId, SlideshowToolbarTimerId}) {
        const auto due = Due.find(id);
        if (due == Due.end() || due->second > now)
            continue;
        due->second = now + Period[id];
        TakeTimer(id, 0);
    }
}

bool Turning() { return Book.play.counter != BookAutoIdle; }

bool WaitForPages(double ms)
{
    const double end = NowMs() + ms;
    while (NowMs() < end) {
        HandleMessages();
        if (Book.textures.Count() > 0 && Book.textures.StateOf(2) == BookTextureTable::State::Made)
            return true;
        Sleep(10);
    }
    return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 2)
        return BenchUsage("book_bench PICTOVA_EXE");
    const BenchProgram program(argv[1]);
    if (!program.ok())
        return BenchFailed("book_bench", "cannot load the program's resources from Pictova.exe");
    InitAlbumTemplates();
    const std::wstring folder = TempPath(L"pictova_book_bench");
    DeleteTree(folder);
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::vector<std::wstring> photos = WriteNoisePhotos(folder, 12);
    AlbumFile = folder + L"\\book.album";
    {
        const auto album = BuildBenchAlbum(InstanceHandle, AlbumFile, photos);
        if (photos.empty() || !album || !album->Save(std::wstring()))
            return BenchFailed("book_bench", "could not make and save the album");
    }
    InstallEmptyScreens();
    InstallAlbumBookScreen();
    if (!InitScene())
        return BenchFailed("book_bench", "the 3-D scene did not start (InitScene)");
    ShowWindow(RenderWindow, SW_SHOW);
    KillTimer(RenderWindow, FrameTimerId);
    Book.platform.albumPath = BenchAlbumPath;
    Book.platform.setTimer = BenchSetTimer;
    Book.platform.killTimer = BenchKillTimer;
    CurrentScreen = ScreenAlbumBook;
    ScreenTable.create[ScreenAlbumBook]();
    if (!WaitForPages(60000))
        return BenchFailed("book_bench", "the book's first pages were not made within a minute");

    // Play from the cover; the bar hides, and the pages turn to the end.
    OnPlayPauseClick(RenderWindow, WM_LBUTTONUP, 0, 0);
    TakeTimer(SlideshowToolbarTimerId, 0);
    int frames = 0;
    double wallSum = 0, wallMax = 0, worstGap = 0, lastShown = 0;
    const double giveUp = NowMs() + 300000;
    while (Book.playing && NowMs() < giveUp) {
        HandleMessages();
        RunDueTimers();
        const bool turning = Turning();
        const double start = NowMs();
        if (DrawFrame(0.015f))
            PresentScene();
        const double end = NowMs();
        if (!turning) {
            lastShown = 0;  // between turns the book waits its delay: no gap to count
            Sleep(1);
            continue;
        }
        ++frames;
        wallSum += end - start;
        wallMax = std::max(wallMax, end - start);
        if (lastShown != 0)
            worstGap = std::max(worstGap, end - lastShown);
        lastShown = end;
    }
    if (Book.playing || frames == 0)
        return BenchFailed("book_bench", "the book did not play to its end within five minutes");
    std::printf("book_turn_frames: %d frames\n", frames);
    std::printf("book_turn_frame_wall_time: %.2f ms\n", wallSum / frames);
    std::printf("book_turn_frame_wall_time_max: %.2f ms\n", wallMax);
    std::printf("book_turn_max_frame_gap: %.1f ms\n", worstGap);
    ScreenTable.destroy[ScreenAlbumBook]();
    CloseScene();
    DeleteTree(folder);
    return 0;
}
