/*
 * Points two SceneHooks members at album functions; repeated calls store the same ones.
 */
#include "album/album_hooks.h"

#include "album/album_file.h"
#include "scene/scene_hooks.h"

void InstallAlbumHooks()
{
    SceneHooks.isAlbumFile = IsAlbumFile;
    SceneHooks.readAlbumPreview = ReadAlbumPreview;
}
