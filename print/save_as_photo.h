// The viewer's edited photo written under a new name, on a worker while the busy pop-up runs: the
// save-as screen hands the photo over and hears back through a doorbell; the GUI thread never
// waits for the write.
//
// The file gets the format of the target's extension. A JPEG photo saved as a JPEG keeps its
// metadata as the viewer's own save keeps it (foundation/imaging.h, SaveEditedJpegAs); every
// target is written through a file beside it and then put in its place, so a failed save leaves
// a file already there as it was.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "foundation/gdiplus_handles.h"

namespace SaveAsPhoto {

// One save: the photo (the worker's from now on), the viewer's file it was made from, the target
// and what was done to it (the quarter turns, and whether other edits changed its pixels).
struct PhotoSave {
    std::shared_ptr<BitmapPtr> photo;
    std::wstring source;
    std::wstring target;
    int degrees = 0;
    bool pixelsChanged = true;
};

// Writes the photo (any thread); true when the target holds it.
bool WritePhoto(const PhotoSave& save);

// Starts the save on the worker; done(saved) runs on the GUI thread once it has ended. False
// (done not called) when the worker cannot start or a save is under way.
bool StartPhotoSave(PhotoSave save, void (*done)(bool saved));
// True from StartPhotoSave until done has run.
bool IsSaving();
// Ends the worker; a save under way finishes on its own and is not told.
void StopPhotoSaves();

}  // namespace SaveAsPhoto
