#include "app/language.h"

#include <cwchar>
#include <utility>

#include "foundation/shell_state.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"

namespace {

constexpr LANGID FallbackLanguage = 0x0409;
// A face every Windows tablet has, for a module that names none.
constexpr wchar_t DefaultSkinFace[] = L"Tahoma";

HMODULE LoadAsData(const std::wstring& path)
{
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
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
        FallbackLanguageModule = LoadAsData(LanguageModulePath(folder, FallbackLanguage));
    if (!LanguageModule)
        std::swap(LanguageModule, FallbackLanguageModule);
    SkinFontName = LoadText(TextSkinFace);
    if (SkinFontName.empty())
        SkinFontName = DefaultSkinFace;
}

void FreeLanguageModule()
{
    if (FallbackLanguageModule)
        FreeLibrary(std::exchange(FallbackLanguageModule, nullptr));
    if (LanguageModule)
        FreeLibrary(std::exchange(LanguageModule, nullptr));
}
