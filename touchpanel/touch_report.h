// The touch record that Tactilink.dll hands by value to the program's callbacks.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One contact: three status bytes, then its position in panel units (0 to 4095),
// little-endian like the panel's own report.
struct TouchContact {
    uint8_t status[3];
    uint16_t x;
    uint16_t y;
};

// One input report of the panel in the library's 16-byte form.
struct TouchReport {
    uint8_t reportId;
    TouchContact first;   // status[2] == 1 marks it as the pinch's point A
    TouchContact second;
    uint8_t touchCount;   // 2 while two fingers are down, 1 when one remains
};
#pragma pack(pop)

static_assert(sizeof(TouchReport) == 16, "TouchReport crosses the DLL boundary as 16 bytes");
static_assert(offsetof(TouchReport, first) == 1 && offsetof(TouchReport, second) == 8 &&
                  offsetof(TouchReport, touchCount) == 15,
              "TouchReport byte layout");

extern "C" {
// Runs on the library's reader thread once per report, in slot order; it must return
// quickly. One that throws is dropped from its slot.
typedef void(__cdecl* TouchReportCallback)(TouchReport report);
}
