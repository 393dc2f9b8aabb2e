// The dialog kit: what every skinned window of the program builds the same way, the 3-D screens
// and the GDI dialogs alike. No Direct3D here.
//
// - Looks: Look names the picture a button shows (normal, pressed, disabled); one enum for the
//   screen kit's looks tables, the skin controls and the dialogs' own buttons.
// - Presses: PressTracker holds the pressed control: a press on button-down, the act on a
//   button-up inside the same rectangle, and sliding off drops the press.
// - The chrome (foundation/chrome.h): the title bar's places, pictures and captions.
// - The save question (foundation/save_question.h): "save your changes?" and what each answer does.
// - A full-screen dialog (foundation/skin_dialog.h): one state struct, one seam table, one
//   guarded procedure.
//
// How a new full-screen dialog is written (album/photo_edit_dialog.cpp is the example to copy):
//   1. its state is one struct deriving from SkinDialog, its pictures in BitmapPtr fields;
//   2. what it does to the world outside (message boxes, screen captures, the launcher) goes
//      through one seam table, SkinDialogSeams or a struct of its own, that tests replace;
//   3. OpenSkinDialog creates it from its template; its Handle function takes each message;
//   4. its buttons keep their pressed state in a PressTracker and draw by Look;
//   5. a command that leaves a document asks AskSaveQuestion first.
// GUI thread only.
#pragma once

#include <windows.h>

#include <utility>

// ---- Looks ----

// The looks of a button. An array indexed by Look holds a button's pictures; a button without a
// disabled picture leaves that slot empty.
enum Look : int { LookDisabled = 0, LookNormal = 1, LookPressed = 2, LookCount = 3 };

// ---- Presses ----

// Inside a rectangle: left and top count, right and bottom do not (as PtInRect).
inline bool ContainsPoint(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Press on button-down, act on button-up inside the same rectangle; sliding off drops the press.
// The owner numbers its controls; rectOf(control) gives a control's rectangle.
class PressTracker {
public:
    // The control the owner's hit test found becomes the pressed one (-1 for none).
    void Press(int control) { pressed_ = control; }

    // A move while pressed: true when the point left the pressed control's rectangle, which
    // drops the press.
    template <typename RectOf>
    bool Move(POINT point, RectOf&& rectOf)
    {
        if (pressed_ < 0 || ContainsPoint(std::forward<RectOf>(rectOf)(pressed_), point))
            return false;
        pressed_ = -1;
        return true;
    }

    // The release: the control to act on, the pressed one when the release is inside it, else
    // -1. The press ends either way.
    template <typename RectOf>
    int Release(POINT point, RectOf&& rectOf)
    {
        const int control = Take();
        return control >= 0 && ContainsPoint(std::forward<RectOf>(rectOf)(control), point) ? control : -1;
    }

    // Ends the press and gives the control that was pressed (-1 for none), wherever the pointer
    // is: for a button whose release acts anywhere, since sliding off had already dropped it.
    int Take()
    {
        const int control = pressed_;
        pressed_ = -1;
        return control;
    }

    void Drop() { pressed_ = -1; }
    int pressed() const { return pressed_; }
    bool IsPressed(int control) const { return control >= 0 && pressed_ == control; }

private:
    int pressed_ = -1;
};
