// Album files (".album"): the magic check.
#pragma once

#include <string>

// True when the file opens for reading, is longer than 10 bytes and starts with the
// ASCII characters "TAVO_ALBUM".
bool IsAlbumFile(const std::wstring& path);
