// The launcher hand-shake: the message bytes, the handling of incoming requests, and the
// whole exchange against the GlideDeck stand-in started as a separate process.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/launcher_sync.h"
#include "stubs/glidedeck_stub.h"
#include "support/peer_process.h"

namespace {

// Two upper-case digits a byte with one space between them, so bytes 1 and 171 give "01 AB" and no
// bytes give an empty text. ExpectedLogLine compares this with the log, so the form must match
// what GlideDeck writes.
std::string Hex(const std::vector<BYTE>& bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Room for a space, two digits and the terminating zero.
        char pair[4];
        snprintf(pair, sizeof pair, i ? " %02X" : "%02X", bytes[i]);
        out += pair;
    }
    return out;
}

// Eight digits from the low 32 bits of the handle. Window handles carry no more than that, even in
// a 64-bit process.
std::string Hex32(const void* handle)
{
    char text[16];
    snprintf(text, sizeof text, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(handle)));
    return text;
}

// A file that cannot be opened reads as empty text, so a log that does not exist yet simply
// contains nothing.
std::string ReadText(const std::wstring& path)
{
    // Sharing for writing lets the log be read while another process still has it open to write.
    const UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    std::string text;
    if (!file)
        return text;
    char buffer[4096];
    DWORD read = 0;
    // At the end of the file ReadFile succeeds with zero bytes, so both the result and the count
    // are needed to end the loop.
    while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    return text;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Where the launcher reads the screen capture.
std::wstring CapturePath()
{
    // An empty path tells the caller that the application data folder could not be found.
    wchar_t appData[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)))
        return {};
    return std::wstring(appData) + L"\\TAVO\\Pictova\\dynamicImage.bmp";
}


// Handles this thread's messages until the condition holds; false when it still does not
// after timeoutMs. Activation across processes is asynchronous under Wine.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    const ULONGLONG start = GetTickCount64();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // time-out of 0.
    while (!condition()) {
        if (GetTickCount64() - start >= timeoutMs)
            return false;
        // Wakes after 10 ms at the latest, because the condition may come true without a message
        // reaching this thread.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        // The queue is emptied completely: the wait above reacts to new input, not to messages
        // that an earlier look has already left behind.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}


// Ends a peer that is still running after timeoutMs, so that a call that blocks on it
// comes back and fails instead of holding up the whole run.
class Watchdog {
public:
    // The event is manual-reset and starts unset. The process handle is borrowed, so the peer has
    // to outlive the watchdog.
    Watchdog(HANDLE process, DWORD timeoutMs)
        : done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), process_(process), timeoutMs_(timeoutMs)
    {
        // Started in the body, when the event, the process and the time-out are already set,
        // because the new thread reads them through this pointer at once.
        thread_.reset(CreateThread(nullptr, 0, &Watchdog::Run, this, 0, nullptr));
    }
    ~Watchdog()
    {
        // Wakes the thread early; waiting for it then keeps the members alive until it has stopped
        // using them. Without the wait, the thread could read a destroyed object.
        SetEvent(done_.get());
        if (thread_)
            WaitForSingleObject(thread_.get(), INFINITE);
    }
    // The running thread holds the address of this object, so a copy would have no thread of its
    // own and would share the handles.
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    static DWORD WINAPI Run(void* parameter)
    {
        const auto* self = static_cast<const Watchdog*>(parameter);
        // Only a real time-out ends the peer. When the destructor sets the event first, the peer
        // is left running.
        if (WaitForSingleObject(self->done_.get(), self->timeoutMs_) == WAIT_TIMEOUT)
            TerminateProcess(self->process_, 1);
        return 0;
    }

    UniqueHandle done_;
    HANDLE process_;
    DWORD timeoutMs_;
    UniqueHandle thread_;
};

// A hidden pop-up. Wine hands windows once activated to the window manager and, on hiding
// them, waits two seconds for one that Xvfb lacks; so tests share one main window.
UniqueWindow CreateTestWindow(const wchar_t* title)
{
    return UniqueWindow(CreateWindowExW(0, L"STATIC", title, WS_POPUP, 10, 10, 300, 200,
                                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
}

// The program's instance and a plain window as its main window; GlideDeck logs to a file.
class LauncherSyncTest : public ::testing::Test {
protected:
    // Held by pointer so that it is made when the suite starts and destroyed when it ends, not
    // during static initialisation and exit.
    static void SetUpTestSuite() { mainWindow_ = new UniqueWindow(CreateTestWindow(L"Pictova main")); }
    static void TearDownTestSuite()
    {
        delete mainWindow_;
        mainWindow_ = nullptr;
    }

    void SetUp() override
    {
        ASSERT_FALSE(IsLauncherRunning()) << "a launcher window is left from elsewhere";
        ASSERT_TRUE(*mainWindow_);
        MSG message;
        // The main window is shared, so a WM_USER left by an earlier test could pass for the
        // answer to a new query.
        while (PeekMessageW(&message, mainWindow_->get(), WM_USER, WM_USER, PM_REMOVE)) {
        }
        StartSync();
        wchar_t folder[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
        // The process number keeps test programs that run at the same time from sharing a log.
        logPath_ = std::wstring(folder) + L"pictova_glidedeck_" + std::to_wstring(GetCurrentProcessId()) + L".log";
        DeleteFileW(logPath_.c_str());
        // A child process copies the environment when it starts, so the variable has to be set
        // before a test starts GlideDeck.
        SetEnvironmentVariableW(GlideDeckLogVariable, logPath_.c_str());
    }
    void TearDown() override
    {
        // The sync is ended before the log is deleted, and both variables are removed so that
        // later tests start their peers without them.
        EndLauncherSync();
        DeleteFileW(logPath_.c_str());
        SetEnvironmentVariableW(GlideDeckLogVariable, nullptr);
        SetEnvironmentVariableW(GlideDeckModeVariable, nullptr);
    }

    // Gives a fresh state, with acknowledged and stopped cleared; tests also call it between rows.
    // The hidden window changes with it, so handles taken from sync_ earlier must not be used
    // afterwards.
    void StartSync()
    {
        EndLauncherSync();
        sync_ = StartLauncherSync();
        ASSERT_NE(sync_, nullptr);
        ASSERT_TRUE(sync_->hiddenWindow);
        // The requests act on this window. No real main window exists here, so the shared one is
        // put in by hand.
        sync_->mainWindow = mainWindow_->get();
    }

    std::string Log() const { return ReadText(logPath_); }

    // The line GlideDeck logs for our message with this code.
    std::string ExpectedLogLine(int32_t code) const
    {
        // The message names no image, so the expected bytes hold the default one-pixel
        // placeholder. The sender and the process number are those of the current run, which is
        // why the line is built anew at each call.
        const LauncherMessage message{code, sync_->hiddenWindow.get(), GetCurrentProcessId()};
        return "copydata dwData=20081015 cbData=35 sender=" + Hex32(sync_->hiddenWindow.get()) +
               " bytes=" + Hex(EncodeLauncherMessage(message));
    }

    static UniqueWindow* mainWindow_;
    SyncWithLauncher* sync_ = nullptr;
    std::wstring logPath_;
};

UniqueWindow* LauncherSyncTest::mainWindow_ = nullptr;

// A GlideDeck stand-in answering in the given mode.
struct GlideDeck {
    explicit GlideDeck(const wchar_t* mode, const wchar_t* arguments = L"")
    {
        // Has to come before the process starts, since the child takes its mode from the
        // environment it inherits.
        SetEnvironmentVariableW(GlideDeckModeVariable, mode);
        process.emplace(StubPath(L"GlideDeck.exe"), arguments);
        // Null when no window turned up; the tests check this before they send anything.
        window = process->WaitForWindow(LauncherWindowClass);
    }
    // Has GlideDeck send one request to the program; true when it was delivered.
    bool Send(int32_t code, int32_t argument = 0) const
    {
        // True needs both: the call came back within 5 seconds and GlideDeck answered 1.
        // SMTO_NORMAL leaves this thread able to take messages sent to it while it waits.
        // GlideDeck's request comes back to our hidden window during this very call, and blocking
        // would leave the two waiting for each other.
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(window, GlideDeckSendRequest, static_cast<WPARAM>(code),
                                   static_cast<LPARAM>(argument), SMTO_NORMAL, 5000, &result) &&
               result == 1;
    }

    // Optional, so that the constructor can set the mode first and start the process afterwards.
    std::optional<PeerProcess> process;
    HWND window = nullptr;
};

// Records the reactions instead of acting on windows.
class RecordingSync : public SyncWithLauncher {
public:
    void OnActivate(int argument) override
    {
        ++activations;
        activateArgument = argument;
        // Copied during the call, because the flag is cleared again before the test gets to look
        // at it.
        busyDuringCall = busy;
    }
    void OnQuery() override
    {
        ++queries;
        busyDuringCall = busy;
    }
    void OnMinimize() override
    {
        ++minimizes;
        busyDuringCall = busy;
    }
    int activations = 0;
    int activateArgument = 0;
    int queries = 0;
    int minimizes = 0;
    bool busyDuringCall = false;
};

}  // namespace

TEST(LauncherMessageTest, EncodesTheFixedLayout)
{
    // The values differ, so pixels that are missing or out of order show in the expected bytes.
    const BYTE pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Row {
        const char* name;
        LauncherMessage message;
        const char* bytes;  // empty: refused
    };
    // The layout is seven little-endian 32-bit fields (code, -1, window, process number, width,
    // height, bits per pixel), then the pixels, then four zero bytes. Pixel bytes are width x
    // height x (bits / 8 rounded down): 2 x 1 x 4 = 8 at 32 bits, and 3 x 1 x 1 = 3 at 12 bits.
    // The oversized row would need 40,000,000,000 bytes, more than a 32-bit count can hold.
    const Row rows[] = {
        {"start with the placeholder", {1, reinterpret_cast<HWND>(0x00012345), 0xABC},
         "01 00 00 00 FF FF FF FF 45 23 01 00 BC 0A 00 00 01 00 00 00 01 00 00 00 18 00 00 00 20 20 20 00 00 00 00"},
        {"a handle keeps its low 32 bits", {5, reinterpret_cast<HWND>(static_cast<intptr_t>(-0x7FFFEDCC)), 7},
         "05 00 00 00 FF FF FF FF 34 12 00 80 07 00 00 00 01 00 00 00 01 00 00 00 18 00 00 00 20 20 20 00 00 00 00"},
        {"2 x 1 at 32 bits", {3, nullptr, 1, {pixels, 2, 1, 32}},
         "03 00 00 00 FF FF FF FF 00 00 00 00 01 00 00 00 02 00 00 00 01 00 00 00 20 00 00 00 "
         "01 02 03 04 05 06 07 08 00 00 00 00"},
        {"12 bits count as 1 byte", {2, nullptr, 1, {pixels, 3, 1, 12}},
         "02 00 00 00 FF FF FF FF 00 00 00 00 01 00 00 00 03 00 00 00 01 00 00 00 0C 00 00 00 01 02 03 00 00 00 00"},
        {"no pixels", {2, nullptr, 1, {nullptr, 0, 0, 24}},
         "02 00 00 00 FF FF FF FF 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 18 00 00 00 00 00 00 00"},
        {"negative width", {1, nullptr, 1, {pixels, -1, 1, 24}}, ""},
        {"missing pixels", {1, nullptr, 1, {nullptr, 1, 1, 24}}, ""},
        {"oversized", {1, nullptr, 1, {pixels, 100000, 100000, 32}}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A refused message encodes to no bytes, and Hex turns that into the empty text those rows
        // expect.
        EXPECT_EQ(Hex(EncodeLauncherMessage(row.message)), row.bytes);
    }
    // Seven fields make 28 bytes, the one 24-bit placeholder pixel 3 and the closing zeros 4.
    EXPECT_EQ(EncodeLauncherMessage({1, nullptr, 0}).size(), 35u) << "every message we send is 35 bytes";
}

TEST(LauncherMessageTest, DecodesOnlyWholeRequestsWithTheLaunchersTag)
{
    // A request is the first two numbers, 8 bytes. The 99 is there for the 12-byte row, where the
    // surplus must be accepted and ignored.
    const int32_t fields[3] = {11, -5, 99};
    struct Row {
        const char* name;
        ULONG_PTR tag;
        const void* data;
        DWORD size;
        bool decoded;
    };
    const Row rows[] = {
        {"code and argument", FromLauncherTag, fields, 8, true},
        {"longer data", FromLauncherTag, fields, 12, true},
        {"7 bytes", FromLauncherTag, fields, 7, false},
        {"no bytes", FromLauncherTag, fields, 0, false},
        {"no data", FromLauncherTag, nullptr, 8, false},
        {"our own tag", ToLauncherTag, fields, 8, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const COPYDATASTRUCT data{row.tag, row.size, const_cast<void*>(row.data)};
        const std::optional<LauncherRequest> request = DecodeLauncherRequest(data);
        // An assertion, not an expectation: it leaves the test when the outcome differs, so the
        // checks below describe a request whose presence was already settled.
        ASSERT_EQ(request.has_value(), row.decoded);
        if (request) {
            EXPECT_EQ(request->code, 11);
            EXPECT_EQ(request->argument, -5);
        }
    }
}

TEST(LauncherMessageTest, HandlesEachCode)
{
    struct Row {
        int32_t code;
        bool acknowledged;
        bool stopped;
        int activations;
        int queries;
        int minimizes;
    };
    // 10 acknowledges, 11 activates, 15 minimises and stops the waiting, 16 queries. The numbers
    // 0, 12 and -1 are not requests and must leave the state alone.
    const Row rows[] = {
        {10, true, false, 0, 0, 0}, {11, false, false, 1, 0, 0}, {15, false, true, 0, 0, 1},
        {16, false, false, 0, 1, 0}, {0, false, false, 0, 0, 0},  {12, false, false, 0, 0, 0},
        {-1, false, false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        RecordingSync sync;
        // Each row has a new RecordingSync, so the counts are those of one message. The argument
        // 42 matters for code 11 alone, which passes it on.
        HandleLauncherMessage({row.code, 42}, sync);
        EXPECT_EQ(sync.acknowledged, row.acknowledged);
        EXPECT_EQ(sync.stopped, row.stopped);
        EXPECT_EQ(sync.activations, row.activations);
        EXPECT_EQ(sync.queries, row.queries);
        EXPECT_EQ(sync.minimizes, row.minimizes);
        if (row.activations) {
            EXPECT_EQ(sync.activateArgument, 42);
        }
        // Busy can be seen only from inside a reaction, so rows that cause none are left out here.
        // After the call it must be clear in every row.
        if (row.activations + row.queries + row.minimizes) {
            EXPECT_TRUE(sync.busyDuringCall);
        }
        EXPECT_FALSE(sync.busy);
    }
}

// Our hidden window takes requests only from a window of the launcher's class.
TEST_F(LauncherSyncTest, AcceptsWholeRequestsFromTheLauncherOnly)
{
    // The launcher's class is registered in the test program itself, so that a window of that
    // class can act as sender without a second process.
    WNDCLASSEXW launcherClass{};
    launcherClass.cbSize = sizeof launcherClass;
    launcherClass.lpfnWndProc = DefWindowProcW;
    launcherClass.hInstance = GetModuleHandleW(nullptr);
    launcherClass.lpszClassName = LauncherWindowClass;
    ASSERT_TRUE(RegisterClassExW(&launcherClass));
    {
        // The inner scope destroys this window before the class is unregistered below; Windows
        // refuses to unregister a class that still has windows.
        const UniqueWindow launcher(CreateWindowExW(0, LauncherWindowClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                                    nullptr, GetModuleHandleW(nullptr), nullptr));
        const UniqueWindow other = CreateTestWindow(L"not the launcher");
        ASSERT_TRUE(launcher);
        const int32_t ack[2] = {LauncherCodeAck, 0};
        struct Row {
            const char* name;
            HWND sender;
            ULONG_PTR tag;
            const void* data;
            DWORD size;
            bool accepted;
        };
        // Every row after the first changes one thing about the accepted request, so a row that
        // fails points to the check that is missing.
        const Row rows[] = {
            {"from the launcher", launcher.get(), FromLauncherTag, ack, 8, true},
            {"from another window", other.get(), FromLauncherTag, ack, 8, false},
            {"without a sender", nullptr, FromLauncherTag, ack, 8, false},
            {"with our own tag", launcher.get(), ToLauncherTag, ack, 8, false},
            {"7 bytes", launcher.get(), FromLauncherTag, ack, 7, false},
            {"no data", launcher.get(), FromLauncherTag, nullptr, 8, false},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            // Cleared each time, or the acknowledgement of the first row would make the refused
            // rows look accepted.
            sync_->acknowledged = false;
            COPYDATASTRUCT data{row.tag, row.size, const_cast<void*>(row.data)};
            // For WM_COPYDATA the first parameter is the sending window, which is what the
            // receiver judges the request by. SendMessage returns after the message was handled,
            // so the flag can be read straight away.
            SendMessageW(sync_->hiddenWindow.get(), WM_COPYDATA, reinterpret_cast<WPARAM>(row.sender),
                         reinterpret_cast<LPARAM>(&data));
            EXPECT_EQ(sync_->acknowledged, row.accepted);
        }
    }
    UnregisterClassW(LauncherWindowClass, GetModuleHandleW(nullptr));
}

TEST_F(LauncherSyncTest, CloseNeitherDestroysTheWindowNorEndsTheLoop)
{
    // Copied, because ending the sync takes the hidden window away and the test still has to ask
    // about it.
    const HWND hidden = sync_->hiddenWindow.get();
    SendMessageW(hidden, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(hidden));
    MSG message;
    // Looks for WM_QUIT alone. One posted while closing would end the program's message loop
    // although only the hidden window was addressed.
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EndLauncherSync();
    EXPECT_FALSE(IsWindow(hidden));
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "ending the instance quits nothing";
}

TEST_F(LauncherSyncTest, NothingIsSentWithoutALauncher)
{
    EXPECT_FALSE(IsLauncherRunning());
    // With no launcher window to send to, the call reports failure and the caller has nothing to
    // wait for.
    EXPECT_FALSE(SendToLauncher(LauncherCodeStart));
    // The tests' process sets no seam: the wait is the shipped one.
    EXPECT_EQ(LauncherAckWaitMs(), 30000u);
}

// Exit and hand-over write the screen capture only for a launcher that is there to read it.
TEST_F(LauncherSyncTest, HandOverWritesTheCaptureOnlyForARunningLauncher)
{
    const std::wstring capture = CapturePath();
    // The round without a launcher comes first, while the log is still empty; after the other
    // round the expected line would already be in it.
    for (const bool launcher : {false, true}) {
        SCOPED_TRACE(launcher ? "launcher running" : "no launcher");
        // A capture left by an earlier round or run would otherwise count as freshly written.
        DeleteFileW(capture.c_str());
        // Lives for one round, so the launcher is there in the second round only.
        std::optional<GlideDeck> glideDeck;
        if (launcher) {
            glideDeck.emplace(L"ack");
            ASSERT_NE(glideDeck->window, nullptr);
        }
        // The result, the capture file and the logged message must agree: all three with a
        // launcher, none without.
        EXPECT_EQ(HandOverToLauncher(LauncherCodeMinimize), launcher);
        EXPECT_EQ(GetFileAttributesW(capture.c_str()) != INVALID_FILE_ATTRIBUTES, launcher);
        EXPECT_EQ(Contains(Log(), ExpectedLogLine(LauncherCodeMinimize)), launcher) << Log();
    }
    DeleteFileW(capture.c_str());
}

// Every wait ends: at the acknowledgement, after the wait's time-out, or, when the
// launcher does not take the message, after the send's time-out without a wait.
TEST_F(LauncherSyncTest, WaitsForTheAcknowledgementAtMostItsTimeOut)
{
    struct Row {
        const wchar_t* mode;
        UINT sendTimeoutMs;
        DWORD waitMs;
        bool delivered;
        bool acknowledged;
    };
    const Row rows[] = {
        {L"ack", 3000, 5000, true, true},    // acknowledges inside its handler, during our send
        {L"late", 3000, 5000, true, true},   // acknowledges 500 ms after
        {L"never", 3000, 300, true, false},  // waits out the time-out
        {L"hang", 300, 300, false, false},   // the send gives up
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "mode " << std::string(row.mode, row.mode + wcslen(row.mode)));
        const GlideDeck glideDeck(row.mode);
        ASSERT_NE(glideDeck.window, nullptr);
        EXPECT_TRUE(IsLauncherRunning());
        // Both time-outs and a margin for a loaded machine, still below the ack wait as shipped.
        const DWORD limitMs = row.sendTimeoutMs + row.waitMs + 15000;
        bool delivered = false;
        bool acknowledged = false;
        const ULONGLONG start = GetTickCount64();
        {
            // Set to twice the limit, so a call that had to be freed by ending the launcher has
            // already overrun and fails the time check. The scope ends the watchdog while the
            // process handle is still valid.
            const Watchdog watchdog(glideDeck.process->handle(), 2 * limitMs);
            delivered = SendToLauncher(LauncherCodeStart, PlaceholderImage, row.sendTimeoutMs);
            // An undelivered message is not waited for. In the "ack" mode the answer arrives while
            // the send is still running, so the wait has to notice an acknowledgement that came
            // before it began.
            acknowledged = delivered && WaitLauncherAck(row.waitMs);
        }
        const ULONGLONG elapsed = GetTickCount64() - start;
        EXPECT_EQ(delivered, row.delivered);
        EXPECT_EQ(acknowledged, row.acknowledged);
        EXPECT_LT(elapsed, limitMs) << "blocked past both time-outs";
        // A launcher that never answers must cost the full wait, here 300 ms; coming back earlier
        // would mean that the wait had been skipped.
        if (row.delivered && !row.acknowledged) {
            EXPECT_GE(elapsed, row.waitMs);
        }
        // Holds for the hanging launcher too: the message reached it and was logged, although the
        // send gave up before an answer came.
        EXPECT_TRUE(Contains(Log(), ExpectedLogLine(LauncherCodeStart))) << Log();
    }
}

TEST_F(LauncherSyncTest, ObeysTheLaunchersRequests)
{
    const HWND main = mainWindow_->get();
    // This mode never acknowledges, so a wait that ends early in the table below was not ended by
    // an answer.
    const GlideDeck glideDeck(L"never");
    ASSERT_NE(glideDeck.window, nullptr);
    struct Row {
        const char* name;
        int32_t code;
        bool bySecondInstance;  // sent through "GlideDeck.exe --send=<code>"
        // Runs after the main window was shown normally and before the request, to set up a state
        // that the request should change.
        std::function<void()> prepare;
        std::function<void()> check;
    };
    const Row rows[] = {
        {"16 asks the main window for the answer", 16, false, [] {},
         [&] {
             MSG message;
             // The query reaches the main window as a posted WM_USER with both parameters zero, so
             // it is looked for in the queue rather than in a window procedure.
             ASSERT_TRUE(PeekMessageW(&message, main, WM_USER, WM_USER, PM_REMOVE));
             EXPECT_EQ(message.wParam, 0u);
             EXPECT_EQ(message.lParam, 0);
         }},
        {"16 from a second instance", 16, true, [] {},
         [&] {
             MSG message;
             EXPECT_TRUE(PeekMessageW(&message, main, WM_USER, WM_USER, PM_REMOVE));
             EXPECT_TRUE(Contains(Log(), "second-instance args=--send=16")) << Log();
         }},
        {"11 restores the main window", 11, false, [&] { ShowWindow(main, SW_MINIMIZE); },
         [&] { EXPECT_FALSE(IsIconic(main)); }},
        {"15 minimises and ends all waiting", 15, false, [] {},
         [&] {
             // The request has been handled by now, so the results are read directly. Stopping
             // does not prevent later sends: the next message still goes out, but the wait for its
             // answer returns false at once instead of using up its time-out.
             EXPECT_TRUE(IsIconic(main));
             EXPECT_TRUE(sync_->stopped);
             EXPECT_TRUE(SendToLauncher(LauncherCodeMinimize, PlaceholderImage, 3000));
             const ULONGLONG start = GetTickCount64();
             EXPECT_FALSE(WaitLauncherAck(LauncherAckTimeoutMs));
             EXPECT_LT(GetTickCount64() - start, LauncherAckTimeoutMs) << "waited although stopped";
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Row 15 leaves the sync stopped and others may leave state too, so each row begins with a
        // new one.
        StartSync();
        // Undoes a minimise from the row before; row 15 could otherwise pass without doing
        // anything.
        ShowWindow(main, SW_SHOWNORMAL);
        row.prepare();
        if (row.bySecondInstance) {
            const PeerProcess second(StubPath(L"GlideDeck.exe"), L"--send=" + std::to_wstring(row.code));
            // The second instance sends the request and ends, so once it is gone the request has
            // been made and can be checked.
            ASSERT_TRUE(second.WaitForExit(60000));
        } else {
            ASSERT_TRUE(glideDeck.Send(row.code));
        }
        row.check();
    }
}

TEST_F(LauncherSyncTest, ActivateTakesTheForegroundFromAnotherProgram)
{
    // Wine gives a thread that detaches its input a new input state of its own but leaves
    // the foreground with the old one, so the foreground is no window at all afterwards.
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        GTEST_SKIP() << "Wine loses the foreground when AttachThreadInput detaches";
    const HWND main = mainWindow_->get();
    const GlideDeck glideDeck(L"never", L"--visible");
    ASSERT_NE(glideDeck.window, nullptr);
    // Minimised and behind another program: the request has to undo both.
    ShowWindow(main, SW_MINIMIZE);
    SetForegroundWindow(glideDeck.window);
    // The foreground changes with a delay, so the test waits until the other program really has
    // it; otherwise the request would have nothing to take.
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == glideDeck.window; }, 5000));
    ASSERT_TRUE(glideDeck.Send(LauncherCodeActivate));
    EXPECT_FALSE(IsIconic(main));
    // Read without pumping messages first, so the activation must be complete when the request
    // returns.
    EXPECT_EQ(GetForegroundWindow(), main);
}

TEST_F(LauncherSyncTest, CaptureGoesToTheLaunchersFile)
{
    const std::wstring path = CapturePath();
    ASSERT_FALSE(path.empty());
    const std::wstring folder = path.substr(0, path.rfind(L'\\'));
    // Start without the folders, to see them made.
    DeleteFileW(path.c_str());
    // Removes the folder only when it is empty. A failure is not checked, as the capture must be
    // written in either case.
    RemoveDirectoryW(folder.c_str());
    ASSERT_TRUE(WriteLauncherCapture());
    const std::string bytes = ReadText(path);
    // A bitmap file begins with a 14-byte file header and a 40-byte information header, 54 bytes
    // together; the fields read below lie within them.
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    int32_t width = 0;
    int32_t height = 0;
    // Width and height are 32-bit numbers at offsets 18 and 22. They are copied out because offset
    // 18 is not aligned for a 32-bit read.
    memcpy(&width, bytes.data() + 18, 4);
    memcpy(&height, bytes.data() + 22, 4);
    EXPECT_EQ(width, GetSystemMetrics(SM_CXSCREEN));
    // A bitmap stored from the top row down has a negative height, so only its size is compared
    // with the screen.
    EXPECT_EQ(std::abs(height), GetSystemMetrics(SM_CYSCREEN));
}

// The Cubeport stand-in that the main window looks for.
TEST(CubeportStubTest, ShowsOrHidesItsWindowUntilClosed)
{
    struct Row {
        const wchar_t* arguments;
        bool visible;
    };
    for (const Row& row : {Row{L"", true}, Row{L"--hidden", false}}) {
        SCOPED_TRACE(row.visible ? "shown" : "hidden");
        const PeerProcess cubeport(StubPath(L"Cubeport.exe"), row.arguments);
        // The window has to be found in the hidden case as well, so the wait cannot depend on its
        // being visible.
        const HWND window = cubeport.WaitForWindow(L"TAVO_Class_Cubeport");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(IsWindowVisible(window) != FALSE, row.visible);
        // Posted, so this thread does not block on the peer; the wait below then checks that
        // closing the window also ends the process.
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(cubeport.WaitForExit(5000));
    }
}
