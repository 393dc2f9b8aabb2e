// This file must not see <windows.h> (see scaled_jpeg.cpp).
#include "foundation/jpeg_codec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/jpeg_error_jump.h"
extern "C" {
#include <transupp.h>  // a C header without C++ guards
}

namespace {

using Reader = JpegScope<jpeg_decompress_struct>;

// An encoder and the memory its output goes to (allocated by libjpeg, freed here).
struct Writer : JpegScope<jpeg_compress_struct> {
    Writer() = default;
    ~Writer() { std::free(buffer); }
    // For use after jpeg_finish_compress, which is when libjpeg stores the final buffer address
    // and length here. A size still 0 means no output was completed, and out is left alone.
    bool TakeOutput(std::vector<uint8_t>& out) const
    {
        if (!buffer || size == 0)
            return false;
        out.assign(buffer, buffer + size);
        return true;
    }
    // Null together with size 0 makes jpeg_mem_dest allocate a buffer of its own, which it
    // replaces by a larger one as the output grows.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

// Leaves the reader positioned after the header, ready for jpeg_read_coefficients. The error
// manager is set and the jump armed before jpeg_create_decompress, since that call can itself
// fail. The input is not copied, so bytes must outlive the reader's use.
bool ReadHeaderStep(Reader* r, const unsigned char* bytes, size_t size)
{
    r->info.err = UseErrorJump(r->error);
    if (setjmp(r->error.jump))
        return false;
    jpeg_create_decompress(&r->info);
    // Set only after creation has succeeded, because JpegScope destroys the struct only when this
    // is true.
    r->created = true;
    jpeg_mem_src(&r->info, bytes, static_cast<unsigned long>(size));
    return jpeg_read_header(&r->info, TRUE) == JPEG_HEADER_OK;
}

bool CreateWriterStep(Writer* w)
{
    w->info.err = UseErrorJump(w->error);
    if (setjmp(w->error.jump))
        return false;
    jpeg_create_compress(&w->info);
    w->created = true;
    // libjpeg keeps the addresses of these two fields, so the writer must not move while it is in
    // use.
    jpeg_mem_dest(&w->info, &w->buffer, &w->size);
    return true;
}

// Sampling factors libjpeg takes for the luma of a colour picture; anything else gets 4:2:0.
int SamplingFactor(int factor) { return factor == 1 || factor == 2 ? factor : 2; }

// Arms the jump again, because the one set in CreateWriterStep belongs to a function that has
// returned and must not be jumped to. Every step that calls libjpeg does the same.
bool EncodeStep(Writer* w, const unsigned char* pixels, int width, int height, size_t stride, int quality,
                const JpegSampling& sampling, int pixelsPerInch)
{
    if (setjmp(w->error.jump))
        return false;
    w->info.image_width = static_cast<JDIMENSION>(width);
    w->info.image_height = static_cast<JDIMENSION>(height);
    w->info.input_components = 4;
    w->info.in_color_space = JCS_EXT_BGRX;
    // Derives the JPEG colour space and sampling from in_color_space, so it comes after the input
    // fields and before the changes below, which it would overwrite.
    jpeg_set_defaults(&w->info);
    if (sampling.components == 1) {
        jpeg_set_colorspace(&w->info, JCS_GRAYSCALE);
    } else {
        // Only the luma factors are set; chroma stays at the default 1 x 1, so the ratio between
        // them is the subsampling. Luma 2 x 1 gives 4:2:2, and a source factor of 4 is taken as 2.
        w->info.comp_info[0].h_samp_factor = SamplingFactor(sampling.horizontal);
        w->info.comp_info[0].v_samp_factor = SamplingFactor(sampling.vertical);
    }
    jpeg_set_quality(&w->info, std::clamp(quality, 1, 100), TRUE);
    if (pixelsPerInch > 0) {
        w->info.density_unit = 1;  // dots per inch
        w->info.X_density = w->info.Y_density = static_cast<UINT16>(std::min(pixelsPerInch, 0xFFFF));
    }
    w->info.optimize_coding = TRUE;
    jpeg_start_compress(&w->info, TRUE);
    while (w->info.next_scanline < w->info.image_height) {
        // next_scanline is moved on by jpeg_write_scanlines itself, so it serves as both row index
        // and loop counter. The cast is needed because libjpeg's row type is not const; the pixels
        // are only read.
        JSAMPROW row = const_cast<unsigned char*>(pixels + stride * w->info.next_scanline);
        jpeg_write_scanlines(&w->info, &row, 1);
    }
    jpeg_finish_compress(&w->info);
    return true;
}

JXFORM_CODE TurnCode(int degrees)
{
    switch (degrees) {
    case 90:
        return JXFORM_ROT_90;
    case 180:
        return JXFORM_ROT_180;
    case 270:
        return JXFORM_ROT_270;
    default:
        return JXFORM_NONE;
    }
}

// The reader and the writer share the reader's error jump, so that a failure in either ends
// the step.
JpegTurnResult TurnStep(Reader* r, Writer* w, JXFORM_CODE code)
{
    if (setjmp(r->error.jump))
        return JpegTurnResult::Failed;
    jpeg_transform_info transform;
    std::memset(&transform, 0, sizeof transform);
    transform.transform = code;
    // Refuses a turn that would leave partial blocks at the top or left. With 4:2:0 the unit is 16
    // pixels: turning 4000 x 3000 by 90 fails because 3000 / 16 is not whole, while with 4:4:4 the
    // unit is 8 and 3000 / 8 = 375 passes.
    transform.perfect = TRUE;
    // Comes before the coefficients are read, because the work arrays it requests are allocated by
    // jpeg_read_coefficients.
    if (!jtransform_request_workspace(&r->info, &transform))
        return JpegTurnResult::NotWhole;
    jvirt_barray_ptr* source = jpeg_read_coefficients(&r->info);
    jpeg_copy_critical_parameters(&r->info, &w->info);
    jvirt_barray_ptr* turned = jtransform_adjust_parameters(&r->info, &w->info, source, &transform);
    w->info.optimize_coding = TRUE;
    jpeg_write_coefficients(&w->info, turned);
    // jpeg_write_coefficients only prepares the output; the blocks are moved here and written by
    // jpeg_finish_compress, so this order must stay.
    jtransform_execute_transform(&r->info, &w->info, source, &transform);
    jpeg_finish_compress(&w->info);
    jpeg_finish_decompress(&r->info);
    return JpegTurnResult::Turned;
}

// jpeg_mem_src takes an unsigned long, 32 bits on Windows, so a larger size would be cut short
// without notice.
bool FitsLibjpegSize(size_t size) { return size > 0 && size <= 0xFFFFFFFFu; }

}  // namespace

bool ReadJpegSampling(const unsigned char* bytes, size_t size, JpegSampling& out)
{
    if (!bytes || !FitsLibjpegSize(size))
        return false;
    Reader reader;
    if (!ReadHeaderStep(&reader, bytes, size) || reader.info.num_components < 1)
        return false;
    out.components = reader.info.num_components;
    out.horizontal = reader.info.comp_info[0].h_samp_factor;
    out.vertical = reader.info.comp_info[0].v_samp_factor;
    return true;
}

bool EncodeJpegBgrx(const unsigned char* pixels, int width, int height, size_t stride, int quality,
                    const JpegSampling& sampling, std::vector<uint8_t>& out, int pixelsPerInch)
{
    if (!pixels || width <= 0 || height <= 0 || stride < static_cast<size_t>(width) * 4 || width > JPEG_MAX_DIMENSION ||
        height > JPEG_MAX_DIMENSION)
        return false;
    Writer writer;
    return CreateWriterStep(&writer) && EncodeStep(&writer, pixels, width, height, stride, quality, sampling, pixelsPerInch) &&
           writer.TakeOutput(out);
}

JpegTurnResult TurnJpegLossless(const unsigned char* bytes, size_t size, int degrees, std::vector<uint8_t>& out,
                                int& width, int& height)
{
    const JXFORM_CODE code = TurnCode(degrees);
    if (!bytes || !FitsLibjpegSize(size) || code == JXFORM_NONE)
        return JpegTurnResult::Failed;
    Reader reader;
    Writer writer;
    if (!ReadHeaderStep(&reader, bytes, size) || !CreateWriterStep(&writer))
        return JpegTurnResult::Failed;
    // TurnStep arms only the reader's jump. Without this line an error in the writer would jump
    // into CreateWriterStep, which has already returned.
    writer.info.err = reader.info.err;
    const JpegTurnResult result = TurnStep(&reader, &writer, code);
    if (result != JpegTurnResult::Turned)
        return result;
    if (!writer.TakeOutput(out))
        return JpegTurnResult::Failed;
    // Read from the writer, whose sides were swapped for 90 and 270: 4000 x 2992 comes out as 2992
    // x 4000.
    width = static_cast<int>(writer.info.image_width);
    height = static_cast<int>(writer.info.image_height);
    return JpegTurnResult::Turned;
}
