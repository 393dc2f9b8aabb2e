// The viewer's handler of the touch panel's reports (runs on the panel's reader thread).
#pragma once

#include "touchpanel/touch_report.h"

void __cdecl TouchPinchCallback(TouchReport report);
