/*
 * Fills a touch record by table, each output byte taken from the report index its layout lists,
 * and builds the touch mode feature report.
 */
#include "touchpanel/report_repack.h"

#include <cstring>

namespace {

constexpr uint8_t TouchModeReportId = 0x06;
constexpr uint8_t LongReportOnlyMode = 0x81;
constexpr int Zero = -1;

// Source byte of each TouchReport byte. The short layout lacks the second status byte of
// each contact, which becomes 0.
constexpr int LongLayout[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// Output byte 3 comes from report byte 2, byte 9 becomes 0 and byte 10 comes from report byte 8.
constexpr int ShortLayout[16] = {0, 1, Zero, 2, 3, 4, 5, 6, 7, Zero, 8, 9, 10, 11, 12, 13};

}  // namespace

bool RepackTouchReport(const uint8_t* report, size_t length, ReportVariant variant, uint8_t touchReportId,
                       TouchReport& out)
{
    // The length is checked before report[0] is read, and it also covers the highest layout index,
    // 15 for Long and 13 for Short.
    if (!report || length < ReportLength(variant) || report[0] != touchReportId)
        return false;
    const int* layout = variant == ReportVariant::Long ? LongLayout : ShortLayout;
    uint8_t bytes[sizeof(TouchReport)];
    for (size_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = layout[i] == Zero ? 0 : report[layout[i]];
    std::memcpy(&out, bytes, sizeof out);
    return true;
}

TouchModeReport MakeTouchModeReport(uint8_t mode)
{
    TouchModeReport report{};
    report[0] = TouchModeReportId;
    report[1] = mode;
    return report;
}

bool TouchModeSupported(uint8_t mode, ReportVariant variant)
{
    return !(mode == LongReportOnlyMode && variant == ReportVariant::Short);
}
