/*
 * Builds a per-process folder path under My Pictures and clears out such folders once their
 * process has ended. An empty root stands for an unknown place and is passed along: it gives an
 * empty folder path, and preparing or removing then deletes nothing. Preparing sets
 * AlbumWorkFolder, so it has to run before that path is used.
 */
#include "foundation/album_work_folder.h"

#include <shlobj.h>
#include <cwctype>

#include "foundation/imaging.h"
#include "foundation/path_helpers.h"
#include "foundation/shell_state.h"

namespace {

bool IsProcessRunning(DWORD processId)
{
    const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    // A process object is signalled once its process ends, so only a timeout of the zero wait
    // means it still runs.
    return process && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

bool IsProcessIdName(const std::wstring& name)
{
    if (name.empty() || name.size() > 10)
        return false;
    for (wchar_t c : name)
        if (!std::iswdigit(c))
            return false;
    return true;
}

}  // namespace

std::wstring AlbumWorkRoot()
{
    wchar_t pictures[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, pictures)))
        return std::wstring();
    std::wstring root = pictures;
    AppendBackslash(root);
    root += L"PictovaAlbumTemp\\";
    return FitsPathLimit(root) ? root : std::wstring();
}

std::wstring AlbumWorkFolderFor(const std::wstring& root, DWORD processId)
{
    return root.empty() ? std::wstring() : root + std::to_wstring(processId) + L"\\";
}

void PrepareAlbumWorkFolder(const std::wstring& root)
{
    AlbumWorkFolder = AlbumWorkFolderFor(root, GetCurrentProcessId());
    if (root.empty())
        return;
    // Windows reuses process ids, so an earlier run may have left a folder under this one. The
    // sweep below would keep it, because this process is running.
    DeleteFolderTree(AlbumWorkFolder);
    DeleteFoldersOfEndedProcesses(root);
}

void DeleteFoldersOfEndedProcesses(const std::wstring& root)
{
    WIN32_FIND_DATAW found;
    const UniqueFind find(FindFirstFileW((root + L"*").c_str(), &found));
    if (!find)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsProcessIdName(name))
            continue;
        // The digit test has already dropped the entries . and .., and ten digits are enough for
        // the largest id, 4294967295.
        const DWORD processId = static_cast<DWORD>(std::wcstoul(name.c_str(), nullptr, 10));
        if (!IsProcessRunning(processId))
            DeleteFolderTree(root + name);
    } while (FindNextFileW(find.get(), &found));
}

void RemoveAlbumWorkFolder(const std::wstring& root)
{
    if (root.empty())
        return;
    DeleteFolderTree(AlbumWorkFolderFor(root, GetCurrentProcessId()));
    RemoveDirectoryW(root.c_str());  // only succeeds when empty
}
