/*
 * Registers and calls touch callbacks without a lock: Add claims an empty slot by
 * compare-exchange, while Deliver loads each pointer once and calls that copy.
 */
#include "touchpanel/callback_slots.h"

CallbackSlots::CallbackSlots()
{
    for (auto& slot : slots_)
        slot.store(nullptr);
}

int CallbackSlots::Add(TouchReportCallback callback)
{
    for (int i = 0; i < CallbackSlotCount; ++i) {
        // Set again for each slot, because a failed exchange overwrites it with the slot's current
        // pointer.
        TouchReportCallback empty = nullptr;
        if (slots_[i].compare_exchange_strong(empty, callback))
            return i;
    }
    return CallbackSlotCount;
}

void CallbackSlots::Deliver(const TouchReport& report) noexcept
{
    for (auto& slot : slots_) {
        TouchReportCallback callback = slot.load();
        if (!callback)
            continue;
        try {
            callback(report);
        } catch (...) {
            slot.store(nullptr);
        }
    }
}
