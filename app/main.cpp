// Program entry.
#include <windows.h>

#include "app/program.h"

// Passes the instance and argument text to RunProgram, whose result becomes the exit code.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR arguments, int)
{
    return RunProgram(instance, arguments);
}
