// The album editor's drawing: the page area composed into the editor's back buffer, a turn in
// progress drawn straight onto the window, the help page left of the closed book (its card
// drawn once the editor shows), and the title field over the cover's title. GUI thread only.
#pragma once

#include <windows.h>

#include "foundation/gdiplus_handles.h"

// Recomposes the back buffer; does not update the window.
void RedrawPageArea();
// Copies the back buffer to the device context at the page area, unscaled.
void PaintPageArea(HDC dc);
// Draws the active page turn's picture onto the window (a turn or drag in progress).
void PaintTurnInProgress(HWND window);
// Makes the help page shown left of the closed book, still without its card (the panel's
// picture there), in `reuse` when that is a picture of its size (the closed editor's help
// page); false when it cannot be made.
bool BuildEditorHelpPage(BitmapPtr reuse);
// Draws the help card onto the help page; false when an image is missing. Once a page.
bool PutHelpCardOnPage();
// Lays out the cover's title and the keyboard icon at its right end; no window is touched.
void LayOutCoverTitle();
// The same, and places the title field over the cover's title, with the cover behind its text.
void PlaceTitleField();
// Takes the title field's text as the album title.
void ApplyAlbumTitle();
// The title field, hidden until the title is edited: made by the open's last step, or by the
// first edit when that comes sooner; null while the editor is closed or when it cannot be made.
HWND MakeTitleField();
// A press outside the title field while it is open on the cover: hide the keyboard and the
// field; an empty field gets the default title.
void EndCoverTitleEdit();
// Moves the flying image one step toward its target (each frame of the drop animation, and
// each redraw of the page area while it runs).
void StepDropAnimation();
