#include "app/language.h"

#include <cwchar>
#include <utility>

#include "foundation/shell_state.h"
#include "resources/text_ids.h"

namespace {

constexpr LANGID FallbackLanguage = 0x0409;
// A face every Windows tablet has, for a module that names none.
constexpr wchar_t DefaultSkinFace[] = L"Tahoma";

// The 0409 module, kept beside LanguageModule when the language's own module lacks texts.
HMODULE FallbackModule = nullptr;

HMODULE LoadAsData(const std::wstring& path)
{
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

std::wstring TextFrom(HMODULE module, UINT id)
{
    if (!module)
        return std::wstring();
    const wchar_t* text = nullptr;
    // Length 0 gives a read-only pointer to the resource's own text, so any length fits.
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

}  // namespace

std::wstring LanguageModulePath(const std::wstring& folder, LANGID language)
{
    wchar_t name[32];
    std::swprintf(name, ARRAYSIZE(name), L"Pictova%04x.dll", static_cast<unsigned>(language));
    return folder + name;
}

bool IsRightToLeftLanguage(LANGID language) { return language == 1025 || language == 1037; }

void LoadLanguageModule(const std::wstring& folder, LANGID language)
{
    FreeLanguageModule();
    RightToLeft = IsRightToLeftLanguage(language);
    LanguageModule = LoadAsData(LanguageModulePath(folder, language));
    if (language != FallbackLanguage || !LanguageModule)
        FallbackModule = LoadAsData(LanguageModulePath(folder, FallbackLanguage));
    if (!LanguageModule)
        std::swap(LanguageModule, FallbackModule);
    SkinFontName = LoadText(TextSkinFace);
    if (SkinFontName.empty())
        SkinFontName = DefaultSkinFace;
}

void FreeLanguageModule()
{
    if (FallbackModule)
        FreeLibrary(std::exchange(FallbackModule, nullptr));
    if (LanguageModule)
        FreeLibrary(std::exchange(LanguageModule, nullptr));
}

std::wstring LoadText(UINT id)
{
    std::wstring text = TextFrom(LanguageModule, id);
    if (text.empty())
        text = TextFrom(FallbackModule, id);
    return text;
}
