// Program-wide state of the application shell that the foundation's helpers read.
// Set once at start-up on the GUI thread, read-only afterwards.
#pragma once

#include <windows.h>
#include <string>

// The skin face name (text 206 of the language module).
extern std::wstring SkinFontName;
// True for a right-to-left interface language.
extern bool RightToLeft;
// The program's own module, whose resources hold the skin images.
extern HINSTANCE InstanceHandle;
// The language resource module (loaded as data).
extern HMODULE LanguageModule;
