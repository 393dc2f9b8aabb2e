// Work that the lists, loaders and screens built on the scene engine do for it. The engine
// (window and frame loop, screen table, items, draw callbacks, resources, set-up, textures)
// reaches the browse screen's file list, page items and loaders only through this table. Each
// part installs its entries at start-up; an empty entry is skipped, so the engine runs on its own.
// Installed before the loader threads start and never changed afterwards; called on the GUI
// thread, except readAlbumPreview (see there).
#pragma once

#include <windows.h>
#include <d3d9.h>
#include <string>

#include "foundation/gdiplus_handles.h"

// A file-list entry as the draw code sees it.
struct EntryLook {
    IDirect3DTexture9* texture = nullptr;  // the entry's card, or null while it has none
    D3DMATERIAL9 material{};
    unsigned kind = 0;  // its FileKind
    bool selected = false;  // the list's current entry, which gets the selection frame
};

// What a screen finds before it opens a path.
enum class PathCheck : int {
    Exists = 0,
    NothingToOpen = 1,  // the list stays
    FolderGone = 2,     // its folder was gone: the list now shows the top level
};

struct SceneHookTable {
    // Fills out for an entry of the current list; false for an index outside the list or
    // when there is no list.
    bool (*lookUpEntry)(int entryIndex, EntryLook* out) = nullptr;
    // Puts the page items' texture coordinates back after the current-entry frame was drawn.
    void (*updatePageItemTexCoords)() = nullptr;
    // Rebuilds the page items after a device reset.
    void (*startPageLoad)() = nullptr;
    // The device is about to be reset: the entries' cards, textures that go with the device,
    // are let go (startPageLoad makes them again afterwards).
    void (*releaseCards)() = nullptr;
    // Scene set-up makes the loader threads, suspended (false stops the start); clean-up stops
    // them before the screens and the device go.
    bool (*createLoaders)() = nullptr;
    void (*stopLoaders)() = nullptr;
    // 50 ms after the window appeared: let the suspended loader threads run.
    void (*startLoaders)() = nullptr;
    // The loaders rang (MessagePageImagesLoaded and MessageTrayImagesLoaded): take their finished results from their queues.
    // The messages carry nothing the window trusts.
    void (*takePageImages)() = nullptr;
    void (*takeTrayImages)() = nullptr;
    // Each frame, before the screen handles input and draws: makes a few of the taken results
    // into textures, so that many arriving together do not stall one frame; true while more wait.
    bool (*makeWaitingTextures)() = nullptr;
    // A drive arrived or went away (the top level lists the drives).
    void (*drivesChanged)() = nullptr;
    // The folder shown vanished (MessageNothingToShow, after the user was told): the list and the viewer
    // forget it, and the window switches to the browse screen.
    void (*forgetFolder)() = nullptr;
    void (*forgetViewerEntry)() = nullptr;
    // Moves to another screen.
    void (*switchScreen)(int screen) = nullptr;
    // Before a screen opens a path: whether it can. Tells the user when it is gone.
    PathCheck (*checkPath)(const std::wstring& path) = nullptr;
    // Whether the file is an album this program can open.
    bool (*isAlbumFile)(const std::wstring& path) = nullptr;
    // The cover preview of an album file as a new bitmap, or null; called by the page loader
    // threads for album cards, so it keeps no state of its own.
    BitmapPtr (*readAlbumPreview)(const std::wstring& path) = nullptr;
};
extern SceneHookTable SceneHooks;
