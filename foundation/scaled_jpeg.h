// JPEG decoding through libjpeg-turbo, scaled down inside the decoder (DCT scaling), for the
// cards and screens that never show a photo at its full size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// True when the bytes start with a JPEG start-of-image marker.
bool LooksLikeJpeg(const unsigned char* bytes, size_t size);

// The smallest scale n/8 (n = 1 ... 8) at which an image of imageWidth x imageHeight still
// covers minWidth x minHeight; 8 (full size) when nothing smaller does, or for 0 x 0.
int JpegScaleEighths(int imageWidth, int imageHeight, int minWidth, int minHeight);

enum class JpegDecodeResult {
    Decoded,
    Unsupported,  // a JPEG this decoder leaves to another (CMYK and YCCK pictures)
    Failed,       // not decodable: corrupt, truncated or empty
    TooLarge,     // the header declares more pixels than allowed
};

struct ScaledJpeg {
    int imageWidth = 0;   // the picture's own size, from its header
    int imageHeight = 0;
    int width = 0;        // the decoded size
    int height = 0;
    std::vector<uint8_t> pixels;  // width x height, top row first, 4 bytes a pixel: B, G, R, 255
};

// Decodes at the scale JpegScaleEighths chooses. Pictures whose header declares more than
// maxPixels are refused before any pixel is decoded. Lost picture data (a truncated file,
// a broken entropy-coded segment) counts as failure, not as a partly grey picture, except in
// a progressive file whose first (DC) scans, which hold the whole picture coarsely, arrived: the
// picture then shows what arrived, less sharp, at every scale alike.
JpegDecodeResult DecodeJpegScaled(const unsigned char* bytes, size_t size, int minWidth, int minHeight,
                                  uint64_t maxPixels, ScaledJpeg& out);
