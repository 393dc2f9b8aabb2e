// Figures for the foundation: PDF export of photos, contrast per megapixel, unique names.
// Usage: foundation_bench OUTPUT_FOLDER PHOTO...
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/gdiplus_session.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/path_helpers.h"
#include "foundation/pdf_export.h"
#include "bench/bench_support.h"

namespace {

void Figure(const char* name, double value, const char* unit) { std::printf("%s: %.3f %s\n", name, value, unit); }

// Best of a few runs, to keep one-off stalls of the machine out of the figure.
template <typename F>
double BestOf(int runs, F&& work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const double start = NowMs();
        work();
        best = std::min(best, NowMs() - start);
    }
    return best;
}

void PdfExport(const std::wstring& out, const std::vector<std::wstring>& photos)
{
    ExportJpegList.DeleteAll();
    for (const std::wstring& path : photos)
        ExportJpegList.AddData(const_cast<wchar_t*>(path.c_str()));
    const std::wstring pdf = out + L"\\pictova.pdf";
    bool ok = true;
    const double ms = BestOf(3, [&] { ok = ExportImagesToPdf(pdf, 595, 842) && ok; });
    ExportJpegList.DeleteAll();
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(pdf.c_str(), GetFileExInfoStandard, &data);
    const double bytes = static_cast<double>((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    Figure("pdf_export_photos", static_cast<double>(photos.size()), "files");
    Figure("pdf_export_time", ok ? ms : -1, "ms");
    Figure("pdf_export_size", bytes, "bytes");
}

void Contrast(const std::vector<std::wstring>& photos)
{
    // The largest photo, as the viewer would hold it (32-bit).
    BitmapPtr photo;
    UINT bestPixels = 0;
    for (const std::wstring& path : photos) {
        BitmapPtr candidate = LoadImageResourceOrFile(path.c_str(), nullptr);
        if (!candidate)
            continue;
        const RECT r = GetBitmapRect(candidate.get());
        const UINT pixels = static_cast<UINT>(r.right * r.bottom);
        if (pixels > bestPixels) {
            bestPixels = pixels;
            photo = std::move(candidate);
        }
    }
    if (!photo)
        return;
    const RECT r = GetBitmapRect(photo.get());
    BitmapPtr working = CreateFilledBitmap(r.right, r.bottom, 0xFF000000);
    DrawBitmapOnBitmap(working.get(), r, photo.get(), nullptr, 0);
    const double megapixels = static_cast<double>(bestPixels) / 1e6;
    const double ms = BestOf(5, [&] { working = AdjustContrast(std::move(working), 40); });
    Figure("contrast_megapixels", megapixels, "MP");
    Figure("contrast_time_per_megapixel", ms / megapixels, "ms/MP");
}

void UniqueNames(const std::wstring& out)
{
    std::wstring folder = out + L"\\names";
    CreateDirectoryW(folder.c_str(), nullptr);
    const BYTE jpegStub[] = {0xFF, 0xD8, 0xFF, 0xD9};
    int made = 0;
    const double start = NowMs();
    for (int i = 0; i < 1000; ++i)
        made += WriteJpegBufferToUniqueFile(nullptr, jpegStub, sizeof jpegStub, folder) ? 1 : 0;
    const double ms = NowMs() - start;
    Figure("unique_names_made", made, "files");
    Figure("unique_names_1000_time", ms, "ms");
    DeleteFolderTree(folder);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: foundation_bench OUTPUT_FOLDER PHOTO...\n");
        return 2;
    }
    GdiplusSession gdiplus;
    const std::wstring out = argv[1];
    const std::vector<std::wstring> photos(argv + 2, argv + argc);
    PdfExport(out, photos);
    Contrast(photos);
    UniqueNames(out);
    return 0;
}
