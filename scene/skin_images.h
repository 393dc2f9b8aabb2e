// The skin pictures the screens and the card builders draw, from the program's own resources
// (a file of the same name in the working folder is never read). Safe on any thread: the card
// builders run on the loaders' threads, several at a time, as well as on the GUI thread.
#pragma once

#include <windows.h>

#include "foundation/gdiplus_handles.h"

// The named skin picture as a fresh bitmap of its own (GDI+ bitmaps must not be shared between
// threads); each picture is decoded once. Null without a program module or name, or when the
// picture cannot be loaded (a picture that failed is tried again next time).
BitmapPtr LoadSkinImage(const wchar_t* name);
