// A photo's metadata carried from its old JPEG file into the newly encoded one: the EXIF block
// (date, camera, place), XMP, the colour profile, IPTC and comments, made to describe the new
// pixels. Plain bytes; no Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// What the new pixels are: their size, and whether they were turned (then they stand as the
// user saw them, and the orientation tag says "as stored").
struct NewPixels {
    uint32_t width = 0;
    uint32_t height = 0;
    bool turned = false;
    // False when the pixels were encoded in other colours than the old file's (a CMYK photo
    // written as RGB): its colour profile then no longer applies and is left behind.
    bool sameColours = true;
};

// The encoded JPEG with the original's metadata segments put in after its start of image (and
// after its JFIF header when it has one). Kept: every application segment and comment except
// those that describe the old coding or point into the old file: JFIF/JFXX headers (APP0, the
// encoder writes its own), the Adobe colour transform (APP14), multi-picture indexes (APP2
// "MPF") and a colour profile that no longer applies (see NewPixels). The EXIF block is mended by MendExif and an XMP orientation by MendXmpOrientation.
// Returns the encoded bytes unchanged when the original is not a JPEG, and an empty result
// when the encoded bytes are not one.
std::vector<uint8_t> CarryJpegMetadata(const std::vector<uint8_t>& encoded, const uint8_t* original,
                                       size_t originalSize, const NewPixels& pixels);

// Mends a TIFF-structured EXIF block in place: the orientation tag becomes 1 (as stored) when
// the pixels were turned, the pixel dimensions (main image and EXIF's own) become the new size,
// and the link to the embedded thumbnail (IFD1), a picture of the old pixels, is cut. False
// when the block is not TIFF-structured; a damaged directory is mended as far as it can be read.
bool MendExif(uint8_t* tiff, size_t size, const NewPixels& pixels);

// Sets every XMP tiff:Orientation value (attribute or element) to 1, in place.
void MendXmpOrientation(uint8_t* xmp, size_t size);
