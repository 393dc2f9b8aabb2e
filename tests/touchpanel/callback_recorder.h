// Touch callbacks for the tests: each records what it received, with its own number, in
// one program-wide log (the library calls them on its reader thread).
#pragma once

#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "fake_hid.h"
#include "touchpanel/touch_report.h"

struct Delivery {
    int callback;
    Bytes report;
};

inline std::mutex DeliveryMutex;
inline std::vector<Delivery> DeliveryLog;
inline std::atomic<int> ThrowsLeft{0};  // reports on which the throwing callbacks throw

inline void ResetDeliveries(int throwsLeft = 0)
{
    std::lock_guard<std::mutex> lock(DeliveryMutex);
    DeliveryLog.clear();
    ThrowsLeft = throwsLeft;
}

inline std::vector<Delivery> Deliveries()
{
    std::lock_guard<std::mutex> lock(DeliveryMutex);
    return DeliveryLog;
}

inline Bytes ReportBytes(const TouchReport& report)
{
    Bytes bytes(sizeof report);
    std::memcpy(bytes.data(), &report, sizeof report);
    return bytes;
}

template <int Id>
void __cdecl Record(TouchReport report)
{
    std::lock_guard<std::mutex> lock(DeliveryMutex);
    DeliveryLog.push_back({Id, ReportBytes(report)});
}

// Records, then throws while ThrowsLeft is positive.
template <int Id>
void __cdecl RecordThenThrow(TouchReport report)
{
    Record<Id>(report);
    if (ThrowsLeft.fetch_sub(1) > 0)
        throw std::runtime_error("callback failed");
}
