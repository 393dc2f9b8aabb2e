#include "scene/present_pacing.h"

#include "foundation/win_handles.h"
#include "scene/render_device.h"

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

bool ShouldPresent(const RasterSample& sample, DWORD waitedMs, ScanLineWindow window)
{
    if (!sample.read || waitedMs > MaxPresentWaitMs)
        return true;
    return !sample.inVerticalBlank && sample.scanLine >= window.first && sample.scanLine <= window.last;
}

int WaitForScanLineWindow(RasterReadFn read, TickFn tick, ScanLineWindow window)
{
    const DWORD start = tick();
    for (int polls = 1;; ++polls) {
        const RasterSample sample = read();
        if (ShouldPresent(sample, tick() - start, window))
            return polls;
        // The windows last a fraction of a millisecond: poll without sleeping.
        YieldProcessor();
    }
}

RasterSample ReadDeviceRaster()
{
    D3DRASTER_STATUS status{};
    if (!RenderDevice || FAILED(RenderDevice->GetRasterStatus(0, &status)))
        return {false, false, 0};
    return {true, status.InVBlank != FALSE, status.ScanLine};
}

void PacedPresent()
{
    WaitForScanLineWindow(ReadDeviceRaster, GetTickCount, PresentScanLines);
    PresentScene();
}
