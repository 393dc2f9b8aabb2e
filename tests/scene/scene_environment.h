// The 3-D window and its Direct3D device, made once for the whole test program under Xvfb.
// The device is made through the depth-format fallback (the first format is forced to fail) and
// every loss goes straight to a reset.
#pragma once

#include <windows.h>

// True when the window and the device exist.
bool SceneAvailable();
