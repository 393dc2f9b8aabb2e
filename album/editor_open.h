// Opening albums in the album editor: an album file, or a new album in this program's work
// folder, made the editor's album on its cover. An album file is read and checked before
// anything of the editor's changes or anything is made on disk: one that cannot be read changes
// nothing and is told once the screen the user stays on shows. GUI thread only.
#pragma once

#include <memory>
#include <string>

#include "album/album_document.h"

enum class AlbumOpen { Opened, Unreadable, Failed };

// An album read (or made new) for the editor and not yet the editor's.
struct EditorAlbum {
    AlbumOpen outcome = AlbumOpen::Failed;
    std::unique_ptr<CAlbum> album;  // set when opened
    std::wstring title;
    bool hasFile = false;
};

// True when the path asks for an album file: its name ends in ".album" or the file starts as
// one does. Anything else (empty, a folder shown on a screen) asks for a new album.
bool NamesAlbumFile(const std::wstring& path);
// Reads the album file the path names, or makes a new album for any other path, touching
// nothing of the editor's; a file that cannot be read leaves no work folder behind.
EditorAlbum ReadAlbumForEditor(const std::wstring& path);
// Opens the album file (or a new album, as above) and makes it the editor's, on its cover. An
// album that cannot be read leaves the editor's album as it was.
AlbumOpen OpenAlbumForEditor(const std::wstring& path);
// Makes an album read the running editor's, on its cover, with a fresh page list.
void ReopenAlbumInEditor(EditorAlbum read);
// Loads an album (as above) into the running editor; one that cannot be read is told and
// changes nothing.
AlbumOpen ReopenAlbumInEditor(const std::wstring& path);
// Tells the user, from the message loop, that an album file could not be read.
void TellAlbumUnreadableSoon();
