// The few HID operations the library needs, behind an interface so that the panel search
// and the reader can run against scripted devices. SystemHidTransport() is the real one
// (SetupAPI and hid.dll).
#pragma once

#include <windows.h>
#include <cstddef>
#include <cstdint>
#include <memory>

enum class HidReadResult {
    Report,   // one input report arrived
    Stopped,  // the stop event was signalled; no read is pending any more
    Failed,   // the read failed (device gone, bad request...)
};

// One opened HID interface. Closing happens in the destructor.
class HidDevice {
public:
    virtual ~HidDevice() = default;
    // Vendor and product numbers (HidD_GetAttributes).
    virtual bool GetAttributes(uint16_t& vendorId, uint16_t& productId) = 0;
    // Input report length from the capabilities, report id byte included (HidP_GetCaps).
    virtual bool GetInputReportLength(uint16_t& length) = 0;
    // The id of the input report that carries the contacts: the one with the digitizer's
    // contact count, else one with an X position (HidP_GetSpecificValueCaps). False when the
    // capabilities name neither. A panel without report ids gives 0, the byte its reads start with.
    virtual bool GetTouchReportId(uint8_t& reportId) = 0;
    // Sends one feature report, byte 0 being its id (HidD_SetFeature).
    virtual bool SetFeature(const uint8_t* report, size_t length) = 0;
    // Waits for one input report, or for `stop`. Blocks without using the processor;
    // after Stopped nothing is left pending on the device.
    virtual HidReadResult ReadReport(uint8_t* buffer, size_t capacity, size_t& received, HANDLE stop) = 0;
};

enum class HidOpenResult {
    Opened,   // `device` holds the interface
    Skipped,  // the interface exists but cannot be opened or named; try the next index
    NoMore,   // no interface at this index: the list has ended
};

// The present HID interfaces of the system, by index.
class HidTransport {
public:
    virtual ~HidTransport() = default;
    virtual HidOpenResult OpenInterface(DWORD index, std::unique_ptr<HidDevice>& device) = 0;
};

HidTransport& SystemHidTransport();
