/*
 * Makes the thumbnails of a grid list as GDI+ bitmaps: photos cropped to fill the box, and white
 * placeholders with a text. MakeThumbnailForKind picks the maker by item kind and falls back to
 * the not-an-image placeholder when that maker yields nothing. The makers build the picture first
 * and write the name over it last, file labels through DrawThumbLabel and folder names straight
 * into the bottom rows. Nothing is kept between calls, and failure travels as a null bitmap, which
 * is checked before anything is drawn on it.
 */
#include "foundation/thumb_maker.h"

#include "foundation/file_kind.h"
#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/photo_loading.h"
#include "foundation/rect_geometry.h"

namespace {

constexpr Gdiplus::ARGB White = 0xFFFFFFFF;
// Built-in texts of the placeholders.
constexpr const wchar_t* NotImageText = L"Not Image File";
constexpr const wchar_t* FolderText = L"Folder";

std::wstring NameOf(const std::wstring& path)
{
    // Falls back to the whole path when no file name can be taken from it, so the item still gets
    // a label.
    std::wstring name;
    return GetFileNameOfPath(name, path) ? name : path;
}

void DrawCentred(GpBitmap* bitmap, const ThumbLabelStyle& style, const RECT& area, const std::wstring& text)
{
    DrawTextOnBitmap(area, style.colour, style.face.c_str(), style.size, style.rightToLeft, bitmap, text.c_str());
}

void AddLabel(GpBitmap* thumbnail, const std::wstring& path, const ThumbLabelStyle& style, GpBitmap* labelImage)
{
    if (style.shown)
        DrawThumbLabel(thumbnail, style, labelImage, NameOf(path), true);
}

// The placeholders: white, with the text centred in the label font. Null for an empty path.
BitmapPtr WhiteWithText(const std::wstring& path, int width, int height, const ThumbLabelStyle& style,
                        const wchar_t* text)
{
    if (path.empty())
        return {};
    BitmapPtr thumbnail = CreateFilledBitmap(width, height, White);
    if (thumbnail)
        DrawCentred(thumbnail.get(), style, RECT{0, 0, width, height}, text);
    return thumbnail;
}

}  // namespace

void DrawThumbLabel(GpBitmap* thumbnail, const ThumbLabelStyle& style, GpBitmap* labelImage,
                    const std::wstring& name, bool darkBand)
{
    if (!thumbnail)
        return;
    const RECT box = GetBitmapRect(thumbnail);
    // With a label image its own height sets the band; style.height counts only without one.
    // Example: a 200 wide thumbnail with insetX 10, offsetY 150 and height 30 gets the band {10,
    // 150, 190, 180}.
    const int height = labelImage ? GetBitmapRect(labelImage).bottom : style.height;
    const RECT band{style.insetX, style.offsetY, box.right - style.insetX, style.offsetY + height};
    if (labelImage)
        DrawBitmapOnBitmap(thumbnail, band, labelImage, nullptr, PlaceStretch);
    else if (darkBand)
        FillRectOnBitmap(thumbnail, ThumbLabelBandColour, band);
    if (!name.empty())
        DrawCentred(thumbnail, style, band, name);
}

BitmapPtr MakeImageThumb(const std::wstring& path, int width, int height, const ThumbLabelStyle& style,
                         GpBitmap* labelImage)
{
    if (path.empty() || width <= 0 || height <= 0)
        return {};
    // Any decoded size that covers the box in both directions only shrinks to fill it.
    const BitmapPtr photo = LoadPhoto(path, width, height, nullptr, nullptr);
    if (!photo)
        return {};
    BitmapPtr thumbnail = ScaleBitmap(width, photo.get(), height, PlaceCover, false, nullptr);
    if (thumbnail)
        AddLabel(thumbnail.get(), path, style, labelImage);
    return thumbnail;
}

BitmapPtr MakeNotImageThumb(const std::wstring& path, int width, int height, const ThumbLabelStyle& style,
                            GpBitmap* labelImage)
{
    BitmapPtr thumbnail = WhiteWithText(path, width, height, style, NotImageText);
    if (thumbnail)
        AddLabel(thumbnail.get(), path, style, labelImage);
    return thumbnail;
}

BitmapPtr MakeFolderThumb(const std::wstring& path, int width, int height, const ThumbLabelStyle& style)
{
    BitmapPtr thumbnail = WhiteWithText(path, width, height, style, FolderText);
    // Drawn whether or not style.shown is set, unlike the file labels. At height 200 the name is
    // centred in rows 140 to 200.
    if (thumbnail)
        DrawCentred(thumbnail.get(), style, RECT{0, height - ThumbFolderNameHeight, width, height}, NameOf(path));
    return thumbnail;
}

BitmapPtr MakeThumbnailForKind(unsigned kind, const std::wstring& path, int width, int height,
                               const ThumbLabelStyle& style, GpBitmap* labelImage)
{
    if (path.empty())
        return {};
    BitmapPtr thumbnail;
    if (kind <= 30)
        thumbnail = MakeImageThumb(path, width, height, style, labelImage);
    else if (kind == FileKindFolder || kind == FileKindDrive)
        thumbnail = MakeFolderThumb(path, width, height, style);
    // An image that does not load and a kind with no branch above both arrive here as null and get
    // the placeholder.
    return thumbnail ? std::move(thumbnail) : MakeNotImageThumb(path, width, height, style, labelImage);
}
