// Slot photos decoded for drawing: from their own files, or straight from the album file a photo
// is still in (it is not written out for that), at the size their slots show them, several at
// once on worker threads. The workers make pixels; the thread that asked makes the bitmaps it
// draws.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "album/album_file_io.h"
#include "foundation/image_helpers.h"
#include "foundation/scaled_jpeg.h"

// One photo to decode. It carries copies of what identifies the photo, never pointers into the
// album.
struct SlotPhotoRequest {
    size_t id = 0;            // the asker's number for the photo, carried back in its result
    std::wstring path;        // the photo's file; empty for a photo still in the album file
    AlbumPhotoSource source;  // the album file such a photo lies in
    AlbumStoredPhoto stored;
    // Where the photo is shown: the part of it (empty: all of it) and the place it is fitted
    // into. An empty place decodes at the photo's own size.
    RECT crop{};
    RECT place{};
};

struct SlotPhotoPixels {
    size_t id = 0;
    // False for a photo in the album file that is not a JPEG (or a JPEG the scaled decoder
    // leaves alone): the asker loads it the slow way, as a file.
    bool handled = false;
    PictureLoad outcome = PictureLoad::Unreadable;
    ScaledJpeg pixels;
};

// The smallest size a photo of imageWidth x imageHeight must be decoded at for its crop (empty:
// the whole photo) to cover what the crop shows when fitted into place; 0 x 0 (its own size)
// without a place or when the fitted crop is not smaller than the crop itself.
SIZE SlotDecodeSize(int imageWidth, int imageHeight, const RECT& crop, const RECT& place);

// The crop (empty: the whole photo) of a photo of imageWidth x imageHeight, in the pixels of the
// same photo decoded at decodedWidth x decodedHeight; empty stays empty.
RECT ScaleCrop(const RECT& crop, int imageWidth, int imageHeight, int decodedWidth, int decodedHeight);

// Decodes one photo on the calling thread (any thread).
SlotPhotoPixels DecodeSlotPhoto(const SlotPhotoRequest& request);

// Decodes a batch of photos on a few worker threads and waits for them; the results are in the
// order of the requests. The threads are the whole program's: started the first time a batch
// needs them, they wait for the next batch (the next spread, the next album opened) instead of
// being started again. Batches from several threads take turns. A single request is decoded on
// the calling thread; one whose worker gave nothing back (it could not start, or its work
// failed) is decoded there too.
std::vector<SlotPhotoPixels> DecodeSlotPhotos(const std::vector<SlotPhotoRequest>& requests);
