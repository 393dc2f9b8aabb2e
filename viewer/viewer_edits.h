// The viewer's edits: the contrast panel, the modified test, the save prompt, saving over the
// file, and the hand-over of a copy to the save-as screen and to printing. GUI thread only.
#pragma once

#include <windows.h>
#include <string>

#include "foundation/gdiplus_handles.h"

namespace ViewerScreen {

// What the save prompt decided: the photo was saved, it is left without saving, or the user
// stays on it. The numbers are the message box's buttons.
enum class SaveAnswer : int { Saved = 7, Discard = 8, Stay = 9 };

bool IsModified();
// Closes the panel at once and puts the knob back to rest; edits and flags are the caller's.
void ResetContrastPanel();
void ShowContrastPanel(int show);
// Whether the photo adjusted to the knob's value is shown.
enum class ContrastResult : int { NotApplied = 0, Shown = 1 };
ContrastResult ApplyContrast(HWND window);
// The release step of a knob drag, for every button release anywhere on the screen.
void EndKnobDrag(HWND window);
// Asks before an edited photo is left.
SaveAnswer AskSaveChanges(HWND window, UINT actionText, int finish);

// The rotated, edited copy into SaveAsBitmap and the entry's path into SaveAsSourcePath.
bool MakeSaveCopy();
// Writes SaveAsBitmap over the entry's file (through a temporary file); the copy is released.
// The edit flags are cleared only when the file was written.
bool WriteSaveCopyOverFile();

int OnContrastClick(HWND, UINT, WPARAM, LPARAM);
int OnContrastDrag(HWND, UINT, WPARAM, LPARAM);
int OnSaveClick(HWND, UINT, WPARAM, LPARAM);
int OnSaveAsClick(HWND, UINT, WPARAM, LPARAM);
int OnPrintClick(HWND, UINT, WPARAM, LPARAM);

// Save as and print: the steps after the button's release, for tests without a press.
void StartSaveAs();
bool PrintCopy(HWND window);

}  // namespace ViewerScreen

// A new bitmap of the picture turned clockwise by degrees (odd sides trimmed to even first when
// it turns), or the plain copy for 0; null without a bitmap or when copying fails.
BitmapPtr MakeRotatedBitmap(GpBitmap* bitmap, int degrees);

// The skinned message box, replaceable by tests (which answer without a dialog).
using ViewerMessageBoxFn = int (*)(const wchar_t* text, HWND parent, int type);
extern ViewerMessageBoxFn ViewerMessageBox;
// The busy pop-up around saving and contrast, replaceable by tests.
struct ViewerBusyPopupTable {
    void (*show)(const wchar_t* text);
    void (*finish)(const wchar_t* finalText, bool showSuccess);
};
extern ViewerBusyPopupTable ViewerBusyPopup;
