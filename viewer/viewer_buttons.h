// The viewer's composed button images: the edit-bar buttons (save, save as, print) in three
// looks, the three title tabs in two looks and the title bar, each a skin background with an
// icon and a caption of the language module, so that the captions follow the user's language.
#pragma once

#include <windows.h>
#include <string>

#include "foundation/gdiplus_handles.h"

// Where the icon and the caption go, and the caption's size.
struct CaptionLayout {
    RECT icon;
    RECT caption;
    float size;
};
// The edit-bar buttons are laid out in a 139 x 52 box; captions measured at 18 and at 15 points.
constexpr int EditButtonWidth = 139;
constexpr int EditButtonHeight = 52;
CaptionLayout EditButtonLayout(int iconWidth, int textWidth18, int textWidth15);
// A tab of backgroundWidth x backgroundHeight; captions measured at 16 and at 13 points.
CaptionLayout TabLayout(int backgroundWidth, int backgroundHeight, int iconWidth, int textWidth16, int textWidth13);

// The width of a caption in the skin face at a size (a centred 1024 x 200 layout box).
int MeasureCaptionWidth(const std::wstring& text, float size);

// button 0 save, 1 save as, 2 print; look 0 disabled, 1 normal, 2 pressed. Null without images.
BitmapPtr BuildEditButtonImage(int button, int look);
// tab 0 viewer, 1 album, 2 upload; look 1 normal, 2 pressed.
BitmapPtr BuildTabImage(int tab, int look);
BitmapPtr BuildTitleBarImage();

// Fixed-argument entries of the screen's builder table.
template <int Button, int Look>
BitmapPtr EditButtonBuilder(int) { return BuildEditButtonImage(Button, Look); }
template <int Tab, int Look>
BitmapPtr TabBuilder(int) { return BuildTabImage(Tab, Look); }
inline BitmapPtr TitleBarBuilder(int) { return BuildTitleBarImage(); }
