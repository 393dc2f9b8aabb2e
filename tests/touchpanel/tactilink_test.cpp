// The library's exports, linked statically, against scripted panels.
#include <gtest/gtest.h>

#include "callback_recorder.h"
#include "touchpanel/tactilink.h"

namespace {

// The vendor, product and touch report id keep their defaults, so the search accepts this panel
// whenever its length is enough.
FakePanelSetup PanelSpec(uint16_t inputReportLength)
{
    FakePanelSetup setup;
    setup.inputReportLength = inputReportLength;
    return setup;
}

// A fresh library state per test, reading from `transport`.
class Tactilink : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDeliveries();
        UseHidTransport(&transport);
        AttachTactilink();
    }
    void TearDown() override
    {
        // Detaching comes first because it ends the reader and closes its device; only then may
        // the transport be taken away.
        DetachTactilink(false);
        UseHidTransport(nullptr);
    }
    // Starts over with an empty library (no panel, no callbacks).
    void Reload()
    {
        // The reader is gone before the log is cleared, so no late delivery can land in the
        // emptied log.
        DetachTactilink(false);
        ResetDeliveries();
        AttachTactilink();
    }

    // A member of the fixture, so it is still alive when TearDown detaches the library.
    FakeHidTransport transport;
};

TEST_F(Tactilink, NoPanelMeansNoThreadAndFailingExports)
{
    // The product id stays that of the panel, so only the vendor tells the two apart.
    FakePanelSetup mouse;
    mouse.vendorId = 0x045E;
    const auto other = transport.Add(mouse);

    EXPECT_EQ(StartDevice(), 0);
    EXPECT_FALSE(TactilinkReaderRunning());
    EXPECT_EQ(other->OpenHandles(), 0);
    EXPECT_EQ(SetCallBack(Record<0>), 0);
    EXPECT_EQ(SetTouchMode(0x01), 0);
    EXPECT_TRUE(other->Features().empty());
    // The fixture derives from testing::Test, so without the leading :: the name would mean that
    // class and not the export.
    EXPECT_EQ(::Test(), 16);
}

TEST_F(Tactilink, WithoutLibraryStateOnlyTestAnswers)
{
    // A usable panel is present, so the zeros below come from the missing library state and not
    // from an empty search.
    transport.Add(PanelSpec(16));
    // TearDown detaches a second time, so detaching must also work when there is no state.
    DetachTactilink(false);  // as after a failed allocation at load
    EXPECT_EQ(StartDevice(), 0);
    EXPECT_FALSE(TactilinkReaderRunning());
    EXPECT_EQ(SetCallBack(Record<0>), 0);
    EXPECT_EQ(SetTouchMode(0x01), 0);
    EXPECT_EQ(::Test(), 16);
    EXPECT_EQ(transport.OpenHandles(), 0);
}

TEST_F(Tactilink, ReportsReachEveryCallbackByteForByteInSlotOrder)
{
    const Bytes shortRepacked = {FakeTouchReportId, 0x41, 0, 0x42, 0x43, 0x44, 0x45, 0x46,
                                 0x47, 0, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D};
    const struct {
        const char* name;
        uint16_t inputReportLength;
        Bytes sent;
        Bytes delivered;
    } cases[] = {
        {"16-byte reports", 16, CountingReport(0x10), CountingReport(0x10)},
        {"14-byte reports", 14, CountingReport(0x40, 14), shortRepacked},
        {"64-byte reports", 64, CountingReport(0x80, 64), CountingReport(0x80)},
    };
    const TouchReportCallback callbacks[] = {Record<0>, Record<1>, Record<2>, Record<3>, Record<4>};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Reload();
        FakeHidTransport local;
        // Each row has its own transport, set before StartDevice so that the search sees this
        // row's panel only.
        UseHidTransport(&local);
        const auto panel = local.Add(PanelSpec(row.inputReportLength));
        ASSERT_EQ(StartDevice(), 1);
        for (int slot = 0; slot < 5; ++slot)
            ASSERT_EQ(SetCallBack(callbacks[slot]), slot);
        EXPECT_EQ(SetCallBack(Record<5>), 5);

        panel->PushReport(row.sent);
        panel->PushReport(row.sent);
        // Deliveries happen on the reader thread; reading the log before the panel is idle could
        // miss some.
        ASSERT_TRUE(panel->WaitUntilIdle());
        const auto log = Deliveries();
        // Two reports to five callbacks make 10 entries. The i % 5 below means that the first
        // report reached all five before the second reached any.
        ASSERT_EQ(log.size(), 10u);
        for (size_t i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i].callback, int(i % 5)) << "delivery " << i;
            EXPECT_EQ(log[i].report, row.delivered) << "delivery " << i;
        }
        DetachTactilink(false);  // before `local` goes
        AttachTactilink();
    }
}

TEST_F(Tactilink, LongReportPanelIsPreferred)
{
    // The short panel comes first in the enumeration. That the second one is opened shows that 16
    // bytes are looked for on all interfaces before 14 are accepted.
    const auto shortPanel = transport.Add(PanelSpec(14));
    const auto longPanel = transport.Add(PanelSpec(16));
    ASSERT_EQ(StartDevice(), 1);
    EXPECT_EQ(shortPanel->OpenHandles(), 0);
    EXPECT_EQ(longPanel->OpenHandles(), 1);
    ASSERT_EQ(SetCallBack(Record<0>), 0);

    longPanel->PushReport(CountingReport(0x30));
    ASSERT_TRUE(longPanel->WaitUntilIdle());
    const auto log = Deliveries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].report, CountingReport(0x30));  // status bytes 2 and 9 kept
}

TEST_F(Tactilink, ThrowingCallbackIsRemovedAndTheReaderGoesOn)
{
    const auto panel = transport.Add(PanelSpec(16));
    ASSERT_EQ(StartDevice(), 1);
    ResetDeliveries(1);
    ASSERT_EQ(SetCallBack(RecordThenThrow<0>), 0);
    ASSERT_EQ(SetCallBack(Record<1>), 1);

    panel->PushReport(CountingReport(0x01));
    panel->PushReport(CountingReport(0x02));
    ASSERT_TRUE(panel->WaitUntilIdle());
    const auto log = Deliveries();
    // The first report leaves two entries, since the throwing callback records before it throws;
    // the second report leaves one.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].callback, 0);
    EXPECT_EQ(log[1].callback, 1);
    EXPECT_EQ(log[2].callback, 1);
    EXPECT_EQ(log[2].report, CountingReport(0x02));
    EXPECT_TRUE(TactilinkReaderRunning());
    EXPECT_EQ(SetCallBack(Record<2>), 0);  // the slot is free again
}

TEST_F(Tactilink, TouchModeSendsTheFeatureReport)
{
    // A refused mode and a failed send both answer 0, and the feature log tells them apart: 0x81
    // on the short panel is never sent, while the failing send is logged before the fake reports
    // its failure.
    const struct {
        const char* name;
        uint16_t inputReportLength;
        bool featureOk;
        uint8_t mode;
        int result;
        bool sent;
    } cases[] = {
        {"0x81 on a 16-byte panel", 16, true, 0x81, 1, true},
        {"0x81 on a 14-byte panel", 14, true, 0x81, 0, false},
        {"other mode on a 14-byte panel", 14, true, 0x02, 1, true},
        {"sending fails", 16, false, 0x01, 0, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Reload();
        FakeHidTransport local;
        UseHidTransport(&local);
        FakePanelSetup setup = PanelSpec(row.inputReportLength);
        setup.featureOk = row.featureOk;
        const auto panel = local.Add(setup);
        ASSERT_EQ(StartDevice(), 1);
        ASSERT_EQ(SetCallBack(Record<0>), 0);
        // Makes sure that a read is blocked when the mode changes. Otherwise the check for a
        // feature report sent during a read could pass by luck.
        ASSERT_TRUE(panel->WaitUntilIdle());

        EXPECT_EQ(SetTouchMode(row.mode), row.result);
        const auto features = panel->Features();
        if (row.sent)
            EXPECT_EQ(features, (std::vector<Bytes>{{0x06, row.mode, 0, 0, 0, 0, 0, 0, 0}}));
        else
            EXPECT_TRUE(features.empty());
        // The pending read has to end before the feature report goes out, so a mode change stops
        // the reader first.
        EXPECT_FALSE(panel->FeatureSentDuringRead());

        // A new reader runs and the callbacks are still registered.
        EXPECT_TRUE(TactilinkReaderRunning());
        // One delivery shows that a reader is running and the earlier registration survived. The
        // handle count of 1 shows that the panel was neither left closed nor opened twice.
        panel->PushReport(CountingReport(0x50, row.inputReportLength));
        ASSERT_TRUE(panel->WaitUntilIdle());
        EXPECT_EQ(Deliveries().size(), 1u);
        EXPECT_EQ(panel->OpenHandles(), 1);
        DetachTactilink(false);
        AttachTactilink();
    }
}

// The mode change waits for a callback in progress instead of cutting it off.
std::atomic<bool> InSlowCallback{false};
// Global, like the flag, because a callback receives nothing but the report and has no context to
// carry them.
UniqueHandle SlowCallbackEntered;

void __cdecl SlowCallback(TouchReport)
{
    // The flag is set before the event, so a test thread woken by the event finds it true. The
    // sleep then keeps the callback busy long enough for SetTouchMode to be called meanwhile.
    InSlowCallback = true;
    ::SetEvent(SlowCallbackEntered.get());
    ::Sleep(30);
    InSlowCallback = false;
}

TEST_F(Tactilink, TouchModeWaitsForTheCallbackInProgress)
{
    SlowCallbackEntered.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const auto panel = transport.Add(PanelSpec(16));
    // Starts as true, so the test also fails when the hook never runs.
    bool callbackRunningAtSend = true;
    panel->onSetFeature = [&] { callbackRunningAtSend = InSlowCallback; };
    ASSERT_EQ(StartDevice(), 1);
    ASSERT_EQ(SetCallBack(SlowCallback), 0);

    panel->PushReport(CountingReport(0x01));
    // Without this wait the mode could change before the callback has begun, and the test would
    // show nothing.
    ASSERT_EQ(::WaitForSingleObject(SlowCallbackEntered.get(), 5000), WAIT_OBJECT_0);
    EXPECT_EQ(SetTouchMode(0x01), 1);
    EXPECT_FALSE(callbackRunningAtSend);
    EXPECT_FALSE(panel->FeatureSentDuringRead());
}

// Callbacks may call the exports from the reader thread without deadlocking it.
std::atomic<int> ReentrantResults[3];

// Runs on the reader thread while the test thread reads the results later, hence the atomics. Each
// run registers Record<7> once more, so the test pushes a single report.
void __cdecl ReentrantCallback(TouchReport)
{
    ReentrantResults[0] = SetTouchMode(0x02);
    ReentrantResults[1] = StartDevice();
    ReentrantResults[2] = SetCallBack(Record<7>);
}

TEST_F(Tactilink, CallbacksMayCallTheExports)
{
    const auto panel = transport.Add(PanelSpec(16));
    ASSERT_EQ(StartDevice(), 1);
    ASSERT_EQ(SetCallBack(ReentrantCallback), 0);
    panel->PushReport(CountingReport(0x01));
    ASSERT_TRUE(panel->WaitUntilIdle());
    // The three ones differ in meaning: the mode was sent, the device is running, and the new
    // callback went into slot 1.
    EXPECT_EQ(ReentrantResults[0], 1);
    EXPECT_EQ(ReentrantResults[1], 1);
    EXPECT_EQ(ReentrantResults[2], 1);
    EXPECT_EQ(panel->Features(), (std::vector<Bytes>{{0x06, 0x02, 0, 0, 0, 0, 0, 0, 0}}));
    // The callback registered from the reader thread got the same report.
    ASSERT_EQ(Deliveries().size(), 1u);
    // Slot 1 was filled while slot 0 was being called, so the delivery still in progress came to
    // it next.
    EXPECT_EQ(Deliveries()[0].callback, 7);
}

TEST_F(Tactilink, RepeatedStartKeepsOneReaderAndOnePanelHandle)
{
    const auto panel = transport.Add(PanelSpec(16));
    ASSERT_EQ(StartDevice(), 1);
    ASSERT_EQ(SetCallBack(Record<0>), 0);
    // A second start must neither open the panel again nor clear the slots.
    ASSERT_EQ(StartDevice(), 1);
    EXPECT_EQ(panel->OpenHandles(), 1);

    panel->PushReport(CountingReport(0x01));
    panel->PushReport(CountingReport(0x02));
    ASSERT_TRUE(panel->WaitUntilIdle());
    EXPECT_EQ(Deliveries().size(), 2u);  // each report once, to the callback kept from before
}

TEST_F(Tactilink, BadReadsAreSkippedWithoutHarm)
{
    // Both lengths are run because the shortest accepted read depends on the layout: 15 bytes are
    // too few for one, 13 for the other.
    for (const uint16_t length : {uint16_t(16), uint16_t(14)}) {
        SCOPED_TRACE(testing::Message() << length << "-byte panel");
        Reload();
        FakeHidTransport local;
        UseHidTransport(&local);
        const auto panel = local.Add(PanelSpec(length));
        ASSERT_EQ(StartDevice(), 1);
        ASSERT_EQ(SetCallBack(Record<0>), 0);

        Bytes otherId = CountingReport(0x60, length);
        otherId[0] = 0xFE;
        panel->PushReport({});                                // empty read
        panel->PushReport({0x01});                            // one byte
        panel->PushReport(CountingReport(0x10, length - 1));  // one byte short
        panel->PushFailure(3);                                // failing reads, then a good one
        panel->PushReport(CountingReport(0x20, length));
        panel->PushReport(otherId);                           // another report id
        panel->PushReport(CountingReport(0x70, length));
        // The reader pauses between retries after failed reads, and those pauses must fit into the
        // five seconds of this wait.
        ASSERT_TRUE(panel->WaitUntilIdle());

        const auto log = Deliveries();
        ASSERT_EQ(log.size(), 2u);
        // Byte 1 is base + 1 and keeps its place in both layouts, so it names the report: 0x21
        // comes from base 0x20 and 0x71 from 0x70. A short or foreign report let through would
        // show 0x11 or 0x61.
        EXPECT_EQ(log[0].report[1], 0x21);
        EXPECT_EQ(log[1].report[1], 0x71);
        EXPECT_TRUE(TactilinkReaderRunning());
        DetachTactilink(false);
        AttachTactilink();
    }
}

// Only the report the panel's capabilities name as its touch report reaches the callbacks; the
// panel's other reports (mouse mode, diagnostics) are dropped.
TEST_F(Tactilink, OnlyTheTouchReportReachesTheCallbacks)
{
    // In the last row 0x00 is a real id that the capabilities name, not a missing one, so reports
    // starting with 0 are delivered and the one starting with 3 is dropped.
    const struct {
        const char* name;
        uint8_t touchReportId;
        std::vector<uint8_t> sentIds;
        std::vector<uint8_t> deliveredIds;
    } cases[] = {
        {"touch report among others", 0x03, {0x01, 0x03, 0x06, 0x03, 0x02}, {0x03, 0x03}},
        {"another id is the touch report", 0x0D, {0x03, 0x0D, 0x01}, {0x0D}},
        {"a panel without report ids", 0x00, {0x00, 0x03}, {0x00}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Reload();
        FakeHidTransport local;
        UseHidTransport(&local);
        FakePanelSetup setup = PanelSpec(16);
        setup.touchReportId = row.touchReportId;
        const auto panel = local.Add(setup);
        ASSERT_EQ(StartDevice(), 1);
        ASSERT_EQ(SetCallBack(Record<0>), 0);
        for (size_t i = 0; i < row.sentIds.size(); ++i) {
            // The base changes with i, and the id is then overwritten, because CountingReport puts
            // its own id in byte 0.
            Bytes report = CountingReport(static_cast<uint8_t>(0x10 * i));
            report[0] = row.sentIds[i];
            panel->PushReport(report);
        }
        ASSERT_TRUE(panel->WaitUntilIdle());
        std::vector<uint8_t> delivered;
        for (const auto& entry : Deliveries())
            delivered.push_back(entry.report[0]);
        // Compares number and order: of the five reports in the first row, just the two with id
        // 0x03 arrive.
        EXPECT_EQ(delivered, row.deliveredIds);
        DetachTactilink(false);
        AttachTactilink();
    }
}

TEST_F(Tactilink, ReaderWaitsInsteadOfPolling)
{
    const auto panel = transport.Add(PanelSpec(16));
    ASSERT_EQ(StartDevice(), 1);
    ASSERT_TRUE(panel->WaitUntilIdle());
    ::Sleep(50);
    // A reader that polled would have made more calls during the sleep; a blocked one stays in its
    // first.
    EXPECT_EQ(panel->ReadCalls(), 1);  // one read, blocked

    // A panel that keeps failing is retried with growing pauses, not in a tight loop.
    panel->PushFailure(1000);
    ::Sleep(100);
    // The count includes that first read. A loop without pauses could use up all 1000 failures in
    // this time. Most of them are still queued here, so TearDown also shows that a failing reader
    // can be stopped.
    EXPECT_LT(panel->ReadCalls(), 15);
}

TEST_F(Tactilink, UnloadEndsTheReaderAndClosesThePanel)
{
    const auto panel = transport.Add(PanelSpec(16));
    ASSERT_EQ(StartDevice(), 1);
    ASSERT_TRUE(panel->WaitUntilIdle());
    // The reader is blocked inside Read with nothing queued, so only the stop handle can end it.
    ASSERT_EQ(panel->PendingReads(), 1);

    DetachTactilink(false);
    // Zero right after the call shows that detaching waited for the read to return and did not
    // merely ask for it.
    EXPECT_EQ(panel->PendingReads(), 0);
    EXPECT_EQ(panel->OpenHandles(), 0);
    EXPECT_FALSE(TactilinkReaderRunning());
    AttachTactilink();
}

}  // namespace
