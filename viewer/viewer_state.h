// What the viewer and the slideshow share (GUI thread only).
#pragma once

// The list entry the viewer shows.
extern int ViewerEntry;
// The entry noted by the viewer's slideshow button and by opening; the slideshow and the album
// book start from it when they were started from the viewer.
extern int PlayEntry;
