// The reader thread: reads the panel's input reports one at a time and hands each, as a
// TouchReport, to the callback slots.
#pragma once

#include <windows.h>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/win_handles.h"
#include "touchpanel/callback_slots.h"
#include "touchpanel/hid_transport.h"
#include "touchpanel/report_repack.h"

// Pause before the next read after `previous` ms (0 after a good read): doubles from 10 ms
// up to one second, so a panel that keeps failing (for example one that was unplugged)
// costs next to nothing while the reader keeps trying.
DWORD NextRetryDelay(DWORD previous);

class ReportReader {
public:
    ReportReader();
    ~ReportReader();
    ReportReader(const ReportReader&) = delete;
    ReportReader& operator=(const ReportReader&) = delete;

    // Starts the thread on `device`, whose input reports are `inputReportLength` bytes long;
    // only its reports of id `touchReportId` reach the slots. The device and the slots must
    // outlive the thread (until Stop). False when a thread runs already or none could be started.
    bool Start(HidDevice& device, ReportVariant variant, size_t inputReportLength, uint8_t touchReportId,
               CallbackSlots& slots);
    // Ends a pending read and waits until the thread has finished; a callback in progress
    // runs to its end first. Called on the reader thread itself (from a callback), it only
    // asks the thread to end after that callback.
    void Stop();
    bool Running() const { return static_cast<bool>(thread_); }
    // True on the reader thread, that is inside a callback.
    bool OnReaderThread() const;

private:
    static DWORD WINAPI ThreadMain(void* self);
    void Run();

    UniqueHandle stop_;    // manual reset; set by Stop, cleared before each start
    UniqueHandle thread_;  // owned by the controlling thread
    std::atomic<DWORD> threadId_{0};
    HMODULE pinnedModule_ = nullptr;  // the library's own reference, given up by the thread
    HidDevice* device_ = nullptr;
    CallbackSlots* slots_ = nullptr;
    ReportVariant variant_ = ReportVariant::Long;
    uint8_t touchReportId_ = 0;
    std::vector<uint8_t> buffer_;  // one input report; used by the reader thread only
};
