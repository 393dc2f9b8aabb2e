#include "album/editor_input.h"

void OnPageAreaDown(HWND, POINT) {}
void OnPageAreaMove(HWND, POINT) {}
void OnPageAreaUp(HWND, POINT) {}
void OnEditorTimer(HWND, UINT_PTR) {}
void ApplyDrop(HWND) {}
void OnDragImageDropped(HWND) {}
void AskDeletePage(HWND, uint64_t) {}
void OnPageRemoved(HWND) {}
void PutPhotoIntoSlot(HWND, const std::wstring&) {}
HWND OpenDragImageWindow() { return nullptr; }
void CloseDragImageWindow() {}
