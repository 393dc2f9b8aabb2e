// The page loader's work for one page turn of photos: 16 photo cards made by the page loader on
// its threads and made into textures on this thread as they arrive, as the frames make them.
// Prints "name: value unit" lines: the page on as many threads as the machine has cores to spare
// (the program's loader), and on one thread for comparison.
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
#include "scene/page_loading.h"
#include "scene/render_window.h"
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
    // One page: false when any card or texture was not made.
    bool Build(const std::vector<std::wstring>& photos)
    {
        builderMicroseconds_ = 0;
        builderCpuMicroseconds_ = 0;
        times_ = {};
        loader_.Restart(PageRequests(photos, ++generation_));
        int arrived = 0;
        bool all = true;
        while (arrived < CardCount) {
            if (WaitForSingleObject(rang_.get(), HangGuardMs) != WAIT_OBJECT_0)
                return false;
            for (const PageLoadResult& result : loader_.TakeResults()) {
                ++arrived;
                const Clock::time_point start = Clock::now();
                const ComPtr<IDirect3DTexture9> texture = CreateTextureFromPixels(result.card, TexturePool::Dynamic);
                times_.texturesMs += MsSince(start);
                all = all && texture && result.loadFailed == 0 && !result.photoAlone;
            }
        }
        times_.buildersMs = static_cast<double>(builderMicroseconds_.load()) / 1000.0;
        times_.buildersCpuMs = static_cast<double>(builderCpuMicroseconds_.load()) / 1000.0;
        return all;
    }
    // The last page's.
    PageTimes Times() const { return times_; }

private:
    UniqueHandle rang_{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    std::atomic<long long> builderMicroseconds_{0};
    std::atomic<long long> builderCpuMicroseconds_{0};
    PageTimes times_;
    CPageLoader loader_;
    unsigned generation_ = 0;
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

    const unsigned threads = SpareCoreCount();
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
    CloseScene();
    return 0;
}
