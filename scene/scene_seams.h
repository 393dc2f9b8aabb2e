// Conditions of the Direct3D device that Wine does not produce, forced by tests through the
// variables documented in foundation/test_seams.h. Each variable is read once.
#pragma once

#include <windows.h>
#include <d3d9.h>

enum class SceneFailure {
    None = 0,
    Direct3D = 1,          // Direct3DCreate9 fails
    Device = 2,            // CreateDevice fails with both depth formats
    Setup = 3,             // Setup fails
    FirstDepthFormat = 4,  // CreateDevice fails with the first depth format only
};
// PICTOVA_TEST_SCENE_FAIL.
SceneFailure ForcedSceneFailure();

// PICTOVA_TEST_DEVICE_LOST_FRAMES: while DeviceLost is set, the device test reports the device
// lost for this many frames, then not reset once, so the real release, Reset and re-create
// sequence runs; -1 when unset.
long ForcedLostFrames();

// The device test of one loss as the seam shapes it. Pure.
class DeviceLossScript {
public:
    explicit DeviceLossScript(long lostFrames) : lostFrames_(lostFrames) {}
    HRESULT Filter(HRESULT real);
    // The loss is over: the next one plays the script again.
    void EndOfLoss();

private:
    long lostFrames_;
    long seen_ = 0;
    bool notResetGiven_ = false;
};
