/*
 * Tests the search for the panel with a table of scripted interface lists. Each row builds a fresh
 * transport, searches it with a minimum report length and compares the result with an expected
 * index. The open-handle counts then show which interface was kept and that the others were closed
 * again.
 */
#include <gtest/gtest.h>

#include "fake_hid.h"
#include "touchpanel/panel_search.h"

namespace {

FakePanelSetup Panel(uint16_t inputReportLength)
{
    FakePanelSetup setup;
    setup.inputReportLength = inputReportLength;
    return setup;
}

FakePanelSetup Other(uint16_t vendorId, uint16_t productId)
{
    FakePanelSetup setup;
    setup.vendorId = vendorId;
    setup.productId = productId;
    return setup;
}

FakePanelSetup WithoutTouchReport()
{
    FakePanelSetup setup;
    // Clears the default id, so that only the query for the touch report id fails.
    setup.touchReportId.reset();
    return setup;
}

// Each false flag breaks one step: the open, the vendor and product query, or both capability
// queries at once.
FakePanelSetup Broken(bool opens, bool attributesOk, bool capsOk)
{
    FakePanelSetup setup;
    setup.opens = opens;
    setup.attributesOk = attributesOk;
    setup.capsOk = capsOk;
    return setup;
}

struct SearchCase {
    const char* name;
    std::vector<FakePanelSetup> interfaces;
    size_t minimumLength;
    int expectedIndex;  // -1: none found
};

TEST(PanelSearch, FindsFirstMatchingInterfaceAndClosesTheRest)
{
    // Most broken interfaces come before a good Panel(16), which shows that the search goes on
    // past them. The 14 then 16 rows show that the first interface long enough wins, not the
    // longest: index 1 for a minimum of 16, index 0 for 14.
    const SearchCase cases[] = {
        {"no interfaces", {}, 16, -1},
        {"keyboard and mouse only", {Other(0x046D, 0xC52B), Other(0x045E, 0x0040)}, 14, -1},
        {"right vendor, other product", {Other(TouchPanelVendorId, 0x0186)}, 14, -1},
        {"other vendor, right product", {Other(0x0487, TouchPanelProductId)}, 14, -1},
        {"panel behind other devices", {Other(0x046D, 0xC52B), Other(0x045E, 0x0040), Panel(16)}, 16, 2},
        {"short panel refused for 16", {Panel(14)}, 16, -1},
        {"short panel accepted for 14", {Panel(14)}, 14, 0},
        {"14 then 16, looking for 16", {Panel(14), Panel(16)}, 16, 1},
        {"14 then 16, looking for 14", {Panel(14), Panel(16)}, 14, 0},
        {"longer report counts as at least 16", {Panel(64)}, 16, 0},
        {"unopenable interface passed over", {Broken(false, true, true), Panel(16)}, 16, 1},
        {"no attributes", {Broken(true, false, true), Panel(16)}, 16, 1},
        {"no capabilities", {Broken(true, true, false), Panel(16)}, 16, 1},
        {"no touch report in the capabilities", {WithoutTouchReport(), Panel(16)}, 16, 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        FakeHidTransport transport;
        std::vector<std::shared_ptr<FakePanel>> panels;
        for (const auto& setup : row.interfaces)
            panels.push_back(transport.Add(setup));

        // The result owns the open device, so it must stay alive while the handles are counted
        // below.
        const FoundPanel found = FindTouchPanel(transport, row.minimumLength);
        ASSERT_EQ(found.device != nullptr, row.expectedIndex >= 0);
        for (size_t i = 0; i < panels.size(); ++i)
            EXPECT_EQ(panels[i]->OpenHandles(), int(i) == row.expectedIndex ? 1 : 0) << "interface " << i;
        // Keeps the -1 of the rows without a match from being used as an index.
        if (row.expectedIndex >= 0) {
            EXPECT_EQ(found.inputReportLength, row.interfaces[row.expectedIndex].inputReportLength);
            EXPECT_EQ(found.touchReportId, FakeTouchReportId);
        }
    }
}

}  // namespace
