// The selection tray: the photos collected along the bottom of the rotate screen and the two photo
// picker screens, in tray order, and the window of slots the screen shows of them. One tray exists
// for the whole program; each screen that uses it lays it out for its own rectangles and clears
// it when it leaves.
//
// This unit holds the tray's rules, which tests call without a window: adding, finding and
// removing photos, the slots and the scrolling window, which thumbnails the tray loader is asked
// for and which it keeps, and the grey marks of the file list's entries that are in the tray.
// The screens draw the items and animate them (their scene items follow the slots given here).
//
// Thumbnails: each item owns its thumbnail texture, made on the GUI thread from the pixels the
// tray loader (tray_loader.h) hands over. The loader sees only requests (an item id and a path)
// and gives back pixels, never a texture or an item, so nothing it holds is shared with the tray.
// GUI thread only.
#pragma once

#ifdef PICTOVA_SCENE_ENGINE
#error "the scene engine reaches the browse screen only through SceneHooks (scene/scene_hooks.h)"
#endif

#include <windows.h>
#include <d3d9.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/win_handles.h"
#include "scene/file_list.h"
#include "scene/scene_item.h"
#include "scene/tray_loader.h"

// The most slots a screen shows of the tray.
constexpr int TraySlotCount = 8;

// One photo of the tray.
struct CTrayItem {
    unsigned id = 0;     // unique within the program run: loader results find their item by it
    std::wstring path;   // the photo (the thumbnail's image name)
    int entry = -1;      // its entry in the file list when it was dropped from the page
    bool removing = false;  // its removal animation runs; it goes when the animation ends
    ComPtr<IDirect3DTexture9> thumbnail;  // owned; null until the tray loader made it, or trimmed
};

// The entries of the tray whose thumbnails are kept or loaded: [first, last).
struct TrayRange {
    int first = 0;
    int last = 0;
    bool Contains(int index) const { return index >= first && index < last; }
};

struct CSelectionTray {
    std::vector<CTrayItem> items;  // tray order; index 0 is the head
    int firstVisible = 0;          // index of the item in the first visible slot
    int visibleSlots = 0;          // set by the screen, 0 ... TraySlotCount
    int spacing = 0;               // pixels between slots (Layout)
    RECT thumbRects[TraySlotCount]{};   // screen pixels
    RECT deleteRects[TraySlotCount]{};
    RECT cellRects[TraySlotCount]{};

    int count() const { return static_cast<int>(items.size()); }
    // The number of items after the visible window.
    int HiddenOnTheRight() const;
    // Slot i's thumbnail and delete rectangles are slot 0's moved i x spacing to the right; cell
    // i spans from thumbnail left + i x spacing to the next cell, over the thumbnail's height.
    void Layout(int slotSpacing, const RECT& firstThumb, const RECT& firstDelete);
    // The number of slots the screen shows (clamped to 0 ... TraySlotCount); the window stays
    // inside the tray.
    void SetVisibleSlots(int slots);

    // Puts a photo at the front (filling the tray from a list of paths) and shows the front; its
    // index, 0.
    int Add(const std::wstring& path);
    // Inserts a photo dropped at the screen point (x, y): in the visible cell under the point, or
    // after the last one. When the window is full the photo still lands in the dropped cell and
    // the window moves one slot on (the items before it leave on the left). A tray not laid out
    // yet (no visible slots) takes it at the end. Returns its index.
    int AddAt(const std::wstring& path, int x, int y);
    // Starts the removal of the visible item whose thumbnail lies under the point: marks it
    // removing and returns its index; -1 when there is none.
    int RemoveAtPoint(int x, int y);
    // Takes the item out (its thumbnail goes with it) and closes the gap: the items shown stay
    // where they are when they can, and the window never shows an empty slot while items are
    // hidden before it. False when there is no such item.
    bool Remove(unsigned id);
    bool RemoveAt(int index);
    // Empties the tray (visible slots, spacing and rectangles stay).
    void Clear();
    // While the device is lost: the items stay, their thumbnails go (the loader makes them again).
    void DropThumbnails();

    // One slot back (towards the start) or forward; false when the window is already there.
    bool ScrollBack();
    bool ScrollForward();

    // The first item, in tray order, of this path (exact comparison), or null.
    CTrayItem* FindByName(const std::wstring& path);
    const CTrayItem* FindByName(const std::wstring& path) const;
    CTrayItem* FindById(unsigned id);
    bool Contains(const std::wstring& path) const { return FindByName(path) != nullptr; }
    // The path of the item at the index; false outside the tray.
    bool GetName(int index, std::wstring& path) const;
    // The index of the item, or -1.
    int IndexOf(unsigned id) const;

    // The visible slot (0 ... visibleSlots - 1) of the item at the index, or -1 when it is not
    // shown.
    int SlotOf(int index) const;
    // The window whose thumbnails the tray loader makes: from visibleSlots before the first
    // visible item to twice visibleSlots after it.
    TrayRange LoadWindow() const;

private:
    CTrayItem NewItem(const std::wstring& path);
    // The window brought back inside the tray after a change.
    void ClampWindow();
    unsigned lastId_ = 0;
};

extern CSelectionTray SelectionTray;

// Where an item of a visible slot stands: its thumbnail at the centre of the slot's thumbnail
// rectangle, at 35 % of a card and a fifth of the card distance; its delete icon at the centre of
// the delete rectangle at full size. Screen pixels become scene units (x - 512, 300 - y, 300).
SceneTransform TrayThumbKey(const CSelectionTray& tray, int slot);
SceneTransform TrayDeleteKey(const CSelectionTray& tray, int slot);

// The items whose thumbnails TrimTrayTextures keeps: all of a tray of up to 23; else those from
// 7 before the first visible item to 15 after it.
TrayRange KeptTrayThumbs(int count, int firstVisible);
// Releases the thumbnails outside KeptTrayThumbs. With the loader's window inside that range
// but for one item, at most 24 thumbnails live whatever the tray holds.
void TrimTrayTextures(CSelectionTray& tray);
// The most requests one loader pass works through.
constexpr int TrayLoadPassSize = 20;
// The requests for the thumbnails the tray wants now: the items of the load window without a
// thumbnail, in tray order, at most TrayLoadPassSize.
std::vector<TrayLoadRequest> TrayLoadRequests(const CSelectionTray& tray);
// What a finished thumbnail is for: the item it was asked for when that item is still in the
// load window with the same path (null otherwise: the result is dropped).
CTrayItem* TrayResultItem(CSelectionTray& tray, const TrayLoadResult& result);
// Whether a photo's file still exists (the program asks FileExists; tests give their own).
using PhotoExists = std::function<bool(const std::wstring&)>;
// Takes one finished result (GUI thread): a photo found gone leaves the tray, and with it every
// other photo of the tray that photoExists says went too (a folder renamed or a drive removed
// takes all its photos at once, not one by one as they scroll into the load window), and the
// list's marks follow; pixels become the item's thumbnail through makeTexture (the old one
// released). True when the tray lost an item (the screen refreshes its page).
using ThumbTextureMaker = std::function<ComPtr<IDirect3DTexture9>(const TexturePixels&)>;
bool TakeTrayResult(CSelectionTray& tray, FileListState& list, const TrayLoadResult& result,
                    const ThumbTextureMaker& makeTexture, const PhotoExists& photoExists);

// The screens that collect photos in the tray: the rotate screen and the two photo pickers.
bool ShowsSelectionTray(int screen);
// The grey marks: an entry of the list is grey exactly while its path is in the tray (exact
// comparison), white otherwise. A list loaded on a screen that shows the tray is marked so.
void MarkTrayEntries(FileListState& list, const CSelectionTray& tray);
bool IsGreyedForTray(const CFileItem& entry);

// Takes out every item whose photo no longer exists (deleted, renamed or on a drive that went),
// as photoExists tells; returns how many went.
int DropVanishedPhotos(CSelectionTray& tray, const PhotoExists& photoExists);
