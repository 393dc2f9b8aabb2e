/*
 * Gives the viewer's shared globals their one definition; the album hooks start null.
 */
#include "viewer/viewer_state.h"

ViewerSharedState ViewerShared;
std::atomic<int> TwoFingerTouch{0};
ViewerAlbumHookTable ViewerAlbumHooks;
