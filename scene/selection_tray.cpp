/*
 * Keeps the tray as a vector of items and a window on it, firstVisible and visibleSlots, from
 * which slots, hit tests and load ranges are worked out. A screen calls Layout and SetVisibleSlots
 * first; without visible slots AddAt appends and RemoveAtPoint finds nothing. Thumbnails go round
 * a loop: TrayLoadRequests names items by id and path, TakeTrayResult looks the item up again by
 * id, since it may have moved or gone meanwhile, and TrimTrayTextures lets go of those far from
 * the window. The tray's own methods do not touch the file list, so its grey marks follow only
 * when MarkTrayEntries runs.
 */
#include "scene/selection_tray.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "scene/scene_resources.h"
#include "scene/screen_table.h"

CSelectionTray SelectionTray;

namespace {

RECT Moved(const RECT& rect, int dx)
{
    return {rect.left + dx, rect.top, rect.right + dx, rect.bottom};
}

bool Inside(const RECT& rect, int x, int y)
{
    // Right and bottom edges are outside, so two adjoining cells never both claim a point.
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// The first of the first `count` rectangles that holds the point, or count.
int RectUnder(const RECT (&rects)[TraySlotCount], int count, int x, int y)
{
    for (int i = 0; i < count; ++i)
        if (Inside(rects[i], x, y))
            return i;
    // The "none" answer is one past the last slot searched; AddAt relies on this to treat a miss
    // as a drop after the last photo.
    return count;
}

// An item of a slot at the centre of the rectangle slot 0 has, moved by the slot's spacing.
SceneTransform SlotKey(const RECT& first, int spacing, int slot, float scale)
{
    SceneTransform key;
    // Halved as a double to keep the half pixel of an odd width. A first rectangle from 100 to 180
    // with spacing 90 puts slot 2 at 140 + 180 - 512 = -192.
    key.x = static_cast<float>((first.left + first.right) / 2.0 + static_cast<double>(slot) * spacing - 512.0);
    key.y = static_cast<float>(300.0 - (first.top + first.bottom) / 2.0);
    key.z = 300.0f;
    key.sx = scale;
    key.sy = scale;
    key.sz = 0.2f;
    return key;
}

}  // namespace

// The difference is negative while slots stand empty (3 items in 8 slots give -5), hence the floor
// of 0.
int CSelectionTray::HiddenOnTheRight() const { return std::max(count() - firstVisible - visibleSlots, 0); }

void CSelectionTray::Layout(int slotSpacing, const RECT& firstThumb, const RECT& firstDelete)
{
    spacing = slotSpacing;
    for (int i = 0; i < TraySlotCount; ++i) {
        thumbRects[i] = Moved(firstThumb, i * slotSpacing);
        deleteRects[i] = Moved(firstDelete, i * slotSpacing);
        cellRects[i] = {firstThumb.left + i * slotSpacing, firstThumb.top, firstThumb.left + (i + 1) * slotSpacing,
                        firstThumb.bottom};
    }
}

void CSelectionTray::SetVisibleSlots(int slots)
{
    visibleSlots = std::clamp(slots, 0, TraySlotCount);
    // More slots can reach past the end: 10 items shown from index 5 move back to index 2 when the
    // slots grow to 8.
    ClampWindow();
}

// The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
void CSelectionTray::ClampWindow() { firstVisible = std::clamp(firstVisible, 0, std::max(count() - visibleSlots, 0)); }

CTrayItem CSelectionTray::NewItem(const std::wstring& path)
{
    CTrayItem item;
    // Clear leaves lastId_ alone, so a late loader result for a cleared item cannot match a newer
    // one.
    item.id = ++lastId_;
    item.path = path;
    return item;
}

int CSelectionTray::Add(const std::wstring& path)
{
    // Paths added one after another end up in reverse order, the last one at the head.
    items.insert(items.begin(), NewItem(path));
    firstVisible = 0;
    return 0;
}

int CSelectionTray::AddAt(const std::wstring& path, int x, int y)
{
    int index = count();
    if (!items.empty() && visibleSlots > 0) {
        const int cell = RectUnder(cellRects, std::min(visibleSlots, count()), x, y);
        const int dropped = cell + firstVisible;
        if (count() < visibleSlots) {
            index = std::min(dropped, count());
        } else {
            // A full window: the photo goes after the item of the dropped cell and the window
            // moves on by one, so that the photo stands in that cell.
            index = std::min(dropped, firstVisible + visibleSlots - 1) + 1;
            ++firstVisible;
        }
    }
    items.insert(items.begin() + index, NewItem(path));
    ClampWindow();
    return index;
}

int CSelectionTray::RemoveAtPoint(int x, int y)
{
    const int shown = std::min(visibleSlots, count());
    const int slot = RectUnder(thumbRects, shown, x, y);
    const int index = slot + firstVisible;
    if (slot == shown || index >= count())
        return -1;
    // Only marked here: the item still counts and keeps its slot until the caller takes it out
    // with Remove or RemoveAt.
    items[index].removing = true;
    return index;
}

// An unknown id becomes index -1, which RemoveAt refuses.
bool CSelectionTray::Remove(unsigned id) { return RemoveAt(IndexOf(id)); }

bool CSelectionTray::RemoveAt(int index)
{
    if (index < 0 || index >= count())
        return false;
    // An item taken from before the window leaves the items shown where they are.
    if (index < firstVisible)
        --firstVisible;
    items.erase(items.begin() + index);
    // At the end of the tray the earlier items close the gap from the left.
    ClampWindow();
    return true;
}

void CSelectionTray::Clear()
{
    items.clear();
    firstVisible = 0;
}

void CSelectionTray::DropThumbnails()
{
    for (CTrayItem& item : items)
        item.thumbnail.reset();
}

bool CSelectionTray::ScrollBack()
{
    if (firstVisible == 0)
        return false;
    --firstVisible;
    return true;
}

bool CSelectionTray::ScrollForward()
{
    if (HiddenOnTheRight() == 0)
        return false;
    ++firstVisible;
    return true;
}

const CTrayItem* CSelectionTray::FindByName(const std::wstring& path) const
{
    const auto found =
        std::find_if(items.begin(), items.end(), [&path](const CTrayItem& item) { return item.path == path; });
    return found == items.end() ? nullptr : &*found;
}

CTrayItem* CSelectionTray::FindByName(const std::wstring& path)
{
    // The cast only takes off the const that as_const added; this object is not const.
    return const_cast<CTrayItem*>(std::as_const(*this).FindByName(path));
}

// The pointer leads into the vector, so adding or removing an item can invalidate it; keep the id
// across such changes.
CTrayItem* CSelectionTray::FindById(unsigned id)
{
    const int index = IndexOf(id);
    return index < 0 ? nullptr : &items[index];
}

bool CSelectionTray::GetName(int index, std::wstring& path) const
{
    if (index < 0 || index >= count())
        return false;
    path = items[index].path;
    return true;
}

int CSelectionTray::IndexOf(unsigned id) const
{
    for (int i = 0; i < count(); ++i)
        if (items[i].id == id)
            return i;
    return -1;
}

int CSelectionTray::SlotOf(int index) const
{
    const int slot = index - firstVisible;
    return index >= 0 && index < count() && slot >= 0 && slot < visibleSlots ? slot : -1;
}

TrayRange CSelectionTray::LoadWindow() const
{
    // With 8 slots, firstVisible 10 and 40 items this is [2, 26), 24 items, more than one loader
    // pass takes. Without visible slots it is empty.
    return {std::max(firstVisible - visibleSlots, 0), std::min(firstVisible + 2 * visibleSlots, count())};
}

SceneTransform TrayThumbKey(const CSelectionTray& tray, int slot)
{
    return SlotKey(tray.thumbRects[0], tray.spacing, slot, 0.35f);
}

SceneTransform TrayDeleteKey(const CSelectionTray& tray, int slot)
{
    return SlotKey(tray.deleteRects[0], tray.spacing, slot, 1.0f);
}

TrayRange KeptTrayThumbs(int count, int firstVisible)
{
    constexpr int KeepAll = 23;
    constexpr int KeptBefore = 7;
    constexpr int KeptFrom = 16;  // the first item after the kept range, counted from firstVisible
    if (count <= KeepAll)
        return {0, count};
    // With firstVisible 10 in a tray of 40 this keeps items 3 to 25, 23 in all, as many as
    // KeepAll.
    return {std::max(firstVisible - KeptBefore, 0), std::min(firstVisible + KeptFrom, count)};
}

void TrimTrayTextures(CSelectionTray& tray)
{
    const TrayRange kept = KeptTrayThumbs(tray.count(), tray.firstVisible);
    for (int i = 0; i < tray.count(); ++i)
        if (!kept.Contains(i))
            tray.items[i].thumbnail.reset();
}

std::vector<TrayLoadRequest> TrayLoadRequests(const CSelectionTray& tray)
{
    std::vector<TrayLoadRequest> requests;
    const TrayRange window = tray.LoadWindow();
    for (int i = window.first; i < window.last && static_cast<int>(requests.size()) < TrayLoadPassSize; ++i) {
        const CTrayItem& item = tray.items[i];
        // Skipped items do not use up the pass, as the limit counts requests. Nothing records that
        // a request was made, so an item is asked for again on each call until its thumbnail is
        // there.
        if (item.thumbnail || item.removing || item.path.empty())
            continue;
        requests.push_back({item.id, item.path});
    }
    return requests;
}

CTrayItem* TrayResultItem(CSelectionTray& tray, const TrayLoadResult& result)
{
    const int index = tray.IndexOf(result.itemId);
    if (index < 0 || !tray.LoadWindow().Contains(index) || tray.items[index].path != result.path)
        return nullptr;
    return &tray.items[index];
}

bool TakeTrayResult(CSelectionTray& tray, FileListState& list, const TrayLoadResult& result,
                    const ThumbTextureMaker& makeTexture, const PhotoExists& photoExists)
{
    CTrayItem* const item = TrayResultItem(tray, result);
    if (!item)
        return false;
    if (result.gone) {
        // The item pointer is dead after this call, so this branch returns without using it again.
        // The other photos' files are checked only here, not for every result.
        tray.Remove(item->id);
        DropVanishedPhotos(tray, photoExists);
        MarkTrayEntries(list, tray);
        return true;
    }
    // When no texture could be made the item stays as it was, and without a thumbnail it is
    // requested again.
    if (ComPtr<IDirect3DTexture9> made = makeTexture(result.thumb))
        item->thumbnail = std::move(made);
    return false;
}

bool ShowsSelectionTray(int screen)
{
    return screen == ScreenRotate || screen == ScreenAlbumPicker || screen == ScreenUploadPicker;
}

void MarkTrayEntries(FileListState& list, const CSelectionTray& tray)
{
    // Collected into a set first, so that each list entry costs one lookup instead of a walk
    // through the tray.
    std::unordered_set<std::wstring> inTray;
    for (const CTrayItem& item : tray.items)
        inTray.insert(item.path);
    for (CFileItem& entry : list.entries)
        entry.material = inTray.count(entry.path) ? MaterialAllGrey : MaterialAllWhite;
}

bool IsGreyedForTray(const CFileItem& entry)
{
    // Compares bytes, which works because MarkTrayEntries assigns MaterialAllGrey whole; a
    // material differing in one field does not count as grey.
    return std::memcmp(&entry.material, &MaterialAllGrey, sizeof MaterialAllGrey) == 0;
}

int DropVanishedPhotos(CSelectionTray& tray, const PhotoExists& photoExists)
{
    int dropped = 0;
    // Runs from the end, so that an erase shifts only items already checked.
    for (int i = tray.count() - 1; i >= 0; --i) {
        if (!photoExists(tray.items[i].path) && tray.RemoveAt(i))
            ++dropped;
    }
    return dropped;
}
