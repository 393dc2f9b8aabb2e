/*
 * Recognises two-finger zooming in two ways and reports it as zoom actions. ZoomGestureTracker
 * follows the system's gesture messages and gives at most one step between begin and end.
 * PinchTracker works on raw contact reports, measuring the fingers against the line they started
 * on, and can give several steps in one long pinch. The two functions at the end look up the
 * system's gesture calls by name at run time.
 */
#include "viewer/viewer_gestures.h"

#include <cmath>

#include "viewer/viewer_geometry.h"

using ViewerGeometry::Action;

// A start_ of 0 means no reference distance yet, so the first zoom message only records one. The
// first differing distance decides the direction and disarms the tracker until the next GID_BEGIN.
Action ZoomGestureTracker::OnGesture(DWORD id, ULONGLONG distance)
{
    switch (id) {
    case GID_BEGIN:
        start_ = 0;
        armed_ = true;
        return Action::None;
    case GID_END:
        start_ = 0;
        armed_ = false;
        return Action::None;
    case GID_ZOOM:
        if (!armed_)
            return Action::None;
        if (start_ == 0) {
            start_ = distance;
            return Action::None;
        }
        if (distance == start_)
            return Action::None;
        armed_ = false;
        {
            const bool spread = distance > start_;
            start_ = 0;
            return spread ? Action::ZoomIn : Action::ZoomOut;
        }
    default:
        return Action::None;
    }
}

// The line is a x + b y + c = 0 through both points. The length of (a, b) equals the distance:
// points (0, 0) and (30, 40) give a = 40, b = -30, c = 0 and distance 50.
PinchLine SetPinchLine(int xA, int yA, int xB, int yB)
{
    PinchLine line;
    line.a = yB - yA;
    line.b = xA - xB;
    line.c = (xB - xA) * yA - (yB - yA) * xA;
    line.xA = xA;
    line.yA = yA;
    line.xB = xB;
    line.yB = yB;
    const double dx = xB - xA;
    const double dy = yB - yA;
    line.distance = std::sqrt(dx * dx + dy * dy);
    return line;
}

// The fractions are cut off: a reading of 4095 on both axes becomes (1023, 599).
POINT PanelToScreen(uint16_t x, uint16_t y)
{
    return POINT{static_cast<LONG>(x * 0.25), static_cast<LONG>(y * 0.146484375)};
}

Action PinchTracker::OnTwoContacts(const TouchReport& report)
{
    const bool firstIsA = report.first.status[2] == 1;
    const TouchContact& a = firstIsA ? report.first : report.second;
    const TouchContact& b = firstIsA ? report.second : report.first;
    const POINT pa = PanelToScreen(a.x, a.y);
    const POINT pb = PanelToScreen(b.x, b.y);
    if (!active_) {
        line_ = SetPinchLine(pa.x, pa.y, pb.x, pb.y);
        startDistance_ = line_.distance;
        // Two points on one spot give no line to measure against: wait for the next report.
        active_ = line_.distance >= 1;
        return Action::None;
    }
    // Dividing by the distance turns the line's value into pixels from the line; active_ is set
    // only for a distance of at least 1, so this cannot divide by zero.
    const auto offLine = [this](const POINT& p) {
        return std::fabs(static_cast<double>(line_.a) * p.x + static_cast<double>(line_.b) * p.y + line_.c) /
               line_.distance;
    };
    // Checked before the distance, so fingers that leave the line give no step even if they also
    // moved apart. The next report then starts a new line.
    if (offLine(pa) > OffLineLimit || offLine(pb) > OffLineLimit) {
        End();
        return Action::None;
    }
    const double dx = pb.x - pa.x;
    const double dy = pb.y - pa.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d - startDistance_ > StepDistance) {
        // Ending here makes the next report the new reference, so each further step needs another
        // StepDistance of movement.
        End();
        return Action::ZoomIn;
    }
    if (startDistance_ - d > StepDistance) {
        End();
        return Action::ZoomOut;
    }
    return Action::None;
}

void PinchTracker::End()
{
    active_ = false;
    startDistance_ = 0;
    line_ = PinchLine{};
}

BOOL WINAPI SystemGetGestureInfo(HGESTUREINFO handle, PGESTUREINFO info)
{
    using Fn = BOOL(WINAPI*)(HGESTUREINFO, PGESTUREINFO);
    // Looked up once, on the first call. Because the function is not imported directly, the
    // program still starts where user32 lacks it, and callers get FALSE with an error code.
    static const Fn real =
        reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetGestureInfo"));
    if (!real) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return FALSE;
    }
    return real(handle, info);
}

void ConfigureViewerGestures(HWND window)
{
    using Fn = BOOL(WINAPI*)(HWND, DWORD, UINT, PGESTURECONFIG, UINT);
    static const Fn set =
        reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetGestureConfig"));
    // Each entry holds the gesture, what is wanted and what is blocked: zoom and rotate are let
    // through, the other three are blocked. ZoomGestureTracker answers a rotate message with None.
    GESTURECONFIG config[] = {
        {GID_ZOOM, GC_ZOOM, 0},
        {GID_ROTATE, GC_ROTATE, 0},
        {GID_PAN, 0, GC_PAN},
        {GID_TWOFINGERTAP, 0, GC_TWOFINGERTAP},
        {GID_PRESSANDTAP, 0, GC_PRESSANDTAP},
    };
    if (set && window)
        set(window, 0, ARRAYSIZE(config), config, sizeof(GESTURECONFIG));
}
