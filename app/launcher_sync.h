// The hand-shake with the tablet's launcher (GlideDeck): WM_COPYDATA messages in both
// directions between the launcher's window and a hidden window of ours.
//
// Everything here runs on the GUI thread. The launcher's messages are sent messages, so
// they arrive whenever that thread takes messages: in the main loop, inside a send to
// the launcher, or inside WaitLauncherAck.
#pragma once

#include <windows.h>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/win_handles.h"

// The launcher's window class, and the class of our hidden window.
extern const wchar_t* const LauncherWindowClass;  // "{2D7DBF7F-6121-43cd-A8EC-F41CA66EECDB}"
extern const wchar_t* const LauncherSyncWindowClass;  // "{A24F7236-E5C0-4894-A3B7-18FD6482EF39}"

// COPYDATASTRUCT tags: ours to the launcher, and the launcher's to us.
constexpr ULONG_PTR ToLauncherTag = 20081015;
constexpr ULONG_PTR FromLauncherTag = 20081014;

// Codes we send.
constexpr int32_t LauncherCodeStart = 1;
constexpr int32_t LauncherCodeExit = 2;
constexpr int32_t LauncherCodeMinimize = 3;
constexpr int32_t LauncherCodeQueryAnswer = 5;
// Codes the launcher sends.
constexpr int32_t LauncherCodeAck = 10;
constexpr int32_t LauncherCodeActivate = 11;
constexpr int32_t LauncherCodeStop = 15;
constexpr int32_t LauncherCodeQuery = 16;

// How long the program waits for an acknowledgement, and how long one send may take
// before a launcher that does not handle it is given up. The wait after start, exit and
// hand-over is LauncherAckWaitMs().
constexpr DWORD LauncherAckTimeoutMs = 30000;
constexpr DWORD LauncherQueryAckTimeoutMs = 2000;
constexpr UINT LauncherSendTimeoutMs = 5000;

// The picture that travels with every message we send.
struct LauncherImage {
    const BYTE* pixels = nullptr;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};
// The launcher reads the real screen from the capture file, so messages carry one grey pixel.
inline constexpr BYTE PlaceholderPixels[3] = {0x20, 0x20, 0x20};
inline constexpr LauncherImage PlaceholderImage{PlaceholderPixels, 1, 1, 24};
// Larger pictures are refused rather than allocated.
constexpr uint64_t MaxLauncherPixelBytes = 64ull << 20;

// What we send. On the wire every field is 32-bit little-endian: code, -1, window,
// process, width, height, bits per pixel, then (bits per pixel / 8) x height x width
// pixel bytes and 4 zero bytes. Window handles are significant in their low 32 bits
// only, also in 64-bit processes, so the window field keeps just those.
struct LauncherMessage {
    int32_t code = 0;
    HWND window = nullptr;
    DWORD processId = 0;
    LauncherImage image = PlaceholderImage;
};
// The bytes of a message; empty when the picture is invalid (negative sizes, missing
// pixels) or larger than MaxLauncherPixelBytes.
std::vector<BYTE> EncodeLauncherMessage(const LauncherMessage& message);

// What the launcher sends: the first two 32-bit fields.
struct LauncherRequest {
    int32_t code = 0;
    int32_t argument = 0;
};
// Nothing for another tag, no data or fewer than 8 bytes.
std::optional<LauncherRequest> DecodeLauncherRequest(const COPYDATASTRUCT& data);

// The hand-shake state and the reactions to the launcher's requests. One instance in the
// program (LauncherSync); its constructor creates the hidden window.
class SyncWithLauncher {
public:
    SyncWithLauncher();
    virtual ~SyncWithLauncher();
    SyncWithLauncher(const SyncWithLauncher&) = delete;
    SyncWithLauncher& operator=(const SyncWithLauncher&) = delete;

    virtual void OnActivate(int argument) = 0;
    virtual void OnQuery() = 0;
    virtual void OnMinimize() {}

    UniqueWindow hiddenWindow;
    DWORD processId = 0;
    // Written on the GUI thread only.
    bool busy = false;          // an incoming message is being handled
    bool stopped = false;       // the launcher said it stopped; never cleared
    bool acknowledged = false;  // code 10 came since the last send
    HWND mainWindow = nullptr;
};

// The program's reactions: bring the main window to the front, ask it to answer the
// query (MessageAnswerLauncher), minimise it.
class MySyncWithLauncher : public SyncWithLauncher {
public:
    void OnActivate(int argument) override;
    void OnQuery() override;
    void OnMinimize() override;
};

// The instance; null before StartLauncherSync and after EndLauncherSync. The hidden
// window's procedure reaches the object through it.
extern SyncWithLauncher* LauncherSync;

// Creates the program's instance (a MySyncWithLauncher) and its hidden window; the entry
// point calls it before it first talks to the launcher. Returns the instance.
SyncWithLauncher* StartLauncherSync();
// Destroys the instance and its hidden window.
void EndLauncherSync();

// Registers the hidden window's class once and creates a hidden pop-up of it; null on failure.
HWND CreateLauncherWindow(HINSTANCE instance);
// Accepts the launcher's WM_COPYDATA only from a window of the launcher's class. WM_CLOSE
// is refused: the hidden window lives as long as the instance.
LRESULT CALLBACK LauncherWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Acts on one request: 10 acknowledges, 11 activates, 15 stops and minimises, 16 queries.
void HandleLauncherMessage(const LauncherRequest& request, SyncWithLauncher& sync);
// A window of the launcher's class.
bool IsLauncherWindow(HWND window);

// A launcher window exists.
bool IsLauncherRunning();
// Sends one message to the launcher and returns true when the launcher handled it within
// the send time-out. Clears the acknowledgement first, so an acknowledgement that the
// launcher sends back while it handles the message counts for the following wait.
// False without an instance or launcher window, for an invalid picture, or on time-out.
bool SendToLauncher(int32_t code, const LauncherImage& image = PlaceholderImage,
                    UINT sendTimeoutMs = LauncherSendTimeoutMs);
// Waits for the launcher's acknowledgement of the last send, handling only the messages
// sent to this thread meanwhile; true when it came within the time-out. False at once
// after the launcher stopped.
bool WaitLauncherAck(DWORD timeoutMs);

// The wait for the acknowledgement of start, exit and hand-over: LauncherAckTimeoutMs,
// or what PICTOVA_TEST_LAUNCHER_WAIT_MS says (foundation/test_seams.h).
DWORD LauncherAckWaitMs();
// Sends the code and, when the launcher took it, waits up to `waitMs` for its acknowledgement.
void TellLauncher(int32_t code, DWORD waitMs);
// Exit (code 2) or hand-over (code 3): only while a launcher window exists, writes the screen
// capture for it, tells it and waits for the acknowledgement. False, with nothing written or
// sent, when no launcher is there.
bool HandOverToLauncher(int32_t code);

// Writes the whole screen to "%APPDATA%\TAVO\Pictova\dynamicImage.bmp" for the launcher,
// creating the folders; false when the path cannot be made or the file not written.
// The picture may show anything that is on the screen and stays on disk unencrypted:
// the launcher expects it there, so it is written only for a launcher that is running.
bool WriteLauncherCapture();
