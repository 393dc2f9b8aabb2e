// The thumbnail grid list's loader: a worker thread that makes the thumbnails of the items
// added by path, three pages around the first visible item at a time.
//
// The GUI thread offers requests that carry what identifies an item (its id, index and text),
// never the item or its bitmap; it decides which items need a thumbnail. The worker makes
// pixels (32-bit ARGB rows), never a bitmap the GUI thread draws, and hands them over through
// RequestWorker (foundation/request_worker.h); one message to the owner rings for each batch. The GUI thread takes the queue, checks each result
// against the item it names and makes the bitmap it draws. Nothing is locked while a
// thumbnail is made; a new position cancels the pass after its current thumbnail.
#pragma once

#include <windows.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/request_worker.h"
#include "foundation/thumb_maker.h"

// One item to make a thumbnail for.
struct ThumbLoadRequest {
    uint64_t itemId = 0;
    int index = 0;
    std::wstring text;  // the file path
    unsigned kind = 0;
};

// What every thumbnail of a pass is made with; shared by the passes that need it, never changed.
struct ThumbLoadSettings {
    int width = 0;  // the thumbnail box
    int height = 0;
    ThumbLabelStyle label;
    // The label image's pixels (32-bit ARGB rows), when the list has one.
    int labelImageWidth = 0;
    int labelImageHeight = 0;
    std::vector<BYTE> labelImageArgb;
};

// A finished thumbnail: its pixels, and the item it was asked for.
struct ThumbLoadResult {
    uint64_t itemId = 0;
    int index = 0;
    std::wstring text;
    int width = 0;
    int height = 0;
    std::vector<BYTE> argb;  // width x height pixels, 32-bit ARGB, top row first
};

// Makes one thumbnail's pixels (on the loader thread): false when nothing was made.
using ThumbMaker = std::function<bool(const ThumbLoadRequest&, const ThumbLoadSettings&, ThumbLoadResult&)>;
// The program's maker: the thumbnail by kind (MakeThumbnailForKind), as pixels.
bool MakeThumbnailPixels(const ThumbLoadRequest& request, const ThumbLoadSettings& settings, ThumbLoadResult& result);

class CThumbLoader {
public:
    // ring is called on the loader thread after a result was queued into an empty queue.
    CThumbLoader(ThumbMaker make, std::function<void()> ring);
    CThumbLoader(const CThumbLoader&) = delete;
    CThumbLoader& operator=(const CThumbLoader&) = delete;

    // Starts the thread; false when it cannot be made.
    bool Start() { return worker_.Start(); }
    // Replaces the requests and wakes the thread; a pass in progress goes on with the new
    // requests after its current thumbnail. Queued results stay (the GUI thread checks each).
    void Restart(std::shared_ptr<const ThumbLoadSettings> settings, std::vector<ThumbLoadRequest> requests);
    // Takes the queued results (GUI thread).
    std::vector<ThumbLoadResult> TakeResults() { return worker_.TakeResults(); }
    // Asks the thread to end and waits up to timeoutMs; true when it ended. A thread still
    // making a thumbnail is never terminated: it keeps its own reference to what it uses and
    // ends by itself.
    bool Stop(DWORD timeoutMs = 6000) { return worker_.Stop(timeoutMs); }

private:
    // One request with the settings of its pass.
    struct Job {
        ThumbLoadRequest request;
        std::shared_ptr<const ThumbLoadSettings> settings;
    };
    using Worker = RequestWorker<Job, ThumbLoadResult>;
    Worker worker_;
};
