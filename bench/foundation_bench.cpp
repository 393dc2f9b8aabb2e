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

// A new file of the bytes at a path known to be free, as the unique-name writer writes it.
bool WriteNewFile(const std::wstring& path, const BYTE* bytes, DWORD count)
{
    const UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.get(), bytes, count, &written, nullptr) && written == count;
}

// 1000 new files in one folder under unique names, against the same 1000 writes under the
// names they got, in another folder where they are known to be free. Each run has folders of
// its own; the best run of each counts.
void UniqueNames(const std::wstring& out)
{
    constexpr int Files = 1000;
    const BYTE jpegStub[] = {0xFF, 0xD8, 0xFF, 0xD9};
    double uniqueMs = 1e300;
    double plainMs = 1e300;
    int made = 0;
    for (int run = 0; run < 3; ++run) {
        const std::wstring uniqueFolder = out + L"\\names" + std::to_wstring(run);
        const std::wstring plainFolder = out + L"\\plain" + std::to_wstring(run);
        CreateDirectoryW(uniqueFolder.c_str(), nullptr);
        CreateDirectoryW(plainFolder.c_str(), nullptr);
        std::vector<std::wstring> names;
        names.reserve(Files);
        double start = NowMs();
        for (int i = 0; i < Files; ++i) {
            std::wstring path;
            if (WriteJpegBufferToUniqueFile(&path, jpegStub, sizeof jpegStub, uniqueFolder))
                names.push_back(path.substr(uniqueFolder.size()));
        }
        uniqueMs = std::min(uniqueMs, NowMs() - start);
        made = static_cast<int>(names.size());
        start = NowMs();
        for (const std::wstring& name : names)
            WriteNewFile(plainFolder + name, jpegStub, sizeof jpegStub);
        plainMs = std::min(plainMs, NowMs() - start);
        DeleteFolderTree(uniqueFolder);
        DeleteFolderTree(plainFolder);
    }
    Figure("unique_names_made", made, "files");
    Figure("unique_names_1000_time", uniqueMs, "ms");
    Figure("plain_writes_1000_time", plainMs, "ms");
    Figure("unique_names_vs_plain_writes_ratio", plainMs > 0 ? uniqueMs / plainMs : 0, "x");
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 3)
        return BenchUsage("foundation_bench OUTPUT_FOLDER PHOTO...");
    GdiplusSession gdiplus;
    const std::wstring out = argv[1];
    const std::vector<std::wstring> photos(argv + 2, argv + argc);
    PdfExport(out, photos);
    Contrast(photos);
    UniqueNames(out);
    return 0;
}
