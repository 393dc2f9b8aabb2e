// The language resource module: the user-visible texts by number.
#pragma once

#include <windows.h>
#include <string>

// The module of a language: folder + "Pictova%04x.dll" (four lower-case hexadecimal digits).
std::wstring LanguageModulePath(const std::wstring& folder, LANGID language);
bool IsRightToLeftLanguage(LANGID language);

// Loads the module of the language from the folder, else the 0409 module, as data only
// (no code of the module runs). Sets LanguageModule, FallbackLanguageModule, RightToLeft
// and SkinFontName; a missing module leaves LanguageModule null, and the program still
// starts. The texts are read with LoadText (foundation/texts.h).
void LoadLanguageModule(const std::wstring& folder, LANGID language);
void FreeLanguageModule();
