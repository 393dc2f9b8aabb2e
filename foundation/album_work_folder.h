// The album work folder: where opened albums' photos and print copies are written.
//
// Each running program has its own folder, My Pictures\PictovaAlbumTemp\<process id>\, so
// that a program that is ending never deletes the files of one that has just started.
#pragma once

#include <windows.h>
#include <string>

// My Pictures\PictovaAlbumTemp\ (empty when My Pictures is unknown).
std::wstring AlbumWorkRoot();
// The folder for a process, with a trailing backslash.
std::wstring AlbumWorkFolderFor(const std::wstring& root, DWORD processId);
// Sets AlbumWorkFolder for this process and deletes what earlier runs left behind: this
// process's folder and the folders of processes that no longer run.
void PrepareAlbumWorkFolder(const std::wstring& root);
// Deletes the folders root<process id> of processes that no longer run (root ends in a
// backslash). The storage upload's staging folders are kept per process the same way.
void DeleteFoldersOfEndedProcesses(const std::wstring& root);
// Deletes this process's folder, and the root when nothing else is left in it.
void RemoveAlbumWorkFolder(const std::wstring& root);
