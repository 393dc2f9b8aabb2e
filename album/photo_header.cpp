/*
 * Tries three format parsers in turn on the same bytes; a parser whose signature test fails hands
 * over to the next. Each tests the length before it reads and passes the two numbers it finds to
 * Accept. Accept writes both results or neither, so a false answer leaves the caller's width and
 * height as they were.
 */
#include "album/photo_header.h"

#include <cstring>

namespace {

uint32_t Be16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
uint32_t Be32(const uint8_t* p) { return Be16(p) << 16 | Be16(p + 2); }
uint32_t Le16(const uint8_t* p) { return static_cast<uint32_t>(p[1]) << 8 | p[0]; }
uint32_t Le32(const uint8_t* p) { return Le16(p + 2) << 16 | Le16(p); }

bool Accept(int64_t w, int64_t h, int* width, int* height)
{
    // The 64-bit parameters let an unsigned 0x80000000 from a PNG arrive as 2147483648 and be
    // refused, so the casts below cannot change a value.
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
    if (headerSize == 12)
        return Accept(Le16(b + 18), Le16(b + 20), width, height);
    if (headerSize < 40 || size < 26)
        return false;
    // A negative height marks rows stored top down, and -600 gives 600. Negating in 64 bits also
    // holds for the lowest 32-bit value, which Accept then refuses.
    const int64_t w = static_cast<int32_t>(Le32(b + 18));
    const int64_t h = static_cast<int32_t>(Le32(b + 22));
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
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return false;  // image data before any frame header
        // The length counts its own two bytes but not the marker's two: a segment at 2 with length
        // 16 puts the next marker at 2 + 2 + 16 = 20.
        const size_t length = Be16(b + at + 2);
        if (length < 2)
            return false;
        if (IsFrameMarker(marker)) {
            // After the marker come length (2 bytes), precision (1), height (2) and width (2), so
            // the height is read before the width, at + 5 and at + 7.
            if (length < 7 || at + 2 + 7 > size)
                return false;
            return Accept(Be16(b + at + 7), Be16(b + at + 5), width, height);
        }
        at += 2 + length;
    }
    return false;
}

}  // namespace

bool PhotoSizeFromHeader(const uint8_t* bytes, size_t size, int* width, int* height)
{
    if (!bytes)
        return false;
    return PngSize(bytes, size, width, height) || BmpSize(bytes, size, width, height) ||
           JpegSize(bytes, size, width, height);
}
