/*
 * Holds both choices at their defaults: delay 22 and effect 26, the cut.
 */
#include "viewer/slideshow_state.h"

DWORD SlideshowDelayId = 22;
DWORD SlideshowEffectId = 26;
