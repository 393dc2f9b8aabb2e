// The album browser's sort tabs with their captions, drawn in code. (Its bottom bar, title bar
// and the cancel button's pressed look are the folder-grid screens' pictures,
// scene/grid_screen_images.h.) Null without the skin images. GUI thread only.
#pragma once

#include <windows.h>

#include "foundation/gdiplus_handles.h"

namespace AlbumBrowserScreen {

// A sort tab (3 ... 6) in its normal look or highlighted.
BitmapPtr BuildSortTabImage(int tab, bool highlighted);

}  // namespace AlbumBrowserScreen
