// The pictures of the cover and page styles, decoded once and handed out as copies or shared:
// opening an album, building its templates and drawing its first spread need the same few
// pictures again and again, and a PNG of a cover takes tens of milliseconds to decode. Pictures
// made from them (a page's background drawn over the book at the page's size) are kept the same
// way, as GDI+ scales and blends them slowly.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "foundation/gdiplus_handles.h"

// A copy of the style picture name from the module's resources or, without a module, from a
// file; null when it cannot be loaded (or name is empty). The caller owns the copy and may draw
// on it. The most recently used pictures stay decoded (StyleImageCacheSize of them); any thread.
BitmapPtr LoadStyleImage(const std::wstring& name, HMODULE module);

// A picture several holders show and none draws on: it is only read, copied or drawn from.
using SharedPicture = std::shared_ptr<GpBitmap>;
// The picture LoadStyleImage would copy, shared instead of copied (a cover's book is a
// megabyte); null as there. One copy of the decoded picture is made on the first ask and kept
// apart from it (StyleImageCacheSize of them), so the copies other threads ask for never touch
// it; it stays valid after it is no longer kept. GUI thread only: its holders read it without a
// lock.
SharedPicture SharedStyleImage(const std::wstring& name, HMODULE module);

// A copy of the picture `make` gives, made the first time `key` is asked for with this module
// and kept as the decoded pictures are (StyleImageCacheSize of them); null when make gives null.
// The key names every style picture and size the picture is made of, so that the same key always
// makes the same pixels. make runs on the caller's thread while the kept pictures are locked: it
// must not ask for a made picture itself. Any thread.
BitmapPtr MadeStyleImage(const std::wstring& key, HMODULE module, const std::function<BitmapPtr()>& make);

constexpr size_t StyleImageCacheSize = 6;
