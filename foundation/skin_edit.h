// The skinned text field: a borderless EDIT over a piece of its dialog's picture, which shows
// through as the field's background. Its look (the pattern brush of that picture, the text
// colour and the font) is apart from what the field takes: the name field (name_field.h) adds
// the file-name filter and the skin face at its size; a log-in field takes the dialog
// template's font, the password style and no filter. GUI thread only.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/gdiplus_handles.h"
#include "foundation/win_handles.h"

struct SkinEditStyle {
    bool password = false;  // ES_PASSWORD: each character shows as a dot
    size_t maxChars = 0;    // 0: the EDIT's own limit
    bool scrolls = true;    // false: no sideways scrolling, the field takes only what fits its width
};

// A visible, empty field, a child of the parent with that id, scrolling sideways unless the style
// says not; right-aligned and read right to left with a right-to-left interface language. Null on
// failure.
HWND CreateSkinEdit(HWND parent, int id, const RECT& place, const SkinEditStyle& style = SkinEditStyle());

// The field's text, at most maxChars characters (0: all of it).
std::wstring ReadSkinEdit(HWND edit, size_t maxChars = 0);

// What the field is drawn with: its background (the picture under it, as a pattern brush), its
// text colour and its font. Lives as long as the field; the field goes first.
struct SkinEditLook {
    UniqueBitmap background;
    UniqueBrush brush;
    UniqueFont font;  // null: the field keeps the font it was given (its dialog's)
    COLORREF textColor = CLR_INVALID;  // CLR_INVALID: the system's
};
// The look from the picture under the field; with points above 0 the field takes the skin
// face, bold, at that size, else the font it has. False when a part cannot be made.
bool MakeSkinEditLook(HWND edit, GpBitmap* under, int points, SkinEditLook& look, COLORREF textColor = CLR_INVALID);

// The dialog's answer to WM_CTLCOLOREDIT for a field of that look (0 when the look is not made).
INT_PTR SkinEditColors(const SkinEditLook& look, HDC dc);
