#include "app/program.h"

#include <objbase.h>
#include <libxml/parser.h>

#include <utility>

#include "album/album_editor.h"
#include "album/album_export.h"
#include "album/album_file.h"
#include "album/basket_file.h"
#include "album/screen_album_picker.h"
#include "album/album_hooks.h"
#include "album/screen_album_book.h"
#include "album/screen_album_browser.h"
#include "app/command_line.h"
#include "app/display_mode.h"
#include "app/instance_wake.h"
#include "app/language.h"
#include "app/launcher_sync.h"
#include "app/main_window.h"
#include "app/name_dialog.h"
#include "app/screen_switch.h"
#include "app/service_keys.h"
#include "app/service_seam.h"
#include "app/settings.h"
#include "foundation/soft_keyboard.h"
#include "foundation/album_work_folder.h"
#include "foundation/busy_popup.h"
#include "foundation/gdiplus_session.h"
#include "foundation/path_helpers.h"
#include "foundation/export_options.h"
#include "foundation/printing.h"
#include "foundation/registry_helpers.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/test_seams.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"
#include "print/export_dialog.h"
#include "print/print_run.h"
#include "print/screen_save_as.h"
#include "scene/file_list.h"
#include "scene/page_items.h"
#include "scene/tray_items.h"
#include "services/service_work.h"
#include "upload/screen_upload_picker.h"
#include "scene/screen_browse.h"
#include "scene/screen_rotate.h"
#include "scene/file_list.h"
#include "scene/render_window.h"
#include "scene/scene_hooks.h"
#include "scene/screen_table.h"
#include "services/service_settings.h"
#include "services/zone_warnings.h"
#include "touchpanel/touch_report.h"
#include "upload/upload_controller.h"
#include "upload/upload_state.h"
#include "viewer/screen_slideshow.h"
#include "viewer/screen_viewer.h"
#include "viewer/touch_pinch.h"
#include "viewer/viewer_state.h"

// Tactilink.dll, bound by ordinal.
extern "C" int __cdecl StartDevice();
extern "C" int WINAPI SetCallBack(TouchReportCallback callback);

namespace {

constexpr wchar_t MainWindowClass[] = L"TAVO_Q58_PICTOVA";
constexpr wchar_t LauncherClass[] = L"{2D7DBF7F-6121-43cd-A8EC-F41CA66EECDB}";


// The touch panel is a feature of two product types of the tablet's Windows.
void StartTouchPanel()
{
    DWORD type = 0;
    const std::optional<long> forced = TestSeamNumber(L"PICTOVA_TEST_PRODUCT_TYPE");
    const bool known = forced ? (type = static_cast<DWORD>(*forced), true) : GetProductInfo(6, 0, 0, 0, &type) != 0;
    if (!known || (type != 11 && type != 2))
        return;
    const int started = StartDevice();
    TestSeamMark(L"touch-panel " + std::to_wstring(started));
    if (started != 0)
        SetCallBack(TouchPinchCallback);
}

void RegisterMainWindowClass(HINSTANCE instance)
{
    WNDCLASSEXW dialogClass{};
    dialogClass.cbSize = sizeof dialogClass;
    if (GetClassInfoExW(instance, L"#32770", &dialogClass) || GetClassInfoExW(nullptr, L"#32770", &dialogClass)) {
        dialogClass.cbSize = sizeof dialogClass;
        dialogClass.hInstance = instance;
        dialogClass.lpszClassName = MainWindowClass;
        RegisterClassExW(&dialogClass);
    }
}

void CreateMainWindow(HINSTANCE instance, const std::wstring& title)
{
    MainWindow = CreateDialogParamW(instance, MAKEINTRESOURCEW(DialogMain), nullptr, MainDlgProc, 0);
    if (!MainWindow)
        return;
    HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(IconApp));
    SendMessageW(MainWindow, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(MainWindow, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SetWindowTextW(MainWindow, title.c_str());
    if (LauncherSync)
        LauncherSync->mainWindow = MainWindow;
}

// The album the book shows: the editor's album, the viewer's current file or the browse list's
// selected entry, as the book was started from.
std::wstring AlbumBookPath()
{
    switch (Handover.AlbumBookReturnCode) {
    case AlbumBookCameFrom::AlbumEditor: return Handover.EditorPath;
    case AlbumBookCameFrom::Viewer: return ViewerScreen::CurrentPath();
    default: return FileList.Has(CurrentEntry) ? FileList.entries[CurrentEntry].path : std::wstring();
    }
}

void ShowMainWindow()
{
    if (FindWindowW(LauncherClass, nullptr)) {
        SetWindowPos(MainWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(MainWindow);
        SetFocus(MainWindow);
        ShowWindow(MainWindow, SW_SHOWNORMAL);
        UpdateWindow(MainWindow);
        SetWindowPos(MainWindow, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    } else {
        ShowWindow(MainWindow, SW_SHOWNORMAL);
        UpdateWindow(MainWindow);
        SetForegroundWindow(MainWindow);
        SetFocus(MainWindow);
    }
}

// Key presses in the upload dialogs' edit fields also reach the dialogs themselves.
void RouteKeyToUploadDialogs(const MSG& message)
{
    const int id = GetDlgCtrlID(message.hwnd);
    if (UploadLoginDialog && GetParent(message.hwnd) == UploadLoginDialog &&
        (id == LoginUserNameEditId || id == LoginPasswordEditId))
        SendMessageW(UploadLoginDialog, WM_KEYDOWN, message.wParam, message.lParam);
    else if (UploadNewAlbumDialog && GetParent(message.hwnd) == UploadNewAlbumDialog && id == NewAlbumNameEditId)
        SendMessageW(UploadNewAlbumDialog, WM_KEYDOWN, message.wParam, message.lParam);
}

}  // namespace

int RunMessageLoop()
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        const TestSeamGuiStep step(message.message);
        if (message.message == WM_KEYDOWN)
            RouteKeyToUploadDialogs(message);
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

int RunProgram(HINSTANCE instance, const wchar_t* arguments)
{
    InstanceHandle = instance;
    const std::wstring commandLinePath = FilePathFromArguments(arguments);

    UniqueHandle event(CreateEventW(nullptr, FALSE, FALSE, SingleInstanceEventName));
    if (!event)
        return 0;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        SetEvent(event.get());
        return 0;
    }
    InstanceWakeThread wakeThread;
    wakeThread.Start(std::move(event));

    // A drive without a medium is listed and entered quietly, without the system's
    // "no disk" dialog.
    SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS);
    StartTouchPanel();
    DetectSoftKeyboardTools();
    OleInitialize(nullptr);
    xmlInitParser();
    GdiplusSession gdiplus;
    GetProgramFolder();
    LoadLanguageModule(ProgramFolder, GetUserDefaultUILanguage());
    LoadServiceSettings();
    // The Flickr and Facebook clients read their application keys from the key store.
    WriteServiceKeys(ProgramServiceSettings(), HKEY_CURRENT_USER);
    // A web sign-in of a run that ended abruptly may have left the Internet settings lowered.
    RestoreZoneWarningsLeftBehind();
    const std::wstring title = LoadText(TextWindowTitle);

    StartLauncherSync();
    TellLauncher(LauncherCodeStart, LauncherAckWaitMs());

    RegisterMainWindowClass(instance);
    const std::wstring workRoot = AlbumWorkRoot();
    PrepareAlbumWorkFolder(workRoot);
    CreateMainWindow(instance, title);
    if (MainWindow) {
        ShowMainWindow();
        InitAlbumTemplates();
        CreatePhotoBasket();
        const Settings settings = ReadSettings();
        CurrentFolder = settings.lastPath;
        SlideshowScreen::Slideshow.delayId = settings.lastDelayTime;
        SlideshowScreen::Slideshow.effectId = settings.lastEffect;
        InstallEmptyScreens();
        InstallBrowseScreen();
        InstallRotateScreen();
        InstallBrowseHooks();
        InstallTrayHooks();
        SceneHooks.checkPath = CheckPath;
        InstallAlbumHooks();
        PrintWithDialogHook = PrintWithDialog;
        ShowExportDialogHook = ShowExportDialog;
        ViewerAlbumHooks.isAlbumFile = IsAlbumFile;
        ViewerAlbumHooks.readPreview = ReadAlbumPreview;
        InstallViewerScreen();
        InstallSlideshowScreen();
        InstallAlbumPickerScreen();
        InstallAlbumBookScreen();
        AlbumBookScreen::Book.platform.albumPath = AlbumBookPath;
        InstallAlbumBrowserScreen();
        InstallSaveAsScreen(AskNewFolderName);
        InstallUploadPickerScreen();
        // A screen asked for that is not built is left alone rather than showing an empty
        // window.
        SceneHooks.switchScreen = [](int screen) {
            if (ScreenBuilt(screen))
                SwitchScreen(screen);
        };
        if (InitScene()) {
            // An album named on the command line opens in the album editor; anything else, and
            // an album the editor cannot open (told), starts on the browse screen.
            const bool album = NamesAlbumFile(commandLinePath);
            if (!album || !OpenInEditor(commandLinePath)) {
                ShowWindow(RenderWindow, SW_SHOW);
                UpdateWindow(RenderWindow);
            }
        }
    }
    StartSeamServiceUpload();
    const int exitCode = MainWindow ? RunMessageLoop() : 1;
    wakeThread.Stop();
    EndUploadAtExit();  // cancels the upload's work; its jobs end within the bound below
    // Service jobs first, within their bound: one may still parse a reply with libxml2. One left
    // in the network after it keeps libxml2 up; the process's end takes both.
    const bool servicesEnded = StopServiceWork(ServiceStopMs);
    TestSeamMark(servicesEnded ? L"services-ended" : L"services-left");
    CloseBusyPopup();  // its thread draws with GDI+, which ends with this function
    StopAlbumExport();
    DestroyPhotoBasket();

    ShowCursor(TRUE);
    WriteSettings(Settings{CurrentFolder, SlideshowScreen::Slideshow.delayId, SlideshowScreen::Slideshow.effectId});
    ShutdownScene();
    RemoveAlbumWorkFolder(workRoot);
    EndLauncherSync();
    FreeLanguageModule();
    if (servicesEnded)
        xmlCleanupParser();
    OleUninitialize();
    return exitCode;
}
