// The tray loader: worker threads, one for each core, below the GUI thread's priority, that make
// the selection tray's thumbnail cards as pixels laid out for their textures, and hand them to the
// GUI thread, which makes the textures and gives them to the tray's items (selection_tray.h).
//
// Built on RequestWorker (foundation/request_worker.h), as the page loader is: a request carries
// an item id and a path, a result the same and pixels; never a texture, a scene item or a list
// the tray holds. A restart replaces the requests and drops every result asked for before it;
// the ring (MessageTrayImagesLoaded) carries nothing, and the GUI thread checks each result
// against the tray as it is then (TrayResultItem), in whatever order the thumbnails were finished.
#pragma once

#ifdef PICTOVA_SCENE_ENGINE
#error "the scene engine reaches the browse screen only through SceneHooks (scene/scene_hooks.h)"
#endif

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/request_worker.h"
#include "scene/textures.h"

// One thumbnail asked for.
struct TrayLoadRequest {
    unsigned itemId = 0;
    std::wstring path;
};

// A finished thumbnail, or word that its photo is gone.
struct TrayLoadResult {
    unsigned itemId = 0;
    std::wstring path;
    TexturePixels thumb;  // empty when gone
    bool gone = false;    // the file no longer exists (deleted, renamed, its drive removed)
};

// Makes one thumbnail on a loader thread (several at a time): true with pixels, or true with gone
// set when the file does not exist; false when the photo exists but cannot be read (nothing is
// handed over).
using ThumbBuilder = std::function<bool(const TrayLoadRequest&, TrayLoadResult&)>;
// The program's builder: the photo's tray card (entry_cards.h), with its smaller levels, since the
// thumbnails are drawn at a third of a card's size.
bool BuildTrayThumb(const TrayLoadRequest& request, TrayLoadResult& result);

class CTrayLoader {
public:
    // ring is called (on a loader thread) after results were queued: the program posts
    // MessageTrayImagesLoaded to the 3-D window; tests count. threads make thumbnails side by side.
    CTrayLoader(ThumbBuilder build, std::function<void()> ring, unsigned threads = LoaderThreadCount());
    CTrayLoader(const CTrayLoader&) = delete;
    CTrayLoader& operator=(const CTrayLoader&) = delete;

    // Creates the threads suspended (false when none can be made), then Resume lets them run.
    bool Create() { return worker_.Start(true); }
    void Resume() { worker_.Resume(); }
    // Replaces the requests; nothing asked for before arrives.
    void Restart(std::vector<TrayLoadRequest> requests) { worker_.Restart(std::move(requests), Worker::Queued::Drop); }
    void Cancel() { worker_.Cancel(); }
    // Takes the queued results (GUI thread).
    std::vector<TrayLoadResult> TakeResults() { return worker_.TakeResults(); }
    // Asks the threads to end and waits up to timeoutMs; true when they ended (never terminated).
    bool Stop(DWORD timeoutMs = 6000) { return worker_.Stop(timeoutMs); }

private:
    using Worker = RequestWorker<TrayLoadRequest, TrayLoadResult>;
    Worker worker_;
};
