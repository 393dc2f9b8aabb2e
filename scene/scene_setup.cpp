/*
 * Builds what the screens share and takes it down again. Setup shuffles the piles, creates the
 * loaders, makes icon textures and fonts, and only then creates the browse screen, which reads the
 * icon sizes for its card quads. CleanupScene goes the other way, loaders first.
 */
#include "scene/scene_setup.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/image_helpers.h"
#include "foundation/shell_state.h"
#include "scene/render_device.h"
#include "scene/scene_hooks.h"
#include "scene/scene_resources.h"
#include "scene/scene_seams.h"
#include "scene/screen_table.h"
#include "scene/textures.h"

namespace {

constexpr int DriveIcon = 0;
constexpr int FolderIcon = 1;

// Icon 0 and 1 are made here rather than loaded by name.
void SetIconTexture(int index, GpBitmap* image)
{
    IconEntry& entry = IconEntries[index];
    ReleaseIconEntryTexture(entry);
    if (image)
        entry.texture = CreateTextureFromBitmap(image);
}

int LibraryRandom() { return std::rand(); }

}  // namespace

BitmapPtr MakeFolderCard()
{
    BitmapPtr front = LoadImageResourceOrFile(L"File_FolderFt.png", InstanceHandle);
    BitmapPtr back = LoadImageResourceOrFile(L"File_FolderBk.png", InstanceHandle);
    if (!front || !back)
        return nullptr;
    const RECT backSize = GetBitmapRect(back.get());
    const RECT frontSize = GetBitmapRect(front.get());
    // The target never exceeds the back picture: a back 150 wide and 200 high gives a target of
    // 150 by 159.
    const RECT target{0, 0, std::min<LONG>(164, backSize.right), std::min<LONG>(159, backSize.bottom)};
    if (frontSize.bottom > 0 && frontSize.right > 0) {
        const RECT source{0, 0, frontSize.right - 1, frontSize.bottom};
        DrawBitmapOnBitmap(back.get(), target, front.get(), &source, 0);
    }
    return back;
}

bool Setup()
{
    // The settings were read by the program's entry before the scene started.
    ShufflePileOrder(PileOrder, LibraryRandom);
    // The loaders wait suspended until the window has been up for a moment.
    if (SceneHooks.createLoaders && !SceneHooks.createLoaders())
        return false;
    if (ForcedSceneFailure() == SceneFailure::Setup)
        return false;

    for (int index = 2; index < IconEntryCount; ++index)
        LoadIconEntryTexture(index);
    const BitmapPtr folder = MakeFolderCard();
    SetIconTexture(FolderIcon, folder.get());
    const BitmapPtr drive = LoadImageResourceOrFile(L"Minibook.png", InstanceHandle);
    SetIconTexture(DriveIcon, drive.get());

    CreateSceneFonts(RenderSurface, SkinFontName.c_str());

    CurrentScreen = ScreenBrowse;
    if (ScreenCreateFn create = ScreenTable.create[ScreenBrowse]) {
        // The slot is emptied before the call, so the table offers this Create only once.
        ScreenTable.create[ScreenBrowse] = nullptr;
        create();
    }
    ApplySharedSceneState(RenderDevice.get());
    return true;
}

void CleanupScene()
{
    if (SceneHooks.stopLoaders)
        SceneHooks.stopLoaders();
    // Every filled slot is called, even for a screen that was never created, so each Destroy must
    // cope with null pointers and empty buffers.
    for (int screen = 0; screen < ScreenCount; ++screen)
        if (ScreenDestroyFn destroy = ScreenTable.destroy[screen])
            destroy();
    for (IconEntry& entry : IconEntries)
        ReleaseIconEntryTexture(entry);
    ReleaseSceneFonts();
}
