// Moving between the nine screens of the 3-D window.
#pragma once

#include <string>

#include "foundation/file_kind.h"
#include "foundation/screen_handover.h"
#include "scene/scene_hooks.h"

// The file kinds a screen lists: by screen, and for the save-as screen by what it saves.
FileKind ScreenFileMask(int screen, SaveAsContent saveAsKind, FileKind currentMask);
// The same for CurrentScreen and Handover.SaveAsKind.
FileKind GetScreenFileMask();
// Leaves the current screen and enters screen n (the browse screen instead of the viewer
// or the slideshow when the current folder is gone).
void SwitchScreen(int n);
// Whether the path can be opened (the scene's checkPath hook); tells the user when it is gone.
PathCheck CheckPath(const std::wstring& path);
