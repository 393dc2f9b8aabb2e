/*
 * Decides after each frame whether another is needed, from a countdown that Request refills and
 * the needs passed in.
 */
#include "scene/frame_demand.h"

#include "scene/screen_table.h"

bool ScreenAnimatesItself(int screen)
{
    if (screen < 0 || screen >= ScreenCount)
        return false;
    const ScreenAnimatingFn animating = ScreenTable.animating[screen];
    return animating && animating();
}

bool FrameDemand::Request()
{
    owed_ = SettleFrames;
    const bool start = !running_;
    running_ = true;
    return start;
}

bool FrameDemand::AfterFrame(const FrameNeeds& needs)
{
    if (owed_ > 0)
        --owed_;
    // With no needs, one Request gives three frames: owed_ goes 3, 2, 1, 0 and the third returns
    // false.
    running_ = owed_ > 0 || needs.itemsMoved || needs.screenAnimates || needs.deviceLost || needs.workWaiting;
    return running_;
}
