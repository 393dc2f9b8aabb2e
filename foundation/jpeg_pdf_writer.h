// A PDF 1.3 document built in memory in which every page is one JPEG image stretched over
// the whole page. The JPEG bytes are embedded unchanged (DCTDecode), never decoded.
//
// Use: CreateJpegPdfWriter, AddJpegPage for each page, FinishPdf once, then one of
// CopyPdfAndFree / CopyPdfToVectorAndFree / WritePdfAndFree, which always free the writer.
// WritePdfAndFree streams the document to a file, so the whole document is never held
// twice; with the moving AddJpegPage the caller's file buffer becomes the page's copy.
//
// Layout: object 0 is the free head, object 1 the page tree; page i uses objects
// 2 + 5i .. 6 + 5i (image, page, content, content length, resources); the catalog follows
// the last page. At most JpegPdfMaxPages pages.
#pragma once

#include <windows.h>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int JpegPdfMaxPages = 256;
constexpr int JpegPdfMaxObjects = 3 + 5 * JpegPdfMaxPages;  // 0..1282
// Cross-reference entries hold 10 digits; no object may start beyond this offset.
constexpr uint64_t JpegPdfMaxXrefOffset = 9'999'999'999ULL;

// What a JPEG's frame header says: the picture's size and number of colour components.
struct JpegFrame {
    bool valid = false;
    int width = 0;
    int height = 0;
    int components = 0;
    bool adobe = false;  // an Adobe segment precedes the frame (inverted CMYK)
};
JpegFrame ReadJpegFrame(const BYTE* jpeg, size_t byteCount);

// The PDF colour space of a JPEG's data: DeviceRGB unless its frame header says one
// component (DeviceGray) or four (DeviceCMYK, inverted when written by Adobe software).
struct JpegColourSpace {
    const char* name = "DeviceRGB";
    bool inverted = false;
};
JpegColourSpace JpegColourSpaceOf(const BYTE* jpeg, size_t byteCount);

// One 20-byte cross-reference entry: "%010d %05d %c\r\n".
std::string PdfXrefEntry(uint64_t offset, int generation, char kind);

class CJpegPdfWriter {
public:
    // Page size in whole points (1/72 inch), both at least 1. offsetLimit lowers the
    // largest offset the document may reach (never above JpegPdfMaxXrefOffset).
    CJpegPdfWriter(int pageWidth, int pageHeight, uint64_t offsetLimit = JpegPdfMaxXrefOffset);
    CJpegPdfWriter(const CJpegPdfWriter&) = delete;
    CJpegPdfWriter& operator=(const CJpegPdfWriter&) = delete;

    // 0 when added, 1 when not; a refused page leaves the document as it was. The first
    // form copies the bytes, the second takes the vector (left untouched when refused).
    int AddPage(const BYTE* jpeg, size_t byteCount, int imageWidth, int imageHeight);
    int AddPage(std::vector<BYTE>&& jpeg, int imageWidth, int imageHeight);
    // Appends catalog, page tree, cross-reference section and trailer. The total length,
    // or 0 for a document without pages or when memory runs out. A second call changes
    // nothing and gives the same result.
    uint64_t Finish();

    bool finished() const { return finished_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // Bytes produced so far: the document's length once finished.
    uint64_t length() const { return length_; }

    // Calls sink(const BYTE* data, size_t size) for each piece of the document in file
    // order; stops at the first piece the sink refuses (returns false). False then.
    template <typename Sink>
    bool ForEachPiece(Sink&& sink) const
    {
        if (!sink(reinterpret_cast<const BYTE*>(head_.data()), head_.size()))
            return false;
        for (const Page& page : pages_) {
            if (!sink(reinterpret_cast<const BYTE*>(page.head.data()), page.head.size()) ||
                !sink(page.jpeg.data(), page.jpeg.size()) ||
                !sink(reinterpret_cast<const BYTE*>(page.tail.data()), page.tail.size()))
                return false;
        }
        return sink(reinterpret_cast<const BYTE*>(tail_.data()), tail_.size());
    }

private:
    struct Page {
        std::vector<BYTE> jpeg;
        int imageWidth = 0;
        int imageHeight = 0;
        int pageObject = 0;
        std::string head;  // precedes the JPEG bytes
        std::string tail;  // follows them: the page's other four objects
    };

    int Add(const BYTE* jpeg, size_t byteCount, std::vector<BYTE>* owned, int imageWidth, int imageHeight);

    std::string head_;
    std::string tail_;
    std::vector<Page> pages_;                             // capacity for every page from the start
    std::array<uint64_t, JpegPdfMaxObjects> offsets_{};  // object n starts at offsets_[n]
    int pageWidth_;
    int pageHeight_;
    uint64_t offsetLimit_;
    int nextObject_ = 2;
    uint64_t length_ = 0;
    int imageCounter_ = 0;
    bool finished_ = false;
    uint64_t finishResult_ = 0;
};

using JpegPdfWriterPtr = std::unique_ptr<CJpegPdfWriter>;

// Page size in points, truncated to whole points. Null when memory runs out or a size is
// not a number from 1 to INT_MAX. Callers holding a size in pixels pass pixels * 72 / dpi.
JpegPdfWriterPtr CreateJpegPdfWriter(double pageWidth, double pageHeight);
// 0 when added, 1 when not (no writer, bad arguments, finished writer, memory, an offset
// beyond the 10-digit limit, or a 257th page, which also prints a line on stdout).
int AddJpegPage(CJpegPdfWriter* writer, const BYTE* jpeg, int imageWidth, int imageHeight, size_t byteCount);
int AddJpegPage(CJpegPdfWriter* writer, std::vector<BYTE>&& jpeg, int imageWidth, int imageHeight);
// The document's total length, or 0 when it has no pages or is not consistent (the caller
// then writes nothing).
uint64_t FinishPdf(CJpegPdfWriter* writer);

// Each of these frees the writer in every case and gives 0 when the whole finished document
// was delivered, 1 otherwise (no writer, writer not finished, ...). outLength, when given,
// receives the number of bytes delivered.
// Copies into buffer, refusing a document longer than capacity.
int CopyPdfAndFree(BYTE* buffer, size_t capacity, JpegPdfWriterPtr writer, uint64_t* outLength);
// Replaces out's contents with the document (out is left empty on failure).
int CopyPdfToVectorAndFree(std::vector<BYTE>& out, JpegPdfWriterPtr writer);
// Writes to an open file at its current position, checking that every byte was written.
// A failed write leaves a partial file, which the caller deletes.
int WritePdfAndFree(HANDLE file, JpegPdfWriterPtr writer, uint64_t* outLength);
