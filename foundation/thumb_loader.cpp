#include "foundation/thumb_loader.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "foundation/guarded_call.h"
#include "foundation/image_helpers.h"
#include "foundation/photo_loading.h"

namespace {

constexpr DWORD StopWaitStepMs = 3000;

}  // namespace

bool MakeThumbnailPixels(const ThumbLoadRequest& request, const ThumbLoadSettings& settings, ThumbLoadResult& result)
{
    // The loader thread's own bitmap of the label image: GDI+ objects stay with one thread.
    BitmapPtr labelImage;
    if (!settings.labelImageArgb.empty())
        labelImage = BitmapFromArgb(settings.labelImageWidth, settings.labelImageHeight,
                                    settings.labelImageArgb.data(), PixelFormat32bppARGB);
    const BitmapPtr thumbnail = MakeThumbnailForKind(request.kind, request.text, settings.width, settings.height,
                                                     settings.label, labelImage.get());
    return thumbnail && CopyBitmapArgb(thumbnail.get(), result.width, result.height, result.argb);
}

// ---- The thread ----------------------------------------------------------------------------

struct CThumbLoader::State {
    State(ThumbMaker make, std::function<void()> ring) : make(std::move(make)), ring(std::move(ring)) {}

    void Run();
    void Pass();
    bool NextRequest(ThumbLoadRequest& out, std::shared_ptr<const ThumbLoadSettings>& settingsOut);
    // Queues a finished thumbnail and rings when the queue was empty (one ring per batch the
    // GUI thread takes). Results stay good across restarts: the GUI thread checks each against
    // the item it names.
    void Deliver(ThumbLoadResult result);

    const ThumbMaker make;
    const std::function<void()> ring;
    CriticalSection lock;
    // Guarded by lock.
    std::shared_ptr<const ThumbLoadSettings> settings;
    std::vector<ThumbLoadRequest> requests;
    size_t nextRequest = 0;
    std::vector<ThumbLoadResult> results;
    // Set by the GUI thread only (Stop); the loader reads it and never writes it.
    std::atomic<bool> exiting{false};
    // Unnamed auto-reset events: nothing outside the process wakes or stops the loader.
    UniqueHandle wake;
    UniqueHandle exit;
};

DWORD WINAPI CThumbLoader::ThreadMain(void* reference)
{
    const std::unique_ptr<std::shared_ptr<State>> state(static_cast<std::shared_ptr<State>*>(reference));
    // Out of memory copying a request: the loader ends rather than the program.
    return GuardedCall(L"CThumbLoader::ThreadMain", DWORD{0}, [&] {
        (*state)->Run();
        return DWORD{0};
    });
}

void CThumbLoader::State::Run()
{
    const HANDLE handles[2] = {exit.get(), wake.get()};
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0 + 1 && !exiting)
            Pass();
        else if (woken == WAIT_OBJECT_0 || woken == WAIT_FAILED || exiting)
            return;
    }
}

void CThumbLoader::State::Pass()
{
    ThumbLoadRequest request;
    std::shared_ptr<const ThumbLoadSettings> passSettings;
    while (!exiting && NextRequest(request, passSettings)) {
        ThumbLoadResult result;
        result.itemId = request.itemId;
        result.index = request.index;
        result.text = request.text;
        bool made = false;
        try {
            made = make(request, *passSettings, result);
        } catch (...) {
            // A maker that throws makes nothing; nothing leaves the thread.
        }
        if (made)
            Deliver(std::move(result));
    }
}

bool CThumbLoader::State::NextRequest(ThumbLoadRequest& out, std::shared_ptr<const ThumbLoadSettings>& settingsOut)
{
    CriticalSectionLock hold(lock);
    if (!settings || nextRequest >= requests.size())
        return false;
    out = requests[nextRequest++];
    settingsOut = settings;
    return true;
}

void CThumbLoader::State::Deliver(ThumbLoadResult result)
{
    bool wasEmpty = false;
    {
        CriticalSectionLock hold(lock);
        if (exiting)
            return;
        wasEmpty = results.empty();
        results.push_back(std::move(result));
    }
    if (wasEmpty && ring)
        ring();
}

CThumbLoader::CThumbLoader(ThumbMaker make, std::function<void()> ring)
    : state_(std::make_shared<State>(std::move(make), std::move(ring)))
{
}

CThumbLoader::~CThumbLoader() { Stop(); }

bool CThumbLoader::Start()
{
    if (thread_)
        return true;
    state_->wake.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    state_->exit.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!state_->wake || !state_->exit)
        return false;
    auto* reference = new std::shared_ptr<State>(state_);
    thread_.reset(CreateThread(nullptr, 0, ThreadMain, reference, 0, nullptr));
    if (!thread_) {
        delete reference;
        return false;
    }
    return true;
}

void CThumbLoader::Restart(std::shared_ptr<const ThumbLoadSettings> settings, std::vector<ThumbLoadRequest> requests)
{
    {
        CriticalSectionLock hold(state_->lock);
        state_->settings = std::move(settings);
        state_->requests = std::move(requests);
        state_->nextRequest = 0;
    }
    if (state_->wake)
        SetEvent(state_->wake.get());
}

std::vector<ThumbLoadResult> CThumbLoader::TakeResults()
{
    CriticalSectionLock hold(state_->lock);
    return std::exchange(state_->results, {});
}

bool CThumbLoader::Stop(DWORD timeoutMs)
{
    std::vector<ThumbLoadResult> dropped;
    {
        CriticalSectionLock hold(state_->lock);
        state_->exiting = true;
        state_->requests.clear();
        dropped = std::exchange(state_->results, {});
    }
    if (state_->exit)
        SetEvent(state_->exit.get());
    if (!thread_)
        return true;
    // A thumbnail being made is finished first; the wait is cut in two so that a slow decode
    // shows in the debugger output.
    DWORD waited = WaitForSingleObject(thread_.get(), std::min(timeoutMs, StopWaitStepMs));
    if (waited == WAIT_TIMEOUT && timeoutMs > StopWaitStepMs) {
        OutputDebugStringW(L"******thumbnail loader still busy******\r\n");
        waited = WaitForSingleObject(thread_.get(), timeoutMs - StopWaitStepMs);
    }
    thread_.reset();
    if (waited != WAIT_OBJECT_0) {
        // Never terminated: a thread killed inside a decoder could leave its locks held. It
        // keeps its own reference to the state and ends on its own.
        OutputDebugStringW(L"******thumbnail loader left running******\r\n");
        return false;
    }
    return true;
}
