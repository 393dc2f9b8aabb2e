// The viewer's photos: decoded straight at their size on the 1024 x 600 screen (a JPEG scaled
// in its decoder, so that no full-size picture is made first) and turned into the photo
// item's texture. Loading uses only its arguments; the texture is made on the GUI thread.
#pragma once

#include <windows.h>
#include <d3d9.h>

#include <string>
#include <vector>

#include "foundation/image_helpers.h"
#include "foundation/win_handles.h"

namespace ViewerPhoto {

// A photo at its size on the screen.
struct ScreenPhoto {
    int width = 0;
    int height = 0;
    std::vector<BYTE> pixels;  // width x height, top row first, 4 bytes a pixel: B, G, R, A
};

// A photo of photoWidth x photoHeight fitted into the box at its own aspect. A side the aspect
// would make thinner than two pixels keeps two: the photo quad draws one pixel less than its
// texture holds, and the thinnest photo still shows as a line.
SIZE FitPhotoToBox(int photoWidth, int photoHeight, int boxWidth, int boxHeight);

// The photo of the file fitted into the screen; out is left empty unless it loaded.
PictureLoad LoadScreenPhoto(const std::wstring& path, ScreenPhoto& out);

// A managed texture of the next power-of-two size with the photo in its top-left corner; null
// without a device or pixels.
ComPtr<IDirect3DTexture9> CreatePhotoTexture(const ScreenPhoto& photo);

}  // namespace ViewerPhoto
