/*
 * Builds the pictures that stand for list entries as in-memory BMP data, and in one case as a
 * texture on a scene item. MakeCardForEntry picks a builder by the entry's kind: folders and
 * special kinds get a skin with the name written on it, other entries go through
 * MakeEntryImageData, which also makes the viewer and slideshow images. The builders share one
 * path: load skin or photo, draw in back-to-front order, then hand the finished bitmap to Convert,
 * whose result decides success. Drawing steps overpaint earlier ones, so their order matters.
 * LoadEntryImageTexture alone reads the global FileList and writes to a scene item.
 */
#include "scene/entry_cards.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/photo_loading.h"
#include "foundation/rect_geometry.h"
#include "foundation/shell_state.h"
#include "scene/scene_hooks.h"
#include "scene/scene_item.h"
#include "scene/skin_images.h"
#include "scene/textures.h"

namespace {

// The photo card (232 x 225): the photo area, and the plate with the name over its bottom.
constexpr RECT CardPhotoArea{20, 10, 207, 197};
// Shares the photo area's sides and bottom edge, so the plate hides the lowest 26 of the photo's
// 187 rows.
constexpr RECT CardPlateArea{20, 171, 207, 197};
// Must match CardPhotoArea, 207 - 20 across and 197 - 10 down, because photos are requested at
// this minimum size to fill it.
constexpr int CardPhotoSide = 187;
constexpr float CardNamePoints = 16.0f;
// The size reported for an entry without a photo.
constexpr int NoPhotoWidth = 256;
constexpr int NoPhotoHeight = 218;
// What the viewer gets when there is no photo to fit.
constexpr int ViewerBoxWidth = 800;
constexpr int ViewerBoxHeight = 600;
constexpr RECT PanelArea{0, 0, 1024, 600};

constexpr Gdiplus::ARGB NameWhite = 0xFFFFFFFF;
constexpr Gdiplus::ARGB NameBrown = 0xFF712403;
constexpr Gdiplus::ARGB DarkBand = 0x80000000;
constexpr float IconNamePoints = 18.0f;
constexpr float IconNameSmallPoints = 15.0f;
// A My Documents name measuring wider than this gets the smaller point size; it equals the width
// of that card's name area.
constexpr int IconNameWidth = 165;

// The folder card: the name on the front, and the two photo slots on the back.
constexpr RECT FolderNameArea{11, 110, 140, 145};
// One pixel larger each way than CardPhotoArea (188 x 188), which is why folder previews are
// loaded with CardPhotoSide + 1.
constexpr RECT FolderCardPhotoArea{19, 9, 207, 197};
// Both slots are 77 x 68. The second lies 40 right and 25 down from this one and overlaps it, so
// it has to be drawn second.
constexpr RECT FolderBackSlot{20, 35, 97, 103};
constexpr RECT FolderFrontSlot{60, 60, 137, 128};
constexpr int FolderFrontWidth = 164;
constexpr int FolderFrontHeight = 159;

// The card's skins get a second attempt, as a resource load can fail under memory pressure.
BitmapPtr LoadSkinRetrying(const wchar_t* name)
{
    BitmapPtr skin = LoadSkinImage(name);
    // The move is needed because a named pointer inside a conditional expression would otherwise
    // be copied. The second attempt is returned as it comes, so callers still check for null.
    return skin ? std::move(skin) : LoadSkinImage(name);
}

// A path without a backslash comes back whole; one that ends in a backslash gives an empty name.
std::wstring FileNamePart(const std::wstring& path)
{
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

SIZE SizeOf(GpBitmap* bitmap)
{
    const RECT r = GetBitmapRect(bitmap);
    return SIZE{r.right, r.bottom};
}

// The album subsystem's cover preview reader; without it an album's card shows the plate and
// name only.
BitmapPtr ReadAlbumCoverPreview(const std::wstring& path)
{
    return SceneHooks.readAlbumPreview ? SceneHooks.readAlbumPreview(path) : BitmapPtr();
}

// As LoadEntryPhoto returns it, this holds either a bitmap with a positive size or no bitmap with
// the 256 x 218 default. The size is the photo's own and can exceed that of a reduced decode.
struct EntryPhoto {
    BitmapPtr bitmap;
    int width = NoPhotoWidth;  // the photo's own size
    int height = NoPhotoHeight;
};

// The minimum sides go to the photo decoder; an album's cover comes from the preview hook, which
// takes no size, and its bitmap's extent serves as the photo size.
EntryPhoto LoadEntryPhoto(const CFileItem& entry, int minWidth, int minHeight, bool clone)
{
    EntryPhoto photo;
    if (entry.kind == FileKindAlbum) {
        photo.bitmap = ReadAlbumCoverPreview(entry.path);
        const SIZE size = SizeOf(photo.bitmap.get());
        photo.width = size.cx;
        photo.height = size.cy;
    } else {
        photo.bitmap = LoadPhoto(entry.path, minWidth, minHeight, &photo.width, &photo.height);
    }
    // The right side runs first, so the loaded bitmap still exists while it is cloned. A clone
    // that fails leaves the pointer empty and is handled as a missing photo just below.
    if (photo.bitmap && clone)
        photo.bitmap = CloneBitmap(photo.bitmap.get());
    // Bitmap and size are reset together, so a caller that finds a bitmap can divide by its size.
    if (!photo.bitmap || photo.width <= 0 || photo.height <= 0) {
        photo.bitmap.reset();
        photo.width = NoPhotoWidth;
        photo.height = NoPhotoHeight;
    }
    return photo;
}

// The photo (if any) placed on the paper card, the plate and the name over its bottom.
BitmapPtr DrawPhotoCard(GpBitmap* photo, int placement, const std::wstring& name)
{
    // A null photo is allowed and gives a card with plate and name only, but a missing card or
    // plate skin fails the whole card.
    BitmapPtr card = LoadSkinRetrying(L"File_ItemShade.png");
    if (!card)
        return {};
    if (photo)
        DrawBitmapOnBitmap(card.get(), CardPhotoArea, photo, nullptr, placement);
    const BitmapPtr plate = LoadSkinRetrying(L"file_name.png");
    if (!plate)
        return {};
    DrawBitmapOnBitmap(card.get(), CardPlateArea, plate.get(), nullptr, PlaceStretch);
    DrawTextOnBitmap(CardPlateArea, NameWhite, SkinFontName.c_str(), CardNamePoints, RightToLeft, card.get(),
                     name.c_str());
    return card;
}

// Accepts null, so builders can pass on the result of a failed scale or draw without testing it.
// Empty output counts as failure too.
bool Convert(GpBitmap* bitmap, std::vector<BYTE>& data)
{
    return bitmap && BitmapToBmpData(bitmap, data) && !data.empty();
}

// The photo on the slideshow's panel. The placement is worked out on the decoded bitmap, which
// a scaled decode may have made smaller than the photo.
bool MakePanelImage(const EntryPhoto& photo, int fit, std::vector<BYTE>& data)
{
    if (!photo.bitmap)
        return false;
    const BitmapPtr panel = LoadSkinImage(L"bg_panel_Photo_02.png");
    if (!panel)
        return false;
    const SIZE decoded = SizeOf(photo.bitmap.get());
    const PanelRects rects = PlacePhotoOnPanel(fit, decoded.cx, decoded.cy);
    const RECT& src = rects.src;
    // When the whole photo is shown the crop, and with it a second bitmap, is skipped.
    const bool whole = src.left == 0 && src.top == 0 && src.right == decoded.cx && src.bottom == decoded.cy;
    const BitmapPtr part =
        whole ? BitmapPtr() : CropBitmap(photo.bitmap.get(), src.left, src.top, src.right, src.bottom);
    // Borrowed from either the decoded photo or the cropped part; both owners live until the
    // scaling is done.
    GpBitmap* const shown = whole ? photo.bitmap.get() : part.get();
    const RECT& dst = rects.dst;
    // Stretching does not distort here, since src and dst have the same proportions apart from
    // rounding. The result already has dst's size, so it is then copied 1:1.
    const BitmapPtr scaled =
        ScaleBitmap(dst.right - dst.left, shown, dst.bottom - dst.top, PlaceStretch, true, nullptr);
    if (!scaled)
        return false;
    DrawBitmapOnBitmap(panel.get(), dst, scaled.get(), nullptr, PlaceCopy);
    return Convert(panel.get(), data);
}

// The folder-like cards: a skin picture with the entry's name written on it.
struct IconCard {
    FileKind kind;
    const wchar_t* skin;
    RECT nameArea;
    Gdiplus::ARGB colour;
    bool darkBand;  // the name stands on a half-transparent dark band
};
// A kind without a row here has no icon card, and MakeIconCard returns false for it.
constexpr IconCard IconCards[] = {
    {FileKindDrive, L"Minibook.png", {0, 117, 165, 152}, NameWhite, false},
    {FileKindDesktop, L"desktop.png", {0, 117, 165, 152}, NameWhite, false},
    {FileKindMyPictures, L"My_picture_folder_icon.png", {0, 110, 165, 145}, NameBrown, false},
    {FileKindMyDocuments, L"mydocument.png", {0, 110, 165, 145}, NameBrown, false},
    {FileKindPdf, L"PDF_file.png", {11, 117, 156, 147}, NameWhite, true},
};

// The pointer refers to the constant table, so it stays valid and must not be freed.
const IconCard* FindIconCard(FileKind kind)
{
    for (const IconCard& card : IconCards)
        if (card.kind == kind)
            return &card;
    return nullptr;
}

// An unknown kind and a missing skin both leave card null and end in the same early return, with
// data already emptied.
bool MakeIconCard(FileKind kind, const CFileItem& entry, std::vector<BYTE>& data)
{
    data.clear();
    const IconCard* style = FindIconCard(kind);
    const BitmapPtr card = style ? LoadSkinImage(style->skin) : BitmapPtr();
    if (!card)
        return false;
    // The band goes on before the text, otherwise it would darken the name.
    if (style->darkBand)
        FillRectOnBitmap(card.get(), DarkBand, style->nameArea);
    // My Documents is the one kind whose name is measured; the others use 18 points whatever the
    // length.
    const float points = kind == FileKindMyDocuments ? MyDocumentsNamePoints(entry.name) : IconNamePoints;
    DrawTextOnBitmap(style->nameArea, style->colour, SkinFontName.c_str(), points, RightToLeft, card.get(),
                     entry.name.c_str());
    return Convert(card.get(), data);
}

// The pictures that peep out of a folder: up to two photos, then album covers.
std::vector<BitmapPtr> FolderPreviews(const std::wstring& folder)
{
    constexpr int Wanted = 2;
    std::vector<BitmapPtr> previews;
    std::vector<std::wstring> photos;
    ListImageFiles(folder, FileKindAnyImage, Wanted, photos);
    for (const std::wstring& path : photos) {
        if (previews.size() >= Wanted)
            break;
        // The photo is squeezed into the card's photo area, so both sides must cover it.
        BitmapPtr photo = LoadPhoto(path, CardPhotoSide + 1, CardPhotoSide + 1, nullptr, nullptr);
        // An unreadable photo is skipped, so the result may hold fewer pictures than were listed,
        // or none.
        if (IsImageValid(photo.get()))
            previews.push_back(std::move(photo));
    }
    // Listed photos are counted here, not loaded ones. One listed photo asks for 2 - 1 = 1 album
    // cover; two listed photos ask for none, even if one did not load.
    if (photos.size() < Wanted) {
        std::vector<std::wstring> albums;
        ListImageFiles(folder, FileKindAlbums, Wanted - static_cast<int>(photos.size()), albums);
        for (const std::wstring& path : albums) {
            if (previews.size() >= Wanted)
                break;
            BitmapPtr cover = ReadAlbumCoverPreview(path);
            if (IsImageValid(cover.get()))
                previews.push_back(std::move(cover));
        }
    }
    return previews;
}

// Each preview gets a fresh paper card, because the photo is drawn into it before the card is
// shrunk into the slot. A missing skin leaves the slot bare and the folder card is still made.
void DrawFolderPreview(GpBitmap* back, GpBitmap* photo, const RECT& slot, int placement)
{
    const BitmapPtr card = LoadSkinImage(L"File_ItemShade.png");
    if (!card)
        return;
    DrawBitmapOnBitmap(card.get(), FolderCardPhotoArea, photo, nullptr, PlaceStretch);
    DrawBitmapOnBitmap(back, slot, card.get(), nullptr, placement);
}

}  // namespace

// Shrinks one side and keeps the other, comparing aspects by cross-multiplication in 64 bits so
// large sizes don't overflow. For an 800 x 600 box and a 1600 x 900 photo, 600 x 1600 exceeds 800
// x 900, so the height becomes 800 x 900 / 1600 = 450. A 600 x 1200 photo instead reduces the
// width to 300. A photo size of zero or less leaves the box's aspect alone.
void FitBoxToPhoto(int& width, int& height, int photoWidth, int photoHeight)
{
    if (photoWidth > 0 && photoHeight > 0) {
        const int64_t w = width;
        const int64_t h = height;
        if (h * photoWidth > w * photoHeight)
            height = static_cast<int>(w * photoHeight / photoWidth);
        else
            width = static_cast<int>(h * photoWidth / photoHeight);
    }
    // An extreme aspect rounds one side to nothing; a picture keeps at least one pixel.
    width = std::max(width, 1);
    height = std::max(height, 1);
}

// On the 1024 x 600 panel with fit 3, a 1600 x 1200 photo gives 960000 <= 1228800 and takes the
// full height; a 4000 x 2000 one gives 2400000 > 2048000 and takes the full width. Equal aspects
// count as full height.
int PanelPlacement(int fit, int width, int height, int photoWidth, int photoHeight)
{
    constexpr int FullWidth = 4;
    constexpr int FullHeight = 5;
    if (fit == 4)
        return FullWidth;
    if (fit == 5)
        return FullHeight;
    // The whole photo: a photo relatively narrower than the box takes the box's height.
    return static_cast<int64_t>(height) * photoWidth <= static_cast<int64_t>(width) * photoHeight ? FullHeight
                                                                                                   : FullWidth;
}

PanelRects PlacePhotoOnPanel(int fit, int photoWidth, int photoHeight)
{
    PanelRects rects{};
    // Returns before the scale is worked out, which would divide by zero; the caller gets two
    // empty rectangles.
    if (photoWidth <= 0 || photoHeight <= 0)
        return rects;
    const int panelWidth = PanelArea.right - PanelArea.left;
    const int panelHeight = PanelArea.bottom - PanelArea.top;
    // A line is shown whole, whatever the fit.
    constexpr int Whole = 3;
    const int shownFit = FitsAsLine(photoWidth, photoHeight, panelWidth, panelHeight) ? Whole : fit;
    const bool fullWidth = PanelPlacement(shownFit, panelWidth, panelHeight, photoWidth, photoHeight) == 4;
    const double scale = fullWidth ? static_cast<double>(panelWidth) / photoWidth
                                   : static_cast<double>(panelHeight) / photoHeight;
    // One side: the photo's middle when it overflows the panel, else the whole of it centred.
    const auto side = [scale](int photo, int panel, LONG& srcFirst, LONG& srcLast, LONG& dstFirst, LONG& dstLast) {
        // Example: a 2000 x 2000 photo in fit 4 has scale 0.512. Its height would show as 1024,
        // over the panel's 600, so the middle 600 / 0.512 = 1172 rows are taken, 414 to 1586, and
        // fill 0 to 600. In fit 3 an 800 x 600 photo has scale 1, and its width lands centred at
        // 112 to 912.
        const double shown = photo * scale;
        if (shown >= panel) {
            // The clamp keeps rounding from asking for more pixels than the photo has, or for
            // none.
            const int part = static_cast<int>(std::clamp<double>(std::llround(panel / scale), 1.0, photo));
            srcFirst = (photo - part) / 2;
            srcLast = srcFirst + part;
            dstFirst = 0;
            dstLast = panel;
        } else {
            const int drawn = static_cast<int>(std::clamp<double>(std::llround(shown), 1.0, panel));
            srcFirst = 0;
            srcLast = photo;
            dstFirst = (panel - drawn) / 2;
            dstLast = dstFirst + drawn;
        }
    };
    side(photoWidth, panelWidth, rects.src.left, rects.src.right, rects.dst.left, rects.dst.right);
    side(photoHeight, panelHeight, rects.src.top, rects.src.bottom, rects.dst.top, rects.dst.bottom);
    return rects;
}

// Measuring needs a graphics context, so a 1 x 1 bitmap supplies one. The name is laid out at 18
// points in a box much wider than the card, so that an overlong name shows its width. If a step
// fails the answer stays 18.
float MyDocumentsNamePoints(const std::wstring& name)
{
    const BitmapPtr scratch = CreateFilledBitmap(1, 1, 0);
    GpGraphics* raw = nullptr;
    if (!scratch || gp::GdipGetImageGraphicsContext(scratch.get(), &raw) != Gdiplus::Ok)
        return IconNamePoints;
    // Takes ownership of the context; declared after the scratch bitmap, it is released before it.
    const GraphicsPtr graphics(raw);
    gp::GdipSetPageUnit(raw, Gdiplus::UnitPixel);
    FittedText measured;
    if (!LayoutFittedText(raw, name.c_str(), SkinFontName.c_str(), IconNamePoints, RightToLeft,
                          RECT{0, 0, 1024, 200}, measured))
        return IconNamePoints;
    // The comparison is strict: a name exactly 165 wide keeps 18 points.
    return measured.box.Width > IconNameWidth ? IconNameSmallPoints : IconNamePoints;
}

bool MakeEntryImageData(int mode, CFileItem& entry, std::vector<BYTE>& data, int& width, int& height, int fit,
                        bool clone)
{
    data.clear();
    // The 0 x 0 size selects the card, not the mode. With a size given, a mode other than 2 or 3
    // returns at once, leaving loadFailed and the sizes as they were.
    const bool card = width == 0 && height == 0;
    if (!card && mode != 2 && mode != 3)
        return false;
    const int minWidth = card ? CardPhotoSide : std::max(width, 0);
    const int minHeight = card ? CardPhotoSide : std::max(height, 0);
    const EntryPhoto photo = LoadEntryPhoto(entry, minWidth, minHeight, clone);
    // An album without a readable cover is still an album that opens: only photos fail.
    entry.loadFailed = photo.bitmap || entry.kind == FileKindAlbum ? 0 : 1;

    // A card is made even when the photo is missing, so true here does not mean the photo loaded;
    // loadFailed tells that.
    if (card) {
        const BitmapPtr image = DrawPhotoCard(photo.bitmap.get(), PlaceCover, entry.name);
        return Convert(image.get(), data);
    }
    if (mode == 2) {
        // The sizes are set even on failure, so the caller still has a box to lay out.
        if (!photo.bitmap) {
            width = ViewerBoxWidth;
            height = ViewerBoxHeight;
            return false;
        }
        // Uses the photo's own size rather than the decoded bitmap's. The box is changed in place
        // and serves both as the scaling target and as the size reported to the caller.
        FitBoxToPhoto(width, height, photo.width, photo.height);
        const BitmapPtr fitted = ScaleBitmap(width, photo.bitmap.get(), height, PlaceFit, true, nullptr);
        return Convert(fitted.get(), data);
    }
    // The sizes are overwritten afterwards whether or not the panel image was made.
    const bool made = MakePanelImage(photo, fit, data);
    width = photo.width;
    height = photo.height;
    return made;
}

bool MakeFolderCard(const CFileItem& entry, std::vector<BYTE>& data)
{
    data.clear();
    // The previews stay owned by this vector until both slots are drawn; an empty one gives a
    // folder with nothing peeping out.
    const std::vector<BitmapPtr> previews = FolderPreviews(entry.path);
    const BitmapPtr front = LoadSkinImage(L"File_FolderFt.png");
    if (!front)
        return false;
    DrawTextOnBitmap(FolderNameArea, NameBrown, SkinFontName.c_str(), IconNamePoints, RightToLeft, front.get(),
                     entry.name.c_str());
    const BitmapPtr back = LoadSkinImage(L"File_FolderBk.png");
    if (!back)
        return false;
    // The back slot is filled first so that the second picture overlaps it; with a single preview
    // only the back slot is used.
    if (previews.size() > 0)
        DrawFolderPreview(back.get(), previews[0].get(), FolderBackSlot, PlaceFit);
    if (previews.size() > 1)
        DrawFolderPreview(back.get(), previews[1].get(), FolderFrontSlot, PlaceStretch);
    // The front covers the back 1:1, cut to the back's size, so the photos peep out above it.
    const SIZE backSize = SizeOf(back.get());
    const RECT frontArea{0, 0, std::min<LONG>(FolderFrontWidth, backSize.cx),
                         std::min<LONG>(FolderFrontHeight, backSize.cy)};
    // The back bitmap becomes the finished card. Drawing the front last hides the lower parts of
    // the previews.
    DrawBitmapOnBitmap(back.get(), frontArea, front.get(), nullptr, PlaceCopy);
    return Convert(back.get(), data);
}

bool MakeDriveCard(const CFileItem& entry, std::vector<BYTE>& data)
{
    return MakeIconCard(FileKindDrive, entry, data);
}

bool MakeDesktopCard(const CFileItem& entry, std::vector<BYTE>& data)
{
    return MakeIconCard(FileKindDesktop, entry, data);
}

bool MakeMyDocumentsCard(const CFileItem& entry, std::vector<BYTE>& data)
{
    return MakeIconCard(FileKindMyDocuments, entry, data);
}

bool MakeMyPicturesCard(const CFileItem& entry, std::vector<BYTE>& data)
{
    return MakeIconCard(FileKindMyPictures, entry, data);
}

bool MakePdfCard(const CFileItem& entry, std::vector<BYTE>& data)
{
    return MakeIconCard(FileKindPdf, entry, data);
}

// The entry is not const because the default branch records loadFailed in it; the icon and folder
// branches leave that field untouched.
bool MakeCardForEntry(CFileItem& entry, std::vector<BYTE>& data)
{
    switch (entry.kind) {
    case FileKindMyDocuments: return MakeMyDocumentsCard(entry, data);
    case FileKindDrive: return MakeDriveCard(entry, data);
    case FileKindFolder: return MakeFolderCard(entry, data);
    case FileKindDesktop: return MakeDesktopCard(entry, data);
    case FileKindMyPictures: return MakeMyPicturesCard(entry, data);
    case FileKindPdf: return MakePdfCard(entry, data);
    default: {
        // Zero sizes request the paper card, for which the mode and fit arguments have no effect.
        int width = 0;
        int height = 0;
        return MakeEntryImageData(0, entry, data, width, height, 1, false);
    }
    }
}

bool MakeTrayThumbData(const std::wstring& path, std::vector<BYTE>& data)
{
    data.clear();
    if (path.empty())
        return false;
    // Unlike a list entry's card, a tray card is not made without its photo. It asks for at least
    // 188 pixels a side, just over the 187 of the area it is stretched into.
    const BitmapPtr photo = LoadPhoto(path, CardPhotoSide + 1, CardPhotoSide + 1, nullptr, nullptr);
    if (!photo) {
        OutputDebugStringW((L" Load  " + path + L" failed \r\n").c_str());
        return false;
    }
    const BitmapPtr card = DrawPhotoCard(photo.get(), PlaceStretch, FileNamePart(path));
    return Convert(card.get(), data);
}

// Uses no skin picture, so it can succeed where a missing skin stopped the card. A 1600 x 1200
// photo becomes 256 x 192.
bool MakeFallbackPhotoData(const std::wstring& path, std::vector<BYTE>& data)
{
    constexpr int CardTextureSide = 256;
    int width = CardTextureSide;
    int height = CardTextureSide;
    const BitmapPtr photo = LoadPhoto(path, CardTextureSide, CardTextureSide, nullptr, nullptr);
    return photo && FitBitmapToBmpData(photo.get(), width, height, data);
}

// Width and height go in as the box and come out as the fitted size. They are changed before
// scaling, so a later failure leaves them reduced, while an invalid bitmap leaves them alone.
bool FitBitmapToBmpData(GpBitmap* bitmap, int& width, int& height, std::vector<BYTE>& data)
{
    data.clear();
    if (!IsImageValid(bitmap))
        return false;
    const SIZE size = SizeOf(bitmap);
    FitBoxToPhoto(width, height, size.cx, size.cy);
    const BitmapPtr fitted = ScaleBitmap(width, bitmap, height, PlaceFit, true, nullptr);
    return Convert(fitted.get(), data);
}

EntryTexture LoadEntryImageTexture(CSceneItem* item, int mode, int& width, int& height, int fit, bool clone)
{
    if (!item || !FileList.Has(item->entryIndex))
        return EntryTexture::NothingMade;
    // A reference into the shared list, whose entries must stay in place until the image has been
    // made.
    CFileItem& entry = FileList.entries[static_cast<size_t>(item->entryIndex)];
    // The old texture is released before the new image is built, so a failure leaves the item
    // without a texture instead of showing the previous entry's.
    item->textures[0].reset();
    item->imageName = entry.path.substr(0, MaxPathChars - 1);
    std::vector<BYTE> data;
    if (!MakeEntryImageData(mode, entry, data, width, height, fit, clone))
        return EntryTexture::NothingMade;
    item->textures[0] = CreateTextureFromBmpData(data, nullptr, nullptr);
    // Data alone is not enough: when the texture cannot be created from it, the result is
    // NothingMade as well.
    return item->textures[0] ? EntryTexture::Made : EntryTexture::NothingMade;
}
