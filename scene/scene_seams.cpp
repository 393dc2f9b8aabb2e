/*
 * Forces device failures and device losses for tests: each setting is read on first use and kept,
 * and DeviceLossScript reports lost for the set number of frames, then not reset once, then passes
 * the real result until EndOfLoss rewinds it.
 */
#include "scene/scene_seams.h"

#include "foundation/test_seams.h"

SceneFailure ForcedSceneFailure()
{
    static const SceneFailure failure = [] {
        const long value = TestSeamNumber(L"PICTOVA_TEST_SCENE_FAIL").value_or(0);
        // Numbers outside 1 to 4 count as unset.
        return value >= 1 && value <= 4 ? static_cast<SceneFailure>(value) : SceneFailure::None;
    }();
    return failure;
}

long ForcedLostFrames()
{
    static const long frames = [] {
        const long value = TestSeamNumber(L"PICTOVA_TEST_DEVICE_LOST_FRAMES").value_or(-1);
        return value < 0 ? -1 : value;
    }();
    return frames;
}

HRESULT DeviceLossScript::Filter(HRESULT real)
{
    if (lostFrames_ < 0)
        return real;
    if (seen_ < lostFrames_) {
        ++seen_;
        return D3DERR_DEVICELOST;
    }
    if (!notResetGiven_) {
        notResetGiven_ = true;
        return D3DERR_DEVICENOTRESET;
    }
    return real;
}

void DeviceLossScript::EndOfLoss()
{
    seen_ = 0;
    notResetGiven_ = false;
}
