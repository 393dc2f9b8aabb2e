// Building and taking down what the nine screens share, once the device exists.
#pragma once

#include "foundation/gdiplus_handles.h"

// Pile order, the loaders (suspended), icon textures, fonts and sprite, the first screen,
// the shared render states.
bool Setup();
// Everything Setup made, and every screen's Destroy; harmless after a failed start.
void CleanupScene();
// The folder card: the front picture drawn over the back one in (0, 0, 164, 159), cut to the
// back picture; null when either is missing.
BitmapPtr MakeFolderCard();
