#include "app/main_window.h"

#include "album/album_editor.h"
#include "album/album_export_print.h"
#include "app/display_mode.h"
#include "app/launcher_sync.h"
#include "app/screen_switch.h"
#include "foundation/soft_keyboard.h"
#include "foundation/guarded_call.h"
#include "foundation/imaging.h"
#include "foundation/path_helpers.h"
#include "foundation/path_requests.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/test_seams.h"
#include "scene/render_window.h"
#include "scene/screen_table.h"
#include "upload/upload_controller.h"
#include "upload/upload_state.h"

const wchar_t* const SingleInstanceEventName = L"PictovaExe";

namespace {

constexpr wchar_t CubeportClass[] = L"TAVO_Class_Cubeport";

void Show(HWND window, int command)
{
    if (window) {
        ShowWindow(window, command);
        if (command != SW_HIDE)
            UpdateWindow(window);
    }
}

// The two surfaces on top of the main window: the 3-D window or the album editor.
BOOL ShowScreenInRenderWindow(int screen)
{
    // A screen not built yet would leave the user on an empty window with no way back: the
    // command that asks for it does nothing, and the window in front stays.
    if (!ScreenBuilt(screen))
        return FALSE;
    SwitchScreen(screen);
    Show(RenderWindow, SW_SHOWNORMAL);
    Show(AlbumEditor.window, SW_HIDE);
    return FALSE;
}

void ShowAlbumEditorWindow()
{
    Show(AlbumEditor.window, SW_SHOWNORMAL);
    Show(RenderWindow, SW_HIDE);
}

std::wstring FileNamePart(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

void MinimizeOrHandOver()
{
    if (!HandOverToLauncher(LauncherCodeMinimize))
        ShowWindow(MainWindow, SW_MINIMIZE);
}

// Command 1004: the picked photos go to an upload session, over a capture of the screen as it
// is; a second upload while one runs is refused, and so is one the session does not start
// (then the capture goes).
void StartUpload()
{
    TestSeamMark(L"upload " + std::to_wstring(UploadPathList.GetCount()));
    if (UploadSessionRunning() || UploadPathList.IsEmpty())
        return;
    UploadDialogBackground = CaptureScreenBitmap();
    if (!StartUploadSession(MainWindow))
        UploadDialogBackground.reset();
}

void StartSaveAs(SaveAsContent kind)
{
    Handover.SaveAsName = FileNamePart(Handover.EditorPath);
    Handover.SaveAsKind = kind;
    ShowScreenInRenderWindow(ScreenSaveAs);
}

BOOL OnCommand(int id, LPARAM lParam)
{
    switch (id) {
    case IDOK:
    case IDCANCEL:
    case CommandExit:
        ExitProgram();
        return TRUE;
    case CommandMinimize:
        MinimizeOrHandOver();
        return TRUE;
    case CommandOpenInEditor:
        // lParam is the number of a path filed by the sender; anything else is ignored.
        if (const std::optional<std::wstring> path = TakePathRequest(lParam))
            OpenInEditor(*path);
        break;
    case CommandUpload:
        StartUpload();
        break;
    case CommandPickAlbumPhotos:
        if (AlbumEditor.window)
            ShowScreenInRenderWindow(ScreenAlbumPicker);
        break;
    case CommandBackFromAlbumPicker:
        if (AlbumEditor.window) {
            Show(AlbumEditor.window, SW_SHOWNORMAL);
            RefreshAfterPhotoPicker();
            Show(RenderWindow, SW_HIDE);
        }
        break;
    case CommandSaveAlbumAs:
        StartSaveAs(SaveAsContent::AlbumFile);
        break;
    case CommandExportJpeg:
        StartSaveAs(SaveAsContent::JpegExport);
        break;
    case CommandExportPdf:
        StartSaveAs(SaveAsContent::PdfExport);
        break;
    case CommandSaveAsAlbumChosen:
        ShowAlbumEditorWindow();
        AlbumSaveAs();
        break;
    case CommandSaveAsJpegChosen:
        ExportPagesToJpeg();
        ShowAlbumEditorWindow();
        break;
    case CommandSaveAsPdfChosen:
        ExportPagesToPdf();
        ShowAlbumEditorWindow();
        break;
    case CommandPrintWorkFile:
        PrintImageFile(Handover.EditorPath, reinterpret_cast<HWND>(lParam));
        break;
    case CommandBrowseAlbums:
        ShowScreenInRenderWindow(ScreenAlbumBrowser);
        break;
    case CommandReopenAlbum:
        // An album file that cannot be opened is told and leaves the album browser in front.
        if (!NamesAlbumFile(Handover.EditorPath) || ReopenAlbumInEditor(Handover.EditorPath) == AlbumOpen::Opened) {
            Show(AlbumEditor.window, SW_SHOWNORMAL);
            Show(RenderWindow, SW_HIDE);
        }
        break;
    case CommandBackToEditorSource:
        if (Handover.EditorReturnScreen == ScreenViewer)
            Handover.ViewerReturnCode = ViewerCameFrom::AlbumEditor;
        ShowScreenInRenderWindow(Handover.EditorReturnScreen);
        break;
    case CommandPlayAlbum:
        Handover.AlbumBookReturnCode = AlbumBookCameFrom::AlbumEditor;
        ShowScreenInRenderWindow(ScreenAlbumBook);
        break;
    case CommandBackToEditor:
        ShowAlbumEditorWindow();
        break;
    case CommandNewAlbum:
        Handover.EditorPath.clear();
        if (CreateAlbumEditor(Handover.EditorPath))
            Show(RenderWindow, SW_HIDE);
        break;
    case CommandPickUploadPhotos:
        ShowScreenInRenderWindow(ScreenUploadPicker);
        break;
    default:
        break;
    }
    return FALSE;
}

bool IsCubeportVisible()
{
    const HWND cubeport = FindWindowW(CubeportClass, nullptr);
    return cubeport && IsWindowVisible(cubeport);
}

}  // namespace

bool OpenInEditor(const std::wstring& path)
{
    if (FitsPathLimit(path)) {
        Handover.EditorReturnScreen = Handover.PickerReturnScreen = CurrentScreen;
        Handover.EditorPath = path;
        if (CreateAlbumEditor(Handover.EditorPath)) {
            Show(RenderWindow, SW_HIDE);
            return true;
        }
    }
    // Whatever did not open, the user stays on the 3-D window, also when nothing showed yet.
    Show(RenderWindow, SW_SHOWNORMAL);
    return false;
}

void ShowInFront()
{
    if (LauncherSync)
        LauncherSync->mainWindow = MainWindow;
    const bool launcher = IsLauncherRunning();
    if (launcher)
        SetWindowPos(MainWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(MainWindow);
    SetFocus(MainWindow);
    ShowWindow(MainWindow, SW_SHOWNORMAL);
    UpdateWindow(MainWindow);
    if (launcher)
        SetWindowPos(MainWindow, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void ExitProgram()
{
    InterlockedExchange(&ExitRequested, 1);
    EndUploadAtExit();  // before its windows go with the main window
    HandOverToLauncher(LauncherCodeExit);
    RestoreDisplayMode();
    DeviceLost = 0;
    for (HWND* window : {&AlbumEditor.window, &RenderWindow, &MainWindow}) {
        if (*window)
            DestroyWindow(std::exchange(*window, nullptr));
    }
}

namespace {

INT_PTR HandleMainMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        MoveWindow(window, 0, 0, 1024, 600, TRUE);
        return TRUE;
    case WM_DESTROY:
        PostQuitMessage(0);
        return TRUE;
    case WM_SIZE:
        if (wParam == SIZE_RESTORED) {
            DeviceLost = 1;
            RequestFrames();  // the frames test the device
            ForceAppDisplayMode();
        } else if (wParam == SIZE_MINIMIZED) {
            PostMessageW(window, MessageRestoreDisplay, 1, 0);
        }
        return FALSE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            HideSoftKeyboard();
            CubeportVisible = IsCubeportVisible();
            RequestFrames();  // the launcher button shows the way to the other launcher
        }
        return FALSE;
    case WM_CTLCOLORDLG:
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    case MessageAnswerLauncher:
        TellLauncher(LauncherCodeQueryAnswer, LauncherQueryAckTimeoutMs);
        return FALSE;
    case MessageShowInFront:
        ShowInFront();
        return FALSE;
    case MessageRestoreDisplay: {
        {
            const TestSeamGuiWait wait(L"display-restore");
            Sleep(1000);
        }
        RestoreDisplayMode();
        DeviceLost = 1;
        RequestFrames();
        return FALSE;
    }
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam), lParam);
    default:
        return FALSE;
    }
}

}  // namespace

INT_PTR CALLBACK MainDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedCall(L"MainDlgProc", FALSE, [&] { return HandleMainMessage(window, message, wParam, lParam); });
}
