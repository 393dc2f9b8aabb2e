// The albums' own work folders: My Pictures\PictovaAlbumTemp\<process id>\<HEX>\, one per open
// album, hidden. The process's folder keeps two running programs apart and the hexadecimal name
// two albums of one program; nothing is ever deleted outside PictovaAlbumTemp.
#pragma once

#include <string>

// True when path names something strictly inside root (root ends with a backslash): the same
// start, case ignored, a non-empty rest without "." or ".." components, forward slashes or a
// second colon.
bool IsInsideFolder(const std::wstring& path, const std::wstring& root);

// Deletes every file directly in the folder (not its sub-folders). Refuses an empty path and a
// path that names no folder below a drive or share.
bool EmptyFolder(const std::wstring& folder);

// This program's folder under My Pictures\PictovaAlbumTemp\ (both made when missing, the root
// hidden), with a trailing backslash; empty when it cannot be made.
std::wstring AlbumProcessFolder();

// Makes a new, empty, hidden folder for one album and returns it with a trailing backslash;
// empty when it cannot be made.
std::wstring MakeAlbumFolder();

// Empties and removes an album folder (a second time when the first removal fails). Refuses, and
// deletes nothing, for a path that is not inside My Pictures\PictovaAlbumTemp\.
bool RemoveAlbumFolder(const std::wstring& folder);
