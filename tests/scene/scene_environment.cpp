/*
 * Opens and closes the window and device that the drawing tests share: the program's file is
 * mapped as resources, without running its code, and InstanceHandle points at it before the scene
 * starts.
 */
#include "scene_environment.h"

#include <utility>

#include "foundation/shell_state.h"
#include "scene/render_window.h"
#include "scene/screen_table.h"

namespace {

bool Available = false;
HMODULE Program = nullptr;

}  // namespace

bool OpenTestScene()
{
    Program = LoadLibraryExW(L"" PICTOVA_EXE_PATH, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    InstanceHandle = reinterpret_cast<HINSTANCE>(Program);
    InstallEmptyScreens();
    Available = Program && InitScene();
    if (Available) {
        ShowWindow(RenderWindow, SW_SHOW);
        SetForegroundWindow(RenderWindow);
    }
    return Available;
}

void CloseTestScene()
{
    if (RenderWindow)
        DestroyWindow(RenderWindow);
    ShutdownScene();
    Available = false;
    // Freed after the scene and nulled, so a second close cannot free it again.
    if (Program)
        FreeLibrary(std::exchange(Program, nullptr));
}

bool SceneAvailable() { return Available && RenderDevice; }
