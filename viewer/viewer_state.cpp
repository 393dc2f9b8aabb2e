#include "viewer/viewer_state.h"

int ViewerEntry = -1;
int PlayEntry = -1;

int ViewerPressedControl = -1;
int ToolbarsShown = 0;
int ContrastPanelShown = 0;
int PreloadForward = 1;
int PreloadReady = 0;
int PreloadPending = 0;
int PhotoChanging = 0;
int PhotoDrawnOnce = 0;
int ToolbarHidePending = 0;
POINT PressPoint{-1, -1};
POINT LastPointerPoint{-1, -1};
int DraggingPhoto = 0;
std::atomic<int> TwoFingerTouch{0};

int FitMode = 0;
float FitScaleX = 1.0f;
float FitScaleY = 1.0f;
BYTE PhotoIsWide = 0;
ViewerGeometry::Action ViewerAction = ViewerGeometry::Action::None;

BitmapPtr ViewerPhotoBitmap;
BitmapPtr ViewerEditedBitmap;

int ContrastChanged = 0;
int RotationChanged = 0;
int ContrastValue = 0;
int AppliedContrastValue = 0;
int DraggingContrastKnob = 0;
int ContrastTapMark = 0;
float ContrastValueAnchorX = 0;
float ContrastValueAnchorY = 0;
SceneTransform SavedKnobTransform;

BitmapPtr SaveAsBitmap;
std::wstring SaveAsSourcePath;
std::wstring ViewerPrintCopyPath;

ViewerAlbumHookTable ViewerAlbumHooks;

void ViewerClearEditFlags()
{
    ContrastChanged = 0;
    RotationChanged = 0;
}
