// The album editor's book: the slots of the page shown and the pictures of the active page turn
// (what the book shows and what a turn reveals), made from the editor's album and current page
// in AlbumEditor. GUI thread only.
#pragma once

#include "album/editor_layout.h"
#include "album/page_turn.h"

// The four pictures of a page turn, as bits: shown left, shown right, next left, next right.
constexpr unsigned AllTurnPictures = 0xF;
constexpr unsigned ShownTurnPictures = 0x3;
constexpr unsigned NextTurnPictures = 0xC;

// Recomputes the slot layout of the current page.
void LayoutPageSlots();
// Makes the active page turn's pictures whose bit is set (bit i: picture i above) anew and lays
// the turn on the style's book; the fold is left as it was. Null without an album or turns.
CPageTurn* FillPageTurn(unsigned which);
// The bits of the active turn's pictures that show the picture.
unsigned TurnPicturesShowing(TurnPicture picture);
// Fills the active page turn's pictures: 0 all four, 1-4 shown left, shown right, next left,
// next right; hides the title field off the cover. Returns the active page turn.
CPageTurn* SetupPageTurnImages(int kind);
