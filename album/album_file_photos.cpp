#include "album/album_file_photos.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <utility>

#include "foundation/image_header.h"
#include "foundation/path_helpers.h"
#include "foundation/request_worker.h"
#include "foundation/win_handles.h"

namespace {

// Threads of one decoder: a spread shows at most eight photos, and a tablet has a few cores.
constexpr size_t MaxDecodeThreads = 4;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The bytes of a photo still in the album file, read only while that file is the one the album
// read; false when it is not or cannot be read.
bool ReadStoredPhoto(const SlotPhotoRequest& request, std::vector<BYTE>& bytes)
{
    if (!request.source.Holds(request.stored))
        return false;
    const UniqueFile file = request.source.Open();
    if (!file || !SeekTo(file.get(), request.stored.offset))
        return false;
    try {
        bytes.resize(request.stored.length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return ReadExactly(file.get(), bytes.data(), bytes.size());
}

// The photo's own size: what its header declared when the album file was read, else what the
// bytes' header declares; 0 x 0 when neither says.
SIZE DeclaredSize(const SlotPhotoRequest& request, const std::vector<BYTE>& bytes)
{
    if (request.stored.width > 0 && request.stored.height > 0)
        return SIZE{request.stored.width, request.stored.height};
    int width = 0;
    int height = 0;
    const size_t head = std::min(bytes.size(), PhotoHeaderBytes);
    if (!PhotoSizeFromHeader(bytes.data(), head, &width, &height))
        return SIZE{};
    return SIZE{width, height};
}

PictureLoad OutcomeOf(JpegDecodeResult result)
{
    switch (result) {
    case JpegDecodeResult::Decoded:
        return PictureLoad::Loaded;
    case JpegDecodeResult::TooLarge:
        return PictureLoad::TooLarge;
    case JpegDecodeResult::Unsupported:
    case JpegDecodeResult::Failed:
        break;
    }
    return PictureLoad::Unreadable;
}

}  // namespace

SIZE SlotDecodeSize(int imageWidth, int imageHeight, const RECT& crop, const RECT& place)
{
    if (imageWidth <= 0 || imageHeight <= 0 || Width(place) <= 0 || Height(place) <= 0)
        return SIZE{};
    const bool cropped = Width(crop) > 0 && Height(crop) > 0;
    const double shownWidth = cropped ? Width(crop) : imageWidth;
    const double shownHeight = cropped ? Height(crop) : imageHeight;
    const double fit = std::min(Width(place) / shownWidth, Height(place) / shownHeight);
    if (fit >= 1.0)
        return SIZE{};
    return SIZE{static_cast<LONG>(std::ceil(imageWidth * fit)), static_cast<LONG>(std::ceil(imageHeight * fit))};
}

RECT ScaleCrop(const RECT& crop, int imageWidth, int imageHeight, int decodedWidth, int decodedHeight)
{
    if (imageWidth <= 0 || imageHeight <= 0 || (crop.right == crop.left || crop.bottom == crop.top))
        return crop;
    return RECT{MulDiv(crop.left, decodedWidth, imageWidth), MulDiv(crop.top, decodedHeight, imageHeight),
                MulDiv(crop.right, decodedWidth, imageWidth), MulDiv(crop.bottom, decodedHeight, imageHeight)};
}

SlotPhotoPixels DecodeSlotPhoto(const SlotPhotoRequest& request)
{
    SlotPhotoPixels result;
    result.id = request.id;
    std::vector<BYTE> bytes;
    const bool read = request.path.empty() ? ReadStoredPhoto(request, bytes) : ReadWholeFile(bytes, request.path) > 0;
    if (!read) {
        // A photo file that cannot be read whole is left to the image loader, which says why; a
        // photo no longer in the album file is gone.
        result.handled = request.path.empty();
        return result;
    }
    // Other formats are the image loader's, on the asker's thread.
    if (!LooksLikeJpeg(bytes.data(), bytes.size()))
        return result;
    const SIZE own = DeclaredSize(request, bytes);
    const SIZE least = SlotDecodeSize(own.cx, own.cy, request.crop, request.place);
    const JpegDecodeResult decoded =
        DecodeJpegScaled(bytes.data(), bytes.size(), least.cx, least.cy, MaxImagePixels, result.pixels);
    result.handled = decoded != JpegDecodeResult::Unsupported;
    result.outcome = OutcomeOf(decoded);
    return result;
}

namespace {

// One photo of a batch on a decoding thread: the batch it belongs to and its number in it.
struct SlotJob {
    uint64_t batch = 0;
    size_t index = 0;
    SlotPhotoRequest request;
};

struct SlotJobResult {
    uint64_t batch = 0;
    size_t index = 0;
    SlotPhotoPixels pixels;
};

// The program's decoding threads, shared by every batch of every thread. A batch's photos are
// handed out as jobs; each result names the batch and the job it was made for and reaches that
// batch only. The lock guards the pool's lists and is never held while a photo decodes.
class DecodePool {
public:
    using Worker = RequestWorker<SlotJob, SlotJobResult>;

    // Hands the batch's photos to the threads (made the first time they are needed) and returns
    // the batch's number; 0 when no thread can run.
    uint64_t Hand(const std::vector<SlotPhotoRequest>& requests)
    {
        const CriticalSectionLock hold(lock_);
        if (!Reserve(requests.size()))
            return 0;
        const uint64_t batch = ++lastBatch_;
        arrived_[batch];
        // Each thread gets every n-th photo; one a full thread refuses is left to the batch.
        for (size_t i = 0; i < requests.size(); ++i)
            threads_[i % threads_.size()]->Add(SlotJob{batch, i, requests[i]});
        return batch;
    }

    // A photo of the batch that no thread has started, taken back for the caller to decode;
    // false when there is none.
    bool TakeBack(uint64_t batch, SlotJob& out)
    {
        const CriticalSectionLock hold(lock_);
        const auto ofBatch = [batch](const SlotJob& job) { return job.batch == batch; };
        for (auto at = threads_.rbegin(); at != threads_.rend(); ++at) {
            if ((*at)->TakeBack(ofBatch, out))
                return true;
        }
        return false;
    }

    // The batch's results handed over since its last collect, in no particular order. Results
    // of other batches are kept for them; those of batches closed meanwhile are dropped.
    std::vector<SlotJobResult> Collect(uint64_t batch)
    {
        std::vector<SlotJobResult> dropped;
        const CriticalSectionLock hold(lock_);
        for (const auto& thread : threads_) {
            for (SlotJobResult& result : thread->TakeResults()) {
                const auto owner = arrived_.find(result.batch);
                (owner != arrived_.end() ? owner->second : dropped).push_back(std::move(result));
            }
        }
        const auto own = arrived_.find(batch);
        return own != arrived_.end() ? std::exchange(own->second, {}) : std::vector<SlotJobResult>();
    }

    // Forgets the batch: its photos not started are taken back and its results dropped.
    void Close(uint64_t batch)
    {
        SlotJob job;
        while (TakeBack(batch, job)) {
        }
        const CriticalSectionLock hold(lock_);
        arrived_.erase(batch);
    }

private:
    // Threads for count photos; false when none can run.
    bool Reserve(size_t count)
    {
        SYSTEM_INFO system{};
        GetSystemInfo(&system);
        const size_t cores = std::max<size_t>(1, system.dwNumberOfProcessors);
        const size_t wanted = std::min({count, MaxDecodeThreads, cores});
        while (threads_.size() < wanted) {
            auto worker = std::make_unique<Worker>(
                L"SlotPhotoDecoder",
                [](const SlotJob& job, SlotJobResult& out) {
                    out.batch = job.batch;
                    out.index = job.index;
                    out.pixels = DecodeSlotPhoto(job.request);
                    return true;
                },
                nullptr);
            if (!worker->Start())
                break;
            threads_.push_back(std::move(worker));
        }
        return !threads_.empty();
    }

    CriticalSection lock_;
    // Guarded by lock_.
    std::vector<std::unique_ptr<Worker>> threads_;
    std::map<uint64_t, std::vector<SlotJobResult>> arrived_;  // an entry for each open batch
    uint64_t lastBatch_ = 0;
};

DecodePool& SharedDecodePool()
{
    static DecodePool pool;
    return pool;
}

}  // namespace

SlotPhotoBatch::SlotPhotoBatch(std::vector<SlotPhotoRequest> requests) : requests_(std::move(requests))
{
    if (requests_.size() > 1)
        batch_ = SharedDecodePool().Hand(requests_);
}

SlotPhotoBatch::~SlotPhotoBatch()
{
    if (batch_)
        SharedDecodePool().Close(batch_);
}

std::vector<SlotPhotoPixels> SlotPhotoBatch::Take()
{
    std::vector<SlotPhotoPixels> results(requests_.size());
    std::vector<bool> done(requests_.size(), false);
    const auto settle = [&] {
        if (!batch_)
            return;
        for (SlotJobResult& result : SharedDecodePool().Collect(batch_)) {
            if (result.index < done.size() && !done[result.index]) {
                results[result.index] = std::move(result.pixels);
                done[result.index] = true;
            }
        }
    };
    const auto decodeHere = [&](size_t index) {
        results[index] = DecodeSlotPhoto(requests_[index]);
        done[index] = true;
    };
    // Photos no thread has started are decoded here, from the last, while the threads work
    // from the first.
    for (SlotJob job;;) {
        settle();
        if (!batch_ || !SharedDecodePool().TakeBack(batch_, job))
            break;
        decodeHere(job.index);
    }
    // What a thread is still decoding is decoded here as well: this thread never waits for one.
    for (size_t i = 0; i < requests_.size(); ++i) {
        settle();
        if (!done[i])
            decodeHere(i);
    }
    if (batch_)
        SharedDecodePool().Close(std::exchange(batch_, 0));
    requests_.clear();
    return results;
}

std::vector<SlotPhotoPixels> DecodeSlotPhotos(const std::vector<SlotPhotoRequest>& requests)
{
    return SlotPhotoBatch(requests).Take();
}
