// A scripted HID transport for the touch-panel tests: interfaces with chosen numbers and
// capabilities, a queue of input reports (or failed reads) per interface, and a log of the
// feature reports sent to it.
#pragma once

#include <windows.h>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "foundation/win_handles.h"
#include "touchpanel/hid_transport.h"
#include "touchpanel/panel_search.h"

using Bytes = std::vector<uint8_t>;

// The id of the scripted panels' touch report, unless a test says otherwise.
constexpr uint8_t FakeTouchReportId = 0x03;

struct FakePanelSetup {
    uint16_t vendorId = TouchPanelVendorId;
    uint16_t productId = TouchPanelProductId;
    uint16_t inputReportLength = 16;
    std::optional<uint8_t> touchReportId = FakeTouchReportId;  // none: the capabilities name no touch report
    bool opens = true;         // false: present but cannot be opened
    bool attributesOk = true;  // HidD_GetAttributes answers
    bool capsOk = true;        // HidP_GetCaps answers
    bool featureOk = true;     // HidD_SetFeature succeeds
};

// One scripted interface; shared by every handle opened on it.
class FakePanel {
public:
    explicit FakePanel(const FakePanelSetup& setup);

    void PushReport(Bytes report);
    void PushFailure(int count = 1);
    // Waits until everything queued was read and the reader waits for more: every report
    // pushed before has then been delivered. False after five seconds.
    bool WaitUntilIdle();

    std::vector<Bytes> Features() const;
    int ReadCalls() const;
    int OpenHandles() const;
    int PendingReads() const;
    // Whether a read was pending while a feature report was sent.
    bool FeatureSentDuringRead() const;
    // Runs inside SetFeature, before it is logged.
    std::function<void()> onSetFeature;

    // The device side.
    const FakePanelSetup setup;
    HidReadResult Read(uint8_t* buffer, size_t capacity, size_t& received, HANDLE stop);
    bool SetFeature(const uint8_t* report, size_t length);
    void Opened();
    void Closed();

private:
    struct Entry {
        bool fails;
        Bytes report;
    };
    mutable std::mutex mutex_;
    std::deque<Entry> queue_;
    UniqueHandle queued_;  // manual reset: the queue is not empty
    UniqueHandle idle_;    // manual reset: a reader waits on an empty queue
    std::vector<Bytes> features_;
    int readCalls_ = 0;
    int openHandles_ = 0;
    int pendingReads_ = 0;
    bool featureDuringRead_ = false;
};

class FakeHidTransport : public HidTransport {
public:
    std::shared_ptr<FakePanel> Add(const FakePanelSetup& setup);
    HidOpenResult OpenInterface(DWORD index, std::unique_ptr<HidDevice>& device) override;
    int OpenHandles() const;

private:
    std::vector<std::shared_ptr<FakePanel>> panels_;
};

// A touch report of `length` bytes: the id FakeTouchReportId, then the bytes base + 1,
// base + 2, ... (byte i is base + i).
Bytes CountingReport(uint8_t base, size_t length = 16);
