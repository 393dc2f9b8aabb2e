/*
 * Defines the single Handover object, which starts with the header's defaults.
 */
#include "foundation/screen_handover.h"

ScreenHandover Handover;
