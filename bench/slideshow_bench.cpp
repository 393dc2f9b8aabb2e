// CPU time per slideshow frame while each transition runs (cut, push, iris, mosaic, random), on
// the real 3-D window and device, without the scan-line wait (a busy poll that would only add
// its own spin); and the longest wait between two shown frames while the show plays by itself,
// next photos and all, with the GUI thread's longest making of a photo's texture, on a quiet
// machine and again with it busy (_busy). Prints "name: value unit" lines.
// Usage: slideshow_bench <Pictova.exe> (the program whose dialog and skin images it uses)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "foundation/image_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"
#include "scene/file_list.h"
#include "scene/render_window.h"
#include "scene/screen_table.h"
#include "viewer/screen_slideshow.h"
#include "bench/bench_support.h"

namespace {

// Three photos of 1600 x 1200 in a temporary folder, as the list's entries.
bool MakePhotos(const std::wstring& folder)
{
    CLSID png{};
    if (GetEncoderClsid(L"image/png", &png) < 0)
        return false;
    const Gdiplus::ARGB colours[] = {0xFF3060C0, 0xFFC06030, 0xFF30A050};
    FileList.entries.clear();
    for (int i = 0; i < 3; ++i) {
        const BitmapPtr photo = CreateFilledBitmap(1600, 1200, colours[i]);
        FillRectOnBitmap(photo.get(), 0xFFFFFFFF, RECT{200 * i, 100, 200 * i + 400, 500});
        CFileItem entry;
        entry.path = folder + L"\\photo" + std::to_wstring(i) + L".png";
        entry.kind = FileKindPng;
        if (!photo || gp::GdipSaveImageToFile(photo.get(), entry.path.c_str(), &png, nullptr) != Gdiplus::Ok)
            return false;
        FileList.entries.push_back(entry);
    }
    return true;
}

// Starts changes with the effect and measures the frames they run, at least 100 frames in all.
void Measure(const char* name, DWORD effect)
{
    using namespace SlideshowScreen;
    SlideshowScreen::Slideshow.effectId = effect;
    int frames = 0;
    double cpu = 0;
    while (frames < 100) {
        for (int i = 0; i < 300 && !CanStartTransition(); ++i)  // let the previous change end
            DrawFrame(0.015f);
        DrawFrame(0.015f);
        Slideshow.forward = 1;
        StartTransition();
        Slideshow.preloaded = 0;
        // The frames only: the photo decode of the change itself is not frame time (the frame
        // that ends a change still loads the photo after it).
        const double start = ProcessCpuMs();
        do {
            DrawFrame(0.015f);
            PresentScene();
            ++frames;
        } while (!CanStartTransition() && frames < 10000);
        cpu += ProcessCpuMs() - start;
    }
    std::printf("slideshow_frame_cpu_%s: %.2f ms\n", name, cpu / frames);
}

// The delay timer of the show, shortened: the bench keeps the time itself so that the frame
// timer and the scan-line wait stay out of the figures.
constexpr double BenchDelayMs = 300;
double DelayDueMs = 0;  // 0: the timer is not running

void BenchSetTimer(UINT_PTR id, UINT)
{
    if (id == SlideshowDelayTimerId)
        DelayDueMs = NowMs() + BenchDelayMs;
}
void BenchKillTimer(UINT_PTR id)
{
    if (id == SlideshowDelayTimerId)
        DelayDueMs = 0;
}

// The GUI thread's part of a next photo: its pixels copied into a texture.
double MaxPhotoTextureMs = 0;
bool (*TakePhotoTexture)(CSceneItem*, const SlidePhoto&) = nullptr;
bool TimedTakePhotoTexture(CSceneItem* item, const SlidePhoto& photo)
{
    const double start = NowMs();
    const bool made = TakePhotoTexture(item, photo);
    MaxPhotoTextureMs = std::max(MaxPhotoTextureMs, NowMs() - start);
    return made;
}

// What the message loop does between frames: the loaders' rings and the windows' messages.
void HandleMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The show plays with the effect for four photo changes, driven as the frame loop drives it:
// messages, a due delay tick, one frame. The figure is the longest time from one shown frame
// to the next.
void MeasureFrameGaps(const char* name, DWORD effect, const char* suffix)
{
    using namespace SlideshowScreen;
    SlideshowScreen::Slideshow.effectId = effect;
    int changes = 0;
    int shown = Slideshow.currentPhoto.entryIndex;
    double worst = 0;
    double last = NowMs();
    const double giveUp = last + 60000;
    while (changes < 4 && NowMs() < giveUp) {
        HandleMessages();
        if (DelayDueMs != 0 && NowMs() >= DelayDueMs)
            HandleInput(RenderWindow, WM_TIMER, SlideshowDelayTimerId, 0);
        DrawFrame(0.015f);
        PresentScene();
        const double now = NowMs();
        worst = std::max(worst, now - last);
        last = now;
        if (Slideshow.currentPhoto.entryIndex != shown) {
            shown = Slideshow.currentPhoto.entryIndex;
            ++changes;
        }
    }
    if (changes < 4)
        std::fprintf(stderr, "slideshow_bench: the show with %s made %d changes in a minute\n", name, changes);
    std::printf("slideshow_max_frame_gap_%s%s: %.1f ms\n", name, suffix, worst);
    std::printf("slideshow_max_photo_texture_cost_%s%s: %.2f ms\n", name, suffix, std::exchange(MaxPhotoTextureMs, 0.0));
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 2)
        return BenchUsage("slideshow_bench PICTOVA_EXE");
    const BenchProgram program(argv[1]);
    const std::wstring folder = TempPath(L"pictova_slideshow_bench");
    CreateDirectoryW(folder.c_str(), nullptr);
    InstallEmptyScreens();
    InstallSlideshowScreen();
    if (!program.ok())
        return BenchFailed("slideshow_bench", "cannot load the program's resources from Pictova.exe");
    if (!MakePhotos(folder))
        return BenchFailed("slideshow_bench", "could not write the slideshow's photos");
    if (!InitScene())
        return BenchFailed("slideshow_bench", "the 3-D scene did not start (InitScene)");
    ShowWindow(RenderWindow, SW_SHOW);
    CurrentScreen = ScreenSlideshow;
    CurrentEntry = 0;
    Handover.SlideshowReturnScreen = ScreenBrowse;
    ScreenTable.create[ScreenSlideshow]();
    const struct {
        const char* name;
        DWORD effect;
    } effects[] = {{"cut", 26}, {"push", 27}, {"iris", 28}, {"mosaic", 29}, {"random", 30}};
    for (const auto& e : effects)
        Measure(e.name, e.effect);
    KillTimer(RenderWindow, FrameTimerId);
    HandleMessages();
    SlideshowScreen::Slideshow.platform.setTimer = BenchSetTimer;
    SlideshowScreen::Slideshow.platform.killTimer = BenchKillTimer;
    TakePhotoTexture = SlideshowScreen::Slideshow.platform.takePhotoTexture;
    SlideshowScreen::Slideshow.platform.takePhotoTexture = TimedTakePhotoTexture;
    for (const auto& e : effects)
        MeasureFrameGaps(e.name, e.effect, "");
    {
        // The same while the machine is busy: more threads spinning than there are processors.
        const BusyThreads busy(BusyThreadCount());
        for (const auto& e : effects)
            MeasureFrameGaps(e.name, e.effect, "_busy");
    }
    CloseScene();
    DeleteTree(folder);
    return 0;
}
