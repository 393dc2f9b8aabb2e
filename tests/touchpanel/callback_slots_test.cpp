/*
 * Tests the table of callback slots by itself, with no device and no reader thread. Each test
 * fills a CallbackSlots, hands it sample reports on the test's own thread and compares the
 * callback numbers in the delivery log with the expected order. That log is shared by the whole
 * program and outlives a test, so each test empties it first.
 */
#include <gtest/gtest.h>

#include "callback_recorder.h"
#include "touchpanel/callback_slots.h"

namespace {

TouchReport SampleReport(uint8_t base)
{
    const Bytes bytes = CountingReport(base);
    TouchReport report;
    std::memcpy(&report, bytes.data(), sizeof report);
    return report;
}

std::vector<int> Callers(const std::vector<Delivery>& log)
{
    std::vector<int> ids;
    for (const auto& delivery : log)
        ids.push_back(delivery.callback);
    return ids;
}

TEST(CallbackSlots, FiveSlotsInOrderAndTheSixthRefused)
{
    ResetDeliveries();
    CallbackSlots slots;
    const TouchReportCallback callbacks[] = {Record<0>, Record<1>, Record<0>, Record<3>, Record<4>, Record<5>};
    // The sixth Add answers 5, one past the last slot index 4: that number means refused, not
    // stored.
    const int expectedSlots[] = {0, 1, 2, 3, 4, 5};
    for (size_t i = 0; i < std::size(callbacks); ++i)
        EXPECT_EQ(slots.Add(callbacks[i]), expectedSlots[i]) << "registration " << i;

    slots.Deliver(SampleReport(0x20));
    const auto log = Deliveries();
    // The same function in two slots is called twice; the refused one never.
    EXPECT_EQ(Callers(log), (std::vector<int>{0, 1, 0, 3, 4}));
    for (const auto& delivery : log)
        EXPECT_EQ(delivery.report, CountingReport(0x20)) << "callback " << delivery.callback;
}

TEST(CallbackSlots, ThrowingCallbackLosesItsSlotOnly)
{
    // One throw is allowed: the first report logs 0, which throws, then 1; the second logs only 1.
    ResetDeliveries(1);
    CallbackSlots slots;
    ASSERT_EQ(slots.Add(RecordThenThrow<0>), 0);
    ASSERT_EQ(slots.Add(Record<1>), 1);

    slots.Deliver(SampleReport(0x01));
    slots.Deliver(SampleReport(0x02));
    EXPECT_EQ(Callers(Deliveries()), (std::vector<int>{0, 1, 1}));
    // The freed slot is the first empty one again.
    EXPECT_EQ(slots.Add(Record<2>), 0);
}

}  // namespace
