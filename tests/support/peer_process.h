// A program a test starts and ends: the launcher's and tools' stand-ins, or Pictova.exe.
#pragma once

#include <windows.h>
#include <string>

#include "foundation/win_handles.h"
// Handles the messages other processes send to this thread; posted ones stay queued.
inline void TakeSentMessages()
{
    MSG message;
    PeekMessageW(&message, reinterpret_cast<HWND>(-1), 0, 0, PM_NOREMOVE);
}

// A program started for one test (a stand-in peer, or Pictova itself) and ended with it.
class PeerProcess {
public:
    PeerProcess(const std::wstring& path, const std::wstring& arguments)
    {
        std::wstring commandLine = L"\"" + path + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &info)) {
            process_.reset(info.hProcess);
            CloseHandle(info.hThread);
            id_ = info.dwProcessId;
        }
    }
    ~PeerProcess()
    {
        if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.get(), 1);
            WaitForSingleObject(process_.get(), 5000);
        }
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Its first top-level window of the class, once it exists and the process waits for
    // input; null when it never comes.
    HWND WaitForWindow(const wchar_t* className) const
    {
        if (process_)
            WaitForInputIdle(process_.get(), 10000);
        for (int attempt = 0; process_ && attempt < 1500; ++attempt) {
            for (HWND window = FindWindowExW(nullptr, nullptr, className, nullptr); window;
                 window = FindWindowExW(nullptr, window, className, nullptr)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == id_)
                    return window;
            }
            if (WaitForSingleObject(process_.get(), 10) == WAIT_OBJECT_0)
                return nullptr;
        }
        return nullptr;
    }

    // Waits for the process to end while handling what is sent to this thread.
    bool WaitForExit(DWORD timeoutMs) const
    {
        const ULONGLONG start = GetTickCount64();
        for (;;) {
            TakeSentMessages();
            const ULONGLONG elapsed = GetTickCount64() - start;
            if (!process_ || elapsed >= timeoutMs)
                return false;
            const HANDLE handle = process_.get();
            if (MsgWaitForMultipleObjects(1, &handle, FALSE, static_cast<DWORD>(timeoutMs - elapsed),
                                          QS_SENDMESSAGE) == WAIT_OBJECT_0)
                return true;
        }
    }

    HANDLE handle() const { return process_.get(); }
    DWORD id() const { return id_; }
    // The exit code once the process ended; STILL_ACTIVE while it runs.
    DWORD ExitCode() const
    {
        DWORD code = STILL_ACTIVE;
        if (process_)
            GetExitCodeProcess(process_.get(), &code);
        return code;
    }

private:
    UniqueHandle process_;
    DWORD id_ = 0;
};

// The path of a stand-in program built beside the tests.
// The first visible top-level window of the class that the process owns, waited for up to ms;
// null when none comes.
inline HWND WaitForVisibleWindow(const wchar_t* className, DWORD processId, DWORD ms)
{
    const ULONGLONG end = GetTickCount64() + ms;
    do {
        for (HWND window = FindWindowW(className, nullptr); window;
             window = FindWindowExW(nullptr, window, className, nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == processId && IsWindowVisible(window))
                return window;
        }
        Sleep(50);
    } while (GetTickCount64() < end);
    return nullptr;
}

inline std::wstring StubPath(const wchar_t* executable)
{
    return std::wstring(PICTOVA_STUB_FOLDER) + L"\\" + executable;
}
