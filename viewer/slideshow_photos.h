// The slideshow's next photo, made in the background: the search for the next entry that can
// be shown and its picture on the 1024 x 600 panel, laid out as its texture wants it, run on a
// worker thread (foundation/request_worker.h); the GUI thread only copies it into a texture
// when the answer comes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "scene/file_list.h"
#include "scene/textures.h"

// An entry the search tries, copied out of the list: the worker never reads the list itself.
struct SlideCandidate {
    int entryIndex = -1;
    std::wstring path;
    FileKind kind = 0;
};
// The entries tried after `from` (before it when going backward), in order with wrap-around and
// `from` itself last; folders and the like are passed over. From -1 forward starts at entry 0.
std::vector<SlideCandidate> SlideCandidates(const std::vector<CFileItem>& entries, int from, bool forward);

struct SlideRequest {
    unsigned ticket = 0;  // names the answer; the screen takes only the one it waits for
    int fitMode = 5;
    std::vector<SlideCandidate> candidates;
};
struct SlidePhoto {
    unsigned ticket = 0;
    int entryIndex = -1;  // -1: none of the candidates can be shown
    std::wstring path;
    int width = 0;  // the photo's own size
    int height = 0;
    // The panel with the photo, as the pixels of its texture (one level, no alpha).
    TexturePixels panel;
};

// The first candidate that can be shown (on disk, decoded, with a picture to place), placed on
// the panel in the fit mode. Runs on the worker thread; true with an answer in every case.
bool MakeSlidePhoto(const SlideRequest& request, SlidePhoto& photo);
// The photo of one entry, made on the calling thread: false when it cannot be shown.
bool MakeSlidePhoto(const SlideCandidate& candidate, int fitMode, SlidePhoto& photo);

// The loader (GUI thread). Ask replaces any request still waiting or being worked on; the
// answer is handed to `deliver` on the GUI thread, from its message loop. Cancel forgets what
// was asked; Stop ends the worker (at shut-down).
void AskSlidePhoto(SlideRequest request, void (*deliver)(SlidePhoto&& photo));
void CancelSlidePhoto();
void StopSlidePhotoLoader();
