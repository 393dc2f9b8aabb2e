/*
 * Switches the display to the program's size and back, through a DisplayDriver that hides the
 * system calls. A force reads the current mode, saves it on the first call only, and changes the
 * display if needed; a restore clears the flag and reapplies the saved mode. The two globals carry
 * that state between the calls, so a restore without an earlier force has no effect.
 */
#include "app/display_mode.h"

DisplayMode SavedDisplayMode;
bool DisplayModeForced = false;

namespace {

class SystemDisplay : public DisplayDriver {
public:
    bool ReadCurrentSettings(DEVMODEW& settings) override
    {
        settings = DEVMODEW{};
        // The system requires dmSize to be filled in before it writes to the structure.
        settings.dmSize = sizeof settings;
        return EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &settings) != FALSE;
    }
    LONG ChangeSettings(DEVMODEW& settings, DWORD flags) override
    {
        return ChangeDisplaySettingsW(&settings, flags);
    }
    int ScreenWidth() override { return GetSystemMetrics(SM_CXSCREEN); }
    int ScreenHeight() override { return GetSystemMetrics(SM_CYSCREEN); }
};

bool IsQuarterTurn(int orientation) { return orientation == DMDO_90 || orientation == DMDO_270; }

DisplayMode CurrentDisplayMode(DisplayDriver& driver)
{
    return {driver.ScreenWidth(), driver.ScreenHeight(), GetDisplayOrientation(driver)};
}

}  // namespace

DisplayDriver& SystemDisplayDriver()
{
    static SystemDisplay display;
    return display;
}

int GetDisplayOrientation(DisplayDriver& driver)
{
    DEVMODEW settings{};
    if (!driver.ReadCurrentSettings(settings))
        return 0;
    return static_cast<int>(settings.dmDisplayOrientation);
}

void ApplyDisplayMode(int orientation, int width, int height, DisplayDriver& driver)
{
    DEVMODEW settings{};
    if (!driver.ReadCurrentSettings(settings))
        return;
    settings.dmPelsWidth = static_cast<DWORD>(width);
    settings.dmPelsHeight = static_cast<DWORD>(height);
    // Only members named in dmFields are taken from the structure, so the orientation read above
    // has no effect unless its flag is added below.
    settings.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    // A 0 or 180 degree orientation is left as the display has it.
    if (IsQuarterTurn(orientation)) {
        settings.dmDisplayOrientation = static_cast<DWORD>(orientation);
        settings.dmFields |= DM_DISPLAYORIENTATION;
    }
    driver.ChangeSettings(settings, DisplayChangeFlags);
}

int ForceAppDisplayMode(DisplayDriver& driver)
{
    const DisplayMode current = CurrentDisplayMode(driver);
    // While forced, the current mode is (or may be) the program's own: the user's mode is
    // already saved and must survive a window restored before its restore has run.
    if (!DisplayModeForced) {
        SavedDisplayMode = current;
        DisplayModeForced = true;
    }
    // A 1024 x 600 display turned by 180 degrees also counts as the program's mode and is left
    // alone.
    const bool alreadyAppMode = !IsQuarterTurn(current.orientation) && current.width == AppDisplayWidth &&
                                current.height == AppDisplayHeight;
    if (!alreadyAppMode)
        ApplyDisplayMode(DMDO_DEFAULT, AppDisplayWidth, AppDisplayHeight, driver);  // size only
    return 1;
}

void RestoreDisplayMode(DisplayDriver& driver)
{
    if (!DisplayModeForced)
        return;
    // Cleared first, so the next force saves whatever mode the user has by then.
    DisplayModeForced = false;
    // With 1280 x 800 saved and 1024 x 600 current, the saved size is applied; equal modes cause
    // no display change.
    if (CurrentDisplayMode(driver) != SavedDisplayMode)
        ApplyDisplayMode(SavedDisplayMode.orientation, SavedDisplayMode.width, SavedDisplayMode.height, driver);
}
