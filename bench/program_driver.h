// Driving Pictova.exe from a benchmark: a folder of photos it shows at its start, its windows
// found, taps posted to them as the touch panel gives them.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/win_handles.h"

// The settings key under HKEY_CURRENT_USER in which the program keeps the folder shown last.
extern const wchar_t* const ProgramSettingsKey;

// A folder of copies of the photos (photo10.jpg, photo11.jpg, ...), made the folder the program
// shows at its start; false when it could not be made.
bool PreparePhotoFolder(const std::wstring& folder, int count, wchar_t** photos);
// The program's main window, once it is visible (null when it is not within ms).
HWND WaitForMainWindow(DWORD process, DWORD ms);
// A visible top-level window of the process that the main window owns, other than `except`
// (null when none shows within ms): the 3-D window, or the album editor while it is shown.
HWND FindOwnedWindow(DWORD process, HWND mainWindow, HWND except, DWORD ms);
// A tap as the panel gives it: press, a short hold, release (client coordinates of the window).
void Tap(HWND window, POINT point);

// Pictova.exe started; at its end it is asked to exit (and ended when it does not within 30 s),
// and the settings key and the photo folder go.
class StartedProgram {
public:
    // arguments: the program's command line after its path (an album to open), or none.
    StartedProgram(const wchar_t* program, std::wstring photoFolder, const std::wstring& arguments = L"");
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;
    bool ok() const { return process_.get() != nullptr; }
    DWORD id() const { return id_; }
    HANDLE handle() const { return process_.get(); }
    // Its main window (null when it showed none within a minute); the one the end asks to exit.
    HWND WaitForMainWindow();

private:
    std::wstring photoFolder_;
    UniqueHandle process_;
    UniqueHandle thread_;
    DWORD id_ = 0;
    HWND mainWindow_ = nullptr;
};
