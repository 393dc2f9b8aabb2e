// One album in memory (CAlbum): the cover style, the page-style templates, the pages with their
// sides and photo slots, the album file's path and the album's own work folder, which holds its
// photos as files while it is open. Photos read from an album file stay in that file until one
// is needed as a file (SlotPhotoFile). Rendering is album_render.cpp, the file
// album_load_save.cpp.
//
// Rectangles are in pixels of the image they belong to; a rectangle is empty when its right
// equals its left or its bottom its top. Every bitmap belongs to the record that holds it.
// GUI thread only; a CAlbum made on a loader thread for a preview stays on that thread.
#pragma once

#include <windows.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "album/album_file_io.h"
#include "album/album_file_photos.h"
#include "album/style_images.h"
#include "foundation/gdiplus_handles.h"

constexpr int AlbumSlotCount = 4;
constexpr int AlbumCaptionLimit = 259;  // UTF-16 units a caption keeps (the file's limit)
constexpr int PageStyleCount = 10;
constexpr int CoverStyleCount = 5;

// Side kinds.
constexpr int SideCover = 0;
constexpr int SideLeft = 1;
constexpr int SideRight = 2;

// A slot's photo is a file (path) or, read from the album file and not needed as a file yet,
// a stretch of that file (stored); never both.
struct AlbumPhotoSlot {
    RECT place{};            // where the photo is drawn on the side image
    RECT crop{};             // the part of the photo shown; empty: the whole photo
    std::wstring path;       // the photo file; empty: none
    AlbumStoredPhoto stored; // the photo in the album's photo source; length 0: none
    BitmapPtr image;         // the loaded photo, or null
    std::wstring caption;
};
inline bool HasPhoto(const AlbumPhotoSlot& slot) { return !slot.path.empty() || slot.stored.length > 0; }
// Gives the slot the photo file (empty: no photo), in place of any photo it had.
inline void SetPhotoFile(AlbumPhotoSlot& slot, const std::wstring& file)
{
    slot.path = file;
    slot.stored = AlbumStoredPhoto();
}

// A slot's photo decoded for one drawing only, at the size the slot shows it, with the slot's
// crop in its pixels; the drawing lets it go when done. The decoded pixels are copied onto the
// drawing as they are where they land 1:1; a picture is made of them only to be drawn otherwise.
struct AlbumDrawnPhoto {
    ScaledJpeg pixels;
    BitmapPtr picture;  // null until made
    RECT crop{};
};
using AlbumDrawnPhotos = std::map<const AlbumPhotoSlot*, AlbumDrawnPhoto>;
// Photos of slots being decoded for a drawing, from CAlbum::StartSlotPhotos until
// CAlbum::FinishSlotPhotos has made them pictures (drawn).
struct PendingSlotPhotos {
    std::vector<AlbumPhotoSlot*> loading;
    bool slotSized = false;
    std::unique_ptr<SlotPhotoBatch> batch;  // null once finished
    AlbumDrawnPhotos drawn;
};

struct AlbumSide {
    int kind = SideLeft;
    BitmapPtr image;  // the rendered side, or null
    std::array<AlbumPhotoSlot, AlbumSlotCount> slots;
};

struct AlbumPage {
    int templateIndex = 0;  // 0 the cover template, 1 to 10 the page styles
    int position = 0;       // index in the page list
    BitmapPtr thumbnail;
    std::unique_ptr<AlbumSide> left;   // kind 1, or null
    std::unique_ptr<AlbumSide> right;  // kind 2, or on the cover page kind 0; or null
};

// A page style. Copies take the names and rectangles; the images are loaded by the album.
struct AlbumTemplate {
    int id = 0;
    BitmapPtr leftImage;
    BitmapPtr rightImage;
    std::wstring leftImageName;
    std::wstring rightImageName;
    std::array<RECT, AlbumSlotCount> leftSlots{};
    std::array<RECT, AlbumSlotCount> rightSlots{};

    AlbumTemplate() = default;
    AlbumTemplate(const AlbumTemplate& other);
    AlbumTemplate& operator=(const AlbumTemplate& other);
    AlbumTemplate(AlbumTemplate&& other) = default;
    AlbumTemplate& operator=(AlbumTemplate&& other) = default;
};

// Copies share the pictures, which are the kept style pictures and never drawn on.
struct AlbumCoverStyle {
    int id = 0;
    SharedPicture frontImage;  // the cover frame over the cover photo
    SharedPicture backImage;   // the open book under both pages of a spread
    std::wstring frontImageName;
    std::wstring backImageName;
    RECT photoRect{};
    RECT titleSlot{};
    RECT leftPageRect{};
    RECT rightPageRect{};
    Gdiplus::ARGB titleColor = 0xFF000000;
    Gdiplus::ARGB accentColor = 0xFF000000;
    RECT titleRect{};
    int fontSize = 0;
    std::wstring fontFace;  // at most 29 characters
};

// The style tables every album copies from, filled once at start-up by InitAlbumTemplates.
extern std::array<AlbumCoverStyle, CoverStyleCount> CoverStyleTable;
extern std::array<AlbumTemplate, PageStyleCount> PageStyleTable;
extern std::array<std::wstring, PageStyleCount> PageStyleThumbNames;
extern std::array<std::wstring, CoverStyleCount> CoverThumbNames;
void InitAlbumTemplates();

inline bool IsRectEmpty(const RECT& r) { return r.right == r.left || r.bottom == r.top; }
// A place a photo can be drawn into: not empty, not turned over and of a sane size. Places come
// from files too; one that is not drawable is left alone.
bool IsDrawablePlace(const RECT& r);

class CAlbum {
public:
    explicit CAlbum(HMODULE module);
    ~CAlbum();
    CAlbum(const CAlbum&) = delete;
    CAlbum& operator=(const CAlbum&) = delete;

    // Album-wide operations.
    int SetCoverStyle(const AlbumCoverStyle& style);
    void BuildTemplates();
    void AddTemplate(AlbumTemplate style);
    void ClearTemplates();
    // Reads the album file; 1 when it was read whole, and only then is the album's new work
    // folder made (a file refused leaves the album without one).
    int Open(const std::wstring& path);
    int ApplyCoverStyle();
    int GetPageCount() const { return static_cast<int>(pages.size()); }
    // The template with its images loaded, or null.
    AlbumTemplate* GetTemplate(int index);
    void FreePages();
    void RenumberPages();

    // Pages and the current page: the page the album's holder works on, chosen by SelectPage.
    // Each album keeps its own; whoever holds one (the editor, a preview) chooses it.
    int CreateNew(const std::wstring& path, const AlbumSide* cover);
    // Adds a page of the page style (1-10) after the last; 0 without sides or such a style.
    int AppendPage(int pageStyle, const AlbumSide* left, const AlbumSide* right);
    int SelectPage(int index);
    AlbumPage* GetCurrentPage() { return currentPage; }
    int SetSlotPhoto(int kind, int slot, const RECT& crop, const std::wstring& photoPath, BitmapPtr image);
    int SetTitle(const std::wstring& text);
    int SetPageStyle(int id);
    int DeletePage(int index);
    int ReduceSlotPhoto(AlbumPhotoSlot& slot);

    // The file (album_file.cpp).
    int Save(const std::wstring& target);
    int Load(const std::wstring& file);
    // Photos the last save could not read (it failed for them): their paths (the album file's
    // for photos still in it).
    const std::vector<std::wstring>& UnreadablePhotos() const { return unreadablePhotos_; }
    // The slot's photo as a file: a photo still in the album file is first written to a new file
    // of the work folder, which the slot keeps from then on. Empty without a photo or when it
    // cannot be had.
    std::wstring SlotPhotoFile(AlbumPhotoSlot& slot);

    // Pictures (album_render.cpp). "New" images belong to the caller.
    BitmapPtr RenderSide(AlbumPage* page, int kind, bool reload);
    BitmapPtr RenderCover(bool reload);
    BitmapPtr RenderCoverPlain();
    BitmapPtr RenderPage(AlbumPage* page);
    BitmapPtr RenderPageAt(int index);
    BitmapPtr GetSideImage(int kind, int index);
    GpBitmap* GetPageThumbnail(AlbumPage* page);
    int RenderSideInto(AlbumPage* page, int kind, bool reload);
    int RefreshSlot(int slot, AlbumSide* side, int kind, bool reload);
    int RedrawCoverSide(AlbumSide* side, bool reload);
    int RedrawPageSlot(int slot, AlbumSide* side, bool reload);

    // A new file name in the work folder ("<HEX>.<extension>"), never used before by this
    // album; empty without a work folder.
    std::wstring NewWorkFileName(const wchar_t* extension);

    HMODULE module;
    AlbumPage* currentPage = nullptr;  // set by SelectPage; null when none is chosen
    std::vector<std::unique_ptr<AlbumTemplate>> templates;
    AlbumCoverStyle coverStyle;
    std::wstring path;
    std::wstring workFolder;  // with a trailing backslash; empty when there is none
    AlbumTemplate* currentTemplate = nullptr;
    std::vector<std::unique_ptr<AlbumPage>> pages;
    int thumbnailHeight = 0;
    int thumbnailWidth = 0;
    int rightToLeft = 0;

private:
    bool ReplaceWorkFolder();
    void DropWorkFolder();
    int BuildPage(AlbumPage& page, const AlbumSide* const* sides, int count);
    void LeavePage(AlbumPage& page);
    bool LoadSlotPhoto(AlbumPhotoSlot& slot, bool reload);
    // Loads the photos of the slots that have none loaded, decoded together: into the slots at
    // their own size, or, slotSized, at the size the slots show them into what it returns (for
    // pages other than the current one, whose photos are let go after drawing).
    AlbumDrawnPhotos LoadSlotPhotos(const std::vector<AlbumPhotoSlot*>& slots, bool slotSized);
    // LoadSlotPhotos in two steps, so that the caller draws what needs no photo while the
    // photos are decoded: Start hands them to the decoding threads; Finish takes them (decoding
    // itself what the threads have not finished), puts them into the slots or into
    // pending.drawn, and returns that (once finished, at once).
    PendingSlotPhotos StartSlotPhotos(const std::vector<AlbumPhotoSlot*>& slots, bool slotSized) const;
    AlbumDrawnPhotos& FinishSlotPhotos(PendingSlotPhotos& pending);
    // The slot's photo loaded the way of any photo file (a photo still in the album file is
    // first written out as one).
    void LoadSlotPhotoFile(AlbumPhotoSlot& slot);
    SlotPhotoRequest PhotoRequest(const AlbumPhotoSlot& slot, bool slotSized) const;
    // RenderSide with the photos of the side being decoded already (null: decoded here); they
    // are taken once the side's background is drawn.
    BitmapPtr RenderSideWith(AlbumPage* page, int kind, bool reload, PendingSlotPhotos* decoded);
    BitmapPtr DrawCover(bool reloadPhoto);
    void ReleasePhotoUnlessCurrent(AlbumPage* page, AlbumPhotoSlot& slot);
    // What the cover preview shows, as text: equal texts draw equal previews.
    std::wstring CoverPreviewKey() const;
    // The preview to save: the album file's own while the cover is as it was read or last saved,
    // else the cover drawn afresh. Empty when it cannot be made.
    std::vector<BYTE> PreviewToSave(bool isCover);

    unsigned nextWorkFile_ = 0;
    std::vector<std::wstring> unreadablePhotos_;
    // The album file the stored photos of the slots lie in: the file read by the last load, and
    // after each save the file saved.
    AlbumPhotoSource photoSource_;
    // The cover preview in photoSource_, and the CoverPreviewKey of the cover it shows (empty:
    // none to reuse).
    AlbumStoredPhoto storedPreview_;
    std::wstring storedPreviewKey_;
    // The work files that photos still in photoSource_ were written to, with where they lie
    // there: such a photo is the same photo to the cover preview.
    std::map<std::wstring, AlbumStoredPhoto> extractedPhotos_;
};

bool HasAlbumExtension(const std::wstring& path);
