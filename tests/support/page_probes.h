// What printed and exported pages show, read back as pictures: a PDF's pages rendered by the
// host's pdftoppm, and where a colour lies on a page, so that a blank, swapped, mirrored or
// misplaced page fails.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/gdiplus_handles.h"
#include "foundation/image_helpers.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "support/unix_tool.h"

namespace page_probes {

// The pages of a PDF (a host path) rendered at `dpi`, first page first; empty when pdftoppm
// failed, which fails the test.
inline std::vector<BitmapPtr> RenderPdfPages(const std::string& pdf, int dpi = 20)
{
    TempFolder folder;
    const UnixToolResult render = RunUnixTool("pdftoppm -r " + std::to_string(dpi) + " -png '" + pdf + "' '" +
                                              HostPath(folder.path()) + "/page'");
    EXPECT_EQ(render.status, 0) << render.output;
    std::vector<BitmapPtr> pages;
    if (render.status != 0)
        return pages;
    // pdftoppm numbers the pages with as many digits as the last one needs.
    for (int page = 1;; ++page) {
        BitmapPtr rendered;
        for (int digits = 1; digits <= 3 && !rendered; ++digits) {
            std::wstring number = std::to_wstring(page);
            number.insert(0, number.size() < static_cast<size_t>(digits) ? digits - number.size() : 0, L'0');
            GpBitmap* raw = nullptr;
            const std::wstring png = folder.Child(L"page-" + number + L".png");
            if (GetFileAttributesW(png.c_str()) != INVALID_FILE_ATTRIBUTES &&
                gp::GdipCreateBitmapFromFile(png.c_str(), &raw) == Gdiplus::Ok) {
                rendered.reset(raw);
                // The file goes with the folder: keep a copy of the pixels, not the file's lock.
                rendered = CloneBitmap(rendered.get());
            }
        }
        if (!rendered)
            break;
        pages.push_back(std::move(rendered));
    }
    return pages;
}

// A point of a page, as fractions of its width and height, and the colour there.
struct Probe {
    double x, y;
    Gdiplus::ARGB colour;
};

// Renders the PDF's pages and checks each page's probes.
inline void ExpectPages(const std::string& pdf, const std::vector<std::vector<Probe>>& pages)
{
    const std::vector<BitmapPtr> rendered = RenderPdfPages(pdf);
    ASSERT_GE(rendered.size(), pages.size());
    for (size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page + 1);
        const SIZE size = BitmapSize(rendered[page].get());
        for (const Probe& probe : pages[page]) {
            const Gdiplus::ARGB found = PixelAt(rendered[page].get(), static_cast<int>(probe.x * size.cx),
                                                static_cast<int>(probe.y * size.cy));
            EXPECT_TRUE(NearColour(found, probe.colour, 40))
                << "at " << probe.x << ", " << probe.y << ": " << std::hex << found << " for " << probe.colour;
        }
    }
}

// Where a colour shows on a picture: the share of its sample points (about 100 x 100 of them)
// near the colour, and their mean place across, as a fraction of the width.
struct ColourSpot {
    double share = 0;
    double meanX = 0;
};

inline ColourSpot FindColour(GpBitmap* picture, Gdiplus::ARGB colour, int tolerance = 40)
{
    ColourSpot spot;
    if (!picture)
        return spot;
    const SIZE size = BitmapSize(picture);
    const int stepX = std::max<LONG>(1, size.cx / 100), stepY = std::max<LONG>(1, size.cy / 100);
    int total = 0, alike = 0;
    double sumX = 0;
    for (int y = stepY / 2; y < size.cy; y += stepY)
        for (int x = stepX / 2; x < size.cx; x += stepX) {
            ++total;
            if (NearColour(PixelAt(picture, x, y), colour, tolerance)) {
                ++alike;
                sumX += static_cast<double>(x) / size.cx;
            }
        }
    spot.share = total ? static_cast<double>(alike) / total : 0;
    spot.meanX = alike ? sumX / alike : 0;
    return spot;
}

}  // namespace page_probes
