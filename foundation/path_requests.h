// Paths handed to a window of the program with a posted command. The message carries a
// request number, never a pointer: the sender files a copy of the path here and posts the
// number as lParam; the receiver takes the copy back by that number, once. A number that
// was never filed or was taken already, such as one another process made up, finds
// nothing, and the receiver ignores the command.
//
// GUI thread only: senders and receivers are the main window and the screens.
#pragma once

#include <windows.h>
#include <optional>
#include <string>

// Files the path; the request number to post (never 0).
LPARAM FilePathRequest(std::wstring path);
// The path filed under the number, removed from the file; nothing for any other number.
std::optional<std::wstring> TakePathRequest(LPARAM number);
// Files the path and posts WM_COMMAND `command` with its number to the window; false (and
// nothing left filed) when the message could not be posted.
bool PostPathCommand(HWND window, UINT command, std::wstring path);
