// Entry routine of Tactilink.dll.
#include <windows.h>

#include "touchpanel/tactilink.h"

// At detach, a non-null reserved means the process is ending; null means the library is being
// unloaded.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH)
        AttachTactilink();
    else if (reason == DLL_PROCESS_DETACH)
        DetachTactilink(reserved != nullptr);
    return TRUE;
}
