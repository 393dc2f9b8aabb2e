// When the frame loop draws. A frame costs most of a core on a software rasteriser and battery
// on the tablet, so the 15 ms frame timer runs only while the picture may change: while items
// travel toward their keys, while the current screen animates on its own (a transition, a page
// turning; not a slideshow between changes or paused, nor a book at rest), while a lost device
// is polled or loader results wait to become textures, and for a few frames after anything
// that may change the picture (input, a loader's ring, a screen switch, a paint). Otherwise
// the GUI thread sleeps in its message loop until the next message arrives.
//
// Pure: the 3-D window (render_window.cpp) starts and stops its timer as this says.
#pragma once

// What keeps frames coming after a frame.
struct FrameNeeds {
    bool itemsMoved = false;      // an item travelled toward its next key since the last frame
    bool screenAnimates = false;  // the current screen draws animation of its own
    bool deviceLost = false;      // the device is polled until it can be reset
    bool workWaiting = false;     // finished loader results still wait to become textures
};

// Whether the screen animates outside key frames right now (a transition, a page turning), as
// its animating slot says (scene/screen_table.h); it is then drawn at the full rate. Between
// changes a slideshow or a book at rest is drawn only when something happens, like any screen.
bool ScreenAnimatesItself(int screen);

// Frames drawn after a request when nothing else keeps the loop going: enough for the screens'
// changes that take a frame or two to show (a photo's loading text, then the photo).
constexpr int SettleFrames = 3;

class FrameDemand {
public:
    // Something may have changed the picture. True when the frame timer was stopped and must be
    // started now.
    bool Request();
    // After a frame: true while the frame timer must keep running; false when it must stop.
    bool AfterFrame(const FrameNeeds& needs);
    bool running() const { return running_; }

private:
    int owed_ = 0;
    bool running_ = false;
};
