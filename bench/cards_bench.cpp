// The page loader's work for one page turn of photos: 16 photo cards made by the page loader on
// its threads and made into textures on this thread as they arrive, as the frames make them.
// Prints "name: value unit" lines: the page on the program's loader threads, and on one thread
// for comparison; then the page again while this thread draws a frame every 15 ms, as the browse
// screen does while cards fly in, making the cards into textures within each frame's budget:
// its time, and the longest time from one shown frame to the next.
// Usage: cards_bench <Pictova.exe> <photo>... (the photos are used in turn until there are 16)
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "foundation/request_worker.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"
#include "scene/page_items.h"
#include "scene/page_loading.h"
#include "scene/render_device.h"
#include "scene/render_window.h"
#include "scene/screen_buffers.h"
#include "scene/screen_table.h"
#include "scene/textures.h"
#include "bench/bench_support.h"

namespace {

constexpr int CardCount = 16;
// Only keeps a loader that lost a card from hanging the benchmark.
constexpr DWORD HangGuardMs = 60000;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// The processor time the calling thread has used, in microseconds.
long long ThreadCpuMicroseconds()
{
    FILETIME created{};
    FILETIME ended{};
    FILETIME kernel{};
    FILETIME user{};
    if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user))
        return 0;
    const auto ticks = [](const FILETIME& time) {
        return static_cast<long long>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    };
    return (ticks(kernel) + ticks(user)) / 10;
}

std::vector<PageLoadRequest> PageRequests(const std::vector<std::wstring>& photos, unsigned generation)
{
    std::vector<PageLoadRequest> requests;
    for (int k = 0; k < CardCount; ++k) {
        PageLoadRequest request;
        request.slot = k;
        request.listGeneration = generation;
        request.path = photos[static_cast<size_t>(k) % photos.size()];
        request.name = request.path.substr(request.path.rfind(L'\\') + 1);
        request.kind = FileKindJpeg;
        requests.push_back(std::move(request));
    }
    return requests;
}

// Where one page's time went: the card builders' time summed over the loader's threads, the
// processor time they used meanwhile, and this thread's time in making the textures.
struct PageTimes {
    double buildersMs = 0;
    double buildersCpuMs = 0;
    double texturesMs = 0;
};

// The program's page loader on the given threads, ringing an event instead of the window.
class PageOfCards {
public:
    explicit PageOfCards(unsigned threads)
        : loader_(
              [this](const PageLoadRequest& request, PageLoadResult& result) {
                  const Clock::time_point start = Clock::now();
                  const long long cpuStart = ThreadCpuMicroseconds();
                  const bool built = BuildEntryCard(request, result);
                  builderCpuMicroseconds_ += ThreadCpuMicroseconds() - cpuStart;
                  builderMicroseconds_ += static_cast<long long>(MsSince(start) * 1000.0);
                  return built;
              },
              [this] { SetEvent(rang_.get()); }, threads)
    {
    }
    bool Start()
    {
        if (!rang_ || !loader_.Create())
            return false;
        loader_.Resume();
        return true;
    }
    // One page: false when any card or texture was not made. With frames, this thread draws a
    // frame every FrameTimerMs meanwhile (the cards made so far on it) and makes the finished
    // cards into textures within each frame's budget, as the browse screen's frames do.
    bool Build(const std::vector<std::wstring>& photos, ShownFrames* frames = nullptr)
    {
        builderMicroseconds_ = 0;
        builderCpuMicroseconds_ = 0;
        times_ = {};
        textures_.clear();
        waiting_.clear();
        loader_.Restart(PageRequests(photos, ++generation_));
        const Clock::time_point begin = Clock::now();
        bool all = true;
        while (static_cast<int>(textures_.size()) < CardCount) {
            if (MsSince(begin) > HangGuardMs)
                return false;
            if (!frames && WaitForSingleObject(rang_.get(), HangGuardMs) != WAIT_OBJECT_0)
                return false;
            for (PageLoadResult& result : loader_.TakeResults())
                waiting_.push_back(std::move(result));
            const Clock::time_point start = Clock::now();
            int made = 0;
            while (!waiting_.empty() && (!frames || MayMakeAnotherCard(made, MsSince(start)))) {
                const PageLoadResult& result = waiting_.front();
                textures_.push_back(CreateTextureFromPixels(result.card, TexturePool::Dynamic));
                all = all && textures_.back() && result.loadFailed == 0 && !result.photoAlone;
                waiting_.erase(waiting_.begin());
                ++made;
            }
            times_.texturesMs += MsSince(start);
            if (frames)
                DrawFrame(*frames);
        }
        times_.buildersMs = static_cast<double>(builderMicroseconds_.load()) / 1000.0;
        times_.buildersCpuMs = static_cast<double>(builderCpuMicroseconds_.load()) / 1000.0;
        return all;
    }
    // The last page's.
    PageTimes Times() const { return times_; }

    // The cards made so far, each on its quad of the page, then the window's messages until the
    // frame timer's next tick.
    void DrawFrame(ShownFrames& frames)
    {
        if (!quadsMade_) {
            quadsMade_ = true;
            for (int k = 0; k < CardCount; ++k) {
                const LONG left = 252 * (k % 4) + 10;
                const LONG top = 218 * (k % 8 / 4) + 102;
                WriteRectQuad(&vertices_[4 * k], RECT{left, top, left + 232, top + 225}, 0.90625f, 0.87890625f);
                WriteQuadIndices(&indices_[6 * k], static_cast<WORD>(4 * k));
            }
            buffers_.Create(vertices_, 4 * CardCount, indices_, 6 * CardCount);
        }
        const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
        DrawBenchFrame(buffers_, [&] {
            RenderDevice->SetTransform(D3DTS_WORLD, &identity);
            for (size_t k = 0; k < textures_.size(); ++k) {
                RenderDevice->SetTexture(0, textures_[k].get());
                RenderDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(4 * (k % 8)), 4,
                                                   static_cast<UINT>(6 * (k % 8)), 2);
            }
        });
        frames.Shown();
        const double next = NowMs() + FrameTimerMs;
        for (double left = FrameTimerMs; left > 0; left = next - NowMs()) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left) + 1, QS_ALLINPUT);
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
        }
    }

private:
    UniqueHandle rang_{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    std::atomic<long long> builderMicroseconds_{0};
    std::atomic<long long> builderCpuMicroseconds_{0};
    PageTimes times_;
    CPageLoader loader_;
    unsigned generation_ = 0;
    std::vector<PageLoadResult> waiting_;
    std::vector<ComPtr<IDirect3DTexture9>> textures_;
    SceneVertex vertices_[4 * CardCount]{};
    WORD indices_[6 * CardCount]{};
    ScreenBuffers buffers_;
    bool quadsMade_ = false;
};

// The best of three pages, after a first that warms the file cache and the decoders, and where
// the last page's time went; a negative time when a page could not be built.
double BestPageMs(unsigned threads, const std::vector<std::wstring>& photos, PageTimes& times)
{
    PageOfCards page(threads);
    if (!page.Start() || !page.Build(photos))
        return -1.0;
    const double best = BestOfThreeMs([&] { page.Build(photos); });
    times = page.Times();
    return best;
}

// The same with frames going on: the best of three pages, and the longest frame gap of all three;
// and beside them the longest gap of as many frames with no cards to make, which is this
// machine's own spread of the frames.
double BestFramedPageMs(unsigned threads, const std::vector<std::wstring>& photos, double& maxFrameGap,
                        double& idleFrameGap)
{
    PageOfCards page(threads);
    ShownFrames frames;
    if (!page.Start() || !page.Build(photos, &frames))
        return -1.0;
    const double start = NowMs();
    while (NowMs() - start < 2000)
        page.DrawFrame(frames);
    idleFrameGap = frames.TakeMaxGap();
    bool all = true;
    const double best = BestOfThreeMs([&] {
        frames.Forget();
        all = page.Build(photos, &frames) && all;
    });
    maxFrameGap = frames.TakeMaxGap();
    return all ? best : -1.0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 3)
        return BenchUsage("cards_bench PICTOVA_EXE PHOTO...");
    const BenchProgram program(argv[1]);
    SkinFontName = L"Tahoma";
    InstallEmptyScreens();
    if (!program.ok())
        return BenchFailed("cards_bench", "cannot load the program's resources from Pictova.exe");
    if (!InitScene())
        return BenchFailed("cards_bench", "the 3-D scene did not start (InitScene)");
    const std::vector<std::wstring> photos(argv + 2, argv + argc);

    const unsigned threads = LoaderThreadCount();
    PageTimes times;
    PageTimes oneThreadTimes;
    const double best = BestPageMs(threads, photos, times);
    const double oneThread = BestPageMs(1, photos, oneThreadTimes);
    if (best < 0 || oneThread < 0) {
        std::printf("cards_16_photos_failed: 1 count\n");
        return BenchFailed("cards_bench", "the page of cards could not be built");
    }
    std::printf("cards_loader_threads: %u count\n", threads);
    std::printf("cards_16_photos_time: %.0f ms\n", best);
    std::printf("cards_16_photos_one_thread_time: %.0f ms\n", oneThread);
    // Where the time goes: the builders' time summed over the threads (against the page's time,
    // how many built at once) and the processor time they got meanwhile (much less than their
    // time: they waited for a core, or a lock), and the textures made on this thread.
    std::printf("cards_16_photos_builders_time: %.0f ms\n", times.buildersMs);
    std::printf("cards_16_photos_builders_cpu_time: %.0f ms\n", times.buildersCpuMs);
    std::printf("cards_16_photos_one_thread_builders_time: %.0f ms\n", oneThreadTimes.buildersMs);
    std::printf("cards_16_photos_one_thread_builders_cpu_time: %.0f ms\n", oneThreadTimes.buildersCpuMs);
    std::printf("cards_16_photos_textures_time: %.0f ms\n", times.texturesMs);
    ShowWindow(RenderWindow, SW_SHOW);
    double maxFrameGap = 0;
    double idleFrameGap = 0;
    const double framed = BestFramedPageMs(threads, photos, maxFrameGap, idleFrameGap);
    if (framed < 0)
        return BenchFailed("cards_bench", "the page of cards could not be built while frames were drawn");
    std::printf("cards_16_photos_framed_time: %.0f ms\n", framed);
    std::printf("cards_16_photos_max_frame_gap: %.1f ms\n", maxFrameGap);
    std::printf("cards_idle_max_frame_gap: %.1f ms\n", idleFrameGap);
    CloseScene();
    return 0;
}
