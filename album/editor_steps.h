// Work the album editor leaves to its message loop, one small step a message: what the first
// spread does not need (the panels around the book, the page list's pictures) follows it from
// the loop. Before the next step, painting that waits is done, so each panel shows as soon as
// it is made; when a press or a key waits, the next step comes after it, from a timer
// (EditorStepTimerId on the same window), so the user is never kept waiting for the rest.
// GUI thread only.
#pragma once

#include <windows.h>

// Queues the next step: the message for the window.
void PostEditorStep(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The window's WM_TIMER: true when it was the step timer (the step waiting is posted now).
bool OnEditorStepTimer(HWND window, UINT_PTR timerId);
// The window goes: its step waiting, if any, with it.
void ForgetEditorSteps(HWND window);
// A step waits for its timer (posted steps are in the message queue).
bool EditorStepsWaiting();
