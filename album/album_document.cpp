/*
 * Fills the style tables and carries out the changes to an album's pages. InitAlbumTemplates has
 * to run before albums copy from the tables, and SetCoverStyle before BuildTemplates, which takes
 * the cover template's picture name and slots from coverStyle. Pages refer to their template by
 * its index in the list, so that order must match the ids. currentPage and currentTemplate are
 * bare pointers into the two lists and are cleared before the records they point to go. When
 * another page is selected, the one left gives up its pictures and has its large photos replaced
 * by small work files.
 */
#include "album/album_document.h"

#include <algorithm>
#include <cwchar>

#include "album/album_file.h"
#include "album/album_folder.h"
#include "album/style_images.h"
#include "foundation/image_header.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/path_helpers.h"
#include "foundation/rect_geometry.h"

std::array<AlbumCoverStyle, CoverStyleCount> CoverStyleTable;
std::array<AlbumTemplate, PageStyleCount> PageStyleTable;
std::array<std::wstring, PageStyleCount> PageStyleThumbNames;
std::array<std::wstring, CoverStyleCount> CoverThumbNames;

namespace {

// Places of a side image beyond this are not drawn (sides are a few hundred pixels).
constexpr LONG MaxPlaceCoordinate = 16384;

// One row of the cover table. titleSlot becomes the place of the cover's second slot, while title
// becomes the separate titleRect of the style.
struct CoverStyleRow {
    RECT photo;
    RECT titleSlot;
    Gdiplus::ARGB titleColor;
    Gdiplus::ARGB accentColor;
    RECT title;
    int fontSize;
    const wchar_t* face;
};

// The row index is the style's id and also goes into its picture names, so moving a row would pair
// its rectangles with another style's pictures.
const CoverStyleRow CoverStyleRows[CoverStyleCount] = {
    {{44, 40, 291, 357}, {44, 310, 291, 340}, 0xFFFFFFFF, 0x894D80B4, {44, 310, 284, 340}, 20, L"MS Sans Serif"},
    {{21, 32, 311, 233}, {27, 286, 310, 347}, 0xFF3C2814, 0x66F1DEB7, {30, 300, 310, 330}, 20,
     L"Lucida HandWriting Italic"},
    {{22, 33, 312, 226}, {29, 260, 301, 290}, 0xFFC3A393, 0x7F663219, {30, 268, 300, 296}, 16, L"Arial Black"},
    {{26, 34, 324, 230}, {36, 260, 302, 293}, 0xFF4B190F, 0x7FFFFDE5, {40, 262, 300, 290}, 20,
     L"Franklin Gothic Medium"},
    {{40, 28, 288, 308}, {40, 310, 288, 370}, 0xFF000000, 0xFFFAF8F7, {60, 330, 280, 360}, 22,
     L"Franklin Gothic Medium"},
};
constexpr RECT CoverLeftPage{30, 20, 331, 395};
constexpr RECT CoverRightPage{331, 20, 631, 395};

// The slot rectangles the page styles are made of.
constexpr RECT LeftFull{21, 10, 276, 355}, LeftTop{21, 10, 276, 173}, LeftBottom{21, 192, 276, 355};
constexpr RECT LeftTopLeft{21, 10, 139, 173}, LeftTopRight{158, 10, 276, 173};
constexpr RECT LeftBottomLeft{21, 192, 139, 355}, LeftBottomRight{158, 192, 276, 355};
constexpr RECT RightFull{25, 10, 280, 355}, RightTop{25, 10, 280, 173}, RightBottom{25, 192, 280, 355};
constexpr RECT RightTopLeft{25, 10, 143, 173}, RightTopRight{158, 10, 276, 173};
constexpr RECT RightBottomLeft{25, 192, 143, 355}, RightBottomRight{158, 192, 276, 355};
// An unused slot. IsRectEmpty holds for it, and SetPageStyle takes the photo away from a slot that
// gets this place.
constexpr RECT None{};

struct PageStyleRow {
    std::array<RECT, AlbumSlotCount> left;
    std::array<RECT, AlbumSlotCount> right;
};

// Row i describes page style i + 1: the row at index 3 is style 4, with three slots on the left
// page and two on the right. Used slots come first in each list.
const PageStyleRow PageStyleRows[PageStyleCount] = {
    {{LeftFull, None, None, None}, {RightFull, None, None, None}},
    {{LeftFull, None, None, None}, {RightTop, RightBottom, None, None}},
    {{LeftTop, LeftBottom, None, None}, {RightTop, RightBottom, None, None}},
    {{LeftTop, LeftBottomLeft, LeftBottomRight, None}, {RightTop, RightBottom, None, None}},
    {{LeftTopLeft, LeftTopRight, LeftBottomLeft, LeftBottomRight}, {RightTop, RightBottom, None, None}},
    {{LeftTopLeft, LeftTopRight, LeftBottomLeft, LeftBottomRight}, {RightFull, None, None, None}},
    {{LeftTop, LeftBottomLeft, LeftBottomRight, None}, {RightTopLeft, RightTopRight, RightBottomLeft, RightBottomRight}},
    {{LeftTop, LeftBottomLeft, LeftBottomRight, None}, {RightFull, None, None, None}},
    {{LeftTop, LeftBottomLeft, LeftBottomRight, None}, {RightTopLeft, RightTopRight, RightBottom, None}},
    {{LeftTopLeft, LeftTopRight, LeftBottomLeft, LeftBottomRight},
     {RightTopLeft, RightTopRight, RightBottomLeft, RightBottomRight}},
};

// The pattern must take exactly one int, and the result must fit in 63 characters and the closing
// null.
std::wstring Format(const wchar_t* pattern, int value)
{
    wchar_t text[64];
    std::swprintf(text, 64, pattern, value);
    return text;
}

BitmapPtr CloneIfAny(const BitmapPtr& image) { return image ? CloneBitmap(image.get()) : BitmapPtr(); }

// Copies what describes a side, not its pictures: the rendered side and the loaded photos stay
// with the record, and the copy reaches its photos through path or stored.
std::unique_ptr<AlbumSide> CopySideRecord(const AlbumSide& record)
{
    auto side = std::make_unique<AlbumSide>();
    side->kind = record.kind;
    for (int i = 0; i < AlbumSlotCount; ++i) {
        AlbumPhotoSlot& slot = side->slots[i];
        const AlbumPhotoSlot& from = record.slots[i];
        slot.place = from.place;
        slot.crop = from.crop;
        slot.path = from.path;
        slot.stored = from.stored;
        slot.caption = from.caption.substr(0, AlbumCaptionLimit);
    }
    return side;
}

// Any kind other than SideLeft gets the right slots. The cover relies on this, as BuildTemplates
// puts its photo and title places into rightSlots.
const std::array<RECT, AlbumSlotCount>& SlotsFor(const AlbumTemplate& style, int kind)
{
    return kind == SideLeft ? style.leftSlots : style.rightSlots;
}

bool IsCoverPage(const AlbumPage& page)
{
    return page.templateIndex == 0 && page.right && page.right->kind == SideCover;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The size a photo file's header declares: the first few kilobytes hold it unless large
// metadata comes first.
bool PhotoSizeOfFile(const std::wstring& file, int* width, int* height)
{
    std::vector<BYTE> head;
    // The second, longer read happens only when the first 4096 bytes give no size and the file
    // goes on beyond them.
    for (const size_t count : {static_cast<size_t>(4096), PhotoHeaderBytes}) {
        if (!ReadFileHead(file, count, head))
            return false;
        if (PhotoSizeFromHeader(head.data(), head.size(), width, height))
            return true;
        if (head.size() < count)
            return false;  // the whole file was read
    }
    return false;
}

// The size the slot's photo declares, without decoding it: a file's header, or what the header
// of a photo still in the album file declared when it was read.
bool SlotPhotoSize(const AlbumPhotoSlot& slot, int* width, int* height)
{
    if (!slot.path.empty())
        return PhotoSizeOfFile(slot.path, width, height);
    // Without a declared size the answer is false, and ReduceSlotPhoto then decodes the photo to
    // learn its size.
    if (slot.stored.width <= 0 || slot.stored.height <= 0)
        return false;
    *width = slot.stored.width;
    *height = slot.stored.height;
    return true;
}

// Whether a photo of w x h, shown through crop (empty: whole), is cut or scaled when reduced
// into place: cut when the crop is narrower or lower than the photo, scaled when what is shown
// is wider or higher than a drawable place.
bool NeedsReduction(int w, int h, const RECT& crop, const RECT& place)
{
    // An 800 x 600 photo with an 800 x 500 crop is cut, since 500 is less than 600. An empty crop
    // cuts nothing.
    if (!IsRectEmpty(crop) && (Width(crop) < w || Height(crop) < h))
        return true;
    // For the place LeftTop, 255 x 163, a 300 x 150 photo counts as too large because one side is
    // enough. A place that is not drawable asks for no scaling.
    return IsDrawablePlace(place) && (w > Width(place) || h > Height(place));
}

}  // namespace

// ---- Records ----------------------------------------------------------------------------

AlbumTemplate::AlbumTemplate(const AlbumTemplate& other) { *this = other; }

// Clones the pictures, so that each template owns its own and either one can be destroyed first. A
// picture the other has not loaded stays null here too.
AlbumTemplate& AlbumTemplate::operator=(const AlbumTemplate& other)
{
    if (this != &other) {
        id = other.id;
        leftImage = CloneIfAny(other.leftImage);
        rightImage = CloneIfAny(other.rightImage);
        leftImageName = other.leftImageName;
        rightImageName = other.rightImageName;
        leftSlots = other.leftSlots;
        rightSlots = other.rightSlots;
    }
    return *this;
}

// Each entry is reset before it is filled, so a second run would give the same tables but drop any
// pictures loaded into them.
void InitAlbumTemplates()
{
    for (int id = 0; id < CoverStyleCount; ++id) {
        const CoverStyleRow& row = CoverStyleRows[id];
        AlbumCoverStyle& style = CoverStyleTable[id];
        style = AlbumCoverStyle();
        style.id = id;
        style.frontImageName = Format(L"Cover%d_L.png", id);
        style.backImageName = Format(L"album_backCover_0%d.PNG", id);
        style.photoRect = row.photo;
        style.titleSlot = row.titleSlot;
        style.leftPageRect = CoverLeftPage;
        style.rightPageRect = CoverRightPage;
        style.titleColor = row.titleColor;
        style.accentColor = row.accentColor;
        style.titleRect = row.title;
        style.fontSize = row.fontSize;
        style.fontFace = row.face;
        // The final 1 belongs to the name and not to the number: style 3 gives cover_031.png.
        CoverThumbNames[id] = Format(L"cover_%02d1.png", id);
    }
    for (int i = 0; i < PageStyleCount; ++i) {
        // Page style ids start at 1 because index 0 of an album's template list is the cover
        // template.
        const int id = i + 1;
        AlbumTemplate& style = PageStyleTable[i];
        style = AlbumTemplate();
        style.id = id;
        style.leftImageName = Format(L"expand_style_%02d_left.png", id);
        style.rightImageName = Format(L"expand_style_%02d_right.png", id);
        style.leftSlots = PageStyleRows[i].left;
        style.rightSlots = PageStyleRows[i].right;
        PageStyleThumbNames[i] = Format(L"wide_open_style_%02d.png", id);
    }
}

// Limiting each coordinate to 16384 either way also keeps Width and Height of an accepted place at
// 32768 or less, so their subtractions cannot overflow. The range is therefore tested together
// with the order of the edges.
bool IsDrawablePlace(const RECT& r)
{
    const auto inRange = [](LONG v) { return v >= -MaxPlaceCoordinate && v <= MaxPlaceCoordinate; };
    return inRange(r.left) && inRange(r.top) && inRange(r.right) && inRange(r.bottom) && r.right > r.left &&
           r.bottom > r.top;
}

bool HasAlbumExtension(const std::wstring& path)
{
    // A dot before the last slash belongs to a folder name: C:\my.album\photo has no extension.
    const size_t slash = path.find_last_of(L"\\/");
    const size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return false;
    // Compared without regard to case and up to the end of the text: trip.ALBUM passes,
    // trip.album2 does not.
    return CompareStringOrdinal(path.c_str() + dot + 1, -1, L"album", -1, TRUE) == CSTR_EQUAL;
}

// ---- The album ------------------------------------------------------------------------------

CAlbum::CAlbum(HMODULE module) : module(module) {}

// Pages and pictures go before the work folder, since a GDI+ picture made from a file can keep
// that file open and so hinder its deletion.
CAlbum::~CAlbum()
{
    coverStyle.frontImage.reset();
    coverStyle.backImage.reset();
    FreePages();
    ClearTemplates();
    DropWorkFolder();
}

// Takes over the style even when a picture is missing; the result tells whether both are there.
// The templates and pages keep the old style until ApplyCoverStyle is called.
int CAlbum::SetCoverStyle(const AlbumCoverStyle& style)
{
    coverStyle = style;
    if (!coverStyle.frontImage)
        coverStyle.frontImage = SharedStyleImage(coverStyle.frontImageName, module);
    if (!coverStyle.backImage)
        coverStyle.backImage = SharedStyleImage(coverStyle.backImageName, module);
    return coverStyle.frontImage && coverStyle.backImage ? 1 : 0;
}

// The cover goes in first, at index 0, and the page styles follow in the order of their ids, so
// that each lands at the index equal to its id. The cover template uses slot 0 for the photo and
// slot 1 for the title.
void CAlbum::BuildTemplates()
{
    ClearTemplates();
    AlbumTemplate cover;
    cover.id = 0;
    cover.rightImageName = coverStyle.frontImageName;
    cover.rightSlots[0] = coverStyle.photoRect;
    cover.rightSlots[1] = coverStyle.titleSlot;
    AddTemplate(std::move(cover));
    for (const AlbumTemplate& style : PageStyleTable)
        AddTemplate(style);
}

// A template's images are loaded when it is first used (GetTemplate), so that opening an album
// decodes only the styles its first pictures need.
void CAlbum::AddTemplate(AlbumTemplate style)
{
    auto copy = std::make_unique<AlbumTemplate>(std::move(style));
    // The id is the wanted index, held within the list: id 3 added to an empty list lands at 0. An
    // existing entry is moved up and not replaced, so index and id agree only when templates are
    // added once each and in ascending order.
    const size_t at = std::min(templates.size(), static_cast<size_t>(std::max(copy->id, 0)));
    templates.insert(templates.begin() + static_cast<std::ptrdiff_t>(at), std::move(copy));
}

void CAlbum::ClearTemplates()
{
    currentTemplate = nullptr;
    templates.clear();
}

// The template is returned even when a picture could not be loaded, so a result that is not null
// does not promise pictures; a missing one is tried again at the next call. The pointer holds
// until ClearTemplates.
AlbumTemplate* CAlbum::GetTemplate(int index)
{
    if (index < 0 || index >= static_cast<int>(templates.size()))
        return nullptr;
    AlbumTemplate* style = templates[index].get();
    if (!style->leftImage)
        style->leftImage = LoadStyleImage(style->leftImageName, module);
    if (!style->rightImage)
        style->rightImage = LoadStyleImage(style->rightImageName, module);
    return style;
}

void CAlbum::FreePages()
{
    currentPage = nullptr;
    pages.clear();
}

// Drops null entries and makes each position equal to the page's index again. SelectPage depends
// on that equality to tell whether the page asked for is the current one.
void CAlbum::RenumberPages()
{
    pages.erase(std::remove(pages.begin(), pages.end(), nullptr), pages.end());
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i]->position = static_cast<int>(i);
}

// Deletes the old folder first, so slot paths into it are no longer usable afterwards. When no new
// folder can be made, the album is left without one.
bool CAlbum::ReplaceWorkFolder()
{
    DropWorkFolder();
    const std::wstring folder = MakeAlbumFolder();
    if (folder.empty())
        return false;
    workFolder = folder;
    nextWorkFile_ = 0;
    return true;
}

void CAlbum::DropWorkFolder()
{
    // An album that never got a folder has nothing to delete.
    if (!workFolder.empty())
        RemoveAlbumFolder(workFolder);
    workFolder.clear();
}

// The counter moves on before the name is tested, so a name is not handed out twice for the same
// folder. Numbers are hexadecimal: 26 gives 1A.png. A name already on disk is skipped, and a path
// that is too long ends the search with an empty result.
std::wstring CAlbum::NewWorkFileName(const wchar_t* extension)
{
    if (workFolder.empty())
        return {};
    for (;;) {
        wchar_t name[32];
        std::swprintf(name, 32, L"%X.%ls", nextWorkFile_++, extension);
        const std::wstring path = workFolder + name;
        if (!FitsPathLimit(path))
            return {};
        if (!PathExists(path))
            return path;
    }
}

int CAlbum::Open(const std::wstring& file)
{
    // Checked before anything is cleared, so a file that is no album leaves the present one as it
    // was. Past this point the old pages and templates are gone, even when Load fails.
    if (file.empty() || !IsAlbumFile(file))
        return 0;
    currentPage = nullptr;
    currentTemplate = nullptr;
    pages.clear();
    ClearTemplates();
    path = file;
    // The whole file is read and checked before the new work folder is made (reading leaves
    // the photos in the file): a file refused leaves no folder behind.
    if (!Load(file)) {
        DropWorkFolder();
        return 0;
    }
    // The file has been read, but without a work folder the result is still 0.
    return ReplaceWorkFolder() ? 1 : 0;
}

int CAlbum::CreateNew(const std::wstring& file, const AlbumSide* cover)
{
    currentPage = nullptr;
    currentTemplate = nullptr;
    // The order of the tests matters: ReplaceWorkFolder deletes the present folder, so it comes
    // last, after the file name has been accepted.
    if (file.empty() || !HasAlbumExtension(file) || !ReplaceWorkFolder())
        return 0;
    if (!cover)
        return 1;
    pages.clear();
    photoSource_.Forget();
    AlbumPage page;
    page.templateIndex = 0;
    const AlbumSide* sides[] = {cover};
    // Needs the cover template at index 0, so BuildTemplates must have run; without it this gives
    // 0 and the album has no pages.
    return BuildPage(page, sides, 1);
}

// Adds a page at the end from copies of the given sides. Of page only templateIndex is read, null
// sides are passed over, and a side's kind, not its position in the list, decides whether it goes
// left or right.
int CAlbum::BuildPage(AlbumPage& page, const AlbumSide* const* sides, int count)
{
    const AlbumTemplate* style = GetTemplate(page.templateIndex);
    if (count <= 0 || !style)
        return 0;
    auto built = std::make_unique<AlbumPage>();
    built->templateIndex = page.templateIndex;
    for (int i = 0; i < count; ++i) {
        if (!sides[i])
            continue;
        std::unique_ptr<AlbumSide> side = CopySideRecord(*sides[i]);
        const std::array<RECT, AlbumSlotCount>& rects = SlotsFor(*style, side->kind);
        for (int s = 0; s < AlbumSlotCount; ++s) {
            // Only a missing place is filled from the template; one that the record brings along
            // is kept.
            if (IsRectEmpty(side->slots[s].place))
                side->slots[s].place = rects[s];
        }
        // A cover stands alone on the right, so any sides after it are ignored.
        if (side->kind == SideCover) {
            built->right = std::move(side);
            built->left.reset();
            break;
        }
        (side->kind == SideLeft ? built->left : built->right) = std::move(side);
    }
    built->position = GetPageCount();
    // Taken before the move: the page keeps its address when the list takes ownership of it.
    AlbumPage* added = built.get();
    pages.push_back(std::move(built));
    // A thumbnail needs a size; the album's user sets it (0 x 0 until then).
    if (thumbnailWidth > 0 && thumbnailHeight > 0)
        GetPageThumbnail(added);
    return 1;
}

// Refused while the album has no pages, because the first page has to be the cover made by
// CreateNew. One of the two sides may be null.
int CAlbum::AppendPage(int pageStyle, const AlbumSide* left, const AlbumSide* right)
{
    if (pages.empty() || pageStyle < 1 || pageStyle > PageStyleCount || (!left && !right))
        return 0;
    AlbumPage page;
    page.templateIndex = pageStyle;
    const AlbumSide* sides[] = {left, right};
    return BuildPage(page, sides, 2);
}

// Frees the memory of a page that is no longer worked on. The thumbnail stays; the sides have to
// be rendered again when they are next needed.
void CAlbum::LeavePage(AlbumPage& page)
{
    for (AlbumSide* side : {page.left.get(), page.right.get()}) {
        if (!side)
            continue;
        side->image.reset();
        for (AlbumPhotoSlot& slot : side->slots)
            ReduceSlotPhoto(slot);
    }
}

int CAlbum::SelectPage(int index)
{
    // Selecting the current page again keeps its pictures loaded. An index out of range, such as
    // -1, still leaves the current page and ends with none chosen.
    if (currentPage && index != currentPage->position)
        LeavePage(*currentPage);
    currentPage = nullptr;
    if (index < 0 || index >= GetPageCount())
        return 0;
    currentPage = pages[index].get();
    // Called for its effect too: it loads the pictures of the page's template if they are not
    // there yet.
    const AlbumTemplate* style = GetTemplate(currentPage->templateIndex);
    if (!style)
        return 0;
    currentTemplate = templates[currentPage->templateIndex].get();
    return 1;
}

// Replaces a photo larger than the slot shows by a cut and scaled PNG in the work folder, then
// lets the loaded picture go. Gives 0 without a photo or when it cannot be loaded; 1 also when no
// smaller file could be written, as the slot then keeps its former photo and crop.
int CAlbum::ReduceSlotPhoto(AlbumPhotoSlot& slot)
{
    if (!slot.image && !HasPhoto(slot))
        return 0;
    // A photo whose header shows that it needs neither cutting nor scaling is not decoded.
    int w = 0;
    int h = 0;
    if (!slot.image && SlotPhotoSize(slot, &w, &h) && !NeedsReduction(w, h, slot.crop, slot.place))
        return 1;
    if (!LoadSlotPhoto(slot, false))
        return 0;
    const RECT whole = GetBitmapRect(slot.image.get());
    const RECT crop = IsRectEmpty(slot.crop) ? whole : slot.crop;
    BitmapPtr made;
    // Cutting comes before scaling, so that the place is filled from the visible part alone. With
    // a 4000 x 3000 photo, a 2000 x 1500 crop and a 255 x 163 place, the 2000 x 1500 part is what
    // gets scaled.
    if (Width(crop) < Width(whole) || Height(crop) < Height(whole))
        made = CropBitmap(slot.image.get(), crop.left, crop.top, crop.right, crop.bottom);
    GpBitmap* const current = made ? made.get() : slot.image.get();
    const RECT size = GetBitmapRect(current);
    if (IsDrawablePlace(slot.place) && (Width(size) > Width(slot.place) || Height(size) > Height(slot.place))) {
        BitmapPtr scaled = ScaleBitmap(Width(slot.place), current, Height(slot.place), PlaceFit, false, nullptr);
        // The cut picture is released only now, after scaling has read it. If scaling fails, it
        // remains in made and is saved unscaled.
        if (scaled)
            made = std::move(scaled);
    }
    if (made) {
        const std::wstring file = NewWorkFileName(L"png");
        std::wstring written;
        if (!file.empty() && SaveImageToFile(made.get(), FileKindPng, file, &written)) {
            // The slot changes only once the file is written. The crop must change with it: the
            // old one was in pixels of the larger photo, and the new one covers the whole reduced
            // picture.
            SetPhotoFile(slot, written);
            slot.crop = GetBitmapRect(made.get());
        }
    }
    slot.image.reset();
    return 1;
}

int CAlbum::SetSlotPhoto(int kind, int slotIndex, const RECT& crop, const std::wstring& photoPath, BitmapPtr image)
{
    if (!currentPage || slotIndex < 0 || slotIndex >= AlbumSlotCount)
        return 0;
    AlbumSide* side = kind == SideLeft ? currentPage->left.get() : currentPage->right.get();
    // The right side may be a cover or a right page, so the kind is compared as well: asking for
    // SideRight on the cover page gives 0.
    if (!side || side->kind != kind)
        return 0;
    AlbumPhotoSlot& slot = side->slots[slotIndex];
    SetPhotoFile(slot, photoPath);
    slot.crop = crop;
    // Noted before the move, which leaves image null. A picture handed in is used as it is;
    // otherwise the slot is refreshed with a reload, so that the former photo's picture is not
    // shown for the new path.
    const bool given = image != nullptr;
    if (given)
        slot.image = std::move(image);
    RefreshSlot(slotIndex, side, kind, !given);
    return 1;
}

// Works only while the cover page is the current one, as its slot 1 holds the title. Text beyond
// AlbumCaptionLimit is cut off.
int CAlbum::SetTitle(const std::wstring& text)
{
    if (!currentPage || !currentPage->right || currentPage->right->kind != SideCover)
        return 0;
    AlbumPhotoSlot& title = currentPage->right->slots[1];
    title.caption = text.substr(0, AlbumCaptionLimit);
    title.crop = RECT{};
    RefreshSlot(1, currentPage->right.get(), SideCover, false);
    return 1;
}

int CAlbum::SetPageStyle(int id)
{
    // Id 0 is refused because it is the cover template, not a page style.
    if (!currentPage || templates.empty() || id < 1 || id >= static_cast<int>(templates.size()))
        return 0;
    AlbumPage& page = *currentPage;
    page.templateIndex = id;
    currentTemplate = templates[id].get();
    page.thumbnail.reset();
    for (AlbumSide* side : {page.left.get(), page.right.get()}) {
        if (!side)
            continue;
        side->image.reset();
        const std::array<RECT, AlbumSlotCount>& rects = SlotsFor(*currentTemplate, side->kind);
        for (int s = 0; s < AlbumSlotCount; ++s) {
            AlbumPhotoSlot& slot = side->slots[s];
            slot.place = rects[s];
            // Photos keep their slot number, so those in slots the new style lacks are dropped:
            // going from style 5 to style 1 keeps the left photo 0 and removes 1 to 3. The
            // captions stay.
            if (IsRectEmpty(slot.place)) {
                SetPhotoFile(slot, std::wstring());
                slot.image.reset();
            }
        }
        RenderSideInto(&page, side->kind, true);
    }
    return 1;
}

// Carries the style set by SetCoverStyle over to the cover template and the pages. The template is
// rewritten in place, so a currentTemplate that points to it stays valid.
int CAlbum::ApplyCoverStyle()
{
    if (templates.empty())
        return 0;
    AlbumTemplate* cover = templates.front().get();
    AlbumTemplate rebuilt;
    rebuilt.id = 0;
    rebuilt.rightImageName = coverStyle.frontImageName;
    rebuilt.rightSlots[0] = coverStyle.photoRect;
    rebuilt.rightSlots[1] = coverStyle.titleSlot;
    rebuilt.rightImage = LoadStyleImage(rebuilt.rightImageName, module);
    // Noted before the move empties rebuilt. Without the picture the template still takes the new
    // rectangles, but the pages are left as they are.
    const bool loaded = rebuilt.rightImage != nullptr;
    *cover = std::move(rebuilt);
    if (!loaded)
        return 0;
    for (const std::unique_ptr<AlbumPage>& page : pages) {
        if (page.get() == pages.front().get() && IsCoverPage(*page)) {
            AlbumSide& side = *page->right;
            side.image.reset();
            side.slots[0].place = coverStyle.photoRect;
            side.slots[1].place = coverStyle.titleSlot;
            // The crops were chosen for the old style's places, so both slots go back to the whole
            // photo.
            side.slots[0].crop = RECT{};
            side.slots[1].crop = RECT{};
            RenderSideInto(page.get(), SideCover, true);
            continue;
        }
        // The other pages lie on the cover style's open book, so their thumbnails and rendered
        // sides are out of date; they are dropped here and not redrawn at once.
        page->thumbnail.reset();
        for (AlbumSide* side : {page->left.get(), page->right.get()}) {
            if (side)
                side->image.reset();
        }
    }
    return 1;
}

// No page is current afterwards, even when the index is refused, so the caller has to select one
// again. Photo files of the deleted page stay in the work folder until that is removed.
int CAlbum::DeletePage(int index)
{
    currentPage = nullptr;
    if (index < 0 || index >= GetPageCount())
        return 0;
    pages.erase(pages.begin() + index);
    // The pages behind the deleted one have moved down by one, and their positions must follow.
    RenumberPages();
    return 1;
}
