// The 3-D window and its Direct3D device with the built program's dialog and skin images. The
// scene test program makes them once for all its tests (through the depth-format fallback: the
// first format is forced to fail, and every loss goes straight to a reset); other test programs
// open them for the suites that draw.
#pragma once

#include <windows.h>

// True when the window and the device exist.
bool SceneAvailable();

// Loads the built program as the resource module, installs the empty screens and makes the
// window and device, shown in front. False when any of it failed; CloseTestScene undoes what
// was done either way.
bool OpenTestScene();
void CloseTestScene();
