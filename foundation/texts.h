// The user-visible texts, looked up by their numbers (resources/text_ids.h) in the language
// resource modules that the program loaded at start-up (foundation/shell_state.h).
#pragma once

#include <windows.h>
#include <string>

// Text number id from the language's module, else from the fall-back (0409) module; empty
// when neither module is loaded or has the text. Any length.
std::wstring LoadText(UINT id);
// Text number id from one module; empty when module is null or lacks the text.
std::wstring LoadTextFrom(HMODULE module, UINT id);
