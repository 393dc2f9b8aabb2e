/*
 * Assembles a PDF as text pieces around JPEG bytes and then delivers them in file order. Adding a
 * page formats its objects, derives their absolute offsets from the running length_, and commits
 * page, offsets and counters together at the end. Finish turns the collected offsets into the
 * cross-reference table and closes the document; the copy and write functions refuse a writer that
 * has not reached that state. The offsets hold only while the pieces are emitted as they were
 * counted: head_, then each page's head, JPEG and tail, then tail_.
 */
#include "foundation/jpeg_pdf_writer.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

#ifdef __MINGW_PRINTF_FORMAT
// Lets the compiler check the arguments of Format against its format string; elsewhere the macro
// expands to nothing.
#define PICTOVA_PRINTF_LIKE(f, a) __attribute__((format(__MINGW_PRINTF_FORMAT, f, a)))
#else
#define PICTOVA_PRINTF_LIKE(f, a)
#endif

std::string FormatList(const char* format, va_list args)
{
    // The measuring pass consumes a va_list, so it works on a copy and leaves args fresh for the
    // real pass.
    va_list measure;
    va_copy(measure, args);
    const int size = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text;
    // A formatting error (negative) and an empty result both give an empty string.
    if (size > 0) {
        text.resize(static_cast<size_t>(size));
        // The extra byte is for the terminating null, which lands on the string's own terminator.
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    return text;
}

PICTOVA_PRINTF_LIKE(1, 2) std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text;
    // va_end has to run even when growing the string throws.
    try {
        text = FormatList(format, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
    return text;
}

// "%.2f" without the C library's locale: the document must say 595.00 whatever the
// program's locale.
std::string Fixed2(double value)
{
    // Page sizes come in through an unsigned cast, so the longest text is 4294967295.00, 13
    // characters. to_chars writes no terminator; the end comes from result.ptr.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return std::string(text, result.ptr);
}

// Shared by Finish, which writes this text, and Add, which needs its exact length to foresee where
// the page tree will start.
std::string CatalogText(int object)
{
    return Format("%d 0 obj\r\n<</Type/Catalog/Pages 1 0 R>>\r\nendobj\r\n", object);
}

// Objects of one page: image k, page k + 1, content k + 2, its length k + 3, resources k + 4.
constexpr int ObjectsPerPage = 5;

}  // namespace

// The fixed width (10 + 1 + 5 + 1 + 1 + 2 = 20 bytes) lets a PDF reader jump straight to an entry,
// so offset must fit in 10 digits. Offset 26 gives "0000000026 00000 n".
std::string PdfXrefEntry(uint64_t offset, int generation, char kind)
{
    return Format("%010" PRIu64 " %05d %c\r\n", offset, generation, kind);
}

CJpegPdfWriter::CJpegPdfWriter(int pageWidth, int pageHeight, uint64_t offsetLimit)
    : pageWidth_(pageWidth), pageHeight_(pageHeight), offsetLimit_(std::min(offsetLimit, JpegPdfMaxXrefOffset))
{
    // The comment line holds two bytes above 127 so that transfer programs treat the file
    // as binary.
    head_ = Format("%%PDF-1.3\r\n%%%c JPG2PDF %c\r\n", 255, 255);
    pages_.reserve(JpegPdfMaxPages);
    // The head is 24 bytes, so the first image object, after its leading line break, starts at
    // offset 26.
    length_ = head_.size();
}

int CJpegPdfWriter::AddPage(const BYTE* jpeg, size_t byteCount, int imageWidth, int imageHeight)
{
    return Add(jpeg, byteCount, nullptr, imageWidth, imageHeight);
}

int CJpegPdfWriter::AddPage(std::vector<BYTE>&& jpeg, int imageWidth, int imageHeight)
{
    return Add(jpeg.data(), jpeg.size(), &jpeg, imageWidth, imageHeight);
}

JpegFrame ReadJpegFrame(const BYTE* jpeg, size_t byteCount)
{
    // Walk the marker segments up to the frame header. Adobe's APP14 segment marks CMYK
    // data that is stored inverted.
    JpegFrame frame;
    bool adobe = false;
    if (!jpeg || byteCount < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return frame;
    size_t at = 2;
    // Four bytes are the marker and its length field; less than that ends the walk with an invalid
    // frame.
    while (at + 4 <= byteCount) {
        if (jpeg[at] != 0xFF)
            return frame;
        const BYTE marker = jpeg[at + 1];
        if (marker == 0xFF) {
            ++at;  // fill byte
            continue;
        }
        // Big-endian, and it counts its own two bytes but not the marker: 00 11 is 17, so 15 bytes
        // of payload follow and the next marker is 19 bytes on.
        const size_t length = (static_cast<size_t>(jpeg[at + 2]) << 8) | jpeg[at + 3];
        if (length < 2 || at + 2 + length > byteCount)
            return frame;
        const BYTE* segment = jpeg + at + 4;
        // Seven is the two length bytes plus the five letters compared, so the comparison stays
        // inside the segment.
        if (marker == 0xEE && length >= 7 && std::memcmp(segment, "Adobe", 5) == 0)
            adobe = true;
        // C4, C8 and CC lie in the frame range but are Huffman tables, a reserved marker and
        // arithmetic coding conditioning.
        const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            // Eight covers the length field, the sample precision (segment[0]), height, width and
            // component count read below.
            if (length < 8)
                return frame;
            frame.height = (segment[1] << 8) | segment[2];
            frame.width = (segment[3] << 8) | segment[4];
            frame.components = segment[5];
            frame.adobe = adobe;
            frame.valid = frame.width > 0 && frame.height > 0 && frame.components > 0;
            return frame;
        }
        if (marker == 0xDA)
            return frame;  // scan data before any frame header
        at += 2 + length;
    }
    return frame;
}

// Looks at components rather than valid, so a frame with a zero height still gets its own colour
// space. With no frame header found the count is 0 and the RGB default stands.
JpegColourSpace JpegColourSpaceOf(const BYTE* jpeg, size_t byteCount)
{
    JpegColourSpace space;
    const JpegFrame frame = ReadJpegFrame(jpeg, byteCount);
    if (frame.components == 1)
        space.name = "DeviceGray";
    else if (frame.components == 4) {
        space.name = "DeviceCMYK";
        space.inverted = frame.adobe;
    }
    return space;
}

// When owned is given, jpeg points into that vector, which is moved from only after the last
// check; otherwise the bytes are copied.
int CJpegPdfWriter::Add(const BYTE* jpeg, size_t byteCount, std::vector<BYTE>* owned, int imageWidth,
                        int imageHeight)
{
    if (pageCount() >= JpegPdfMaxPages) {
        std::printf("Add JPEG into PDF Skipped. Reason: Reached Max Page Number (%d) in single PDF.\n",
                    JpegPdfMaxPages);
        std::fflush(stdout);
        return 1;
    }
    // Checking the count against the limit first also keeps the sums below from wrapping.
    if (finished_ || !jpeg || byteCount == 0 || byteCount > offsetLimit_ || imageWidth <= 0 || imageHeight <= 0)
        return 1;

    try {
        // Everything is built aside first; the writer changes only once nothing can fail.
        const int k = nextObject_;
        std::array<uint64_t, ObjectsPerPage> offsets{};
        Page page;
        page.imageWidth = imageWidth;
        page.imageHeight = imageHeight;
        page.pageObject = k + 1;

        offsets[0] = length_ + 2;  // the object line follows a leading \r\n
        // The colour space follows the JPEG's own components (RGB for the program's own pages).
        const JpegColourSpace space = JpegColourSpaceOf(jpeg, byteCount);
        const std::string colourSpace =
            std::string(space.name) + (space.inverted ? "/Decode[1 0 1 0 1 0 1 0]" : "");
        page.head = Format("\r\n%d 0 obj\r\n<</Type/XObject/Subtype/Image/Filter/DCTDecode/BitsPerComponent 8"
                           "/ColorSpace/%s/Width %d/Height %d/Length %" PRIu64 ">>\r\nstream\r\n",
                           k, colourSpace.c_str(), imageWidth, imageHeight, static_cast<uint64_t>(byteCount));
        const uint64_t jpegEnd = length_ + page.head.size() + byteCount;
        // Absolute offset of the next byte to be appended to tail. It has to be read just before
        // each object is appended, or the table would point elsewhere.
        const auto here = [&] { return jpegEnd + page.tail.size(); };

        page.tail = "\r\nendstream\r\nendobj\r\n";
        offsets[1] = here();
        page.tail += Format("%d 0 obj\r\n<</Type/Page/Parent 1 0 R/MediaBox[0 0 %d %d]/Contents %d 0 R"
                            "/Resources %d 0 R>>\r\nendobj\r\n",
                            k + 1, pageWidth_, pageHeight_, k + 2, k + 4);

        // The image is scaled to fill the whole page, whatever its own aspect.
        offsets[2] = here();
        // An image is drawn in a unit square, so the second matrix scales it to the page: 595 by
        // 842 gives "595.00 0 0 842.00 0 0 cm".
        const std::string content = Format("q\r\n1 0 0 1 %s %s cm\r\n%s 0 0 %s 0 0 cm\r\n/I%d Do\r\nQ\r\n",
                                           Fixed2(0.0).c_str(), Fixed2(0.0).c_str(),
                                           Fixed2(static_cast<double>(static_cast<unsigned>(pageWidth_))).c_str(),
                                           Fixed2(static_cast<double>(static_cast<unsigned>(pageHeight_))).c_str(),
                                           imageCounter_);
        page.tail += Format("%d 0 obj\r\n<</Length %d 0 R>>stream\r\n%sendstream\r\nendobj\r\n", k + 2, k + 3,
                            content.c_str());

        offsets[3] = here();
        // The count includes the content's final line break, since endstream follows directly
        // after it.
        page.tail += Format("%d 0 obj\r\n%zu\r\nendobj\r\n", k + 3, content.size());

        offsets[4] = here();
        page.tail += Format("%d 0 obj\r\n<</ProcSet[/PDF/%s]/XObject<</I%d %d 0 R>>>>\r\nendobj\r\n", k + 4,
                            "ImageC", imageCounter_, k);

        // The page tree, written by Finish after the catalog, is the object that starts last.
        const uint64_t newLength = here();
        // k + ObjectsPerPage is the catalog's number if this page stays the last one, so the
        // measured text has the length Finish would write.
        if (newLength + CatalogText(k + ObjectsPerPage).size() > offsetLimit_)
            return 1;

        page.jpeg = owned ? std::move(*owned) : std::vector<BYTE>(jpeg, jpeg + byteCount);

        // Nothing below allocates: pages_ has room for every page.
        std::copy(offsets.begin(), offsets.end(), offsets_.begin() + k);
        pages_.push_back(std::move(page));
        length_ = newLength;
        nextObject_ = k + ObjectsPerPage;
        ++imageCounter_;
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

// Without pages the length equals the text pieces alone and the result is 0, yet the writer still
// counts as finished, so callers must test the result. When memory runs out nothing has changed
// and the writer stays unfinished.
uint64_t CJpegPdfWriter::Finish()
{
    if (finished_)
        return finishResult_;
    try {
        const int catalog = nextObject_;
        const uint64_t catalogOffset = length_;
        std::string tail = CatalogText(catalog);

        const uint64_t treeOffset = length_ + tail.size();
        std::string kids;
        for (const Page& page : pages_)
            kids += Format("%d 0 R ", page.pageObject);
        if (!kids.empty())
            kids.pop_back();
        tail += Format("1 0 obj\r\n<</Type /Pages /Kids [%s] /Count %d>>\r\nendobj\r\n", kids.c_str(), pageCount());

        const uint64_t xrefOffset = length_ + tail.size();
        // The section covers object 0 through the catalog. With one page the catalog is object 7
        // and the count is 8.
        tail += Format("xref\r\n0 %d\r\n", catalog + 1);
        tail += PdfXrefEntry(0, 65535, 'f');
        tail += PdfXrefEntry(treeOffset, 0, 'n');
        // Entries go by object number, not by file position: the tree is object 1 although it is
        // written after the catalog.
        for (int object = 2; object < catalog; ++object)
            tail += PdfXrefEntry(offsets_[object], 0, 'n');
        tail += PdfXrefEntry(catalogOffset, 0, 'n');
        tail += Format("trailer\r\n<</Root %d 0 R /Size %d>>\r\n", catalog, catalog + 1);
        tail += Format("startxref\r\n%" PRIu64 "\r\n%%%%EOF\r\n", xrefOffset);

        offsets_[1] = treeOffset;
        offsets_[catalog] = catalogOffset;
        tail_ = std::move(tail);
    } catch (const std::exception&) {
        return 0;
    }
    length_ += tail_.size();
    finished_ = true;
    const uint64_t texts = head_.size() + tail_.size();
    finishResult_ = (head_.empty() || tail_.empty() || length_ <= texts) ? 0 : length_;
    return finishResult_;
}

JpegPdfWriterPtr CreateJpegPdfWriter(double pageWidth, double pageHeight)
{
    // The upper bound keeps the conversion to int defined, and isfinite turns away NaN and
    // infinities. 595.28 becomes 595; 0.9 is refused.
    const auto usable = [](double size) { return std::isfinite(size) && size >= 1.0 && size < 2147483648.0; };
    if (!usable(pageWidth) || !usable(pageHeight))
        return nullptr;
    try {
        return std::make_unique<CJpegPdfWriter>(static_cast<int>(pageWidth), static_cast<int>(pageHeight));
    } catch (const std::exception&) {
        return nullptr;
    }
}

int AddJpegPage(CJpegPdfWriter* writer, const BYTE* jpeg, int imageWidth, int imageHeight, size_t byteCount)
{
    return writer ? writer->AddPage(jpeg, byteCount, imageWidth, imageHeight) : 1;
}

int AddJpegPage(CJpegPdfWriter* writer, std::vector<BYTE>&& jpeg, int imageWidth, int imageHeight)
{
    return writer ? writer->AddPage(std::move(jpeg), imageWidth, imageHeight) : 1;
}

uint64_t FinishPdf(CJpegPdfWriter* writer)
{
    return writer ? writer->Finish() : 0;
}

// The writer is taken by value, so it is freed on every return path, refusals included.
int CopyPdfAndFree(BYTE* buffer, size_t capacity, JpegPdfWriterPtr writer, uint64_t* outLength)
{
    if (outLength)
        *outLength = 0;
    // Comparing the whole length up front means the pieces below need no bounds check of their
    // own.
    if (!writer || !buffer || !writer->finished() || writer->length() > capacity)
        return 1;
    size_t copied = 0;
    writer->ForEachPiece([&](const BYTE* data, size_t size) {
        // An empty piece may come with a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (size > 0)
            std::memcpy(buffer + copied, data, size);
        copied += size;
        return true;
    });
    if (outLength)
        *outLength = copied;
    return 0;
}

int CopyPdfToVectorAndFree(std::vector<BYTE>& out, JpegPdfWriterPtr writer)
{
    out.clear();
    if (!writer || !writer->finished())
        return 1;
    try {
        // Reserving the full length first avoids regrowing, which would briefly hold the
        // document's bytes a further time.
        out.reserve(static_cast<size_t>(writer->length()));
        writer->ForEachPiece([&](const BYTE* data, size_t size) {
            out.insert(out.end(), data, data + size);
            return true;
        });
    } catch (const std::exception&) {
        out.clear();
        out.shrink_to_fit();
        return 1;
    }
    return 0;
}

int WritePdfAndFree(HANDLE file, JpegPdfWriterPtr writer, uint64_t* outLength)
{
    if (outLength)
        *outLength = 0;
    if (!writer || !writer->finished() || !file || file == INVALID_HANDLE_VALUE)
        return 1;
    uint64_t written = 0;
    const bool complete = writer->ForEachPiece([&](const BYTE* data, size_t size) {
        while (size > 0) {
            // WriteFile takes a 32-bit count, so a large piece goes out in chunks of at most 1
            // GiB: 2.5 GiB takes three calls.
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
            DWORD done = 0;
            // A short write counts as failure even when the call succeeds; the bytes that did get
            // out are still added.
            if (!::WriteFile(file, data, chunk, &done, nullptr) || done != chunk) {
                written += done;
                return false;
            }
            written += done;
            data += done;
            size -= done;
        }
        return true;
    });
    // Set on failure too, so the caller learns how much of the partial file was written.
    if (outLength)
        *outLength = written;
    return complete ? 0 : 1;
}
