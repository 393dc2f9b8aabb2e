/*
 * Turns an album's bytes into nested pages, sides and slots, and turns such a structure back into
 * bytes. Reading runs forward once through a shared source: ReadAlbumContent calls ReadPage,
 * ReadSide and ReadSlot in turn, and a refused field ends the whole read. Photo bytes go to the
 * sink while the slot keeps their offset and length, which WriteAlbumContent later uses to copy
 * them from the original. ReadAlbumContent does not compare the magic, so a caller that needs this
 * check uses HasAlbumMagic.
 */
#include "album/album_format.h"

#include <cstring>
#include <utility>

// There is no terminating NUL, so the array must be used together with AlbumMagicSize, not as a C
// string.
const char AlbumMagic[AlbumMagicSize] = {'T', 'A', 'V', 'O', '_', 'A', 'L', 'B', 'U', 'M'};

namespace {

int32_t Int32At(const uint8_t* p)
{
    // The bytes are widened to unsigned before shifting, so a high byte of 0x80 or more does not
    // shift into a sign bit. 03 01 00 00 gives 259 and FF FF FF FF gives -1.
    const uint32_t value = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    return static_cast<int32_t>(value);
}

// Reads fields from the source, each only when its bytes are there.
class FieldReader {
public:
    explicit FieldReader(AlbumByteSource& source) : source_(source) {}

    bool Int(int32_t& value)
    {
        uint8_t bytes[4];
        // The remaining bytes are checked first, which keeps the source's promise that it is not
        // asked for more than it has. On failure value is unchanged.
        if (source_.Remaining() < sizeof bytes || !source_.Read(bytes, sizeof bytes))
            return false;
        value = Int32At(bytes);
        return true;
    }
    // A count or length: present, at least min and at most max.
    bool Bounded(int32_t& value, int32_t min, int32_t max) { return Int(value) && value >= min && value <= max; }
    // Refusing negatives here lets callers cast to unsigned; -1 would otherwise become 4294967295.
    bool NonNegative(int32_t& value) { return Int(value) && value >= 0; }
    bool Rect(AlbumRect& rect)
    {
        return Int(rect.left) && Int(rect.top) && Int(rect.right) && Int(rect.bottom);
    }
    bool Units(std::u16string& text, int32_t count)
    {
        const uint64_t bytes = static_cast<uint64_t>(count) * 2;
        if (source_.Remaining() < bytes)
            return false;
        // The buffer holds 518 bytes, so count must already lie within 0..AlbumMaxCaptionUnits;
        // ReadSlot ensures this with Bounded.
        uint8_t raw[AlbumMaxCaptionUnits * 2];
        if (!source_.Read(raw, static_cast<size_t>(bytes)))
            return false;
        text.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            text[i] = static_cast<char16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
        return true;
    }
    AlbumByteSource& source() { return source_; }

private:
    AlbumByteSource& source_;
};

// Fields are consumed in file order: place, photo length, photo bytes, caption length, caption. A
// photo length of 0 skips the sink and leaves the slot's photo fields at their defaults.
bool ReadSlot(FieldReader& in, AlbumPhotoSink& sink, AlbumFileSlot& slot)
{
    int32_t length = 0;
    if (!in.Rect(slot.place) || !in.NonNegative(length))
        return false;
    if (length > 0) {
        // The photo's bytes must all be in the file before anyone makes room for them.
        if (static_cast<uint64_t>(length) > in.source().Remaining())
            return false;
        // Taken before the sink runs, because TakePhoto moves the source past the photo.
        slot.photoOffset = in.source().Offset();
        slot.photoLength = static_cast<uint32_t>(length);
        // The sink must stop exactly at the photo's end. Stopping early or late would make the
        // next read take a caption length from the wrong bytes.
        const uint64_t expectedEnd = slot.photoOffset + slot.photoLength;
        if (!sink.TakePhoto(in.source(), slot.photoLength, slot.photo) || in.source().Offset() != expectedEnd)
            return false;
    }
    int32_t captionLength = 0;
    return in.Bounded(captionLength, 0, AlbumMaxCaptionUnits) && in.Units(slot.caption, captionLength);
}

bool ReadSide(FieldReader& in, AlbumPhotoSink& sink, AlbumFileSide& side)
{
    // The slot count indexes the fixed array below, so its upper bound is the array's size. Slots
    // beyond a smaller count keep their defaults.
    if (!in.NonNegative(side.kind) || !in.Bounded(side.slotCount, 0, AlbumSlotsPerSide))
        return false;
    for (int32_t i = 0; i < side.slotCount; ++i) {
        if (!ReadSlot(in, sink, side.slots[i]))
            return false;
    }
    return true;
}

// A side record's smallest size: kind and slot count. Each side announced must at least have
// these bytes, so a huge side count cannot make the reader reserve room for nothing.
constexpr uint64_t MinSideBytes = 8;

bool IsLeftKind(int32_t kind) { return kind == 1; }

// Kind 1 is the page's left side, any other kind its right side; a side read into a place that
// already holds one replaces it.
void PlaceSide(AlbumFilePage& page, AlbumFileSide&& side)
{
    // Kinds 1, 0, 2 in that order leave two sides: kind 1, then kind 2 in the place kind 0 had
    // taken.
    for (AlbumFileSide& held : page.sides) {
        if (IsLeftKind(held.kind) == IsLeftKind(side.kind)) {
            held = std::move(side);
            return;
        }
    }
    page.sides.push_back(std::move(side));
}

bool ReadPage(FieldReader& in, AlbumPhotoSink& sink, AlbumFilePage& page)
{
    if (!in.NonNegative(page.templateIndex) || !in.NonNegative(page.sideCount))
        return false;
    // The product is formed in 64 bits, so even the largest count cannot wrap. A count of 1000
    // needs at least 8000 bytes left.
    if (static_cast<uint64_t>(page.sideCount) * MinSideBytes > in.source().Remaining())
        return false;
    for (int32_t i = 0; i < page.sideCount; ++i) {
        AlbumFileSide side;
        if (!ReadSide(in, sink, side))
            return false;
        // The sink has already taken the photos of a side that is replaced here. sideCount keeps
        // the number announced, so it can exceed sides.size().
        PlaceSide(page, std::move(side));
    }
    return true;
}

// The kind of the page's right side, or -1 without one.
int32_t RightSideKind(const AlbumFilePage& page)
{
    // ReadSide refuses negative kinds, so for a page it has read, -1 cannot be mistaken for a real
    // kind.
    for (const AlbumFileSide& side : page.sides) {
        if (!IsLeftKind(side.kind))
            return side.kind;
    }
    return -1;
}

}  // namespace

bool AlbumSpanSource::Read(void* out, size_t count)
{
    // at_ never passes size_, so the subtraction cannot wrap, whereas at_ + count could for a huge
    // count.
    if (count > size_ - at_)
        return false;
    // An empty source may have a null pointer, which memcpy must not be given even for zero bytes.
    if (count > 0)
        std::memcpy(out, data_ + at_, count);
    at_ += count;
    return true;
}

bool AlbumSpanSource::Skip(uint64_t count)
{
    // Compared in 64 bits before the cast, so a count too large for size_t is refused rather than
    // cut short.
    if (count > size_ - at_)
        return false;
    at_ += static_cast<size_t>(count);
    return true;
}

bool ReadAlbumContent(AlbumByteSource& source, AlbumPhotoSink& sink, AlbumFileContent& content)
{
    // A reused object must not carry pages or lengths from an earlier read.
    content = AlbumFileContent();
    FieldReader in(source);
    if (source.Remaining() <= AlbumMagicSize || !source.Skip(AlbumMagicSize))
        return false;
    int32_t previewLength = 0;
    // The page count has no check against the remaining bytes. Pages are appended one by one, so
    // an exaggerated count reserves nothing and fails once the bytes run out.
    if (!in.Bounded(content.pageCount, 1, INT32_MAX) || !in.NonNegative(previewLength) ||
        static_cast<uint64_t>(previewLength) > source.Remaining() || !source.Skip(static_cast<uint64_t>(previewLength)))
        return false;
    content.previewLength = static_cast<uint32_t>(previewLength);
    if (!in.Bounded(content.coverStyle, 0, AlbumCoverStyleCount - 1))
        return false;
    for (int32_t i = 0; i < content.pageCount; ++i) {
        // A page that fails half-way is dropped; the pages before it stay.
        AlbumFilePage page;
        if (!ReadPage(in, sink, page))
            return false;
        // Added before the cover check, so a refused cover is still found in pages. A first page
        // without a right side fails that check too, as -1 is not 0.
        content.pages.push_back(std::move(page));
        // The first page is the cover: an album whose first page is anything else could be
        // shown but never saved again (its preview is the cover).
        if (i == 0 && (content.pages[0].templateIndex != 0 || RightSideKind(content.pages[0]) != 0))
            return false;
    }
    // Set only on success; after a failure it stays 0.
    content.endOffset = source.Offset();
    return true;
}

bool ParseAlbum(const uint8_t* data, size_t size, AlbumPhotoSink& sink, AlbumFileContent& content)
{
    // Null data becomes an empty source, which the length check on the magic then refuses.
    AlbumSpanSource source(data, data ? size : 0);
    return ReadAlbumContent(source, sink, content);
}

bool HasAlbumMagic(const uint8_t* head, size_t headSize, uint64_t fileSize)
{
    // The head's size is tested before memcmp, so a short head is not read past its end.
    return fileSize > AlbumMagicSize && headSize >= AlbumMagicSize && std::memcmp(head, AlbumMagic, AlbumMagicSize) == 0;
}

bool LocateAlbumPreview(const uint8_t* head, size_t headSize, uint64_t fileSize, uint32_t* length)
{
    // These checks also protect the reads at offsets 10 and 14 and the subtraction below. A file
    // of 1018 bytes can hold a preview of at most 1000.
    if (fileSize <= AlbumMagicSize || headSize < AlbumPreviewOffset || fileSize < AlbumPreviewOffset)
        return false;
    const int32_t pageCount = Int32At(head + AlbumMagicSize);
    const int32_t previewLength = Int32At(head + AlbumMagicSize + 4);
    if (pageCount <= 0 || previewLength <= 0 || static_cast<uint64_t>(previewLength) > fileSize - AlbumPreviewOffset)
        return false;
    *length = static_cast<uint32_t>(previewLength);
    return true;
}

// ---- Writing ---------------------------------------------------------------------------

void AlbumWriter::Bytes(const void* bytes, size_t count)
{
    // Once a write fails, ok_ stays false and later bytes are dropped, so callers can write a
    // whole structure and test ok() at the end. Zero bytes do not reach the sink.
    if (ok_ && count > 0)
        ok_ = out_.Write(bytes, count);
}

void AlbumWriter::Magic() { Bytes(AlbumMagic, AlbumMagicSize); }

void AlbumWriter::Int(int32_t value)
{
    // Converting to unsigned gives negative values a defined byte pattern; 259 is written as 03 01
    // 00 00.
    const uint32_t v = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 24)};
    Bytes(bytes, sizeof bytes);
}

void AlbumWriter::Rect(const AlbumRect& rect)
{
    Int(rect.left);
    Int(rect.top);
    Int(rect.right);
    Int(rect.bottom);
}

void AlbumWriter::Caption(const std::u16string& caption)
{
    // The cut must come before the length is written, so that length and units agree and the units
    // fit the buffer. A caption of 300 units without a NUL is stored as 259.
    const std::u16string stored = StoredCaption(caption);
    Int(static_cast<int32_t>(stored.size()));
    uint8_t raw[AlbumMaxCaptionUnits * 2];
    for (size_t i = 0; i < stored.size(); ++i) {
        raw[2 * i] = static_cast<uint8_t>(stored[i]);
        raw[2 * i + 1] = static_cast<uint8_t>(stored[i] >> 8);
    }
    Bytes(raw, stored.size() * 2);
}

void AlbumWriter::SideHead(int32_t kind, int32_t slotCount)
{
    Int(kind);
    Int(slotCount);
}

std::u16string StoredCaption(const std::u16string& caption)
{
    const size_t end = caption.find(u'\0');
    // Without a NUL, end is npos and substr takes the whole caption.
    std::u16string stored = caption.substr(0, end);
    if (stored.size() > static_cast<size_t>(AlbumMaxCaptionUnits))
        stored.resize(AlbumMaxCaptionUnits);
    return stored;
}

bool IsWriterForm(const AlbumFileContent& content)
{
    if (content.pages.empty() || content.pages.size() != static_cast<size_t>(content.pageCount))
        return false;
    for (size_t i = 0; i < content.pages.size(); ++i) {
        const AlbumFilePage& page = content.pages[i];
        const bool cover = i == 0;
        if (cover ? page.templateIndex != 0 : page.templateIndex < 1 || page.templateIndex > 10)
            return false;
        // A page on which one side replaced another has fewer sides than it announced, and is
        // refused here.
        if (page.sides.size() != static_cast<size_t>(page.sideCount) || (cover && page.sideCount != 1))
            return false;
        int32_t lastKind = 0;
        for (const AlbumFileSide& side : page.sides) {
            // Starting from 0, kinds must rise and stay at 2 or below: 1, 2 or 1 then 2 pass,
            // while 2 then 1 or a repeated kind does not.
            const bool kindFits = cover ? side.kind == 0 : side.kind > lastKind && side.kind <= 2;
            if (!kindFits || side.slotCount != AlbumSlotsPerSide)
                return false;
            lastKind = side.kind;
            for (const AlbumFileSlot& slot : side.slots) {
                // StoredCaption would cut such a caption at the NUL, so writing it back would
                // change its bytes.
                if (slot.caption.find(u'\0') != std::u16string::npos)
                    return false;
            }
        }
    }
    return true;
}

bool WriteAlbumContent(const AlbumFileContent& content, const uint8_t* preview, const uint8_t* original,
                       size_t originalSize, AlbumByteSink& out)
{
    AlbumWriter writer(out);
    writer.Magic();
    // The counts written come from the vectors, not from pageCount and sideCount, so they match
    // the records that follow.
    writer.Int(static_cast<int32_t>(content.pages.size()));
    writer.Int(static_cast<int32_t>(content.previewLength));
    // The preview must hold at least previewLength bytes; nothing here checks its size.
    writer.Bytes(preview, content.previewLength);
    writer.Int(content.coverStyle);
    for (const AlbumFilePage& page : content.pages) {
        writer.Int(page.templateIndex);
        writer.Int(static_cast<int32_t>(page.sides.size()));
        for (const AlbumFileSide& side : page.sides) {
            writer.SideHead(side.kind, side.slotCount);
            for (int32_t i = 0; i < side.slotCount; ++i) {
                const AlbumFileSlot& slot = side.slots[i];
                // The offset is tested first, so the subtraction cannot wrap. With 100 original
                // bytes, offset 90 and length 10 pass, while length 11 fails. Returning here
                // leaves the earlier bytes in the sink.
                if (slot.photoLength > 0 && (slot.photoOffset > originalSize ||
                                             slot.photoLength > originalSize - slot.photoOffset))
                    return false;
                writer.Rect(slot.place);
                writer.Int(static_cast<int32_t>(slot.photoLength));
                writer.Bytes(original + slot.photoOffset, slot.photoLength);
                writer.Caption(slot.caption);
            }
        }
    }
    return writer.ok();
}

bool AlbumMemorySink::Write(const void* bytes, size_t count)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    // The parameter hides the member of the same name, hence this->. Successive writes append.
    this->bytes.insert(this->bytes.end(), p, p + count);
    return true;
}
