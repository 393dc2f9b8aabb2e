// The picture size a file declares, read from its bytes without decoding: what the memory
// budget is checked against before any decoder sees the file.
#include <gtest/gtest.h>

#include <string>

#include "foundation/image_header.h"
#include "foundation/image_helpers.h"

namespace {

std::string Be16(uint32_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }
std::string Be32(uint32_t v) { return Be16(v >> 16) + Be16(v); }
std::string Le16(uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string Le32(uint32_t v) { return Le16(v) + Le16(v >> 16); }

std::string Png(uint32_t w, uint32_t h)
{
    // Signature, then the IHDR chunk up to the end of its 13 data bytes: 8 + 4 + 4 + 8 + 5 = 29
    // bytes, with no CRC and no image data after them.
    return std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + "IHDR" + Be32(w) + Be32(h) + std::string(5, '\x08');
}

std::string Bmp(int32_t w, int32_t h)
{
    // The info header starts at byte 14, so the width lands at 18 and the height at 22. A negative
    // height goes in as two's complement: -21 becomes EB FF FF FF.
    return "BM" + std::string(12, '\0') + Le32(40) + Le32(static_cast<uint32_t>(w)) + Le32(static_cast<uint32_t>(h)) +
           std::string(16, '\0');
}

// An APP0 segment, then the frame header.
std::string Jpeg(uint32_t w, uint32_t h)
{
    // The explicit length of 13 keeps the zero bytes inside the literal. Height goes before width,
    // as a JPEG frame header stores them.
    return std::string("\xff\xd8\xff\xe0\x00\x04\x00\x00\xff\xc0\x00\x11\x08", 13) + Be16(h) + Be16(w) +
           std::string(10, '\x01');
}

// A GIF screen with a two-colour table, a control extension and one frame per size given.
std::string Gif(uint32_t screenW, uint32_t screenH, std::initializer_list<std::pair<uint32_t, uint32_t>> frames)
{
    // 19 bytes come before the first frame, then 23 for each frame: 8 of extension, 10 of
    // descriptor and 5 of data.
    std::string gif = "GIF89a" + Le16(screenW) + Le16(screenH) + std::string("\x80\x00\x00", 3) + std::string(6, '\x7f');
    for (const auto& frame : frames) {
        gif += std::string("\x21\xf9\x04\x00\x00\x00\x00\x00", 8);
        gif += "\x2c" + Le16(0) + Le16(0) + Le16(frame.first) + Le16(frame.second) + std::string(1, '\0');
        gif += std::string("\x02\x02\x44\x01\x00", 5);
    }
    return gif + "\x3b";
}

TEST(ImageHeader, DeclaredSizeOfEachFormatWithoutDecoding)
{
    // 66 bytes in all. With 4 cut off, the second descriptor is still whole; cut to 22, just 3
    // bytes of the first extension remain, so the screen's size is the answer.
    const std::string twoFrames = Gif(10, 10, {{8, 8}, {300, 20}});
    const struct {
        const char* what;
        std::string bytes;
        bool known;
        int width, height;
    } rows[] = {
        {"png", Png(640, 480), true, 640, 480},
        {"png over the int range", Png(0x80000000u, 2), false, 0, 0},
        {"bmp bottom-up", Bmp(33, 21), true, 33, 21},
        {"bmp top-down", Bmp(33, -21), true, 33, 21},
        {"jpeg", Jpeg(1600, 900), true, 1600, 900},
        {"gif: the screen", Gif(64, 32, {{16, 16}}), true, 64, 32},
        {"gif: a frame larger than its screen", twoFrames, true, 300, 20},
        {"gif cut inside its second frame's data", twoFrames.substr(0, twoFrames.size() - 4), true, 300, 20},
        {"gif cut before its first frame", twoFrames.substr(0, 22), true, 10, 10},
        {"gif of 65535 x 65535", Gif(4, 4, {{65535, 65535}}), true, 65535, 65535},
        {"not a picture", "Hello, this is text.", false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const auto& row : rows) {
        int w = 0, h = 0;
        const bool known =
            DeclaredImageSize(reinterpret_cast<const uint8_t*>(row.bytes.data()), row.bytes.size(), &w, &h);
        EXPECT_EQ(known, row.known) << row.what;
        // Sizes are compared only when both sides call the file known; what a refusal leaves in w
        // and h isn't checked.
        if (row.known && known) {
            EXPECT_EQ(w, row.width) << row.what;
            EXPECT_EQ(h, row.height) << row.what;
        }
    }
}

TEST(ImageHeader, TheBudgetAdmitsA100MegapixelPhotoAndRefusesAGifOfMaximalFrames)
{
    EXPECT_TRUE(FitsPictureBudget(11648, 8736));
    EXPECT_FALSE(FitsPictureBudget(65535, 65535));
    EXPECT_FALSE(FitsPictureBudget(0, 100));
    // A pixel costs four bytes, so the two limits have to change together.
    EXPECT_EQ(MaxImagePixels * 4, MaxPictureBytes);
}

}  // namespace
