#include "album/editor_drawing.h"

void RedrawPageArea() {}
void PaintPageArea(HDC) {}
void PaintTurnInProgress(HWND) {}
bool BuildEditorHelpPage() { return true; }
void PlaceTitleField() {}
void ApplyAlbumTitle() {}
