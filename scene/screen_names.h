// The names two screens of the 3-D window show over their name item, and the save-as screen's
// name field: the save-as screen shows the entry picked for saving (or the suggested name) and
// lets the user type one, the album browser shows the album picked. Each of the two screens
// registers its drawer below as its drawName slot, and the save-as screen its field's
// SaveAsFieldMessage as its childMessage slot and ReleaseSaveAsField in its Destroy slot.
// GUI thread only.
#pragma once

#ifdef PICTOVA_SCENE_ENGINE
#error "the scene engine reaches the browse screen only through SceneHooks (scene/scene_hooks.h)"
#endif

#include <windows.h>

#include <string>

#include "foundation/win_handles.h"

// The entry picked on the save-as screen, or empty; the album picked on the album browser, or
// empty (nothing is shown).
extern std::wstring SaveAsPickedPath;
extern std::wstring AlbumBrowserPickedPath;

// The save-as screen's name edit, a child of the 3-D window, and its one-pixel focus window
// (both destroyed with the window, or by ReleaseSaveAsField); the 3-D window colours the edit
// white on the field's brush, in the field's font.
struct SaveAsNameField {
    HWND edit = nullptr;
    HWND focusWindow = nullptr;
    UniqueBrush brush;
    UniqueFont font;
};
extern SaveAsNameField SaveAsField;

// drawName slots: the picked entry's file name (the suggested name while none is picked), and
// the picked album's file name shortened to the width of the title.
void DrawSaveAsName();
void DrawAlbumBrowserName();

// childMessage slot of the save-as screen: a change of the name that brings a character a file
// name may not hold is taken back with a beep; the edit is coloured.
INT_PTR SaveAsFieldMessage(UINT message, WPARAM wParam, LPARAM lParam);
// Destroys the edit and its focus window and lets go of the brush and the font.
void ReleaseSaveAsField();
