// JPEG writing through libjpeg-turbo: pixels encoded at a chosen quality, and quarter turns done
// losslessly by moving the compressed blocks (as jpegtran does) instead of decoding and
// encoding again. Plain bytes in and out; safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The chroma sampling of a JPEG's first component (2 x 2 is 4:2:0, 1 x 1 is 4:4:4), and its
// number of components (1 grey, 3 colour, 4 CMYK).
struct JpegSampling {
    int horizontal = 2;
    int vertical = 2;
    int components = 3;
};
// False, with out left alone, when the bytes have no readable JPEG header.
bool ReadJpegSampling(const unsigned char* bytes, size_t size, JpegSampling& out);

// Encodes rows of 4 bytes a pixel (B, G, R, unused), top row first, stride bytes apart. The
// result carries no metadata but the JFIF header, which gives the pixel density when one is given
// (pixels per inch; 0: none, only square pixels). False when libjpeg gives up.
bool EncodeJpegBgrx(const unsigned char* pixels, int width, int height, size_t stride, int quality,
                    const JpegSampling& sampling, std::vector<uint8_t>& out, int pixelsPerInch = 0);

enum class JpegTurnResult {
    Turned,
    NotWhole,  // the edge a turn moves to the top or left is not a whole number of blocks
    Failed,    // not a JPEG libjpeg can read
};
// Turns a JPEG clockwise by 90, 180 or 270 degrees without decoding it. Only turns that keep
// every pixel are made: when a partial block row or column would move to the top or left
// edge, the result is NotWhole and the caller encodes the turned pixels instead. The result
// carries no metadata but what describes its coding (JFIF or Adobe header).
JpegTurnResult TurnJpegLossless(const unsigned char* bytes, size_t size, int degrees, std::vector<uint8_t>& out,
                                int& width, int& height);
