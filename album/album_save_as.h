// Saving the album under the name chosen on the save-as screen: the name's extension rule and
// its length limit. AlbumSaveAs itself is declared with the editor (album_editor.h).
#pragma once

#include <optional>
#include <string>

// The file the album is saved to for the chosen path: a file name without an extension gets
// ".album", any other extension is replaced by it (".ALBUM" and the like stay). Only the file
// name's dots count, not those of its folders. Nothing when there is no file name or when the
// result would be 258 characters or longer (checked before anything is appended).
std::optional<std::wstring> AlbumSaveAsTarget(const std::wstring& chosen);
