// What the skinned full-screen dialogs build alike: their panels and the picture composed of
// them, push and toggle buttons on a piece of that picture, value fields, pictures and texts,
// the title and labels, the veil over the screen beneath, the launcher switch, and the paint
// from the back buffer. The print and export dialogs' own parts (page range, steppers, text
// switches) are in print/print_dialog_parts.h. GUI thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

#include "foundation/dialog_kit.h"
#include "foundation/gdiplus_handles.h"
#include "foundation/skin_controls.h"

// The captions' colours: labels and button captions, a pressed button's caption, the title.
constexpr Gdiplus::ARGB DialogLabelColor = 0xFF566471;
constexpr Gdiplus::ARGB DialogPressedColor = 0xFF024B8F;
constexpr Gdiplus::ARGB DialogTitleColor = 0xFF848484;

// The veils that darken the screen beneath a dialog: black at half alpha, and the lighter one
// of the name dialog (black at alpha 120).
constexpr Gdiplus::ARGB VeilHalf = 0x80000000;
constexpr Gdiplus::ARGB VeilLight = 0x78000000;
// Covers the whole 1024 x 600 picture with the veil's colour.
void DrawVeil(GpBitmap* picture, Gdiplus::ARGB veil);
void DrawVeil(GpGraphics* graphics, Gdiplus::ARGB veil);

// A picture of the dialog's panel and the place it lies in.
struct PanelPlace {
    const wchar_t* image;
    RECT rect;
};
// The panel of the message box and the name dialog, 750 x 350 in the middle of the screen.
constexpr PanelPlace MessagePanel{L"bg_panel_05.png", RECT{137, 125, 887, 475}};
// The dialog's pictures behind its controls: each panel loaded into panels (count of them),
// the base (the panels drawn where they lie, a 1024 x 600 picture that the controls take their
// backgrounds from) and a back buffer of the same size. False when a picture is missing or a
// bitmap cannot be made.
bool ComposePanels(const PanelPlace* places, size_t count, BitmapPtr* panels, BitmapPtr& base,
                   BitmapPtr& backBuffer);

// The piece of the base under a control's rectangle: the control's background.
BitmapPtr PictureUnder(GpBitmap* base, const RECT& rect);

// A button: its pictures by look (no disabled one: null), whether the window takes the shape
// of its normal picture, its caption (0: none) at captionSize, whether it latches, and the
// smaller size its caption takes when wider than captionRoom (0: never smaller).
struct PanelButtonRow {
    int id;
    RECT rect;
    const wchar_t* images[LookCount];
    bool shaped;
    UINT caption = 0;
    float captionSize = 0;
    bool toggle = false;
    float smallCaptionSize = 0;
    int captionRoom = 0;
};

// The buttons and value fields of one dialog, found by id.
class DialogControls {
public:
    // A button on the piece of base under it; false when it cannot be made.
    bool AddButton(HWND parent, GpBitmap* base, const PanelButtonRow& row);
    // A value field made by its owner (print/print_dialog_parts.h makes the steppers' ones).
    void AddField(int id, std::unique_ptr<SkinStatic> field);

    SkinButton* Button(int id) const;
    SkinStatic* Field(int id) const;
    // Enabled or disabled, the window and the look alike.
    void EnableButton(int id, bool enabled) const;
    void EnableField(int id, bool enabled) const;
    void ShowButton(int id, bool shown) const;
    void SetLatched(int id, bool latched) const;
    void SetFieldNumber(int id, int value) const;
    // Lets go of the objects; their windows go with the dialog's.
    void Clear();

private:
    std::vector<std::pair<int, std::unique_ptr<SkinButton>>> buttons_;
    std::vector<std::pair<int, std::unique_ptr<SkinStatic>>> fields_;
};

// A picture drawn into the dialog's back buffer by a placement mode (PlaceCopy, PlaceFit ...).
void DrawDialogPicture(GpGraphics* graphics, const RECT& place, GpBitmap* picture, int mode);

// A text in the skin face, bold, fitted into the box.
void DrawDialogText(GpGraphics* graphics, const std::wstring& text, Gdiplus::ARGB color, float size, const RECT& box);
float MeasureDialogText(const std::wstring& text, float size);

// The title bar's caption: the program's name, a dash and the dialog's name.
void DrawDialogTitle(GpGraphics* graphics, UINT dialogName);

// A label: its text at size, or at smallSize (0: never) with the box's right edge moved by grow
// when the text is wider than width. A box of no width is as wide as its text.
struct LabelRow {
    UINT text;
    RECT rect;
    float size;
    float smallSize;
    int width;
    int grow;
};
void DrawLabel(GpGraphics* graphics, const LabelRow& row);

// The launcher switch: the main window hands over to the launcher (or back), the launcher is
// started or stopped, and CubeportVisible turns.
void ToggleDialogLauncher(HWND dialog);

// WM_PAINT: the back buffer's part to be painted, copied pixel for pixel (a 1:1 stretch would
// blend each pixel with its neighbour).
void PaintBackBuffer(HWND window, GpBitmap* backBuffer);
// The same for a back buffer without a transparent pixel, copied to the screen without GDI+.
void PaintOpaqueBackBuffer(HWND window, GpBitmap* backBuffer);
