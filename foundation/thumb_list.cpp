/*
 * Keeps the items of a paged thumbnail grid and turns the owner's mouse and timer calls into
 * selection, page slides, drags and removals. SetFirstVisible derives the window of pages from one
 * index, LayoutItems places that window's cells and measures how far the page has to slide, and
 * OnTimer brings the slide offsets back to 0. These steps share the item pointers, the offsets and
 * the animating flag, so a page change runs them in that order and then starts the timer. The
 * owner calls Init first, sets the rectangles, messages and timer, adds items, and then calls
 * Relayout or ScrollTo.
 */
#include "foundation/thumb_list.h"

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <new>
#include <utility>

#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/rect_geometry.h"
#include "foundation/shell_state.h"
#include "foundation/skin_cache.h"
#include "foundation/thumb_loader.h"
#include "foundation/thumb_maker.h"

namespace {

constexpr const wchar_t* DefaultLabelFace = L"Arial";
constexpr int DefaultLabelSize = 12;
constexpr Gdiplus::ARGB DefaultLabelColour = 0xFFFFFFFF;

// Ids are handed out program-wide, so an id a message carries names one item only, even
// after its list was deleted and another made.
std::atomic<uint64_t> NextItemId{1};

// FALSE leaves the background unerased, so the old picture stays on screen until the owner paints
// over it.
void InvalidateOwner(HWND owner, const RECT& rect) { InvalidateRect(owner, &rect, FALSE); }
void SetOwnerTimer(HWND owner, UINT_PTR id, UINT ms) { SetTimer(owner, id, ms, nullptr); }
void KillOwnerTimer(HWND owner, UINT_PTR id) { KillTimer(owner, id); }
void PostToOwner(HWND owner, UINT message, WPARAM wParam, LPARAM lParam) { PostMessageW(owner, message, wParam, lParam); }
void SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) { SendMessageW(window, message, wParam, lParam); }

// A skin image of the program; null for no name.
BitmapPtr LoadSkinImage(const wchar_t* name)
{
    if (!name || !*name)
        return {};
    return LoadCachedSkinImage(name, InstanceHandle);
}

std::wstring BoundedText(const wchar_t* text)
{
    if (!text)
        return {};
    // wcsnlen stops at the limit, so longer text is cut to 259 characters and nothing past them is
    // read.
    return std::wstring(text, wcsnlen(text, ThumbTextMaxLength));
}

RECT MoveRect(RECT r, int dx, int dy)
{
    OffsetRect(&r, dx, dy);
    return r;
}

}  // namespace

const ThumbListPlatform WindowThumbListPlatform = {InvalidateOwner, SetOwnerTimer, KillOwnerTimer, PostToOwner,
                                                   SendToWindow};

// The other fields take their defaults from the class. With a null owner, repaints, posts and
// timers are skipped until Init sets a window.
CThumbList::CThumbList() : labelFace(DefaultLabelFace) {}

CThumbList::~CThumbList() { Destroy(); }

void DeleteThumbList(CThumbList* list) { delete list; }

// ---- Set-up ------------------------------------------------------------------------------

void CThumbList::Init(HWND ownerWindow)
{
    // Must come before owner and animTimerId are overwritten, because killing a running timer
    // needs the old values of both.
    Destroy();
    vertical = 0;
    owner = ownerWindow;
    thumbOffsetX = thumbOffsetY = thumbWidth = thumbHeight = 0;
    thumbsReady = 0;
    listRect = viewRect = firstCellRect = RECT{};
    labelHeight = labelInsetX = labelOffsetY = 0;
    labelsShown = 0;
    labelFace = DefaultLabelFace;
    labelSize = DefaultLabelSize;
    labelColour = DefaultLabelColour;
    rightToLeft = 0;
    dragStartMessage = clickMessage = loadedMessage = deleteMessage = removedMessage = 0;
    animTimerId = 0;
    animInterval = 0;
    deleteOnIconOnly = 0;
    loadPending = 0;
    deleteIconX = deleteIconY = 0;
    columns = 5;
    rows = 1;
    atFirstPage = atLastPage = 0;
}

int CThumbList::SetLabelFont(int size, Gdiplus::ARGB colour)
{
    labelSize = size;
    labelColour = colour;
    labelFace = SkinFontName;
    return 1;
}

int CThumbList::SetBackground(const wchar_t* name)
{
    // Loaded into a local first, so a name that fails to load leaves the current background in
    // place.
    BitmapPtr image = LoadSkinImage(name);
    if (!image)
        return 0;
    background = std::move(image);
    return 1;
}

namespace {

// An arrow's three looks and its hit mask, replaced together or not at all.
int SetArrow(const wchar_t* normalName, const wchar_t* pressedName, const wchar_t* disabledName, BitmapPtr& normal,
             BitmapPtr& pressed, BitmapPtr& disabled, HitMask& mask)
{
    BitmapPtr image = LoadSkinImage(normalName);
    if (!image)
        return 0;
    // The mask is built on a copy, so a failure up to here leaves the arrow's present images and
    // mask untouched.
    HitMask built = mask;
    if (!BuildHitMask(built, image.get()))
        return 0;
    normal = std::move(image);
    // A pressed or disabled look that does not load becomes null and does not count as a failure;
    // the previous look is dropped either way.
    pressed = LoadSkinImage(pressedName);
    disabled = LoadSkinImage(disabledName);
    mask = std::move(built);
    return 1;
}

}  // namespace

int CThumbList::SetForwardArrow(const wchar_t* normal, const wchar_t* pressed, const wchar_t* disabled)
{
    return SetArrow(normal, pressed, disabled, forwardArrow, forwardArrowPressed, forwardArrowDisabled, forwardMask);
}

int CThumbList::SetBackwardArrow(const wchar_t* normal, const wchar_t* pressed, const wchar_t* disabled)
{
    return SetArrow(normal, pressed, disabled, backwardArrow, backwardArrowPressed, backwardArrowDisabled,
                    backwardMask);
}

int CThumbList::SetFocusImages(const wchar_t* frame, const wchar_t* firstItemFrame)
{
    // Unlike the background, the old frames are given up at once: after a failure the list has
    // neither frame.
    focusImage = LoadSkinImage(frame);
    firstItemFocusImage.reset();
    if (!focusImage)
        return 0;
    if (firstItemFrame && *firstItemFrame) {
        firstItemFocusImage = LoadSkinImage(firstItemFrame);
        if (!firstItemFocusImage) {
            // A first-item frame that was asked for but did not load takes the general frame with
            // it, so the two are present as requested or both absent.
            focusImage.reset();
            return 0;
        }
    }
    return 1;
}

int CThumbList::SetEdgeShadows(const wchar_t* leading, const wchar_t* trailing)
{
    // Both shadows are loaded before either is replaced, so the list does not end up with one new
    // and one old.
    BitmapPtr start = LoadSkinImage(leading);
    BitmapPtr end = LoadSkinImage(trailing);
    if (!start || !end)
        return 0;
    leadingEdgeShadow = std::move(start);
    trailingEdgeShadow = std::move(end);
    return 1;
}

int CThumbList::SetFileNameImage()
{
    labelImage = LoadSkinImage(L"Album_File_Name.png");
    return labelImage ? 1 : 0;
}

// Call this before adding items: NewItem notes on each item whether an icon exists at that moment,
// and items added earlier keep their 0.
int CThumbList::SetDeleteIcon(int x, int y)
{
    deleteIcon = LoadSkinImage(L"icons_delete_01.png");
    deleteIconX = x;
    deleteIconY = y;
    return deleteIcon ? 1 : 0;
}

int CThumbList::SetGrid(int gridColumns, int gridRows)
{
    // The loader is stopped even when the new grid is then refused.
    StopLoader();
    // Three pages must fit the loader's limit of 100 items: 6 x 5 gives 90 and is accepted, 7 x 5
    // gives 105 and is refused. Existing items get their new places from a later Relayout or
    // ScrollTo, not here.
    if (gridColumns < 1 || gridRows < 1 || 3 * gridColumns * gridRows > ThumbLoadWindowMax)
        return 0;
    columns = gridColumns;
    rows = gridRows;
    return 1;
}

// ---- Content -----------------------------------------------------------------------------

CThumbItem* CThumbList::NewItem(const std::wstring& itemText, unsigned itemKind)
{
    auto item = std::unique_ptr<CThumbItem>(new (std::nothrow) CThumbItem);
    if (!item)
        return nullptr;
    item->text = itemText.substr(0, ThumbTextMaxLength);
    item->kind = itemKind;
    item->imageRect = RECT{0, 0, thumbWidth, thumbHeight};
    item->hasDeleteIcon = deleteIcon ? 1 : 0;
    // The size before the push is the new item's position, which keeps index equal to the place in
    // the vector. PlaceItem below depends on it.
    item->index = static_cast<int>(items.size());
    // An id is used up even if the push below fails, so ids may have gaps.
    item->id = NextItemId++;
    PlaceItem(*item);
    try {
        // The vector owns the items through unique_ptr, so its growth moves the owners and not the
        // items; pointers such as firstVisible stay valid. If growing fails, the local unique_ptr
        // still frees the item.
        items.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return items.back().get();
}

// Cells are placed relative to the column and row of firstVisible, so they are right for the
// current page only and have to be placed again whenever firstVisible changes.
void CThumbList::PlaceItem(CThumbItem& item) const
{
    const ThumbGridPos pos = ThumbGridPosition(item.index, vertical != 0, columns, rows);
    item.column = pos.column;
    item.row = pos.row;
    const ThumbGridPos first = firstVisible ? ThumbGridPos{firstVisible->column, firstVisible->row} : ThumbGridPos{};
    item.cellRect = ThumbCellRect(firstCellRect, pos, first, vertical != 0);
}

CThumbItem* CThumbList::AddPathItem(const std::wstring& path, unsigned itemKind)
{
    if (path.empty())
        return nullptr;
    CThumbItem* item = NewItem(path, itemKind);
    if (!item)
        return nullptr;
    // Items close to the first visible one need no scrolling. With a page of 5 and item 0 first,
    // item 3 gives 3 + 1 = 4 and is skipped, while item 4 gives 5 and goes to EnsureVisible.
    if (!firstVisible || std::abs(firstVisible->index - item->index) + 1 >= PageSize())
        EnsureVisible(item);
    // Only a mark: the loader is started by the next Relayout, ScrollTo or page change that finds
    // it set.
    loadPending = 1;
    return item;
}

CThumbItem* CThumbList::AddResourceItem(const std::wstring& name, HMODULE module, unsigned itemKind)
{
    if (name.empty())
        return nullptr;
    CThumbItem* item = NewItem(name, itemKind);
    if (!item)
        return nullptr;
    const BitmapPtr image = LoadCachedSkinImage(name.c_str(), module);
    RECT placed{};
    // A resource that cannot be loaded or scaled still gets its item, without a thumbnail and with
    // the whole thumbnail box as its picture area.
    if (image) {
        BitmapPtr fitted = ScaleBitmap(thumbWidth, image.get(), thumbHeight, PlaceFit, true, &placed);
        if (fitted) {
            item->thumbnail = std::move(fitted);
            item->imageRect = placed;
        }
    }
    EnsureVisible(item);
    loadPending = 1;
    return item;
}

// Without a path list the present items are kept; otherwise they are freed before the first string
// is read. Nothing is laid out or repainted here, so the owner follows with Relayout.
int CThumbList::Fill(CPtrListCtrl* paths, HMODULE module, unsigned mask)
{
    if (!paths)
        return 0;
    Reset();
    const int count = paths->GetCount();
    for (int i = 0; i < count; ++i) {
        const auto* text = static_cast<const wchar_t*>(paths->GetAt(i));
        // Each string has room for MaxPathChars characters; one without a terminator there is skipped.
        if (!text || wcsnlen(text, MaxPathChars) >= static_cast<size_t>(MaxPathChars))
            continue;
        const std::wstring path(text);
        const FileKind kind = GetFileKind(path);
        // The kind is a bit to test against the mask: kind 4 passes mask 6, since 6 & 4 is 4, and
        // kind 1 does not.
        if ((kind & mask) == 0)
            continue;
        if (module)
            AddResourceItem(path, module, kind);
        else
            AddPathItem(path, kind);
    }
    PlaceArrows();
    // Resource thumbnails were made inside the loop. Raising the flag lets EnsureVisible move the
    // page from now on; while it is 0, EnsureVisible can only supply a missing first visible item.
    if (module)
        thumbsReady = 1;
    loadPending = 1;
    return 1;
}

void CThumbList::DrawLabelInto(GpBitmap* thumbnail, const std::wstring& itemText) const
{
    std::wstring name;
    // Text without a file name part, such as a plain caption, is drawn as it stands.
    if (!GetFileNameOfPath(name, itemText))
        name = itemText;
    const ThumbLabelStyle style = LabelStyle();
    DrawThumbLabel(thumbnail, style, labelImage.get(), name, false);
}

// With paintLabel 0 the label is drawn into the thumbnail's pixels here, provided labels are shown
// and there is text; otherwise the item is marked to have it drawn at paint time. firstVisible is
// not set, so a list that has none needs a ScrollTo before anything is laid out.
CThumbItem* CThumbList::AddBitmapItem(GpBitmap* bitmap, const wchar_t* itemText, unsigned itemKind,
                                      unsigned paintLabel)
{
    if (!IsImageValid(bitmap))
        return nullptr;
    RECT placed{};
    // Scaled before the item is made, so a failure adds nothing to the list.
    BitmapPtr fitted = ScaleBitmap(thumbWidth, bitmap, thumbHeight, PlaceFit, true, &placed);
    if (!fitted)
        return nullptr;
    const std::wstring text = BoundedText(itemText);
    if (paintLabel == 0 && labelsShown && !text.empty())
        DrawLabelInto(fitted.get(), text);
    CThumbItem* item = NewItem(text, itemKind);
    if (!item)
        return nullptr;
    item->thumbnail = std::move(fitted);
    item->imageRect = placed;
    item->labelAtPaint = paintLabel ? 1 : 0;
    // Clears the marks on the items but leaves the three pointers as they are.
    for (CThumbItem* marked : {dragItem, pressedItem, selectedItem})
        if (marked)
            marked->selected = 0;
    thumbsReady = 1;
    // This item came with its pixels, so later page changes do not start the loader until another
    // add by path or resource sets the mark again.
    loadPending = 0;
    return item;
}

// Goes back to an empty list but keeps the set-up: owner, rectangles, grid, messages and images
// are not touched, so items can be added again straight away.
void CThumbList::Reset()
{
    StopLoader();
    offsetFromIndex = -1;
    // These pointers do not own anything; they must be null once items.clear() has freed what they
    // point to.
    dragItem = pressedItem = selectedItem = nullptr;
    windowStart = firstVisible = nextPageFirst = nullptr;
    tracking = forwardPressed = backwardPressed = 0;
    atFirstPage = atLastPage = 0;
    removingActive = 0;
    removeOffsetX = removeOffsetY = removeStepX = removeStepY = 0;
    pageOffsetX = pageOffsetY = pageStepX = pageStepY = 0;
    pressX = pressY = dragX = dragY = -1;
    StopAnimation();
    items.clear();
}

// Can be called on an empty list or twice in a row; Init and the destructor both rely on that.
void CThumbList::Destroy()
{
    StopLoader();
    loader_.reset();
    StopAnimation();
    Reset();
    forwardMask = HitMask{};
    backwardMask = HitMask{};
    for (BitmapPtr* image : {&forwardArrowDisabled, &forwardArrow, &forwardArrowPressed, &backwardArrow,
                             &backwardArrowDisabled, &backwardArrowPressed, &deleteIcon, &focusImage,
                             &firstItemFocusImage, &itemShadow, &leadingEdgeShadow, &trailingEdgeShadow, &labelImage,
                             &background})
        image->reset();
}

// ---- Navigation --------------------------------------------------------------------------

void CThumbList::Invalidate() const
{
    if (owner)
        platform->invalidate(owner, listRect);
}

void CThumbList::Post(UINT message, LPARAM lParam) const
{
    // Message number 0 means the owner does not want this notice.
    if (owner && message)
        platform->post(owner, message, 0, lParam);
}

void CThumbList::StartAnimation()
{
    // A timer already running is left alone, so its rhythm is not restarted. Callers that need to
    // know whether a slide can run look at animating afterwards.
    if (animating || !owner || !animTimerId || !animInterval)
        return;
    platform->setTimer(owner, animTimerId, animInterval);
    animating = 1;
}

void CThumbList::StopAnimation()
{
    if (animating && owner && animTimerId)
        platform->killTimer(owner, animTimerId);
    // Cleared even when there was no timer to kill, so a later StartAnimation is not blocked by a
    // stale flag.
    animating = 0;
}

void CThumbList::PlaceArrows()
{
    // Each arrow lies against its end of the list and is centred on the other axis. In a
    // horizontal list from (0, 0) to (400, 100), a 20 x 40 arrow has its top at (100 - 40) / 2 =
    // 30, and the forward one starts at 400 - 20 = 380.
    const int listWidth = listRect.right - listRect.left;
    const int listHeight = listRect.bottom - listRect.top;
    if (vertical) {
        backwardMask.left = listRect.left + (listWidth - backwardMask.width) / 2;
        backwardMask.top = listRect.top;
        forwardMask.left = listRect.left + (listWidth - forwardMask.width) / 2;
        forwardMask.top = listRect.bottom - forwardMask.height;
    } else {
        backwardMask.left = listRect.left;
        backwardMask.top = listRect.top + (listHeight - backwardMask.height) / 2;
        forwardMask.left = listRect.right - forwardMask.width;
        forwardMask.top = listRect.top + (listHeight - forwardMask.height) / 2;
    }
}

void CThumbList::SetFirstVisible(CThumbItem* item)
{
    if (!item) {
        firstVisible = windowStart = nextPageFirst = nullptr;
        return;
    }
    // The three window pointers and both page flags come from the same index and count. Code that
    // sets firstVisible alone, as EnsureVisible does, must call this afterwards or they no longer
    // agree.
    const ThumbWindow w = ThumbWindowAt(item->index, PageSize(), GetCount());
    firstVisible = GetItem(w.firstVisible);
    windowStart = GetItem(w.windowStart);
    nextPageFirst = GetItem(w.nextPageFirst);
    atFirstPage = w.atFirstPage ? 1 : 0;
    atLastPage = w.atLastPage ? 1 : 0;
}

void CThumbList::EnsureVisible(CThumbItem* item)
{
    if (!item)
        return;
    // The first item to arrive becomes the first visible one, whatever thumbsReady says.
    if (!firstVisible) {
        firstVisible = item;
        windowStart = item;
        return;
    }
    if (!thumbsReady)
        return;
    const int first = ThumbEnsureVisibleIndex(item->index, ThumbGridPos{item->column, item->row}, vertical != 0,
                                              columns, rows);
    // Changes firstVisible only; ScrollTo then derives the rest of the window from it.
    if (CThumbItem* chosen = GetItem(first))
        firstVisible = chosen;
}

void CThumbList::LayoutItems()
{
    if (!windowStart || !firstVisible || items.empty())
        return;
    // The page slides from where the first visible item was drawn to its new place.
    if (vertical) {
        // Read before the loop below gives the item its new cell. In the horizontal case, an item
        // drawn at left 400 that becomes the first cell at left 0 gives an offset of 400: it is
        // laid out at 0, drawn at 400, and slides in as the offset falls.
        pageOffsetY = firstVisible->cellRect.top - firstCellRect.top;
        pageStepY = ThumbSlideStep(pageOffsetY, ViewWidth());
    } else {
        pageOffsetX = firstVisible->cellRect.left - firstCellRect.left;
        pageStepX = ThumbSlideStep(pageOffsetX, ViewWidth());
    }
    // An item sliding out keeps the cell it slides from.
    const int end = std::min(windowStart->index + 4 * PageSize(), GetCount());
    // Four pages are placed: the one before the first visible item, the visible one and two after
    // it. With a page of 5 and windowStart at 5 that is items 5 to 24; items outside keep older
    // cells.
    for (int i = windowStart->index; i < end; ++i)
        if (!items[static_cast<size_t>(i)]->removing)
            PlaceItem(*items[static_cast<size_t>(i)]);
}

void CThumbList::Relayout()
{
    PlaceArrows();
    // While a slide runs the cells stay as they are, since placing them again would replace the
    // offset the slide is working off. Only the arrows are moved and the list repainted.
    if (!animating && !items.empty() && firstVisible) {
        SetFirstVisible(firstVisible);
        offsetFromIndex = IndexOf(windowStart);
        LayoutItems();
        if (loadPending)
            StartLoad();
        StartAnimation();
    }
    Invalidate();
}

void CThumbList::ScrollTo(int index)
{
    CThumbItem* item = GetItem(index);
    if (!item)
        return;
    if (!firstVisible) {
        firstVisible = item;
        Relayout();
        return;
    }
    EnsureVisible(item);
    SetFirstVisible(firstVisible);
    offsetFromIndex = IndexOf(windowStart);
    LayoutItems();
    // Drops the slide LayoutItems has just measured, so the list jumps to the item.
    pageOffsetX = pageOffsetY = pageStepX = pageStepY = 0;
    if (loadPending)
        StartLoad();
    // With the offset at 0 the first tick only stops the timer and, if needed, settles the list on
    // a full last page.
    StartAnimation();
    Invalidate();
}

// After a page change: the override offsets replace the natural slide, then the slide runs.
// Every page change offers the loader the new pages, also while a slide still runs.
void CThumbList::FinishPaging(int overrideX, int overrideY, bool useOverride)
{
    if (useOverride) {
        pageOffsetX = overrideX;
        pageOffsetY = overrideY;
    }
    // The steps are taken again because an override may have replaced the offsets LayoutItems
    // computed them from.
    pageStepX = ThumbSlideStep(pageOffsetX, ViewWidth());
    pageStepY = ThumbSlideStep(pageOffsetY, ViewWidth());
    if (loadPending)
        StartLoad();
    StartAnimation();
    Invalidate();
}

void CThumbList::PageForward()
{
    if (!firstVisible || items.empty()) {
        Invalidate();
        return;
    }
    const int first = firstVisible->index;
    const int target = ThumbPageForwardIndex(first, PageSize(), GetCount());
    // Copied, because LayoutItems overwrites the cell.
    const RECT before = firstVisible->cellRect;
    SetFirstVisible(GetItem(target));
    offsetFromIndex = IndexOf(windowStart);
    LayoutItems();
    // No page to go to: the page is pulled one page width back and returns.
    const int overrideX = vertical ? 0 : before.left - columns * CellWidth();
    const int overrideY = vertical ? before.top - rows * CellHeight() : 0;
    // The override applies when the page could not move. With five columns 80 wide and the first
    // cell at left 0, the offset is 0 - 400 = -400, and the page slides back from there.
    FinishPaging(overrideX, overrideY, target == first);
}

void CThumbList::PageBackward()
{
    if (!firstVisible || items.empty()) {
        Invalidate();
        return;
    }
    const int first = firstVisible->index;
    // Item 0's cell is copied before LayoutItems places it again.
    const RECT firstItemBefore = items.front()->cellRect;
    SetFirstVisible(GetItem(ThumbPageBackwardIndex(first, PageSize())));
    offsetFromIndex = IndexOf(windowStart);
    LayoutItems();
    const int overrideX = vertical ? 0 : columns * CellWidth() + firstItemBefore.left;
    const int overrideY = vertical ? rows * CellHeight() + firstItemBefore.top : 0;
    // Used when less than a full page lies before the first visible item. With a page of 5 columns
    // 80 wide and item 0 at left -240, the offset is 400 - 240 = 160.
    FinishPaging(overrideX, overrideY, first < PageSize());
}

void CThumbList::Select(CThumbItem* item)
{
    // The marks are cleared on the whole list, not just on selectedItem, so at most one item is
    // left marked.
    for (const auto& each : items)
        each->selected = 0;
    if (item)
        item->selected = 1;
    // During a slide the next timer tick repaints anyway.
    if (!animating)
        Invalidate();
    selectedItem = item;
}

void CThumbList::ClearSelection() { Select(nullptr); }

CThumbItem* CThumbList::GetItem(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return items[static_cast<size_t>(index)].get();
}

int CThumbList::GetCount() const { return static_cast<int>(items.size()); }

CThumbItem* CThumbList::ItemById(uint64_t id) const
{
    // Ids start at 1, so 0 means that no item was given an id.
    if (id == 0)
        return nullptr;
    for (const auto& item : items)
        if (item->id == id)
            return item.get();
    return nullptr;
}

// ---- Removal -----------------------------------------------------------------------------

bool CThumbList::RemoveItemAnimated(int index)
{
    CThumbItem* item = GetItem(index);
    if (!item)
        return false;
    // While another slide runs the item goes at once: the owner has already dropped what it
    // stands for, so it must not stay behind under another item's index.
    if (animating) {
        CompleteRemoval(item);
        Invalidate();
        return true;
    }
    item->removing = 1;
    // From this item on, drawing follows the page offsets; the items before it stay still.
    offsetFromIndex = index;
    removeOffsetX = removeOffsetY = removeStepX = removeStepY = 0;
    // The item moves out past the list's far edge across the paging axis and is drawn back
    // in place by the removal offset, which the timer brings to 0.
    if (vertical) {
        // With the cell at left 10 and the list ending at 100, the offset is -90 and the cell
        // moves to 100. It is still drawn at 100 - 90 = 10, and nears 100 as the offset goes to 0.
        removeOffsetX = item->cellRect.left - listRect.right;
        item->cellRect = MoveRect(item->cellRect, -removeOffsetX, 0);
        removeStepX = ThumbSlideStep(removeOffsetX, ViewWidth());
    } else {
        removeOffsetY = item->cellRect.top - listRect.bottom;
        item->cellRect = MoveRect(item->cellRect, 0, -removeOffsetY);
        removeStepY = ThumbSlideStep(removeOffsetY, ViewWidth());
    }
    removingActive = 1;
    StartAnimation();
    if (!animating) {
        // No timer to slide with: the removal happens at once.
        removeOffsetX = removeOffsetY = 0;
        // With both offsets 0 and removingActive set, OnTimer takes its final branch and completes
        // the removal within this call.
        OnTimer();
    }
    return true;
}

void CThumbList::CompleteRemoval(CThumbItem* item)
{
    if (vertical) {
        pageOffsetY = item->cellRect.bottom - item->cellRect.top;
        pageStepY = ThumbSlideStep(pageOffsetY, ViewWidth());
    } else {
        pageOffsetX = item->cellRect.right - item->cellRect.left;
        pageStepX = ThumbSlideStep(pageOffsetX, ViewWidth());
    }
    // RemoveItem frees the item, so its index has to be read first, and item must not be used
    // after that call.
    const int removed = item->index;
    RemoveItem(item);
    if (items.empty())
        pageOffsetX = pageOffsetY = pageStepX = pageStepY = 0;  // nothing is left to slide
    // An owner that asked for the message decides itself where to scroll. Otherwise the list stays
    // at the removed place or, if that was the end, goes to the last item: removing item 7 of 8
    // gives min(7, 6) = 6.
    if (removedMessage)
        Post(removedMessage, 0);
    else if (!items.empty())
        ScrollTo(std::min(removed, GetCount() - 1));
    // A slide the removal left behind plays out, so nothing stays drawn out of place.
    if ((pageOffsetX || pageOffsetY) && firstVisible)
        StartAnimation();
}

void CThumbList::ForgetItem(const CThumbItem* item)
{
    // Clears each list pointer to the item before it is freed. A new CThumbItem pointer field in
    // the list belongs here too.
    for (CThumbItem** pointer : {&dragItem, &pressedItem, &selectedItem, &windowStart, &firstVisible, &nextPageFirst})
        if (*pointer == item)
            *pointer = nullptr;
}

void CThumbList::RemoveItem(CThumbItem* item)
{
    if (!item)
        return;
    const int removed = item->index;
    // Read before ForgetItem, which sets firstVisible to null if it is the item being removed; the
    // index would then come out as -1.
    const int oldFirst = IndexOf(firstVisible);
    ForgetItem(item);
    items.erase(items.begin() + removed);
    const int count = GetCount();
    // Closes the gap in the numbering: after item 3 of 6 is removed, the old items 4 and 5 become
    // 3 and 4. Cells are left to LayoutItems, which needs the old ones to measure the slide.
    for (int i = std::max(removed - 1, 0); i < count; ++i) {
        CThumbItem& each = *items[static_cast<size_t>(i)];
        each.index = i;
        const ThumbGridPos pos = ThumbGridPosition(i, vertical != 0, columns, rows);
        each.column = pos.column;
        each.row = pos.row;
    }
    if (count == 0) {
        SetFirstVisible(nullptr);
        return;
    }
    SetFirstVisible(GetItem(ThumbFirstVisibleAfterRemoval(oldFirst, removed, count, PageSize())));
    LayoutItems();
}

// ---- Animation ---------------------------------------------------------------------------

void CThumbList::OnTimer()
{
    const bool v = vertical != 0;
    // A page slides along the paging axis and a removed item across it, so a vertical list steps
    // pageOffsetY and removeOffsetX, and a horizontal list the other two.
    const auto stepAll = [&] {
        StepThumbSlide(v ? pageOffsetY : pageOffsetX, v ? pageStepY : pageStepX, v, ViewWidth());
        StepThumbSlide(v ? removeOffsetX : removeOffsetY, v ? removeStepX : removeStepY, true, ViewWidth());
    };
    if (removingActive) {
        // The item sliding out, found by its mark: a removal at once meanwhile may have moved it.
        const auto found = std::find_if(items.begin(), items.end(), [](const auto& each) { return each->removing; });
        CThumbItem* item = found != items.end() ? found->get() : nullptr;
        if (item && (removeOffsetX || removeOffsetY)) {
            stepAll();
            Invalidate();
            return;
        }
        removingActive = 0;
        // Stopped before CompleteRemoval: the slide that closes the gap needs a StartAnimation
        // that sees animating at 0.
        StopAnimation();
        if (item) {
            CompleteRemoval(item);
        } else {
            // The marked item is already gone, so the page offsets apply to the whole window again
            // and not just from the removed index on.
            offsetFromIndex = windowStart ? windowStart->index : IndexOf(firstVisible);
        }
        Invalidate();
        return;
    }
    if (!firstVisible || !windowStart) {
        StopAnimation();
        Invalidate();
        return;
    }
    int& offset = v ? pageOffsetY : pageOffsetX;
    // The step is computed anew at each tick from the offset still left, unlike a removal slide,
    // which goes on from the step it was started with.
    if (offset != 0) {
        (v ? pageStepY : pageStepX) = ThumbSlideStep(offset, ViewWidth());
        stepAll();
        Invalidate();
        return;
    }
    StopAnimation();
    Invalidate();
    // The slide ended past the last full page: settle on a full last page.
    const int count = GetCount();
    // With 12 items and a page of 5, a slide ending at item 10 gives 15 > 12, so the list settles
    // on 12 - 5 = 7 and shows items 7 to 11. A list that fits on one page is left alone.
    if (firstVisible->index + PageSize() > count && count > PageSize()) {
        SetFirstVisible(GetItem(count - PageSize()));
        offsetFromIndex = IndexOf(windowStart);
        LayoutItems();
        if (loadPending)
            StartLoad();
        StartAnimation();
    }
}

// ---- Input -------------------------------------------------------------------------------

namespace {

// PtInRect leaves out the right and bottom edges, so a point on the border between two adjoining
// cells belongs to one of them.
bool Contains(const RECT& r, int x, int y) { return PtInRect(&r, POINT{x, y}) != FALSE; }

}  // namespace

// Tests the cells as laid out, without the slide offsets, so during a slide a hit refers to where
// an item will come to rest.
CThumbItem* CThumbList::HitTest(int x, int y) const
{
    // The forward arrow blocks items by its mask, while the backward arrow blocks the full strip
    // between the list's edge and the arrow's inner side.
    if (forwardMask.Test(x, y))
        return nullptr;
    const RECT back = backwardMask.GetRect();
    const RECT backBand = vertical ? RECT{listRect.left, std::min(back.top, listRect.top), listRect.right, back.bottom}
                                   : RECT{std::min(back.left, listRect.left), listRect.top, back.right, listRect.bottom};
    if (Contains(backBand, x, y))
        return nullptr;
    if (!Contains(viewRect, x, y) || !windowStart || items.empty())
        return nullptr;
    const bool deletable = deleteMessage && deleteIcon;
    const RECT icon = GetBitmapRect(deleteIcon.get());
    // Only the laid-out window counts: items beyond it keep cells of an older layout.
    const int end = std::min(windowStart->index + 4 * PageSize(), GetCount());
    for (int i = windowStart->index; i < end; ++i) {
        CThumbItem* item = items[static_cast<size_t>(i)].get();
        const RECT& cell = item->cellRect;
        // The icon is tested before the picture and without regard to the cell, so it can be hit
        // where it reaches outside either of them.
        if (deletable && item->hasDeleteIcon &&
            Contains(MoveRect(icon, cell.left + deleteIconX, cell.top + deleteIconY), x, y))
            return item;
        // imageRect is relative to the thumbnail box, so the empty margin around a fitted picture
        // does not count as a hit.
        const RECT picture = MoveRect(item->imageRect, cell.left + thumbOffsetX, cell.top + thumbOffsetY);
        if (Contains(cell, x, y) && Contains(picture, x, y))
            return item;
    }
    return nullptr;
}

void CThumbList::OnMouseDown(int x, int y)
{
    dragX = dragY = -1;
    pressX = x;
    pressY = y;
    dragItem = pressedItem = nullptr;
    // Set before the tests below, so that the owner forwards the moves and the release of this
    // press.
    tracking = 1;
    // On the last page the forward arrow does not take the press, which then goes on to the
    // backward arrow and the items.
    if (Contains(forwardMask.GetRect(), x, y) && !atLastPage) {
        forwardPressed = 1;
        Invalidate();
        return;
    }
    if (Contains(backwardMask.GetRect(), x, y) && !atFirstPage) {
        backwardPressed = 1;
        Invalidate();
        return;
    }
    pressedItem = HitTest(x, y);
    if (!pressedItem)
        return;
    for (const auto& each : items)
        each->selected = 0;
    pressedItem->selected = 1;
    selectedItem = pressedItem;
    Invalidate();
    if (!deleteMessage || !deleteIcon || !pressedItem->hasDeleteIcon)
        return;
    // When this is 0, a press anywhere on a deletable item asks for its deletion.
    if (deleteOnIconOnly) {
        const RECT icon = MoveRect(GetBitmapRect(deleteIcon.get()), pressedItem->cellRect.left + deleteIconX,
                                   pressedItem->cellRect.top + deleteIconY);
        if (!Contains(icon, x, y))
            return;
    }
    // The id is saved before pressedItem is cleared. Ending the press here keeps it from turning
    // into a click or a drag as well, and the item stays in the list until the owner removes it.
    const uint64_t id = pressedItem->id;
    tracking = 0;
    dragItem = pressedItem = nullptr;
    dragX = dragY = -1;
    Post(deleteMessage, static_cast<LPARAM>(id));
}

void CThumbList::OnMouseMove(int x, int y, HWND window)
{
    if (!tracking)
        return;
    if (forwardPressed || backwardPressed) {
        const HitMask& arrow = forwardPressed ? forwardMask : backwardMask;
        if (Contains(arrow.GetRect(), x, y))
            return;
        // Leaving the arrow cancels the press for good; coming back with the button still down
        // does not revive it.
        forwardPressed = backwardPressed = 0;
        tracking = 0;
        pressX = pressY = dragX = dragY = -1;
        Invalidate();
        return;
    }
    // A drag is possible only with an item under the press and an owner that has set
    // dragStartMessage.
    const ThumbMove move =
        ClassifyThumbMove(POINT{pressX, pressY}, POINT{x, y}, vertical != 0, pressedItem && dragStartMessage);
    switch (move) {
    case ThumbMove::None:
        return;
    case ThumbMove::Drag:
        dragX = x;
        dragY = y;
        // The state is complete before the message is sent, because the owner's handler runs
        // inside that call and may use the list. Nothing of the list is touched after it returns.
        dragItem = pressedItem;
        pressedItem = nullptr;
        tracking = 0;
        if (!animating)
            Invalidate();
        // Sent: the owner takes the drag while the list is what it was at the move.
        if (window)
            platform->send(window, dragStartMessage, 0, reinterpret_cast<LPARAM>(this));
        return;
    case ThumbMove::PageForward:
    case ThumbMove::PageBackward:
        pressX = pressY = dragX = dragY = -1;
        // One swipe turns one page. pressedItem may still be set, so the owner must not forward
        // the button release once tracking is 0, or it would post a click.
        tracking = 0;
        if (move == ThumbMove::PageForward)
            PageForward();
        else
            PageBackward();
        return;
    }
}

// An arrow flag still set here means the pointer has not been seen leaving the arrow, because
// OnMouseMove clears the flag when it does.
void CThumbList::OnMouseUp()
{
    pressX = pressY = -1;
    tracking = 0;
    if (backwardPressed) {
        backwardPressed = 0;
        PageBackward();
    } else if (forwardPressed) {
        forwardPressed = 0;
        PageForward();
    } else if (pressedItem && clickMessage) {
        dragItem = pressedItem;
        // The message is posted and handled later, when the item may be gone; the owner looks the
        // id up with ItemById and must expect null.
        Post(clickMessage, static_cast<LPARAM>(pressedItem->id));
    }
}
