// What the viewer, its edits, its gestures and the slideshow share. GUI thread only, except
// TwoFingerTouch (see there).
#pragma once

#include <windows.h>
#include <atomic>
#include <string>

#include "foundation/gdiplus_handles.h"
#include "scene/scene_item.h"
#include "viewer/viewer_geometry.h"

// The list entry the viewer shows.
extern int ViewerEntry;
// The entry noted by the viewer's slideshow button and by opening; the slideshow and the album
// book start from it when they were started from the viewer.
extern int PlayEntry;

// Press and screen state of the viewer.
extern int ViewerPressedControl;  // -1 for none
extern int ToolbarsShown;
extern int ContrastPanelShown;
extern int PreloadForward;  // 1 when the last photo change went forward
extern int PreloadReady;    // the preload item holds a usable neighbour
extern int PreloadPending;  // preload the neighbour once the current change has finished
extern int PhotoChanging;
extern int PhotoDrawnOnce;
extern int ToolbarHidePending;
extern POINT PressPoint;  // (-1, -1) for none
extern POINT LastPointerPoint;
extern int DraggingPhoto;
// Set and cleared by the touch panel's reader thread (two fingers down / lifted) and read by the
// GUI thread, which ignores mouse presses and moves while it is set; cleared by the GUI thread
// on activation and on a mouse release.
extern std::atomic<int> TwoFingerTouch;

// Photo geometry.
extern int FitMode;
extern float FitScaleX;
extern float FitScaleY;
extern BYTE PhotoIsWide;
extern ViewerGeometry::Action ViewerAction;

// The current entry's full image (an album's cover preview), and its contrast-adjusted copy.
extern BitmapPtr ViewerPhotoBitmap;
extern BitmapPtr ViewerEditedBitmap;

// Edits.
extern int ContrastChanged;
extern int RotationChanged;
extern int ContrastValue;         // -10 ... 10, the knob's value
extern int AppliedContrastValue;  // the value the edited bitmap carries
extern int DraggingContrastKnob;
extern int ContrastTapMark;
extern float ContrastValueAnchorX;  // where the value text stands (scene units)
extern float ContrastValueAnchorY;
extern SceneTransform SavedKnobTransform;

// The rotated, edited copy handed to the save-as screen (which then owns it), and the path of
// the photo it was made from.
extern BitmapPtr SaveAsBitmap;
extern std::wstring SaveAsSourcePath;
// The print copy the viewer wrote last: the only file the print command may delete afterwards.
extern std::wstring ViewerPrintCopyPath;

// Drops the pending edits' flags; the save-as screen calls it after it wrote the photo.
void ViewerClearEditFlags();

// The album reader of the album subsystem, which installs it: the magic check and the cover
// preview of an album file. Without them album entries show no preview bitmap and do not play.
struct ViewerAlbumHookTable {
    bool (*isAlbumFile)(const std::wstring& path) = nullptr;
    BitmapPtr (*readPreview)(const std::wstring& path) = nullptr;
};
extern ViewerAlbumHookTable ViewerAlbumHooks;
