// The program's command line: an optional path.
#pragma once

#include <string>

// The one file the arguments name (quotes removed, made absolute); empty when they name
// none, several, a folder, a missing file or a path longer than the system allows.
std::wstring FilePathFromArguments(const wchar_t* arguments);
