// CPU time per frame of the 3-D scene under the real frame loop: 16 textured cards at rest, and
// the same cards in the middle of their moves. Prints "name: value unit" lines.
// Usage: scene_bench <Pictova.exe> (the program whose dialog and skin images it uses)
#include <windows.h>

#include <cstdio>
#include <string>

#include "foundation/image_helpers.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"
#include "scene/draw_callbacks.h"
#include "scene/render_window.h"
#include "scene/scene_item.h"
#include "scene/scene_resources.h"
#include "scene/screen_buffers.h"
#include "scene/screen_table.h"
#include "scene/textures.h"
#include "bench/bench_support.h"

namespace {

constexpr int CardCount = 16;
SceneVertex Vertices[4 * CardCount];
WORD Indices[6 * CardCount];
ScreenBuffers Buffers;
CSceneItem Cards[CardCount];
bool Animate = false;

// A card's resting place, or with `other` the far end of its move, 60 further in x and turned to
// 0.3. The cards fill four columns and two rows, and cards 8 to 15 repeat that grid 20 higher in
// y. Card 13 at rest: column 1 gives x = -386 + 252 = -134, row 1 gives y = -133 + 20 = -113, and
// 13 % 3 = 1 gives rotation -0.1.
SceneTransform Place(int k, bool other)
{
    SceneTransform t;
    t.x = -386.0f + 252.0f * (k % 4) + (other ? 60.0f : 0.0f);
    t.y = (k / 4 % 2 == 0 ? 85.0f : -133.0f) + (k >= 8 ? 20.0f : 0.0f);
    t.z = SceneDepth;
    t.rotation = other ? 0.3f : -0.1f * (k % 3);
    return t;
}

int Create()
{
    ScreenCreated[ScreenBrowse] = 1;
    ScreenVertexArrays[ScreenBrowse] = Vertices;
    for (int k = 0; k < CardCount; ++k) {
        // Every card has the same 232 x 225 rectangle, and its key alone sets it apart. The
        // texture coordinates stop at 232/256 and 225/256, the part of a 256 x 256 texture that
        // such a picture covers.
        WriteRectQuad(&Vertices[4 * k], RECT{396, 188, 628, 413}, 232.0f / 256, 225.0f / 256);
        WriteQuadIndices(&Indices[6 * k], static_cast<WORD>(4 * k));
    }
    // The arrays must be filled before this call, which hands them over for the buffers.
    Buffers.Create(Vertices, 4 * CardCount, Indices, 6 * CardCount);
    const BitmapPtr card = LoadImageResourceOrFile(L"File_ItemShade.png", InstanceHandle);
    for (int k = 0; k < CardCount; ++k) {
        SetupImageItem(Cards[k], 1, L"card", ScreenBrowse, MaterialAllWhite, 4 * k, 6 * k, ComposeWorld);
        Cards[k].draw = DrawPlainItem;
        Cards[k].textures[0] = CreateTextureFromBitmap(card.get());
        Cards[k].SetKey(Place(k, false));
    }
    return 0;
}

int Render(float elapsed)
{
    DrawBenchFrame(Buffers, [elapsed] {
        for (int k = 0; k < CardCount; ++k) {
            Cards[k].Draw(elapsed);
            // A single key left means the card has no move under way, so it is sent to whichever
            // end it is not at. The exact comparison of x works because both ends come from Place
            // with the same arithmetic.
            if (Animate && Cards[k].keys.size() == 1)
                Cards[k].AddKey(Place(k, Cards[k].keys[0].transform.x != Place(k, true).x), nullptr);
        }
    });
    return 0;
}

void Destroy()
{
    for (CSceneItem& card : Cards)
        card.Release();
    Buffers.Reset();
}

// CPU and wall milliseconds per frame over the frames (after a few to warm up).
void Measure(const char* name, int frames)
{
    // Ten uncounted frames keep first-use costs out of the averages.
    for (int i = 0; i < 10; ++i)
        RenderFrame(0.015f);
    const double cpuStart = ProcessCpuMs();
    const double start = NowMs();
    for (int i = 0; i < frames; ++i)
        RenderFrame(0.015f);
    const double wall = (NowMs() - start) / frames;
    const double cpu = (ProcessCpuMs() - cpuStart) / frames;
    std::printf("%s_frame_cpu: %.2f ms\n%s_frame_wall: %.2f ms\n", name, cpu, name, wall);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 2)
        return BenchUsage("scene_bench PICTOVA_EXE");
    const BenchProgram program(argv[1]);
    InstallEmptyScreens();
    ScreenTable.create[ScreenBrowse] = Create;
    ScreenTable.render[ScreenBrowse] = Render;
    ScreenTable.destroy[ScreenBrowse] = Destroy;
    if (!program.ok())
        return BenchFailed("scene_bench", "cannot load the program's resources from Pictova.exe");
    if (!InitScene())
        return BenchFailed("scene_bench", "the 3-D scene did not start (InitScene)");
    ShowWindow(RenderWindow, SW_SHOW);
    Measure("scene_idle_16_cards", 200);
    // Set only after the idle run, since Render would otherwise give the resting cards moves.
    Animate = true;
    // The first moves are queued here because Render adds a key only after drawing a card; without
    // them the first frame would still show the cards at rest.
    for (int k = 0; k < CardCount; ++k)
        Cards[k].AddKey(Place(k, true), nullptr);
    Measure("scene_animated_16_cards", 200);
    std::printf("scene_frame_budget: %u ms\n", FrameTimerMs);
    CloseScene();
    return 0;
}
