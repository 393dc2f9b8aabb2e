// Pinch zoom: the Windows zoom gesture and the touch panel's two-finger reports, each turned
// into at most one zoom step per pinch. The trackers are plain state machines; the screen feeds
// them on the GUI thread and runs the steps they decide.
#pragma once

#include <windows.h>

#include "touchpanel/touch_report.h"
#include "viewer/viewer_geometry.h"

// One gesture (GID_BEGIN to GID_END) zooms at most one step, in the direction of the first
// change of the distance between the fingers.
class ZoomGestureTracker {
public:
    // The gesture id and its 64-bit argument: a zoom step or None.
    ViewerGeometry::Action OnGesture(DWORD id, ULONGLONG distance);
    bool armed() const { return armed_; }

private:
    bool armed_ = false;
    ULONGLONG start_ = 0;
};

// The line through a pinch's first two points and their distance.
struct PinchLine {
    int a = 0, b = 0, c = 0;
    int xA = 0, yA = 0, xB = 0, yB = 0;
    double distance = 0;
};
PinchLine SetPinchLine(int xA, int yA, int xB, int yB);

// Panel units (0 ... 4095) to screen pixels.
POINT PanelToScreen(uint16_t x, uint16_t y);

// A pinch lives from its first two-contact report until it fires, strays more than 50 pixels
// off its line, or the fingers lift. A fired pinch starts afresh from the next report, so a long
// spread zooms once per 100 pixels.
class PinchTracker {
public:
    static constexpr double OffLineLimit = 50;
    static constexpr double StepDistance = 100;

    // A two-contact report: a zoom step or None.
    ViewerGeometry::Action OnTwoContacts(const TouchReport& report);
    void End();
    bool active() const { return active_; }

private:
    bool active_ = false;
    PinchLine line_;
    double startDistance_ = 0;
};

// GetGestureInfo's signature (the viewer's platform seam: Wine has no gestures, so a test feeds
// the records).
using GetGestureInfoFn = BOOL(WINAPI*)(HGESTUREINFO, PGESTUREINFO);
// The system's GetGestureInfo (looked up once; fails with ERROR_CALL_NOT_IMPLEMENTED without it).
BOOL WINAPI SystemGetGestureInfo(HGESTUREINFO handle, PGESTUREINFO info);
// Asks for zoom and rotation and blocks pan, two-finger tap and press-and-tap; failure is ignored.
void ConfigureViewerGestures(HWND window);
