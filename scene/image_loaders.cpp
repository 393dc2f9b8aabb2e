#include "scene/image_loaders.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

#include "foundation/guarded_call.h"

struct CPageLoader::State {
    State(CardBuilder build, std::function<void()> ring) : build(std::move(build)), ring(std::move(ring)) {}

    void Run();
    void Pass();
    bool NextRequest(PageLoadRequest& out, unsigned& requestGeneration);
    // Queues a finished card unless it was asked for by an older generation; rings when the
    // queue was empty (one ring per batch the GUI thread takes).
    void Deliver(PageLoadResult result, unsigned requestGeneration);
    // Empties the requests and the queue; the dropped results are returned so that their
    // textures are released outside the lock.
    std::vector<PageLoadResult> Clear();

    const CardBuilder build;
    const std::function<void()> ring;
    CriticalSection lock;
    // Guarded by lock.
    std::vector<PageLoadRequest> requests;
    size_t nextRequest = 0;
    std::vector<PageLoadResult> results;
    // Changed under lock by the GUI thread (Restart, Cancel, Stop); read by the loader to drop
    // work that is no longer wanted.
    std::atomic<unsigned> generation{0};
    std::atomic<bool> exiting{false};
    // Unnamed auto-reset events: no other process can wake or stop the loader.
    UniqueHandle wake;
    UniqueHandle exit;
};

namespace {

constexpr DWORD StopWaitStepMs = 3000;

}  // namespace

DWORD WINAPI CPageLoader::ThreadMain(void* reference)
{
    const std::unique_ptr<std::shared_ptr<State>> state(static_cast<std::shared_ptr<State>*>(reference));
    // Out of memory copying a request: the loader ends rather than the program.
    return GuardedCall(L"CPageLoader::ThreadMain", DWORD{0}, [&] {
        (*state)->Run();
        return DWORD{0};
    });
}

void CPageLoader::State::Run()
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

void CPageLoader::State::Pass()
{
    PageLoadRequest request;
    unsigned requestGeneration = 0;
    while (!exiting && NextRequest(request, requestGeneration)) {
        PageLoadResult result;
        result.slot = request.slot;
        result.listGeneration = request.listGeneration;
        result.path = request.path;
        try {
            build(request, result);
        } catch (...) {
            // A builder that throws makes no card; nothing leaves the thread.
            result.texture.reset();
            result.loadFailed = 1;
        }
        Deliver(std::move(result), requestGeneration);
    }
}

bool CPageLoader::State::NextRequest(PageLoadRequest& out, unsigned& requestGeneration)
{
    CriticalSectionLock hold(lock);
    if (nextRequest >= requests.size())
        return false;
    out = requests[nextRequest++];
    requestGeneration = generation;
    return true;
}

void CPageLoader::State::Deliver(PageLoadResult result, unsigned requestGeneration)
{
    bool wasEmpty = false;
    {
        CriticalSectionLock hold(lock);
        if (exiting || generation != requestGeneration)
            return;  // stale: the texture goes with result, outside the lock
        wasEmpty = results.empty();
        results.push_back(std::move(result));
    }
    if (wasEmpty && ring)
        ring();
}

std::vector<PageLoadResult> CPageLoader::State::Clear()
{
    CriticalSectionLock hold(lock);
    ++generation;
    requests.clear();
    nextRequest = 0;
    return std::exchange(results, {});
}

CPageLoader::CPageLoader(CardBuilder build, std::function<void()> ring)
    : state_(std::make_shared<State>(std::move(build), std::move(ring)))
{
}

CPageLoader::~CPageLoader() { Stop(); }

bool CPageLoader::Create()
{
    if (thread_)
        return true;
    state_->wake.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    state_->exit.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!state_->wake || !state_->exit)
        return false;
    auto* reference = new std::shared_ptr<State>(state_);
    thread_.reset(CreateThread(nullptr, 0, ThreadMain, reference, CREATE_SUSPENDED, nullptr));
    if (!thread_) {
        delete reference;
        return false;
    }
    return true;
}

void CPageLoader::Resume()
{
    if (!thread_ || resumed_)
        return;
    resumed_ = true;
    ResumeThread(thread_.get());
}

void CPageLoader::Restart(std::vector<PageLoadRequest> requests)
{
    std::vector<PageLoadResult> dropped;
    {
        CriticalSectionLock hold(state_->lock);
        ++state_->generation;
        state_->requests = std::move(requests);
        state_->nextRequest = 0;
        dropped = std::exchange(state_->results, {});
    }
    if (state_->wake)
        SetEvent(state_->wake.get());
}

void CPageLoader::Cancel() { state_->Clear(); }

std::vector<PageLoadResult> CPageLoader::TakeResults()
{
    CriticalSectionLock hold(state_->lock);
    return std::exchange(state_->results, {});
}

bool CPageLoader::Stop(DWORD timeoutMs)
{
    state_->exiting = true;
    state_->Clear();
    if (state_->exit)
        SetEvent(state_->exit.get());
    if (!thread_)
        return true;
    if (!resumed_) {
        // It never ran: there is nothing to wait for.
        thread_.reset();
        return true;
    }
    // A card being built is finished first; the wait is cut in two so that a slow decode shows
    // in the debugger output.
    DWORD waited = WaitForSingleObject(thread_.get(), std::min(timeoutMs, StopWaitStepMs));
    if (waited == WAIT_TIMEOUT && timeoutMs > StopWaitStepMs) {
        OutputDebugStringW(L"******page loader still busy******\r\n");
        waited = WaitForSingleObject(thread_.get(), timeoutMs - StopWaitStepMs);
    }
    // Results that came in meanwhile go now, while the device still exists.
    state_->Clear();
    if (waited != WAIT_OBJECT_0) {
        // Never terminated: a thread killed inside a decoder could leave its locks held. It
        // keeps its own reference to the state and ends on its own.
        OutputDebugStringW(L"******page loader left running******\r\n");
        thread_.reset();
        return false;
    }
    thread_.reset();
    return true;
}
