/*
 * Plays the device side of the HID interface from memory. FakeHidTransport opens a FakeHidDevice
 * on a shared FakePanel, and the device forwards its calls there. Tests push reports or failures
 * into the panel's queue, and the library's reader takes them out through Read. One mutex guards
 * the queue, the counters and the feature log, while two events tell the reader that there is work
 * and the test that the queue is drained.
 */
#include "fake_hid.h"

#include <algorithm>

namespace {

class FakeHidDevice final : public HidDevice {
public:
    // The handle count follows the lifetime of this object, so a device that is never released
    // shows up in OpenHandles. Sharing the panel keeps it alive for as long as a device is open on
    // it.
    explicit FakeHidDevice(std::shared_ptr<FakePanel> panel) : panel_(std::move(panel)) { panel_->Opened(); }
    ~FakeHidDevice() override { panel_->Closed(); }

    bool GetAttributes(uint16_t& vendorId, uint16_t& productId) override
    {
        vendorId = panel_->setup.vendorId;
        productId = panel_->setup.productId;
        return panel_->setup.attributesOk;
    }
    bool GetInputReportLength(uint16_t& length) override
    {
        length = panel_->setup.inputReportLength;
        return panel_->setup.capsOk;
    }
    bool GetTouchReportId(uint8_t& reportId) override
    {
        // A missing id is written as 0, which is also a valid id, so the return value has to be
        // checked.
        reportId = panel_->setup.touchReportId.value_or(0);
        return panel_->setup.capsOk && panel_->setup.touchReportId.has_value();
    }
    bool SetFeature(const uint8_t* report, size_t length) override { return panel_->SetFeature(report, length); }
    HidReadResult ReadReport(uint8_t* buffer, size_t capacity, size_t& received, HANDLE stop) override
    {
        return panel_->Read(buffer, capacity, received, stop);
    }

private:
    std::shared_ptr<FakePanel> panel_;
};

}  // namespace

FakePanel::FakePanel(const FakePanelSetup& setup)
    : setup(setup),
      queued_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      idle_(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

void FakePanel::PushReport(Bytes report)
{
    // The queue and both events change under one lock, so a WaitUntilIdle after this push cannot
    // succeed on an idle_ left from before it.
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back({false, std::move(report)});
    ::ResetEvent(idle_.get());
    ::SetEvent(queued_.get());
}

void FakePanel::PushFailure(int count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (int i = 0; i < count; ++i)
        queue_.push_back({true, {}});
    ::ResetEvent(idle_.get());
    ::SetEvent(queued_.get());
}

bool FakePanel::WaitUntilIdle() { return ::WaitForSingleObject(idle_.get(), 5000) == WAIT_OBJECT_0; }

std::vector<Bytes> FakePanel::Features() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return features_;
}

int FakePanel::ReadCalls() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return readCalls_;
}

int FakePanel::OpenHandles() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return openHandles_;
}

int FakePanel::PendingReads() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return pendingReads_;
}

bool FakePanel::FeatureSentDuringRead() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return featureDuringRead_;
}

// Takes one queued entry, or blocks until there is one or stop is signalled. A call counts once in
// readCalls_ however long it blocks.
HidReadResult FakePanel::Read(uint8_t* buffer, size_t capacity, size_t& received, HANDLE stop)
{
    std::unique_lock<std::mutex> lock(mutex_);
    ++readCalls_;
    for (;;) {
        if (!queue_.empty()) {
            const Entry entry = std::move(queue_.front());
            queue_.pop_front();
            if (entry.fails)
                return HidReadResult::Failed;
            // A report longer than the buffer is cut to its capacity and the rest is lost. An
            // empty report is a successful read of 0 bytes, not a failure.
            received = std::min(capacity, entry.report.size());
            std::copy_n(entry.report.begin(), received, buffer);
            return HidReadResult::Report;
        }
        ::ResetEvent(queued_.get());
        ::SetEvent(idle_.get());
        // Raised before the lock is released, so a test that saw idle_ and then asks for
        // PendingReads finds this read counted.
        ++pendingReads_;
        lock.unlock();
        const HANDLE waits[] = {queued_.get(), stop};
        // The lock is released here so that pushes can get in. When both handles are signalled the
        // lower index wins, so queued data goes before stop.
        const DWORD woken = ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        lock.lock();
        --pendingReads_;
        if (woken != WAIT_OBJECT_0)
            return HidReadResult::Stopped;
    }
}

bool FakePanel::SetFeature(const uint8_t* report, size_t length)
{
    // Runs before the lock is taken, so the hook may call the panel's own getters without
    // deadlocking.
    if (onSetFeature)
        onSetFeature();
    std::lock_guard<std::mutex> lock(mutex_);
    features_.emplace_back(report, report + length);
    // Once true it stays true. The report is logged even when featureOk makes the call fail.
    featureDuringRead_ = featureDuringRead_ || pendingReads_ > 0;
    return setup.featureOk;
}

void FakePanel::Opened()
{
    std::lock_guard<std::mutex> lock(mutex_);
    ++openHandles_;
}

void FakePanel::Closed()
{
    std::lock_guard<std::mutex> lock(mutex_);
    --openHandles_;
}

std::shared_ptr<FakePanel> FakeHidTransport::Add(const FakePanelSetup& setup)
{
    panels_.push_back(std::make_shared<FakePanel>(setup));
    return panels_.back();
}

HidOpenResult FakeHidTransport::OpenInterface(DWORD index, std::unique_ptr<HidDevice>& device)
{
    if (index >= panels_.size())
        return HidOpenResult::NoMore;
    if (!panels_[index]->setup.opens)
        return HidOpenResult::Skipped;
    device = std::make_unique<FakeHidDevice>(panels_[index]);
    return HidOpenResult::Opened;
}

int FakeHidTransport::OpenHandles() const
{
    int total = 0;
    for (const auto& panel : panels_)
        total += panel->OpenHandles();
    return total;
}

Bytes CountingReport(uint8_t base, size_t length)
{
    Bytes report(length);
    for (size_t i = 0; i < length; ++i)
        report[i] = static_cast<uint8_t>(base + i);
    if (length > 0)
        report[0] = FakeTouchReportId;
    return report;
}
