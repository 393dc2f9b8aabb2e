// The thumbnail grid list: its loader's work for 16 photos (each made into the photo strip's
// labelled 75 x 75 thumbnail as pixels on the loader's side, then into the bitmap the GUI thread
// draws), and the cost of painting a page of the skinned photo strip into its back buffer, at
// rest and during a page slide. Prints "name: value unit" lines.
// Usage: thumbs_bench <Pictova.exe> <photo>... (the photos are used in turn until there are 16)
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "foundation/image_helpers.h"
#include "foundation/photo_loading.h"
#include "foundation/shell_state.h"
#include "foundation/thumb_list.h"
#include "foundation/thumb_loader.h"
#include "tests/support/thumb_strip.h"

namespace {

constexpr int PhotoCount = 16;

// What the loader and the GUI thread do for 16 photos: false when any was not made.
bool MakeThumbnails(const std::vector<std::wstring>& photos, const ThumbLoadSettings& settings)
{
    bool all = true;
    for (int k = 0; k < PhotoCount; ++k) {
        ThumbLoadRequest request;
        request.itemId = static_cast<uint64_t>(k) + 1;
        request.index = k;
        request.text = photos[static_cast<size_t>(k) % photos.size()];
        request.kind = 2;
        ThumbLoadResult result;
        const bool made = MakeThumbnailPixels(request, settings, result);
        const BitmapPtr thumbnail =
            made ? BitmapFromArgb(result.width, result.height, result.argb.data(), PixelFormat32bppARGB) : BitmapPtr();
        all = all && thumbnail;
    }
    return all;
}

// Milliseconds per paint of the strip into its back buffer, over many paints.
double PaintMs(const CThumbList& strip, GpBitmap* buffer)
{
    constexpr int Paints = 100;
    const double start = NowMs();
    for (int i = 0; i < Paints; ++i)
        strip.PaintToBitmap(buffer);
    return (NowMs() - start) / Paints;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 3)
        return BenchUsage("thumbs_bench PICTOVA_EXE PHOTO...");
    const BenchProgram program(argv[1]);
    SkinFontName = L"Tahoma";
    const std::vector<std::wstring> photos(argv + 2, argv + argc);
    // A window handle only to paint for; the strip never shows.
    const UniqueWindow owner(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 824, 92, nullptr, nullptr, nullptr,
                                             nullptr));
    CThumbList strip;
    if (!program.ok())
        return BenchFailed("thumbs_bench", "cannot load the program's resources from Pictova.exe");
    if (!owner || !SetUpSkinnedPhotoStrip(strip, owner.get()))
        return BenchFailed("thumbs_bench", "could not set up the photo strip");
    const std::shared_ptr<const ThumbLoadSettings> settings = strip.LoadSettings();

    // The first round warms the file cache and the decoders; the best of three counts.
    if (!MakeThumbnails(photos, *settings)) {
        std::printf("thumb_grid_16_photos_failed: 1 count\n");
        return BenchFailed("thumbs_bench", "the thumbnails could not be made");
    }
    const double best = BestOfThreeMs([&] { MakeThumbnails(photos, *settings); });
    std::printf("thumb_grid_16_photos_time: %.0f ms\n", best);

    // A page of the strip with its thumbnails, the second item selected, in delete mode.
    strip.deleteMessage = 2138;
    for (int k = 0; k < PhotoCount; ++k) {
        ThumbLoadRequest request;
        request.text = photos[static_cast<size_t>(k) % photos.size()];
        ThumbLoadResult result;
        if (!MakeThumbnailPixels(request, *settings, result))
            return BenchFailed("thumbs_bench", "a thumbnail of the strip's page could not be made");
        const BitmapPtr thumbnail = BitmapFromArgb(result.width, result.height, result.argb.data(),
                                                   PixelFormat32bppARGB);
        // The label is in the thumbnail already, as the loader draws it.
        if (!strip.AddBitmapItem(thumbnail.get(), L"", 2, 0))
            return BenchFailed("thumbs_bench", "the strip took no item");
    }
    strip.ScrollTo(0);
    strip.Select(strip.GetItem(1));
    const BitmapPtr buffer = CreateFilledBitmap(824, 92, 0xFF000000);
    PaintMs(strip, buffer.get());
    std::printf("thumb_grid_page_paint_time: %.2f ms\n", PaintMs(strip, buffer.get()));
    // Half way through a page slide: two pages' items are drawn in part.
    strip.animTimerId = 0;
    strip.PageForward();
    strip.OnTimer();
    std::printf("thumb_grid_slide_paint_time: %.2f ms\n", PaintMs(strip, buffer.get()));
    return 0;
}
