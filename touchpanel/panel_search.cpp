#include "touchpanel/panel_search.h"

namespace {

bool IsTouchPanel(HidDevice& device, size_t minimumLength, uint16_t& inputReportLength)
{
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    if (!device.GetAttributes(vendorId, productId) || vendorId != TouchPanelVendorId ||
        productId != TouchPanelProductId)
        return false;
    return device.GetInputReportLength(inputReportLength) && inputReportLength >= minimumLength;
}

}  // namespace

FoundPanel FindTouchPanel(HidTransport& transport, size_t minimumLength)
{
    for (DWORD index = 0;; ++index) {
        std::unique_ptr<HidDevice> device;
        const HidOpenResult result = transport.OpenInterface(index, device);
        if (result == HidOpenResult::NoMore)
            return {};
        uint16_t inputReportLength = 0;
        if (result == HidOpenResult::Opened && device && IsTouchPanel(*device, minimumLength, inputReportLength))
            return {std::move(device), inputReportLength};
    }
}
