// Album files (".album"): the magic check and the cover preview readers. The album document's
// Save and Load are CAlbum's (album_load_save.cpp); the layout is album_format.h's.
#pragma once

#include <string>

#include "foundation/gdiplus_handles.h"

// True when the file opens for reading, is longer than 10 bytes and starts with the
// ASCII characters "TAVO_ALBUM".
bool IsAlbumFile(const std::wstring& path);

// The cover preview at the front of an album file as a new bitmap, or null (no file, a file of
// 10 bytes or less, no pages, no preview, a preview that does not decode). The magic is not
// compared; only the first bytes and the preview are read.
BitmapPtr ReadAlbumPreview(const std::wstring& path);
// The same for a file that IsAlbumFile accepts.
BitmapPtr ReadAlbumPreviewChecked(const std::wstring& path);
