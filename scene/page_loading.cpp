/*
 * Turns the entries shown in the item slots into card requests, builds a card's pixels, and checks
 * a finished card against the list as it then stands. A request copies the slot, list generation,
 * path, name and kind, so the builder works without reading the shared list. PageResultMatches
 * then compares generation, slot and path, because the list or the shown page may have changed
 * meanwhile.
 */
#include "scene/page_loading.h"

#include <utility>

#include "scene/entry_cards.h"

namespace {

bool IsPhotoKind(FileKind kind) { return (kind & FileKindAnyImage) != 0; }

}  // namespace

std::vector<PageLoadRequest> PageLoadRequestsFor(const FileListState& list, const int (&itemEntries)[PageLoadSlots])
{
    std::vector<PageLoadRequest> requests;
    // A list of 5 entries visits only slots 0 to 4.
    for (int slot = 0; slot < PageLoadSlots && slot < list.count(); ++slot) {
        const int entry = itemEntries[slot];
        if (!list.Has(entry))
            continue;
        const CFileItem& item = list.entries[entry];
        if (item.texture || item.path.empty() || item.name.empty())
            continue;
        PageLoadRequest request;
        request.slot = slot;
        request.listGeneration = list.generation;
        request.path = item.path;
        request.name = item.name;
        request.kind = item.kind;
        requests.push_back(std::move(request));
    }
    return requests;
}

bool PageResultMatches(const PageLoadResult& result, const FileListState& list,
                       const int (&itemEntries)[PageLoadSlots], int* entry)
{
    // The slot range is tested first because the slot indexes itemEntries below.
    if (result.slot < 0 || result.slot >= PageLoadSlots || result.listGeneration != list.generation)
        return false;
    const int shown = itemEntries[result.slot];
    // After a page turn the same slot can show another entry of the same generation; the path
    // tells them apart.
    if (!list.Has(shown) || list.entries[shown].path != result.path)
        return false;
    if (entry)
        *entry = shown;
    return true;
}

PageLoadRequest PhotoAloneRequest(const PageLoadResult& result, const CFileItem& entry)
{
    PageLoadRequest request;
    request.slot = result.slot;
    request.listGeneration = result.listGeneration;
    request.path = result.path;
    request.name = entry.name;
    request.kind = result.kind;
    request.photoAlone = true;
    return request;
}

bool CardTexturePixels(const std::vector<BYTE>& bmp, TexturePixels& out)
{
    return TexturePixelsFromBmpData(bmp, D3DFMT_A8R8G8B8, MipLevels::One, out);
}

bool BuildEntryCard(const PageLoadRequest& request, PageLoadResult& result)
{
    std::vector<BYTE> bmp;
    if (!request.photoAlone) {
        // A local entry receives loadFailed, which is passed back through the result even when a
        // card was made.
        CFileItem entry;
        entry.path = request.path;
        entry.name = request.name;
        entry.kind = request.kind;
        const bool made = MakeCardForEntry(entry, bmp) && CardTexturePixels(bmp, result.card);
        result.loadFailed = entry.loadFailed;
        if (made)
            return true;
    }
    // A photo whose card could not be made: the photo alone at card size, through the same
    // checked decoders as the card.
    result.photoAlone =
        IsPhotoKind(request.kind) && MakeFallbackPhotoData(request.path, bmp) && CardTexturePixels(bmp, result.card);
    // False when the kind is no photo or the photo alone also fails.
    return result.photoAlone;
}
