// The thumbnail grid of the skinned dialogs: CThumbItems shown one page at a time inside a
// rectangle of the owner window, with page arrows, swipe paging, an animated page slide,
// selection and focus frames, a delete icon per item, an animated removal, a drag hand-off to
// the owner and a loader thread that makes the thumbnails of items added by path.
//
// The list is not a window. The owner keeps the object (new, Init, set-up, DeleteThumbList),
// forwards WM_LBUTTONDOWN, WM_MOUSEMOVE and WM_LBUTTONUP (the last two only while `tracking`)
// and WM_TIMER with `animTimerId`, and paints the list into its back buffer. Everything here
// runs on the owner's GUI thread; only the loader (thumb_loader.h) has a thread of its own,
// and it never sees an item.
//
// Messages to the owner carry item ids, never pointers: the click and delete messages have
// the item's id in lParam (ItemById finds it, or null when the item is gone); the loaded
// message carries nothing and asks the owner to call TakeLoadedThumbnails. Only the drag start
// is sent (synchronously) with the list itself in lParam.
#pragma once

#include <windows.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"
#include "foundation/ptr_containers.h"
#include "foundation/thumb_grid.h"
#include "foundation/thumb_loader.h"

// One grid entry.
struct CThumbItem {
    uint32_t selected = 0;    // 1 while the item is the selected one
    uint32_t removing = 0;    // 1 while it slides out before its removal
    BitmapPtr thumbnail;      // the picture in the thumbnail box; null until made
    RECT cellRect{};          // the cell in owner client coordinates, as last laid out
    RECT imageRect{};         // where the picture lies in the thumbnail box; hits count only here
    uint32_t kind = 0;        // a FileKind bit, or a number the owner chooses
    int index = 0;            // position in the list, dense
    int column = 0;
    int row = 0;
    uint32_t labelAtPaint = 0;  // 1: the label (text and index) is drawn at paint time
    std::wstring text;          // the path, resource name or caption (at most 259 characters)
    uint32_t hasDeleteIcon = 0;
    uint64_t id = 0;  // names the item in messages and loaded thumbnails; never reused
};

// What the list does to the world outside it; tests put in their own table.
struct ThumbListPlatform {
    void (*invalidate)(HWND owner, const RECT& rect);
    void (*setTimer)(HWND owner, UINT_PTR id, UINT ms);
    void (*killTimer)(HWND owner, UINT_PTR id);
    void (*post)(HWND owner, UINT message, WPARAM wParam, LPARAM lParam);
    void (*send)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
extern const ThumbListPlatform WindowThumbListPlatform;

// The text kept for an item: at most this many characters.
constexpr size_t ThumbTextMaxLength = 259;
// Three pages of the grid are offered to the loader; they must not exceed this many items.
constexpr int ThumbLoadWindowMax = 100;

class CThumbList {
public:
    CThumbList();
    ~CThumbList();
    CThumbList(const CThumbList&) = delete;
    CThumbList& operator=(const CThumbList&) = delete;

    // ---- Set-up (each setter: 1 on success, 0 on failure, the list stays usable) ----
    // The defaults: horizontal, 5 x 1, label face "Arial" 12 pt white, labels off, nothing
    // loaded, no messages, no timer, press and drag points -1.
    void Init(HWND ownerWindow);
    // The label face becomes SkinFontName.
    int SetLabelFont(int size, Gdiplus::ARGB colour);
    int SetBackground(const wchar_t* name);
    // The forward arrow sits at the right (horizontal) or bottom (vertical) edge, the
    // backward arrow at the left or top. pressed and disabled may be null.
    int SetForwardArrow(const wchar_t* normal, const wchar_t* pressed, const wchar_t* disabled);
    int SetBackwardArrow(const wchar_t* normal, const wchar_t* pressed, const wchar_t* disabled);
    // The selection frame, and an optional frame for the item with index 0 only.
    int SetFocusImages(const wchar_t* frame, const wchar_t* firstItemFrame);
    // Drawn at the start and end of the view while there is more than one page.
    int SetEdgeShadows(const wchar_t* leading, const wchar_t* trailing);
    // "Album_File_Name.png" behind the labels.
    int SetFileNameImage();
    // "icons_delete_01.png" at (x, y) of every deletable item's cell.
    int SetDeleteIcon(int x, int y);
    // Stops the loader and sets the page grid; 0 when a side is below 1 or three pages
    // would exceed ThumbLoadWindowMax items.
    int SetGrid(int gridColumns, int gridRows);

    // ---- Content ----
    // Resets, then adds the strings (UTF-16, at most 260 characters with the terminator; not
    // taken over) whose file kind is in the mask: with a module each names a PNG resource made
    // into a thumbnail at once, without one each is a file path left to the loader. 0 without
    // a path list.
    int Fill(CPtrListCtrl* paths, HMODULE module, unsigned mask);
    // Appends an item whose thumbnail is the bitmap fitted into the thumbnail box (the caller
    // keeps its bitmap). Null without a bitmap or when memory runs out.
    CThumbItem* AddBitmapItem(GpBitmap* bitmap, const wchar_t* itemText, unsigned itemKind, unsigned paintLabel);
    // Stops the loader and frees every item; press, page and animation state start over.
    void Reset();

    // ---- Navigation and queries ----
    void Relayout();
    void ScrollTo(int index);
    void PageForward();
    void PageBackward();
    void Select(CThumbItem* item);
    void ClearSelection();
    CThumbItem* GetItem(int index) const;
    int GetCount() const;
    // The live item a click or delete message named, or null when it is gone.
    CThumbItem* ItemById(uint64_t id) const;
    // Slides the item out, then removes it (OnTimer); while another animation runs, or
    // without an animation timer, removes it at once. False when there is no such item.
    bool RemoveItemAnimated(int index);
    void OnTimer();

    // ---- Input ----
    void OnMouseDown(int x, int y);
    void OnMouseMove(int x, int y, HWND window);
    void OnMouseUp();
    // The item at a point of the laid-out window, or null.
    CThumbItem* HitTest(int x, int y) const;

    // ---- Painting and drag support (thumb_list_paint.cpp) ----
    void PaintToBitmap(GpBitmap* bitmap) const;
    void PaintToDC(HDC dc) const;
    RECT GetDragRect() const;
    BitmapPtr CreateDragImage() const;
    // An item to paint and where (its cell with the page or removal offsets).
    struct PaintedItem {
        const CThumbItem* item;
        RECT rect;
    };
    std::vector<PaintedItem> ItemsToPaint() const;

    // ---- Loader (thumb_list_load.cpp; the thread is thumb_loader.h) ----
    // Offers the loader the items of three pages around the first visible item that lack a
    // thumbnail of the box's size, and wakes it.
    void StartLoad();
    // Cancels the loader's work and ends its thread (a thread still making a thumbnail is
    // left to finish on its own). Always 1.
    int StopLoader();
    // The owner's answer to `loadedMessage`: moves every loaded thumbnail whose item is still
    // in the list with the same text into it; the rest are freed. The number adopted.
    int TakeLoadedThumbnails();

    // Stops the loader, kills the timer, frees the items, the masks and every image.
    void Destroy();

    // ---- Fields the owner sets directly ----
    int vertical = 0;
    HWND owner = nullptr;
    int thumbOffsetX = 0;
    int thumbOffsetY = 0;
    int thumbWidth = 0;
    int thumbHeight = 0;
    int thumbsReady = 0;
    RECT listRect{};
    RECT viewRect{};
    RECT firstCellRect{};
    int labelHeight = 0;
    int labelInsetX = 0;
    int labelOffsetY = 0;
    uint32_t labelsShown = 0;
    std::wstring labelFace;
    int labelSize = 12;
    Gdiplus::ARGB labelColour = 0xFFFFFFFF;
    int rightToLeft = 0;
    UINT dragStartMessage = 0;
    UINT clickMessage = 0;
    UINT loadedMessage = 0;
    UINT deleteMessage = 0;
    UINT removedMessage = 0;
    UINT_PTR animTimerId = 0;
    UINT animInterval = 0;
    uint32_t deleteOnIconOnly = 0;
    const ThumbListPlatform* platform = &WindowThumbListPlatform;
    // How the loader makes a thumbnail's pixels (tests and benchmarks put in their own).
    ThumbMaker thumbMaker = MakeThumbnailPixels;

    // ---- State (read by owners and tests; changed by the operations) ----
    std::vector<std::unique_ptr<CThumbItem>> items;
    CThumbItem* dragItem = nullptr;     // last handed to the owner by a click or a drag start
    CThumbItem* pressedItem = nullptr;  // under the current press
    CThumbItem* selectedItem = nullptr;
    CThumbItem* windowStart = nullptr;  // one page before firstVisible (at least item 0)
    CThumbItem* firstVisible = nullptr;
    CThumbItem* nextPageFirst = nullptr;
    int loadPending = 0;
    BitmapPtr forwardArrowDisabled, forwardArrow, forwardArrowPressed;
    BitmapPtr backwardArrow, backwardArrowDisabled, backwardArrowPressed;
    BitmapPtr deleteIcon, focusImage, firstItemFocusImage, itemShadow;
    BitmapPtr leadingEdgeShadow, trailingEdgeShadow, labelImage, background;
    int deleteIconX = 0;
    int deleteIconY = 0;
    HitMask forwardMask;
    HitMask backwardMask;
    int columns = 5;
    int rows = 1;
    int pageOffsetX = 0, pageStepX = 0, pageOffsetY = 0, pageStepY = 0;
    int removeOffsetX = 0, removeOffsetY = 0, removeStepX = 0, removeStepY = 0;
    uint32_t removingActive = 0;
    uint32_t tracking = 0;
    uint32_t forwardPressed = 0;
    uint32_t backwardPressed = 0;
    uint32_t atLastPage = 0;
    uint32_t atFirstPage = 0;
    int animating = 0;
    int pressX = -1, pressY = -1, dragX = -1, dragY = -1;
    int offsetFromIndex = -1;  // items from this index on are drawn with the page offsets

    int PageSize() const { return columns * rows; }
    // The label settings as the thumbnail makers take them, and everything a load pass
    // makes its thumbnails with (the label image as pixels, for the loader's own bitmap).
    ThumbLabelStyle LabelStyle() const;
    std::shared_ptr<const ThumbLoadSettings> LoadSettings() const;

private:
    CThumbItem* NewItem(const std::wstring& itemText, unsigned itemKind);
    CThumbItem* AddPathItem(const std::wstring& path, unsigned itemKind);
    CThumbItem* AddResourceItem(const std::wstring& name, HMODULE module, unsigned itemKind);
    void PlaceItem(CThumbItem& item) const;
    void PlaceArrows();
    void SetFirstVisible(CThumbItem* item);
    void EnsureVisible(CThumbItem* item);
    void LayoutItems();
    void RemoveItem(CThumbItem* item);
    void CompleteRemoval(CThumbItem* item);
    void ForgetItem(const CThumbItem* item);
    void FinishPaging(int overrideX, int overrideY, bool useOverride);
    void StartAnimation();
    void StopAnimation();
    void Invalidate() const;
    void Post(UINT message, LPARAM lParam) const;
    int IndexOf(const CThumbItem* item) const { return item ? item->index : -1; }
    int CellWidth() const { return firstCellRect.right - firstCellRect.left; }
    int CellHeight() const { return firstCellRect.bottom - firstCellRect.top; }
    int ViewWidth() const { return viewRect.right - viewRect.left; }
    void DrawLabelInto(GpBitmap* thumbnail, const std::wstring& itemText) const;
    void OfferLoad();

    std::unique_ptr<CThumbLoader> loader_;
};

// The requests for the list as it shows now: from the page before the first visible item
// (from the first visible item when it is item 0) up to two pages after it, in index order,
// each item with a text and without a thumbnail of the box's size.
std::vector<ThumbLoadRequest> ThumbLoadRequestsFor(const CThumbList& list);
// The live item a result belongs to: the item of its id, still with its text, and a result of
// the box's size. Null when the result is stale.
CThumbItem* ThumbResultTarget(const ThumbLoadResult& result, const CThumbList& list);

// Deletes a list made with new (its destructor stops the loader and frees everything).
void DeleteThumbList(CThumbList* list);
