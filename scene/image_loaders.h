// The page loader: worker threads, one for each core, below the GUI thread's priority
// (LoaderThreadCount, LoaderPriority), that make the cards they are asked for, laid out as their
// textures want them (levels and all), and hand them to the GUI thread, which only copies them
// into textures. It knows nothing of the file list, the page items or the window: the page
// items ask for cards and take them (page_items.h, page_loading.h), a builder makes each card,
// and a ring tells the GUI thread that results wait.
//
// Built on RequestWorker (foundation/request_worker.h): a restart replaces the requests and
// drops every result asked for before it; the posted message (MessagePageImagesLoaded) only
// rings the GUI thread, which takes the queue and checks each result against what it shows now
// (list generation, page item, entry path) before using it. Messages carry no pointers. Cards
// arrive in the order they are finished, not asked for; each builder call makes its own bitmaps
// (the skins' cache is locked), so the builders share nothing.
#pragma once

#ifdef PICTOVA_SCENE_ENGINE
#error "the scene engine reaches the browse screen only through SceneHooks (scene/scene_hooks.h)"
#endif

#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/file_kind.h"
#include "foundation/request_worker.h"
#include "scene/textures.h"

// What the loader is asked to build for one page item.
struct PageLoadRequest {
    int slot = -1;  // the page item 0 ... 15
    unsigned listGeneration = 0;
    std::wstring path;
    std::wstring name;
    FileKind kind = 0;
    // The card could not be made into a texture for want of memory: the photo alone at card
    // size is asked for instead.
    bool photoAlone = false;
};

// A finished card's pixels, and what it was asked for.
struct PageLoadResult {
    int slot = -1;
    unsigned listGeneration = 0;
    std::wstring path;
    FileKind kind = 0;
    TexturePixels card;  // the card as its texture's pixels (scene/textures.h)
    bool photoAlone = false;  // the card is the photo alone
    BYTE loadFailed = 0;
};

// Builds one card's pixels: false when none could be made. Runs on the loader threads, several
// cards at a time.
using CardBuilder = std::function<bool(const PageLoadRequest&, PageLoadResult&)>;

class CPageLoader {
public:
    // ring is called (on a loader thread) after results were queued: the program posts
    // MessagePageImagesLoaded to the 3-D window; tests count. threads make cards side by side.
    CPageLoader(CardBuilder build, std::function<void()> ring, unsigned threads = LoaderThreadCount());
    CPageLoader(const CPageLoader&) = delete;
    CPageLoader& operator=(const CPageLoader&) = delete;

    // Creates the threads suspended (false when none can be made), then Resume lets them run.
    bool Create() { return worker_.Start(true); }
    void Resume() { worker_.Resume(); }
    // Replaces the requests and wakes the threads; cards being made are dropped, and nothing
    // asked for before arrives.
    void Restart(std::vector<PageLoadRequest> requests) { worker_.Restart(std::move(requests), Worker::Queued::Drop); }
    // Asks for one more card after those waiting.
    void Add(PageLoadRequest request) { worker_.Add(std::move(request)); }
    // Cancels the pass; nothing more is queued until the next Restart.
    void Cancel() { worker_.Cancel(); }
    // Takes the queued results (GUI thread).
    std::vector<PageLoadResult> TakeResults() { return worker_.TakeResults(); }
    // Asks the threads to end and waits up to timeoutMs for them; true when they ended. A thread
    // that does not end is left alone (never terminated).
    bool Stop(DWORD timeoutMs = 6000) { return worker_.Stop(timeoutMs); }

private:
    using Worker = RequestWorker<PageLoadRequest, PageLoadResult>;
    Worker worker_;
};
