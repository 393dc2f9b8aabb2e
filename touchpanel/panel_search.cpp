/*
 * Asks the transport for interfaces 0, 1, 2 and so on until IsTouchPanel accepts one or the list
 * ends, and moves the device into the result only on a match.
 */
#include "touchpanel/panel_search.h"

namespace {

bool IsTouchPanel(HidDevice& device, size_t minimumLength, FoundPanel& found)
{
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    if (!device.GetAttributes(vendorId, productId) || vendorId != TouchPanelVendorId ||
        productId != TouchPanelProductId)
        return false;
    return device.GetInputReportLength(found.inputReportLength) && found.inputReportLength >= minimumLength &&
           device.GetTouchReportId(found.touchReportId);
}

}  // namespace

FoundPanel FindTouchPanel(HidTransport& transport, size_t minimumLength)
{
    for (DWORD index = 0;; ++index) {
        std::unique_ptr<HidDevice> device;
        const HidOpenResult result = transport.OpenInterface(index, device);
        if (result == HidOpenResult::NoMore)
            return {};
        // New for each index, since IsTouchPanel may write inputReportLength before it rejects a
        // device.
        FoundPanel found;
        if (result == HidOpenResult::Opened && device && IsTouchPanel(*device, minimumLength, found)) {
            found.device = std::move(device);
            return found;
        }
    }
}
