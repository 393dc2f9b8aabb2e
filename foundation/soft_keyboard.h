// On-screen keyboards for the text fields of a tablet without a keyboard. Three outside tools
// are supported, in this order of preference: the Inkwand handwriting tool, the Tablet PC
// Input Panel (TabTip) and the Windows On-Screen Keyboard (osk). The program only starts,
// places and closes them.
//
// Everything here is called on the GUI thread. Every wait is bounded: at most two waits of
// SoftKeyboardSetup::toolWaitMs and readyWaitMs when showing the handwriting keyboard.
#pragma once

#include <windows.h>
#include <string>

// Set at start-up by DetectSoftKeyboardTools: 1 when the tool is installed, else 0.
extern int HandwritingToolInstalled;
extern int TabTipInstalled;

// Where the tools are looked for and how long to wait for them.
struct SoftKeyboardSetup {
    std::wstring programFilesFolder;  // without a trailing backslash; empty: no tool found there
    std::wstring windowsFolder;       // the same
    DWORD toolWaitMs = 5000;          // for the handwriting tool's manager to answer " -state"
    DWORD readyWaitMs = 5000;         // for the handwriting keyboard to signal that it is ready
};
// The system's Program Files and Windows folders and 5 s waits.
const SoftKeyboardSetup& SystemSoftKeyboardSetup();

// The tools' programs, empty when their base folder is unknown.
std::wstring PenToolManagerPath(const SoftKeyboardSetup& setup);   // ...\Inkwand\Quillmaster.exe
std::wstring PenToolKeyboardPath(const SoftKeyboardSetup& setup);  // ...\Inkwand\Quillpad.exe
std::wstring TabTipPath(const SoftKeyboardSetup& setup);
std::wstring OskPath(const SoftKeyboardSetup& setup);               // <Windows>\System32\osk.exe

// Sets HandwritingToolInstalled (the manager exists) and TabTipInstalled.
void DetectSoftKeyboardTools(const SoftKeyboardSetup& setup = SystemSoftKeyboardSetup());

enum class SoftKeyboardTool { PenTool, TabTip, Osk };
SoftKeyboardTool ChooseSoftKeyboard(int handwritingInstalled, int tabTipInstalled);

// What to do after the manager answered " -state" with this exit code.
enum class PenToolStep {
    StartKeyboard,  // -2: not running; start the keyboard and wait until it is ready
    WaitForReady,   // -1: starting; wait until it is ready
    Place,          // anything else (a manager that did not answer in time gives STILL_ACTIVE)
};
PenToolStep PenToolStepForState(DWORD exitCode);

// The tools' arguments, each with its leading space, for a keyboard in the screen rectangle.
std::wstring PenToolPlaceArguments(int left, int top, int right, int bottom);
std::wstring PenKeyboardStartArguments(int left, int top, int right, int bottom);
// The quoted program path followed by the arguments, so that a path with spaces is never
// split at its first space.
std::wstring ToolCommandLine(const std::wstring& programPath, const std::wstring& arguments);

// The first available keyboard, shown in the screen rectangle: 0, or an error.
HRESULT ShowSoftKeyboard(int left, int top, int right, int bottom,
                         const SoftKeyboardSetup& setup = SystemSoftKeyboardSetup());
// Hides the same keyboard; the result of the hide below.
LRESULT HideSoftKeyboard(const SoftKeyboardSetup& setup = SystemSoftKeyboardSetup());

// Starts the handwriting keyboard when needed, waits until it is ready and places it: 0, or
// E_FAIL when the ready event cannot be created or the manager cannot be started.
HRESULT ShowPenToolKeyboard(int left, int top, int right, int bottom,
                            const SoftKeyboardSetup& setup = SystemSoftKeyboardSetup());
// Once the keyboard has signalled ready: runs the manager with " -minimize 1" and returns 1 when
// it started, else 0. Before that: the wait result (WAIT_TIMEOUT), nothing started. 0 when the
// ready event cannot be created.
LRESULT HidePenToolKeyboard(const SoftKeyboardSetup& setup = SystemSoftKeyboardSetup());
// Opens TabTip: 0, or E_FAIL when it is missing or the shell cannot open it.
HRESULT ShowTabTip(const SoftKeyboardSetup& setup = SystemSoftKeyboardSetup());
// Closes TabTip's window: the answer to SC_CLOSE, or 0 when there is no such window.
LRESULT HideTabTip(const SoftKeyboardSetup& setup = SystemSoftKeyboardSetup());
// Closes a running osk, stores the placement osk reads when it starts, and opens osk:
// 0, or E_FAIL as for TabTip.
HRESULT ShowOsk(int left, int top, int right, int bottom, const SoftKeyboardSetup& setup = SystemSoftKeyboardSetup());
LRESULT HideOsk(const SoftKeyboardSetup& setup = SystemSoftKeyboardSetup());

// Where osk keeps its placement (HKCU) and the window classes of the running tools.
extern const wchar_t* const OskSettingsKey;  // "Software\Microsoft\Osk"
extern const wchar_t* const OskWindowClass;     // "OSKMainClass"
extern const wchar_t* const TabTipWindowClass;  // "IPTip_Main_Window"
// The handwriting keyboard's ready event as the tool names it, and as this program opens it
// (in the session's own namespace, which is the same object for a program of the session).
extern const wchar_t* const PenToolReadyEventName;
