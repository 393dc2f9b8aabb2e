// The program runs in the tablet's 1024 x 600 mode: the main window forces it while it is
// shown and gives the user's own mode back when it is minimised or the program ends.
//
// The change is dynamic and marked temporary (CDS_FULLSCREEN): nothing is written to the
// registry, so the user's stored mode survives a program that ends without restoring, and
// the desktop's windows are not rearranged for a mode that is going to be undone.
// Everything here runs on the GUI thread.
#pragma once

#include <windows.h>

constexpr int AppDisplayWidth = 1024;
constexpr int AppDisplayHeight = 600;
// Flags of every display change made here.
constexpr DWORD DisplayChangeFlags = CDS_FULLSCREEN | CDS_RESET;

struct DisplayMode {
    int width = 0;
    int height = 0;
    int orientation = 0;  // DMDO_DEFAULT (0), DMDO_90 (1), DMDO_180 (2), DMDO_270 (3)
};
inline bool operator==(const DisplayMode& a, const DisplayMode& b)
{
    return a.width == b.width && a.height == b.height && a.orientation == b.orientation;
}
inline bool operator!=(const DisplayMode& a, const DisplayMode& b) { return !(a == b); }

// The display calls, so that the mode logic can be driven without touching the real display.
class DisplayDriver {
public:
    virtual ~DisplayDriver() = default;
    // The current settings of the display (EnumDisplaySettingsW, current); false when unreadable.
    virtual bool ReadCurrentSettings(DEVMODEW& settings) = 0;
    // ChangeDisplaySettingsW; a DISP_CHANGE_ result.
    virtual LONG ChangeSettings(DEVMODEW& settings, DWORD flags) = 0;
    // GetSystemMetrics SM_CXSCREEN and SM_CYSCREEN.
    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;
};

// The real display.
DisplayDriver& SystemDisplayDriver();

// The user's mode as the last force that found the program outside its own mode saw it.
extern DisplayMode SavedDisplayMode;
// True from a force until the next restore: SavedDisplayMode then holds the user's mode and
// a further force (the window restored again before the restore ran) must not overwrite it.
extern bool DisplayModeForced;

// Remembers the current mode unless already forced, then switches to 1024 x 600 unless the
// display already is 1024 x 600 in the 0 or 180 degree orientation. Returns 1.
int ForceAppDisplayMode(DisplayDriver& driver = SystemDisplayDriver());
// After a force: goes back to the remembered mode when the current one differs from it.
// Does nothing when nothing was forced, so a mode the user chose meanwhile stays.
void RestoreDisplayMode(DisplayDriver& driver = SystemDisplayDriver());
// Sets width and height, and the orientation only when it is 1 or 3; nothing happens when the
// current settings cannot be read.
void ApplyDisplayMode(int orientation, int width, int height, DisplayDriver& driver = SystemDisplayDriver());
// The orientation of the current settings; 0 when they cannot be read.
int GetDisplayOrientation(DisplayDriver& driver = SystemDisplayDriver());
