// The thumbnails of the grid list: a photo cut to fill the thumbnail box, the placeholders of
// files that are no pictures and of folders, and the label band with the file name. The
// makers use only their arguments (GDI+ objects they are given belong to the calling thread),
// so the loader thread makes thumbnails with them as well as the GUI thread.
#pragma once

#include <windows.h>
#include <string>

#include "foundation/gdiplus_handles.h"

// The label settings of a list, copied for the thread that draws.
struct ThumbLabelStyle {
    bool shown = false;
    std::wstring face;
    float size = 12;
    Gdiplus::ARGB colour = 0xFFFFFFFF;
    bool rightToLeft = false;
    int insetX = 0;   // the band runs from insetX to the width minus insetX
    int offsetY = 0;  // from this row down
    int height = 0;   // as high as this without a label image
};

// The band behind a label made without a label image, when the maker fills one.
constexpr Gdiplus::ARGB ThumbLabelBandColour = 0xC8000000;
// Where a folder's name goes: the bottom rows of its thumbnail.
constexpr int ThumbFolderNameHeight = 60;

// The label band and the name centred in it. The label image, when there is one, is stretched
// over the band at its own height; without one the band is labelHeight high and filled with
// ThumbLabelBandColour when darkBand is set, else not drawn.
void DrawThumbLabel(GpBitmap* thumbnail, const ThumbLabelStyle& style, GpBitmap* labelImage,
                    const std::wstring& name, bool darkBand);

// A photo scaled to exactly width x height, filling the box and cutting the overflow
// centred, with its label when labels are shown. Null for an empty path or a file that does
// not load. JPEG files are decoded scaled down, as the browse screen's cards are.
BitmapPtr MakeImageThumb(const std::wstring& path, int width, int height, const ThumbLabelStyle& style,
                         GpBitmap* labelImage);
// White with "Not Image File" centred, and the label. Null for an empty path.
BitmapPtr MakeNotImageThumb(const std::wstring& path, int width, int height, const ThumbLabelStyle& style,
                            GpBitmap* labelImage);
// White with "Folder" centred and the folder's name in the bottom rows. Null for an empty path.
BitmapPtr MakeFolderThumb(const std::wstring& path, int width, int height, const ThumbLabelStyle& style);
// The thumbnail of an item by its kind: images (kinds 0 to 30) from the file, folders and
// drives their picture, albums and every other kind (and images that do not load) the
// "Not Image File" placeholder. Null for an empty path.
BitmapPtr MakeThumbnailForKind(unsigned kind, const std::wstring& path, int width, int height,
                               const ThumbLabelStyle& style, GpBitmap* labelImage);
