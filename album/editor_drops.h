// The album editor's input rules as plain functions, without a window: what a press on the
// page area hits, which slot a dropped photo lands in, the flying image's path onto its
// target, what a tap or a drop does to the album, and which page is shown after a page is
// deleted. editor_input.cpp acts on their answers; the tests call them directly.
#pragma once

#include <windows.h>

#include <array>
#include <vector>

#include "album/editor_types.h"

// ---- Presses on the editor window --------------------------------------------------------

enum class PressKind {
    Nothing,        // outside everything the editor answers
    ViewButton,     // save and show the album as a book
    KeyboardIcon,   // the keyboard icon at the cover title's right end
    Title,          // the cover's title: opens the title field
    EditIcon,       // a slot's edit icon (slot holds which)
    TurnForward,    // the right part of the book: a page drag forward
    TurnBackward,   // the left part of an open book: a page drag backward
    ClosedBookLeft, // the help page left of the closed book: nothing happens
};
struct PressHit {
    PressKind kind = PressKind::Nothing;
    int slot = -1;  // EditIcon only
};
// What the editor shows, as far as a press cares.
struct PressScene {
    int currentPage = 0;
    bool coverMode = true;
    RECT keyboard{};  // window coordinates
    RECT title{};
    const std::array<EditorSlot, 8>* slots = nullptr;
};
// The x from which a press on the book turns forward.
constexpr LONG TurnForwardFromX = 512;
PressHit ClassifyPress(const PressScene& scene, POINT point);

// ---- Dropping a photo on a slot --------------------------------------------------------------

// The slot whose window rectangle holds the point, or -1: the first of 0 to 7 with a
// rectangle that is not empty. On the cover (currentPage 0) only slot 4, the cover photo,
// takes a photo; its other rectangles (title, the cover's pages) refuse it.
int DropSlotAt(const std::array<EditorSlot, 8>& slots, POINT point, int currentPage);

// ---- The drop animation -------------------------------------------------------------------

// Per tick movement of each edge: a quarter of its way, rounded toward zero.
struct DropSteps {
    int top = 0, bottom = 0, left = 0, right = 0;
};
DropSteps DropStepsFor(const RECT& current, const RECT& target);
// One tick: each edge moves by its step, but lands on its target when the way left is
// shorter than the step, or when the way and the step are both 4 px or less.
RECT StepDropRect(const RECT& current, const RECT& target, const DropSteps& steps);
// The animation is over once the flying rectangle is the target.
bool DropAnimationDone(const RECT& current, const RECT& target);
// Every rectangle the animation shows, from the first step to the target (at most `limit`).
std::vector<RECT> DropAnimationPath(const RECT& current, const RECT& target, size_t limit = 64);

// ---- What a tap or a finished drop does ------------------------------------------------------

enum class DropAction {
    Nothing,
    GoToPage,            // page list: show the page of the item's index
    PutPhoto,            // photo: into the target slot
    PhotoGone,           // photo: its file is gone; say so and take it out of the basket
    SetCoverStyle,       // style on the cover: a different cover style
    SameCoverStyle,      // style on the cover: already in use (the album counts as changed)
    SetPageStyle,        // style on a page: a different page style
    SamePageStyle,       // style on a page: already in use (the album counts as changed)
    StyleOutOfRange,     // a style index the shown page has no style for
};
struct DropFacts {
    DragSourceKind kind = DragSourceKind::None;
    bool itemAlive = false;    // the drag source's item is still in its list
    int index = -1;            // the item's index
    int currentPage = 0;
    int pageCount = 0;
    int targetSlot = 4;
    bool targetSlotHasPlace = false;  // the target slot has a rectangle on the shown page
    bool photoExists = false;         // the photo item's file exists
    int coverStyleId = 0;
    int pageStyle = 0;                // the shown page's template index (1-10)
};
DropAction DecideDrop(const DropFacts& facts);

// The slot a tapped photo goes to when the editor moves to a page: the cover photo on the
// cover, else the left side's first slot.
inline int DefaultTargetSlot(int page) { return page == 0 ? 4 : 0; }

// ---- Deleting a page ------------------------------------------------------------------------

struct PageAfterDelete {
    bool deleted = false;  // false: the index names no page that may be deleted
    int currentPage = 0;
    bool coverMode = false;
    bool samePageShown = false;  // the page on screen stays (it only moved in the list)
};
// The current page once page `deleted` of an album of `pageCount` pages is gone. The cover
// (page 0) is never deleted. A page before the current one keeps the same page on screen;
// deleting the current last page moves to the new last page.
PageAfterDelete PageAfterDeleting(int deleted, int currentPage, int pageCount);
