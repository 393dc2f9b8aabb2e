// libjpeg's fatal errors turned into a jump back to the setjmp of the step that is running,
// with nothing printed. For the files that talk to libjpeg directly; like them, this header
// must not be seen together with <windows.h> (see scaled_jpeg.cpp).
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

// error_exit must not return. Only small C-style step functions call setjmp, and they hold no
// objects with destructors.
struct JpegErrorJump {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] inline void JpegJumpOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorJump*>(info->err)->jump, 1);
}

inline void JpegOutputNothing(j_common_ptr) {}

// The error manager for a decompress or compress struct's err field.
inline jpeg_error_mgr* UseErrorJump(JpegErrorJump& error)
{
    jpeg_std_error(&error.base);
    error.base.error_exit = JpegJumpOnError;
    error.base.output_message = JpegOutputNothing;
    return &error.base;
}

// A compress or decompress struct with its error jump, destroyed on every path out once
// created. Kept at a fixed place (the error manager is found through info.err).
template <typename Info>
struct JpegScope {
    JpegScope() : info{}, error{} {}
    ~JpegScope()
    {
        if (created)
            Destroy(&info);
    }
    JpegScope(const JpegScope&) = delete;
    JpegScope& operator=(const JpegScope&) = delete;

    Info info;
    JpegErrorJump error;
    bool created = false;

private:
    static void Destroy(jpeg_compress_struct* compress) { jpeg_destroy_compress(compress); }
    static void Destroy(jpeg_decompress_struct* decompress) { jpeg_destroy_decompress(decompress); }
};
