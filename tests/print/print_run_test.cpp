// The print run's job for real: through Wine's spooler into CUPS queues of cups-pdf that
// tools/test.sh starts (PictovaRun, whose PDFs land in PICTOVA_RUN_PRINT_OUT, and PictovaFail,
// which these tests stop and remove), then the PDF read back with pdfinfo and pdftoppm and the
// job's attributes with ipptool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "print/print_run.h"
#include "support/page_probes.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "support/unix_tool.h"

namespace {

using page_probes::ExpectPages;
using page_probes::Probe;

struct TestQueues {
    std::string out;
    std::wstring printer;
    std::string failing;
};

bool Queues(TestQueues& queues)
{
    const char* out = getenv("PICTOVA_RUN_PRINT_OUT");
    const char* printer = getenv("PICTOVA_RUN_PRINTER");
    const char* failing = getenv("PICTOVA_FAIL_PRINTER");
    if (!out || !printer || !failing)
        return false;
    queues = TestQueues{out, std::wstring(printer, printer + strlen(printer)), failing};
    return true;
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A page picture whose left half is one colour and right half another, so that a page turned
// or mirrored on its way shows.
BitmapPtr TwoColourPage(int width, int height, Gdiplus::ARGB left, Gdiplus::ARGB right)
{
    return MakeTestBitmap(width, height, PixelFormat32bppARGB,
                          [=](int x, int) { return x < width / 2 ? left : right; });
}

// The CUPS job number in a cups-pdf file name ("job_<id>-...").
std::string JobId(const std::string& pdf)
{
    const size_t at = pdf.rfind("/job_");
    if (at == std::string::npos)
        return {};
    const size_t end = pdf.find('-', at);
    return pdf.substr(at + 5, end - at - 5);
}

std::string Line(const std::string& text, const std::string& start)
{
    const size_t at = text.find(start);
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
}

constexpr Gdiplus::ARGB Red = 0xFFFF0000, Green = 0xFF00C000, Blue = 0xFF0000FF, Yellow = 0xFFFFFF00,
                        Black = 0xFF000000, White = 0xFFFFFFFF;

}  // namespace

TEST(PrintRun, ARangeOfPagesReachesThePdfOnLandscapeLetterWithItsCopies)
{
    TestQueues queues;
    if (!Queues(queues))
        GTEST_SKIP() << "no test printer (run through tools/test.sh)";
    const std::set<std::string> before = ListHostFolder(queues.out);

    // Four pages of 2:1; the range 2..4 prints the last three, each red-and-other.
    const Gdiplus::ARGB colours[] = {Black, Green, Blue, Yellow};
    std::vector<BitmapPtr> pages;
    for (const Gdiplus::ARGB colour : colours)
        pages.push_back(TwoColourPage(400, 200, Red, colour));
    PrintSettings settings = NewPrintSettings(4);
    settings.range = true;
    settings.firstPage = 2;
    settings.copies = 2;
    settings.paperIndex = PrintPaperIndexOf(DMPAPER_LETTER);
    settings.orientation = DMORIENT_LANDSCAPE;
    settings.fit = 1;

    PrintJob job;
    job.printer = queues.printer;
    job.settings = settings;
    for (const int index : PrintPageIndices(settings))
        job.pages.push_back(std::move(pages[static_cast<size_t>(index)]));
    ASSERT_EQ(job.pages.size(), 3u);
    ASSERT_TRUE(RunPrintJob(job, nullptr));

    const std::string pdf = WaitForNewHostFile(queues.out, before, ".pdf");
    ASSERT_FALSE(pdf.empty()) << "no PDF came out of the queue";
    const UnixToolResult info = RunUnixTool("pdfinfo '" + pdf + "'");
    EXPECT_EQ(Line(info.output, "Title:"), "Title:           test") << info.output;
    EXPECT_EQ(Line(info.output, "Pages:"), "Pages:           3") << info.output;
    EXPECT_NE(Line(info.output, "Page size:").find("612 x 792 pts (letter)"), std::string::npos) << info.output;
    EXPECT_NE(Line(info.output, "Page rot:").find("90"), std::string::npos) << info.output;

    // Landscape 11 x 8.5 in: a 2:1 picture fitted spans the printable width and is half as high,
    // centred; above and below it the paper stays white. The queue's description decides the
    // margins (none in cups-pdf's own, a few millimetres in the generic one Wine falls back
    // on), so the sides are probed well inside them.
    std::vector<std::vector<Probe>> expected;
    for (const Gdiplus::ARGB colour : {Green, Blue, Yellow})
        expected.push_back({{0.1, 0.5, Red}, {0.45, 0.5, Red}, {0.55, 0.5, colour}, {0.9, 0.5, colour},
                            {0.5, 0.1, White}, {0.5, 0.9, White}});
    ExpectPages(pdf, expected);

    // The document holds each page once; the copies are the job's.
    const std::string id = JobId(pdf);
    ASSERT_FALSE(id.empty()) << pdf;
    const UnixToolResult attributes =
        RunUnixTool("ipptool -tv ipp://localhost/jobs/" + id + " get-job-attributes.test");
    EXPECT_NE(attributes.output.find("copies (integer) = 2"), std::string::npos) << attributes.output;
}

TEST(PrintRun, HalfSizeOnPortraitA4AndTransparentPartsPrintWhite)
{
    TestQueues queues;
    if (!Queues(queues))
        GTEST_SKIP() << "no test printer (run through tools/test.sh)";
    const std::set<std::string> before = ListHostFolder(queues.out);

    PrintJob job;
    job.printer = queues.printer;
    job.settings = NewPrintSettings(2);  // A4, portrait, half size
    // An empty picture gives no sheet.
    job.pages.push_back(nullptr);
    job.pages.push_back(TwoColourPage(200, 200, 0x00000000, Red));
    ASSERT_TRUE(RunPrintJob(job, nullptr));

    const std::string pdf = WaitForNewHostFile(queues.out, before, ".pdf");
    ASSERT_FALSE(pdf.empty()) << "no PDF came out of the queue";
    const UnixToolResult info = RunUnixTool("pdfinfo '" + pdf + "'");
    EXPECT_EQ(Line(info.output, "Pages:"), "Pages:           1") << info.output;
    EXPECT_NE(Line(info.output, "Page size:").find("595 x 842 pts (A4)"), std::string::npos) << info.output;
    // The square fitted is the sheet's width; at half size it spans a quarter to three quarters
    // of the width, centred both ways. Its transparent half is the paper's white.
    ExpectPages(pdf, {{{0.38, 0.5, White}, {0.62, 0.5, Red}, {0.72, 0.5, Red}, {0.8, 0.5, White},
                       {0.62, 0.28, White}, {0.62, 0.36, Red}}});
}

TEST(PrintRun, AJobThatCannotReachTheSpoolerIsAbortedAndReported)
{
    TestQueues queues;
    if (!Queues(queues))
        GTEST_SKIP() << "no test printer (run through tools/test.sh)";
    const std::string queue = queues.failing;
    PrintJob job;
    job.printer = Wide(queue);
    job.settings = NewPrintSettings(2);
    job.pages.push_back(MakeSolidBitmap(60, 40, Blue));
    job.pages.push_back(MakeSolidBitmap(60, 40, Green));

    // The queue's jobs still open in CUPS.
    const auto openJobs = [&queue] { return RunUnixTool("lpstat -o " + queue).output; };

    {
        SCOPED_TRACE("the queue refuses jobs");
        ASSERT_EQ(RunUnixTool("cupsreject " + queue).status, 0);
        EXPECT_FALSE(RunPrintJob(job, nullptr));
        EXPECT_EQ(openJobs(), "");
        RunUnixTool("cupsaccept " + queue);
    }
    {
        SCOPED_TRACE("cancelled between pages");
        int asked = 0;
        EXPECT_FALSE(RunPrintJob(job, [&asked] { return ++asked == 2; }));
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(openJobs(), "");
    }
    {
        SCOPED_TRACE("the printer goes away while the job is made");
        const auto removeQueue = [&queue] {
            RunUnixTool("lpadmin -x " + queue);
            return false;
        };
        EXPECT_FALSE(RunPrintJob(job, removeQueue));
        EXPECT_NE(RunUnixTool("lpstat -v " + queue).status, 0) << "the queue is gone";
    }
    {
        SCOPED_TRACE("a printer the system does not have");
        job.printer = L"PictovaNoSuchPrinter";
        EXPECT_FALSE(RunPrintJob(job, nullptr));
    }
}
