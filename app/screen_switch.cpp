/*
 * Moves the scene between its screens and works out which file kinds the list shows on each.
 * SwitchScreen calls the old screen's leave hook, sets CurrentScreen, and then either runs the new
 * screen's one-time create hook or reloads the list and calls its activate hook. The state is
 * shared through globals such as CurrentFolder, CurrentFileMask and CurrentEntry, so the order of
 * the steps matters.
 */
#include "app/screen_switch.h"

#include "foundation/path_helpers.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/test_seams.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "scene/file_list.h"
#include "scene/folder_path_bar.h"
#include "scene/page_items.h"
#include "scene/render_window.h"
#include "scene/screen_table.h"

namespace {

bool RemembersEntry(int screen)
{
    return screen == ScreenViewer || screen == ScreenSlideshow || screen == ScreenAlbumBook;
}

}  // namespace

FileKind ScreenFileMask(int screen, SaveAsContent saveAsKind, FileKind currentMask)
{
    switch (screen) {
    case ScreenRotate:
    case ScreenAlbumPicker:
    case ScreenUploadPicker:
        return FileKindAnyImage;
    case ScreenAlbumBrowser:
        return FileKindAlbums;
    case ScreenSaveAs:
        switch (saveAsKind) {
        case SaveAsContent::ViewerPhoto:
            return FileKindAnyImage;
        case SaveAsContent::AlbumFile:
            return FileKindAlbums;
        case SaveAsContent::JpegExport:
            return FileKindJpeg;
        case SaveAsContent::PdfExport:
            return FileKindPdf;
        default:
            // Any other kind of content leaves the mask in force as it is.
            return currentMask;
        }
    default:
        return FileKindAllButPdf;
    }
}

FileKind GetScreenFileMask() { return ScreenFileMask(CurrentScreen, Handover.SaveAsKind, CurrentFileMask); }

void SwitchScreen(int n)
{
    // Checked before anything changes, because n indexes the hook tables below without a further
    // check.
    if (n < 0 || n >= ScreenCount)
        return;
    // A folder that vanished since it was shown: back to the top level.
    std::wstring folder = CurrentFolder;
    // Only the local copy is trimmed: "D:\Photos\" is tested as "D:\Photos". An empty folder is
    // the top level and needs no test.
    if (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    if (!folder.empty() && !PathExists(folder)) {
        CurrentFolder.clear();
        if (n == ScreenViewer || n == ScreenSlideshow)
            n = ScreenBrowse;
    }

    TestSeamMarkTimed(L"switch-start");
    // The hook is looked up by the old CurrentScreen, so this must come before the assignment
    // below.
    if (ScreenLeaveFn leave = ScreenTable.leave[CurrentScreen])
        leave();
    TestSeamMarkTimed(L"switch-left");
    CurrentScreen = n;
    if (ScreenCreateFn create = ScreenTable.create[n]) {
        // Cleared before the call, so a switch to the same screen made inside create() takes the
        // other branch instead of creating it twice.
        ScreenTable.create[n] = nullptr;  // runs once; it activates the screen itself
        create();
    } else {
        // GetScreenFileMask reads CurrentScreen, which is already the new one here.
        CurrentFileMask = GetScreenFileMask();
        // Saved before the reload, and put back before the activate hook runs, so that hook sees
        // the remembered entry.
        const int entry = CurrentEntry;
        if (n != ScreenAlbumBook) {
            ReloadFileList(CurrentFileMask);
            if (FolderPathBar)
                FolderPathBar->SetPath(CurrentFolder);
            TestSeamMarkTimed(L"switch-listed");
        }
        if (RemembersEntry(n))
            CurrentEntry = entry;
        if (ScreenActivateFn activate = ScreenTable.activate[n])
            activate();
    }
    TestSeamMarkTimed(L"switch-activated");
    TestSeamMarkNextFrame(L"screen " + std::to_wstring(n));
    if (RenderWindow) {
        ShowWindow(RenderWindow, SW_SHOW);
        UpdateWindow(RenderWindow);
        SetForegroundWindow(RenderWindow);
    }
    RequestFrames();
}

PathCheck CheckPath(const std::wstring& path)
{
    if (path.empty())
        return PathCheck::NothingToOpen;
    if (PathExists(path))
        return PathCheck::Exists;
    ShowSkinMessageBox(LoadText(TextNotFound).c_str(), MainWindow, MessageBoxOk);
    const size_t slash = path.find_last_of(L'\\');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    // A missing file of a known kind whose folder still exists leaves the current folder and list
    // alone. For anything else the scene goes back to the top level.
    if (GetFileKind(path) != 0 && !folder.empty() && PathExists(folder))
        return PathCheck::NothingToOpen;
    CurrentFolder.clear();
    ReloadFileList(CurrentFileMask);
    if (FolderPathBar)
        FolderPathBar->SetPath(CurrentFolder);
    return PathCheck::FolderGone;
}
