// The text field in which the user types the name of a file or folder (the name dialog, the
// export dialog): a skinned field (skin_edit.h) in the skin face, bold. A character Windows refuses in file names is taken out the moment it is typed or
// pasted, with a beep, as the backspace key would take it. GUI thread only.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/gdiplus_handles.h"
#include "foundation/skin_edit.h"

// The most characters the field takes and a name read from it has.
constexpr size_t NameFieldMaxChars = 259;

// A visible, empty field, a child of the parent with that id, scrolling sideways; right-aligned
// and read right to left with a right-to-left interface language. Null on failure.
HWND CreateNameField(HWND parent, int id, const RECT& place);

// The field's text, at most NameFieldMaxChars characters.
std::wstring ReadNameField(HWND edit);

// What the field is drawn with (skin_edit.h). Lives as long as the field; the field goes first.
using NameFieldLook = SkinEditLook;
// The look from the picture under the field and the font size in points; the font is given to
// the field and its length limited to NameFieldMaxChars. False when a part cannot be made.
bool MakeNameFieldLook(HWND edit, GpBitmap* under, int points, NameFieldLook& look);

// Keeps refused characters out of one field.
class NameFieldFilter {
public:
    // Puts the text into the field without its refused characters and without a beep: nobody
    // typed it.
    void SetQuietly(HWND edit, const std::wstring& text);
    // At the field's EN_CHANGE: while the text holds a refused character, one beep and one
    // backspace at a time (or, with the caret before them, those characters taken out). The
    // field's changes made here pass.
    void OnChange(HWND edit, void (*beep)());

private:
    bool filtering_ = false;
};
