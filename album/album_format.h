// The album file's bytes: reading and writing its structure, with no Windows headers, so the
// same code reads a file under Windows and a byte string in a native fuzzing build.
//
// Layout (every integer a signed 32-bit little-endian value, no padding):
//   "TAVO_ALBUM", page count (> 0), preview length P (>= 0), P bytes of JPEG, cover style (0..4),
//   then page count page records:
//     template, side count, side records:
//       kind, slot count (0..4), slot records:
//         place (left, top, right, bottom), photo length L (>= 0), L photo bytes,
//         caption length C (0..259), C UTF-16LE code units.
//
// Every length read from a file is compared with the bytes that are left before anything is
// allocated or copied; photo bytes never pass through memory whole, they are handed to a sink
// in chunks. Nothing read from a file names a file: where a photo is stored is the sink's choice.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t AlbumMagicSize = 10;
extern const char AlbumMagic[AlbumMagicSize];
constexpr int32_t AlbumSlotsPerSide = 4;
constexpr int32_t AlbumMaxCaptionUnits = 259;
constexpr int32_t AlbumCoverStyleCount = 5;
// The bytes before the preview: magic, page count, preview length.
constexpr size_t AlbumPreviewOffset = AlbumMagicSize + 8;

struct AlbumRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};
inline bool operator==(const AlbumRect& a, const AlbumRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// One slot as the file holds it. photo is what the photo sink answered for the slot's bytes
// (empty without a photo); photoOffset and photoLength say where those bytes were.
struct AlbumFileSlot {
    AlbumRect place;
    uint64_t photoOffset = 0;
    uint32_t photoLength = 0;
    std::u16string photo;
    std::u16string caption;
};

struct AlbumFileSide {
    int32_t kind = 0;
    int32_t slotCount = 0;
    std::array<AlbumFileSlot, AlbumSlotsPerSide> slots;
};

// A page as read: its side count, and the sides that stay on it (at most a left one, kind 1,
// and a right one, any other kind) in the order their places were first filled.
struct AlbumFilePage {
    int32_t templateIndex = 0;
    int32_t sideCount = 0;
    std::vector<AlbumFileSide> sides;
};

struct AlbumFileContent {
    int32_t pageCount = 0;
    uint32_t previewLength = 0;
    int32_t coverStyle = 0;
    std::vector<AlbumFilePage> pages;  // the pages read, also those before a failure
    uint64_t endOffset = 0;            // where the last page ended (bytes after it are ignored)
};

// Where the reader takes its bytes from.
class AlbumByteSource {
public:
    virtual ~AlbumByteSource() = default;
    virtual uint64_t Offset() const = 0;
    virtual uint64_t Remaining() const = 0;
    // Exactly count bytes (the reader never asks for more than Remaining()); false on failure.
    virtual bool Read(void* out, size_t count) = 0;
    virtual bool Skip(uint64_t count) = 0;
};

// A byte string in memory.
class AlbumSpanSource : public AlbumByteSource {
public:
    AlbumSpanSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint64_t Offset() const override { return at_; }
    uint64_t Remaining() const override { return size_ - at_; }
    bool Read(void* out, size_t count) override;
    bool Skip(uint64_t count) override;
    const uint8_t* Current() const { return data_ + at_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Takes each embedded photo: it reads exactly `length` bytes (already known to be there) from
// the source and answers where it put them. False fails the read.
class AlbumPhotoSink {
public:
    virtual ~AlbumPhotoSink() = default;
    virtual bool TakePhoto(AlbumByteSource& source, uint32_t length, std::u16string& stored) = 0;
};

// Reads the whole structure after the magic, which it skips without comparing. True when every
// page was read; on failure content holds the pages read before it.
bool ReadAlbumContent(AlbumByteSource& source, AlbumPhotoSink& sink, AlbumFileContent& content);

// The same over a byte string.
bool ParseAlbum(const uint8_t* data, size_t size, AlbumPhotoSink& sink, AlbumFileContent& content);

// The magic check: more than 10 bytes of which the first 10 are "TAVO_ALBUM".
bool HasAlbumMagic(const uint8_t* head, size_t headSize, uint64_t fileSize);

// Where the cover preview lies in a file of fileSize bytes whose first AlbumPreviewOffset bytes
// are `head`: false for a file of 10 bytes or less, a page count of 0 or less, a preview length
// of 0 or less, or a preview that reaches past the end of the file. The magic is not compared.
bool LocateAlbumPreview(const uint8_t* head, size_t headSize, uint64_t fileSize, uint32_t* length);

// Writes the structure. The writer produces exactly the layout above; a failed write of the
// byte sink makes every later call do nothing and ok() false.
class AlbumByteSink {
public:
    virtual ~AlbumByteSink() = default;
    virtual bool Write(const void* bytes, size_t count) = 0;
};

class AlbumWriter {
public:
    explicit AlbumWriter(AlbumByteSink& out) : out_(out) {}
    bool ok() const { return ok_; }
    void Magic();
    void Int(int32_t value);
    void Bytes(const void* bytes, size_t count);
    void Rect(const AlbumRect& rect);
    // The caption up to its first NUL, at most AlbumMaxCaptionUnits units: length, then units.
    void Caption(const std::u16string& caption);
    // A side's kind and slot count.
    void SideHead(int32_t kind, int32_t slotCount);
    void Fail() { ok_ = false; }

private:
    AlbumByteSink& out_;
    bool ok_ = true;
};

// The caption as it is written: up to its first NUL, at most AlbumMaxCaptionUnits units.
std::u16string StoredCaption(const std::u16string& caption);

// The form this program's writer produces: pages of template 0 (the first page only, with one
// side of kind 0) or 1..10 (a left side of kind 1 before a right side of kind 2, each at most
// once), four slots in every side and captions without NULs.
bool IsWriterForm(const AlbumFileContent& content);

// Writes the content back with the photo bytes taken from `original` at each slot's
// photoOffset and the preview from `preview` (what a content read from `original` needs).
bool WriteAlbumContent(const AlbumFileContent& content, const uint8_t* preview, const uint8_t* original,
                       size_t originalSize, AlbumByteSink& out);

// A byte sink into memory.
class AlbumMemorySink : public AlbumByteSink {
public:
    bool Write(const void* bytes, size_t count) override;
    std::vector<uint8_t> bytes;
};
