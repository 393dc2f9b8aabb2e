// The service choice: the full-screen upload dialog on the frame (upload_frame.h) in which the
// user picks the service of a new account. Each service is a 150 x 150 tile with a badge at its
// top-right corner; a touch on a tile or its badge plays the tile's short animation (timer 1,
// eleven steps of 100 ms), then tells the session (UploadChoiceCalls.accountPicked) of a new
// account of that service and hides the dialog, which its opener may show again or destroy. The
// online storage's tile takes no touches while an account of it is stored. Flickr's tile is part
// of the table and loaded with it but lies off the screen: three services are offered. Back and
// close have the accounts dialog list the accounts again and destroy the dialog.
//
// The tiles' places, hits and animation looks are pure rules, callable without a window;
// OpenServiceChoiceDialog (upload_dialogs.h) opens the dialog, shown. GUI thread only.
#pragma once

#include <windows.h>

// ---- The tiles (index = the account's service type) ----

constexpr int ServiceTileCount = 4;
constexpr int ServiceTileSide = 150;
constexpr int ServiceTileFrames = 4;
constexpr int ServiceGlowFrames = 5;

struct ServiceTileRow {
    POINT corner;                               // top-left; Flickr's lies off the screen
    const wchar_t* frames[ServiceTileFrames];   // the tile at rest is frame 0
    UINT caption;                               // text number; 0: none
    int command;                                // sent to the dialog at the animation's end; 0: none
};
extern const ServiceTileRow ServiceTileRows[ServiceTileCount];

RECT ServiceTileRect(int tile);
// The badge (38 x 40) at the tile's top-right corner, reaching above the tile.
RECT ServiceBadgeRect(int tile);
// The glow around the badge during the animation's first steps.
RECT ServiceGlowRect(int tile);
// The caption's place on the tile.
RECT ServiceCaptionRect(int tile);

// Whether the tile takes touches: Facebook and Picasa always, the online storage while none of
// its accounts is stored, Flickr never.
bool ServiceTileLive(int tile, bool storageStored);
// The live tile whose badge or tile holds the point strictly inside; -1 for none.
int ServiceTileAt(POINT point, bool storageStored);

// What the animated tile shows after a step (-1: at rest).
struct ServiceTileLook {
    int frame = 0;   // the tile's frame image
    int badge = 0;   // the badge's frame image
    int glow = -1;   // the glow's image, -1 for none
    bool operator==(const ServiceTileLook& other) const
    {
        return frame == other.frame && badge == other.badge && glow == other.glow;
    }
};
ServiceTileLook ServiceTileLookAfter(int step);
// The step after which the tile's command runs, and the time between steps.
constexpr int ServiceTileLastStep = 10;
constexpr UINT ServiceTileStepMs = 100;
constexpr UINT_PTR ServiceTileTimer = 1;
