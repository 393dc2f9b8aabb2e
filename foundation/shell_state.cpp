#include "foundation/shell_state.h"

std::wstring SkinFontName;
bool RightToLeft = false;
HINSTANCE InstanceHandle = nullptr;
HMODULE LanguageModule = nullptr;
