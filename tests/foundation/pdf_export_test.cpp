/*
 * Exports JPEG files to a PDF and checks the result with outside tools: pdfinfo for page count and
 * size, pdftoppm to turn a page back into pixels. The input does not go through a parameter:
 * ExportList puts the paths into the global ExportJpegList, which ExportImagesToPdf reads, so an
 * ExportList object must be alive during the call. Failed exports are tested on an existing PDF,
 * which has to keep its content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/imaging.h"
#include "foundation/pdf_export.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "support/unix_tool.h"

namespace {

// Fills ExportJpegList for one test and empties it afterwards.
class ExportList {
public:
    // The list is cleared first so that earlier entries cannot add pages. The pointers handed over
    // lead into paths_, not into the caller's vector, which may be a temporary.
    explicit ExportList(const std::vector<std::wstring>& paths) : paths_(paths)
    {
        ExportJpegList.DeleteAll();
        for (const std::wstring& path : paths_)
            ExportJpegList.AddData(const_cast<wchar_t*>(path.c_str()));
    }
    // Runs before paths_ is destroyed, so the global list is emptied while the texts it was given
    // still exist.
    ~ExportList() { ExportJpegList.DeleteAll(); }

private:
    // Must not change after construction, because that could move the texts whose addresses were
    // passed on.
    std::vector<std::wstring> paths_;
};

// Returns an empty path if saving fails.
std::wstring SaveJpeg(const TempFolder& folder, const std::wstring& name, int width, int height, Gdiplus::ARGB colour)
{
    const BitmapPtr bitmap = MakeSolidBitmap(width, height, colour);
    const std::wstring path = folder.Child(name);
    return SaveImageToFile(bitmap.get(), FileKindJpeg, path, nullptr) ? path : std::wstring();
}

Gdiplus::ARGB RenderedCentre(const std::string& pdf, int page, const TempFolder& folder)
{
    const std::string prefix = HostPath(folder.path()) + "/render";
    // With -singlefile the output has no page number in its name, so each call overwrites the same
    // render.png. The low resolution of 12 dpi is enough for one pixel: a page 595 points wide
    // becomes about 99 pixels.
    const UnixToolResult render = RunUnixTool("pdftoppm -r 12 -png -f " + std::to_string(page) + " -l " +
                                              std::to_string(page) + " -singlefile '" + pdf + "' '" + prefix + "'");
    if (render.status != 0)
        return 0;
    GpBitmap* raw = nullptr;
    if (gp::GdipCreateBitmapFromFile((folder.Child(L"render.png")).c_str(), &raw) != Gdiplus::Ok)
        return 0;
    // Takes ownership, so the bitmap is released on return. GDI+ keeps the file locked while the
    // bitmap lives, which would stop the next page from being written.
    const BitmapPtr rendered(raw);
    const SIZE size = BitmapSize(rendered.get());
    return PixelAt(rendered.get(), size.cx / 2, size.cy / 2);
}

}  // namespace

TEST(ExportImagesToPdf, WritesOnePagePerJpegAtThePageSize)
{
    TempFolder folder;
    const std::vector<std::wstring> files = {
        SaveJpeg(folder, L"1.jpg", 120, 170, 0xFFFF0000),
        SaveJpeg(folder, L"2.jpg", 170, 120, 0xFF00FF00),
        SaveJpeg(folder, L"3.jpg", 64, 64, 0xFF0000FF),
    };
    const ExportList list(files);
    const std::wstring pdf = folder.Child(L"album.pdf");
    // The fractions show that sizes are cut, not rounded: 595.9 must appear as 595 below, not 596.
    ASSERT_TRUE(ExportImagesToPdf(pdf, 595.9, 842.2));

    const std::string host = HostPath(pdf);
    const UnixToolResult info = RunUnixTool("pdfinfo '" + host + "'");
    ASSERT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("Pages:           3"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Page size:       595 x 842 pts"), std::string::npos) << info.output;

    const Gdiplus::ARGB expected[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        // Pages count from 1, the array from 0. The tolerance of 24 absorbs the small shifts of
        // JPEG compression.
        EXPECT_TRUE(NearColour(RenderedCentre(host, page, folder), expected[page - 1], 24));
    }
}

TEST(ExportImagesToPdf, GreyAndCmykPhotosKeepTheirColours)
{
    TempFolder folder;
    const std::string dir = HostPath(folder.path());
    // An outside tool makes these files because SaveJpeg starts from an ARGB bitmap, while this
    // test needs JPEG data with one and with four channels.
    const UnixToolResult made = RunUnixTool("/usr/bin/convert -size 40x30 xc:'rgb(128,128,128)' -colorspace Gray '" + dir +
                                            "/grey.jpg' && /usr/bin/convert -size 40x30 xc:'rgb(255,0,0)' -colorspace CMYK '" +
                                            dir + "/cmyk.jpg'");
    ASSERT_EQ(made.status, 0) << made.output;
    const ExportList list({folder.Child(L"grey.jpg"), folder.Child(L"cmyk.jpg")});
    const std::wstring pdf = folder.Child(L"colours.pdf");
    ASSERT_TRUE(ExportImagesToPdf(pdf, 200, 150));
    EXPECT_TRUE(NearColour(RenderedCentre(HostPath(pdf), 1, folder), 0xFF808080, 12));
    // The tolerance is wider than for grey, since red goes to CMYK and back on its way to the
    // pixel.
    EXPECT_TRUE(NearColour(RenderedCentre(HostPath(pdf), 2, folder), 0xFFFF0000, 40));
}

TEST(ExportImagesToPdf, RefusesBadListsAndLeavesNoFile)
{
    TempFolder folder;
    const std::wstring jpeg = SaveJpeg(folder, L"ok.jpg", 16, 16, 0xFF808080);
    const BitmapPtr bitmap = MakeSolidBitmap(16, 16, 0xFF808080);
    const std::wstring png = folder.Child(L"not-a-jpeg.png");
    ASSERT_TRUE(SaveImageToFile(bitmap.get(), FileKindPng, png, nullptr));
    ASSERT_TRUE(TempFolder::MakeFile(folder.Child(L"broken.jpg"), "\xFF\xD8 not really"));

    struct Row {
        const char* what;
        std::vector<std::wstring> files;
    };
    // Two rows put a good file first, so the failure comes after a valid entry. The corrupt file
    // begins with the JPEG start bytes, so looking at those alone would not reject it.
    const Row rows[] = {
        {"empty list", {}},
        {"missing file", {jpeg, folder.Child(L"gone.jpg")}},
        {"PNG data", {jpeg, png}},
        {"corrupt JPEG", {folder.Child(L"broken.jpg")}},
        {"257 pages", std::vector<std::wstring>(257, jpeg)},
    };
    const std::wstring pdf = folder.Child(L"out.pdf");
    // A file already in place makes the check stricter: a failed export may neither delete nor
    // shorten it.
    ASSERT_TRUE(TempFolder::MakeFile(pdf, "earlier export"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ExportList list(row.files);
        EXPECT_FALSE(ExportImagesToPdf(pdf, 595, 842));
        EXPECT_EQ(TempFolder::ReadFileBytes(pdf), "earlier export");
    }
}
