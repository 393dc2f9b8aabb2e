// Worker threads that work through a list of requests the GUI thread replaces at will and hand
// their results back through a HandoverQueue (foundation/handover_queue.h): one ring per batch,
// nothing locked while a request is worked on.
//
// This is the pattern a new worker copies (scene/image_loaders.h's page loader,
// foundation/thumb_loader.h's thumbnail loader and album/album_file_photos.cpp's slot-photo
// decoder are built on it):
// - The work function runs on a worker thread and makes pixels or bytes, never textures,
//   bitmaps the GUI thread draws, or windows. It gets a copy of its request, which carries ids
//   and paths, never pointers into GUI state.
// - Long work (an upload, an export) takes the Control as its third argument: it polls
//   Cancelled() between steps and returns false when it is set; work that blocks in a call
//   with a cancel of its own (a service exchange's CancelToken) links that cancel to the
//   request with LinkCancel for the call's duration; it hands progress over with
//   Report(), through the same queue and ring as the results, before its own result. The Result
//   type says which results are progress.
// - The GUI thread replaces the requests (Restart) whenever what it shows changes. With
//   Queued::Drop, results already queued and those of the requests being worked on are dropped,
//   and those requests' Controls say Cancelled; with Queued::Keep they stay, and the GUI thread
//   checks each against what it shows. Cancel and Stop cancel as Drop does.
// - The ring (a PostMessage to a window of the GUI thread) tells the GUI thread to TakeResults.
// - The GUI thread never waits for a result. What it needs at once it makes itself: TakeBack
//   returns a request the worker has not started yet, so that the asking thread works on it
//   (album/album_file_photos.cpp and viewer/viewer_photo.cpp do).
// - Bounds keep the worker from growing: beyond the requests bound Add refuses a request and
//   Restart keeps only the first ones (the caller does without the others, or does them itself);
//   while as many results as the results bound wait for the GUI thread or are being made, no
//   thread starts a request, and TakeResults wakes them again.
// - Stop never terminates a thread: a thread killed inside a decoder could leave its locks
//   held. One still busy after the timeout keeps its own reference to the state and ends alone.
// - No exception leaves the thread: a request whose work throws hands nothing over.
// - One thread by default: its results come in the order of their requests, and progress
//   reports in the order they were made. A worker whose requests stand alone (a card, a
//   thumbnail) runs on LoaderThreadCount() threads: each takes the next request when it is done
//   with its last, so results come in the order they are finished, and the work function must
//   share nothing with itself but what is locked. The results bound counts the results being
//   made, so it holds whatever the number of threads.
// - A worker whose results the GUI thread shows as they come (the loaders of cards and
//   thumbnails) runs its threads at LoaderPriority, below the GUI thread's: they take every core
//   while the GUI thread waits, and it takes one back at once for its frames.
#pragma once

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/guarded_call.h"
#include "foundation/handover_queue.h"
#include "foundation/win_handles.h"

// The most requests waiting for a worker and results waiting for the GUI thread (those being
// made count); 0 for no bound.
struct RequestWorkerBounds {
    size_t requests = 4096;
    size_t results = 256;
};

// The threads a worker of requests that stand alone may run on: one for each processor this
// process may run on, at least 1. The GUI thread mostly waits while they work; run at
// LoaderPriority, they leave it a core whenever it wakes.
inline unsigned LoaderThreadCount()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    unsigned cores = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
        for (; process; process &= process - 1)
            ++cores;
    }
    return cores > 0 ? cores : 1;
}
// The priority of such loader threads: below the GUI thread's (normal) priority.
constexpr int LoaderPriority = THREAD_PRIORITY_BELOW_NORMAL;

template <typename Request, typename Result>
class RequestWorker {
    struct State;

public:
    // What the work of one request may ask while it runs (worker thread).
    class Control {
    public:
        // While it lives, calls cancel once as soon as the request is no longer wanted (on the
        // thread that cancels it: Cancel, Restart or Stop), or at once when it already is not.
        // Its end waits for a call in progress, so cancel may use what the work owns.
        class CancelLink {
        public:
            CancelLink(const CancelLink&) = delete;
            CancelLink& operator=(const CancelLink&) = delete;
            ~CancelLink()
            {
                const CriticalSectionLock hold(state_.lock);
                state_.links.erase(std::remove(state_.links.begin(), state_.links.end(), this), state_.links.end());
            }

        private:
            friend class Control;
            friend struct State;
            CancelLink(State& state, unsigned generation, std::function<void()> cancel)
                : state_(state), generation_(generation), cancel_(std::move(cancel))
            {
                const CriticalSectionLock hold(state_.lock);
                if (state_.exiting || state_.results.generation() != generation_)
                    cancel_();
                else
                    state_.links.push_back(this);
            }
            State& state_;
            const unsigned generation_;
            const std::function<void()> cancel_;
        };
        // The link must not outlive the work's call.
        [[nodiscard]] CancelLink LinkCancel(std::function<void()> cancel) const
        {
            return CancelLink(state_, generation_, std::move(cancel));
        }

        // True once the request is no longer wanted: a Cancel, a Restart with Queued::Drop or a
        // Stop since the worker took it. Its result would be dropped; the work returns false.
        bool Cancelled() const { return state_.exiting || state_.results.generation() != generation_; }
        // Hands a progress result over now, ahead of the request's own result; false (nothing
        // handed over) once cancelled, or while the results waiting or being made leave no room
        // for it besides the one kept for the request's own result.
        bool Report(Result progress) const
        {
            if (Cancelled() || !state_.Reserve())
                return false;
            return state_.HandOver(generation_, std::move(progress));
        }

    private:
        friend class RequestWorker;
        Control(State& state, unsigned generation) : state_(state), generation_(generation) {}
        State& state_;
        const unsigned generation_;
    };

    // Makes the result of one request on a worker thread; false when there is nothing to hand
    // over.
    using Work = std::function<bool(const Request&, Result&, const Control&)>;
    // Work that runs to its end without looking at its Control.
    using PlainWork = std::function<bool(const Request&, Result&)>;
    enum class Queued { Keep, Drop };
    using Bounds = RequestWorkerBounds;

    // name shows in the debugger output; ring is called on a worker thread. threads (at least 1,
    // at most MAXIMUM_WAIT_OBJECTS) work on the requests side by side, at the given thread
    // priority.
    RequestWorker(std::wstring name, Work work, std::function<void()> ring, Bounds bounds = {}, unsigned threads = 1,
                  int priority = THREAD_PRIORITY_NORMAL)
        : state_(std::make_shared<State>(std::move(name), std::move(work), std::move(ring), bounds)),
          threadCount_(std::clamp<unsigned>(threads, 1, MAXIMUM_WAIT_OBJECTS)),
          priority_(priority)
    {
    }
    RequestWorker(std::wstring name, PlainWork work, std::function<void()> ring, Bounds bounds = {},
                  unsigned threads = 1, int priority = THREAD_PRIORITY_NORMAL)
        : RequestWorker(
              std::move(name),
              Work([work = std::move(work)](const Request& request, Result& result, const Control&) {
                  return work(request, result);
              }),
              std::move(ring), bounds, threads, priority)
    {
    }
    ~RequestWorker() { Stop(); }
    RequestWorker(const RequestWorker&) = delete;
    RequestWorker& operator=(const RequestWorker&) = delete;

    // Makes the threads, suspended until Resume when asked; false when none could be made (those
    // that could work alone).
    bool Start(bool suspended = false)
    {
        if (!threads_.empty())
            return true;
        for (unsigned i = 0; i < threadCount_; ++i) {
            auto* reference = new std::shared_ptr<State>(state_);
            UniqueHandle thread(
                CreateThread(nullptr, 0, ThreadMain, reference, suspended ? CREATE_SUSPENDED : 0, nullptr));
            if (!thread) {
                delete reference;
                break;
            }
            if (priority_ != THREAD_PRIORITY_NORMAL)
                SetThreadPriority(thread.get(), priority_);
            threads_.push_back(std::move(thread));
        }
        suspended_ = suspended;
        return !threads_.empty();
    }

    void Resume()
    {
        if (std::exchange(suspended_, false)) {
            for (const UniqueHandle& thread : threads_)
                ResumeThread(thread.get());
        }
    }

    // How many threads work on the requests (0 before Start).
    size_t ThreadCount() const { return threads_.size(); }

    // Replaces the requests and wakes the threads; the requests being worked on are finished
    // first (cancelled with Queued::Drop). False when the requests bound left some out: the
    // first ones are kept.
    bool Restart(std::vector<Request> requests, Queued queued)
    {
        const size_t bound = state_->bounds.requests;
        const bool all = bound == 0 || requests.size() <= bound;
        const auto end = all ? requests.end() : requests.begin() + static_cast<std::ptrdiff_t>(bound);
        {
            std::deque<Request> dropped;
            const CriticalSectionLock hold(state_->lock);
            if (queued == Queued::Drop) {
                state_->results.Clear();
                state_->CallCancelLinks();
            }
            dropped.swap(state_->requests);
            state_->requests.assign(std::make_move_iterator(requests.begin()),
                                    std::make_move_iterator(end));
            state_->ready.WakeAll();
        }
        return all;
    }

    // Adds one request after those waiting; false (not added) when the requests bound is reached.
    bool Add(Request request)
    {
        const CriticalSectionLock hold(state_->lock);
        if (state_->bounds.requests && state_->requests.size() >= state_->bounds.requests)
            return false;
        state_->requests.push_back(std::move(request));
        state_->ready.WakeOne();
        return true;
    }

    // Takes the last waiting request which accepts back, so that the caller works on it itself;
    // false when the worker has started or finished every such request (any thread).
    template <typename Which>
    bool TakeBack(Which which, Request& out)
    {
        const CriticalSectionLock hold(state_->lock);
        std::deque<Request>& waiting = state_->requests;
        for (auto at = waiting.rbegin(); at != waiting.rend(); ++at) {
            if (which(*at)) {
                out = std::move(*at);
                waiting.erase(std::next(at).base());
                return true;
            }
        }
        return false;
    }

    // Drops the requests, the queued results and the results being made.
    void Cancel() { state_->Cancel(); }

    // Everything handed over since the last take, oldest first (GUI thread).
    std::vector<Result> TakeResults()
    {
        std::vector<Result> taken = state_->results.TakeAll();
        if (state_->bounds.results && !taken.empty())
            state_->WakeAll();  // threads may wait for room
        return taken;
    }

    // Asks the threads to end and waits up to timeoutMs for them; true when they all ended.
    bool Stop(DWORD timeoutMs = 6000)
    {
        state_->exiting = true;
        state_->Cancel();
        state_->WakeAll();
        if (threads_.empty())
            return true;
        Resume();  // threads that never ran see the exit at once
        std::vector<HANDLE> handles;
        for (const UniqueHandle& thread : threads_)
            handles.push_back(thread.get());
        const auto waitAll = [&handles](DWORD ms) {
            return WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), TRUE, ms);
        };
        // The wait is cut in two so that a slow request shows in the debugger output.
        constexpr DWORD StepMs = 3000;
        DWORD waited = waitAll(std::min(timeoutMs, StepMs));
        if (waited == WAIT_TIMEOUT && timeoutMs > StepMs) {
            Trace(L"still busy");
            waited = waitAll(timeoutMs - StepMs);
        }
        state_->Cancel();  // what was handed over meanwhile goes now
        threads_.clear();
        if (waited == WAIT_TIMEOUT || waited == WAIT_FAILED) {
            Trace(L"left running");
            return false;
        }
        return true;
    }

private:
    // Everything the threads touch; each thread holds a reference of its own.
    struct State {
        State(std::wstring name, Work work, std::function<void()> ring, Bounds bounds)
            : name(std::move(name)), work(std::move(work)), bounds(bounds), results(std::move(ring))
        {
        }

        // One thread's life: the next request, its work, its result handed over, until Stop.
        void Run()
        {
            Request request;
            unsigned generation = 0;
            while (NextRequest(request, generation)) {
                const Control control(*this, generation);
                Result result;
                bool made = false;
                try {
                    made = work(request, result, control);
                } catch (...) {
                    made = false;
                }
                if (made && !exiting)
                    HandOver(generation, std::move(result));
                else
                    GiveBackRoom(true);
            }
        }

        // Sleeps until a request waits and its result has room under the results bound, then
        // takes it and keeps that room; false once the worker is stopping.
        bool NextRequest(Request& out, unsigned& generation)
        {
            const CriticalSectionLock hold(lock);
            while (!exiting && (requests.empty() || !HasRoom()))
                ready.Sleep(lock);
            if (exiting)
                return false;
            out = std::move(requests.front());
            requests.pop_front();
            generation = results.generation();
            ++reserved;
            return true;
        }

        // Keeps room for one more result under the results bound; false when there is none.
        bool Reserve()
        {
            const CriticalSectionLock hold(lock);
            if (!HasRoom())
                return false;
            ++reserved;
            return true;
        }

        // Queues a result in the room kept for it; stale, it queues nothing and the room is free.
        bool HandOver(unsigned generation, Result&& result)
        {
            const bool queued = results.PushFor(generation, std::move(result));
            GiveBackRoom(!queued);
            return queued;
        }

        // The room kept for a result is given back: taken by the result queued, or free for
        // another request.
        void GiveBackRoom(bool freed)
        {
            const CriticalSectionLock hold(lock);
            --reserved;
            if (freed)
                ready.WakeOne();
        }

        // True when one more result fits under the results bound beside those waiting and those
        // being made (lock held).
        bool HasRoom() const { return bounds.results == 0 || results.size() + reserved < bounds.results; }

        // Wakes every thread to look again (room made, stopping).
        void WakeAll()
        {
            const CriticalSectionLock hold(lock);
            ready.WakeAll();
        }

        void Cancel()
        {
            std::deque<Request> dropped;
            const CriticalSectionLock hold(lock);
            results.Clear();
            dropped.swap(requests);
            CallCancelLinks();
        }

        // Calls and forgets the links of the requests no longer wanted (lock held).
        void CallCancelLinks()
        {
            const unsigned current = results.generation();
            for (size_t i = 0; i < links.size();) {
                typename Control::CancelLink* link = links[i];
                if (exiting || link->generation_ != current) {
                    links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
                    GuardedCall(L"CancelLink", [link] { link->cancel_(); });
                } else {
                    ++i;
                }
            }
        }

        const std::wstring name;
        const Work work;
        const Bounds bounds;
        HandoverQueue<Result> results;
        std::atomic<bool> exiting{false};
        // Guarded by lock (taken before the queue's own lock, never after it); the threads sleep
        // on ready while there is nothing they may start.
        CriticalSection lock;
        ConditionVariable ready;
        std::deque<Request> requests;
        size_t reserved = 0;  // results being made or reported, kept room for under the bound
        std::vector<typename Control::CancelLink*> links;  // of the requests being worked on
    };

    static DWORD WINAPI ThreadMain(void* reference)
    {
        const std::unique_ptr<std::shared_ptr<State>> state(static_cast<std::shared_ptr<State>*>(reference));
        return GuardedCall((*state)->name.c_str(), DWORD{0}, [&] {
            (*state)->Run();
            return DWORD{0};
        });
    }

    void Trace(const wchar_t* what) const
    {
        OutputDebugStringW((L"******" + state_->name + L" " + what + L"******\r\n").c_str());
    }

    std::shared_ptr<State> state_;
    const unsigned threadCount_;
    const int priority_;
    std::vector<UniqueHandle> threads_;
    bool suspended_ = false;
};
