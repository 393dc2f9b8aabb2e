// What the page loader (image_loaders.h) is asked for and gives back, as the page items see it:
// the requests for the entries the 16 page items show, whether a finished card still belongs
// where it was asked for, and the card builder. The builder runs on the loader threads; the rest
// on the GUI thread.
#pragma once

#ifdef PICTOVA_SCENE_ENGINE
#error "the scene engine reaches the browse screen only through SceneHooks (scene/scene_hooks.h)"
#endif

#include <vector>

#include "scene/file_list.h"
#include "scene/image_loaders.h"

// The number of request slots a pass visits (the 16 page items).
constexpr int PageLoadSlots = 16;
// The requests for what the page items show now: for each item whose entry lies inside the list
// and has no card yet (and has a path and a name), in item order.
std::vector<PageLoadRequest> PageLoadRequestsFor(const FileListState& list, const int (&itemEntries)[PageLoadSlots]);
// Whether a finished card still belongs where it was asked for: the same list generation, a slot
// of 0 ... 15 whose page item shows an entry inside the list, and that entry's full path. Sets
// entry to that entry's index.
bool PageResultMatches(const PageLoadResult& result, const FileListState& list,
                       const int (&itemEntries)[PageLoadSlots], int* entry);
// The request that asks again for a card, this time the photo alone (its texture did not fit).
PageLoadRequest PhotoAloneRequest(const PageLoadResult& result, const CFileItem& entry);
// The card of an entry as the program makes it, as its texture's pixels (on a loader thread):
// the card image by kind, or for a photo whose card could not be made (or asked for alone) the
// photo alone at card size.
bool BuildEntryCard(const PageLoadRequest& request, PageLoadResult& result);
// A card's BMP data as its texture's pixels: with alpha, and the top level alone. Cards are drawn
// at their own size or larger (turned, lifted, zoomed in, never farther than the scene's depth),
// so a smaller level would never be sampled; without them a new card is one upload, and the
// rasteriser samples it without choosing a level; any thread.
bool CardTexturePixels(const std::vector<BYTE>& bmp, TexturePixels& out);
