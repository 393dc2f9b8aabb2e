// The viewer's costs on real photographs: opening a 5120 x 2880 JPEG until it is drawn full
// screen, a tap on a 2560 x 1600 JPEG's card until it is drawn full screen against the bare
// decode of the same file at screen size (on a quiet and on a busy machine), paging to the next
// photo once its neighbour is preloaded, contrast on a 12 MP photo, and the longest frame gap while
// paging through camera-size photos. Prints "name: value unit" lines.
// Usage: viewer_bench <Pictova.exe> <work folder> <photo.jpg> [more photos]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/path_helpers.h"
#include "foundation/scaled_jpeg.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"
#include "scene/file_list.h"
#include "scene/render_window.h"
#include "scene/screen_browse.h"
#include "scene/screen_table.h"
#include "viewer/screen_viewer.h"
#include "viewer/viewer_edits.h"
#include "viewer/viewer_state.h"
#include "bench/bench_support.h"

namespace {

// The photo scaled to w x h and written as a JPEG; false when it cannot be made.
bool WriteScaledJpeg(const std::wstring& source, int w, int h, const std::wstring& target)
{
    const BitmapPtr photo = LoadImageResourceOrFile(source.c_str(), nullptr);
    const BitmapPtr scaled = photo ? ScaleBitmap(w, photo.get(), h, 6, true, nullptr) : nullptr;
    return scaled && SaveImageToFile(scaled.get(), FileKindJpeg, target, nullptr);
}

// Frames until the photo has been drawn at its place (after the change frames and the slide).
void RenderUntilShown()
{
    for (int i = 0; i < 400; ++i) {
        RenderFrame(0.015f);
        const ViewerScreen::State& view = ViewerScreen::Viewer.state;
        if (!view.photoChanging && view.photoDrawnOnce && !ViewerScreen::Viewer.photoItem.keys.empty() &&
            ViewerScreen::Viewer.photoItem.keys.size() == 1)
            return;
    }
}

// The program's messages until the neighbour of the photo shown has been preloaded (it decodes on
// the viewer's decoder thread and arrives through a message).
void WaitForPreload()
{
    ShownFrames frames;
    for (int i = 0; i < 500 && ViewerScreen::PreloadDecoding(); ++i)
        RunMessageLoop(10, frames);
}

// The first frame that shows the new photo (its slide starting).
void RenderUntilFirstDrawn()
{
    const ViewerScreen::State& view = ViewerScreen::Viewer.state;
    for (int i = 0; i < 50 && !(view.photoDrawnOnce && !view.photoChanging); ++i)
        RenderFrame(0.015f);
}

void AddEntry(const std::wstring& path)
{
    CFileItem entry;
    entry.path = path;
    entry.name = path.substr(path.find_last_of(L'\\') + 1);
    entry.kind = FileKindJpeg;
    FileList.entries.push_back(entry);
}

// The bare decode of the file at screen size: read, then decoded scaled in the DCT to the
// photo's size on the 1024 x 600 screen (960 x 600 for 2560 x 1600).
double DecodeAtScreenSizeMs(const std::wstring& path)
{
    return BestOfThreeMs([&] {
        std::vector<BYTE> bytes;
        ScaledJpeg jpeg;
        if (ReadWholeFile(bytes, path) > 0)
            DecodeJpegScaled(bytes.data(), bytes.size(), 960, 600, MaxImagePixels, jpeg);
    });
}

// From the tap on the photo's card to the first frame that draws it: what the browse screen's
// open does (the viewer's check that it can show the photo), the switch to the viewer and its
// frames.
double OpenFromTapMs(int entry)
{
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        ScreenTable.leave[ScreenViewer]();
        const double start = NowMs();
        if (!BrowseScreen::Browse.viewerHooks.prepareToOpen(entry))
            return -1;
        CurrentEntry = entry;
        Handover.ViewerReturnCode = ViewerCameFrom::Browse;
        ScreenTable.activate[ScreenViewer]();
        RenderUntilFirstDrawn();
        best = std::min(best, NowMs() - start);
        RenderUntilShown();
    }
    return best;
}

// The open-from-tap figures of the photo (the last entry) beside its bare decode, with the
// suffix on their names; false when the viewer would not open it.
bool PrintTapFigures(const std::wstring& photo, const char* suffix)
{
    const double decode = DecodeAtScreenSizeMs(photo);
    const double tap = OpenFromTapMs(FileList.count() - 1);
    if (tap < 0)
        return false;
    std::printf("decode_screen_size_2560x1600%s: %.1f ms\n", suffix, decode);
    std::printf("viewer_open_from_tap_2560x1600%s: %.1f ms\n", suffix, tap);
    std::printf("viewer_open_from_tap_vs_decode_ratio%s: %.2f x\n", suffix, decode > 0 ? tap / decode : 0.0);
    return true;
}

// The viewer's frames, counted around its own Render.
ShownFrames ViewerFrames;
ScreenRenderFn ViewerRender = nullptr;
int CountedRender(float elapsed)
{
    const int result = ViewerRender(elapsed);
    ViewerFrames.Shown();
    return result;
}

// Paging forward through camera-size photos at a user's pace, a page a second (each slide and
// what follows it over before the next page), frames drawn by the program's frame timer: the
// longest time from one shown frame to the next, and the longest the GUI thread spent on one
// step (a page's click or one message).
void PrintPagingFigures(const std::vector<std::wstring>& photos)
{
    FileList.entries.clear();
    for (const std::wstring& photo : photos)
        AddEntry(photo);
    ScreenTable.leave[ScreenViewer]();
    CurrentEntry = 0;
    Handover.ViewerReturnCode = ViewerCameFrom::Browse;
    SetForegroundWindow(RenderWindow);
    ViewerRender = ScreenTable.render[ScreenViewer];
    ScreenTable.render[ScreenViewer] = CountedRender;
    ScreenTable.activate[ScreenViewer]();
    RequestFrames();
    RunMessageLoop(1500, ViewerFrames);
    ViewerFrames.TakeMaxGap();
    double longestStep = 0;
    for (size_t page = 0; page < photos.size(); ++page) {
        const double start = NowMs();
        ViewerScreen::Viewer.state.pressedControl = ViewerScreen::NextArrow;
        ViewerScreen::OnNextClick(RenderWindow, WM_LBUTTONUP, 0, 0);
        RequestFrames();
        longestStep = std::max(longestStep, NowMs() - start);
        RunMessageLoop(1000, ViewerFrames, &longestStep);
    }
    ScreenTable.render[ScreenViewer] = ViewerRender;
    std::printf("viewer_paging_max_frame_gap: %.1f ms\n", ViewerFrames.TakeMaxGap());
    std::printf("viewer_paging_longest_gui_step: %.1f ms\n", longestStep);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 4)
        return BenchUsage("viewer_bench PICTOVA_EXE WORK_FOLDER PHOTO...");
    const BenchProgram program(argv[1]);
    const std::wstring work = std::wstring(argv[2]) + L"\\";
    const std::wstring big = work + L"big-5120x2880.jpg";
    if (!program.ok())
        return BenchFailed("viewer_bench", "cannot load the program's resources from Pictova.exe");
    if (!WriteScaledJpeg(argv[3], 5120, 2880, big))
        return BenchFailed("viewer_bench", "could not write the 5120 x 2880 photo");
    FileList.entries.clear();
    AddEntry(big);
    for (int i = 4; i < argc; ++i)
        AddEntry(argv[i]);
    if (FileList.count() < 2)
        AddEntry(argv[3]);

    InstallEmptyScreens();
    InstallViewerScreen();
    if (!InitScene())
        return BenchFailed("viewer_bench", "the 3-D scene did not start (InitScene)");
    ShowWindow(RenderWindow, SW_SHOW);
    CurrentScreen = ScreenViewer;
    CurrentEntry = 0;
    Handover.ViewerReturnCode = ViewerCameFrom::Browse;

    // Opening: the first time builds the screen, later times only activate it.
    double open = 1e9;
    for (int run = 0; run < 3; ++run) {
        const double start = NowMs();
        if (run == 0)
            ScreenTable.create[ScreenViewer]();
        else
            ScreenTable.activate[ScreenViewer]();
        RenderUntilFirstDrawn();
        open = std::min(open, NowMs() - start);
        RenderUntilShown();
        if (run < 2)
            ScreenTable.leave[ScreenViewer]();
    }
    std::printf("viewer_open_5120x2880_jpeg: %.0f ms\n", open);

    const std::wstring wide = work + L"wide-2560x1600.jpg";
    if (WriteScaledJpeg(argv[3], 2560, 1600, wide)) {
        AddEntry(wide);
        if (!PrintTapFigures(wide, ""))
            return BenchFailed("viewer_bench", "the viewer would not open the 2560 x 1600 photo");
        // The same while the machine is busy: this process keeps more threads spinning than
        // there are processors.
        const BusyThreads busy(BusyThreadCount());
        if (!PrintTapFigures(wide, "_busy"))
            return BenchFailed("viewer_bench", "the viewer would not open the 2560 x 1600 photo (busy)");
    } else {
        BenchFailed("viewer_bench", "could not write the 2560 x 1600 photo: no open-from-tap figures");
    }

    // Paging forward with the neighbour already preloaded (the slide and the preload finished).
    double page = 1e9;
    for (int run = 0; run < 3; ++run) {
        RenderUntilShown();
        for (int i = 0; i < 5; ++i)
            RenderFrame(0.015f);
        WaitForPreload();
        const double start = NowMs();
        ViewerScreen::Viewer.state.pressedControl = ViewerScreen::NextArrow;
        ViewerScreen::OnNextClick(RenderWindow, WM_LBUTTONUP, 0, 0);
        RenderUntilFirstDrawn();
        page = std::min(page, NowMs() - start);
    }
    std::printf("viewer_page_next_preloaded: %.0f ms\n", page);

    // Contrast on a 12 MP photo: from the knob's release to the new picture's texture, against
    // the bare contrast pass over the same photo's pixels. The panel's opening (which fits the
    // photo to the screen once) is timed apart.
    const std::wstring twelve = work + L"twelve-4000x3000.jpg";
    if (WriteScaledJpeg(argv[3], 4000, 3000, twelve)) {
        // The photo shown as the viewer opens it: its texture made, its whole image not decoded.
        AddEntry(twelve);
        ViewerShared.viewerEntry = FileList.count() - 1;
        ViewerScreen::RunActionCode(ViewerGeometry::Action::Reload);
        RenderUntilShown();
        double start = NowMs();
        ViewerScreen::ScreenPhotoBitmap();
        std::printf("viewer_contrast_panel_open_12mp: %.0f ms\n", NowMs() - start);
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            ViewerScreen::Viewer.state.contrastValue = run % 2 ? -4 : 5;
            start = NowMs();
            ViewerScreen::ApplyContrast(RenderWindow);
            best = std::min(best, NowMs() - start);
        }
        BitmapPtr pixels = CloneBitmap(LoadImageResourceOrFile(twelve.c_str(), nullptr).get());
        int level = 50;
        const double pass = BestOfThreeMs([&] {
            pixels = AdjustContrast(std::move(pixels), level);
            level = -level;
        });
        std::printf("viewer_contrast_12mp: %.1f ms\n", best);
        std::printf("viewer_contrast_per_megapixel: %.1f ms/MP\n", best / 12.0);
        std::printf("contrast_pass_12mp: %.1f ms\n", pass);
        std::printf("viewer_contrast_vs_pass_ratio: %.2f x\n", pass > 0 ? best / pass : 0.0);
    } else {
        BenchFailed("viewer_bench", "could not write the 12 MP photo: no contrast figures");
    }

    // Six camera-size photos (4000 x 3000) made from the wallpapers given.
    std::vector<std::wstring> camera;
    for (int i = 0; i < 6; ++i) {
        const std::wstring photo = work + L"camera-" + std::to_wstring(i) + L".jpg";
        if (WriteScaledJpeg(argv[3 + i % (argc - 3)], 4000, 3000, photo))
            camera.push_back(photo);
    }
    if (camera.size() < 2)
        BenchFailed("viewer_bench", "could not write the camera-size photos: no paging figures");
    else
        PrintPagingFigures(camera);
    CloseScene();
    return 0;
}
