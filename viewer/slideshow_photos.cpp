/*
 * Finds the next photo that can be shown and turns it into texture pixels away from the GUI
 * thread. SlideCandidates copies the entries to try out of the list, AskSlidePhoto queues them for
 * the worker, and the worker's ring makes AnswerRing pass the finished photo on. The loader and
 * the delivery function belong to the GUI thread; of the shared state the worker touches just the
 * bell.
 */
#include "viewer/slideshow_photos.h"

#include <memory>
#include <utility>

#include "foundation/doorbell.h"
#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/photo_loading.h"
#include "foundation/request_worker.h"
#include "scene/entry_cards.h"

namespace {

// The panel the photo is placed on.
constexpr int PanelWidth = 1024;
constexpr int PanelHeight = 600;

using SlideLoader = RequestWorker<SlideRequest, SlidePhoto>;

void AnswerRing();

// GUI thread: the loader is made by the first request and ended by StopSlidePhotoLoader.
Doorbell Bell(L"PictovaSlideDoorbell", AnswerRing);
std::unique_ptr<SlideLoader> Loader;
// Replaced by each ask, so an answer still on its way goes to the latest receiver.
void (*Deliver)(SlidePhoto&& photo) = nullptr;

void AnswerRing()
{
    // A ring may be answered when the loader is already gone.
    if (!Loader)
        return;
    for (SlidePhoto& photo : Loader->TakeResults())
        if (Deliver)
            Deliver(std::move(photo));
}

bool StartLoader()
{
    if (Loader)
        return true;
    // The bell opens before the worker starts, so that the first answer has something to ring.
    if (!Bell.Open())
        return false;
    const auto work = [](const SlideRequest& request, SlidePhoto& photo) { return MakeSlidePhoto(request, photo); };
    Loader = std::make_unique<SlideLoader>(L"slide photo loader", work, [] { Bell.Ring(); });
    if (Loader->Start())
        return true;
    // A loader that failed to start is dropped; otherwise the next ask would take it for a running
    // one.
    Loader.reset();
    return false;
}

}  // namespace

std::vector<SlideCandidate> SlideCandidates(const std::vector<CFileItem>& entries, int from, bool forward)
{
    std::vector<SlideCandidate> candidates;
    const int count = static_cast<int>(entries.size());
    if (count == 0)
        return candidates;
    const int step = forward ? 1 : -1;
    // Adding count keeps the remainder from going negative: with 5 entries, backward from 0 gives
    // -1 + 5 = 4, then 3, 2, 1, 0.
    int i = ((from + step) % count + count) % count;
    for (int tried = 0; tried < count; ++tried, i = (i + step + count) % count) {
        const CFileItem& entry = entries[static_cast<size_t>(i)];
        if (!IsFolderLike(entry.kind))
            candidates.push_back({i, entry.path, entry.kind});
    }
    return candidates;
}

bool MakeSlidePhoto(const SlideCandidate& candidate, int fitMode, SlidePhoto& photo)
{
    if (!PathExists(candidate.path))
        return false;
    // A fresh entry: the list's own ones hold textures only the GUI thread may touch.
    CFileItem entry;
    entry.path = candidate.path;
    entry.kind = candidate.kind;
    // Goes in as the panel's size; what the call leaves in it is stored as the photo's own.
    int width = PanelWidth;
    int height = PanelHeight;
    std::vector<BYTE> bmp;
    if (!MakeEntryImageData(3, entry, bmp, width, height, fitMode, false) || entry.loadFailed)
        return false;
    // The texture's own pixels: the GUI thread then only copies them in.
    if (!TexturePixelsFromBmpData(bmp, D3DFMT_X8R8G8B8, MipLevels::One, photo.panel))
        return false;
    photo.entryIndex = candidate.entryIndex;
    photo.path = candidate.path;
    photo.width = width;
    photo.height = height;
    return true;
}

bool MakeSlidePhoto(const SlideRequest& request, SlidePhoto& photo)
{
    photo.ticket = request.ticket;
    for (const SlideCandidate& candidate : request.candidates)
        if (MakeSlidePhoto(candidate, request.fitMode, photo))
            return true;
    // A candidate that failed late may have left pixels in the panel, so the empty answer clears
    // it.
    photo.panel = TexturePixels{};
    photo.entryIndex = -1;
    return true;
}

void AskSlidePhoto(SlideRequest request, void (*deliver)(SlidePhoto&& photo))
{
    Deliver = deliver;
    if (!StartLoader()) {
        // Without a thread the photo is made here: slower, but the show goes on.
        SlidePhoto photo;
        // Here the answer is delivered before this function returns, so the caller's own state
        // must be ready before it asks.
        MakeSlidePhoto(request, photo);
        if (Deliver)
            Deliver(std::move(photo));
        return;
    }
    std::vector<SlideRequest> requests;
    requests.push_back(std::move(request));
    Loader->Restart(std::move(requests), SlideLoader::Queued::Drop);
}

void CancelSlidePhoto()
{
    if (Loader)
        Loader->Cancel();
}

void StopSlidePhotoLoader()
{
    if (Loader) {
        // The worker ends before the bell closes, as its work finishes with a ring.
        Loader->Stop();
        Loader.reset();
    }
    Bell.Close();
}
