// The guard every window, dialog and thread procedure runs through: an exception thrown
// inside ends in the procedure's safe default and one line of debugger output naming the
// procedure, and the process goes on.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "foundation/guarded_call.h"
#include "foundation/win_handles.h"

namespace {

// What OutputDebugString writes while no debugger is attached, read the way a debug
// monitor does: a shared buffer (the writer's process id, then the text) handed over by
// two events.
class DebugOutput {
public:
    DebugOutput()
        : bufferReady_(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY")),
          dataReady_(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY")),
          mapping_(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, L"DBWIN_BUFFER"))
    {
        if (mapping_)
            view_ = static_cast<const char*>(MapViewOfFile(mapping_.get(), FILE_MAP_READ, 0, 0, 0));
        if (bufferReady_)
            SetEvent(bufferReady_.get());
    }
    ~DebugOutput()
    {
        if (view_)
            UnmapViewOfFile(view_);
        // A writer of another process already waiting goes on at once.
        if (bufferReady_)
            SetEvent(bufferReady_.get());
    }
    bool ok() const { return bufferReady_ && dataReady_ && view_; }

    // The next text this process wrote within the time; empty when none came.
    std::string Next(DWORD timeoutMs)
    {
        while (WaitForSingleObject(dataReady_.get(), timeoutMs) == WAIT_OBJECT_0) {
            DWORD writer = 0;
            memcpy(&writer, view_, sizeof writer);
            const std::string text(view_ + sizeof writer, strnlen(view_ + sizeof writer, 4096 - sizeof writer));
            SetEvent(bufferReady_.get());
            if (writer == GetCurrentProcessId())
                return text;
        }
        return std::string();
    }

private:
    UniqueHandle bufferReady_, dataReady_, mapping_;
    const char* view_ = nullptr;
};

enum class Outcome { Return, ThrowStd, ThrowOther };
Outcome Planned = Outcome::Return;
int FallbackCalls = 0;

int Work()
{
    switch (Planned) {
    case Outcome::ThrowStd:
        throw std::runtime_error("card reader gone");
    case Outcome::ThrowOther:
        throw 7;
    case Outcome::Return:
        break;
    }
    return 42;
}

LRESULT CALLBACK ThrowingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_APP)
        return DefWindowProcW(window, message, wParam, lParam);
    const auto fallback = [] {
        ++FallbackCalls;
        return LRESULT{-1};
    };
    return GuardedCall(L"ThrowingWindowProc", fallback, [] { return LRESULT{Work()}; });
}

DWORD WINAPI ThrowingThreadProc(void*)
{
    return GuardedCall(L"ThrowingThreadProc", DWORD{99}, [] { return static_cast<DWORD>(Work()); });
}

}  // namespace

TEST(GuardedCall, AnExceptionEndsInTheSafeDefaultAndOneLineNamingTheProcedure)
{
    DebugOutput debug;
    ASSERT_TRUE(debug.ok()) << "no debug output buffer: " << GetLastError();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ThrowingWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PictovaGuardedCallTest";
    ASSERT_TRUE(RegisterClassW(&windowClass));
    UniqueWindow window(
        CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    ASSERT_TRUE(window);

    const struct Row {
        const char* what;
        Outcome outcome;
        LRESULT windowResult;
        DWORD threadExit;
        const char* windowLine;  // null: nothing written
        const char* threadLine;
    } rows[] = {
        {"no exception", Outcome::Return, 42, 42, nullptr, nullptr},
        {"a standard exception", Outcome::ThrowStd, -1, 99,
         "Pictova: an exception left ThrowingWindowProc: card reader gone\n",
         "Pictova: an exception left ThrowingThreadProc: card reader gone\n"},
        {"anything else thrown", Outcome::ThrowOther, -1, 99, "Pictova: an exception left ThrowingWindowProc\n",
         "Pictova: an exception left ThrowingThreadProc\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Planned = row.outcome;
        FallbackCalls = 0;
        EXPECT_EQ(SendMessageW(window.get(), WM_APP, 0, 0), row.windowResult);
        EXPECT_EQ(FallbackCalls, row.windowLine ? 1 : 0);
        EXPECT_EQ(debug.Next(row.windowLine ? 5000 : 200), row.windowLine ? row.windowLine : "");

        const UniqueHandle thread(CreateThread(nullptr, 0, ThrowingThreadProc, nullptr, 0, nullptr));
        ASSERT_TRUE(thread);
        ASSERT_EQ(WaitForSingleObject(thread.get(), 5000), WAIT_OBJECT_0);
        DWORD exitCode = 0;
        ASSERT_TRUE(GetExitCodeThread(thread.get(), &exitCode));
        EXPECT_EQ(exitCode, row.threadExit);
        EXPECT_EQ(debug.Next(row.threadLine ? 5000 : 200), row.threadLine ? row.threadLine : "");
    }
    Planned = Outcome::Return;
    window.reset();
    UnregisterClassW(windowClass.lpszClassName, GetModuleHandleW(nullptr));
}
