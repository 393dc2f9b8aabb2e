// The pictures of the cover and page styles, decoded once and handed out as copies: opening an
// album, building its templates and drawing its first spread need the same few pictures again
// and again, and a PNG of a cover takes tens of milliseconds to decode.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/gdiplus_handles.h"

// A copy of the style picture name from the module's resources or, without a module, from a
// file; null when it cannot be loaded (or name is empty). The caller owns the copy and may draw
// on it. The most recently used pictures stay decoded (StyleImageCacheSize of them); any thread.
BitmapPtr LoadStyleImage(const std::wstring& name, HMODULE module);

constexpr size_t StyleImageCacheSize = 6;
