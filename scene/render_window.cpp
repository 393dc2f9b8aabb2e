#include "scene/render_window.h"

#include <dbt.h>
#include <memory>
#include <utility>

#include "foundation/gdiplus_session.h"
#include "foundation/guarded_call.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"
#include "scene/frame_demand.h"
#include "scene/scene_hooks.h"
#include "scene/scene_resources.h"
#include "scene/scene_seams.h"
#include "scene/scene_item.h"
#include "scene/scene_setup.h"
#include "scene/screen_table.h"

StoredMessage StoredInputMessage;
float FrameSeconds = 0;
FrameClock LastFrameTime(timeGetTime);
BYTE SceneReady = 0;

namespace {

constexpr int SurfaceId = 100;

bool CurrentScreenValid() { return CurrentScreen >= 0 && CurrentScreen < ScreenCount; }

std::unique_ptr<GdiplusSession> SceneGdiplus;
DeviceLossScript LossScript(-1);
int FailedResets = 0;
bool ScreensInvalidated = false;
// Whether the frame timer runs; and whether loader results still waited after the last frame.
FrameDemand Demand;
bool TexturesWaiting = false;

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
        if (SceneHooks.releaseCards)
            SceneHooks.releaseCards();
        SceneFontsOnLostDevice();
        ScreensInvalidated = true;
    }
    LetGoOfShownFrame();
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
    ApplySharedSceneState(RenderDevice.get());
    for (int screen = 0; screen < ScreenCount; ++screen)
        if (screen != CurrentScreen && ScreenCreated[screen] && ScreenTable.restoreDevice[screen])
            ScreenTable.restoreDevice[screen]();
    if (CurrentScreenValid() && ScreenTable.restoreDevice[CurrentScreen])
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
    // With no window in front at all (the window that was, the album editor or a pop-up over
    // it, has just gone), the shown 3-D window takes the front rather than stand still until
    // it is touched.
    if (!GetForegroundWindow() && RenderWindow && IsWindowVisible(RenderWindow))
        SetForegroundWindow(RenderWindow);
    if (FrameAllowed(message, GetForegroundWindow(), RenderWindow, MainWindow))
        RenderFrame(elapsed);
}

// Frames for a while from the window's timer. A loop that was idle starts from now: the time
// it slept moved nothing.
void RequestFramesOf(HWND window)
{
    if (window && Demand.Request()) {
        SetTimer(window, FrameTimerId, FrameTimerMs, nullptr);
        LastFrameTime.Touch();
    }
}

// After a frame: the timer stops once nothing moves or waits any longer.
void StopFramesWhenSettled()
{
    FrameNeeds needs;
    needs.itemsMoved = TakeItemsMoved();
    needs.screenAnimates = ScreenAnimatesItself(CurrentScreen);
    needs.deviceLost = DeviceLost != 0;
    needs.workWaiting = TexturesWaiting;
    if (!Demand.AfterFrame(needs) && RenderWindow)
        KillTimer(RenderWindow, FrameTimerId);
}

// A frame driven by a message: input and other messages ask for the frames that follow; the
// frame timer's own do not.
void DriveMessageFrame(UINT message, WPARAM wParam)
{
    if (message != WM_TIMER || wParam != FrameTimerId)
        RequestFrames();
    DriveFrame(message);
    StopFramesWhenSettled();
}

// A screen's own timer goes to the current screen, when it takes timers.
void CallScreenTimer(WPARAM timer, LPARAM lParam)
{
    if (!CurrentScreenValid())
        return;
    if (ScreenTimerFn take = ScreenTable.timer[CurrentScreen])
        take(timer, lParam);
}

// What a screen's own child window sends goes to the current screen.
INT_PTR CallScreenChildMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!CurrentScreenValid())
        return FALSE;
    ScreenChildMessageFn answer = ScreenTable.childMessage[CurrentScreen];
    return answer ? answer(message, wParam, lParam) : FALSE;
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
    case StoredAction::AlbumBookTimer:
        CallScreenTimer(wParam, lParam);
        break;
    case StoredAction::Frame:
        DriveMessageFrame(message, wParam);
        break;
    }
    StoredInputMessage.id = 0;
}

// Says why the screen on show cannot go on and browses again: the top level when the folder
// itself is gone, else the same folder.
void SayAndBrowse(UINT textId, bool folderGone)
{
    ShowCursor(TRUE);
    ShowSkinMessageBox(LoadText(textId).c_str(), MainWindow, MessageBoxOk);
    if (folderGone && SceneHooks.forgetFolder)
        SceneHooks.forgetFolder();
    if (folderGone && SceneHooks.forgetViewerEntry)
        SceneHooks.forgetViewerEntry();
    if (SceneHooks.switchScreen)
        SceneHooks.switchScreen(ScreenBrowse);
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
    case AlbumBookDelayTimerId:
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
    if (!CreateWindows(instance) || !CreateRenderDevice(instance))
        return false;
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
        MessageBoxW(nullptr, L"Setup() - FAILED", nullptr, MB_OK);
    }
    SendMessageW(MainWindow, WM_COMMAND, CommandExit, 0);
    return false;
}

void ShutdownScene()
{
    SceneReady = 0;
    CleanupScene();
    ReleaseRenderDevice();
    SceneGdiplus.reset();
}

void RequestFrames() { RequestFramesOf(RenderWindow); }

bool FramesRunning() { return Demand.running(); }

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
    if (!CurrentScreenValid())
        return false;
    FrameSeconds = elapsed;
    if (SceneHooks.makeWaitingTextures)
        TexturesWaiting = SceneHooks.makeWaitingTextures();
    if (ScreenHandleInputFn input = ScreenTable.handleInput[CurrentScreen])
        input(RenderWindow, StoredInputMessage.id, StoredInputMessage.wParam, StoredInputMessage.lParam);
    if (DeviceLost)
        return false;
    if (ScreenRenderFn render = ScreenTable.render[CurrentScreen])
        render(elapsed);
    return true;
}

namespace {

INT_PTR HandleRenderMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LastFrameTime.StartOnce();
    switch (message) {
    case WM_INITDIALOG:
        Demand = FrameDemand{};
        RequestFramesOf(window);
        SetTimer(window, LoaderStartTimerId, 50, nullptr);
        return TRUE;
    case WM_PAINT: {
        { const PaintDC validate(window); }
        if (SceneReady)
            RenderFrame(0.0f);
        RequestFrames();  // uncovered again: whatever moved while hidden goes on
        return TRUE;
    }
    case WM_LBUTTONDBLCLK:
        // The dialog class reports a quick second tap as a double click; to every screen it is a
        // press like the first, or the second of two quick taps would be lost.
        message = WM_LBUTTONDOWN;
        [[fallthrough]];
    case WM_TIMER:
    case WM_GESTURE:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case MessagePathBarTapped:
        StoredInputMessage = {message, wParam, lParam, static_cast<DWORD>(GetMessageTime())};
        DispatchStoredMessage(message, wParam, lParam);
        // The gesture's information handle is closed by the default handling.
        return message == WM_GESTURE ? FALSE : TRUE;
    case WM_CHAR:
        StoredInputMessage = {message, wParam, lParam, static_cast<DWORD>(GetMessageTime())};
        DriveMessageFrame(message, wParam);
        return TRUE;
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
        return CallScreenChildMessage(message, wParam, lParam);
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    case WM_DEVICECHANGE:
        if ((wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) && SceneHooks.drivesChanged) {
            SceneHooks.drivesChanged();
            RequestFrames();
        }
        return FALSE;
    case MessagePageImagesLoaded:
        if (SceneHooks.takePageImages)
            SceneHooks.takePageImages();
        RequestFrames();
        return FALSE;
    case MessageTrayImagesLoaded:
        if (SceneHooks.takeTrayImages)
            SceneHooks.takeTrayImages();
        RequestFrames();
        return FALSE;
    case MessageNothingToShow:
        SayAndBrowse(TextNotFound, true);
        return FALSE;
    case MessageNothingToPlay:
        SayAndBrowse(TextNothingToShow, false);
        return FALSE;
    case WM_CLOSE:
        if (RenderSurface)
            DestroyWindow(std::exchange(RenderSurface, nullptr));
        if (RenderWindow)
            DestroyWindow(std::exchange(RenderWindow, nullptr));
        return FALSE;
    case WM_DESTROY:
        // The handwriting tool's ready event is the soft keyboard's own and closes with it.
        KillTimer(window, FrameTimerId);
        Demand = FrameDemand{};
        RenderSurface = nullptr;
        if (window == RenderWindow)
            RenderWindow = nullptr;
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

INT_PTR CALLBACK RenderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedCall(L"RenderWindowProc", FALSE,
                       [&] { return HandleRenderMessage(window, message, wParam, lParam); });
}
