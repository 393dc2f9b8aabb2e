// The pixel size an image file declares in its header, read without decoding: so that a photo
// already no larger than its album slot is left as it is, and so that a picture too large for
// the memory budget is refused before anything is allocated for it. No Windows headers: pure
// byte parsing.
#pragma once

#include <cstddef>
#include <cstdint>

// How many leading bytes of a file PhotoSizeFromHeader looks at.
constexpr size_t PhotoHeaderBytes = 64 * 1024;

// True and the size when the bytes start a JPEG, PNG or BMP file whose header declares a
// positive width and height within these bytes; false otherwise (other formats, damage, a JPEG
// frame header further in), and then the caller decodes the photo to learn its size.
bool PhotoSizeFromHeader(const uint8_t* bytes, size_t size, int* width, int* height);

// The largest picture the bytes of a whole file declare: the size PhotoSizeFromHeader reads, or
// for a GIF the largest of its logical screen and every frame it holds (the system's decoder
// makes room for each frame as declared). False when no size can be read.
bool DeclaredImageSize(const uint8_t* bytes, size_t size, int* width, int* height);
