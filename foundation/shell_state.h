// Program-wide state of the application shell that the foundation's helpers read.
// Set once at start-up on the GUI thread, read-only afterwards.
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
// Set by the exit command just before it signals the single-instance event; read by the
// wake-up thread after the event hand-over.
extern volatile LONG ExitRequested;
// Set when the Direct3D device may have been lost (window restored or minimised); the
// frame step checks the device and clears it. GUI thread only.
extern BYTE DeviceLost;
// True while the 3-D launcher's window exists and is visible (updated on activation).
extern bool CubeportVisible;

// Hand-over between the main window's commands and the screens (GUI thread only).
// The one path slot through which the main window, the album editor, the album browser,
// the save-as screen and the viewer's print hand a file or folder to each other.
extern std::wstring EditorPath;
extern int EditorReturnScreen;
extern int PickerReturnScreen;
extern std::wstring SaveAsDefaultName;
// 9 album file, 10 JPEG export, 11 PDF export, 2 the viewer's photo.
extern int SaveAsKind;
// Where the viewer came from: 0 browse, 3 slideshow, 4 album book, 5 save-as, 7 upload
// picker, 9 album editor.
extern int ViewerReturnCode;
// 12 album editor, 2 viewer, 0 browse.
extern int AlbumBookReturnCode;
// Where the slideshow returns to: 0 browse, 2 viewer.
extern int SlideshowReturnScreen;

// The screen shown in the 3-D window (0-8), and the file kinds its list was loaded with.
extern int CurrentScreen;
extern unsigned CurrentFileMask;

// The program's own album work folder, with a trailing backslash (see album_work_folder.h).
extern std::wstring AlbumWorkFolder;
