/*
 * Measures the time between frames; whatever reading was stored last is where the next Tick
 * starts.
 */
#include "scene/frame_clock.h"

#include <algorithm>

float FrameElapsedSeconds(DWORD now, DWORD last)
{
    const DWORD milliseconds = now - last;  // modulo 2^32: right across the wrap
    return std::min(static_cast<float>(milliseconds) * 0.001f, MaxFrameSeconds);
}

void FrameClock::StartOnce()
{
    if (!started_) {
        last_ = clock_();
        started_ = true;
    }
}

float FrameClock::Tick()
{
    // Without this a first Tick would measure from last_ = 0 and usually return the one-second
    // cap.
    StartOnce();
    const DWORD now = clock_();
    const float elapsed = FrameElapsedSeconds(now, last_);
    last_ = now;
    return elapsed;
}

void FrameClock::Touch()
{
    last_ = clock_();
    started_ = true;
}
