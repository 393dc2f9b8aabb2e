#include "scene/screen_table.h"

ScreenTableSlots ScreenTable{};
