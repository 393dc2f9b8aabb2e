// The save-as screen's opening in a folder of the benchmark's photos, until its path bar and every
// card of its grid have been drawn: from the viewer (its 5120 x 2880 photo to be saved) or from
// the export dialog (an album of the photos, its pages listed for the export), the first time in
// the process (the screen is built) and again (best of three). The screen marks those frames with
// the performance counter's time (PICTOVA_TEST_MARK_FILE, foundation/test_seams.h).
// Prints "name: value unit" lines.
// Usage: save_as_bench <Pictova.exe> <work folder> viewer|export_dialog <photo.jpg>...
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "album/album_export_print.h"
#include "album/editor_state.h"
#include "album/export_pages.h"
#include "app/screen_switch.h"
#include "foundation/export_options.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "print/screen_save_as.h"
#include "scene/page_items.h"
#include "scene/render_window.h"
#include "scene/screen_names.h"
#include "scene/screen_table.h"
#include "bench/bench_album.h"
#include "bench/bench_support.h"

namespace {

constexpr double LimitMs = 60000;

std::wstring MarkPath;

void Pump()
{
    for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

struct Opened {
    double firstFrame = -1;  // the screen's first frame: its path bar drawn
    double cards = -1;       // the first frame with every card of the page
};

// Switches to the save-as screen and draws frames until its cards are all drawn.
Opened OpenSaveAs()
{
    const double start = NowMs();
    SwitchScreen(ScreenSaveAs);
    Opened opened;
    while (NowMs() - start < LimitMs) {
        RenderFrame(0.015f);
        Pump();
        if (opened.firstFrame < 0)
            opened.firstFrame = MarkedAfter(MarkPath, "screen 5", start);
        if (opened.firstFrame >= 0 && (opened.cards = MarkedAfter(MarkPath, "cards", start)) >= 0)
            break;
        Sleep(1);
    }
    // Back to an empty screen, the cards settled.
    for (int i = 0; i < 100; ++i)
        RenderFrame(0.015f);
    SwitchScreen(ScreenBrowse);
    if (opened.cards < 0)
        return Opened{};
    // Marks of one frame come in no set order: every card is drawn once both have been.
    opened.cards = std::max(opened.cards, opened.firstFrame) - start;
    opened.firstFrame -= start;
    return opened;
}

void Print(const std::string& name, const Opened& opened)
{
    std::printf("%s_first_frame: %.0f ms\n", name.c_str(), opened.firstFrame);
    std::printf("%s_all_cards: %.0f ms\n", name.c_str(), opened.cards);
}

// The first opening, then the best of three more; false when one did not end with every card.
// Before each the opener's state is set up again.
bool OpenFourTimes(const std::string& from, void (*setUp)())
{
    Opened best{1e9, 1e9};
    for (int run = 0; run < 4; ++run) {
        setUp();
        const Opened opened = OpenSaveAs();
        if (opened.cards < 0)
            return false;
        if (run == 0) {
            Print("save_as_from_" + from + "_first_open", opened);
            continue;
        }
        best.firstFrame = std::min(best.firstFrame, opened.firstFrame);
        best.cards = std::min(best.cards, opened.cards);
    }
    Print("save_as_from_" + from, best);
    return true;
}

std::vector<std::wstring> Photos;
BitmapPtr BigPhoto;

// The viewer's save-as button: its edited copy of the photo is saved.
void FromViewer()
{
    Handover.SaveAsKind = SaveAsContent::ViewerPhoto;
    Handover.SaveAsSourcePath = Photos[0];
    Handover.SaveAsPhoto = CloneBitmap(BigPhoto.get());
}

// The export dialog's OK for a PDF: the album's pages are listed.
void FromExportDialog()
{
    Handover.SaveAsKind = SaveAsContent::PdfExport;
    Handover.SaveAsName = L"Bench.pdf";
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 5)
        return BenchUsage("save_as_bench PICTOVA_EXE WORK_FOLDER viewer|export_dialog PHOTO...");
    const std::wstring from = argv[3];
    if (from != L"viewer" && from != L"export_dialog")
        return BenchUsage("save_as_bench PICTOVA_EXE WORK_FOLDER viewer|export_dialog PHOTO...");
    MarkPath = TempPath(L"pictova-save-as-marks.txt");
    DeleteFileW(MarkPath.c_str());
    SetEnvironmentVariableW(L"PICTOVA_TEST_MARK_FILE", MarkPath.c_str());
    BenchProgram program(argv[1]);
    if (!program.ok())
        return BenchFailed("save_as_bench", "cannot load the program's resources from Pictova.exe");
    const UniqueModule language = LoadEnglishTexts(argv[1]);

    // The folder the screen shows: copies of the photos.
    const std::wstring folder = std::wstring(argv[2]) + L"\\";
    for (int i = 4; i < argc; ++i) {
        Photos.push_back(folder + L"photo" + std::to_wstring(10 + i) + L".jpg");
        if (!CopyFileW(argv[i], Photos.back().c_str(), FALSE))
            return BenchFailed("save_as_bench", "could not copy a photo into the work folder");
    }
    const BitmapPtr big = LoadImageResourceOrFile(argv[4], nullptr);
    BigPhoto = big ? ScaleBitmap(5120, big.get(), 2880, 6, true, nullptr) : nullptr;
    if (!BigPhoto)
        return BenchFailed("save_as_bench", "could not make the 5120 x 2880 photo");

    InstallEmptyScreens();
    InstallBrowseHooks();
    InstallSaveAsScreen(nullptr);
    if (!InitScene())
        return BenchFailed("save_as_bench", "the 3-D scene did not start (InitScene)");
    ShowWindow(RenderWindow, SW_SHOW);
    CurrentScreen = ScreenBrowse;
    CurrentFolder = folder;

    bool opened = false;
    if (from == L"viewer") {
        opened = OpenFourTimes("viewer", FromViewer);
    } else {
        AlbumEditor.album = BuildBenchAlbum(InstanceHandle, folder + L"Bench.album", Photos);
        if (!AlbumEditor.album)
            return BenchFailed("save_as_bench", "could not build the album");
        ShowExportDialogHook = [](HWND) { return 1; };
        ExportAlbumPages(nullptr);
        opened = OpenFourTimes("export_dialog", FromExportDialog);
        FreePageBitmapList();
        AlbumEditor.album.reset();
    }
    Handover.SaveAsPhoto.reset();
    BigPhoto.reset();
    CloseScene();
    if (!opened)
        return BenchFailed("save_as_bench", "the screen did not draw its cards");
    return 0;
}
