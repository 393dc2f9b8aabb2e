// Paging under load: the largest gap between two shown frames while pages are turned quickly, the
// frames drawn by the program's own frame timer, and the page loader builds slow cards (again with
// the machine kept busy: _busy, beside the frames of the same screen at rest under that load),
// what making one card's texture costs the GUI thread, and how many entries hold cards after
// paging through a long list.
// Prints "name: value unit" lines.
// Usage: paging_bench <Pictova.exe> (the program whose dialog and skin images it uses)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/image_helpers.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"
#include "scene/file_list.h"
#include "scene/image_loaders.h"
#include "scene/page_loading.h"
#include "scene/page_items.h"
#include "scene/render_window.h"
#include "scene/scene_hooks.h"
#include "scene/scene_item.h"
#include "scene/scene_resources.h"
#include "scene/screen_buffers.h"
#include "scene/screen_table.h"
#include "scene/textures.h"
#include "bench/bench_support.h"

namespace {

constexpr DWORD SlowCardMs = 150;  // about what decoding a large JPEG for a card costs
SceneVertex Vertices[4 * PageItemCount];
WORD Indices[6 * PageItemCount];
ScreenBuffers Buffers;

void Upload(int, int) { Buffers.Upload(Vertices, 0, 4 * PageItemCount); }

bool LookUpEntry(int entry, EntryLook* out)
{
    if (!FileList.Has(entry))
        return false;
    const CFileItem& item = FileList.entries[entry];
    out->texture = item.texture.get();
    out->material = MaterialAllWhite;
    out->kind = item.kind;
    return true;
}

void MakeList(int count)
{
    FileList = FileListState{};
    ++FileList.generation;
    for (int i = 0; i < count; ++i) {
        CFileItem entry;
        entry.path = L"C:\\Photos\\IMG_" + std::to_wstring(i) + L".JPG";
        entry.name = L"IMG_" + std::to_wstring(i) + L".JPG";
        entry.kind = FileKindJpeg;
        FileList.entries.push_back(entry);
    }
    FileList.pageCount = (count + 7) / 8;
    FileList.currentPage = 0;
    FileList.previousPage = FileList.pageCount > 1 ? 1 : 0;
}

int Create()
{
    ScreenCreated[ScreenBrowse] = 1;
    ScreenVertexArrays[ScreenBrowse] = Vertices;
    for (int k = 0; k < PageItemCount; ++k) {
        const int c = k % 4, r = k % 8 / 4;
        const LONG left = 252 * c + 10, top = static_cast<LONG>(218.66667f * r - 3.1666667f + 105);
        WriteRectQuad(&Vertices[4 * k], RECT{left, top, left + 232, top + 225}, 0.90625f, 0.87890625f);
        WriteQuadIndices(&Indices[6 * k], static_cast<WORD>(4 * k));
    }
    Buffers.Create(Vertices, 4 * PageItemCount, Indices, 6 * PageItemCount);
    return 0;
}

ShownFrames FrameShown;

int Render(float elapsed)
{
    DrawBenchFrame(Buffers, [elapsed] {
        for (CSceneItem& item : PageItems)
            if (FileList.Has(item.entryIndex))
                item.Draw(elapsed);
    });
    FrameShown.Shown();
    return 0;
}

void Destroy() { Buffers.Reset(); }

// A card of the usual size; the decode is simulated by waiting.
CardBuilder CardAfter(DWORD decodeMs)
{
    std::vector<BYTE> bmp;
    BitmapToBmpData(CreateFilledBitmap(232, 225, 0xFF8080C0).get(), bmp);
    return [decodeMs, bmp](const PageLoadRequest&, PageLoadResult& result) {
        if (decodeMs)
            Sleep(decodeMs);
        // The card's texture pixels are made here each time, as the loader makes them.
        return CardTexturePixels(bmp, result.card);
    };
}

void UseLoader(CardBuilder build)
{
    CreateLoaders(std::move(build));
    StartLoaders();
}

// One turn of the GUI thread: the window's messages (the loader's ring among them, and the frame
// timer's frames while it runs), then a frame of the bench's own at the 15 ms cadence.
void Step()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    RenderFrame(FrameTimerMs / 1000.0f);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, FrameTimerMs, QS_ALLINPUT);
}

int EntriesWithCards()
{
    return static_cast<int>(
        std::count_if(FileList.entries.begin(), FileList.entries.end(), [](const CFileItem& e) { return e.texture; }));
}

int HeldCardsMissing()
{
    const int lower = std::min(FileList.currentPage, FileList.previousPage);
    int missing = 0;
    for (int e = 8 * lower; e < 8 * lower + 16 && e < FileList.count(); ++e)
        missing += FileList.entries[e].texture ? 0 : 1;
    return missing;
}
bool HeldCardsArrived() { return HeldCardsMissing() == 0; }

// The GUI thread's own paging work: a turn (restarting the loader included), taking the
// finished cards, and a frame's making of cards into textures.
double MaxTurnMs = 0;
double MaxTakeMs = 0;
double MaxCardsMs = 0;
void TimedTakePageImages()
{
    const double start = NowMs();
    OnPageImagesLoaded();
    MaxTakeMs = std::max(MaxTakeMs, NowMs() - start);
}
bool TimedMakeWaitingCards()
{
    const double start = NowMs();
    const bool waiting = MakeWaitingCards();
    MaxCardsMs = std::max(MaxCardsMs, NowMs() - start);
    return waiting;
}

// Frames at the bench's own cadence with nothing paged or loaded: how far this machine's
// scheduling alone spreads the shown frames apart.
double MaxFrameGapIdle(double ms)
{
    Step();
    FrameShown.TakeMaxGap();
    for (const double until = NowMs() + ms; NowMs() < until;)
        Step();
    return FrameShown.TakeMaxGap();
}

// Ten pages turned quickly (one every 100 ms, as the browse screen turns them: then frames from
// the frame timer) while every card takes 150 ms to build. The figure is the longest time from
// one shown frame to the next.
double MaxFrameGapWhileTurning()
{
    UseLoader(CardAfter(SlowCardMs));
    MakeList(200);
    StartPageLoad();
    RunMessageLoop(100, FrameShown);
    FrameShown.TakeMaxGap();
    for (int turn = 0; turn < 10; ++turn) {
        const double turnStart = NowMs();
        TurnPage(VK_RIGHT);
        RequestFrames();
        MaxTurnMs = std::max(MaxTurnMs, NowMs() - turnStart);
        RunMessageLoop(100, FrameShown);
    }
    // The last page's cards arrive while frames go on.
    const double until = NowMs() + 16 * SlowCardMs + 1000;
    while (NowMs() < until && !HeldCardsArrived())
        RunMessageLoop(FrameTimerMs, FrameShown);
    RunMessageLoop(100, FrameShown);
    std::printf("page_turn_cards_missing_after: %d cards\n", HeldCardsMissing());
    return FrameShown.TakeMaxGap();
}

// What making one card's texture costs the GUI thread between frames, the median of 40: from the
// card's BMP data through D3DX (a BMP parse, a texture and its levels filtered), and from the
// pixels the loader lays out (a texture and a copy per level), managed and dynamic.
struct CardTextureCosts {
    double fromBmp = 0, managed = 0, dynamic = 0;
};
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}
CardTextureCosts MeasureCardTextureCosts()
{
    std::vector<BYTE> bmp;
    BitmapToBmpData(CreateFilledBitmap(232, 225, 0xFF8080C0).get(), bmp);
    TexturePixels pixels;
    CardTexturePixels(bmp, pixels);
    std::vector<double> fromBmp, managed, dynamic;
    const auto timed = [](std::vector<double>& into, const std::function<ComPtr<IDirect3DTexture9>()>& make) {
        Step();
        const double start = NowMs();
        const ComPtr<IDirect3DTexture9> texture = make();
        into.push_back(NowMs() - start);
    };
    for (int i = 0; i < 40; ++i) {
        timed(fromBmp, [&] { return CreateTextureFromBmpData(bmp, nullptr, nullptr); });
        timed(managed, [&] { return CreateTextureFromPixels(pixels, TexturePool::Managed); });
        timed(dynamic, [&] { return CreateTextureFromPixels(pixels, TexturePool::Dynamic); });
    }
    return {Median(fromBmp), Median(managed), Median(dynamic)};
}
void PrintCardTextureCosts(const char* suffix)
{
    const CardTextureCosts costs = MeasureCardTextureCosts();
    std::printf("page_card_texture_from_bmp_cost%s: %.2f ms\n", suffix, costs.fromBmp);
    std::printf("page_card_texture_from_pixels_cost%s: %.2f ms\n", suffix, costs.managed);
    std::printf("page_card_texture_from_pixels_dynamic_cost%s: %.2f ms\n", suffix, costs.dynamic);
}

// The process's private (committed) memory in megabytes (the managed textures' system copies among it).
double PrivateMegabytes()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof counters))
        return 0;
    // Wine leaves PrivateUsage at 0; the commit charge is the same figure there.
    const SIZE_T bytes = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}
double MemoryAfterFirstPages = 0;
double PeakMemory = 0;

// Forward through 1000 entries and back, each page's cards delivered before the next turn.
int PeakCardsWhilePaging()
{
    UseLoader(CardAfter(0));
    MakeList(1000);
    StartPageLoad();
    int peak = 0;
    const auto settle = [&] {
        const double until = NowMs() + 2000;
        while (NowMs() < until && !HeldCardsArrived())
            Step();
        peak = std::max(peak, EntriesWithCards());
    };
    settle();
    for (int page = 1; page < FileList.pageCount; ++page) {
        TurnPage(VK_RIGHT);
        settle();
        if (page == 3)
            MemoryAfterFirstPages = PrivateMegabytes();
        PeakMemory = std::max(PeakMemory, PrivateMegabytes());
    }
    for (int page = FileList.pageCount - 1; page > 0; --page) {
        TurnPage(VK_LEFT);
        settle();
        PeakMemory = std::max(PeakMemory, PrivateMegabytes());
    }
    return peak;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 2)
        return BenchUsage("paging_bench PICTOVA_EXE");
    const BenchProgram program(argv[1]);
    InstallEmptyScreens();
    InstallBrowseHooks();
    SceneHooks.lookUpEntry = LookUpEntry;
    ScreenTable.create[ScreenBrowse] = Create;
    ScreenTable.render[ScreenBrowse] = Render;
    ScreenTable.destroy[ScreenBrowse] = Destroy;
    ScreenTable.updateVertexBuffer[ScreenBrowse] = Upload;
    if (!program.ok())
        return BenchFailed("paging_bench", "cannot load the program's resources from Pictova.exe");
    if (!InitScene())
        return BenchFailed("paging_bench", "the 3-D scene did not start (InitScene)");
    ShowWindow(RenderWindow, SW_SHOW);
    SetForegroundWindow(RenderWindow);
    SceneHooks.takePageImages = TimedTakePageImages;
    SceneHooks.makeWaitingTextures = TimedMakeWaitingCards;
    MakeList(200);
    StartPageLoad();
    MaxFrameGapIdle(1000);  // the first frames compile the rasteriser's shaders
    std::printf("idle_max_frame_gap: %.1f ms\n", MaxFrameGapIdle(3000));
    MaxTurnMs = MaxTakeMs = MaxCardsMs = 0;  // the start's first cards are not paging
    std::printf("page_turn_max_frame_gap: %.1f ms\n", MaxFrameGapWhileTurning());
    std::printf("page_turn_max_turn_cost: %.2f ms\n", MaxTurnMs);
    std::printf("page_turn_max_take_cost: %.2f ms\n", MaxTakeMs);
    std::printf("page_turn_max_frame_cards_cost: %.2f ms\n", MaxCardsMs);
    PrintCardTextureCosts("");
    {
        // The same turns while the machine is busy: this process keeps more threads spinning
        // than there are processors.
        const BusyThreads busy(BusyThreadCount());
        // The same frames with nothing paged first: what the load alone does to the frames.
        std::printf("idle_max_frame_gap_busy: %.1f ms\n", MaxFrameGapIdle(3000));
        MaxTurnMs = MaxTakeMs = MaxCardsMs = 0;
        std::printf("page_turn_max_frame_gap_busy: %.1f ms\n", MaxFrameGapWhileTurning());
        std::printf("page_turn_max_frame_cards_cost_busy: %.2f ms\n", MaxCardsMs);
        PrintCardTextureCosts("_busy");
        std::printf("page_turn_busy_threads: %d threads\n", busy.count());
    }
    std::printf("page_textures_peak_after_1000: %d entries\n", PeakCardsWhilePaging());
    std::printf("page_memory_after_3_pages: %.1f MB\n", MemoryAfterFirstPages);
    std::printf("page_memory_peak_paging_1000: %.1f MB\n", PeakMemory);
    FileList = FileListState{};
    CloseScene();
    return 0;
}
