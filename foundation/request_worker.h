// A worker thread that works through a list of requests the GUI thread replaces at will and
// hands its results back through a HandoverQueue (foundation/handover_queue.h): one ring per
// batch, nothing locked while a request is worked on.
//
// This is the pattern a new loader copies (scene/image_loaders.h's page loader and
// foundation/thumb_loader.h's thumbnail loader are built on it):
// - The work function runs on the worker thread and makes pixels or bytes, never textures,
//   bitmaps the GUI thread draws, or windows. It gets a copy of its request, which carries ids
//   and paths, never pointers into GUI state.
// - The GUI thread replaces the requests (Restart) whenever what it shows changes. With
//   Queued::Drop, results already queued and those of the request being worked on are dropped;
//   with Queued::Keep they stay, and the GUI thread checks each against what it shows.
// - The ring (a PostMessage to a window of the GUI thread) tells the GUI thread to TakeResults.
// - Stop never terminates the thread: a thread killed inside a decoder could leave its locks
//   held. One still busy after the timeout keeps its own reference to the state and ends alone.
// - No exception leaves the thread: a request whose work throws hands nothing over.
#pragma once

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/guarded_call.h"
#include "foundation/handover_queue.h"
#include "foundation/win_handles.h"

template <typename Request, typename Result>
class RequestWorker {
public:
    // Makes the result of one request on the worker thread; false when there is nothing to hand
    // over.
    using Work = std::function<bool(const Request&, Result&)>;
    enum class Queued { Keep, Drop };

    // name shows in the debugger output; ring is called on the worker thread.
    RequestWorker(std::wstring name, Work work, std::function<void()> ring)
        : state_(std::make_shared<State>(std::move(name), std::move(work), std::move(ring)))
    {
    }
    ~RequestWorker() { Stop(); }
    RequestWorker(const RequestWorker&) = delete;
    RequestWorker& operator=(const RequestWorker&) = delete;

    // Makes the thread, suspended until Resume when asked; false when it cannot be made.
    bool Start(bool suspended = false)
    {
        if (thread_)
            return true;
        state_->wake.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        state_->exit.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        if (!state_->wake || !state_->exit)
            return false;
        auto* reference = new std::shared_ptr<State>(state_);
        thread_.reset(CreateThread(nullptr, 0, ThreadMain, reference, suspended ? CREATE_SUSPENDED : 0, nullptr));
        if (!thread_) {
            delete reference;
            return false;
        }
        suspended_ = suspended;
        return true;
    }

    void Resume()
    {
        if (thread_ && std::exchange(suspended_, false))
            ResumeThread(thread_.get());
    }

    // Replaces the requests and wakes the thread; the request being worked on is finished first.
    void Restart(std::vector<Request> requests, Queued queued)
    {
        {
            const CriticalSectionLock hold(state_->lock);
            if (queued == Queued::Drop)
                state_->results.Clear();
            state_->requests = std::move(requests);
            state_->nextRequest = 0;
        }
        Wake();
    }

    // Adds one request after those waiting.
    void Add(Request request)
    {
        {
            const CriticalSectionLock hold(state_->lock);
            state_->requests.push_back(std::move(request));
        }
        Wake();
    }

    // Drops the requests, the queued results and the result being made.
    void Cancel() { state_->Cancel(); }

    // Everything handed over since the last take, oldest first (GUI thread).
    std::vector<Result> TakeResults() { return state_->results.TakeAll(); }

    // Asks the thread to end and waits up to timeoutMs for it; true when it ended.
    bool Stop(DWORD timeoutMs = 6000)
    {
        state_->exiting = true;
        state_->Cancel();
        if (state_->exit)
            SetEvent(state_->exit.get());
        if (!thread_)
            return true;
        Resume();  // a thread that never ran sees the exit at once
        // The wait is cut in two so that a slow request shows in the debugger output.
        constexpr DWORD StepMs = 3000;
        DWORD waited = WaitForSingleObject(thread_.get(), std::min(timeoutMs, StepMs));
        if (waited == WAIT_TIMEOUT && timeoutMs > StepMs) {
            Trace(L"still busy");
            waited = WaitForSingleObject(thread_.get(), timeoutMs - StepMs);
        }
        state_->Cancel();  // what was handed over meanwhile goes now
        thread_.reset();
        if (waited != WAIT_OBJECT_0) {
            Trace(L"left running");
            return false;
        }
        return true;
    }

private:
    // Everything the thread touches; the thread holds a reference of its own.
    struct State {
        State(std::wstring name, Work work, std::function<void()> ring)
            : name(std::move(name)), work(std::move(work)), results(std::move(ring))
        {
        }

        void Run()
        {
            const HANDLE handles[2] = {exit.get(), wake.get()};
            for (;;) {
                const DWORD woken = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
                if (woken != WAIT_OBJECT_0 + 1 || exiting)
                    return;
                Pass();
            }
        }

        void Pass()
        {
            Request request;
            unsigned generation = 0;
            while (!exiting && NextRequest(request, generation)) {
                Result result;
                bool made = false;
                try {
                    made = work(request, result);
                } catch (...) {
                    made = false;
                }
                if (made && !exiting)
                    results.PushFor(generation, std::move(result));
            }
        }

        bool NextRequest(Request& out, unsigned& generation)
        {
            const CriticalSectionLock hold(lock);
            if (nextRequest >= requests.size())
                return false;
            out = requests[nextRequest++];
            generation = results.generation();
            return true;
        }

        void Cancel()
        {
            std::vector<Request> dropped;
            const CriticalSectionLock hold(lock);
            results.Clear();
            dropped.swap(requests);
            nextRequest = 0;
        }

        const std::wstring name;
        const Work work;
        HandoverQueue<Result> results;
        std::atomic<bool> exiting{false};
        // Guarded by lock (taken before the queue's own lock, never after it).
        CriticalSection lock;
        std::vector<Request> requests;
        size_t nextRequest = 0;
        // Unnamed auto-reset events: nothing outside the process wakes or stops the worker.
        UniqueHandle wake;
        UniqueHandle exit;
    };

    static DWORD WINAPI ThreadMain(void* reference)
    {
        const std::unique_ptr<std::shared_ptr<State>> state(static_cast<std::shared_ptr<State>*>(reference));
        return GuardedCall((*state)->name.c_str(), DWORD{0}, [&] {
            (*state)->Run();
            return DWORD{0};
        });
    }

    void Wake()
    {
        if (state_->wake)
            SetEvent(state_->wake.get());
    }

    void Trace(const wchar_t* what) const
    {
        OutputDebugStringW((L"******" + state_->name + L" " + what + L"******\r\n").c_str());
    }

    std::shared_ptr<State> state_;
    UniqueHandle thread_;
    bool suspended_ = false;
};
