/*
 * Finds the width and height that PNG, BMP, JPEG or GIF bytes declare, without decoding a pixel.
 * Each parser checks length and signature first, then passes the numbers it finds to Accept, the
 * one place that writes the outputs, so they stay untouched on false. PhotoSizeFromHeader tries
 * PNG, BMP and JPEG in turn; DeclaredImageSize calls it and, failing that, walks the data as a
 * GIF. No state is kept between calls.
 */
#include "foundation/image_header.h"

#include <cstring>

namespace {

// Joining single bytes makes the result independent of alignment and the machine's byte order: 01
// 02 reads as 258 here and as 513 in Le16.
uint32_t Be16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
uint32_t Be32(const uint8_t* p) { return Be16(p) << 16 | Be16(p + 2); }
uint32_t Le16(const uint8_t* p) { return static_cast<uint32_t>(p[1]) << 8 | p[0]; }
uint32_t Le32(const uint8_t* p) { return Le16(p + 2) << 16 | Le16(p); }

// Takes 64-bit values so that an unsigned field above INT32_MAX is refused rather than turned
// negative by the cast.
bool Accept(int64_t w, int64_t h, int* width, int* height)
{
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX)
        return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

bool PngSize(const uint8_t* b, size_t size, int* width, int* height)
{
    static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < 24 || std::memcmp(b, Signature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0)
        return false;
    return Accept(Be32(b + 16), Be32(b + 20), width, height);
}

bool BmpSize(const uint8_t* b, size_t size, int* width, int* height)
{
    if (size < 26 || b[0] != 'B' || b[1] != 'M')
        return false;
    const uint32_t headerSize = Le32(b + 14);
    // The 12-byte header stores 16-bit sizes; those of 40 bytes and more store signed 32-bit ones.
    if (headerSize == 12)
        return Accept(Le16(b + 18), Le16(b + 20), width, height);
    if (headerSize < 40 || size < 26)
        return false;
    const int64_t w = static_cast<int32_t>(Le32(b + 18));
    const int64_t h = static_cast<int32_t>(Le32(b + 22));
    // A negative height marks rows stored top-down. In 64 bits even -2147483648 can be negated,
    // and Accept then refuses it.
    return Accept(w, h < 0 ? -h : h, width, height);
}

// Start-of-frame markers: C0 to CF except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
// conditioning).
bool IsFrameMarker(uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool JpegSize(const uint8_t* b, size_t size, int* width, int* height)
{
    if (size < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return false;
    size_t at = 2;
    while (at + 4 <= size) {
        if (b[at] != 0xFF)
            return false;
        const uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // These markers stand alone, with no length field to skip by.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return false;  // image data before any frame header
        const size_t length = Be16(b + at + 2);
        if (length < 2)
            return false;
        if (IsFrameMarker(marker)) {
            // The seven bytes are the length itself (2), the precision (1), the height (2) and the
            // width (2).
            if (length < 7 || at + 2 + 7 > size)
                return false;
            return Accept(Be16(b + at + 7), Be16(b + at + 5), width, height);
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // puts the next marker at 20.
        at += 2 + length;
    }
    return false;
}

// GIF: the logical screen, then each image descriptor, walking over the colour tables,
// extensions and data sub-blocks. A walk cut short keeps what it read.
size_t SkipSubBlocks(const uint8_t* b, size_t size, size_t at)
{
    // Each block is a count byte and that many bytes; a zero count ends the chain. With 3 at
    // offset 10 and 0 at 14, the result is 15.
    while (at < size && b[at] != 0)
        at += 1 + static_cast<size_t>(b[at]);
    return at + 1;
}

// Three bytes per colour, 2 to 256 colours: flags 0x87 give 3 << 8 = 768 bytes.
size_t ColourTableBytes(uint8_t flags) { return (flags & 0x80) ? 3u << ((flags & 0x07) + 1) : 0; }

bool GifSize(const uint8_t* b, size_t size, int* width, int* height)
{
    if (size < 13 || (std::memcmp(b, "GIF87a", 6) != 0 && std::memcmp(b, "GIF89a", 6) != 0))
        return false;
    uint32_t w = Le16(b + 6);
    uint32_t h = Le16(b + 8);
    size_t at = 13 + ColourTableBytes(b[10]);
    while (at < size) {
        const uint8_t block = b[at];
        if (block == 0x2C) {  // image descriptor: left, top, width, height, flags
            if (at + 10 > size)
                break;
            w = w > Le16(b + at + 5) ? w : Le16(b + at + 5);
            h = h > Le16(b + at + 7) ? h : Le16(b + at + 7);
            at += 10 + ColourTableBytes(b[at + 9]) + 1;  // and the LZW code size
            at = SkipSubBlocks(b, size, at);
        } else if (block == 0x21) {  // extension: its label, then sub-blocks
            at = SkipSubBlocks(b, size, at + 2);
        } else {
            break;  // the trailer, or damage
        }
    }
    return Accept(w, h, width, height);
}

}  // namespace

bool DeclaredImageSize(const uint8_t* bytes, size_t size, int* width, int* height)
{
    // GifSize reads the bytes without a null test of its own, hence the check here.
    return PhotoSizeFromHeader(bytes, size, width, height) || (bytes && GifSize(bytes, size, width, height));
}

bool PhotoSizeFromHeader(const uint8_t* bytes, size_t size, int* width, int* height)
{
    if (!bytes)
        return false;
    return PngSize(bytes, size, width, height) || BmpSize(bytes, size, width, height) ||
           JpegSize(bytes, size, width, height);
}
