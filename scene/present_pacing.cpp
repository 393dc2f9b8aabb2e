/*
 * Delays the present until the display's raster is inside a window of scan lines.
 * ChoosePresentScanLines derives the window from a registry mode and, for mode 153, the power
 * source. PacedPresent then polls the raster, sleeping through the long stretches and spinning
 * through the short ones, and presents once the window or the time limit is reached.
 */
#include "scene/present_pacing.h"

#include <mmsystem.h>

#include <algorithm>

#include "foundation/win_handles.h"
#include "scene/render_device.h"

// This starting window stays in use while the mode is not 0, 1 or 2.
ScanLineWindow PresentScanLines{100, 150};
DWORD PowerMode = 0;

DWORD ReadPowerMode()
{
    UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Tavo\\QivPC\\HBX", 0, KEY_QUERY_VALUE, key.put()) !=
        ERROR_SUCCESS)
        return 0;
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof value;
    // A value of another kind or length would leave part of the number unset.
    if (RegQueryValueExW(key.get(), L"SysMode", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return 0;
    return value;
}

// Only 153 is resolved by power source: offline (0) gives 2, any other line status, including
// unknown (255), gives 1, and no status gives 0.
DWORD ResolvePowerMode(DWORD sysMode, const SYSTEM_POWER_STATUS* status)
{
    if (sysMode != 153)
        return sysMode;
    if (!status)
        return 0;
    return status->ACLineStatus == 0 ? 2 : 1;
}

ScanLineWindow ScanLineWindowFor(DWORD mode, ScanLineWindow previous)
{
    switch (mode) {
    case 0: return {250, 300};
    case 1: return {250, 260};
    case 2: return {50, 60};
    default: return previous;
    }
}

void ChoosePresentScanLines(PowerStatusFn readStatus)
{
    PowerMode = ReadPowerMode();
    if (PowerMode == 153) {
        SYSTEM_POWER_STATUS status{};
        const bool known = readStatus && readStatus(&status);
        PowerMode = ResolvePowerMode(PowerMode, known ? &status : nullptr);
    }
    PresentScanLines = ScanLineWindowFor(PowerMode, PresentScanLines);
}

// Both window ends count as inside. An unreadable raster or an expired wait presents at once, so
// the polling loop cannot hang.
bool ShouldPresent(const RasterSample& sample, DWORD waitedMs, ScanLineWindow window)
{
    if (!sample.read || waitedMs > MaxPresentWaitMs)
        return true;
    return !sample.inVerticalBlank && sample.scanLine >= window.first && sample.scanLine <= window.last;
}

RasterTiming RasterTimingFor(UINT visibleLines, UINT refreshHz)
{
    if (visibleLines == 0)
        return {};
    const UINT hz = refreshHz ? refreshHz : 60;
    // For 1080 lines at 60 Hz this gives 1080 + 135 + 20 = 1235 lines in about 16.67 ms, the extra
    // lines allowing for the blank.
    return {visibleLines + visibleLines / 8 + 20, 1000.0 / hz};
}

DWORD SleepBeforeWindow(const RasterSample& sample, ScanLineWindow window, const RasterTiming& timing)
{
    if (!sample.read || timing.lines == 0 || timing.refreshMs <= 0 || window.first >= timing.lines)
        return 0;
    // In the blank the sweep starts again from line 0.
    const UINT line = sample.inVerticalBlank ? 0 : sample.scanLine;
    if (line >= window.first && line <= window.last)
        return 0;
    const UINT lines =
        line < window.first ? window.first - line : timing.lines - std::min(line, timing.lines) + window.first;
    const double ms = lines * timing.refreshMs / timing.lines - SleepMarginMs;
    return ms >= 1.0 ? static_cast<DWORD>(ms) : 0;
}

int WaitForScanLineWindow(RasterReadFn read, TickFn tick, ScanLineWindow window, RasterTiming timing, SleepFn sleep)
{
    const DWORD start = tick();
    for (int polls = 1;; ++polls) {
        const RasterSample sample = read();
        // Unsigned subtraction stays right when the tick count wraps to 0.
        const DWORD waited = tick() - start;
        if (ShouldPresent(sample, waited, window))
            return polls;
        const DWORD rest = sleep ? SleepBeforeWindow(sample, window, timing) : 0;
        // The sleep is cut to end just past the limit, since ShouldPresent needs waited to exceed
        // it.
        if (rest > 0)
            sleep(std::min<DWORD>(rest, MaxPresentWaitMs + 1 - std::min(waited, MaxPresentWaitMs)));
        else
            YieldProcessor();  // the windows last a fraction of a millisecond
    }
}

RasterSample ReadDeviceRaster()
{
    D3DRASTER_STATUS status{};
    if (!RenderDevice || FAILED(RenderDevice->GetRasterStatus(0, &status)))
        return {false, false, 0};
    return {true, status.InVBlank != FALSE, status.ScanLine};
}

RasterTiming DeviceRasterTiming()
{
    D3DDISPLAYMODE mode{};
    if (!RenderDevice || FAILED(RenderDevice->GetDisplayMode(0, &mode)))
        return {};
    return RasterTimingFor(mode.Height, mode.RefreshRate);
}

namespace {

void SleepMs(DWORD ms) { Sleep(ms); }

}  // namespace

void PacedPresent()
{
    // Sleeps of a millisecond or two, not the system's default tick, for the time of the wait.
    timeBeginPeriod(1);
    WaitForScanLineWindow(ReadDeviceRaster, GetTickCount, PresentScanLines, DeviceRasterTiming(), SleepMs);
    timeEndPeriod(1);
    PresentScene();
}
