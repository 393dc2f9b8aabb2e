/*
 * Fills the vertex and index arrays for a change between two photos and decides, frame by frame,
 * how far the change has come. The iris and mosaic writers take their size from the current
 * photo's quad in the same array, so that quad must be written before them. Progress is held by
 * the caller and passed in as counters and flags; the only state kept here is the random
 * generator's.
 */
#include "viewer/slideshow_effects.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/win_handles.h"
#include "scene/render_window.h"
#include "scene/scene_resources.h"
#include "scene/screen_table.h"

namespace {

constexpr float ScreenWidth = 1024.0f;
constexpr float ScreenHeight = 600.0f;
// Has to stay 1 / MosaicColumns, or a row of tiles no longer spans the photo's width.
constexpr float TileShare = 0.05f;  // 20 x 20 tiles

unsigned RandomState = 1;

// The width and height of the current photo's quad.
void PhotoQuadSize(const SceneVertex* vertices, float& width, float& height)
{
    // Relies on the corner order bottom left, top left, top right, bottom right, with y pointing
    // up; another order would give zero or negative sizes.
    const SceneVertex* quad = vertices + CurrentPhotoFirstVertex;
    width = quad[2].x - quad[1].x;
    height = quad[1].y - quad[0].y;
}

}  // namespace

// The part of a power-of-two texture side that n pixels fill: 600 needs a side of 1024, giving
// about 0.586, and 1024 gives 1. Anything above 1024 also gives 1.
float TextureExtent(int n)
{
    for (int side = 1; side <= 1024; side *= 2)
        if (side >= n)
            return static_cast<float>(n) / side;
    return 1.0f;
}

void WritePhotoQuads(SceneVertex* vertices)
{
    const float u = TextureExtent(1024);
    const float v = TextureExtent(600);
    for (const int first : {OutgoingPhotoFirstVertex, CurrentPhotoFirstVertex}) {
        SceneVertex* quad = vertices + first;
        // v grows downwards while y grows upwards, so the bottom corners carry v and the top ones
        // 0.
        quad[0] = {-512, -300, SceneDepth, 0, v};
        quad[1] = {-512, 300, SceneDepth, 0, 0};
        quad[2] = {512, 300, SceneDepth, u, 0};
        quad[3] = {512, -300, SceneDepth, u, v};
    }
}

void WriteIrisVertices(SceneVertex* vertices)
{
    float width = 0, height = 0;
    PhotoQuadSize(vertices, width, height);
    const float u = TextureExtent(static_cast<int>(width));
    const float v = TextureExtent(static_cast<int>(height));
    vertices[IrisCentreVertex] = {0, 0, SceneDepth, 0.5f * u, 0.5f * v};
    for (int ring = 1; ring <= IrisRingCount; ++ring) {
        const float radius = ring * IrisRingRadius;
        for (int k = 0; k < IrisRingSteps; ++k) {
            const float angle = k * IrisStepRadians;
            const float x = std::cos(angle) * radius;
            const float y = std::sin(angle) * radius;
            // Maps the position linearly onto the photo, so the picture stays still as the circle
            // grows. Ring points beyond the photo's edge get coordinates outside 0 to u or v.
            vertices[IrisFirstRingVertex + IrisRingSteps * (ring - 1) + k] = {
                x, y, SceneDepth, (x + width / 2) / width * u, (height / 2 - y) / height * v};
        }
    }
}

void WriteMosaicVertices(SceneVertex* vertices)
{
    float width = 0, height = 0;
    PhotoQuadSize(vertices, width, height);
    const float u = TextureExtent(static_cast<int>(width));
    const float v = TextureExtent(static_cast<int>(height));
    const float tileWidth = width * TileShare;
    const float tileHeight = height * TileShare;
    for (int k = 0; k < MosaicTileCount; ++k) {
        const int row = k / MosaicColumns;
        const int column = k % MosaicColumns;
        // Both edges come from the column number, so a tile's right edge is computed just as its
        // neighbour's left one. At 1024 x 600, tile 0 runs from x -512 to -460.8 and from y 300
        // down to 270.
        const float left = column * tileWidth - width / 2;
        const float right = (column + 1) * tileWidth - width / 2;
        const float top = height / 2 - row * tileHeight;
        const float bottom = height / 2 - (row + 1) * tileHeight;
        const float u0 = column * TileShare * u, u1 = (column + 1) * TileShare * u;
        const float v0 = row * TileShare * v, v1 = (row + 1) * TileShare * v;
        SceneVertex* quad = vertices + TileFirstVertex + 4 * k;
        quad[0] = {left, bottom, SceneDepth, u0, v1};
        quad[1] = {left, top, SceneDepth, u0, v0};
        quad[2] = {right, top, SceneDepth, u1, v0};
        quad[3] = {right, bottom, SceneDepth, u1, v1};
    }
}

void WriteSlideshowIndices(WORD* indices)
{
    for (int q = 0; q < MosaicTileCount; ++q)
        WriteQuadIndices(indices + 6 * q, static_cast<WORD>(4 * q));
    WriteQuadIndices(indices + PhotoFirstIndex, OutgoingPhotoFirstVertex);
    WriteQuadIndices(indices + PhotoFirstIndex + 6, CurrentPhotoFirstVertex);
    for (int c = 0; c < SlideshowControlCount; ++c)
        WriteQuadIndices(indices + ControlFirstIndex + 6 * c, static_cast<WORD>(ControlFirstVertex + 4 * c));
    for (int ring = 1; ring <= IrisRingCount; ++ring) {
        WORD* fan = indices + IrisFirstIndex + IrisIndicesPerRing * (ring - 1);
        const int first = IrisFirstRingVertex + IrisRingSteps * (ring - 1);
        for (int k = 0; k < IrisRingSteps; ++k) {
            const int next = (k + 1) % IrisRingSteps;  // the last triangle closes the ring
            // Each ring's triangles start at the centre, so one ring's indices cover the whole
            // disc out to its radius. Centre, next, current runs clockwise, as the quads' corners
            // do.
            fan[3 * k] = IrisCentreVertex;
            fan[3 * k + 1] = static_cast<WORD>(first + next);
            fan[3 * k + 2] = static_cast<WORD>(first + k);
        }
    }
}

void SeedSlideshowRandom(unsigned seed) { RandomState = seed; }

int SlideshowRandom()
{
    // Unsigned overflow wraps, which the generator depends on. Seed 1 gives 41 first; results stay
    // within 0 to 32767.
    RandomState = RandomState * 214013u + 2531011u;
    return static_cast<int>((RandomState >> 16) & 0x7FFF);
}

void ShuffleTileOrder(int order[MosaicTileCount], int (*random)())
{
    for (int k = 0; k < MosaicTileCount; ++k)
        order[k] = k;
    // Position k swaps only with itself or a later one, so the order stays a permutation. random
    // must not return a negative number, or the index could fall before k.
    for (int k = 0; k < MosaicTileCount; ++k)
        std::swap(order[k], order[k + random() % (MosaicTileCount - k)]);
}

TransitionKind TransitionForEffect(DWORD effectId, int (*random)())
{
    switch (effectId) {
    case 27: return TransitionPush;
    case 28: return TransitionIris;
    case 29: return TransitionMosaic;
    case 30: return static_cast<TransitionKind>(random() % TransitionKindCount);
    default: return TransitionCut;
    }
}

// Effect 30 waits for every kind, since the id does not tell which one was drawn; the kinds not
// played must therefore be marked done too. Unknown ids count as finished at once.
bool TransitionFinished(DWORD effectId, const TransitionFlags& flags, bool photosMoving)
{
    switch (effectId) {
    case 26: return flags.done[TransitionCut] != 0;
    case 27: return !photosMoving;
    case 28: return flags.done[TransitionIris] != 0;
    case 29: return flags.done[TransitionMosaic] != 0;
    case 30:
        return !photosMoving && flags.done[TransitionIris] && flags.done[TransitionMosaic] &&
               flags.done[TransitionCut];
    default: return true;
    }
}

bool TransitionInProgress(const TransitionFlags& flags)
{
    // Iris and mosaic count only once running, but push and cut count whenever their done flag is
    // clear, so those two flags must be set while idle.
    return (flags.running[TransitionIris] && !flags.done[TransitionIris]) ||
           (flags.running[TransitionMosaic] && !flags.done[TransitionMosaic]) || !flags.done[TransitionPush] ||
           !flags.done[TransitionCut];
}

PushOffsets PushOffsetsFor(bool forward)
{
    return forward ? PushOffsets{-ScreenWidth, ScreenWidth} : PushOffsets{ScreenWidth, -ScreenWidth};
}

IrisFrame StepIris(int counter)
{
    if (counter >= IrisRingCount)
        return {false, 0, IrisRingCount};
    // Rings are numbered from 1: counter 0 starts at ring 1. Passing the last value back as the
    // counter continues without a gap, and the minimum cuts the final step short.
    return {true, counter + 1, std::min(counter + RingsPerFrame, IrisRingCount)};
}

MosaicFrame StepMosaic(int shown)
{
    if (shown >= MosaicTileCount)
        return {false, MosaicTileCount, MosaicTileCount};
    // Unlike the iris, the start is the count already shown, which is also the zero-based position
    // of the next tile.
    return {true, shown, std::min(shown + TilesPerFrame, MosaicTileCount)};
}

