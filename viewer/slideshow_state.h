// The slideshow's delay and effect choices, kept between runs in the settings.
#pragma once

#include <windows.h>

// Delay choice 22 to 25, effect choice 26 to 30.
extern DWORD SlideshowDelayId;
extern DWORD SlideshowEffectId;
