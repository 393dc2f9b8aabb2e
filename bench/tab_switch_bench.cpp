// Leaving the album editor by its photo viewer tab, in Pictova.exe started on a folder of photos:
// from the tab's tap to the browse screen's first frame, and to the first frame that shows every
// card the page holds; and the editor, opened from the browse screen's album tab, until it drew
// the last of its panels. The program marks those moments with the performance counter's time
// (PICTOVA_TEST_MARK_FILE, foundation/test_seams.h), the one clock of every process under Wine.
// Prints "name: value unit" lines.
// Usage: tab_switch_bench <Pictova.exe> <photo.jpg>... (bench/run.sh gives the 16 photos of the
// cards figure, so that the last card can be set against it)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/program_messages.h"
#include "foundation/win_handles.h"
#include "bench/bench_support.h"
#include "bench/program_driver.h"

namespace {

constexpr POINT BrowseAlbumTab{356, 22};
constexpr POINT EditorViewerTab{209, 22};  // on the editor's title bar, at the window's top left
constexpr DWORD MarkLimitMs = 60000;
constexpr int Runs = 3;

// The marks the program wrote. Marks made for the same frame come in no set order.
class Marks {
public:
    explicit Marks(std::wstring path) : path_(std::move(path)) {}
    const std::wstring& path() const { return path_; }
    // The time of the first line that starts with the word(s) and was marked at `since` or later;
    // -1 when none comes within the limit.
    double WaitFor(const std::string& words, double since = 0)
    {
        for (const double end = NowMs() + MarkLimitMs; NowMs() < end; Sleep(2)) {
            const double time = MarkedAfter(path_, words, since);
            if (time >= 0)
                return time;
        }
        return -1;
    }

private:
    std::wstring path_;
};

struct SwitchTimes {
    double firstFrame = 1e9;
    double lastCard = 1e9;
};

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 3)
        return BenchUsage("tab_switch_bench PICTOVA_EXE PHOTO...");
    const std::wstring folder = TempPath(L"pictova-tab-switch-bench");
    if (!PreparePhotoFolder(folder, argc - 2, argv + 2))
        return BenchFailed("tab_switch_bench", "could not make the photo folder and its setting");
    // Left in the temporary folder after the run, for a look at what the program marked.
    Marks marks(TempPath(L"pictova-tab-switch-marks.txt"));
    DeleteFileW(marks.path().c_str());
    SetEnvironmentVariableW(L"PICTOVA_TEST_MARK_FILE", marks.path().c_str());

    StartedProgram started(argv[1], folder);
    if (!started.ok())
        return BenchFailed("tab_switch_bench", "could not start Pictova.exe");

    int status = 0;
    const HWND mainWindow = started.WaitForMainWindow();
    const HWND scene = mainWindow ? FindOwnedWindow(started.id(), mainWindow, nullptr, MarkLimitMs) : nullptr;
    double editorOpen = -1;
    SwitchTimes best;
    if (!scene || marks.WaitFor("cards") < 0) {
        status = BenchFailed("tab_switch_bench", "the program showed no browse screen with its cards");
    } else {
        for (int run = 0; run < Runs && status == 0; ++run) {
            Sleep(3000);  // the cards have slid in and input is taken again
            Tap(scene, BrowseAlbumTab);
            double tapped = NowMs();  // a tap acts when the finger lifts
            const HWND editor = FindOwnedWindow(started.id(), mainWindow, scene, MarkLimitMs);
            // The editor is made once; later album taps show it again as it was.
            const double panels = run == 0 ? marks.WaitFor("editor-panels", tapped) : NowMs();
            if (!editor || panels < 0) {
                status = BenchFailed("tab_switch_bench", "the album editor did not open with its panels");
                break;
            }
            if (run == 0)
                editorOpen = panels - tapped;
            Sleep(1000);
            const HWND titleBar = ChildWindowFromPointEx(editor, EditorViewerTab, CWP_SKIPINVISIBLE);
            Tap(titleBar && titleBar != editor ? titleBar : editor, EditorViewerTab);
            tapped = NowMs();
            const double shown = marks.WaitFor("screen 0", tapped);
            const double cards = shown < 0 ? -1 : marks.WaitFor("cards", tapped);
            if (cards < 0) {
                status = BenchFailed("tab_switch_bench", "the viewer tab did not bring the browse screen with its cards");
                break;
            }
            best.firstFrame = std::min(best.firstFrame, shown - tapped);
            best.lastCard = std::min(best.lastCard, cards - tapped);
        }
    }
    if (status == 0) {
        std::printf("editor_open_last_panel_drawn: %.0f ms\n", editorOpen);
        std::printf("viewer_tab_first_frame: %.0f ms\n", best.firstFrame);
        std::printf("viewer_tab_last_card: %.0f ms\n", best.lastCard);
    }
    return status;
}
