// The dialog kit: what every skinned window of the program builds the same way, the 3-D screens
// and the GDI dialogs alike. No Direct3D here.
//
// - Looks: Look names the picture a button shows (normal, pressed, disabled); one enum for the
//   screen kit's looks tables, the skin controls and the dialogs' own buttons.
// - Presses: PressTracker holds the pressed control: a press on button-down and the act on a
//   button-up inside the same rectangle. In its first mode sliding off drops the press (the
//   half-open hit test of ContainsPoint); in the second, moving never drops it and the release
//   decides, strictly inside the control (StrictlyInside).
// - The chrome (foundation/chrome.h): the title bar's places, pictures and captions.
// - The save question (foundation/save_question.h): "save your changes?" and what each answer does.
// - A full-screen dialog (foundation/skin_dialog.h): one state struct, one guarded procedure, one
//   paint path (its 1024 x 600 picture) and a painter that draws it for a pop-up above it.
// - Its parts (foundation/dialog_parts.h): panels, buttons and fields on the picture, texts, the
//   title, labels, the veil, the launcher switch, the paint from the back buffer, the colours.
// - What dialogs do outside (foundation/dialog_seams.h): one table, DialogCalls, tests replace.
// - A skinned text field (foundation/skin_edit.h), and the file-name one (foundation/name_field.h).
//
// How a new full-screen dialog is written. Copy album/photo_edit_dialog.cpp for a modal dialog
// (its caller waits in RunModalLoop until it closes), and NoteDialog in
// tests/app/skin_dialog_test.cpp for a modeless one (opened, shown and left to the program's own
// loop; its closed hook lets go of its state or opens the next dialog of a chain):
//   1. its state is one struct deriving from SkinDialog, its pictures in BitmapPtr fields, the
//      whole of what it shows in SkinDialog::picture (or drawn by its painter);
//   2. what it does to the world outside (message boxes, screen captures, the soft keyboard,
//      beeps, the launcher, the connection check) goes through DialogCalls, with a table of its
//      own only for what no other dialog does;
//   3. OpenSkinDialog creates it from its template (RunSkinDialogBox for the dialog manager's
//      modal box); its Handle function takes each message;
//   4. its buttons keep their pressed state in a PressTracker and draw by Look;
//   5. a command that leaves a document asks AskSaveQuestion first.
// GUI thread only.
#pragma once

#include <windows.h>

#include <utility>

// The screen every full-screen dialog covers, and the size of its pictures.
constexpr RECT SkinDialogRect{0, 0, 1024, 600};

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

// Strictly inside a rectangle: no edge counts.
inline bool StrictlyInside(const RECT& rect, POINT point)
{
    return point.x > rect.left && point.x < rect.right && point.y > rect.top && point.y < rect.bottom;
}

enum class PressMode {
    SlideOffDrops,   // a move off the pressed control drops the press; ContainsPoint decides
    ReleaseDecides,  // moving never drops the press; the release acts when StrictlyInside
};

// Press on button-down, act on button-up inside the same rectangle, as the mode says.
// The owner numbers its controls; rectOf(control) gives a control's rectangle.
class PressTracker {
public:
    PressTracker() = default;
    explicit PressTracker(PressMode mode) : mode_(mode) {}

    // The control the owner's hit test found becomes the pressed one (-1 for none).
    void Press(int control) { pressed_ = control; }

    // A move while pressed: true when the point left the pressed control's rectangle, which
    // drops the press (never when the release decides).
    template <typename RectOf>
    bool Move(POINT point, RectOf&& rectOf)
    {
        if (pressed_ < 0 || mode_ == PressMode::ReleaseDecides ||
            ContainsPoint(std::forward<RectOf>(rectOf)(pressed_), point))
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
        if (control < 0)
            return -1;
        const RECT rect = std::forward<RectOf>(rectOf)(control);
        const bool inside = mode_ == PressMode::ReleaseDecides ? StrictlyInside(rect, point) : ContainsPoint(rect, point);
        return inside ? control : -1;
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

    PressMode mode() const { return mode_; }

private:
    PressMode mode_ = PressMode::SlideOffDrops;
    int pressed_ = -1;
};
