// The picture step under the viewer's edits (the edits themselves are ViewerScreen's, declared
// in screen_viewer.h): the turned copy that saving writes.
#pragma once

#include "foundation/gdiplus_handles.h"

// A new bitmap of the picture turned clockwise by degrees (odd sides trimmed to even first when
// it turns), or the plain copy for 0; null without a bitmap or when copying fails.
BitmapPtr MakeRotatedBitmap(GpBitmap* bitmap, int degrees);
