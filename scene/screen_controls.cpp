#include "scene/screen_controls.h"

ScreenControlTable ScreenControlTables[ScreenCount];

ImageBuilderFn ControlImageBuilder(int screen, int control)
{
    if (screen < 0 || screen >= ScreenCount)
        return nullptr;
    const ScreenControlTable& table = ScreenControlTables[screen];
    if (control < 0 || control >= table.count || !table.controls)
        return nullptr;
    return table.controls[control].build;
}
