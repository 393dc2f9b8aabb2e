// The rules of the thumbnail grid list, apart from any window: where an index sits in the
// grid, which items a page shows, how a page slide steps, where the first visible item goes
// after a removal, what a pointer move means, the arrows' hit masks and how an item is cut
// to the list's view.
#pragma once

#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"

// An item's place in the grid. Horizontal lists fill a column top to bottom, then the next
// column; vertical lists fill a row left to right, then the next row.
struct ThumbGridPos {
    int column = 0;
    int row = 0;
};
ThumbGridPos ThumbGridPosition(int index, bool vertical, int columns, int rows);

// An item's cell: the first cell moved by the item's distance from the first visible item
// along the paging axis (first is column or row 0 while nothing is visible) and by its
// grid place across it.
RECT ThumbCellRect(const RECT& firstCell, ThumbGridPos pos, ThumbGridPos first, bool vertical);

// The page shown from a first visible index: the item one page before (at least 0), the
// first item of the next page (-1 when there is none), and whether the page is the first
// or the last. first lies inside the list.
struct ThumbWindow {
    int windowStart = -1;
    int firstVisible = -1;
    int nextPageFirst = -1;
    bool atFirstPage = true;
    bool atLastPage = true;
};
ThumbWindow ThumbWindowAt(int first, int pageSize, int count);

// The first visible index that shows the item with its column (horizontal) or row
// (vertical) as the page's last: 0 while it lies in the first page's columns or rows.
int ThumbEnsureVisibleIndex(int index, ThumbGridPos pos, bool vertical, int columns, int rows);

// Paging targets: forward moves a page when a next page exists, else stays; backward moves
// a page, never before 0.
int ThumbPageForwardIndex(int first, int pageSize, int count);
int ThumbPageBackwardIndex(int first, int pageSize);

// The first visible index after the item at removedIndex was taken out, leaving newCount
// items (newCount > 0). oldFirst is -1 when nothing was visible.
int ThumbFirstVisibleAfterRemoval(int oldFirst, int removedIndex, int newCount, int pageSize);

// The step of a slide over the distance: 0 for 0; else half the distance but at least 32
// pixels, at most half the view's width (no limit for a view without width), with the
// distance's sign.
int ThumbSlideStep(int distance, int viewWidth);
// One tick of a slide: the offset moves by the step towards 0, or both end at 0 when the
// step would reach or pass it. A kept step stays as it is, else it is recomputed from what
// remains. Nothing happens while either is 0.
void StepThumbSlide(int& offset, int& step, bool keepStep, int viewWidth);

// What a move of the pointer during a press means. Under 15 pixels from the press in both
// directions nothing; otherwise a drag when an item is pressed and the list hands drags to
// its owner; otherwise a swipe of at least 30 pixels along the paging axis turns the page
// (towards the start: backward).
enum class ThumbMove { None, Drag, PageForward, PageBackward };
constexpr int ThumbDragThreshold = 15;
constexpr int ThumbSwipeDistance = 30;
ThumbMove ClassifyThumbMove(POINT press, POINT now, bool vertical, bool dragCandidate);

// The label an item shows at paint time: its text, followed by its index from the second item on.
std::wstring ThumbLabelText(const std::wstring& text, int index);

// Part of a rectangle inside the view: draw is the rectangle cut to the view, and source is
// a picture of sourceSize losing the same margins. visible is false when nothing overlaps.
struct ThumbClip {
    RECT draw{};
    RECT source{};
    bool visible = false;
};
ThumbClip ClipThumbToView(const RECT& rect, const RECT& view, SIZE sourceSize);

// Which pixels of an arrow picture count as hits, and where the picture is drawn. Bit x & 7
// (least significant first) of byte row * stride + x / 8 is set for a hit pixel; row 0 is
// the top row.
struct HitMask {
    std::vector<uint8_t> data;
    int stride = 0;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;

    // The rectangle the picture covers.
    RECT GetRect() const;
    // Whether the pixel at the point (in the coordinates of left and top) is a hit; false
    // outside the rectangle and for a mask without data.
    bool Test(int x, int y) const;
};
// Rebuilds the mask's data from the picture: every pixel of a 24-bit or an opaque 32-bit
// picture, the pixels with alpha of a 32-bit picture with alpha; any other depth leaves no
// data (nothing is hit). False when the picture could not be read.
bool BuildHitMask(HitMask& mask, GpBitmap* image);
