// The program's message box: a modal full-screen dialog that shows the screen darkened, a
// panel with one message and one, two or three skin buttons. GUI thread only; one box is
// open at a time.
#pragma once

#include <windows.h>

// Message box types: 2 gives the buttons 7, 8 and 9 (first answer, second answer, cancel);
// 3 the buttons 7 and 8; 4 the single button 9 (OK).
constexpr int MessageBoxYesNoCancel = 2;
constexpr int MessageBoxYesNo = 3;
constexpr int MessageBoxOk = 4;

// Button ids, and what ShowSkinMessageBox returns for them.
constexpr int MessageBoxFirstButton = 7;
constexpr int MessageBoxSecondButton = 8;
constexpr int MessageBoxThirdButton = 9;

// The state of the box. The text is the box's own: the busy pop-up keeps its text elsewhere,
// so the two never overwrite each other's.
constexpr size_t MessageBoxTextLength = 260;
extern wchar_t MessageBoxText[MessageBoxTextLength];
// Whether the buttons 7, 8 and 9 show (index: id - 7).
extern int MessageBoxShowButton[3];
// Before the box opens: its layout (3 three buttons, 2 two, 1 one). Afterwards: the id of
// the button pressed, or still the layout when the box could not be shown.
extern int MessageBoxResult;

// Which buttons a type shows and in which layout. False for an unknown type.
struct MessageBoxSetup {
    int showButton[3];
    int layout;
};
bool MessageBoxSetupForType(int type, MessageBoxSetup& setup);
// A button's rectangle in screen pixels for the layout (3: three buttons; else one or two).
RECT MessageBoxButtonRect(int layout, int id);
// Where a message of that height (its lines as the box wraps them, descenders included) is
// written: the text rectangle, from its top when the message is taller, grown down toward the
// buttons and then up toward the panel's top, so that no line is cut while there is room.
RECT MessageTextBox(int textHeight);
// The language text of a button's caption.
UINT MessageBoxCaptionText(int layout, int id);

// Shows the text (at most 259 characters) modally over the parent and returns the id of
// the button pressed, or the layout value (3, 2 or 1) when the box could not be shown. An
// unknown type keeps the buttons and layout set before; with no button to show at all,
// the box shows the single button 9, so that it can always be closed.
int ShowSkinMessageBox(const wchar_t* text, HWND parent, int type);
