/*
 * Works out the book's page turning as arithmetic on texture indices and points; the state stays
 * with the caller. The index moves by two, since an open spread shows two textures. A drag goes
 * through BookDragStart, BookDragPoint for the pointer's moves and BookReleaseIndex; auto-play
 * goes through BookAutoStep on each tick and, when interrupted, BookFinishAutoTurn, which applies
 * the same release rule. Drag points are relative to the turning page's centre with y upwards, so
 * the spine is at x -220 for the right page and 220 for the left.
 */
#include "album/book_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int Spine = 220;       // the spine's distance from a page's centre
constexpr int Bottom = -274;
constexpr int Top = 274;
// The pages' outer halves in window pixels, where a press takes a page's corner.
constexpr int RightDragLeft = 732;
constexpr int RightDragRight = 951;
constexpr int LeftDragLeft = 72;
constexpr int LeftDragRight = 291;
constexpr int DragTop = 27;
constexpr int DragBottom = 574;
// The window x of the turning page's centre, each side.
constexpr int RightPageCentre = 732;
constexpr int LeftPageCentre = 292;
// The circle's centre lies at y -2185, so that the path ends on the pages' bottom edge: at x 440
// the root of 1961 squared less 440 squared is 1911, and 1911 - 2185 is -274.
constexpr double PathRadius = 1961.0;
constexpr double PathCentreY = -1911.0 - 274.0;

bool Within(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

int BookTextureCount(int pages) { return pages > 0 ? 2 * pages - 1 : 0; }

int BookLastIndex(int textureCount) { return std::max(textureCount - 1, 0); }

bool BookHasNextSpread(int index, int textureCount) { return index < textureCount - 1; }

BookTextureRange BookSpreadTextures(int index, int textureCount)
{
    // Index 4 of 9 textures gives 1 to 6, index 0 gives 0 to 2, and a book without textures gives
    // 0 to -1, an empty range.
    return {std::max(index - 3, 0), std::min(index + 2, textureCount - 1)};
}

BookTextureSource BookTextureSide(int texture)
{
    constexpr int Cover = 0;
    constexpr int Left = 1;
    constexpr int Right = 2;
    if (texture <= 0) {
        return {0, Cover};
    }
    return {(texture + 1) / 2, texture % 2 == 1 ? Left : Right};
}

BookPlace BookSidePlace(int side)
{
    constexpr int Left = 1;
    return side == Left ? BookPlace{29, 20, 330, 395} : BookPlace{1, 20, 302, 395};
}

bool BookTextureOneIsCoverInside(int index, BookSide side, bool dragging)
{
    return index == 0 || (index == 2 && side == BookSide::Left && dragging);
}

bool BookDragStart(int x, int y, int index, int textureCount, BookSide& side)
{
    if (!Within(y, DragTop, DragBottom)) {
        return false;
    }
    // side is written only when a drag starts. Both ranges include their ends and do not overlap,
    // so the order of the two tests does not matter.
    if (Within(x, RightDragLeft, RightDragRight) && BookHasNextSpread(index, textureCount)) {
        side = BookSide::Right;
        return true;
    }
    if (Within(x, LeftDragLeft, LeftDragRight) && index > 0) {
        side = BookSide::Left;
        return true;
    }
    return false;
}

BookPoint BookDragPoint(BookSide side, int x, int y)
{
    // The corner may go from the page's own outer edge to the outer edge of the opposite page. For
    // the right page, window x 512 gives -220, the spine, and x 40 gives -692, which is held at
    // -660.
    const int pageX = side == BookSide::Right ? std::clamp(x - RightPageCentre, -3 * Spine, Spine)
                                              : std::clamp(x - LeftPageCentre, -Spine, 3 * Spine);
    return {pageX, std::clamp(300 - y, Bottom, Top)};
}

BookPoint BookRestPoint(BookSide side) { return {side == BookSide::Right ? Spine : -Spine, Bottom}; }

int BookReleaseIndex(BookSide side, BookPoint drag, int index, int textureCount)
{
    // A corner exactly on the spine does not turn the page: at index 2 of 5 textures, x -221 gives
    // 4 and x -220 keeps 2.
    if (side == BookSide::Right && drag.x < -Spine) {
        return std::min(index + 2, BookLastIndex(textureCount));
    }
    if (side == BookSide::Left && drag.x > Spine) {
        return index <= 2 ? 0 : index - 2;
    }
    return index;
}

bool BookIsTap(int pressX, int pressY, int x, int y)
{
    return std::abs(x - pressX) <= BookTapSlop && std::abs(y - pressY) <= BookTapSlop;
}

BookPoint BookCornerPathPoint(int i)
{
    // The second half mirrors the first: i 50 uses step 49 and i 99 uses step 0. For i 25, x is
    // -220, the root 1948.6 is cut to 1948, and y becomes -237.
    const int half = i < 50 ? i : BookCornerPathLength - 1 - i;
    // The step is 8.8, written as 88 / 10 so that the half-way points come out whole.
    const int x = static_cast<int>(-(440.0 - 88.0 * half / 10.0));
    const int pathX = i < 50 ? x : -x;
    const double below = std::sqrt(PathRadius * PathRadius - static_cast<double>(pathX) * pathX);
    return {pathX, static_cast<int>(below) + static_cast<int>(PathCentreY)};
}

BookPoint BookCornerDragPoint(int i)
{
    const BookPoint point = BookCornerPathPoint(i);
    return {point.x - Spine, point.y};
}

bool BookPlayStarts(int textureCount) { return textureCount >= 2; }

bool BookPlayRewinds(int index, int textureCount) { return !BookHasNextSpread(index, textureCount); }

// The counter runs down, so the corner travels from the right page's rest towards the left. From
// idle, 99 ticks show points 99 to 1, and the next one finds 0 and completes the turn.
BookAutoTick BookAutoStep(BookAutoPlay& play, int textureCount)
{
    BookAutoTick tick;
    if (!BookHasNextSpread(play.index, textureCount)) {
        play.counter = BookAutoIdle;
        return tick;
    }
    if (play.counter == BookAutoIdle - 1) {
        tick.prepare = BookSpreadTextures(play.index + 2, textureCount);
    }
    // The completing tick goes on to show point 99, the new right page at rest, and leaves the
    // counter at 98, not at idle.
    if (play.counter == 0) {
        play.counter = BookAutoIdle;
        play.index = std::min(play.index + 2, BookLastIndex(textureCount));
        tick.turned = true;
        if (!BookHasNextSpread(play.index, textureCount) && !play.ended) {
            play.ended = true;
            tick.reachedEnd = true;
        }
    }
    play.drag = BookCornerDragPoint(play.counter);
    play.counter = play.counter == 0 ? BookAutoIdle : play.counter - 1;
    tick.moved = true;
    return tick;
}

bool BookFinishAutoTurn(BookAutoPlay& play, int textureCount)
{
    if (play.counter == BookAutoIdle) {
        return false;
    }
    const int before = play.index;
    // The path crosses the spine between points 50 and 49: drag x -212 falls back, -228 completes
    // the turn.
    play.index = BookReleaseIndex(BookSide::Right, play.drag, play.index, textureCount);
    play.counter = BookAutoIdle;
    play.drag = BookRestPoint(BookSide::Right);
    return play.index != before;
}
