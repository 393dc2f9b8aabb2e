// Opening albums in the album editor: an album file, or a new album in this program's work
// folder, made the editor's album on its cover; an album file that cannot be read is told once
// the screen the user stays on shows. GUI thread only.
#pragma once

#include <string>

enum class AlbumOpen { Opened, Unreadable, Failed };

// Opens the album file (empty: a new album) and makes it the editor's, on its cover. An album
// that cannot be read leaves the editor's album as it was.
AlbumOpen OpenAlbumForEditor(const std::wstring& path);
// Loads an album (empty: a new one) into the running editor.
void ReopenAlbumInEditor(const std::wstring& path);
// Tells the user, from the message loop, that an album file could not be read.
void TellAlbumUnreadableSoon();
