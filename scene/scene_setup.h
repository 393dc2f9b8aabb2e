// Building and taking down what the nine screens share, once the device exists.
#pragma once

#include <optional>

#include "foundation/gdiplus_handles.h"
#include "foundation/win_handles.h"

// The locks of the page and tray loaders; they exist from InitScene until ShutdownScene (and
// not at all when the start failed before them).
extern std::optional<CriticalSection> PageLoaderLock;
extern std::optional<CriticalSection> TrayLoaderLock;

// Pile order, icon textures, fonts and sprite, the first screen, the shared render states.
bool Setup();
// Everything Setup made, and every screen's Destroy; harmless after a failed start.
void CleanupScene();
// The folder card: the front picture drawn over the back one in (0, 0, 164, 159), cut to the
// back picture; null when either is missing.
BitmapPtr MakeFolderCard();
