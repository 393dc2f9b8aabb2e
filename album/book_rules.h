// The album book screen's rules, as numbers: which page textures a spread needs, where a press
// starts a drag and where the drag point follows the pointer, whether a released page turns,
// the corner path of the automatic turn and one tick of auto-play. No device, no window: the
// book screen keeps the state and does what the answers say.
//
// Page textures: an album of p pages has 2p - 1 of them (none without pages): 0 the cover,
// 2k - 1 the left side and 2k the right side of page k. The book's index is the texture shown
// as the right page: 0 (the closed book), 2, 4, ... up to the last texture.
#pragma once

#include "album/book_fold.h"

constexpr int BookAutoIdle = 99;     // the auto-play counter between turns
constexpr int BookCornerPathLength = 100;
constexpr int BookTapSlop = 10;      // a release that moved further is no tap

int BookTextureCount(int pages);
// The last index the book opens at: the last texture (0 for the closed book or no pages).
int BookLastIndex(int textureCount);
// True when a spread follows the one at index.
bool BookHasNextSpread(int index, int textureCount);

// A range of page texture indices, first to last inclusive; empty when last < first.
struct BookTextureRange {
    int first = 0;
    int last = -1;
    bool Contains(int texture) const { return texture >= first && texture <= last; }
};
// The textures the spread at index draws and turns either way: the pages underneath and the
// backs of the two turning pages with the spread's own two sides, index - 3 to index + 2.
BookTextureRange BookSpreadTextures(int index, int textureCount);

// The album page and side (0 cover, 1 left, 2 right, as the album's side kinds) a page texture
// shows: texture 0 page 0's cover, 2k - 1 page k's left and 2k its right side.
struct BookTextureSource {
    int page = 0;
    int side = 0;
};
BookTextureSource BookTextureSide(int texture);
// Where a side's picture is drawn stretched onto the blank page picture: a left side leaves
// the spine's margin on its right, a right side on its left (left, top, right, bottom).
struct BookPlace {
    int left, top, right, bottom;
};
BookPlace BookSidePlace(int side);

// Texture 1 shows the cover's inside (page 1's left side on the cover style's back) while the
// book is closed and while the first spread's left page is turned back towards the cover.
bool BookTextureOneIsCoverInside(int index, BookSide side, bool dragging);

// A press at window (x, y) starts dragging the right page's outer half when a spread follows,
// the left page's when the book is open. Returns false when no drag starts.
bool BookDragStart(int x, int y, int index, int textureCount, BookSide& side);
// The drag point in the turning page's coordinates for the pointer at window (x, y), limited to
// where the page's corner may go.
struct BookPoint {
    int x = 0;
    int y = 0;
};
BookPoint BookDragPoint(BookSide side, int x, int y);
// The drag point of a page at rest: its outer bottom corner.
BookPoint BookRestPoint(BookSide side);
// The index after releasing a drag of that side's page at the drag point: the right page turns
// when its corner is left of the spine, the left page goes back when right of the spine;
// otherwise the index stays.
int BookReleaseIndex(BookSide side, BookPoint drag, int index, int textureCount);
// A release at most BookTapSlop pixels from its press, both ways, is a tap.
bool BookIsTap(int pressX, int pressY, int x, int y);

// The automatic turn's corner path: 100 points on a circle of radius 1961, from the left
// page's corner (-440, -274) at 0 over (+-8, -224) to the right page's corner (440, -274) at 99,
// in spread coordinates (x from the book's middle). Its drag point in the right page's
// coordinates lies 220 further left.
BookPoint BookCornerPathPoint(int i);
BookPoint BookCornerDragPoint(int i);

// Auto-play. The counter is the next corner path point to show; idle at 99. drag is where the
// right page's corner is shown.
struct BookAutoPlay {
    int counter = BookAutoIdle;
    int index = 0;
    BookPoint drag = {220, -274};
    bool ended = false;  // a finished show does not stop again until play is pressed
};
// What one tick did, for the screen to act on.
struct BookAutoTick {
    bool moved = false;         // the drag point changed: fold and draw
    bool turned = false;        // a turn completed: wait the delay before the next one
    bool reachedEnd = false;    // that turn reached the last spread: stop playing, show the bar
    BookTextureRange prepare;   // textures to make now, when missing, for the turn after this one
};
// One tick of the turn timer while playing with the bar hidden.
BookAutoTick BookAutoStep(BookAutoPlay& play, int textureCount);
// Play pressed: false with fewer than two textures (nothing to play). At the last spread the
// show starts again from the closed book (rewind).
bool BookPlayStarts(int textureCount);
bool BookPlayRewinds(int index, int textureCount);
// A turn in progress when playing stops or the bar shows: completes when the corner is past the
// spine (as a released drag), else falls back flat. The counter returns to idle, the corner to
// rest. Returns true when the index changed.
bool BookFinishAutoTurn(BookAutoPlay& play, int textureCount);
