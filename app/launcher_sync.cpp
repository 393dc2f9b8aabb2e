/*
 * Exchanges short coded messages with the launcher's window and waits for its acknowledgements. On
 * the way out, SendToLauncher encodes the code, window, process and picture into bytes and sends
 * them as WM_COPYDATA; WaitLauncherAck then pumps messages until the acknowledged flag is set or
 * time runs out. On the way in, LauncherWindowProc checks the sender's window class, decodes the
 * request and passes it to HandleLauncherMessage, which sets flags or calls the object's
 * reactions. Both directions share the object behind LauncherSync, so StartLauncherSync must run
 * before a send can succeed.
 */
#include "app/launcher_sync.h"

#include <cstring>
#include <memory>
#include <new>

#include "foundation/guarded_call.h"
#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/test_seams.h"

const wchar_t* const LauncherWindowClass = L"{2D7DBF7F-6121-43cd-A8EC-F41CA66EECDB}";
const wchar_t* const LauncherSyncWindowClass = L"{A24F7236-E5C0-4894-A3B7-18FD6482EF39}";

SyncWithLauncher* LauncherSync = nullptr;

namespace {

// Seven 32-bit fields precede the pixels: 7 x 4 = 28 bytes.
constexpr size_t LauncherHeaderBytes = 28;
constexpr size_t LauncherTrailerBytes = 4;
constexpr size_t LauncherRequestBytes = 8;

// Owns the instance; LauncherSync is only a plain pointer that the constructor sets and the
// destructor clears.
std::unique_ptr<SyncWithLauncher> OwnedLauncherSync;

void PutUint32(std::vector<BYTE>& out, size_t offset, uint32_t value)
{
    // The lowest byte goes first: 0x01020304 is stored as 04 03 02 01. The caller must have sized
    // the vector for all four bytes.
    for (int i = 0; i < 4; ++i)
        out[offset + i] = static_cast<BYTE>(value >> (8 * i));
}

int32_t GetInt32(const BYTE* bytes)
{
    // Assembled as unsigned so that shifting into the top bit is well defined; the bytes FF FF FF
    // FF come back as -1.
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return static_cast<int32_t>(value);
}

// (bits per pixel / 8) x height x width, or nothing for an invalid or oversized picture.
std::optional<size_t> PixelBytes(const LauncherImage& image)
{
    if (image.width < 0 || image.height < 0 || image.bitsPerPixel < 0)
        return std::nullopt;
    const uint64_t bytes = static_cast<uint64_t>(image.bitsPerPixel / 8) * static_cast<uint64_t>(image.height) *
                           static_cast<uint64_t>(image.width);
    // The placeholder gives 24 / 8 x 1 x 1 = 3 bytes. A null pixel pointer is accepted only when
    // the product is 0, as for a picture without width or height.
    if (bytes > MaxLauncherPixelBytes || (bytes > 0 && !image.pixels))
        return std::nullopt;
    return static_cast<size_t>(bytes);
}

// Takes every message sent to this thread and any WM_COPYDATA queued for the hidden
// window; other queued messages stay for the main loop.
void PumpLauncherMessages(HWND hiddenWindow)
{
    MSG message;
    // PeekMessageW itself delivers pending sent messages to their window procedures, whatever the
    // filter says; the loop body sees only queued ones.
    while (PeekMessageW(&message, hiddenWindow, WM_COPYDATA, WM_COPYDATA, PM_REMOVE))
        DispatchMessageW(&message);
}

// The capture file's path, after creating its folders; empty when that fails.
std::wstring MakeLauncherCapturePath()
{
    const std::wstring folder = ProgramDataFolder();
    const std::wstring path = folder + L"dynamicImage.bmp";
    return !folder.empty() && FitsPathLimit(path) ? path : std::wstring();
}

}  // namespace

std::vector<BYTE> EncodeLauncherMessage(const LauncherMessage& message)
{
    const std::optional<size_t> pixelBytes = PixelBytes(message.image);
    if (!pixelBytes)
        return {};
    // The zero fill already provides the trailer, so only header and pixels are written below. The
    // placeholder picture makes 28 + 3 + 4 = 35 bytes.
    std::vector<BYTE> out(LauncherHeaderBytes + *pixelBytes + LauncherTrailerBytes, 0);
    const uint32_t fields[] = {
        static_cast<uint32_t>(message.code),
        0xFFFFFFFFu,
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(message.window)),
        message.processId,
        static_cast<uint32_t>(message.image.width),
        static_cast<uint32_t>(message.image.height),
        static_cast<uint32_t>(message.image.bitsPerPixel),
    };
    size_t offset = 0;
    for (const uint32_t field : fields) {
        PutUint32(out, offset, field);
        offset += 4;
    }
    if (*pixelBytes > 0)
        memcpy(out.data() + LauncherHeaderBytes, message.image.pixels, *pixelBytes);
    return out;
}

std::optional<LauncherRequest> DecodeLauncherRequest(const COPYDATASTRUCT& data)
{
    if (data.dwData != FromLauncherTag || !data.lpData || data.cbData < LauncherRequestBytes)
        return std::nullopt;
    const auto* bytes = static_cast<const BYTE*>(data.lpData);
    // Bytes after the first eight are ignored, so a longer message is still accepted.
    return LauncherRequest{GetInt32(bytes), GetInt32(bytes + 4)};
}

SyncWithLauncher::SyncWithLauncher()
{
    // Set before the window is created, because the window's procedure finds the object only
    // through this pointer.
    LauncherSync = this;
    processId = GetCurrentProcessId();
    hiddenWindow.reset(CreateLauncherWindow(GetModuleHandleW(nullptr)));
}

SyncWithLauncher::~SyncWithLauncher()
{
    // This body runs before the hiddenWindow member is destroyed, so messages sent while the
    // window goes down find no instance and get default handling.
    if (LauncherSync == this)
        LauncherSync = nullptr;
}

void MySyncWithLauncher::OnActivate(int)
{
    if (!mainWindow)
        return;
    // The foreground lock lets a background program take the foreground only while its
    // input is attached to the foreground window's thread.
    const HWND foreground = GetForegroundWindow();
    const DWORD foregroundThread = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    const DWORD thisThread = GetCurrentThreadId();
    // Remembers whether the attachment was made, so that only a successful one is undone below. A
    // thread cannot be attached to itself, hence the comparison.
    const bool attached =
        foregroundThread != 0 && foregroundThread != thisThread && AttachThreadInput(thisThread, foregroundThread, TRUE);
    SetForegroundWindow(mainWindow);
    ShowWindow(mainWindow, SW_SHOWNORMAL);
    SetFocus(mainWindow);
    if (attached)
        AttachThreadInput(thisThread, foregroundThread, FALSE);
}

void MySyncWithLauncher::OnQuery()
{
    // Posted rather than answered here: the launcher's send is still waiting for this handler, and
    // the answer needs a send and a wait of its own.
    if (mainWindow)
        PostMessageW(mainWindow, MessageAnswerLauncher, 0, 0);
}

void MySyncWithLauncher::OnMinimize()
{
    if (mainWindow)
        ShowWindow(mainWindow, SW_MINIMIZE);
}

SyncWithLauncher* StartLauncherSync()
{
    // A repeated call returns the existing instance and creates no second hidden window.
    if (!OwnedLauncherSync)
        OwnedLauncherSync = std::make_unique<MySyncWithLauncher>();
    return OwnedLauncherSync.get();
}

void EndLauncherSync()
{
    OwnedLauncherSync.reset();
}

HWND CreateLauncherWindow(HINSTANCE instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // The class outlives its windows, so a later instance finds it registered and goes straight to
    // creating the window.
    if (!GetClassInfoExW(instance, LauncherSyncWindowClass, &windowClass)) {
        windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = LauncherWindowProc;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadIconW(instance, L"AppIcon");
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = LauncherSyncWindowClass;
        if (!RegisterClassExW(&windowClass))
            return nullptr;
    }
    // Without WS_VISIBLE the pop-up stays hidden, yet as a top-level window it can be found by its
    // class name.
    return CreateWindowExW(0, LauncherSyncWindowClass, L"", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
}

bool IsLauncherWindow(HWND window)
{
    // The launcher's class name has 38 characters and fits; a longer name is cut to 63 and so
    // cannot match.
    wchar_t className[64];
    if (!window || !IsWindow(window) || !GetClassNameW(window, className, ARRAYSIZE(className)))
        return false;
    return CompareStringOrdinal(className, -1, LauncherWindowClass, -1, TRUE) == CSTR_EQUAL;
}

namespace {

LRESULT HandleLauncherWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SyncWithLauncher* const sync = LauncherSync;
    if (!sync)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_CLOSE:
        // Only the instance ends this window; another program must not cut the channel.
        return 0;
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data && IsLauncherWindow(reinterpret_cast<HWND>(wParam))) {
            if (const std::optional<LauncherRequest> request = DecodeLauncherRequest(*data))
                HandleLauncherMessage(*request, *sync);
        }
        break;
    }
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK LauncherWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedCall(
        L"LauncherWindowProc", [&] { return DefWindowProcW(window, message, wParam, lParam); },
        [&] { return HandleLauncherWindowMessage(window, message, wParam, lParam); });
}

void HandleLauncherMessage(const LauncherRequest& request, SyncWithLauncher& sync)
{
    sync.busy = true;
    switch (request.code) {
    case LauncherCodeAck:
        sync.acknowledged = true;
        break;
    case LauncherCodeActivate:
        sync.OnActivate(request.argument);
        break;
    case LauncherCodeStop:
        // Only WaitLauncherAck looks at this flag; SendToLauncher still sends after a stop.
        sync.stopped = true;
        sync.OnMinimize();
        break;
    case LauncherCodeQuery:
        sync.OnQuery();
        break;
    default:
        break;
    }
    sync.busy = false;
}

bool IsLauncherRunning()
{
    return FindWindowW(LauncherWindowClass, nullptr) != nullptr;
}

bool SendToLauncher(int32_t code, const LauncherImage& image, UINT sendTimeoutMs)
{
    SyncWithLauncher* const sync = LauncherSync;
    if (!sync)
        return false;
    const HWND launcher = FindWindowW(LauncherWindowClass, nullptr);
    if (!launcher)
        return false;
    std::vector<BYTE> bytes;
    try {
        bytes = EncodeLauncherMessage({code, sync->hiddenWindow.get(), sync->processId, image});
    } catch (const std::bad_alloc&) {
        // Running out of memory for the message counts as not sent, like a missing launcher.
        return false;
    }
    if (bytes.empty())
        return false;
    // Points into the local vector, which must stay unchanged until the send returns.
    COPYDATASTRUCT data{ToLauncherTag, static_cast<DWORD>(bytes.size()), bytes.data()};
    // Cleared before the send: the launcher may acknowledge from inside its handler,
    // which this thread handles while the send is in progress.
    sync->acknowledged = false;
    // Required by the call but not examined: success is judged by the call's own return value, not
    // by the launcher's answer.
    DWORD_PTR result = 0;
    // Not SMTO_BLOCK: the acknowledgement must get through while we wait for the send.
    return SendMessageTimeoutW(launcher, WM_COPYDATA, reinterpret_cast<WPARAM>(sync->hiddenWindow.get()),
                               reinterpret_cast<LPARAM>(&data), SMTO_NORMAL | SMTO_ABORTIFHUNG, sendTimeoutMs,
                               &result) != 0;
}

bool WaitLauncherAck(DWORD timeoutMs)
{
    SyncWithLauncher* const sync = LauncherSync;
    if (!sync || sync->stopped)
        return false;
    const TestSeamGuiWait wait(L"launcher-ack");
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        // Pumping comes before the clock is checked, so an acknowledgement that is already there
        // counts even with a time-out of 0.
        PumpLauncherMessages(sync->hiddenWindow.get());
        if (sync->acknowledged)
            return true;
        // Each round waits only for what is left: with 2000 ms allowed and a wake-up after 500,
        // the next wait is at most 1500. Unrelated messages therefore do not extend the total, and
        // returning at the limit keeps the subtraction below from wrapping.
        const ULONGLONG elapsed = GetTickCount64() - start;
        if (elapsed >= timeoutMs)
            return false;
        // Wakes for messages sent to this thread, which is how the launcher's arrive.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(timeoutMs - elapsed), QS_SENDMESSAGE);
    }
}

DWORD LauncherAckWaitMs()
{
    // Worked out on the first call and kept from then on. A forced 0 is valid and means no
    // waiting; a negative number falls back to the default.
    static const DWORD waitMs = [] {
        const std::optional<long> forced = TestSeamNumber(L"PICTOVA_TEST_LAUNCHER_WAIT_MS");
        return forced && *forced >= 0 ? static_cast<DWORD>(*forced) : LauncherAckTimeoutMs;
    }();
    return waitMs;
}

void TellLauncher(int32_t code, DWORD waitMs)
{
    if (SendToLauncher(code))
        WaitLauncherAck(waitMs);
}

bool HandOverToLauncher(int32_t code)
{
    if (!IsLauncherRunning())
        return false;
    // Written before the message goes out, so the file is in place when the launcher reacts. A
    // failed capture does not hold the message back.
    WriteLauncherCapture();
    TellLauncher(code, LauncherAckWaitMs());
    // True means a launcher window was found, not that it acknowledged; the caller then skips its
    // own handling, such as minimising.
    return true;
}

bool WriteLauncherCapture()
{
    const std::wstring path = MakeLauncherCapturePath();
    return !path.empty() && CaptureScreenToBmpFile(path);
}
