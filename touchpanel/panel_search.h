// Finds the touch panel among the present HID interfaces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "touchpanel/hid_transport.h"

constexpr uint16_t TouchPanelVendorId = 0x0486;
constexpr uint16_t TouchPanelProductId = 0x0185;

struct FoundPanel {
    std::unique_ptr<HidDevice> device;  // null when no panel was found
    uint16_t inputReportLength = 0;
    uint8_t touchReportId = 0;  // the input report that carries the contacts
};

// Opens the first interface with the panel's vendor and product numbers whose input
// reports have at least `minimumLength` bytes and whose capabilities name its touch report;
// every other interface opened on the way is closed again. Interfaces that cannot be opened
// or named are passed over.
FoundPanel FindTouchPanel(HidTransport& transport, size_t minimumLength);
