#include "viewer/viewer_state.h"

int ViewerEntry = -1;
int PlayEntry = -1;
