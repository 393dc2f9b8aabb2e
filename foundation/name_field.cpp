#include "foundation/name_field.h"

#include <algorithm>
#include <utility>

#include "foundation/file_name_rules.h"
#include "foundation/shell_state.h"

namespace {

std::wstring WithoutRefused(std::wstring text)
{
    text.erase(std::remove_if(text.begin(), text.end(), IsRefusedFileNameChar), text.end());
    return text;
}

}  // namespace

HWND CreateNameField(HWND parent, int id, const RECT& place)
{
    const DWORD alignment = RightToLeft ? ES_RIGHT : ES_LEFT;
    const DWORD exStyle = RightToLeft ? WS_EX_RTLREADING | WS_EX_RIGHT : 0;
    return CreateWindowExW(exStyle, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | alignment, place.left,
                           place.top, place.right - place.left, place.bottom - place.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

std::wstring ReadNameField(HWND edit)
{
    std::wstring text(static_cast<size_t>(std::max(GetWindowTextLengthW(edit), 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(std::max(GetWindowTextW(edit, text.data(), static_cast<int>(text.size())), 0)));
    if (text.size() > NameFieldMaxChars)
        text.resize(NameFieldMaxChars);
    return text;
}

bool MakeNameFieldLook(HWND edit, GpBitmap* under, int points, NameFieldLook& look)
{
    if (!edit || !under || gp::GdipCreateHBITMAPFromBitmap(under, look.background.put(), 0xff000000) != Gdiplus::Ok)
        return false;
    look.brush.reset(CreatePatternBrush(look.background.get()));
    int pixelsPerInch = 96;
    if (const WindowDC screen(nullptr); screen)
        pixelsPerInch = GetDeviceCaps(screen.get(), LOGPIXELSY);
    look.font.reset(CreateFontW(-MulDiv(points, pixelsPerInch, 72), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                                DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                DEFAULT_PITCH, SkinFontName.c_str()));
    if (!look.brush || !look.font)
        return false;
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(look.font.get()), FALSE);
    SendMessageW(edit, EM_LIMITTEXT, NameFieldMaxChars, 0);
    return true;
}

void NameFieldFilter::SetQuietly(HWND edit, const std::wstring& text)
{
    filtering_ = true;
    SetWindowTextW(edit, WithoutRefused(text).c_str());
    filtering_ = false;
}

void NameFieldFilter::OnChange(HWND edit, void (*beep)())
{
    if (filtering_)
        return;
    filtering_ = true;
    std::wstring text = ReadNameField(edit);
    while (HasInvalidFileNameChar(text.c_str())) {
        if (beep)
            beep();
        SendMessageW(edit, WM_CHAR, VK_BACK, 0);
        std::wstring after = ReadNameField(edit);
        if (after == text) {
            // The caret stands before the refused characters: take out just those.
            after = WithoutRefused(std::move(after));
            SetWindowTextW(edit, after.c_str());
            SendMessageW(edit, EM_SETSEL, after.size(), after.size());
        }
        text = std::move(after);
    }
    filtering_ = false;
}
