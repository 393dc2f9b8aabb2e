// The worker every loader is built on: long work sees a cancel mid-way and stops, progress
// arrives before its request's result, the bounds hold, requests not started can be taken back,
// and a stop ends the thread.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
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

// Work that runs until it is cancelled or told to finish: it says when it has begun and whether
// it saw the cancel.
struct LongWork {
    UniqueHandle begun = ManualEvent();
    UniqueHandle finish = ManualEvent();
    UniqueHandle sawCancel = ManualEvent();

    bool operator()(const int& request, int& result, const Worker::Control& control)
    {
        SetEvent(begun.get());
        for (;;) {
            if (control.Cancelled()) {
                SetEvent(sawCancel.get());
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
            EXPECT_TRUE(Signalled(work.sawCancel)) << "the work saw the cancel";
        } else {
            SetEvent(work.finish.get());
            const std::vector<int> taken = TakeUntil(worker, rang, 1);
            ASSERT_FALSE(taken.empty());
            EXPECT_EQ(taken.front(), 1) << "the work ran to its end";
            EXPECT_FALSE(Signalled(work.sawCancel, 0));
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
    const UniqueHandle rang(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    Worker worker(L"test worker", Echo,
                  [&rang] { SetEvent(rang.get()); }, Worker::Bounds{0, 1});
    ASSERT_TRUE(worker.Start(true));
    for (int r = 1; r <= 3; ++r)
        worker.Add(r);
    worker.Resume();
    ASSERT_TRUE(Signalled(rang));
    // The first result fills the queue: the others are not started and can still be taken back.
    int back = 0;
    EXPECT_TRUE(worker.TakeBack([](int r) { return r == 2; }, back));
    EXPECT_EQ(worker.TakeResults(), std::vector<int>{1});
    EXPECT_EQ(TakeUntil(worker, rang, 1), std::vector<int>{3}) << "the take made room for the rest";
}

}  // namespace
