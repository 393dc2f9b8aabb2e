// The page loader's work for one page turn of photos: 16 photo cards built and made into
// textures one after the other, as the loader does. Prints "name: value unit" lines.
// Usage: cards_bench <Pictova.exe> <photo>... (the photos are used in turn until there are 16)
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/shell_state.h"
#include "foundation/win_handles.h"
#include "scene/entry_cards.h"
#include "scene/render_window.h"
#include "scene/screen_table.h"
#include "scene/textures.h"
#include "bench/bench_support.h"

namespace {

constexpr int CardCount = 16;

// One page of cards: false when any card or texture was not made.
bool BuildPage(const std::vector<std::wstring>& photos)
{
    bool all = true;
    for (int k = 0; k < CardCount; ++k) {
        const std::wstring& path = photos[static_cast<size_t>(k) % photos.size()];
        CFileItem entry;
        entry.path = path;
        entry.name = path.substr(path.rfind(L'\\') + 1);
        entry.kind = FileKindJpeg;
        std::vector<BYTE> data;
        int width = 0;
        int height = 0;
        const bool made = MakeCardForEntry(entry, data);
        const ComPtr<IDirect3DTexture9> texture =
            made ? CreateTextureFromBmpData(data, &width, &height) : ComPtr<IDirect3DTexture9>();
        all = all && texture && entry.loadFailed == 0;
    }
    return all;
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

    // The first page warms the file cache and the decoders; the best of three pages counts.
    if (!BuildPage(photos)) {
        std::printf("cards_16_photos_failed: 1 count\n");
        return BenchFailed("cards_bench", "the page of cards could not be built");
    }
    const double best = BestOfThreeMs([&] { BuildPage(photos); });
    std::printf("cards_16_photos_time: %.0f ms\n", best);
    CloseScene();
    return 0;
}
