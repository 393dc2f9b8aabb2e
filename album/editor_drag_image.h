// The drag image window: a half-transparent window over the editor with the picture of the
// photo or style being dragged from a panel, which follows the pointer and, when let go, tells
// the editor where (MessageEditorItemDropped). GUI thread only.
#pragma once

#include <windows.h>

// Opens the drag image window over the editor's current rectangle with its drag image;
// null when there is none.
HWND OpenDragImageWindow();
// Closes it when it is open.
void CloseDragImageWindow();
// The drag image window's dialog procedure (template DialogDragImage).
INT_PTR CALLBACK DragImageDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
