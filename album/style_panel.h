// The style panel right of the album editor's page area: the five cover styles while the
// editor shows the cover, the ten page styles on any other page. A tap or a drag applies the
// style. GUI thread only.
#pragma once

#include <windows.h>

// Shows the cover or the page styles for the current page (force: refill); 0 when an image or
// memory is missing.
int FillStylePanel(bool force);
// Selects and scrolls to the style in use.
void SelectCurrentStyleInPanel();
INT_PTR CALLBACK StylePanelDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
