// The viewer's edit-bar buttons (save, save as, print) in three looks, each a skin background with
// an icon and a caption of the language module, so that the captions follow the user's language.
// The chrome's tabs and title bar are the screen kit's (scene/screen_kit.h).
#pragma once

#include <windows.h>

#include "foundation/gdiplus_handles.h"
#include "scene/screen_kit.h"

// The edit-bar buttons are laid out in a 139 x 52 box; captions measured at 18 and at 15 points.
constexpr int EditButtonWidth = 139;
constexpr int EditButtonHeight = 52;
CaptionLayout EditButtonLayout(int iconWidth, int textWidth18, int textWidth15);

// button 0 save, 1 save as, 2 print; look LookDisabled, LookNormal or LookPressed. Null without
// images.
BitmapPtr BuildEditButtonImage(int button, int look);

// Fixed-argument entries of the screen's builder table.
template <int Button, int Look>
BitmapPtr EditButtonBuilder(int) { return BuildEditButtonImage(Button, Look); }
