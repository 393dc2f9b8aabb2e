#include "foundation/texts.h"

#include "foundation/shell_state.h"

std::wstring LoadTextFrom(HMODULE module, UINT id)
{
    if (!module)
        return std::wstring();
    const wchar_t* text = nullptr;
    // Length 0 gives a read-only pointer to the resource's own text, so any length fits.
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

std::wstring LoadText(UINT id)
{
    std::wstring text = LoadTextFrom(LanguageModule, id);
    if (text.empty())
        text = LoadTextFrom(FallbackLanguageModule, id);
    return text;
}
