// This file must not see <windows.h>: its `boolean` (unsigned char) differs from the int that
// libjpeg was built with, which would change the layout of the decoder's structure.
#include "foundation/scaled_jpeg.h"

#include <new>

#include "foundation/jpeg_error_jump.h"
#include <jerror.h>

namespace {

// Warnings that mean part of the picture was never decoded (and would be drawn grey).
bool IsLostDataWarning(int code)
{
    switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
        return true;
    default:
        return false;
    }
}

// Whether a progressive file's DC scans all arrived whole: a flag of the decoding that is
// running, reached through the decoder's client_data.
bool& DcComplete(j_common_ptr info) { return *static_cast<bool*>(info->client_data); }

// Lost data is fatal unless the DC scans of a progressive file all arrived whole: the scans
// after them only sharpen the picture.
void EmitMessage(j_common_ptr info, int level)
{
    if (level < 0 && IsLostDataWarning(info->err->msg_code) && !(info->client_data && DcComplete(info)))
        JpegJumpOnError(info);
}

using Decoder = JpegScope<jpeg_decompress_struct>;

// Each step returns false when libjpeg gave up inside it.
bool ReadHeaderStep(Decoder* d, const unsigned char* bytes, unsigned long size)
{
    d->info.err = UseErrorJump(d->error);
    d->error.base.emit_message = EmitMessage;
    if (setjmp(d->error.jump))
        return false;
    jpeg_create_decompress(&d->info);
    d->created = true;
    jpeg_mem_src(&d->info, bytes, size);
    return jpeg_read_header(&d->info, TRUE) == JPEG_HEADER_OK;
}

// Whether every component's DC coefficients have arrived (their last bit may come later).
bool DcPresent(const jpeg_decompress_struct& info)
{
    if (!info.coef_bits)
        return false;
    for (int c = 0; c < info.num_components; ++c)
        if (info.coef_bits[c][0] < 0)
            return false;
    return true;
}

// A progressive file is read in buffered-image mode: its scans are taken in, then the picture
// is output from what arrived. At 1/8 each 8 x 8 block becomes one pixel, its DC coefficient,
// which the first scans send, so the later scans (most of the file) need not be read at all.
// Encoders often hold back the DC's lowest bit until near the end; without it a pixel is off
// by a fraction of a quantisation step (a level or two at most), which a card cannot show.
// Block smoothing stays off at 1/8, as it would guess the missing AC coefficients from the
// neighbours. Larger scales read every scan up to the end of the data.
bool StartStep(Decoder* d, int eighths)
{
    if (setjmp(d->error.jump))
        return false;
    d->info.scale_num = static_cast<unsigned>(eighths);
    d->info.scale_denom = 8;
    d->info.out_color_space = JCS_EXT_BGRA;
    const bool buffered = d->info.progressive_mode != FALSE;
    const bool dcOnly = eighths == 1 && buffered;
    if (buffered)
        d->info.buffered_image = TRUE;
    if (dcOnly)
        d->info.do_block_smoothing = FALSE;
    if (!jpeg_start_decompress(&d->info))
        return false;
    if (!buffered)
        return true;
    for (;;) {
        if (dcOnly && DcPresent(d->info))
            break;
        const int status = jpeg_consume_input(&d->info);
        // When a scan ends with every component's DC begun, all the DC scans before it ended.
        if ((status == JPEG_SCAN_COMPLETED || status == JPEG_REACHED_EOI) && DcPresent(d->info))
            DcComplete(reinterpret_cast<j_common_ptr>(&d->info)) = true;
        if (status == JPEG_REACHED_EOI)
            break;
        if (status == JPEG_SUSPENDED)
            return false;
    }
    if (!DcPresent(d->info))
        return false;
    return jpeg_start_output(&d->info, d->info.input_scan_number) != FALSE;
}

bool ReadRowsStep(Decoder* d, unsigned char* pixels, size_t stride)
{
    if (setjmp(d->error.jump))
        return false;
    while (d->info.output_scanline < d->info.output_height) {
        JSAMPROW row = pixels + stride * d->info.output_scanline;
        if (jpeg_read_scanlines(&d->info, &row, 1) != 1)
            return false;
    }
    return true;
}

int CeilEighths(int size, int eighths) { return static_cast<int>((static_cast<int64_t>(size) * eighths + 7) / 8); }

}  // namespace

bool LooksLikeJpeg(const unsigned char* bytes, size_t size)
{
    return bytes && size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

int JpegScaleEighths(int imageWidth, int imageHeight, int minWidth, int minHeight)
{
    if (imageWidth <= 0 || imageHeight <= 0 || (minWidth <= 0 && minHeight <= 0))
        return 8;
    for (int n = 1; n < 8; ++n)
        if (CeilEighths(imageWidth, n) >= minWidth && CeilEighths(imageHeight, n) >= minHeight)
            return n;
    return 8;
}

JpegDecodeResult DecodeJpegScaled(const unsigned char* bytes, size_t size, int minWidth, int minHeight,
                                  uint64_t maxPixels, ScaledJpeg& out)
{
    if (!LooksLikeJpeg(bytes, size) || size > 0xFFFFFFFFu)
        return JpegDecodeResult::Failed;
    Decoder decoder;
    Decoder* d = &decoder;
    bool dcComplete = false;
    if (!ReadHeaderStep(d, bytes, static_cast<unsigned long>(size)))
        return JpegDecodeResult::Failed;
    d->info.client_data = &dcComplete;
    const uint64_t imageWidth = d->info.image_width;
    const uint64_t imageHeight = d->info.image_height;
    if (imageWidth == 0 || imageHeight == 0)
        return JpegDecodeResult::Failed;
    if (imageWidth * imageHeight > maxPixels)
        return JpegDecodeResult::TooLarge;
    if (d->info.jpeg_color_space != JCS_GRAYSCALE && d->info.jpeg_color_space != JCS_YCbCr &&
        d->info.jpeg_color_space != JCS_RGB)
        return JpegDecodeResult::Unsupported;

    const int eighths = JpegScaleEighths(static_cast<int>(imageWidth), static_cast<int>(imageHeight), minWidth,
                                         minHeight);
    if (!StartStep(d, eighths) || d->info.output_components != 4 || d->info.output_width == 0 ||
        d->info.output_height == 0)
        return JpegDecodeResult::Failed;

    const size_t stride = static_cast<size_t>(d->info.output_width) * 4;
    std::vector<uint8_t> pixels;
    try {
        pixels.resize(stride * d->info.output_height);
    } catch (const std::bad_alloc&) {
        return JpegDecodeResult::Failed;
    }
    if (!ReadRowsStep(d, pixels.data(), stride))
        return JpegDecodeResult::Failed;

    out.imageWidth = static_cast<int>(imageWidth);
    out.imageHeight = static_cast<int>(imageHeight);
    out.width = static_cast<int>(d->info.output_width);
    out.height = static_cast<int>(d->info.output_height);
    out.pixels.swap(pixels);
    return JpegDecodeResult::Decoded;
}
