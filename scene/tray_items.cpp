#include "scene/tray_items.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "scene/file_list.h"
#include "scene/page_items.h"
#include "scene/render_device.h"
#include "scene/scene_hooks.h"
#include "scene/selection_tray.h"
#include "scene/textures.h"

CSceneItem TrayThumbTemplate;
CSceneItem DragCopyItem;

namespace {

using Clock = std::chrono::steady_clock;

// The program's tray loader: made beside the page loader, stopped at clean-up.
std::unique_ptr<CTrayLoader> TrayLoader;
// Thumbnails taken from the loader that still wait to become textures (GUI thread).
std::deque<TrayLoadResult> WaitingThumbs;

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// A dynamic texture, as the page's cards: filled without waiting for the frames in flight and
// let go before a device reset (ReleaseTrayThumbs).
ComPtr<IDirect3DTexture9> MakeThumbTexture(const TexturePixels& pixels)
{
    return CreateTextureFromPixels(pixels, TexturePool::Dynamic);
}

bool CreateAllLoaders() { return CreateLoaders() && CreateTrayLoader(); }

void StartAllLoaders()
{
    StartLoaders();
    StartTrayLoader();
}

void StopAllLoaders()
{
    StopTrayLoader();
    StopLoaders();
}

void ReleaseAllCards()
{
    ReleaseCards();
    ReleaseTrayThumbs();
}

// After a device reset: the page items and the tray's thumbnails are made again.
void StartAllLoads()
{
    StartPageLoad();
    StartTrayLoad();
}

// The page's cards first, then the tray's thumbnails with what is left of the same budget.
bool MakeAllWaitingTextures()
{
    const Clock::time_point start = Clock::now();
    const bool cardsWait = MakeWaitingCards();
    const bool thumbsWait = MakeWaitingThumbs(MsSince(start));
    return cardsWait || thumbsWait;
}

}  // namespace

bool CreateTrayLoader(ThumbBuilder build, std::function<void()> ring)
{
    StopTrayLoader();
    if (!ring) {
        const HWND window = RenderWindow;
        // The message carries nothing: the window takes the queue.
        ring = [window] { PostMessageW(window, MessageTrayImagesLoaded, 0, 0); };
    }
    auto loader = std::make_unique<CTrayLoader>(std::move(build), std::move(ring));
    if (!loader->Create())
        return false;
    TrayLoader = std::move(loader);
    return true;
}

void StartTrayLoader()
{
    if (!TrayLoader)
        return;
    TrayLoader->Resume();
    StartTrayLoad();
}

void StopTrayLoader()
{
    if (TrayLoader)
        TrayLoader->Stop();
    TrayLoader.reset();
    WaitingThumbs.clear();
}

void StartTrayLoad()
{
    TrimTrayTextures(SelectionTray);
    if (TrayLoader)
        TrayLoader->Restart(TrayLoadRequests(SelectionTray));
}

void OnTrayImagesLoaded()
{
    if (!TrayLoader)
        return;
    for (TrayLoadResult& result : TrayLoader->TakeResults())
        WaitingThumbs.push_back(std::move(result));
}

bool MakeWaitingThumbs(double spentMs)
{
    const Clock::time_point start = Clock::now();
    int made = 0;
    bool trayChanged = false;
    while (!WaitingThumbs.empty() && MayMakeAnotherCard(made, spentMs + MsSince(start))) {
        const TrayLoadResult result = std::move(WaitingThumbs.front());
        WaitingThumbs.pop_front();
        trayChanged = TakeTrayResult(SelectionTray, FileList, result, MakeThumbTexture, FileExists) || trayChanged;
        ++made;
    }
    if (trayChanged) {
        SyncTrayItems();
        StartTrayLoad();
    }
    return !WaitingThumbs.empty();
}

int WaitingThumbCount() { return static_cast<int>(WaitingThumbs.size()); }

void ReleaseTrayThumbs() { SelectionTray.DropThumbnails(); }

int OnTrayScrollBack()
{
    if (SelectionTray.ScrollBack()) {
        SyncTrayItems();
        StartTrayLoad();
    }
    return 1;
}

int OnTrayScrollForward()
{
    if (SelectionTray.ScrollForward()) {
        SyncTrayItems();
        StartTrayLoad();
    }
    return 1;
}

namespace {

constexpr float EighthTurn = 0.78539816f;

// The scene items of one photo of the tray.
struct TrayItemLook {
    unsigned id = 0;
    int slot = 0;  // counted from the first visible slot when its keys were last set
    bool falling = false;
    std::unique_ptr<CSceneItem> thumb = std::make_unique<CSceneItem>();
    std::unique_ptr<CSceneItem> mark;  // null without a delete icon
};

std::vector<TrayItemLook> TrayLooks;
const CSceneItem* DeleteTemplate = nullptr;

TrayItemLook* LookOf(unsigned id)
{
    const auto found =
        std::find_if(TrayLooks.begin(), TrayLooks.end(), [id](const TrayItemLook& look) { return look.id == id; });
    return found == TrayLooks.end() ? nullptr : &*found;
}

TrayItemLook NewLook(const CTrayItem& item, int slot)
{
    TrayItemLook look;
    look.id = item.id;
    look.slot = slot;
    look.thumb->CopyFrom(TrayThumbTemplate);
    look.thumb->entryIndex = std::max(item.entry, 0);
    look.thumb->imageName = item.path;
    // Both stand at a fifth of the card distance, scaled about the camera.
    look.thumb->compose = ComposeWorldZoomed;
    look.thumb->SetKey(TrayThumbKey(SelectionTray, slot));
    if (DeleteTemplate) {
        look.mark = std::make_unique<CSceneItem>();
        look.mark->CopyFrom(*DeleteTemplate);
        look.mark->compose = ComposeWorldZoomed;
        look.mark->SetKey(TrayDeleteKey(SelectionTray, slot));
    }
    return look;
}

void StartFall(TrayItemLook& look)
{
    look.falling = true;
    SceneTransform from;
    look.thumb->GetKey(&from);
    look.thumb->AddKey(TrayThumbFallKey(from), nullptr);
    if (look.mark) {
        look.mark->GetKey(&from);
        look.mark->AddKey(TrayDeleteFallKey(from), nullptr);
    }
}

void MoveLook(TrayItemLook& look, int slot)
{
    const TrayMove move = TrayMoveFor(look.slot, slot, SelectionTray.visibleSlots);
    look.slot = slot;
    if (move == TrayMove::Stay)
        return;
    const SceneTransform thumbKey = TrayThumbKey(SelectionTray, slot);
    const SceneTransform markKey = TrayDeleteKey(SelectionTray, slot);
    if (move == TrayMove::Slide) {
        look.thumb->AddKey(thumbKey, nullptr);
        if (look.mark)
            look.mark->AddKey(markKey, nullptr);
        return;
    }
    look.thumb->SetKey(thumbKey);
    if (look.mark)
        look.mark->SetKey(markKey);
}

bool IsMoving(const TrayItemLook& look)
{
    return look.thumb->HasKey() && look.thumb->keys.front().transform.moving;
}

bool DrawLook(TrayItemLook& look, const CTrayItem& item, float seconds)
{
    // The scene item holds the thumbnail only while it is drawn: the tray item owns it, so a
    // thumbnail trimmed or let go before a device reset is gone with nothing else holding it.
    look.thumb->textures[0] = item.thumbnail;
    const bool arrived = look.thumb->Draw(seconds);
    look.thumb->textures[0].reset();
    if (look.mark)
        look.mark->Draw(seconds);
    return arrived && look.falling;
}

}  // namespace

void SetTrayDeleteTemplate(const CSceneItem* deleteIcon) { DeleteTemplate = deleteIcon; }

TrayMove TrayMoveFor(int fromSlot, int toSlot, int visibleSlots)
{
    if (fromSlot == toSlot)
        return TrayMove::Stay;
    const auto drawn = [visibleSlots](int slot) { return slot >= -1 && slot <= visibleSlots; };
    return drawn(fromSlot) || drawn(toSlot) ? TrayMove::Slide : TrayMove::Jump;
}

SceneTransform TrayThumbFallKey(SceneTransform from)
{
    from.y -= 100.0f;
    from.rotation += EighthTurn;
    from.moving = 0;
    return from;
}

SceneTransform TrayDeleteFallKey(SceneTransform from)
{
    from.y = -300.0f;
    from.sx = 1.0f;
    from.sy = 1.0f;
    from.sz = 0.2f;
    from.rotation = 0;
    from.moving = 0;
    return from;
}

void SyncTrayItems()
{
    std::unordered_set<unsigned> inTray;
    for (int i = 0; i < SelectionTray.count(); ++i) {
        const CTrayItem& item = SelectionTray.items[i];
        inTray.insert(item.id);
        const int slot = i - SelectionTray.firstVisible;
        TrayItemLook* const look = LookOf(item.id);
        if (!look)
            TrayLooks.push_back(NewLook(item, slot));
        else if (look->falling)
            continue;
        else if (item.removing)
            StartFall(*look);
        else
            MoveLook(*look, slot);
    }
    TrayLooks.erase(std::remove_if(TrayLooks.begin(), TrayLooks.end(),
                                   [&inTray](const TrayItemLook& look) { return !inTray.count(look.id); }),
                    TrayLooks.end());
}

const CSceneItem* TrayThumbItem(unsigned id)
{
    const TrayItemLook* const look = LookOf(id);
    return look ? look->thumb.get() : nullptr;
}

const CSceneItem* TrayDeleteItem(unsigned id)
{
    const TrayItemLook* const look = LookOf(id);
    return look ? look->mark.get() : nullptr;
}

bool DrawSelectionTray(float seconds)
{
    CSelectionTray& tray = SelectionTray;
    const int first = std::max(tray.firstVisible - 1, 0);
    const int last = std::min(tray.firstVisible + tray.visibleSlots, tray.count() - 1);
    // An item that slid out of the drawn slots (the window moved on while it was still on its
    // way) is drawn until it arrives: a move that is never drawn never ends, and the screens take
    // no input while a tray item moves, with no frame left to come.
    std::unordered_set<unsigned> moving;
    for (const TrayItemLook& look : TrayLooks)
        if (IsMoving(look))
            moving.insert(look.id);
    std::vector<unsigned> fallen;
    for (int i = tray.count() - 1; i >= 0; --i) {
        if ((i < first || i > last) && !moving.count(tray.items[i].id))
            continue;
        TrayItemLook* const look = LookOf(tray.items[i].id);
        if (look && DrawLook(*look, tray.items[i], seconds))
            fallen.push_back(look->id);
    }
    if (!fallen.empty()) {
        for (const unsigned id : fallen)
            tray.Remove(id);
        MarkTrayEntries(FileList, tray);
        SyncTrayItems();
        StartTrayLoad();
    }
    return last < first;
}

bool TrayIsAnimating() { return std::any_of(TrayLooks.begin(), TrayLooks.end(), IsMoving); }

int DropDragCopyOnTray(int x, int y)
{
    if (!FileList.Has(DragCopyItem.entryIndex))
        return -1;
    const int entry = DragCopyItem.entryIndex;
    const int index = SelectionTray.AddAt(FileList.entries[entry].path, x, y);
    SelectionTray.items[index].entry = entry;
    MarkTrayEntries(FileList, SelectionTray);
    SyncTrayItems();
    StartTrayLoad();
    return index;
}

int RemoveFromTrayAt(int x, int y)
{
    const int index = SelectionTray.RemoveAtPoint(x, y);
    if (index >= 0)
        SyncTrayItems();
    return index;
}

void ClearSelectionTray()
{
    SelectionTray.Clear();
    TrayLooks.clear();
    MarkTrayEntries(FileList, SelectionTray);
    StartTrayLoad();
}

std::vector<std::wstring> TrayPhotoPaths()
{
    std::vector<std::wstring> paths;
    for (const CTrayItem& item : SelectionTray.items)
        if (!item.removing)
            paths.push_back(item.path);
    return paths;
}

void InstallTrayHooks()
{
    SceneHooks.createLoaders = CreateAllLoaders;
    SceneHooks.startLoaders = StartAllLoaders;
    SceneHooks.stopLoaders = StopAllLoaders;
    SceneHooks.releaseCards = ReleaseAllCards;
    SceneHooks.startPageLoad = StartAllLoads;
    SceneHooks.takeTrayImages = OnTrayImagesLoaded;
    SceneHooks.makeWaitingTextures = MakeAllWaitingTextures;
}
