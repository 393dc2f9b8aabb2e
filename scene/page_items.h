// The 16 page items that show two pages of the file list at once (the page shown and the one
// it came from or goes to), the anchors the cards rest at, the pile order, the zoom step and
// page turning. GUI thread only.
#pragma once

#ifdef PICTOVA_SCENE_ENGINE
#error "the scene engine reaches the browse screen only through SceneHooks (scene/scene_hooks.h)"
#endif

#include <windows.h>

#include "foundation/file_kind.h"
#include "scene/file_list.h"
#include "scene/image_loaders.h"
#include "scene/scene_item.h"

constexpr int PageItemCount = 16;
extern CSceneItem PageItems[PageItemCount];

// Anchor slots by arrangement: 0 straight (a 4 x 2 grid), 1 scattered; where the cards rest at
// zoom step 0, centred on the anchor and turned by its rotation.
extern SceneTransform PileAnchors[8][2];
extern int PileArrangement;  // 0 straight, 1 scattered

// The pages the items hold after a turn: the pure part of TurnPage. Returns false (and clamps
// the pages) when the turn goes past the first or last page.
struct PagePair {
    int currentPage;
    int previousPage;
};
bool NextPagePair(PagePair& pages, int pageCount, bool forward);
// Whether a turn from before to after goes the same way as the one before it, so that the items
// no longer hold the pages needed and are laid out again before they slide.
bool TurnNeedsRelayout(const PagePair& before, const PagePair& after, bool forward);
// A pair that a shrunken list no longer has (pages kept across a reload) brought back inside it:
// the current page at most the last one, the other page next to it.
PagePair ClampPagePair(PagePair pages, int pageCount);
// The depth of a card at a zoom step: 300, 225 or 150.
float CardDepth(int zoomStep);
// The u, v extents of an entry's card in its texture by kind.
struct TexExtents {
    float u;
    float v;
};
TexExtents PageItemTexExtents(FileKind kind);

// Starts the display of the first page after a reload (not on screens 2, 3 and 4).
int StartPageLoad();
// Turns one page with the slide animation: VK_RIGHT forward, VK_LEFT back.
int TurnPage(int key);
// Lays the items out for (currentPage, previousPage) without sliding (forward or backward form).
void LayOutHeldPages(bool forward);
// Moves the 16 items from the other arrangement's anchors to the current one's.
void ArrangePageItems();
// Writes the texture extents of the held items by entry kind and uploads the vertex array.
int UpdatePageItemTexCoords();
// Releases the textures of entries away from the previous, current and next page (never
// CurrentEntry's). Walks every entry outside the kept window.
void TrimPageTextures();
// The range of entries whose textures TrimPageTextures keeps: [first, last).
struct EntryRange {
    int first;
    int last;
};
EntryRange KeptTextureRange(int currentPage, int pageCount, int count);
// Moves the slot of currentSlot to the top of PileOrder.
void BringPageItemToTop();
// The topmost card of the current page under the scene point (x, y); border is 1 when the
// point lies outside the middle half of the card's photo area. -1 when none.
int HitTestPageItem(int* border, float x, float y);
// The number of items that hold entries when the higher held page is the last and not full
// (16 otherwise): 8 + count mod 8, or count mod 8 with a single page.
int HeldItemCount(int higherPage, int pageCount, int count);
// The page item (0 ... 15) that shows the entry, or -1 when the held pages do not include it.
int PageItemOfEntry(int entry);

// Lists CurrentFolder again (the top level when it vanished) and starts the page display.
void ReloadFileList(FileKind mask);

// The program's page loader, which builds the cards of the entries the items show. Scene set-up
// makes it suspended; CreateLoaders without a builder makes the entries' cards (BuildEntryCard),
// the benchmark gives its own. StartLoaders lets it run; clean-up stops it.
bool CreateLoaders();
bool CreateLoaders(CardBuilder build);
void StartLoaders();
void StopLoaders();
// Restarts the page loader with the entries the 16 page items show now.
void RestartPageLoad();
// MessagePageImagesLoaded: takes the loader's finished cards; they wait for the frames.
void OnPageImagesLoaded();
// The device is about to be reset: every entry's card goes (cards are dynamic textures, lost
// with the device); the page load after the reset makes them again.
void ReleaseCards();
// Each frame: makes waiting cards into their entries' textures, those that still match what the
// page items show, for as long as the frame's budget lasts (at least one card); true while more
// wait. A page of cards arriving at once is spread over frames instead of stalling one.
bool MakeWaitingCards();
// The frame's budget for making cards, and whether it allows another card after `made` cards
// that took spentMs.
constexpr double CardTextureBudgetMs = 6.0;
bool MayMakeAnotherCard(int made, double spentMs);

// Puts the browse screen's list and paging work into SceneHooks: the entries' looks, the page
// texture coordinates, the cards let go before a device reset and the page rebuild after it,
// the page loader's making, start, stop and results, the top level listed again when drives
// change, and a vanished folder.
void InstallBrowseHooks();
