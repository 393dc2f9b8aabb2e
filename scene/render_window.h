// The 3-D window: a full-screen dialog owned by the main window whose STATIC child is the
// drawing surface of every screen.
#pragma once

#include <windows.h>

extern HWND RenderWindow;
extern HWND RenderSurface;

// Creates the window; false (after sending the exit command) when it cannot.
bool InitScene();
void ShutdownScene();
INT_PTR CALLBACK RenderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
