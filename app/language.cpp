/*
 * Loads the text modules for a language and publishes them through shared globals.
 * LoadLanguageModule drops the previous modules, loads the requested one and, where needed, the
 * fallback, then reads the skin font name from the result. The modules are owned here, while the
 * globals are plain handles that must be cleared when the modules go.
 */
#include "app/language.h"

#include <cwchar>
#include <utility>

#include "foundation/shell_state.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/text_ids.h"

namespace {

constexpr LANGID FallbackLanguage = 0x0409;
// A face every Windows tablet has, for a module that names none.
constexpr wchar_t DefaultSkinFace[] = L"Tahoma";

// The modules loaded here; LanguageModule and FallbackLanguageModule name them for the texts.
UniqueModule LoadedLanguage;
UniqueModule LoadedFallback;

UniqueModule LoadAsData(const std::wstring& path)
{
    return UniqueModule(
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

}  // namespace

std::wstring LanguageModulePath(const std::wstring& folder, LANGID language)
{
    wchar_t name[32];
    // Language 0x0409 gives "Pictova0409.dll"; %04x supplies the leading zero.
    std::swprintf(name, ARRAYSIZE(name), L"Pictova%04x.dll", static_cast<unsigned>(language));
    return folder + name;
}

bool IsRightToLeftLanguage(LANGID language) { return language == 1025 || language == 1037; }

void LoadLanguageModule(const std::wstring& folder, LANGID language)
{
    FreeLanguageModule();
    RightToLeft = IsRightToLeftLanguage(language);
    LoadedLanguage = LoadAsData(LanguageModulePath(folder, language));
    if (language != FallbackLanguage || !LoadedLanguage)
        LoadedFallback = LoadAsData(LanguageModulePath(folder, FallbackLanguage));
    // When only the fallback loaded, it becomes the main module and the fallback handle ends up
    // null.
    if (!LoadedLanguage)
        std::swap(LoadedLanguage, LoadedFallback);
    LanguageModule = LoadedLanguage.get();
    FallbackLanguageModule = LoadedFallback.get();
    // This has to follow the two handle assignments, because the texts are looked up through them.
    SkinFontName = LoadText(TextSkinFace);
    if (SkinFontName.empty())
        SkinFontName = DefaultSkinFace;
}

void FreeLanguageModule()
{
    // The handles are cleared before the modules are released, so they do not name an unloaded
    // module.
    LanguageModule = nullptr;
    FallbackLanguageModule = nullptr;
    LoadedFallback.reset();
    LoadedLanguage.reset();
}
