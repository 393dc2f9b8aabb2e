// The scene test program's 3-D window and device, made once before its first test.
#include <gtest/gtest.h>

#include "scene_environment.h"

namespace {

class SceneEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        SetEnvironmentVariableW(L"PICTOVA_TEST_SCENE_FAIL", L"4");
        SetEnvironmentVariableW(L"PICTOVA_TEST_DEVICE_LOST_FRAMES", L"0");
        const bool opened = OpenTestScene();
        SetEnvironmentVariableW(L"PICTOVA_TEST_SCENE_FAIL", nullptr);
        SetEnvironmentVariableW(L"PICTOVA_TEST_DEVICE_LOST_FRAMES", nullptr);
        // Most of the program draws on this window: without it the program stops here, failed,
        // instead of skipping those tests.
        if (!opened)
            GTEST_FAIL() << "the 3-D window and its device could not be made (the depth-format fallback)";
    }
    void TearDown() override { CloseTestScene(); }
};

testing::Environment* const Environment = testing::AddGlobalTestEnvironment(new SceneEnvironment);

}  // namespace
