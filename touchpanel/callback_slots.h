// The five callback slots of the touch panel. Add may run on any thread while Deliver
// runs on the reader thread; each slot is one atomic pointer.
#pragma once

#include <array>
#include <atomic>

#include "touchpanel/touch_report.h"

constexpr int CallbackSlotCount = 5;

class CallbackSlots {
public:
    CallbackSlots();
    CallbackSlots(const CallbackSlots&) = delete;
    CallbackSlots& operator=(const CallbackSlots&) = delete;

    // Stores the callback in the first empty slot and returns its index; returns
    // CallbackSlotCount, storing nothing, when every slot is taken.
    int Add(TouchReportCallback callback);
    // Calls each stored callback with the report in slot order. A callback that throws is
    // removed from its slot and the later slots are still called. Never throws.
    void Deliver(const TouchReport& report) noexcept;

private:
    std::array<std::atomic<TouchReportCallback>, CallbackSlotCount> slots_;
};
