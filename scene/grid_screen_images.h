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
#include "resources/text_ids.h"

namespace FolderGrid {

// The title bar: the program's title, a dash and the screen's title (text number).
BitmapPtr BuildGridTitleImage(UINT titleText);
// A pressed text button (the tray bars' "ok_btn.png" unless another image is named) with the
// text centred on it.
BitmapPtr BuildPressedButtonImage(UINT text, const wchar_t* image = L"ok_btn.png");

// A text button drawn into a bar in its normal look: its place in window pixels and caption.
struct BarButton {
    RECT place;
    UINT text;
};
// A bar (its skin image and place in window pixels) with one text button in its normal look
// drawn into the x range of the button's place, as the tray bars draw theirs.
BitmapPtr BuildBarWithButtonImage(const wchar_t* barImage, const RECT& bar, const RECT& button, UINT text);
// The same with several buttons of one normal-look image, each in its place with its caption.
BitmapPtr BuildBarWithButtonsImage(const wchar_t* barImage, const wchar_t* buttonImage, const RECT& bar,
                                   const BarButton* buttons, int count);

// A screen's tray bars: the bar's place, its buttons ("ok_btn_n.png" with their captions), the
// mask's image, and the room the hint leaves: the hint is centred in the bar's width less
// hintRoom. The six-slot screens have OK and cancel, "color_mask_041.png" and the cancel
// button's width; the upload picker OK only, "color_mask_04.png" and twice the OK button's.
constexpr int MaxTrayBarButtons = 2;
struct TrayBarLook {
    RECT bar;
    BarButton buttons[MaxTrayBarButtons];
    int buttonCount;
    const wchar_t* maskImage;
    int hintRoom;
};
// The bar under an empty tray (with the hint), under a tray of photos, and the mask over the
// tray beyond its last slot; the buttons on each.
enum class TrayBarKind { Plain, Hint, Mask };
BitmapPtr BuildTrayBarImage(TrayBarKind kind, const TrayBarLook& look);
// The six-slot screens' look: OK and cancel in their places.
constexpr TrayBarLook OkCancelTrayBar(const RECT& bar, const RECT& ok, const RECT& cancel)
{
    return TrayBarLook{bar, {{ok, TextOk}, {cancel, TextCancel}}, 2, L"color_mask_041.png", cancel.right - cancel.left};
}

// Where the hint's icon starts: the icon and the text centred together in the bar's width less
// the room the look leaves for its buttons.
int TrayHintLeft(int barWidth, int hintRoom, int textWidth, int iconWidth);

}  // namespace FolderGrid
