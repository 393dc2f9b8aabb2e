// The paced Present of the screens that animate by themselves (the slideshow, the album book):
// after the scene ends, the frame waits for a scan-line window chosen by the tablet's power
// mode, never longer than MaxPresentWaitMs. The wait sleeps until shortly before the scan line
// comes to the window and polls only for the rest. GUI thread only.
#pragma once

#include <windows.h>

// The scan lines between which Present may happen.
struct ScanLineWindow {
    UINT first;
    UINT last;
};
// Shared by the slideshow and the album book screen; 100 to 150 before any activation.
extern ScanLineWindow PresentScanLines;
extern DWORD PowerMode;

// HKCU "Software\Tavo\QivPC\HBX" "SysMode" as a REG_DWORD; 0 when missing or of another kind.
DWORD ReadPowerMode();
// Mode 153 asks the power status: 2 on battery, 1 on mains or unknown, 0 without a status.
DWORD ResolvePowerMode(DWORD sysMode, const SYSTEM_POWER_STATUS* status);
// The window of a mode; modes other than 0, 1 and 2 keep the previous window.
ScanLineWindow ScanLineWindowFor(DWORD mode, ScanLineWindow previous);
// Reads the power mode and sets PresentScanLines, at each activation. The power status comes
// from the system unless a test gives its own (null: the status cannot be read).
using PowerStatusFn = BOOL (*)(SYSTEM_POWER_STATUS* status);
void ChoosePresentScanLines(PowerStatusFn readStatus = GetSystemPowerStatus);

// One reading of the raster status.
struct RasterSample {
    bool read;  // false: the call failed
    bool inVerticalBlank;
    UINT scanLine;
};
// Present now or poll again. The time limit holds whatever the raster status says, so a
// display that claims to be in vertical blank for ever cannot hold the GUI thread.
constexpr DWORD MaxPresentWaitMs = 1000;
bool ShouldPresent(const RasterSample& sample, DWORD waitedMs, ScanLineWindow window);

// How the display sweeps its scan lines: lines per refresh (the visible ones and the vertical
// blank's) and the refresh period. Zero lines: unknown, the wait only polls.
struct RasterTiming {
    UINT lines = 0;
    double refreshMs = 0;
};
// The timing of a display mode: the blank's lines are not reported, so a generous share is
// assumed (more lines make each line shorter and the sleep end earlier); 60 Hz when the mode
// gives no rate.
RasterTiming RasterTimingFor(UINT visibleLines, UINT refreshHz);
// The poll keeps this much time before the window to itself: a sleep may end late.
constexpr double SleepMarginMs = 2.0;
// Whole milliseconds the wait may sleep before it reads the scan line again: the time until the
// line reaches the window's first, less the margin; 0 when it must poll now (close to or in the
// window, an unreadable status, an unknown timing).
DWORD SleepBeforeWindow(const RasterSample& sample, ScanLineWindow window, const RasterTiming& timing);

// Polls until ShouldPresent, sleeping (when given a sleep) as SleepBeforeWindow allows, never
// past the time limit; returns the number of polls.
using RasterReadFn = RasterSample (*)();
using TickFn = DWORD (*)();
using SleepFn = void (*)(DWORD ms);
int WaitForScanLineWindow(RasterReadFn read, TickFn tick, ScanLineWindow window, RasterTiming timing = {},
                          SleepFn sleep = nullptr);
// The raster status of swap chain 0 of the scene's device.
RasterSample ReadDeviceRaster();
// The timing of the scene's device's display mode.
RasterTiming DeviceRasterTiming();
// Waits for the window (the device's raster status, the system tick), then presents.
void PacedPresent();
