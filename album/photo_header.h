// The pixel size a photo file declares in its header (JPEG, PNG, BMP), read without decoding,
// so that a photo already no larger than its slot is left as it is without being decoded.
// No Windows headers: pure byte parsing.
#pragma once

#include <cstddef>
#include <cstdint>

// How many leading bytes of a file PhotoSizeFromHeader looks at.
constexpr size_t PhotoHeaderBytes = 64 * 1024;

// True and the size when the bytes start a JPEG, PNG or BMP file whose header declares a
// positive width and height within these bytes; false otherwise (other formats, damage, a JPEG
// frame header further in), and then the caller decodes the photo to learn its size.
bool PhotoSizeFromHeader(const uint8_t* bytes, size_t size, int* width, int* height);
