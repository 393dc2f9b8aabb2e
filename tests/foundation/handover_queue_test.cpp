// The hand-over of results from a worker thread to the GUI thread.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/handover_queue.h"

namespace {

// Keeps a broken queue from hanging the test program.
constexpr DWORD HangGuardMs = 10000;

TEST(HandoverQueue, ScriptsOfPushesTakesAndClears)
{
    // A script, one character a step: a digit pushes it, 't' takes everything, 'c' clears, 's'
    // pushes 9 for the generation before the last clear (a result asked for before it).
    struct Row {
        const char* what;
        size_t bound;
        const char* script;
        std::vector<std::vector<int>> takes;
        int rings;
    };
    const Row rows[] = {
        {"one ring per batch, everything taken at once", 0, "123t45t", {{1, 2, 3}, {4, 5}}, 2},
        {"a take empties the queue and the next push rings again", 0, "1tt2t", {{1}, {}, {2}}, 2},
        {"the bound drops the oldest without ringing again", 3, "12345t6t", {{3, 4, 5}, {6}}, 2},
        {"a bound of one keeps the latest", 1, "123t", {{3}}, 1},
        {"a clear drops what waits and what was asked for before it", 0, "12cs3t", {{3}}, 2},
        {"what was asked for after the clear is kept", 0, "c4s5t", {{4, 5}}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.what << " (" << row.script << ")");
        int rings = 0;
        HandoverQueue<int> queue([&rings] { ++rings; }, row.bound);
        unsigned before = queue.generation();
        std::vector<std::vector<int>> takes;
        for (const char* step = row.script; *step; ++step) {
            if (*step == 't') {
                takes.push_back(queue.TakeAll());
            } else if (*step == 'c') {
                before = queue.generation();
                EXPECT_EQ(queue.Clear(), before + 1);
            } else if (*step == 's') {
                EXPECT_FALSE(queue.PushFor(before, 9));
            } else {
                EXPECT_TRUE(queue.PushFor(queue.generation(), *step - '0'));
            }
        }
        EXPECT_EQ(takes, row.takes);
        EXPECT_EQ(rings, row.rings);
    }
}

// A worker pushes while the GUI thread takes on every ring: every result arrives, in order, and
// a pause of the taker costs one ring however many results queue up meanwhile.
TEST(HandoverQueue, RingsOncePerBatchAcrossTwoThreads)
{
    const UniqueHandle rang(CreateSemaphoreW(nullptr, 0, LONG_MAX, nullptr));
    std::atomic<int> rings{0};
    HandoverQueue<int> queue([&] {
        ++rings;
        ReleaseSemaphore(rang.get(), 1, nullptr);
    });

    // The taker waits: five pushes from the worker ring once.
    std::thread([&queue] {
        for (int k = 0; k < 5; ++k)
            queue.Push(k);
    }).join();
    EXPECT_EQ(rings, 1);
    ASSERT_EQ(WaitForSingleObject(rang.get(), HangGuardMs), WAIT_OBJECT_0);
    EXPECT_EQ(queue.TakeAll(), (std::vector<int>{0, 1, 2, 3, 4}));

    // Pushes and takes interleaved: no result is left waiting without a ring.
    constexpr int Count = 2000;
    std::thread worker([&queue] {
        for (int k = 0; k < Count; ++k)
            queue.Push(k);
    });
    std::vector<int> received;
    while (received.size() < static_cast<size_t>(Count) &&
           WaitForSingleObject(rang.get(), HangGuardMs) == WAIT_OBJECT_0) {
        for (int value : queue.TakeAll())
            received.push_back(value);
    }
    worker.join();
    ASSERT_EQ(received.size(), static_cast<size_t>(Count));
    for (int k = 0; k < Count; ++k)
        ASSERT_EQ(received[k], k) << "result " << k;
}

}  // namespace
