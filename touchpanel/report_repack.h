// The panel's reports as pure byte work: input reports into TouchReport, and the
// feature report that sets the touch mode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "touchpanel/touch_report.h"

// The two input report layouts a panel may have; the value is the report's length.
enum class ReportVariant : uint8_t { Long = 16, Short = 14 };

constexpr size_t ReportLength(ReportVariant variant) { return static_cast<size_t>(variant); }

// Builds the touch record from one input report (byte 0 the report id). A report of another
// id than the panel's touch report (a mouse-mode or diagnostic report), or shorter than its
// layout, is refused (false, `out` untouched); bytes past the layout are ignored.
bool RepackTouchReport(const uint8_t* report, size_t length, ReportVariant variant, uint8_t touchReportId,
                       TouchReport& out);

constexpr size_t TouchModeReportLength = 9;
using TouchModeReport = std::array<uint8_t, TouchModeReportLength>;

// Feature report {0x06, mode, 0...}.
TouchModeReport MakeTouchModeReport(uint8_t mode);
// Mode 0x81 needs the long report layout; a panel with short reports cannot take it.
bool TouchModeSupported(uint8_t mode, ReportVariant variant);
