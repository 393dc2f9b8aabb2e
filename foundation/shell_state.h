// Program-wide state of the application shell: the modules, the main window, the language and
// its face, the current screen, and the device-lost and exit flags. The slots through which
// screens hand each other requests are in screen_handover.h. GUI thread only unless a field
// says otherwise.
#pragma once

#include <windows.h>
#include <string>

// The skin face name (text 206 of the language module).
extern std::wstring SkinFontName;
// True for a right-to-left interface language.
extern bool RightToLeft;
// The program's own module, whose resources hold the skin images.
extern HINSTANCE InstanceHandle;
// The language resource module (loaded as data), and the 0409 module kept beside it for the
// texts it lacks (null when the language is 0409 or no module loaded). Texts: foundation/texts.h.
extern HMODULE LanguageModule;
extern HMODULE FallbackLanguageModule;

// The main window (dialog 1600): owner of the 3-D window and of the top-level dialogs.
extern HWND MainWindow;
// Set by the exit command; the single-instance wake-up thread brings no window to the front
// once it is set.
extern volatile LONG ExitRequested;
// Set when the Direct3D device may have been lost (window restored or minimised); the
// frame step checks the device and clears it. GUI thread only.
extern BYTE DeviceLost;
// True while the 3-D launcher's window exists and is visible (updated on activation).
extern bool CubeportVisible;

// The screen shown in the 3-D window (0-8), and the file kinds its list was loaded with.
extern int CurrentScreen;
extern unsigned CurrentFileMask;

// The program's own album work folder, with a trailing backslash (see album_work_folder.h).
extern std::wstring AlbumWorkFolder;
