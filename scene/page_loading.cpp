#include "scene/page_loading.h"

#include <utility>

#include "scene/entry_cards.h"
#include "scene/render_device.h"
#include "scene/textures.h"

namespace {

bool IsPhotoKind(FileKind kind) { return (kind & FileKindAnyImage) != 0; }

}  // namespace

std::vector<PageLoadRequest> PageLoadRequestsFor(const FileListState& list, const int (&itemEntries)[PageLoadSlots])
{
    std::vector<PageLoadRequest> requests;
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
    if (result.slot < 0 || result.slot >= PageLoadSlots || result.listGeneration != list.generation)
        return false;
    const int shown = itemEntries[result.slot];
    if (!list.Has(shown) || list.entries[shown].path != result.path)
        return false;
    if (entry)
        *entry = shown;
    return true;
}

bool BuildEntryCard(const PageLoadRequest& request, PageLoadResult& result)
{
    CFileItem entry;
    entry.path = request.path;
    entry.name = request.name;
    entry.kind = request.kind;
    std::vector<BYTE> data;
    HRESULT created = E_FAIL;
    const bool made = MakeCardForEntry(entry, data);
    if (made)
        result.texture = CreateTextureFromBmpData(data, &result.imageWidth, &result.imageHeight, &created);
    result.loadFailed = entry.loadFailed;
    const bool tryFile = !result.texture && (!made || created == E_OUTOFMEMORY);
    if (tryFile && IsPhotoKind(request.kind) && RenderDevice) {
        // The photo alone at card size, through the same checked decoders as the card.
        result.texture = MakeFallbackPhotoTexture(request.path, &result.imageWidth, &result.imageHeight);
    }
    return static_cast<bool>(result.texture);
}
