// The album editor's answer to the finger: presses on the book, the View button, the edit
// icons and the cover's title; the drops from the panels and their animation; deleting pages.
// The drag image window that follows a dragged photo or style is editor_drag_image.h.
// GUI thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

void OnPageAreaDown(HWND editor, POINT point);
void OnPageAreaMove(HWND editor, POINT point);
void OnPageAreaUp(HWND editor, POINT point);
// WM_TIMER of the editor: the watchdog, the drop animation and the page turn.
void OnEditorTimer(HWND editor, UINT_PTR timerId);
// Applies the drag source (a tap, or the end of a drop animation).
void ApplyDrop(HWND editor);
// One frame of the drop animation: a step, then the back buffer with the flying image over
// it painted onto the editor at once.
void DrawDropAnimationFrame(HWND editor);
// The drag image was let go at the drop point.
void OnDragImageDropped(HWND editor);
// Asks whether to delete the page of the page list item, and deletes it.
void AskDeletePage(HWND editor, uint64_t itemId);
// A page item's removal slide ended.
void OnPageRemoved(HWND editor);
// Puts the photo file (empty: none) into the target slot.
void PutPhotoIntoSlot(HWND editor, const std::wstring& path);
