/*
 * Writes the edited photo on a worker thread and reports back on the GUI thread. StartPhotoSave
 * queues a request, Work runs WritePhoto on it, and the worker's bell brings TakeResult, which
 * calls the stored callback. State.done doubles as the busy flag, so one save runs at a time. The
 * worker is made at the first save and kept until StopPhotoSaves.
 */
#include "print/save_as_photo.h"

#include <utility>

#include "foundation/doorbell.h"
#include "foundation/file_kind.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/path_helpers.h"
#include "foundation/request_worker.h"

namespace SaveAsPhoto {
namespace {

using SaveWorker = RequestWorker<PhotoSave, bool>;

void TakeResult();

struct SaveState {
    Doorbell bell{L"PictovaSaveAsDoorbell", TakeResult};
    std::unique_ptr<SaveWorker> worker;
    void (*done)(bool saved) = nullptr;
};
SaveState State;

bool Work(const PhotoSave& save, bool& saved)
{
    // The write's outcome travels in saved; the return value is true even when the write failed.
    saved = WritePhoto(save);
    return true;
}

bool EnsureWorker()
{
    if (State.worker)
        return true;
    if (!State.bell.Open())
        return false;
    auto worker = std::make_unique<SaveWorker>(L"Save as", SaveWorker::PlainWork(Work), [] { State.bell.Ring(); });
    if (!worker->Start())
        return false;
    // Stored only once it has started, so after a failed start the next save tries again with a
    // new worker.
    State.worker = std::move(worker);
    return true;
}

void TakeResult()
{
    if (!State.worker)
        return;
    const std::vector<bool> results = State.worker->TakeResults();
    if (results.empty() || !State.done)
        return;
    // Cleared before the call, so the callback already finds IsSaving false and may start another
    // save.
    void (*const done)(bool) = std::exchange(State.done, nullptr);
    done(results.back());
}

}  // namespace

bool WritePhoto(const PhotoSave& save)
{
    GpBitmap* const photo = save.photo ? save.photo->get() : nullptr;
    if (!IsImageValid(photo) || save.target.empty())
        return false;
    const FileKind format = GetFileKind(save.target);
    if ((format & FileKindAnyImage) == 0)
        return false;
    // A JPEG from a JPEG keeps the source's metadata; without a readable source the pixels alone.
    if (format == FileKindJpeg && GetFileKind(save.source) == FileKindJpeg && FileExists(save.source)) {
        const auto edited = [photo] { return CloneBitmap(photo); };
        return SaveEditedJpegAs(save.source, save.target, save.degrees, save.pixelsChanged, edited) !=
               JpegSaved::Failed;
    }
    return SaveImageToFile(photo, format, save.target, nullptr);
}

bool StartPhotoSave(PhotoSave save, void (*done)(bool saved))
{
    if (State.done || !done || !EnsureWorker())
        return false;
    State.done = done;
    // A refused request takes the callback back, or IsSaving would stay true and block later
    // saves.
    if (!State.worker->Add(std::move(save))) {
        State.done = nullptr;
        return false;
    }
    return true;
}

bool IsSaving() { return State.done != nullptr; }

void StopPhotoSaves()
{
    // The worker is stopped before the bell closes, because its notification rings that bell.
    if (State.worker)
        State.worker->Stop();
    State.worker.reset();
    State.bell.Close();
    State.done = nullptr;
}

}  // namespace SaveAsPhoto
