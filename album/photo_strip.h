// The photo strip: the basket's photos in a horizontal thumbnail list along the bottom of the
// album editor. A tap or a drag hands the photo to the editor; in delete mode a tap removes it
// from the basket. GUI thread only (the list's loader makes the thumbnails).
#pragma once

#include <windows.h>

// Refills the strip from the basket (when the strip exists).
void RefillPhotoStrip();
INT_PTR CALLBACK PhotoStripDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
