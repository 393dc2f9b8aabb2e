// What the viewer shares with the screens it starts (the slideshow and the album book), with
// the album subsystem and with the touch panel's reader thread. GUI thread only, except
// TwoFingerTouch (see there). The viewer's own state is ViewerScreen::Viewer (screen_viewer.h).
#pragma once

#include <atomic>
#include <string>

#include "foundation/gdiplus_handles.h"

struct ViewerSharedState {
    // The list entry the viewer shows.
    int viewerEntry = -1;
    // The entry noted by the viewer's slideshow button and by opening; the slideshow and the
    // album book start from it when they were started from the viewer.
    int playEntry = -1;
};
extern ViewerSharedState ViewerShared;

// Set and cleared by the touch panel's reader thread (two fingers down / lifted) and read by the
// GUI thread, which ignores mouse presses and moves while it is set; cleared by the GUI thread
// on activation and on a mouse release.
extern std::atomic<int> TwoFingerTouch;

// The album reader of the album subsystem, which installs it: the magic check and the cover
// preview of an album file. Without them album entries show no preview bitmap and do not play.
struct ViewerAlbumHookTable {
    bool (*isAlbumFile)(const std::wstring& path) = nullptr;
    BitmapPtr (*readPreview)(const std::wstring& path) = nullptr;
};
extern ViewerAlbumHookTable ViewerAlbumHooks;
