/*
 * Checks the arithmetic that places a picture on a printed page, then the printing itself. Two
 * table tests call PrintPageSizeFor and PrintPageMapping with plain numbers and need no printer.
 * The PrintImages tests go through the global PrinterDC: one sets it to null and expects a
 * refusal, the other opens a real queue, prints two pictures and reads the PDF back as pixels.
 * PrinterDC outlives a test, so the printing test puts null back once its device context is
 * deleted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "foundation/printing.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "support/unix_tool.h"

// Metric papers follow mm / 25.4 * dpi: the 297 mm of A4 at 600 dpi give 7015.748, kept unrounded.
// At 254 dpi a millimetre is exactly ten dots, so A3 reads 2970 x 4200. A5 and orientation 3 are
// not supported and give a size of zero.
TEST(PrintPageSize, PaperTableAtPrinterResolution)
{
    struct Row {
        int orientation, paper, dpi;
        double width, height;
    };
    const Row rows[] = {
        {DMORIENT_LANDSCAPE, DMPAPER_A4, 600, 7015.748, 4960.630},
        {DMORIENT_PORTRAIT, DMPAPER_A4, 600, 4960.630, 7015.748},
        {DMORIENT_PORTRAIT, DMPAPER_LETTER, 300, 2550, 3300},
        {DMORIENT_LANDSCAPE, DMPAPER_LEGAL, 100, 1400, 850},
        {DMORIENT_PORTRAIT, DMPAPER_TABLOID, 100, 1100, 1700},
        {DMORIENT_PORTRAIT, DMPAPER_A3, 254, 2970, 4200},
        {DMORIENT_PORTRAIT, DMPAPER_B4, 254, 2500, 3540},
        {DMORIENT_LANDSCAPE, DMPAPER_B5, 254, 2500, 1760},
        {DMORIENT_PORTRAIT, DMPAPER_A5, 600, 0, 0},
        {3, DMPAPER_A4, 600, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.orientation << " " << row.paper << " " << row.dpi);
        const PageSize size = PrintPageSizeFor(row.orientation, row.paper, row.dpi, row.dpi);
        EXPECT_NEAR(size.width, row.width, 0.0005);
        EXPECT_NEAR(size.height, row.height, 0.0005);
    }
}

// The tighter side sets the scale for both: 500 x 1000 on 2480 x 3508 is held by its height, so
// the viewport is 1754 x 3508. Choice 0 keeps that viewport but doubles the window, so a window
// unit covers half the length.
TEST(PrintPageMapping, FitsThePictureInsideThePage)
{
    struct Row {
        int pw, ph, w, h, choice;
        SIZE viewport, window;
    };
    const Row rows[] = {
        {2480, 3508, 1000, 500, 1, {2480, 1240}, {1000, 500}},
        {2480, 3508, 500, 1000, 1, {1754, 3508}, {500, 1000}},
        {2480, 3508, 500, 1000, 0, {1754, 3508}, {1000, 2000}},
        {3508, 2480, 1024, 600, 1, {3508, 2055}, {1024, 600}},
        {1000, 1000, 300, 300, 1, {1000, 1000}, {300, 300}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.w << "x" << row.h << " on " << row.pw << "x" << row.ph);
        const PrintMapping m = PrintPageMapping(row.pw, row.ph, row.w, row.h, row.choice);
        ASSERT_FALSE(m.empty);
        EXPECT_EQ(m.viewport.cx, row.viewport.cx);
        EXPECT_EQ(m.viewport.cy, row.viewport.cy);
        EXPECT_LE(m.viewport.cx, row.pw);
        EXPECT_LE(m.viewport.cy, row.ph);
        EXPECT_EQ(m.window.cx, row.window.cx);
        EXPECT_EQ(m.window.cy, row.window.cy);
        EXPECT_EQ(m.origin.x, row.pw / 2);
        EXPECT_EQ(m.origin.y, row.ph / 2);
    }
    EXPECT_TRUE(PrintPageMapping(2480, 3508, 0, 100, 1).empty);
    EXPECT_TRUE(PrintPageMapping(0, 3508, 100, 100, 1).empty);
}

TEST(PrintImages, RefusesWithoutPrinterOrPages)
{
    CPtrListCtrl pages;
    PrinterDC = nullptr;
    EXPECT_FALSE(PrintImages(&pages));
    EXPECT_FALSE(PrintImages(nullptr));
}

TEST(PrintImages, PrintsEveryPageThroughTheSpooler)
{
    const char* out = getenv("PICTOVA_PRINT_OUT");
    const char* printer = getenv("PICTOVA_PRINTER");
    if (!out || !printer)
        GTEST_SKIP() << "no test printer (run through tools/test.sh)";
    const std::wstring printerName(printer, printer + strlen(printer));
    // Taken before printing, because the new PDF is recognised by its absence from this listing.
    const std::set<std::string> before = ListHostFolder(out);

    PrinterDC = CreateDCW(L"WINSPOOL", printerName.c_str(), nullptr, nullptr);
    ASSERT_NE(PrinterDC, nullptr);
    SetPrintPageSize(DMORIENT_PORTRAIT, DMPAPER_A4);
    EXPECT_GT(PrintPageWidth, 0);

    const BitmapPtr red = MakeSolidBitmap(300, 200, 0xFFFF0000);
    const BitmapPtr blue = MakeSolidBitmap(200, 300, 0xFF0000FF);
    CPtrListCtrl pages;
    // The list holds bare pointers; red and blue keep ownership and must outlive PrintImages.
    pages.AddData(red.get());
    pages.AddData(blue.get());
    PrintScaleChoice = 1;
    const bool printed = PrintImages(&pages);
    // Released before the assertion below, which would leave the test at once and skip the
    // cleanup.
    DeleteDC(PrinterDC);
    PrinterDC = nullptr;
    ASSERT_TRUE(printed);

    const std::string pdf = WaitForNewHostFile(out, before, ".pdf");
    ASSERT_FALSE(pdf.empty()) << "no PDF came out of the queue";
    const UnixToolResult info = RunUnixTool("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.output.find("Pages:           2"), std::string::npos) << info.output;

    // The first page is red at its centre, the second blue.
    TempFolder folder;
    const std::string prefix = HostPath(folder.path()) + "/page";
    // Ten dots per inch make an A4 page about 83 x 117 pixels, enough to tell the centre from the
    // margin.
    const UnixToolResult render = RunUnixTool("pdftoppm -r 10 -png '" + pdf + "' '" + prefix + "'");
    ASSERT_EQ(render.status, 0) << render.output;
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const std::wstring png = folder.Child(L"page-" + std::to_wstring(page) + L".png");
        GpBitmap* raw = nullptr;
        ASSERT_EQ(gp::GdipCreateBitmapFromFile(png.c_str(), &raw), Gdiplus::Ok);
        const BitmapPtr rendered(raw);
        const SIZE size = BitmapSize(rendered.get());
        const Gdiplus::ARGB centre = PixelAt(rendered.get(), size.cx / 2, size.cy / 2);
        EXPECT_TRUE(NearColour(centre, page == 1 ? 0xFFFF0000 : 0xFF0000FF, 40)) << std::hex << centre;
        // The blue page has the narrower margin: 117 pixels of height allow a width of 78, which
        // leaves about two pixels on each side, so (1, 1) still lies outside the picture.
        EXPECT_TRUE(NearColour(PixelAt(rendered.get(), 1, 1), 0xFFFFFFFF, 10)) << "margin stays white";
    }
}
