// The pictures of the album browser's own controls drawn in code: the sort tabs with their
// captions and the bottom bar with its cancel button. (Its title bar and the cancel button's
// pressed look are the folder-grid screens', scene/grid_screen_images.h.) Null without the skin
// images. GUI thread only.
#pragma once

#include <windows.h>

#include "foundation/gdiplus_handles.h"

namespace AlbumBrowserScreen {

// A sort tab (3 ... 6) in its normal look or highlighted.
BitmapPtr BuildSortTabImage(int tab, bool highlighted);
BitmapPtr BuildAlbumBrowserBarImage();

}  // namespace AlbumBrowserScreen
