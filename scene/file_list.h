// The folder whose entries the browsing screens list, and the selected entry.
#pragma once

#include <string>

#include "foundation/file_kind.h"

// The folder listed; empty for the top level (drives and special folders).
extern std::wstring CurrentFolder;
// Index of the selected entry of the list, -1 for none.
extern int CurrentEntry;

// Lists CurrentFolder again with the file kinds of the mask; the selection is reset.
void ReloadFileList(FileKind mask);
