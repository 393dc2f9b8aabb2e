// The pictures the folder-grid screens draw in code: the title bar with the screen's title, the
// pressed OK and cancel buttons, and the tray's bars (the OK and cancel buttons in their normal
// look drawn into them; the hint bar adds the hint over the empty tray). Each returns a new
// bitmap, or null when a skin image is missing. GUI thread only.
#pragma once

#ifdef PICTOVA_SCENE_ENGINE
#error "the scene engine reaches the browse screen only through SceneHooks (scene/scene_hooks.h)"
#endif

#include <windows.h>

#include "foundation/gdiplus_handles.h"

namespace FolderGrid {

// The title bar: the program's title, a dash and the screen's title (text number).
BitmapPtr BuildGridTitleImage(UINT titleText);
// A pressed text button (the tray bars' "ok_btn.png" unless another image is named) with the
// text centred on it.
BitmapPtr BuildPressedButtonImage(UINT text, const wchar_t* image = L"ok_btn.png");

// The places of the tray bar's buttons in window pixels, and the bar's own.
struct TrayBarPlaces {
    RECT bar;
    RECT ok;
    RECT cancel;
};
enum class TrayBarKind { Plain, Hint, Mask };
BitmapPtr BuildTrayBarImage(TrayBarKind kind, const TrayBarPlaces& places);
// A bar (its skin image and place in window pixels) with one text button in its normal look
// drawn into the x range of the button's place, as the tray bars draw theirs.
BitmapPtr BuildBarWithButtonImage(const wchar_t* barImage, const RECT& bar, const RECT& button, UINT text);
// The same with several buttons of one normal-look image, each in its place with its caption.
struct BarButton {
    RECT place;
    UINT text;
};
BitmapPtr BuildBarWithButtonsImage(const wchar_t* barImage, const wchar_t* buttonImage, const RECT& bar,
                                   const BarButton* buttons, int count);

// Where the hint's icon starts: the icon and the text centred together in the bar's width less
// the cancel button's.
int TrayHintLeft(int barWidth, int buttonWidth, int textWidth, int iconWidth);

}  // namespace FolderGrid
