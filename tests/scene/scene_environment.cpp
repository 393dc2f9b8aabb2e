#include "scene_environment.h"

#include <gtest/gtest.h>

#include "foundation/shell_state.h"
#include "scene/render_window.h"
#include "scene/screen_table.h"

namespace {

bool Available = false;

class SceneEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        SetEnvironmentVariableW(L"PICTOVA_TEST_SCENE_FAIL", L"4");
        SetEnvironmentVariableW(L"PICTOVA_TEST_DEVICE_LOST_FRAMES", L"0");
        // The dialog template and the skin images are the built program's resources.
        program_ = LoadLibraryExW(L"" PICTOVA_EXE_PATH, nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        InstanceHandle = reinterpret_cast<HINSTANCE>(program_);
        InstallEmptyScreens();
        Available = program_ && InitScene();
        if (Available) {
            ShowWindow(RenderWindow, SW_SHOW);
            SetForegroundWindow(RenderWindow);
        }
        SetEnvironmentVariableW(L"PICTOVA_TEST_SCENE_FAIL", nullptr);
        SetEnvironmentVariableW(L"PICTOVA_TEST_DEVICE_LOST_FRAMES", nullptr);
    }
    void TearDown() override
    {
        if (RenderWindow)
            DestroyWindow(RenderWindow);
        ShutdownScene();
        if (program_)
            FreeLibrary(program_);
    }

private:
    HMODULE program_ = nullptr;
};

testing::Environment* const Environment = testing::AddGlobalTestEnvironment(new SceneEnvironment);

}  // namespace

bool SceneAvailable() { return Available && RenderDevice != nullptr; }
