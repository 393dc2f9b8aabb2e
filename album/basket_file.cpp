/*
 * Converts a list of paths to and from fixed-size little-endian records, and moves single paths in
 * and out of fixed-size wide-character buffers. Decoding and encoding share one layout, so the
 * constants behind it must change for both together. Both assemble values byte by byte, so neither
 * alignment nor the host's byte order matters.
 */
#include "album/basket_file.h"

#include <algorithm>
#include <new>

namespace {

uint16_t UnitAt(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

uint32_t ReadU32(const uint8_t* bytes)
{
    // Widened before shifting: a top byte of 0x80 or more would otherwise reach int's sign bit.
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

}  // namespace

std::vector<std::wstring> DecodeBasketFile(const uint8_t* bytes, size_t size)
{
    std::vector<std::wstring> paths;
    if (!bytes || size <= BasketCountBytes)
        return paths;
    const auto count = static_cast<int32_t>(ReadU32(bytes));
    if (count <= 0)
        return paths;
    // The division drops a partial record: 1000 bytes give (1000 - 4) / 520 = 1.
    const size_t present = (size - BasketCountBytes) / BasketRecordBytes;
    const size_t records = std::min(static_cast<size_t>(count), present);
    for (size_t k = 0; k < records; ++k) {
        const uint8_t* record = bytes + BasketCountBytes + k * BasketRecordBytes;
        std::wstring path;
        bool terminated = false;
        for (size_t unit = 0; unit < BasketPathChars; ++unit) {
            const uint16_t value = UnitAt(record + unit * 2);
            if (value == 0) {
                terminated = true;
                break;
            }
            path.push_back(static_cast<wchar_t>(value));
        }
        if (terminated && !path.empty())
            paths.push_back(std::move(path));
    }
    return paths;
}

std::vector<uint8_t> EncodeBasketFile(const std::vector<std::wstring>& paths)
{
    // Reserves the count's place; it is filled in last, once the skipped paths are known.
    std::vector<uint8_t> out(BasketCountBytes, 0);
    uint32_t written = 0;
    for (const std::wstring& path : paths) {
        if (path.empty() || path.size() >= BasketPathChars)
            continue;
        const size_t start = out.size();
        // The zero fill supplies the terminator and the padding.
        out.resize(start + BasketRecordBytes, 0);
        for (size_t unit = 0; unit < path.size(); ++unit) {
            const auto value = static_cast<uint16_t>(path[unit]);
            out[start + unit * 2] = static_cast<uint8_t>(value);
            out[start + unit * 2 + 1] = static_cast<uint8_t>(value >> 8);
        }
        ++written;
    }
    for (size_t i = 0; i < BasketCountBytes; ++i)
        out[i] = static_cast<uint8_t>(written >> (8 * i));
    return out;
}

wchar_t* NewPathBuffer(const std::wstring& path)
{
    // The trailing () zeroes the buffer, so the copy below needs no terminator of its own. The
    // caller owns it and frees it with delete[].
    wchar_t* buffer = new (std::nothrow) wchar_t[BasketPathChars]();
    if (buffer)
        std::copy_n(path.c_str(), std::min(path.size(), BasketPathChars - 1), buffer);
    return buffer;
}

std::wstring PathBufferText(const void* entry)
{
    const auto* text = static_cast<const wchar_t*>(entry);
    if (!text)
        return std::wstring();
    // Without a NUL in the first 259 units, those 259 are the text.
    return std::wstring(text, std::find(text, text + BasketPathChars - 1, L'\0'));
}
