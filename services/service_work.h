// Service work: what a service client does on the network runs on a ServiceWorker, never on the
// GUI thread. A ServiceWorker is a RequestWorker of jobs whose cancel reaches the exchange in
// flight: each job gets a CancelToken of its own, linked to the worker's cancel (Cancel, the
// worker's end, the program's end), which the job hands to its exchanges (services/http_transport.h).
// A client's operations called inside a job run under the job's token (CurrentServiceJobToken),
// so the worker's cancel and the client's Cancel both end the job, and the next job starts clean.
//
// Bounds: a cancelled job ends within the time-out of the exchange step in flight
// (ExchangeEndBoundMs). Nothing waits for it on the GUI thread: a ServiceWorker's end cancels and
// leaves its thread to finish the job alone; StopServiceWork, at the program's end, cancels every
// job and waits for them all, up to its bound, before the libraries they use shut down.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "foundation/request_worker.h"
#include "services/http_transport.h"

class ServiceWorker {
public:
    // Runs on the worker thread; the token is raised when the job is no longer wanted. A job
    // reports by posting messages (the service notes); it owns (or shares) all it touches, since
    // it may outlive the worker and its owner.
    using Job = std::function<void(CancelToken&)>;

    explicit ServiceWorker(std::wstring name);
    // Cancels; never waits.
    ~ServiceWorker();
    ServiceWorker(const ServiceWorker&) = delete;
    ServiceWorker& operator=(const ServiceWorker&) = delete;

    // Queues the job after those waiting; false when the thread cannot start or the program is
    // ending.
    bool Post(Job job);
    // Cancels the job running and drops those waiting (any thread, never waits).
    void Cancel() { worker_.Cancel(); }
    // Cancels, then waits up to ms for the thread to end (never on the GUI thread); true when it
    // ended. Nothing can be posted afterwards.
    bool Stop(DWORD ms) { return worker_.Stop(ms); }

private:
    RequestWorker<Job, int> worker_;
};

// The token of the service job running on this thread; null off a service worker.
std::shared_ptr<CancelToken> CurrentServiceJobToken();

// How long the program's end waits for service jobs to end after their cancel.
constexpr DWORD ServiceStopMs = 8000;

// Cancels every service job and refuses new ones; waits up to boundMs for the jobs running to
// end. True when none runs any more: only then may the libraries they use be shut down.
bool StopServiceWork(DWORD boundMs);
