// What the album subsystem puts into the scene engine's hooks: the magic check and the cover
// preview reader, so that album files open and their cards show their covers.
#pragma once

void InstallAlbumHooks();
