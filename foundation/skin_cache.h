// Skin pictures decoded once for the program's life. A screen that opens again loads the same
// skins again, and decoding a PNG costs many times what copying its pixels does; the decoded
// picture is kept and each caller gets a copy of its own (in the same pixel format), which it
// may draw on. Pictures are kept by module handle and name: for modules loaded for the
// program's life (its own). Any thread.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "foundation/gdiplus_handles.h"

// The module's "PNG" resource of that name, as LoadImageResourceOrFile decodes it; without a
// module (a file path) it is decoded each time. Null when there is no such picture.
BitmapPtr LoadCachedSkinImage(const wchar_t* name, HMODULE module);
// The module's picture of that name kept for the program's life for the GUI thread's readers
// (they draw from it and copy its pixels, never draw on it, and hand it to no other thread): no
// copy is made for each of them. It is a copy of the decoded picture made on the first ask, so
// the copies other threads ask for never touch it. Null when there is no such picture (or no
// module); valid until ForgetCachedSkinImages.
GpBitmap* SharedSkinImage(const wchar_t* name, HMODULE module);
// A picture built from skins (a caption written on a tab, say), kept for the program's life under
// a key that names everything it was built from: `build` runs on the first ask for the key (and
// again after a failure), and each caller gets a copy of its own. A screen shown again asks for
// the same pictures, and writing their captions costs far more than copying them. Any thread;
// `build` runs without the cache's lock held.
BitmapPtr KeptBuiltPicture(const std::wstring& key, const std::function<BitmapPtr()>& build);
// Lets every kept picture go; GDI+ must still be running.
void ForgetCachedSkinImages();
