// The worker every loader is built on: long work sees a cancel mid-way (and the cancel it linked
// is called) and stops, progress arrives before its request's result, the bounds hold, requests
// not started can be taken back, and a stop ends the thread; on several threads each request is
// answered once, stale results never arrive, a stop ends them all and the results bound still
// holds.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "foundation/request_worker.h"
#include "foundation/win_handles.h"

namespace {

// Keeps a broken worker from hanging the test program; never a measure of speed.
constexpr DWORD HangGuardMs = 20000;

using Worker = RequestWorker<int, int>;

UniqueHandle ManualEvent() { return UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr)); }

bool Signalled(const UniqueHandle& event, DWORD ms = HangGuardMs)
{
    return WaitForSingleObject(event.get(), ms) == WAIT_OBJECT_0;
}

// Waits for a ring, then takes everything handed over until count results have come.
std::vector<int> TakeUntil(Worker& worker, const UniqueHandle& rang, size_t count)
{
    std::vector<int> taken;
    while (taken.size() < count && Signalled(rang)) {
        for (int result : worker.TakeResults())
            taken.push_back(result);
    }
    return taken;
}

// Work that runs until it is cancelled or told to finish: it says when it has begun, whether
// it saw the cancel, whether the cancel it linked was called, and whether a link made after the
// cancel was called at once.
struct LongWork {
    UniqueHandle begun = ManualEvent();
    UniqueHandle finish = ManualEvent();
    UniqueHandle sawCancel = ManualEvent();
    UniqueHandle linkCalled = ManualEvent();
    UniqueHandle lateLinkCalled = ManualEvent();

    bool operator()(const int& request, int& result, const Worker::Control& control)
    {
        const auto link = control.LinkCancel([this] { SetEvent(linkCalled.get()); });
        SetEvent(begun.get());
        for (;;) {
            if (control.Cancelled()) {
                SetEvent(sawCancel.get());
                const auto late = control.LinkCancel([this] { SetEvent(lateLinkCalled.get()); });
                return false;
            }
            if (WaitForSingleObject(finish.get(), 1) == WAIT_OBJECT_0)
                break;
        }
        result = request;
        return true;
    }
};

TEST(RequestWorker, LongWorkSeesWhatCancelsItMidWay)
{
    struct Row {
        const char* what;
        std::function<void(Worker&)> act;
        bool cancels;
    };
    const Row rows[] = {
        {"Cancel", [](Worker& w) { w.Cancel(); }, true},
        {"a Restart that drops the queued results", [](Worker& w) { w.Restart({2}, Worker::Queued::Drop); }, true},
        {"Stop", [](Worker& w) { EXPECT_TRUE(w.Stop()) << "the thread ended"; }, true},
        {"a Restart that keeps them", [](Worker& w) { w.Restart({}, Worker::Queued::Keep); }, false},
        {"an Add", [](Worker& w) { w.Add(3); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LongWork work;
        const UniqueHandle rang(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        Worker worker(
            L"test worker", [&work](const int& r, int& out, const Worker::Control& c) { return work(r, out, c); },
            [&rang] { SetEvent(rang.get()); });
        ASSERT_TRUE(worker.Start());
        worker.Add(1);
        ASSERT_TRUE(Signalled(work.begun));
        row.act(worker);
        if (row.cancels) {
            EXPECT_TRUE(Signalled(work.linkCalled, 0)) << "the linked cancel was called by the cancelling call";
            EXPECT_TRUE(Signalled(work.sawCancel)) << "the work saw the cancel";
            EXPECT_TRUE(Signalled(work.lateLinkCalled)) << "a link made after the cancel was called at once";
        } else {
            SetEvent(work.finish.get());
            const std::vector<int> taken = TakeUntil(worker, rang, 1);
            ASSERT_FALSE(taken.empty());
            EXPECT_EQ(taken.front(), 1) << "the work ran to its end";
            EXPECT_FALSE(Signalled(work.sawCancel, 0));
            EXPECT_FALSE(Signalled(work.linkCalled, 0));
        }
        SetEvent(work.finish.get());
        EXPECT_TRUE(worker.Stop());
        EXPECT_TRUE(worker.TakeResults().empty()) << "nothing is left after the stop";
    }
}

bool Echo(const int& request, int& result)
{
    result = request;
    return true;
}

// Work that reports its request's tenths as progress, then the request itself.
bool ReportTenths(const int& request, int& result, const Worker::Control& control)
{
    for (int step = 1; step <= 3; ++step)
        control.Report(request * 10 + step);
    result = request * 10 + 9;
    return true;
}

TEST(RequestWorker, ProgressArrivesBeforeItsResultAndWithinTheBound)
{
    // How much progress fits under a bound depends on how quickly the GUI thread takes; the
    // order never does. Rows without an exact list check the order and the bound only.
    struct Row {
        const char* what;
        size_t resultsBound;
        std::vector<int> exactly;
    };
    const Row rows[] = {
        {"no bound: all progress, each request's before its result", 0, {11, 12, 13, 19, 21, 22, 23, 29}},
        {"a bound of three keeps room for the result", 3, {}},
        {"a bound of one leaves no room for progress", 1, {19, 29}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const UniqueHandle rang(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        Worker worker(L"test worker", ReportTenths, [&rang] { SetEvent(rang.get()); },
                      Worker::Bounds{0, row.resultsBound});
        // The thread starts suspended so that both requests wait before it runs.
        ASSERT_TRUE(worker.Start(true));
        worker.Add(1);
        worker.Add(2);
        worker.Resume();
        std::vector<int> taken;
        while ((taken.empty() || taken.back() != 29) && Signalled(rang)) {
            const std::vector<int> take = worker.TakeResults();
            if (row.resultsBound) {
                EXPECT_LE(take.size(), row.resultsBound) << "more waited than the bound allows";
            }
            taken.insert(taken.end(), take.begin(), take.end());
        }
        // Requests run one after the other and report their tenths in order: ascending.
        EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end()));
        EXPECT_EQ(std::count(taken.begin(), taken.end(), 19), 1);
        EXPECT_EQ(std::count(taken.begin(), taken.end(), 29), 1);
        if (!row.exactly.empty()) {
            EXPECT_EQ(taken, row.exactly);
        }
    }
}

TEST(RequestWorker, TheRequestsBoundRefusesMoreAndTakeBackReturnsTheLastWaiting)
{
    // A worker never started keeps its requests waiting, so what waits is known exactly.
    Worker worker(L"test worker", Echo, nullptr,
                  Worker::Bounds{3, 0});
    EXPECT_FALSE(worker.Restart({1, 2, 3, 4, 5}, Worker::Queued::Drop)) << "two were left out";
    EXPECT_FALSE(worker.Add(6));
    int back = 0;
    EXPECT_TRUE(worker.TakeBack([](int r) { return r % 2 == 1; }, back));
    EXPECT_EQ(back, 3) << "the last odd one waiting";
    EXPECT_TRUE(worker.Add(7)) << "taking back made room";
    std::vector<int> waiting;
    while (worker.TakeBack([](int) { return true; }, back))
        waiting.insert(waiting.begin(), back);
    EXPECT_EQ(waiting, (std::vector<int>{1, 2, 7}));
    EXPECT_TRUE(worker.Restart({1, 2, 3}, Worker::Queued::Keep));
}

TEST(RequestWorker, AFullResultsQueueHoldsTheWorkerUntilTheGuiThreadTakes)
{
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const UniqueHandle rang(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        Worker worker(L"test worker", Echo, [&rang] { SetEvent(rang.get()); }, Worker::Bounds{0, 1}, threads);
        ASSERT_TRUE(worker.Start(true));
        for (int r = 1; r <= 3; ++r)
            worker.Add(r);
        worker.Resume();
        ASSERT_TRUE(Signalled(rang));
        // The first result fills the queue: the others are not started, by any thread, and can
        // still be taken back.
        int back = 0;
        EXPECT_TRUE(worker.TakeBack([](int r) { return r == 2; }, back));
        EXPECT_EQ(worker.TakeResults(), std::vector<int>{1});
        EXPECT_EQ(TakeUntil(worker, rang, 1), std::vector<int>{3}) << "the take made room for the rest";
    }
}

// ---- Several threads ------------------------------------------------------------------------

constexpr unsigned Threads = 4;

// Work that waits at a gate, looking for a cancel meanwhile, and counts the requests taken, the
// most that ran at once and those that saw a cancel.
struct GatedWork {
    UniqueHandle gate = ManualEvent();
    UniqueHandle started{CreateSemaphoreW(nullptr, 0, 100000, nullptr)};
    std::atomic<int> taken{0};
    std::atomic<int> running{0};
    std::atomic<int> mostRunning{0};
    std::atomic<int> cancelled{0};

    Worker::Work Function()
    {
        return [this](const int& request, int& result, const Worker::Control& control) {
            ++taken;
            const int now = ++running;
            for (int most = mostRunning; now > most && !mostRunning.compare_exchange_weak(most, now);) {
            }
            ReleaseSemaphore(started.get(), 1, nullptr);
            bool wanted = true;
            while (wanted && WaitForSingleObject(gate.get(), 1) == WAIT_TIMEOUT)
                wanted = !control.Cancelled();
            --running;
            if (!wanted || control.Cancelled()) {
                ++cancelled;
                return false;
            }
            result = request;
            return true;
        };
    }
    // Waits until count more requests were started; false after the hang guard.
    bool WaitStarted(unsigned count)
    {
        for (unsigned k = 0; k < count; ++k)
            if (!Signalled(started))
                return false;
        return true;
    }
    void Open() { SetEvent(gate.get()); }
};

std::vector<int> Range(int first, int count)
{
    std::vector<int> numbers(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        numbers[static_cast<size_t>(k)] = first + k;
    return numbers;
}

std::vector<int> Sorted(std::vector<int> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

TEST(RequestWorker, ManyRequestsOnSeveralThreadsAreEachAnsweredOnce)
{
    GatedWork work;
    const UniqueHandle rang(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    Worker worker(L"test worker", work.Function(), [&rang] { SetEvent(rang.get()); }, {}, Threads);
    ASSERT_TRUE(worker.Start());
    EXPECT_EQ(worker.ThreadCount(), Threads);
    worker.Restart(Range(0, 300), Worker::Queued::Drop);
    ASSERT_TRUE(work.WaitStarted(Threads)) << "every thread took a request";
    EXPECT_EQ(work.taken, static_cast<int>(Threads)) << "and only one each while it works";
    work.Open();
    EXPECT_EQ(Sorted(TakeUntil(worker, rang, 300)), Range(0, 300));
    EXPECT_EQ(work.taken, 300);
    EXPECT_EQ(work.mostRunning, static_cast<int>(Threads));
    EXPECT_TRUE(worker.Stop());
}

TEST(RequestWorker, ARestartOnSeveralThreadsDropsOrKeepsWhatTheyWereMaking)
{
    const struct {
        const char* what;
        Worker::Queued queued;
        std::vector<int> arrive;
        int cancelled;
    } rows[] = {
        {"dropped: only the new requests' results arrive", Worker::Queued::Drop, Range(0, 20), Threads},
        {"kept: the results being made arrive too", Worker::Queued::Keep, Sorted([] {
             std::vector<int> both = Range(0, 20);
             const std::vector<int> old = Range(100, Threads);
             both.insert(both.end(), old.begin(), old.end());
             return both;
         }()),
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        GatedWork work;
        const UniqueHandle rang(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        Worker worker(L"test worker", work.Function(), [&rang] { SetEvent(rang.get()); }, {}, Threads);
        ASSERT_TRUE(worker.Start());
        worker.Restart(Range(100, 50), Worker::Queued::Drop);
        ASSERT_TRUE(work.WaitStarted(Threads));
        worker.Restart(Range(0, 20), row.queued);
        work.Open();
        EXPECT_EQ(Sorted(TakeUntil(worker, rang, row.arrive.size())), row.arrive);
        // The new requests may all be answered by threads that saw the restart first, while the
        // others still wait to look: the counts are read once every thread has ended.
        EXPECT_TRUE(worker.Stop());
        EXPECT_TRUE(worker.TakeResults().empty());
        EXPECT_EQ(work.cancelled, row.cancelled);
        EXPECT_EQ(work.taken, static_cast<int>(Threads) + 20) << "the old requests waiting were never started";
    }
}

TEST(RequestWorker, StopEndsEveryThreadInTheMiddleOfItsRequest)
{
    GatedWork work;
    std::atomic<int> rings{0};
    Worker worker(L"test worker", work.Function(), [&rings] { ++rings; }, {}, Threads);
    ASSERT_TRUE(worker.Start());
    worker.Restart(Range(0, 100), Worker::Queued::Drop);
    ASSERT_TRUE(work.WaitStarted(Threads));
    EXPECT_TRUE(worker.Stop()) << "every thread ended";
    EXPECT_EQ(work.cancelled, static_cast<int>(Threads)) << "each saw the stop in its request";
    EXPECT_EQ(work.taken, static_cast<int>(Threads)) << "and started no other";
    EXPECT_TRUE(worker.TakeResults().empty());
    EXPECT_EQ(rings, 0);
}

TEST(RequestWorker, TheResultsBoundCountsTheResultsBeingMadeOnEveryThread)
{
    constexpr size_t Bound = 2;
    GatedWork work;
    work.Open();
    const UniqueHandle rang(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    Worker worker(L"test worker", work.Function(), [&rang] { SetEvent(rang.get()); }, Worker::Bounds{0, Bound},
                  Threads);
    ASSERT_TRUE(worker.Start());
    worker.Restart(Range(0, 200), Worker::Queued::Drop);
    std::vector<int> taken;
    while (taken.size() < 200 && Signalled(rang)) {
        const std::vector<int> take = worker.TakeResults();
        EXPECT_LE(take.size(), Bound) << "more waited than the bound allows";
        taken.insert(taken.end(), take.begin(), take.end());
    }
    EXPECT_EQ(Sorted(taken), Range(0, 200));
    EXPECT_LE(work.mostRunning, static_cast<int>(Bound)) << "more were being made than the bound has room for";
    EXPECT_TRUE(worker.Stop());
}

}  // namespace
