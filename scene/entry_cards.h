// The cards that stand for list entries (a photo or album cover on a paper card with a name
// plate; folders, drives, special folders and PDF files as pictures with their names), the
// photo images of the viewer and the slideshow.
// The card builders run on the page and tray loaders' threads, several at a time, as well as on
// the GUI thread: they use only their arguments, the skin resources (whose cache is locked),
// SkinFontName and RightToLeft, and make every GDI+ object they draw with.
#pragma once

#ifdef PICTOVA_SCENE_ENGINE
#error "the scene engine reaches the browse screen only through SceneHooks (scene/scene_hooks.h)"
#endif

#include <windows.h>
#include <d3d9.h>
#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"
// LoadPhoto, the photo decoding of the cards and screens, lives in the foundation.
#include "foundation/photo_loading.h"
#include "foundation/win_handles.h"
#include "scene/file_list.h"

struct CSceneItem;

// The fit rule: a box w x h reduced to the photo's aspect (integer arithmetic, never below 1).
void FitBoxToPhoto(int& width, int& height, int photoWidth, int photoHeight);
// The ScaleBitmap placement of a photo on the slideshow panel: 4 takes the photo's full width,
// 5 its full height; fit 4 and 5 choose them, any other fit (3) the one that shows it whole.
int PanelPlacement(int fit, int width, int height, int photoWidth, int photoHeight);
// Where a photo of photoWidth x photoHeight shows on the 1024 x 600 panel in a fit mode, at its
// own proportions: the part of the photo shown (src, photo pixels) and where it lands (dst,
// panel pixels). The scale takes the side PanelPlacement chooses to the panel's; a side that
// overflows the panel shows its middle, and a side thinner than a pixel still gets one. A photo
// that fits the panel as a line (FitsAsLine) is placed whole in every fit mode.
struct PanelRects {
    RECT src;
    RECT dst;
};
PanelRects PlacePhotoOnPanel(int fit, int photoWidth, int photoHeight);
// The point size of a My Documents card's name: 18, or 15 when it measures wider than the card.
float MyDocumentsNamePoints(const std::wstring& name);

// Builds the entry's image as an in-memory BMP: mode 0 the card (width and height 0), mode 2
// the photo fitted to the width x height box, mode 3 the photo on the 1024 x 600 panel with
// fit 3 (whole), 4 (fit width) or 5 (fit height). Sets the entry's loadFailed. Afterwards
// width and height report the fitted size (mode 2) or the photo's own size (mode 3; 256 x 218
// without a photo). True when data was produced: never without a photo in modes 2 and 3.
bool MakeEntryImageData(int mode, CFileItem& entry, std::vector<BYTE>& data, int& width, int& height, int fit,
                        bool clone);

// The folder-like cards (165 x 160): false when the skin picture is missing.
bool MakeFolderCard(const CFileItem& entry, std::vector<BYTE>& data);
bool MakeDriveCard(const CFileItem& entry, std::vector<BYTE>& data);
bool MakeDesktopCard(const CFileItem& entry, std::vector<BYTE>& data);
bool MakeMyDocumentsCard(const CFileItem& entry, std::vector<BYTE>& data);
bool MakeMyPicturesCard(const CFileItem& entry, std::vector<BYTE>& data);
bool MakePdfCard(const CFileItem& entry, std::vector<BYTE>& data);

// The card image of any entry by its kind (what the page loader builds); false without data.
bool MakeCardForEntry(CFileItem& entry, std::vector<BYTE>& data);

// The page loader's fall-back when a photo's card or its texture could not be made: the photo
// alone as BMP data fitted into a card (at most 256 x 256), never the full-size picture. False
// when that cannot be made either.
bool MakeFallbackPhotoData(const std::wstring& path, std::vector<BYTE>& data);

// The selection tray's thumbnail card of a photo file as BMP data (any thread); false when the
// photo cannot be loaded.
bool MakeTrayThumbData(const std::wstring& path, std::vector<BYTE>& data);

// Reduces width x height to the bitmap's aspect, scales the bitmap to it and converts it.
bool FitBitmapToBmpData(GpBitmap* bitmap, int& width, int& height, std::vector<BYTE>& data);

// The texture of a scene item from its list entry (viewer mode 2, slideshow mode 3). The extents
// are left to the caller.
enum class EntryTexture : int { Made = 0, NothingMade = 1 };
EntryTexture LoadEntryImageTexture(CSceneItem* item, int mode, int& width, int& height, int fit, bool clone);
