// The rotate screen's OK: every photo of the selection tray turned a quarter turn and written
// over its own file. Files only, no window: it runs on a worker, and the screen tells the user
// what the report says.
//
// Nothing is ever lost: each file is written through a file beside it and then put in its place
// (a failure leaves the photo as it was); a JPEG keeps its metadata, with the orientation and size
// tags made to describe the turned pixels, and is turned losslessly where its size allows (the
// viewer's own save); other formats are written again in their own format. A photo of several
// frames (an animated GIF, a TIFF of pages) is not turned, since only its first frame would
// remain; nor is a file that is gone or is not a picture. Those are counted, never reported as
// turned. The first photo that cannot be written stops the run: the photos before it stay turned.
#pragma once

#ifdef PICTOVA_SCENE_ENGINE
#error "the scene engine reaches the browse screen only through SceneHooks (scene/scene_hooks.h)"
#endif

#include <functional>
#include <string>
#include <vector>

// How one photo went.
enum class PhotoTurn {
    Turned,         // written, turned
    Gone,           // no such file any more
    NotAPicture,    // empty, damaged, not a picture, or too large to load
    SeveralFrames,  // refused: turning would keep only its first frame
    WriteFailed,    // could not be written (read-only, disk full, in use); the file is as it was
};

// Turns the photo at the path by degrees (90 clockwise or 270) and writes it over its file.
PhotoTurn TurnPhotoFile(const std::wstring& path, int degrees);

struct TurnReport {
    int turned = 0;
    int skipped = 0;  // gone, not a picture, several frames
    int severalFrames = 0;  // of the skipped: refused for their frames
    int failed = 0;   // 0 or 1: the run stops at the first photo it could not write
    bool cancelled = false;
    std::vector<std::wstring> notTurned;  // the paths of the skipped and the failed photo
    // Every photo was turned (an empty list counts as nothing to do, not as success).
    bool AllTurned() const { return turned > 0 && skipped == 0 && failed == 0 && !cancelled; }
};

// Turns the photos in order, asking `cancelled` before each (the photos already turned stay so).
TurnReport TurnPhotoFiles(const std::vector<std::wstring>& paths, int degrees,
                          const std::function<bool()>& cancelled = nullptr);
