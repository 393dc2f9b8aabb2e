#include "viewer/touch_pinch.h"

// The viewer screen is not part of this build yet; reports are not acted on.
void __cdecl TouchPinchCallback(TouchReport) {}
