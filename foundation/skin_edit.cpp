/*
 * Makes an EDIT child window and the GDI objects that let a picture show through it.
 * MakeSkinEditLook fills a look that the caller owns, and SkinEditColors lends its brush to the
 * field at each colour request, so the look has to be made first.
 */
#include "foundation/skin_edit.h"

#include <algorithm>

#include "foundation/shell_state.h"

HWND CreateSkinEdit(HWND parent, int id, const RECT& place, const SkinEditStyle& style)
{
    const DWORD alignment = RightToLeft ? ES_RIGHT : ES_LEFT;
    const DWORD exStyle = RightToLeft ? WS_EX_RTLREADING | WS_EX_RIGHT : 0;
    const DWORD password = style.password ? ES_PASSWORD : 0;
    const DWORD scrolls = style.scrolls ? ES_AUTOHSCROLL : 0;
    const HWND edit = CreateWindowExW(exStyle, L"EDIT", L"", WS_CHILD | WS_VISIBLE | scrolls | alignment | password,
                                      place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    // EM_LIMITTEXT holds back typing and pasting but not text set by the program, so ReadSkinEdit
    // has a limit of its own.
    if (edit && style.maxChars > 0)
        SendMessageW(edit, EM_LIMITTEXT, style.maxChars, 0);
    return edit;
}

std::wstring ReadSkinEdit(HWND edit, size_t maxChars)
{
    // One more character leaves room for the terminating null: "abc" needs 4 and is then cut to
    // the 3 copied. The reported length may exceed the real one, so the copied count decides.
    std::wstring text(static_cast<size_t>(std::max(GetWindowTextLengthW(edit), 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(std::max(GetWindowTextW(edit, text.data(), static_cast<int>(text.size())), 0)));
    if (maxChars > 0 && text.size() > maxChars)
        text.resize(maxChars);
    return text;
}

bool MakeSkinEditLook(HWND edit, GpBitmap* under, int points, SkinEditLook& look, COLORREF textColor)
{
    if (!edit || !under || gp::GdipCreateHBITMAPFromBitmap(under, look.background.put(), 0xff000000) != Gdiplus::Ok)
        return false;
    look.brush.reset(CreatePatternBrush(look.background.get()));
    look.textColor = textColor;
    if (!look.brush)
        return false;
    if (points <= 0)
        return true;
    int pixelsPerInch = 96;
    if (const WindowDC screen(nullptr); screen)
        pixelsPerInch = GetDeviceCaps(screen.get(), LOGPIXELSY);
    // A negative height asks for the character height without internal leading: 18 points at 96
    // pixels per inch give -24.
    look.font.reset(CreateFontW(-MulDiv(points, pixelsPerInch, 72), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                                DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                DEFAULT_PITCH, SkinFontName.c_str()));
    if (!look.font)
        return false;
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(look.font.get()), FALSE);
    return true;
}

INT_PTR SkinEditColors(const SkinEditLook& look, HDC dc)
{
    if (!look.brush)
        return 0;
    // Without transparent mode each character's cell would be filled with the background colour,
    // hiding the picture.
    SetBkMode(dc, TRANSPARENT);
    if (look.textColor != CLR_INVALID)
        SetTextColor(dc, look.textColor);
    return reinterpret_cast<INT_PTR>(look.brush.get());
}
