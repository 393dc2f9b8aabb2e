/*
 * Tests the conversion of raw input reports into the 16-byte TouchReport and the building of the
 * touch mode report. The converter gets the raw bytes, their length, the layout and the expected
 * report id, and either fills the report or refuses the input and leaves the report untouched. All
 * of it works on plain memory, without a panel.
 */
#include <gtest/gtest.h>

#include "callback_recorder.h"
#include "touchpanel/report_repack.h"

namespace {

struct RepackCase {
    const char* name;
    ReportVariant variant;
    Bytes input;
    bool accepted;
    Bytes expected;  // the 16 bytes handed on
};

TEST(ReportRepack, LayoutsAndLengths)
{
    const Bytes long16 = CountingReport(0x10);
    const Bytes short14 = CountingReport(0x40, 14);
    // The 14 input bytes grow to 16 by a zero at byte 2 and another at byte 9. So 0x41 stays at
    // byte 1, 0x42 to 0x47 move to bytes 3 to 8, and 0x48 to 0x4D to bytes 10 to 15.
    const Bytes short14Repacked = {FakeTouchReportId, 0x41, 0, 0x42, 0x43, 0x44, 0x45, 0x46,
                                   0x47, 0, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D};
    // The two reports of another id keep a valid length, so only the id can get them refused.
    Bytes otherLong = long16;
    otherLong[0] = FakeTouchReportId + 1;
    Bytes otherShort = short14;
    otherShort[0] = 0;
    // The variant chooses the layout, not the length: a 16-byte read taken as Short uses its first
    // 14 bytes only.
    const RepackCase cases[] = {
        {"long report passes unchanged", ReportVariant::Long, long16, true, long16},
        {"short report gets zero status bytes", ReportVariant::Short, short14, true, short14Repacked},
        {"bytes past the layout are ignored", ReportVariant::Long, CountingReport(0x10, 64), true, long16},
        {"short layout of a longer read", ReportVariant::Short, CountingReport(0x40, 16), true, short14Repacked},
        {"long report one byte short", ReportVariant::Long, CountingReport(0x10, 15), false, {}},
        {"short report one byte short", ReportVariant::Short, CountingReport(0x40, 13), false, {}},
        {"empty read", ReportVariant::Long, {}, false, {}},
        {"long report of another id", ReportVariant::Long, otherLong, false, {}},
        {"short report of another id", ReportVariant::Short, otherShort, false, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TouchReport report;
        // The filler makes a partial write visible when the input is refused; with zeros, a stray
        // zero status byte would go unnoticed.
        std::memset(&report, 0xEE, sizeof report);
        const TouchReport before = report;
        ASSERT_EQ(RepackTouchReport(row.input.data(), row.input.size(), row.variant, FakeTouchReportId, report),
                  row.accepted);
        EXPECT_EQ(ReportBytes(report), row.accepted ? row.expected : ReportBytes(before));
    }
    TouchReport report;
    // The length is valid here, so the null pointer itself must cause the refusal.
    EXPECT_FALSE(RepackTouchReport(nullptr, 16, ReportVariant::Long, FakeTouchReportId, report));
}

TEST(ReportRepack, FieldsSitAtTheirBytes)
{
    // Two contacts at (0x0123, 0x0456) and (0x0FFF, 0x0001), two fingers down.
    const Bytes input = {0x05, 0xA1, 0xA2, 0x01, 0x23, 0x01, 0x56, 0x04,
                         0xB1, 0xB2, 0xB3, 0xFF, 0x0F, 0x01, 0x00, 0x02};
    TouchReport report;
    ASSERT_TRUE(RepackTouchReport(input.data(), input.size(), ReportVariant::Long, 0x05, report));
    // Coordinates are little-endian: bytes 4 and 5, 0x23 0x01, give x 0x0123. Each contact has
    // three status bytes before its x and y, which puts the second contact at byte 8 and the count
    // at byte 15.
    EXPECT_EQ(report.reportId, 0x05);
    EXPECT_EQ(report.first.status[2], 0x01);
    EXPECT_EQ(report.first.x, 0x0123);
    EXPECT_EQ(report.first.y, 0x0456);
    EXPECT_EQ(report.second.status[0], 0xB1);
    EXPECT_EQ(report.second.x, 0x0FFF);
    EXPECT_EQ(report.second.y, 0x0001);
    EXPECT_EQ(report.touchCount, 2);
}

TEST(ReportRepack, TouchModeReport)
{
    const TouchModeReport report = MakeTouchModeReport(0x81);
    EXPECT_EQ(Bytes(report.begin(), report.end()), (Bytes{0x06, 0x81, 0, 0, 0, 0, 0, 0, 0}));

    // Short refuses 0x81 but takes 0x01 and 0x80, so neither of its two bits alone is the reason.
    const struct {
        uint8_t mode;
        ReportVariant variant;
        bool supported;
    } cases[] = {
        {0x81, ReportVariant::Long, true},  {0x81, ReportVariant::Short, false},
        {0x01, ReportVariant::Short, true}, {0x80, ReportVariant::Short, true},
        {0x00, ReportVariant::Long, true},
    };
    for (const auto& row : cases)
        EXPECT_EQ(TouchModeSupported(row.mode, row.variant), row.supported)
            << "mode " << int(row.mode) << ", report length " << ReportLength(row.variant);
}

}  // namespace
