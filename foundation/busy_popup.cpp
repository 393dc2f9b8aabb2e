#include "foundation/busy_popup.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include "foundation/dialog_parts.h"
#include "foundation/guarded_call.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/modal_loop.h"
#include "foundation/program_messages.h"
#include "foundation/rect_geometry.h"
#include "foundation/shell_state.h"
#include "foundation/skin_dialog.h"
#include "foundation/test_seams.h"
#include "foundation/win_handles.h"
#include "resources/resource_ids.h"

std::atomic<HWND> BusyPopupWindow{nullptr};
std::atomic<HANDLE> BusyPopupThread{nullptr};

namespace {

// The plain full-screen pop-up template without controls, shared with the message box.
constexpr int PopupTemplate = DialogSkinMessageBox;

constexpr RECT PanelRect{337, 125, 687, 475};
constexpr RECT FrameRect{482, 240, 542, 300};
constexpr RECT SuccessRect{337, 135, 687, 465};
constexpr RECT TextRect{407, 300, 617, 400};
constexpr float TextSize = 18;

constexpr UINT FrameMilliseconds = 500;
constexpr long SuccessMilliseconds = 5000;
// How long ShowBusyPopup waits for the window before it lets the caller go on.
constexpr DWORD ShowWaitMs = 30;

constexpr const wchar_t* FrameNames[] = {L"run_01.png", L"run_02.png", L"run_03.png", L"run_04.png"};
constexpr int FrameCount = static_cast<int>(std::size(FrameNames));

// What the caller hands to the pop-up while it runs: written by the caller's thread, read
// by the pop-up's thread, always under RequestLock. The window handle is published under
// the same lock, so that a finish request is never posted to a window already going.
struct Request {
    wchar_t text[BusyPopupTextLength] = {};
    bool finish = false;
    bool closeAtOnce = false;
    bool failed = false;     // the failure picture instead of the success picture
    bool closeNow = false;  // CloseBusyPopup came before the window was published
};
CriticalSection RequestLock;
Request Requested;

// The thread started last; only the thread that shows and closes pop-ups touches it. It is
// closed once the thread has ended and been waited for.
UniqueHandle OwnedThread;

INT_PTR HandleMessage(SkinDialog& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The pop-up's state: made by ShowBusyPopup and handed to the pop-up's thread, which owns it
// from then on and lets go of it when it ends. The pictures are let go of with the window.
struct PopupState : SkinDialog {
    PopupState()
    {
        name = L"BusyPopupDlgProc";
        handle = HandleMessage;
        closeOnFault = true;  // out of memory while composing: the pop-up closes
    }
    BitmapPtr given;             // the caller's copy of the background, or null for a screen capture
    HINSTANCE module = nullptr;  // the dialog template's and the pictures' module
    UniqueHandle ready;          // set once the window exists
    DialogDone done;             // ends this pop-up's loop only

    BitmapPtr background;
    BitmapPtr panel;
    BitmapPtr frames[FrameCount];
    BitmapPtr success;
    BitmapPtr failure;
    bool failed = false;
    int frame = 1;  // 1 to 4 while the animation runs, 0 on the success or failure picture
};

// At most BusyPopupTextLength - 1 characters, never ending in half of a surrogate pair.
void CopyBounded(wchar_t (&target)[BusyPopupTextLength], const wchar_t* text)
{
    size_t length = text ? wcsnlen(text, BusyPopupTextLength) : 0;
    if (length >= BusyPopupTextLength) {
        length = BusyPopupTextLength - 1;
        if (IS_HIGH_SURROGATE(text[length - 1]))
            --length;
    }
    if (length > 0)
        std::copy(text, text + length, target);
    target[length] = L'\0';
}

std::wstring RequestedText()
{
    const CriticalSectionLock lock(RequestLock);
    return Requested.text;
}

// Waits for any of the handles while answering messages sent from other threads (a window
// of another thread may send to this one while it waits); posted input stays queued.
void WaitAnsweringSentMessages(const HANDLE* handles, DWORD count, DWORD timeoutMs = INFINITE)
{
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD spent = GetTickCount() - start;
        const DWORD left = timeoutMs == INFINITE ? INFINITE : (spent >= timeoutMs ? 0 : timeoutMs - spent);
        const DWORD result = MsgWaitForMultipleObjects(count, handles, FALSE, left, QS_SENDMESSAGE);
        if (result != WAIT_OBJECT_0 + count)
            return;
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// Waits until the pop-up thread started last has ended, and lets go of its handle.
void JoinPopupThread()
{
    if (!OwnedThread)
        return;
    const HANDLE thread = OwnedThread.get();
    WaitAnsweringSentMessages(&thread, 1);
    OwnedThread.reset();
}

void Compose(PopupState& popup)
{
    GpBitmap* picture = popup.picture.get();
    DrawBitmapOnBitmap(picture, SkinDialogRect, popup.background.get(), nullptr, PlaceCopy);
    DrawVeil(picture, VeilHalf);
    DrawBitmapOnBitmap(picture, PanelRect, popup.panel.get(), nullptr, PlaceCopy);
    if (popup.frame >= 1 && popup.frame <= FrameCount)
        DrawBitmapOnBitmap(picture, FrameRect, popup.frames[popup.frame - 1].get(), nullptr, PlaceCopy);
    else
        DrawBitmapOnBitmap(picture, SuccessRect, (popup.failed ? popup.failure : popup.success).get(), nullptr,
                           PlaceCopy);
    DrawTextOnBitmapDefaultFont(DialogTitleColor, TextSize, TextRect, picture, RequestedText().c_str());
}

void ComposeAndRepaint(HWND dialog, PopupState& popup)
{
    Compose(popup);
    InvalidateRect(dialog, nullptr, FALSE);
    UpdateWindow(dialog);
}

BitmapPtr LoadSkin(HINSTANCE module, const wchar_t* name)
{
    return module ? LoadImageResourceOrFile(name, module) : BitmapPtr();
}

bool InitPopup(HWND dialog, PopupState& popup)
{
    // The request flags were reset by ShowBusyPopup; a finish that came before the window
    // keeps its close-at-once choice.
    // Opaque from the start: a screen smaller than the window leaves black, not holes.
    popup.picture = CreateFilledBitmap(SkinDialogRect.right, SkinDialogRect.bottom, 0xff000000);
    popup.panel = LoadSkin(popup.module, L"bg_panel_04.png");
    popup.success = LoadSkin(popup.module, L"dialog_succeed.png");
    popup.failure = LoadSkin(popup.module, L"dialog_failed.png");
    if (!popup.picture || !popup.panel || !popup.success || !popup.failure)
        return false;
    for (int i = 0; i < FrameCount; ++i) {
        popup.frames[i] = LoadSkin(popup.module, FrameNames[i]);
        if (!popup.frames[i])
            return false;
    }
    const BitmapPtr whole = popup.given ? std::move(popup.given) : CaptureScreenBitmap();
    if (!whole)
        return false;
    popup.background = CropBitmap(whole.get(), SkinDialogRect.left, SkinDialogRect.top, SkinDialogRect.right,
                                  SkinDialogRect.bottom);
    if (!popup.background)
        return false;
    popup.frame = 1;
    Compose(popup);
    if (!SetTimer(dialog, BusyPopupTimerId, FrameMilliseconds, nullptr))
        return false;
    // Not in the task bar.
    SetWindowLongPtrW(dialog, GWL_EXSTYLE, GetWindowLongPtrW(dialog, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    return true;
}

UINT SuccessDuration()
{
    const std::optional<long> seam = TestSeamNumber(L"PICTOVA_TEST_BUSY_SUCCESS_MS");
    return static_cast<UINT>(seam && *seam > 0 ? *seam : SuccessMilliseconds);
}

// The animation ends: the pop-up closes, or shows the success picture and the final text.
void Finish(HWND dialog, PopupState& popup)
{
    bool closeAtOnce = false;
    {
        const CriticalSectionLock lock(RequestLock);
        if (!Requested.finish || popup.frame == 0)
            return;  // a request seen twice, by the timer and by the caller's nudge
        closeAtOnce = Requested.closeAtOnce;
        popup.failed = Requested.failed;
    }
    popup.frame = 0;
    KillTimer(dialog, BusyPopupTimerId);
    if (closeAtOnce) {
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        return;
    }
    if (!SetTimer(dialog, BusyPopupTimerId, SuccessDuration(), nullptr)) {
        PostMessageW(dialog, WM_CLOSE, 0, 0);  // nothing would ever take it down
        return;
    }
    ComposeAndRepaint(dialog, popup);
}

void Tick(HWND dialog, PopupState& popup)
{
    if (popup.frame == 0) {
        SendMessageW(dialog, WM_CLOSE, 0, 0);  // the success picture has had its time
        return;
    }
    popup.frame = popup.frame % FrameCount + 1;
    ComposeAndRepaint(dialog, popup);
    bool finish = false;
    {
        const CriticalSectionLock lock(RequestLock);
        finish = Requested.finish;
    }
    if (finish)
        SendMessageW(dialog, WM_COMMAND, BusyPopupFinishCommand, 0);
}

void Release(HWND dialog, PopupState& popup)
{
    {
        const CriticalSectionLock lock(RequestLock);
        if (BusyPopupWindow == dialog)
            BusyPopupWindow = nullptr;
        Requested.closeAtOnce = false;
    }
    for (BitmapPtr* image : {&popup.background, &popup.picture, &popup.panel, &popup.success})
        image->reset();
    for (BitmapPtr& image : popup.frames)
        image.reset();
    popup.done.Set();
}

INT_PTR HandleMessage(SkinDialog& dialog, HWND window, UINT message, WPARAM wParam, LPARAM)
{
    auto& popup = static_cast<PopupState&>(dialog);
    switch (message) {
    case WM_INITDIALOG:
        if (!InitPopup(window, popup))
            SendMessageW(window, WM_CLOSE, 0, 0);
        return TRUE;
    case WM_TIMER:
        if (wParam != BusyPopupTimerId)
            return FALSE;
        Tick(window, popup);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == BusyPopupFinishCommand)
            Finish(window, popup);
        return TRUE;  // the dialog manager's Enter and Esc do nothing here
    case WM_LBUTTONDOWN:
        // A tap ends the success picture early; the running animation ignores it.
        if (popup.frame == 0)
            SendMessageW(window, WM_CLOSE, 0, 0);
        return TRUE;
    case WM_CLOSE:
        KillTimer(window, BusyPopupTimerId);
        DestroyWindow(window);
        return TRUE;
    case WM_DESTROY:
        Release(window, popup);
        return FALSE;
    default:
        return FALSE;
    }
}

void RunPopup(const std::unique_ptr<PopupState>& start)
{
    const HWND window = OpenSkinDialog(start->module, PopupTemplate, nullptr, *start);
    bool closeNow = false;
    if (window && IsWindow(window)) {
        const CriticalSectionLock lock(RequestLock);
        closeNow = Requested.closeNow;
        if (!closeNow)
            BusyPopupWindow = window;
    }
    if (window && IsWindow(window) && closeNow)
        DestroyWindow(window);  // closed before it was ever shown
    else if (window && IsWindow(window) && !start->done.IsSet()) {
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        SetEvent(start->ready.get());
        // A quit request ends the loop without the window having closed itself.
        if (!RunModalLoop(start->done) && IsWindow(window))
            DestroyWindow(window);
    }
}

DWORD WINAPI PopupThreadMain(void* parameter)
{
    const std::unique_ptr<PopupState> start(static_cast<PopupState*>(parameter));
    GuardedCall(L"PopupThreadMain", [&] { RunPopup(start); });
    BusyPopupWindow = nullptr;
    BusyPopupThread = nullptr;
    return 0;
}

}  // namespace

int ShowBusyPopup(GpBitmap* background, const wchar_t* text)
{
    JoinPopupThread();
    {
        const CriticalSectionLock lock(RequestLock);
        Requested.finish = false;
        Requested.closeAtOnce = false;
        Requested.failed = false;
        Requested.closeNow = false;
        CopyBounded(Requested.text, text);
    }
    std::unique_ptr<PopupState> start(new (std::nothrow) PopupState);
    if (!start)
        return 0;
    start->ready.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // The caller waits on a handle of its own: the thread closes its one when it ends.
    HANDLE waitable = nullptr;
    if (!start->ready || !DuplicateHandle(GetCurrentProcess(), start->ready.get(), GetCurrentProcess(), &waitable,
                                          0, FALSE, DUPLICATE_SAME_ACCESS))
        return 0;
    const UniqueHandle ready(waitable);
    start->module = InstanceHandle;
    if (background)
        start->given = CloneBitmap(background);
    // Started suspended, so that the handle is published before the thread can end.
    const HANDLE thread = CreateThread(nullptr, 0, PopupThreadMain, start.get(), CREATE_SUSPENDED, nullptr);
    if (!thread)
        return 0;
    start.release();
    OwnedThread.reset(thread);
    BusyPopupThread = thread;
    ResumeThread(thread);
    // The caller's work starts at once; a pop-up still loading its pictures appears a moment
    // later and takes a finish request that came meanwhile at its first frame.
    const HANDLE handles[] = {ready.get(), thread};
    WaitAnsweringSentMessages(handles, 2, ShowWaitMs);
    return 0;
}

void ShowBusyPopup(const wchar_t* text) { ShowBusyPopup(nullptr, text); }

void FinishBusyPopup(const wchar_t* finalText, bool showSuccess)
{
    EndBusyPopup(finalText, showSuccess ? BusyEnd::Success : BusyEnd::CloseAtOnce);
}

void EndBusyPopup(const wchar_t* finalText, BusyEnd end)
{
    const CriticalSectionLock lock(RequestLock);
    CopyBounded(Requested.text, finalText);
    Requested.finish = true;
    Requested.closeAtOnce = end == BusyEnd::CloseAtOnce;
    Requested.failed = end == BusyEnd::Failure;
    // Acted on now rather than at the next animation frame.
    if (const HWND window = BusyPopupWindow)
        PostMessageW(window, WM_COMMAND, BusyPopupFinishCommand, 0);
}

void CloseBusyPopup()
{
    {
        const CriticalSectionLock lock(RequestLock);
        Requested.closeNow = true;  // also a pop-up whose window is still being made
        if (const HWND window = BusyPopupWindow)
            PostMessageW(window, WM_CLOSE, 0, 0);
    }
    JoinPopupThread();
}
