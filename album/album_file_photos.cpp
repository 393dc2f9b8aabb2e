#include "album/album_file_photos.h"

#include <algorithm>
#include <cmath>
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
// How long the asker waits for its workers before it decodes what is missing itself.
constexpr DWORD DecodeWaitMs = 30000;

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

// The decoding threads and the lock that lets one batch at a time use them.
struct DecodeWorkers {
    using Worker = RequestWorker<SlotPhotoRequest, SlotPhotoPixels>;

    DecodeWorkers() : ready(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

    // Threads for count requests, made the first time they are needed; false when none can run.
    bool Reserve(size_t count)
    {
        if (!ready)
            return false;
        SYSTEM_INFO system{};
        GetSystemInfo(&system);
        const size_t cores = std::max<size_t>(1, system.dwNumberOfProcessors);
        const size_t wanted = std::min({count, MaxDecodeThreads, cores});
        const HANDLE event = ready.get();
        while (threads.size() < wanted) {
            auto worker = std::make_unique<Worker>(
                L"SlotPhotoDecoder",
                [](const SlotPhotoRequest& request, SlotPhotoPixels& out) {
                    out = DecodeSlotPhoto(request);
                    return true;
                },
                [event] { SetEvent(event); });
            if (!worker->Start())
                break;
            threads.push_back(std::move(worker));
        }
        return !threads.empty();
    }

    // Hands the requests out, each worker every n-th, numbered by their place in the list.
    void Hand(const std::vector<SlotPhotoRequest>& requests)
    {
        const size_t n = threads.size();
        std::vector<std::vector<SlotPhotoRequest>> shares(n);
        for (size_t i = 0; i < requests.size(); ++i) {
            shares[i % n].push_back(requests[i]);
            shares[i % n].back().id = i;
        }
        for (size_t w = 0; w < n; ++w)
            threads[w]->Restart(std::move(shares[w]), Worker::Queued::Drop);
    }

    // Takes back what comes before the wait runs out; what does not come is left undone
    // (done[i] false) and dropped if it comes later.
    void Collect(const std::vector<SlotPhotoRequest>& requests, std::vector<SlotPhotoPixels>& results,
                 std::vector<bool>& done)
    {
        size_t left = requests.size();
        while (left > 0 && WaitForSingleObject(ready.get(), DecodeWaitMs) == WAIT_OBJECT_0) {
            for (const auto& worker : threads) {
                for (SlotPhotoPixels& result : worker->TakeResults()) {
                    if (result.id >= requests.size() || done[result.id])
                        continue;
                    const size_t at = result.id;
                    results[at] = std::move(result);
                    results[at].id = requests[at].id;
                    done[at] = true;
                    --left;
                }
            }
        }
        Cancel();
    }

    void Cancel()
    {
        for (const auto& worker : threads)
            worker->Cancel();
    }

    CriticalSection lock;  // held by the batch the workers are decoding, from Hand to Collect
    // Guarded by lock.
    UniqueHandle ready;
    std::vector<std::unique_ptr<Worker>> threads;
};

DecodeWorkers& SharedDecodeWorkers()
{
    static DecodeWorkers workers;
    return workers;
}

}  // namespace

SlotPhotoBatch::SlotPhotoBatch(std::vector<SlotPhotoRequest> requests) : requests_(std::move(requests))
{
    if (requests_.size() <= 1)
        return;
    DecodeWorkers& workers = SharedDecodeWorkers();
    workers.lock.Enter();
    onWorkers_ = workers.Reserve(requests_.size());
    if (onWorkers_)
        workers.Hand(requests_);
    else
        workers.lock.Leave();
}

SlotPhotoBatch::~SlotPhotoBatch()
{
    if (onWorkers_)
        SharedDecodeWorkers().Cancel();
    Release();
}

void SlotPhotoBatch::Release()
{
    if (std::exchange(onWorkers_, false))
        SharedDecodeWorkers().lock.Leave();
}

std::vector<SlotPhotoPixels> SlotPhotoBatch::Take()
{
    std::vector<SlotPhotoPixels> results(requests_.size());
    std::vector<bool> done(requests_.size(), false);
    if (onWorkers_)
        SharedDecodeWorkers().Collect(requests_, results, done);
    Release();
    // What has not come back is decoded here.
    for (size_t i = 0; i < requests_.size(); ++i) {
        if (!done[i])
            results[i] = DecodeSlotPhoto(requests_[i]);
    }
    requests_.clear();
    return results;
}

std::vector<SlotPhotoPixels> DecodeSlotPhotos(const std::vector<SlotPhotoRequest>& requests)
{
    return SlotPhotoBatch(requests).Take();
}
