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
        OpenTestScene();
        SetEnvironmentVariableW(L"PICTOVA_TEST_SCENE_FAIL", nullptr);
        SetEnvironmentVariableW(L"PICTOVA_TEST_DEVICE_LOST_FRAMES", nullptr);
    }
    void TearDown() override { CloseTestScene(); }
};

testing::Environment* const Environment = testing::AddGlobalTestEnvironment(new SceneEnvironment);

}  // namespace
