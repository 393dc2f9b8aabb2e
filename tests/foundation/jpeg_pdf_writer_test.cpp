/*
 * Tests a writer that builds PDF documents from JPEG pages. Most tests follow one path: create a
 * writer, add pages, finish it, then hand it over by ownership to a function that delivers the
 * bytes and frees it. Small fake JPEGs serve wherever only offsets and bytes matter; the last test
 * encodes real ones with GDI+ and has poppler's tools read the result. Refusals and failures are
 * mostly judged by finishing the writer afterwards and comparing it with an untouched document. A
 * replaced global operator new supplies allocation failures through two thread-local variables,
 * which stay armed only around the call under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"
#include "foundation/jpeg_pdf_writer.h"
#include "foundation/win_handles.h"
#include "support/temp_folder.h"
#include "support/unix_tool.h"

// Allocation failure on demand: the test arms a count of allocations that may still
// succeed on this thread, and the next one throws. Unarmed, this is plain malloc, which
// the runtime's own operator delete frees.
namespace {
// Minus one means unarmed. A positive value drops by one with each allocation on this thread, and
// at zero the next allocation throws.
thread_local int allocationsBeforeFailure = -1;
// Stays set after the throw, so the test can tell a failed allocation from a call that made too
// few allocations to reach it.
thread_local bool allocationFailed = false;
}  // namespace

void* operator new(std::size_t size)
{
    // Disarming before the throw makes the failure happen once per arming. The code that handles
    // the exception, and the test that reports on it, can allocate again.
    if (allocationsBeforeFailure == 0) {
        allocationsBeforeFailure = -1;
        allocationFailed = true;
        throw std::bad_alloc();
    }
    if (allocationsBeforeFailure > 0)
        --allocationsBeforeFailure;
    // malloc(0) may return null, which would look like exhausted memory here, while operator new
    // must return a usable pointer for size zero. So one byte is requested instead.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

namespace {

// With successes at 2, two allocations go through and the third throws. Arm it directly before the
// call under test, because strings, vectors and trace messages built in between would use up the
// count.
void FailAllocationAfter(int successes)
{
    allocationFailed = false;
    allocationsBeforeFailure = successes;
}

// True when the armed failure happened; disarms.
bool AllocationFailed()
{
    // Call this before any assertion on the result: a check that allocates while the counter is
    // still armed could throw inside the test itself.
    allocationsBeforeFailure = -1;
    return allocationFailed;
}

// The pointer is borrowed from the string, so the string must stay alive and unchanged while the
// pointer is in use.
const BYTE* Bytes(const std::string& text) { return reinterpret_cast<const BYTE*>(text.data()); }

// Start and end markers around four letters, eight bytes in all. This is no decodable image; the
// writer takes the pixel size from its arguments.
const std::string FakeJpeg("\xFF\xD8JPEG\xFF\xD9", 8);

// A fake JPEG whose length varies from page to page, so that offsets shift.
std::string PageJpeg(int page)
{
    // Page 0 gives one 'A' and five bytes in total, page 6 gives seven letters and eleven bytes,
    // and page 7 is back to a single letter, 'H'.
    return "\xFF\xD8" + std::string(static_cast<size_t>(page % 7 + 1), static_cast<char>('A' + page % 26)) + "\xFF\xD9";
}

// Page i is declared 100 + i by 200 + i pixels, so two writers with equal arguments give equal
// documents and can serve as references for each other. The result is null when the writer could
// not be created.
JpegPdfWriterPtr WriterWithPages(int pages, double width = 595, double height = 842)
{
    auto writer = CreateJpegPdfWriter(width, height);
    for (int i = 0; writer && i < pages; ++i) {
        const std::string jpeg = PageJpeg(i);
        EXPECT_EQ(AddJpegPage(writer.get(), Bytes(jpeg), 100 + i, 200 + i, jpeg.size()), 0) << "page " << i;
    }
    return writer;
}

// Finishes the writer and returns its document.
std::string Finished(JpegPdfWriterPtr writer)
{
    // Works for finished writers too, since finishing a second time appends nothing. The returned
    // length is ignored because it is 0 for a document without pages.
    FinishPdf(writer.get());
    std::vector<BYTE> out;
    EXPECT_EQ(CopyPdfToVectorAndFree(out, std::move(writer)), 0);
    return std::string(out.begin(), out.end());
}

// Checks the cross-reference section that startxref names: `objects` entries, the free
// head first, and every other offset at the first digit of its "n 0 obj" line.
void ExpectXrefPointsAtObjects(const std::string& doc, int objects)
{
    const size_t startxref = doc.rfind("startxref\r\n");
    ASSERT_NE(startxref, std::string::npos);
    // Eleven is the length of "startxref" plus its line break. The number parser stops at the
    // carriage return after the digits.
    const size_t xref = std::stoull(doc.substr(startxref + 11));
    const std::string header = "xref\r\n0 " + std::to_string(objects) + "\r\n";
    ASSERT_EQ(doc.compare(xref, header.size(), header), 0) << doc.substr(xref, 20);
    const size_t entries = xref + header.size();
    EXPECT_EQ(doc.substr(entries, 20), "0000000000 65535 f\r\n");
    for (int n = 1; n < objects; ++n) {
        // Entries have a fixed width of 20 bytes: ten digits of offset, a space, five digits of
        // generation, a space, the kind letter and a two-byte line end. Entry n can therefore be
        // reached by multiplication.
        const std::string entry = doc.substr(entries + 20 * n, 20);
        ASSERT_EQ(entry.substr(10), " 00000 n\r\n") << "object " << n;
        const size_t offset = std::stoull(entry.substr(0, 10));
        const std::string line = std::to_string(n) + " 0 obj\r\n";
        ASSERT_LT(offset, doc.size()) << "object " << n;
        // The byte before the offset must end a line. Otherwise an offset one digit too far into
        // "12 0 obj" would still read as "2 0 obj".
        EXPECT_EQ(doc[offset - 1], '\n') << "object " << n;
        EXPECT_EQ(doc.compare(offset, line.size(), line), 0) << "object " << n << ": " << doc.substr(offset, 12);
    }
    // Directly after the last entry the trailer must begin, which shows that the section holds no
    // more entries than its header announces.
    EXPECT_EQ(doc.compare(entries + 20 * objects, 9, "trailer\r\n"), 0);
}

}  // namespace

TEST(JpegPdfWriter, OnePageDocumentFollowsTheTemplatesByteForByte)
{
    // Numbers and file order differ: the page tree is object 1 but comes last, at 542, after the
    // catalog. Object 2 starts at 26, after 24 bytes of header lines and an empty line. The
    // content length of 62 counts from "q" through the line end after "Q": 3 + 22 + 26 + 8 + 3.
    const std::string expected = std::string(
        "%PDF-1.3\r\n"
        "%\xFF"" JPG2PDF \xFF""\r\n"
        "\r\n"
        "2 0 obj\r\n"
        "<</Type/XObject/Subtype/Image/Filter/DCTDecode/BitsPerComponent 8/ColorSpace/DeviceRGB"
        "/Width 1000/Height 1414/Length 8>>\r\n"
        "stream\r\n") + FakeJpeg +
        "\r\n"
        "endstream\r\n"
        "endobj\r\n"
        "3 0 obj\r\n"
        "<</Type/Page/Parent 1 0 R/MediaBox[0 0 595 842]/Contents 4 0 R/Resources 6 0 R>>\r\n"
        "endobj\r\n"
        "4 0 obj\r\n"
        "<</Length 5 0 R>>stream\r\n"
        "q\r\n"
        "1 0 0 1 0.00 0.00 cm\r\n"
        "595.00 0 0 842.00 0 0 cm\r\n"
        "/I0 Do\r\n"
        "Q\r\n"
        "endstream\r\n"
        "endobj\r\n"
        "5 0 obj\r\n"
        "62\r\n"
        "endobj\r\n"
        "6 0 obj\r\n"
        "<</ProcSet[/PDF/ImageC]/XObject<</I0 2 0 R>>>>\r\n"
        "endobj\r\n"
        "7 0 obj\r\n"
        "<</Type/Catalog/Pages 1 0 R>>\r\n"
        "endobj\r\n"
        "1 0 obj\r\n"
        "<</Type /Pages /Kids [3 0 R] /Count 1>>\r\n"
        "endobj\r\n"
        "xref\r\n"
        "0 8\r\n"
        "0000000000 65535 f\r\n"
        "0000000542 00000 n\r\n"
        "0000000026 00000 n\r\n"
        "0000000194 00000 n\r\n"
        "0000000293 00000 n\r\n"
        "0000000408 00000 n\r\n"
        "0000000429 00000 n\r\n"
        "0000000494 00000 n\r\n"
        "trailer\r\n"
        "<</Root 7 0 R /Size 8>>\r\n"
        "startxref\r\n"
        "600\r\n"
        "%%EOF\r\n";

    // Fractions of a point are cut off.
    const struct { double width, height; } sizes[] = {{595, 842}, {595.9, 842.7}};
    // Both sizes must give the same bytes. Rounding would turn 842.7 into 843 and fail the second
    // row.
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        auto writer = CreateJpegPdfWriter(size.width, size.height);
        ASSERT_TRUE(writer);
        ASSERT_EQ(AddJpegPage(writer.get(), Bytes(FakeJpeg), 1000, 1414, FakeJpeg.size()), 0);
        const uint64_t length = FinishPdf(writer.get());
        ASSERT_EQ(length, expected.size());
        // The buffer has exactly the reported length, so this also shows that delivery needs no
        // spare room.
        std::vector<BYTE> buffer(length);
        uint64_t copied = 0;
        ASSERT_EQ(CopyPdfAndFree(buffer.data(), buffer.size(), std::move(writer), &copied), 0);
        EXPECT_EQ(copied, length);
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), expected);
    }
}

TEST(JpegPdfWriter, WriterWithoutPagesBuildsAnEmptyTreeButReportsNothingToWrite)
{
    // The catalog follows the 24 header bytes directly, without the empty line that precedes an
    // image object. It takes 48 bytes, which puts the page tree at 72, and the tree's 53 bytes put
    // the cross-reference section at 125.
    const std::string expected =
        "%PDF-1.3\r\n"
        "%\xFF"" JPG2PDF \xFF""\r\n"
        "2 0 obj\r\n"
        "<</Type/Catalog/Pages 1 0 R>>\r\n"
        "endobj\r\n"
        "1 0 obj\r\n"
        "<</Type /Pages /Kids [] /Count 0>>\r\n"
        "endobj\r\n"
        "xref\r\n"
        "0 3\r\n"
        "0000000000 65535 f\r\n"
        "0000000072 00000 n\r\n"
        "0000000024 00000 n\r\n"
        "trailer\r\n"
        "<</Root 2 0 R /Size 3>>\r\n"
        "startxref\r\n"
        "125\r\n"
        "%%EOF\r\n";

    auto writer = CreateJpegPdfWriter(595, 842);
    ASSERT_TRUE(writer);
    EXPECT_EQ(FinishPdf(writer.get()), 0u);
    EXPECT_EQ(FinishPdf(writer.get()), 0u);  // a second call appends nothing
    // The return value of 0 does not mean an empty document: header, catalog, tree and trailer are
    // there, and the vector delivery below hands them out.
    EXPECT_EQ(writer->length(), expected.size());
    // A caller that sizes its buffer by FinishPdf's 0 has its copy refused.
    auto sized = CreateJpegPdfWriter(595, 842);
    EXPECT_EQ(FinishPdf(sized.get()), 0u);
    // A real address is passed so that the refusal comes from the capacity of 0 and not from a
    // null buffer.
    BYTE byte = 0;
    EXPECT_EQ(CopyPdfAndFree(&byte, 0, std::move(sized), nullptr), 1);
    std::vector<BYTE> out;
    ASSERT_EQ(CopyPdfToVectorAndFree(out, std::move(writer)), 0);
    EXPECT_EQ(std::string(out.begin(), out.end()), expected);
}

TEST(JpegPdfWriter, CrossReferenceNamesEveryObjectUpToTheLastPage)
{
    for (const int pages : {1, 3, JpegPdfMaxPages}) {
        SCOPED_TRACE(testing::Message() << pages << " pages");
        // Object 1 is the page tree and each page takes five objects from 2 upward, so the catalog
        // gets the next free number: 7 for one page, 17 for three.
        const int catalog = 2 + 5 * pages;
        auto writer = WriterWithPages(pages);
        ASSERT_TRUE(writer);
        const uint64_t length = FinishPdf(writer.get());
        // The writer is already finished here. The size comparison below shows that finishing
        // again inside the helper leaves the length as first reported.
        const std::string doc = Finished(std::move(writer));
        ASSERT_EQ(length, doc.size());
        ExpectXrefPointsAtObjects(doc, catalog + 1);
        const std::string trailer =
            "<</Root " + std::to_string(catalog) + " 0 R /Size " + std::to_string(catalog + 1) + ">>";
        EXPECT_NE(doc.find(trailer), std::string::npos);
        EXPECT_NE(doc.find("/Count " + std::to_string(pages) + ">>"), std::string::npos);
        // Kids in page order: page i is object 3 + 5i.
        std::string kids = "/Kids [";
        // For three pages this builds "/Kids [3 0 R 8 0 R 13 0 R]".
        for (int i = 0; i < pages; ++i)
            kids += std::to_string(3 + 5 * i) + (i + 1 < pages ? " 0 R " : " 0 R]");
        EXPECT_NE(doc.find(kids), std::string::npos);
        // Each page's image is named by its own counter and drawn by its own content.
        EXPECT_NE(doc.find("/I" + std::to_string(pages - 1) + " Do\r\n"), std::string::npos);
    }
}

TEST(JpegPdfWriter, PageBeyondTheLimitIsRefusedWithALineOnStdout)
{
    // The helper expects success for each page it adds, so this also shows that the limit itself
    // is still accepted and only the page after it is refused.
    auto writer = WriterWithPages(JpegPdfMaxPages);
    ASSERT_TRUE(writer);
    const uint64_t before = writer->length();
    testing::internal::CaptureStdout();
    const int result = AddJpegPage(writer.get(), Bytes(FakeJpeg), 10, 10, FakeJpeg.size());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 1);
    // The text carries the limit as a literal 256, so a change to JpegPdfMaxPages has to be made
    // here as well.
    EXPECT_EQ(printed, "Add JPEG into PDF Skipped. Reason: Reached Max Page Number (256) in single PDF.\n");
    EXPECT_EQ(writer->length(), before);
    EXPECT_EQ(writer->pageCount(), JpegPdfMaxPages);
    EXPECT_EQ(Finished(std::move(writer)), Finished(WriterWithPages(JpegPdfMaxPages)));
}

TEST(JpegPdfWriter, RefusesBadArgumentsAndLeavesTheDocumentAlone)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each row spoils one dimension. 0.5 is positive but becomes 0 once fractions are cut off, NaN
    // makes every ordered comparison false and so slips past a plain "less than or equal to 0"
    // test, and 3e9 does not fit a 32-bit int.
    const struct { double width, height; } badSizes[] = {{0, 842}, {595, 0.5}, {-595, 842}, {nan, 842},
                                                         {595, inf}, {3e9, 842}};
    for (const auto& size : badSizes)
        EXPECT_FALSE(CreateJpegPdfWriter(size.width, size.height)) << size.width << " x " << size.height;

    // Each row breaks one argument and keeps the others valid, so the refusal has a single cause.
    // The last row claims far more bytes than the eight that exist, so it must be refused before
    // the bytes are read; added to an offset, such a count would also wrap around.
    const struct {
        const char* what;
        bool writer;
        const BYTE* bytes;
        size_t count;
        int width, height;
    } cases[] = {
        {"no writer", false, Bytes(FakeJpeg), FakeJpeg.size(), 10, 10},
        {"no bytes", true, nullptr, 8, 10, 10},
        {"no byte count", true, Bytes(FakeJpeg), 0, 10, 10},
        {"zero width", true, Bytes(FakeJpeg), FakeJpeg.size(), 0, 10},
        {"negative height", true, Bytes(FakeJpeg), FakeJpeg.size(), 10, -1},
        {"count past any offset", true, Bytes(FakeJpeg), std::numeric_limits<size_t>::max(), 10, 10},
    };
    const std::string reference = Finished(WriterWithPages(2));
    for (const auto& row : cases) {
        auto writer = WriterWithPages(2);
        // In the row without a writer, null is passed while the two-page writer still exists, so
        // the comparison below works for that row too.
        EXPECT_EQ(AddJpegPage(row.writer ? writer.get() : nullptr, row.bytes, row.width, row.height, row.count), 1)
            << row.what;
        EXPECT_EQ(Finished(std::move(writer)), reference) << row.what;
    }

    // Pages after FinishPdf would land between the pages and the cross-reference section.
    auto writer = WriterWithPages(1);
    const uint64_t length = FinishPdf(writer.get());
    EXPECT_EQ(AddJpegPage(writer.get(), Bytes(FakeJpeg), 10, 10, FakeJpeg.size()), 1);
    EXPECT_EQ(FinishPdf(writer.get()), length);
    EXPECT_EQ(Finished(std::move(writer)), Finished(WriterWithPages(1)));
}

TEST(JpegPdfWriter, OffsetsAreSixtyFourBitAndStopAtTheTenDigitLimit)
{
    // The rows straddle the 32-bit limits. 2147483648 no longer fits a signed int, and 4294967303
    // would come out as 7 if cut to 32 bits. The last row fills all ten digits.
    const struct { uint64_t offset; int generation; char kind; const char* entry; } entries[] = {
        {0, 65535, 'f', "0000000000 65535 f\r\n"},
        {26, 0, 'n', "0000000026 00000 n\r\n"},
        {2147483648ULL, 0, 'n', "2147483648 00000 n\r\n"},
        {4294967296ULL + 7, 0, 'n', "4294967303 00000 n\r\n"},
        {JpegPdfMaxXrefOffset, 0, 'n', "9999999999 00000 n\r\n"},
    };
    for (const auto& row : entries)
        EXPECT_EQ(PdfXrefEntry(row.offset, row.generation, row.kind), row.entry) << row.offset;

    // The object that starts last is the page tree, after the catalog. A writer whose
    // limit is exactly that offset takes both pages; one byte less refuses the second,
    // and the document stays the one-page document.
    const std::string twoPages = Finished(WriterWithPages(2));
    // The leading line break in the pattern keeps "11 0 obj" from matching, and adding 2 steps
    // over it to the digit where the object begins.
    const size_t tree = twoPages.rfind("\r\n1 0 obj\r\n") + 2;
    const struct { uint64_t limit; int pages; } limits[] = {{tree, 2}, {tree - 1, 1}};
    for (const auto& row : limits) {
        SCOPED_TRACE(testing::Message() << "limit " << row.limit);
        // Constructed directly because the third argument lowers the offset limit, which brings
        // the ten-digit boundary within reach of a document of a few hundred bytes.
        auto writer = std::make_unique<CJpegPdfWriter>(595, 842, row.limit);
        int added = 0;
        for (int i = 0; i < 2; ++i) {
            const std::string jpeg = PageJpeg(i);
            added += AddJpegPage(writer.get(), Bytes(jpeg), 100 + i, 200 + i, jpeg.size()) == 0;
        }
        EXPECT_EQ(added, row.pages);
        EXPECT_EQ(Finished(std::move(writer)), Finished(WriterWithPages(row.pages)));
    }
}

TEST(JpegPdfWriter, MemoryFailureLeavesTheDocumentAsItWas)
{
    // Each loop fails the first, second, ... allocation of the call until the call makes
    // no more; each must have met at least one failure.
    int successes = 0;
    for (;; ++successes) {
        // Only the creation lies between arming and AllocationFailed. When no failure is reported,
        // successes has reached at least the number of allocations the call makes, and the loop
        // ends.
        FailAllocationAfter(successes);
        auto writer = CreateJpegPdfWriter(595, 842);
        if (!AllocationFailed()) {
            EXPECT_TRUE(writer);
            break;
        }
        EXPECT_FALSE(writer) << "allocation " << successes;
        // Bounds the loop in case the call keeps failing however many allocations are granted.
        ASSERT_LT(successes, 50);
    }
    // Had the first round already passed, no allocation would have been intercepted and the loop
    // would have proved nothing.
    EXPECT_GT(successes, 0);

    const std::string onePage = Finished(WriterWithPages(1));
    const std::string twoPages = Finished(WriterWithPages(2));
    const std::string jpeg = PageJpeg(1);
    // The two overloads handle the bytes differently: one gets a pointer and a count, the other a
    // vector it may take over. Both must leave the one-page document intact when they fail.
    for (const bool moving : {false, true}) {
        for (successes = 0;; ++successes) {
            SCOPED_TRACE(testing::Message() << (moving ? "moving" : "copying") << ", allocation " << successes);
            // Writer and vector are made before arming, so their own allocations are not counted.
            // A fresh writer in each round keeps an earlier failure from influencing the next.
            auto writer = WriterWithPages(1);
            std::vector<BYTE> owned(jpeg.begin(), jpeg.end());
            FailAllocationAfter(successes);
            const int result = moving ? AddJpegPage(writer.get(), std::move(owned), 101, 201)
                                      : AddJpegPage(writer.get(), Bytes(jpeg), 101, 201, jpeg.size());
            if (!AllocationFailed()) {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(Finished(std::move(writer)), twoPages);
                break;
            }
            EXPECT_EQ(result, 1);
            // std::move is only a cast, so the vector loses its contents only if the callee takes
            // them. It must therefore not do so before its last allocation has succeeded.
            EXPECT_EQ(std::string(owned.begin(), owned.end()), jpeg);  // a refused vector stays the caller's
            EXPECT_EQ(Finished(std::move(writer)), onePage);
            ASSERT_LT(successes, 50);
        }
        EXPECT_GT(successes, 0);
    }

    for (successes = 0;; ++successes) {
        SCOPED_TRACE(testing::Message() << "finishing, allocation " << successes);
        auto writer = WriterWithPages(2);
        FailAllocationAfter(successes);
        const uint64_t length = FinishPdf(writer.get());
        if (!AllocationFailed()) {
            EXPECT_EQ(length, twoPages.size());
            break;
        }
        // A failed finish must leave no half-written ending behind: the writer still counts as
        // unfinished, and the retry gives the same bytes as an undisturbed run.
        EXPECT_EQ(length, 0u);
        EXPECT_FALSE(writer->finished());
        EXPECT_EQ(Finished(std::move(writer)), twoPages);  // finishing again succeeds
        ASSERT_LT(successes, 50);
    }
    EXPECT_GT(successes, 0);
}

TEST(JpegPdfWriter, DeliveryNeedsAFinishedWriterAndRoom)
{
    const std::string doc = Finished(WriterWithPages(3));
    const auto finishedWriter = [] {
        auto writer = WriterWithPages(3);
        FinishPdf(writer.get());
        return writer;
    };
    // The fill value shows any write into the buffer, and the 16 extra bytes leave room to spare
    // in the rows that are refused for another reason.
    std::vector<BYTE> buffer(doc.size() + 16, 0xEE);
    // The array is not const because each row's writer is moved out of it. The unfinished writer
    // gets ample room, so its state alone causes the refusal, and the last row lacks a single
    // byte.
    struct {
        const char* what;
        JpegPdfWriterPtr writer;
        BYTE* buffer;
        size_t capacity;
    } refused[] = {
        {"no writer", nullptr, buffer.data(), buffer.size()},
        {"no buffer", finishedWriter(), nullptr, buffer.size()},
        {"not finished", WriterWithPages(3), buffer.data(), buffer.size()},
        {"one byte short", finishedWriter(), buffer.data(), doc.size() - 1},
    };
    for (auto& row : refused) {
        // Starts at 99 so that the check for 0 shows the callee resets the count on refusal, not
        // merely that it leaves it alone.
        uint64_t copied = 99;
        EXPECT_EQ(CopyPdfAndFree(row.buffer, row.capacity, std::move(row.writer), &copied), 1) << row.what;
        EXPECT_EQ(copied, 0u) << row.what;
        EXPECT_FALSE(row.writer) << row.what;  // freed in every case
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](BYTE b) { return b == 0xEE; })) << row.what;
    }
    // The old contents must go even on failure, so that a caller cannot take them for a document.
    std::vector<BYTE> out{1, 2, 3};
    EXPECT_EQ(CopyPdfToVectorAndFree(out, WriterWithPages(3)), 1);
    EXPECT_TRUE(out.empty());

    // Written straight to a file: the same bytes.
    const TempFolder temp;
    const std::wstring path = temp.Child(L"writer.pdf");
    {
        // The file is opened without sharing, so the handle must be closed by the end of this
        // block before the file can be read back.
        UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file);
        uint64_t written = 0;
        EXPECT_EQ(WritePdfAndFree(file.get(), finishedWriter(), &written), 0);
        EXPECT_EQ(written, doc.size());
    }
    EXPECT_EQ(TempFolder::ReadFileBytes(path), doc);
    {
        // A handle that cannot write: the failure is reported.
        UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file);
        uint64_t written = 99;
        EXPECT_EQ(WritePdfAndFree(file.get(), finishedWriter(), &written), 1);
        EXPECT_EQ(written, 0u);
    }
}

// ---------------------------------------------------------------------------------
// Real JPEGs, read back by poppler on the host.

namespace {

struct Rgb {
    int r, g, b;
};

// Looks the encoder up by MIME type and returns false when GDI+ lists none, which lets the
// rendering test skip itself.
bool JpegEncoder(CLSID& clsid)
{
    UINT count = 0, size = 0;
    if (gp::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return false;
    // The buffer is sized in bytes, not in count elements, because GDI+ places the strings that
    // the entries point to behind the array. Those pointers are valid only while the buffer lives;
    // the CLSID is copied out.
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (gp::GdipGetImageEncoders(count, size, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(codecs[i].MimeType, L"image/jpeg") == 0) {
            clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

// A JPEG of one colour, encoded by GDI+.
std::vector<BYTE> MakeJpeg(int width, int height, Rgb color)
{
    CLSID encoder;
    if (!JpegEncoder(encoder))
        return {};
    // GDI+ needs rows that are a multiple of four bytes. A width of 33 takes 99 bytes and is
    // padded to 100, while a width of 32 takes 96 and stays.
    const int stride = (width * 3 + 3) / 4 * 4;
    std::vector<BYTE> pixels(static_cast<size_t>(stride) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            BYTE* pixel = &pixels[static_cast<size_t>(y) * stride + x * 3];
            // The 24-bit format stores blue first, then green, then red.
            pixel[0] = static_cast<BYTE>(color.b);
            pixel[1] = static_cast<BYTE>(color.g);
            pixel[2] = static_cast<BYTE>(color.r);
        }
    }
    GpBitmap* raw = nullptr;
    // The bitmap uses the pixel memory in place and does not copy it. The vector is declared
    // earlier than the bitmap's owner, so it is destroyed later.
    if (gp::GdipCreateBitmapFromScan0(width, height, stride, PixelFormat24bppRGB, pixels.data(), &raw) != Gdiplus::Ok)
        return {};
    const BitmapPtr bitmap(raw);
    ComPtr<IStream> stream;
    // TRUE makes the stream free its memory block on the last release, so the block is not freed
    // separately here.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())) ||
        gp::GdipSaveImageToStream(bitmap.get(), stream.get(), &encoder, nullptr) != Gdiplus::Ok)
        return {};
    STATSTG stat{};
    HGLOBAL memory = nullptr;
    // The length comes from the stream because the memory block behind it can be larger than the
    // data written.
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(GetHGlobalFromStream(stream.get(), &memory)))
        return {};
    // Declared after the stream, so the block is unlocked before the stream releases it. The
    // returned vector has its copy of the bytes by then.
    const GlobalLockGuard lock(memory);
    const auto* data = static_cast<const BYTE*>(lock.data());
    return data ? std::vector<BYTE>(data, data + stat.cbSize.QuadPart) : std::vector<BYTE>{};
}

// The centre pixel of a binary PPM (P6, 8 bits).
bool PpmCentre(const std::string& ppm, Rgb& centre)
{
    int width = 0, height = 0, maxValue = 0, consumed = 0;
    // %n stores how many characters were read but does not count as a conversion, so success is 3
    // and not 4.
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &consumed) != 3 || maxValue != 255)
        return false;
    // One whitespace byte separates the header from the pixels. For "P6 4 2 255" the header takes
    // 10 bytes, the pixels start at 11, and the centre pixel is (1 * 4 + 2) * 3 = 18 further on,
    // at 29.
    const size_t pixel = consumed + 1 + (static_cast<size_t>(height / 2) * width + width / 2) * 3;
    if (pixel + 3 > ppm.size())
        return false;
    // Without the cast to BYTE, a channel of 200 would turn into -56 where char is signed.
    centre = {static_cast<BYTE>(ppm[pixel]), static_cast<BYTE>(ppm[pixel + 1]), static_cast<BYTE>(ppm[pixel + 2])};
    return true;
}

std::vector<std::wstring> SortedFiles(const std::wstring& folder, const std::wstring& pattern)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    UniqueFind find(FindFirstFileW((folder + L"\\" + pattern).c_str(), &found));
    if (find) {
        do
            names.push_back(found.cFileName);
        while (FindNextFileW(find.get(), &found));
    }
    // The file system promises no order. pdftoppm pads its page numbers to equal width, so sorting
    // by name puts page 02 before page 10 and gives page order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(JpegPdfWriter, PopplerReadsAndRendersRealJpegPages)
{
    CLSID encoder;
    if (!JpegEncoder(encoder))
        GTEST_SKIP() << "no GDI+ JPEG encoder";
    const Rgb palette[] = {{200, 30, 30}, {30, 160, 60}, {40, 70, 200}, {230, 200, 40}, {120, 40, 160}};
    // Twenty pages give file names with two-digit numbers and run through the five colours four
    // times.
    const struct { int pages, width, height; } rows[] = {{1, 595, 842}, {3, 842, 595}, {20, 612, 792}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.pages << " pages of " << row.width << " x " << row.height);
        const TempFolder temp;
        const std::wstring& folder = temp.path();
        const std::wstring pdf = folder + L"\\out.pdf";

        auto writer = CreateJpegPdfWriter(row.width, row.height);
        ASSERT_TRUE(writer);
        std::vector<std::string> jpegs;
        for (int i = 0; i < row.pages; ++i) {
            // Pixel sizes grow with the page number and differ from the page size, so the render
            // also shows that each image is scaled to its page.
            std::vector<BYTE> jpeg = MakeJpeg(32 + 4 * i, 24 + 2 * i, palette[i % 5]);
            ASSERT_FALSE(jpeg.empty()) << "page " << i;
            // The copy is taken first, because the next call may empty the vector.
            jpegs.emplace_back(jpeg.begin(), jpeg.end());
            ASSERT_EQ(AddJpegPage(writer.get(), std::move(jpeg), 32 + 4 * i, 24 + 2 * i), 0) << "page " << i;
        }
        const uint64_t length = FinishPdf(writer.get());
        ASSERT_GT(length, 0u);
        {
            // Closing the file at the end of this block lets the read below and the host's tools
            // open it.
            UniqueFile file(CreateFileW(pdf.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
            ASSERT_TRUE(file);
            ASSERT_EQ(WritePdfAndFree(file.get(), std::move(writer), nullptr), 0);
        }
        const std::string bytes = TempFolder::ReadFileBytes(pdf);
        ASSERT_EQ(bytes.size(), length);
        // The JPEG bytes must appear in the file as they were encoded, without being compressed
        // again.
        for (int i = 0; i < row.pages; ++i)
            EXPECT_NE(bytes.find(jpegs[i]), std::string::npos) << "JPEG of page " << i << " not found unchanged";

        const std::string host = HostPath(pdf);
        const auto info = RunUnixTool("pdfinfo '" + host + "'");
        ASSERT_TRUE(info.finished);
        EXPECT_EQ(info.status, 0) << info.output;
        EXPECT_EQ(info.output.find("Error"), std::string::npos) << info.output;
        EXPECT_EQ(info.output.find("Warning"), std::string::npos) << info.output;
        int pages = 0;
        const size_t pagesAt = info.output.find("Pages:");
        // Six is the length of "Pages:", and atoi skips the blanks that follow. If the label is
        // missing, the count stays 0 and the comparison fails.
        if (pagesAt != std::string::npos)
            pages = std::atoi(info.output.c_str() + pagesAt + 6);
        EXPECT_EQ(pages, row.pages) << info.output;
        const std::string pageSize = std::to_string(row.width) + " x " + std::to_string(row.height) + " pts";
        EXPECT_NE(info.output.find(pageSize), std::string::npos) << info.output;

        const std::string hostFolder = HostPath(folder);
        // Ten dots per inch keep the images small: 595 points come to about 83 pixels, which is
        // enough to read a centre pixel.
        const auto render = RunUnixTool("pdftoppm -r 10 '" + host + "' '" + hostFolder + "/page'");
        ASSERT_TRUE(render.finished);
        EXPECT_EQ(render.status, 0) << render.output;
        // The pages go to files, so anything printed is a complaint about the document.
        EXPECT_EQ(render.output, "");
        const auto rendered = SortedFiles(folder, L"page-*.ppm");
        ASSERT_EQ(rendered.size(), static_cast<size_t>(row.pages));
        for (int i = 0; i < row.pages; ++i) {
            Rgb centre{};
            ASSERT_TRUE(PpmCentre(TempFolder::ReadFileBytes(folder + L"\\" + rendered[i]), centre)) << rendered[i].c_str();
            const Rgb want = palette[i % 5];
            // JPEG is lossy and converts colours, so each channel may be off by up to 16. The
            // palette colours lie much further apart than that, so a page drawn with its
            // neighbour's image still fails.
            EXPECT_NEAR(centre.r, want.r, 16) << "page " << i;
            EXPECT_NEAR(centre.g, want.g, 16) << "page " << i;
            EXPECT_NEAR(centre.b, want.b, 16) << "page " << i;
        }
    }
}
