// The album book screen's whole vertex and index arrays: a quad for each control rectangle, the
// open book's background and the turning page (album/book_fold.h). No device: the screen
// uploads the arrays.
#pragma once

#include <windows.h>

#include "album/book_fold.h"

// The book screen's controls in window pixels, in control-number order: background, play bar,
// delay menu, play, back, delay, pause, the pressed play, back, delay and pause, and the delay
// menu's four entries (1 s, 3 s, 5 s, 10 s).
extern const RECT BookControlRects[BookControlCount];

// Fills the whole mesh: vertices 0 to 59 one quad per control rectangle (texture 0 to 1 each
// way), 60 to 67 the background's halves, 68 to 79 the page at rest for turning that side, and
// all 138 indices.
void BookBuildMesh(BookMesh& mesh, BookSide side);
