/*
 * Carries the metadata of an old JPEG into a newly coded one and corrects what the new pixels make
 * untrue. CarryJpegMetadata walks the marker segments in front of the scan data, copies those
 * IsMetadata accepts behind the new file's JFIF header, and mends the EXIF and XMP copies in
 * place. Mending never changes a length, so segment sizes and the offsets inside EXIF stay valid.
 * The original bytes are only read.
 */
#include "foundation/jpeg_metadata.h"

#include <cstring>
#include <string_view>

namespace {

constexpr uint8_t MarkerStart = 0xFF;
constexpr uint8_t StartOfImage = 0xD8;
constexpr uint8_t StartOfScan = 0xDA;
constexpr uint8_t App0 = 0xE0;
constexpr uint8_t App1 = 0xE1;
constexpr uint8_t App2 = 0xE2;
constexpr uint8_t App14 = 0xEE;
constexpr uint8_t AppLast = 0xEF;
constexpr uint8_t Comment = 0xFE;

// The length is given because the signature ends in two zero bytes, at which a view made from the
// bare literal would stop.
constexpr std::string_view ExifSignature{"Exif\0\0", 6};
constexpr std::string_view XmpSignature{"http://ns.adobe.com/xap/1.0/\0", 29};

// One marker segment: its marker, and where its bytes (marker and length included) lie.
struct Segment {
    uint8_t marker = 0;
    size_t start = 0;
    size_t size = 0;  // 4 + payload
    size_t payload() const { return start + 4; }
    size_t payloadSize() const { return size - 4; }
};

bool StartsWithImage(const uint8_t* bytes, size_t size)
{
    return bytes && size >= 4 && bytes[0] == MarkerStart && bytes[1] == StartOfImage;
}

// The segments between the start of image and the first scan (or the first damage). end
// receives where the walk stopped.
std::vector<Segment> HeaderSegments(const uint8_t* bytes, size_t size, size_t& end)
{
    std::vector<Segment> segments;
    // Starts behind the two bytes of the start marker. A segment's length field counts itself but
    // not the marker: FF E1 00 10 at 2 has length 16, so it takes 18 bytes, holds 14 of payload,
    // and the next one starts at 20.
    size_t at = 2;
    while (at + 4 <= size && bytes[at] == MarkerStart) {
        const uint8_t marker = bytes[at + 1];
        if (marker == MarkerStart) {  // a fill byte
            ++at;
            continue;
        }
        if (marker == StartOfScan)
            break;
        const size_t length = static_cast<size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
        // A length below 2 cannot cover its own field and would make payloadSize wrap around; one
        // that runs past the end means a cut file. The segments found so far are still returned.
        if (length < 2 || at + 2 + length > size)
            break;
        segments.push_back(Segment{marker, at, 2 + length});
        at += 2 + length;
    }
    end = at;
    return segments;
}

bool HasSignature(const uint8_t* bytes, const Segment& segment, std::string_view signature)
{
    return segment.payloadSize() >= signature.size() &&
           std::memcmp(bytes + segment.payload(), signature.data(), signature.size()) == 0;
}

// Chooses what moves to the new file: comments and application segments, except those the new
// coding has to supply itself. Tables and frame headers lie outside the application range and so
// are dropped.
bool IsMetadata(const uint8_t* bytes, const Segment& segment, const NewPixels& pixels)
{
    if (segment.marker == Comment)
        return true;
    if (segment.marker < App0 || segment.marker > AppLast)
        return false;
    // Those describing the old coding or pointing into the old file stay behind.
    if (segment.marker == App2)
        return !HasSignature(bytes, segment, std::string_view{"MPF\0", 4}) &&
               (pixels.sameColours || !HasSignature(bytes, segment, std::string_view{"ICC_PROFILE\0", 12}));
    // The encoded file brings its own JFIF and Adobe headers where it needs them, and the old ones
    // could contradict its coding.
    return segment.marker != App0 && segment.marker != App14;
}

// Reads and writes the numbers of a TIFF structure in its own byte order, never past its end.
class TiffBlock {
public:
    TiffBlock(uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    bool ReadHeader(uint32_t& firstDirectory)
    {
        if (size_ < 8)
            return false;
        // The byte order must be known before any number is read, so the mark is compared as
        // single bytes and little_ is set ahead of the first Read.
        if (bytes_[0] == 'I' && bytes_[1] == 'I')
            little_ = true;
        else if (bytes_[0] == 'M' && bytes_[1] == 'M')
            little_ = false;
        else
            return false;
        uint32_t magic = 0;
        return Read(2, 2, magic) && magic == 42 && Read(4, 4, firstDirectory);
    }

    // Builds the number from its most significant byte down. In little-endian order the bytes 12
    // 01 are read as 01, then 12, giving 0x0112. On failure value keeps what it held.
    bool Read(size_t at, int width, uint32_t& value) const
    {
        // Testing at first keeps the subtraction from wrapping, and no sum is formed that could
        // overflow.
        if (at > size_ || size_ - at < static_cast<size_t>(width))
            return false;
        value = 0;
        for (int i = 0; i < width; ++i) {
            const uint32_t byte = bytes_[at + (little_ ? width - 1 - i : i)];
            value = value << 8 | byte;
        }
        return true;
    }

    void Write(size_t at, int width, uint32_t value)
    {
        if (at > size_ || size_ - at < static_cast<size_t>(width))
            return;
        for (int i = 0; i < width; ++i) {
            bytes_[at + (little_ ? i : width - 1 - i)] = static_cast<uint8_t>(value & 0xFF);
            value >>= 8;
        }
    }

    size_t size() const { return size_; }

private:
    uint8_t* bytes_;
    size_t size_;
    bool little_ = true;
};

constexpr uint32_t TypeShort = 3;
constexpr uint32_t TypeLong = 4;
constexpr uint32_t TagImageWidth = 0x0100;
constexpr uint32_t TagImageHeight = 0x0101;
constexpr uint32_t TagOrientation = 0x0112;
constexpr uint32_t TagExifDirectory = 0x8769;
constexpr uint32_t TagPixelXDimension = 0xA002;
constexpr uint32_t TagPixelYDimension = 0xA003;
constexpr uint32_t EntryBytes = 12;

// The value an entry gets for the new pixels; false to leave it.
bool NewValue(uint32_t tag, const NewPixels& pixels, uint32_t& value)
{
    switch (tag) {
    case TagImageWidth:
    case TagPixelXDimension:
        value = pixels.width;
        return true;
    case TagImageHeight:
    case TagPixelYDimension:
        value = pixels.height;
        return true;
    case TagOrientation:
        // 1 means the pixels are stored upright, which holds after a turn. Without a turn the old
        // orientation still describes the pixels, so false leaves it in place.
        value = 1;
        return pixels.turned;
    default:
        return false;
    }
}

// Mends the single-number entries of one directory in place; exifDirectory receives the EXIF
// directory's offset when the directory links one (0 when not).
void MendDirectory(TiffBlock& tiff, uint32_t offset, const NewPixels& pixels, uint32_t& exifDirectory,
                   size_t& nextLinkAt)
{
    exifDirectory = 0;
    nextLinkAt = 0;
    uint32_t count = 0;
    if (!tiff.Read(offset, 2, count))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        // Entries of 12 bytes follow the 2-byte count: a directory at 8 with 3 entries has them at
        // 10, 22 and 34, and its link to the next directory at 46.
        const size_t entry = offset + 2 + static_cast<size_t>(i) * EntryBytes;
        uint32_t tag = 0, type = 0, values = 0;
        // An entry beyond the end stops the walk with nextLinkAt still 0, which tells MendExif
        // that there is no link to clear. Entries mended before that keep their new values.
        if (!tiff.Read(entry, 2, tag) || !tiff.Read(entry + 2, 2, type) || !tiff.Read(entry + 4, 4, values) ||
            entry + EntryBytes > tiff.size())
            return;
        if (tag == TagExifDirectory && values == 1)
            tiff.Read(entry + 8, 4, exifDirectory);
        uint32_t value = 0;
        if (values != 1 || !NewValue(tag, pixels, value))
            continue;
        // A single number sits in the entry itself, a short in the first two of the four value
        // bytes. A size above 65535 does not fit a short, so such an entry is left as it is.
        if (type == TypeShort && value <= 0xFFFF)
            tiff.Write(entry + 8, 2, value);
        else if (type == TypeLong)
            tiff.Write(entry + 8, 4, value);
    }
    nextLinkAt = offset + 2 + static_cast<size_t>(count) * EntryBytes;
}

}  // namespace

// Works in place on the TIFF structure that follows the EXIF signature. False means its header was
// not recognised and nothing was changed; true does not promise that an entry was found to mend.
bool MendExif(uint8_t* bytes, size_t size, const NewPixels& pixels)
{
    TiffBlock tiff(bytes, size);
    uint32_t first = 0;
    if (!bytes || !tiff.ReadHeader(first))
        return false;
    uint32_t exifDirectory = 0;
    size_t nextLinkAt = 0;
    MendDirectory(tiff, first, pixels, exifDirectory, nextLinkAt);
    // The thumbnail shows the old pixels. Its bytes remain, but with a zero link readers no longer
    // reach them.
    if (nextLinkAt != 0)
        tiff.Write(nextLinkAt, 4, 0);  // no thumbnail directory any more
    // A link back to the first directory is not followed, as that one has just been mended.
    if (exifDirectory != 0 && exifDirectory != first) {
        uint32_t unused = 0;
        MendDirectory(tiff, exifDirectory, pixels, unused, nextLinkAt);
    }
    return true;
}

// Overwrites one digit with another, so the text keeps its length. Skipping the separators covers
// the attribute form, tiff:Orientation="6", as well as the element form, <tiff:Orientation>6.
// After a closing tag there is normally no digit, so nothing is changed there.
void MendXmpOrientation(uint8_t* xmp, size_t size)
{
    static constexpr std::string_view Name{"tiff:Orientation"};
    if (!xmp)
        return;
    const std::string_view text(reinterpret_cast<const char*>(xmp), size);
    for (size_t at = text.find(Name); at != std::string_view::npos; at = text.find(Name, at + 1)) {
        size_t value = at + Name.size();
        while (value < size && (text[value] == ' ' || text[value] == '=' || text[value] == '"' ||
                                text[value] == '\'' || text[value] == '>'))
            ++value;
        if (value < size && text[value] >= '1' && text[value] <= '8')
            xmp[value] = '1';
    }
}

// Returns an empty vector when encoded is no JPEG, and encoded unchanged when the original is
// none. Otherwise the kept segments go in their old order between the JFIF header, or the start
// marker if there is no such header, and the rest of the encoded file.
std::vector<uint8_t> CarryJpegMetadata(const std::vector<uint8_t>& encoded, const uint8_t* original,
                                       size_t originalSize, const NewPixels& pixels)
{
    if (!StartsWithImage(encoded.data(), encoded.size()))
        return {};
    if (!StartsWithImage(original, originalSize))
        return encoded;
    size_t originalEnd = 0;
    const std::vector<Segment> kept = HeaderSegments(original, originalSize, originalEnd);
    size_t encodedEnd = 0;
    const std::vector<Segment> own = HeaderSegments(encoded.data(), encoded.size(), encodedEnd);
    // The encoder's JFIF header stays first, as JFIF readers expect.
    const size_t head = !own.empty() && own.front().marker == App0 ? own.front().start + own.front().size : 2;

    std::vector<uint8_t> out(encoded.begin(), encoded.begin() + static_cast<std::ptrdiff_t>(head));
    for (const Segment& segment : kept) {
        if (!IsMetadata(original, segment, pixels))
            continue;
        // Taken before the insert, this is where the copy begins in out. Mending uses this offset
        // and asks for out.data() afterwards, since the insert may move the vector's memory.
        const size_t at = out.size();
        out.insert(out.end(), original + segment.start, original + segment.start + segment.size);
        Segment copy = segment;
        copy.start = at;
        if (segment.marker == App1 && HasSignature(original, segment, ExifSignature))
            MendExif(out.data() + copy.payload() + ExifSignature.size(), copy.payloadSize() - ExifSignature.size(),
                     pixels);
        else if (segment.marker == App1 && pixels.turned && HasSignature(original, segment, XmpSignature))
            MendXmpOrientation(out.data() + copy.payload(), copy.payloadSize());
    }
    out.insert(out.end(), encoded.begin() + static_cast<std::ptrdiff_t>(head), encoded.end());
    return out;
}
