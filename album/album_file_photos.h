// Slot photos decoded for drawing: from their own files, or straight from the album file a photo
// is still in (it is not written out for that), at the size their slots show them, several at
// once on worker threads. The workers make pixels; the thread that asked makes the bitmaps it
// draws.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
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

// A batch of photos decoded on a few worker threads while the thread that asked does other
// work. The threads are the whole program's: started the first time a batch needs them, they
// serve every batch of every thread (the next spread, the next album opened), each result going
// to the batch and photo it was made for. Take never waits for a thread: it decodes on the
// calling thread the photos no thread has started, from the last, and, once none is left, those
// a thread is still decoding too. A single photo is decoded by Take alone.
class SlotPhotoBatch {
public:
    explicit SlotPhotoBatch(std::vector<SlotPhotoRequest> requests);
    // A batch never taken is dropped: its photos not started are taken back, its late results
    // go nowhere.
    ~SlotPhotoBatch();
    SlotPhotoBatch(const SlotPhotoBatch&) = delete;
    SlotPhotoBatch& operator=(const SlotPhotoBatch&) = delete;

    // The results in the order of the requests; the batch is empty afterwards.
    std::vector<SlotPhotoPixels> Take();

private:
    std::vector<SlotPhotoRequest> requests_;
    uint64_t batch_ = 0;  // the batch's number on the decoding threads; 0 when it has none
};

// A batch decoded and taken at once.
std::vector<SlotPhotoPixels> DecodeSlotPhotos(const std::vector<SlotPhotoRequest>& requests);
