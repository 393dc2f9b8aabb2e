/*
 * Turns a paper code and a quality into page sizes by table lookup, and derives the pixel density
 * from them. ExportPagePoints reuses the 72 column, where one pixel is one point. A paper not in
 * the table falls back to A3 in both size functions, so their ratio stays meaningful.
 */
#include "foundation/export_options.h"

ExportChoice ExportOptions;
int (*ShowExportDialogHook)(HWND owner) = nullptr;

namespace {

struct PaperSizes {
    int paper;
    ExportPageSize pixels[3];  // at 72, 150 and 300 pixels per inch
};

constexpr PaperSizes Papers[] = {
    {DMPAPER_LETTER, {{612, 792}, {1275, 1650}, {2550, 3300}}},
    {DMPAPER_TABLOID, {{792, 1224}, {1650, 2550}, {3300, 5100}}},
    {DMPAPER_LEGAL, {{612, 1008}, {1275, 2100}, {2550, 4200}}},
    {DMPAPER_A3, {{842, 1191}, {1754, 2480}, {3508, 4961}}},
    {DMPAPER_A4, {{595, 842}, {1240, 1754}, {2480, 3508}}},
    {DMPAPER_B4, {{709, 1000}, {1476, 2084}, {2953, 4169}}},
    {DMPAPER_B5, {{499, 709}, {1039, 1476}, {2079, 2954}}},
};
constexpr ExportPageSize OtherPaper{3508, 4961};

const PaperSizes* FindPaper(int paper)
{
    for (const PaperSizes& sizes : Papers)
        if (sizes.paper == paper)
            return &sizes;
    return nullptr;
}

}  // namespace

ExportPageSize ExportPagePixels(int paper, int quality)
{
    const PaperSizes* sizes = FindPaper(paper);
    if (!sizes)
        return OtherPaper;
    return sizes->pixels[quality == 1 ? 0 : quality == 2 ? 1 : 2];
}

ExportPageSize ExportPagePoints(int paper)
{
    const PaperSizes* sizes = FindPaper(paper);
    return sizes ? sizes->pixels[0] : ExportPagePixels(DMPAPER_A3, 1);
}

int ExportPixelsPerInch(int paper, int quality)
{
    const ExportPageSize pixels = ExportPagePixels(paper, quality);
    const ExportPageSize points = ExportPagePoints(paper);
    // Half the divisor is added to round to the nearest: B5 at quality 2 gives (1039 * 72 + 249) /
    // 499 = 150, where plain division would give 149. An unknown paper gives 300 whatever the
    // quality.
    return points.width > 0 ? (pixels.width * 72 + points.width / 2) / points.width : 0;
}

void GetExportPageSize(int* width, int* height)
{
    const ExportPageSize size = ExportPagePixels(ExportOptions.paper, ExportOptions.quality);
    if (width)
        *width = size.width;
    if (height)
        *height = size.height;
}
