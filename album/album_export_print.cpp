#include "album/album_export_print.h"

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "album/album_export.h"
#include "album/editor_state.h"
#include "album/editor_platform.h"
#include "album/export_pages.h"
#include "foundation/export_options.h"
#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/printing.h"
#include "foundation/rect_geometry.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"

namespace {

// The pictures of the export's page list are only looked at (the export dialog's preview, the
// save-as screen's picture); the export draws every page anew at its own size.
constexpr int ExportPreviewWidth = 400;
constexpr int ExportPreviewHeight = 300;

// A file the program wrote into its own work folder, which it may remove again.
bool IsWorkFile(const std::wstring& path)
{
    std::wstring folder = AlbumWorkFolder;
    if (folder.empty())
        return false;
    if (folder.back() != L'\\')
        folder += L'\\';
    return path.size() > folder.size() && _wcsnicmp(path.c_str(), folder.c_str(), folder.size()) == 0 &&
           path.find(L"\\..") == std::wstring::npos;
}

void Tell(UINT text) { TitleBarPlatform.messageBox(LoadText(text).c_str(), MainWindow, MessageBoxOk); }

// The open album's pages as the export draws them; nothing once another album is open.
ExportPageRenderer OpenAlbumPages()
{
    const CAlbum* const album = AlbumEditor.album.get();
    return [album](int pageIndex) {
        CAlbum* const open = AlbumEditor.album.get();
        return open && open == album ? open->RenderPageAt(pageIndex) : BitmapPtr();
    };
}

// The export's files, one per entry of the export's range: the file of entry i is named by
// fileOf(i + 1).
template <typename FileOf>
std::vector<ExportPageFile> RangeFiles(FileOf fileOf)
{
    std::vector<ExportPageFile> files;
    const int entries = static_cast<int>(ExportPageList.size());
    for (const int entry : ExportRangeEntries(ExportOptions.firstPage, ExportOptions.lastPage, entries))
        files.push_back({ExportPageList[static_cast<size_t>(entry)].pageIndex, fileOf(entry + 1)});
    return files;
}

// The busy pop-up is up; the export runs and ends it with its outcome, or, when it cannot start,
// the pop-up ends with the failure at once and the folders made for it go.
void RunExport(ExportPlan plan)
{
    FreePageBitmapList();
    const std::wstring workFolder = plan.workFolder, madeFolder = plan.madeFolder;
    const auto finished = [](bool written) {
        TitleBarPlatform.finishBusy(LoadText(written ? TextDone : TextSaveFailed).c_str(), BusyEndOf(written));
    };
    if (StartAlbumExport(std::move(plan), OpenAlbumPages(), finished))
        return;
    for (const std::wstring& folder : {workFolder, madeFolder}) {
        if (!folder.empty())
            RemoveDirectoryW(folder.c_str());
    }
    finished(false);
}

// The target the save-as screen chose, or nothing (the page list then let go) when the user went
// back, an export runs already, or the target is too long (told).
bool TakeExportTarget(std::wstring& target)
{
    target = Handover.EditorPath;
    if (target.empty() || AlbumExportRunning()) {
        FreePageBitmapList();
        return false;
    }
    if (IsExportTargetTooLong(target)) {
        Tell(TextSaveFailed);
        FreePageBitmapList();
        return false;
    }
    return true;
}

ExportPlan PlanOfPageSize()
{
    ExportPlan plan;
    GetExportPageSize(&plan.pixelWidth, &plan.pixelHeight);
    plan.pixelsPerInch = ExportPixelsPerInch(ExportOptions.paper, ExportOptions.quality);
    return plan;
}

}  // namespace

void ExportAlbumPages(HWND titleBar)
{
    CAlbum* const album = AlbumEditor.album.get();
    if (!album || album->GetPageCount() <= 0 || AlbumExportRunning())
        return;
    std::wstring folder;
    GetFolderOfPath(folder, album->path);
    Handover.EditorPath = folder;
    FreePageBitmapList();
    for (int i = 0; i < album->GetPageCount(); ++i) {
        const BitmapPtr page = album->RenderPageAt(i);
        ExportPageList.push_back(
            {i, page ? ScaleBitmap(ExportPreviewWidth, page.get(), ExportPreviewHeight, PlaceFit, false, nullptr)
                     : BitmapPtr()});
    }
    if (!ShowExportDialogHook || !ShowExportDialogHook(titleBar))
        FreePageBitmapList();
}

void ExportPagesToJpeg()
{
    std::wstring target;
    if (!TakeExportTarget(target))
        return;
    CaptureBusyBackground();
    const JpegExportFolder folder = JpegExportFolderOf(target);
    const bool created = CreateDirectoryW(folder.path.c_str(), nullptr) != FALSE;
    const DWORD error = created ? ERROR_SUCCESS : GetLastError();
    ExportPlan plan = PlanOfPageSize();
    switch (ExportFolderStateOf(created, error, GetFileAttributesW(folder.path.c_str()))) {
    case ExportFolderState::Made:
        plan.madeFolder = folder.path;
        break;
    case ExportFolderState::Existing:
        // The folder is the user's: the export writes its own page files into it and touches
        // nothing else there.
        if (TitleBarPlatform.messageBox(LoadText(TextReplaceFolder).c_str(), MainWindow, MessageBoxYesNo) !=
            MessageBoxFirstButton) {
            FreePageBitmapList();
            return;
        }
        break;
    case ExportFolderState::Refused:
        Tell(TextExportFolderFailed);
        FreePageBitmapList();
        return;
    }
    plan.pages = RangeFiles([&folder](int page) { return JpegExportFileName(folder, page); });
    TitleBarPlatform.showBusy(BusyBackground(), LoadText(TextSaving).c_str());
    RunExport(std::move(plan));
}

void ExportPagesToPdf()
{
    std::wstring target;
    if (!TakeExportTarget(target))
        return;
    CaptureBusyBackground();
    TitleBarPlatform.showBusy(BusyBackground(), LoadText(TextSaving).c_str());
    ExportPlan plan = PlanOfPageSize();
    const ExportPageSize points = ExportPagePoints(ExportOptions.paper);
    plan.pdf = target;
    plan.pointWidth = points.width;
    plan.pointHeight = points.height;
    // The pages go into a hidden folder of the export's own beside the PDF, removed at the end.
    std::wstring work = PdfTargetFolder(target);
    if (work.empty() || !CreateUniqueFolder(work)) {
        FreePageBitmapList();
        TitleBarPlatform.finishBusy(LoadText(TextSaveFailed).c_str(), BusyEnd::Failure);
        return;
    }
    SetFileAttributesW(work.c_str(), FILE_ATTRIBUTE_HIDDEN);
    plan.workFolder = work;
    plan.pages = RangeFiles([&work](int page) { return PdfWorkFileName(work, page); });
    RunExport(std::move(plan));
}

void PrintAlbumPages(HWND titleBar)
{
    CAlbum* album = AlbumEditor.album.get();
    if (!album || album->GetPageCount() <= 0)
        return;
    std::vector<BitmapPtr> pages;
    for (int i = 0; i < album->GetPageCount(); ++i)
        pages.push_back(album->RenderPageAt(i));
    if (PrintWithDialogHook)
        PrintWithDialogHook(std::move(pages), titleBar, nullptr);
}

void PrintImageFile(const std::wstring& path, HWND owner)
{
    std::vector<BitmapPtr> pages;
    if (BitmapPtr photo = LoadImageFile(path.c_str(), nullptr))
        pages.push_back(std::move(photo));
    const bool workCopy = IsWorkFile(path);
    const PrintFinished removeWorkCopy = [path, workCopy](bool) {
        if (workCopy)
            DeleteFileW(path.c_str());
    };
    if (PrintWithDialogHook)
        PrintWithDialogHook(std::move(pages), owner, removeWorkCopy);
    else
        removeWorkCopy(false);
}
