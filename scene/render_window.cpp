#include "scene/render_window.h"

#include <dbt.h>
#include <cstring>
#include <memory>
#include <utility>

#include "foundation/gdiplus_session.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/test_seams.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"
#include "scene/file_list.h"
#include "scene/scene_hooks.h"
#include "scene/scene_resources.h"
#include "scene/scene_seams.h"
#include "scene/scene_setup.h"
#include "scene/screen_table.h"

HWND RenderWindow = nullptr;
HWND RenderSurface = nullptr;
IDirect3DDevice9* RenderDevice = nullptr;
D3DCAPS9 RenderDeviceCaps{};
D3DPRESENT_PARAMETERS SavedPresentParameters{};
StoredMessage StoredInputMessage;
float FrameSeconds = 0;
FrameClock LastFrameTime(timeGetTime);
BYTE SceneReady = 0;
HWND SaveAsNameEdit = nullptr;
HWND SaveAsFocusWindow = nullptr;
HBRUSH SaveAsEditBrush = nullptr;
HFONT SaveAsEditFont = nullptr;

namespace {

constexpr int SurfaceId = 100;

std::unique_ptr<GdiplusSession> SceneGdiplus;
DeviceLossScript LossScript(-1);
int FailedResets = 0;
bool ScreensInvalidated = false;

// Under Wine a Direct3D device on a child window draws into an off-screen X window that never
// reaches the screen, and the child's own GDI output goes nowhere once it has one. There the
// device gets a hidden window of its own and every frame is copied to the surface through GDI.
// On Windows the device presents to the surface itself.
bool DrawsOffscreen()
{
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}
UniqueWindow OffscreenDeviceWindow;
ComPtr<IDirect3DSurface9> MirrorSurface;  // system memory, survives resets

void ShowStartFailure(const wchar_t* text) { MessageBoxW(nullptr, text, nullptr, MB_OK); }

template <typename T>
void ReleaseCom(T*& object)
{
    if (object)
        std::exchange(object, nullptr)->Release();
}

D3DPRESENT_PARAMETERS PresentParametersFor(D3DFORMAT displayFormat, HWND surface)
{
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = 1024;
    parameters.BackBufferHeight = 600;
    parameters.BackBufferFormat = displayFormat;
    parameters.BackBufferCount = 1;
    parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    parameters.MultiSampleQuality = 0;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = surface;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = displayFormat == D3DFMT_R5G6B5 ? D3DFMT_D16 : D3DFMT_D24X8;
    parameters.Flags = D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
    parameters.FullScreen_RefreshRateInHz = 0;
    parameters.PresentationInterval = 0;
    return parameters;
}

HRESULT CreateDeviceWith(IDirect3D9* direct3d, DWORD flags, D3DPRESENT_PARAMETERS parameters, bool forcedFailure)
{
    if (forcedFailure)
        return D3DERR_NOTAVAILABLE;
    return direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, parameters.hDeviceWindow, flags,
                                  &parameters, &RenderDevice);
}

bool CreateWindows(HINSTANCE instance)
{
    if (RenderWindow)
        return RenderSurface != nullptr;
    RenderWindow =
        CreateDialogParamW(instance, MAKEINTRESOURCEW(DialogRenderWindow), MainWindow, RenderWindowProc, 0);
    if (!RenderWindow)
        return false;
    MoveWindow(RenderWindow, 0, 0, 1024, 600, FALSE);
    SetWindowTextW(RenderWindow, LoadText(TextWindowTitle).c_str());
    RenderSurface = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 1024, 600, RenderWindow,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(SurfaceId)), instance, nullptr);
    return RenderSurface != nullptr;
}

// The device test of a frame, as the test seam shapes it.
HRESULT CooperativeLevel() { return LossScript.Filter(RenderDevice->TestCooperativeLevel()); }

void EndOfLoss()
{
    DeviceLost = 0;
    FailedResets = 0;
    LossScript.EndOfLoss();
}

// Release, Reset and re-create. The screens drop their device objects once per loss; a Reset
// that fails leaves the device lost, and the next frames try again (boundedly).
bool ResetDevice()
{
    if (!ScreensInvalidated) {
        for (int screen = 0; screen < ScreenCount; ++screen)
            if (ScreenCreated[screen] && ScreenTable.invalidateDevice[screen])
                ScreenTable.invalidateDevice[screen]();
        SceneFontsOnLostDevice();
        ScreensInvalidated = true;
    }
    D3DPRESENT_PARAMETERS parameters = SavedPresentParameters;
    if (FAILED(RenderDevice->Reset(&parameters))) {
        if (++FailedResets >= MaxFailedResets) {
            PostQuitMessage(0);
            return false;
        }
        return true;
    }
    ScreensInvalidated = false;
    SceneFontsOnResetDevice();
    ApplySharedSceneState(RenderDevice);
    for (int screen = 0; screen < ScreenCount; ++screen)
        if (screen != CurrentScreen && ScreenCreated[screen] && ScreenTable.restoreDevice[screen])
            ScreenTable.restoreDevice[screen]();
    if (CurrentScreen >= 0 && CurrentScreen < ScreenCount && ScreenTable.restoreDevice[CurrentScreen])
        ScreenTable.restoreDevice[CurrentScreen]();
    if (SceneHooks.startPageLoad)
        SceneHooks.startPageLoad();
    EndOfLoss();
    SetForegroundWindow(RenderWindow);
    return true;
}

void DriveFrame(UINT message)
{
    if (!SceneReady)
        return;
    const float elapsed = LastFrameTime.Tick();
    if (FrameAllowed(message, GetForegroundWindow(), RenderWindow, MainWindow))
        RenderFrame(elapsed);
}

void CallScreenInput(int screen, WPARAM timer, LPARAM lParam)
{
    if (ScreenHandleInputFn input = ScreenTable.handleInput[screen])
        input(MainWindow, WM_TIMER, timer, lParam);
}

void DispatchStoredMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (ClassifyStoredMessage(message, wParam)) {
    case StoredAction::StartLoaders:
        KillTimer(RenderWindow, LoaderStartTimerId);
        if (SceneHooks.startLoaders)
            SceneHooks.startLoaders();
        break;
    case StoredAction::SlideshowTimer:
        if (CurrentScreen == ScreenSlideshow) {
            CallScreenInput(ScreenSlideshow, wParam, lParam);
            LastFrameTime.Touch();  // the slideshow's own work is not frame time
        } else if (CurrentScreen == ScreenAlbumBook && wParam == SlideshowToolbarTimerId) {
            CallScreenInput(ScreenAlbumBook, wParam, lParam);
        }
        break;
    case StoredAction::AlbumBookTimer:
        if (CurrentScreen == ScreenAlbumBook)
            CallScreenInput(ScreenAlbumBook, wParam, lParam);
        break;
    case StoredAction::Frame:
        DriveFrame(message);
        break;
    }
    StoredInputMessage.id = 0;
}

bool HasForbiddenNameChar(const wchar_t* text)
{
    for (; *text; ++text)
        if (*text < 32 || wcschr(L"\\/:*?\"<>|", *text))
            return true;
    return false;
}

void FilterSaveAsName()
{
    if (!SaveAsNameEdit)
        return;
    wchar_t name[260] = L"";
    GetWindowTextW(SaveAsNameEdit, name, 260);
    if (name[0] && HasForbiddenNameChar(name)) {
        MessageBeep(0);
        SendMessageW(SaveAsNameEdit, WM_CHAR, 8, 0);
    }
}

void OnFolderGone()
{
    ShowCursor(TRUE);
    ShowSkinMessageBox(LoadText(TextNotFound).c_str(), MainWindow, MessageBoxOk);
    CurrentFolder.clear();
    if (SceneHooks.forgetViewerEntry)
        SceneHooks.forgetViewerEntry();
    if (SceneHooks.switchScreen)
        SceneHooks.switchScreen(ScreenBrowse);
}

void DestroySaveAsEdit()
{
    for (HWND* window : {&SaveAsNameEdit, &SaveAsFocusWindow})
        if (*window)
            DestroyWindow(std::exchange(*window, nullptr));
}

void CopyMirrorToSurface(const D3DLOCKED_RECT& locked, const D3DSURFACE_DESC& desc)
{
    const WindowDC dc(RenderSurface);
    if (!dc)
        return;
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } info{};
    const bool sixteen = desc.Format == D3DFMT_R5G6B5;
    const int bytesPerPixel = sixteen ? 2 : 4;
    info.header.biSize = sizeof info.header;
    info.header.biWidth = locked.Pitch / bytesPerPixel;
    info.header.biHeight = -static_cast<LONG>(desc.Height);
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bytesPerPixel * 8);
    info.header.biCompression = sixteen ? BI_BITFIELDS : BI_RGB;
    if (sixteen) {
        info.masks[0] = 0xF800;
        info.masks[1] = 0x07E0;
        info.masks[2] = 0x001F;
    }
    SetDIBitsToDevice(dc.get(), 0, 0, desc.Width, desc.Height, 0, 0, 0, desc.Height, locked.pBits,
                      reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
}

// Reads the back buffer into the system-memory mirror surface (made on first use).
bool ReadBackBufferIntoMirror()
{
    ComPtr<IDirect3DSurface9> backBuffer;
    if (FAILED(RenderDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.put())))
        return false;
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    if (MirrorSurface) {
        D3DSURFACE_DESC mirror{};
        MirrorSurface->GetDesc(&mirror);
        if (mirror.Width != desc.Width || mirror.Height != desc.Height || mirror.Format != desc.Format)
            MirrorSurface.reset();
    }
    if (!MirrorSurface && FAILED(RenderDevice->CreateOffscreenPlainSurface(
                              desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, MirrorSurface.put(), nullptr)))
        return false;
    return SUCCEEDED(RenderDevice->GetRenderTargetData(backBuffer.get(), MirrorSurface.get()));
}

void PaintMirror()
{
    D3DSURFACE_DESC desc{};
    MirrorSurface->GetDesc(&desc);
    if (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_R5G6B5)
        return;
    D3DLOCKED_RECT locked{};
    if (FAILED(MirrorSurface->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return;
    CopyMirrorToSurface(locked, desc);
    MirrorSurface->UnlockRect();
}

// Scripts that take a screenshot of the program wait for this mark.
void MarkFirstFrame()
{
    static bool marked = false;
    if (!std::exchange(marked, true))
        TestSeamMark(L"first-frame");
}

}  // namespace

StoredAction ClassifyStoredMessage(UINT id, WPARAM wParam)
{
    if (id != WM_TIMER)
        return StoredAction::Frame;
    switch (wParam) {
    case LoaderStartTimerId:
        return StoredAction::StartLoaders;
    case SlideshowToolbarTimerId:
    case SlideshowDelayTimerId:
        return StoredAction::SlideshowTimer;
    case AlbumBookTimerId:
        return StoredAction::AlbumBookTimer;
    default:
        return StoredAction::Frame;
    }
}

bool FrameAllowed(UINT message, HWND foreground, HWND renderWindow, HWND mainWindow)
{
    if (!foreground)
        return false;
    if (message == WM_CHAR)
        return foreground == renderWindow;
    return foreground == renderWindow || foreground == mainWindow;
}

bool CreateRenderWindowAndDevice(HINSTANCE instance)
{
    if (!CreateWindows(instance))
        return false;
    const SceneFailure forced = ForcedSceneFailure();
    IDirect3D9* direct3d = forced == SceneFailure::Direct3D ? nullptr : Direct3DCreate9(D3D_SDK_VERSION);
    if (!direct3d) {
        ShowStartFailure(L"Direct3DCreate9 - FAILED");
        return false;
    }
    D3DCAPS9 caps{};
    direct3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps);
    const DWORD processing = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                              : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    const DWORD flags = processing | D3DCREATE_MULTITHREADED | D3DCREATE_FPU_PRESERVE;
    D3DDISPLAYMODE mode{};
    direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    if (DrawsOffscreen() && !OffscreenDeviceWindow)
        OffscreenDeviceWindow.reset(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 1024, 600,
                                                    nullptr, nullptr, instance, nullptr));
    const HWND deviceWindow = OffscreenDeviceWindow ? OffscreenDeviceWindow.get() : RenderSurface;
    D3DPRESENT_PARAMETERS parameters = PresentParametersFor(mode.Format, deviceWindow);

    const bool failFirst = forced == SceneFailure::Device || forced == SceneFailure::FirstDepthFormat;
    HRESULT created = CreateDeviceWith(direct3d, flags, parameters, failFirst);
    if (FAILED(created)) {
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
        created = CreateDeviceWith(direct3d, flags, parameters, forced == SceneFailure::Device);
    }
    direct3d->Release();  // the device keeps what it needs
    if (FAILED(created)) {
        RenderDevice = nullptr;
        ShowStartFailure(L"Direct3DCreate9 Device - FAILED");
        return false;
    }
    // Resets use the parameters that worked, including the fallback depth format.
    SavedPresentParameters = parameters;
    RenderDevice->GetDeviceCaps(&RenderDeviceCaps);
    LossScript = DeviceLossScript(ForcedLostFrames());
    return true;
}

bool InitScene()
{
    SceneGdiplus = std::make_unique<GdiplusSession>();
    if (CreateRenderWindowAndDevice(InstanceHandle)) {
        if (Setup()) {
            SceneReady = 1;
            return true;
        }
        ShowStartFailure(L"Setup() - FAILED");
    }
    SendMessageW(MainWindow, WM_COMMAND, CommandExit, 0);
    return false;
}

void ShutdownScene()
{
    SceneReady = 0;
    DestroySaveAsEdit();
    CleanupScene();
    MirrorSurface.reset();
    ReleaseCom(RenderDevice);
    OffscreenDeviceWindow.reset();
    SceneGdiplus.reset();
}

bool RenderFrame(float elapsed)
{
    if (!RenderDevice)
        return false;
    if (DeviceLost) {
        Sleep(LostDevicePollMs);
        switch (CooperativeLevel()) {
        case D3DERR_DEVICELOST:
            return true;
        case D3DERR_DEVICENOTRESET:
            return ResetDevice();
        case D3D_OK:
            if (ScreensInvalidated)  // a reset that failed earlier still has to run
                return ResetDevice();
            EndOfLoss();
            break;
        default:
            PostQuitMessage(0);
            return false;
        }
    }
    if (CurrentScreen < 0 || CurrentScreen >= ScreenCount)
        return false;
    FrameSeconds = elapsed;
    if (ScreenHandleInputFn input = ScreenTable.handleInput[CurrentScreen])
        input(RenderWindow, StoredInputMessage.id, StoredInputMessage.wParam, StoredInputMessage.lParam);
    if (DeviceLost)
        return false;
    if (ScreenRenderFn render = ScreenTable.render[CurrentScreen])
        render(elapsed);
    return true;
}

bool ReadBackBuffer(FrameCapture* out)
{
    if (!RenderDevice || !out || !ReadBackBufferIntoMirror())
        return false;
    D3DSURFACE_DESC desc{};
    MirrorSurface->GetDesc(&desc);
    D3DLOCKED_RECT locked{};
    if ((desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8) ||
        FAILED(MirrorSurface->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return false;
    out->width = static_cast<int>(desc.Width);
    out->height = static_cast<int>(desc.Height);
    out->pixels.resize(static_cast<size_t>(desc.Width) * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y)
        memcpy(&out->pixels[static_cast<size_t>(y) * desc.Width], static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch,
               desc.Width * sizeof(DWORD));
    MirrorSurface->UnlockRect();
    return true;
}

void PresentScene()
{
    if (!RenderDevice)
        return;
    if (OffscreenDeviceWindow) {
        if (ReadBackBufferIntoMirror()) {
            PaintMirror();
            MarkFirstFrame();
        }
        return;
    }
    const HRESULT presented = RenderDevice->Present(nullptr, nullptr, nullptr, nullptr);
    if (presented == D3DERR_DEVICELOST)
        DeviceLost = 1;
    else if (SUCCEEDED(presented))
        MarkFirstFrame();
}

INT_PTR CALLBACK RenderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LastFrameTime.StartOnce();
    switch (message) {
    case WM_INITDIALOG:
        SetTimer(window, FrameTimerId, FrameTimerMs, nullptr);
        SetTimer(window, LoaderStartTimerId, 50, nullptr);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        if (SceneReady)
            RenderFrame(0.0f);
        return TRUE;
    }
    case WM_TIMER:
    case WM_GESTURE:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case MessagePathBarTapped:
        StoredInputMessage = {message, wParam, lParam};
        DispatchStoredMessage(message, wParam, lParam);
        // The gesture's information handle is closed by the default handling.
        return message == WM_GESTURE ? FALSE : TRUE;
    case WM_CHAR:
        StoredInputMessage = {message, wParam, lParam};
        DriveFrame(message);
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_CHANGE)
            FilterSaveAsName();
        return FALSE;
    case WM_CTLCOLOREDIT:
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        SetTextColor(reinterpret_cast<HDC>(wParam), 0xFFFFFF);
        return reinterpret_cast<INT_PTR>(SaveAsEditBrush);
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    case WM_DEVICECHANGE:
        if ((wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) && CurrentFolder.empty())
            ReloadFileList(CurrentFileMask);
        return FALSE;
    case MessagePageImagesLoaded:
        if (SceneHooks.takePageImages)
            SceneHooks.takePageImages();
        return FALSE;
    case MessageTrayImagesLoaded:
        if (SceneHooks.takeTrayImages)
            SceneHooks.takeTrayImages();
        return FALSE;
    case MessageNothingToShow:
        OnFolderGone();
        return FALSE;
    case WM_CLOSE:
        if (RenderSurface)
            DestroyWindow(std::exchange(RenderSurface, nullptr));
        if (RenderWindow)
            DestroyWindow(std::exchange(RenderWindow, nullptr));
        if (SaveAsEditBrush)
            DeleteObject(std::exchange(SaveAsEditBrush, nullptr));
        if (SaveAsEditFont)
            DeleteObject(std::exchange(SaveAsEditFont, nullptr));
        return FALSE;
    case WM_DESTROY:
        // The handwriting tool's ready event is the soft keyboard's own and closes with it.
        KillTimer(window, FrameTimerId);
        RenderSurface = nullptr;
        if (window == RenderWindow)
            RenderWindow = nullptr;
        return TRUE;
    default:
        return FALSE;
    }
}
