// The frame clock of the 3-D window: seconds between frames from a millisecond counter.
//
// The counter (timeGetTime) wraps every 49.7 days and a float cannot hold its value exactly
// after a few hours of uptime, so the times stay 32-bit integers and only their difference,
// taken modulo 2^32, becomes seconds.
#pragma once

#include <windows.h>

// The most a single frame moves the scene: a frame after a stall (a modal dialog, a machine
// waking from sleep) ends at most one second of animation instead of jumping.
constexpr float MaxFrameSeconds = 1.0f;

// Seconds from last to now on a wrapping millisecond counter, 0 ... MaxFrameSeconds.
float FrameElapsedSeconds(DWORD now, DWORD last);

using MillisecondClock = DWORD (*)();

// LastFrameTime: set by the first message the window gets, then moved on by every frame.
class FrameClock {
public:
    explicit FrameClock(MillisecondClock clock) : clock_(clock) {}
    // The first message starts the clock; later calls do nothing.
    void StartOnce();
    // Seconds since the last frame; the frame time becomes now.
    float Tick();
    // The frame time becomes now without a frame (work that must not count as frame time).
    void Touch();
    bool started() const { return started_; }

private:
    MillisecondClock clock_;
    DWORD last_ = 0;
    bool started_ = false;
};
