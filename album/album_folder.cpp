/*
 * Builds and clears the work folders albums use, keeping each creation and removal under one root.
 * MakeAlbumFolder takes its parent from AlbumProcessFolder and adds a fresh name below it;
 * RemoveAlbumFolder empties such a folder and then removes it. Both paths pass IsInsideFolder
 * against the same cached root. An empty string or false reports refusal or failure.
 */
#include "album/album_folder.h"

#include <windows.h>

#include <algorithm>

#include "foundation/album_work_folder.h"
#include "foundation/path_helpers.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"

namespace {

bool IsDotComponent(const std::wstring& text, size_t begin, size_t end)
{
    const size_t length = end - begin;
    return (length == 1 && text[begin] == L'.') || (length == 2 && text[begin] == L'.' && text[begin + 1] == L'.');
}

// My Pictures\PictovaAlbumTemp\, looked up once.
const std::wstring& WorkRoot()
{
    // An empty answer is kept for the whole run too; IsInsideFolder refuses an empty root, so
    // nothing is then made or removed.
    static const std::wstring root = AlbumWorkRoot();
    return root;
}

}  // namespace

bool IsInsideFolder(const std::wstring& path, const std::wstring& root)
{
    // The root itself is not inside: with root "C:\P\", "C:\P\" is refused and "C:\P\12\" goes on
    // to the component check.
    if (root.empty() || root.back() != L'\\' || path.size() <= root.size())
        return false;
    if (CompareStringOrdinal(path.c_str(), static_cast<int>(root.size()), root.c_str(), static_cast<int>(root.size()),
                             TRUE) != CSTR_EQUAL)
        return false;
    size_t begin = root.size();
    while (begin < path.size()) {
        size_t end = path.find(L'\\', begin);
        if (end == std::wstring::npos)
            end = path.size();
        if (end == begin && end != path.size() - 1)
            return false;  // an empty component in the middle
        // Windows would resolve "C:\P\..\X" to a folder outside the root although its text starts
        // with it.
        if (IsDotComponent(path, begin, end))
            return false;
        begin = end + 1;
    }
    return path.find(L'/', root.size()) == std::wstring::npos && path.find(L':', root.size()) == std::wstring::npos;
}

std::wstring AlbumProcessFolder()
{
    const std::wstring& root = WorkRoot();
    const std::wstring own = AlbumWorkFolder.empty() ? AlbumWorkFolderFor(root, GetCurrentProcessId()) : AlbumWorkFolder;
    if (root.empty() || own.empty() || !IsInsideFolder(own, root))
        return {};
    // Creation succeeds only when the root was missing, so an existing root keeps its attributes.
    if (CreateDirectoryW(root.c_str(), nullptr))
        SetFileAttributesW(root.c_str(), FILE_ATTRIBUTE_HIDDEN);
    CreateDirectoryW(own.c_str(), nullptr);
    // The result of creating it is ignored because the folder may already exist; its presence
    // decides.
    return FolderExists(own) ? own : std::wstring();
}

std::wstring MakeAlbumFolder()
{
    const std::wstring base = AlbumProcessFolder();
    if (base.empty())
        return {};
    // Another album of this program may take a name between the choice and the creation: the
    // creation decides, and a taken name is chosen again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Each attempt restarts from the base, since the naming call changes its argument.
        std::wstring folder = base;
        if (!MakeUniqueFolderName(folder))
            return {};
        if (CreateDirectoryW(folder.c_str(), nullptr)) {
            SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_HIDDEN);
            return AppendBackslash(folder) ? folder : std::wstring();
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return {};
    }
    return {};
}

bool RemoveAlbumFolder(const std::wstring& folder)
{
    if (!IsInsideFolder(folder, WorkRoot()))
        return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EmptyFolder(folder);
        // A folder already gone counts as removed. One with a sub-folder stays, because
        // EmptyFolder leaves sub-folders alone.
        if (RemoveDirectoryW(folder.c_str()) || !FolderExists(folder))
            return true;
    }
    return false;
}

bool EmptyFolder(const std::wstring& folder)
{
    std::wstring base = folder;
    if (base.empty() || !AppendBackslash(base))
        return false;
    // "C:\", "\" and "\\server\share\" hold no folder of ours.
    const size_t firstSlash = base.find(L'\\');
    const bool share = base.compare(0, 2, L"\\\\") == 0;
    // "\\server\share\" has four backslashes and is refused; "\\server\share\a\" has five and
    // passes.
    if (firstSlash + 1 >= base.size() || (share && std::count(base.begin(), base.end(), L'\\') < 5))
        return false;
    WIN32_FIND_DATAW found;
    const UniqueFind find(FindFirstFileW((base + L"*.*").c_str(), &found));
    if (!find)
        return true;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            const std::wstring file = base + found.cFileName;
            // DeleteFileW refuses a read-only file, so the attribute is cleared first.
            SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(file.c_str());
        }
    } while (FindNextFileW(find.get(), &found));
    // Files that could not be deleted are not reported here; RemoveAlbumFolder notices them when
    // the directory removal fails.
    return true;
}
