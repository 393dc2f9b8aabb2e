// The slideshow's transitions (cut, push, iris, mosaic and random); its paced Present is
// scene/present_pacing.h.
//
// The geometry and the per-frame steps are plain functions over arrays and counters, so that
// they run without a device and know nothing of the screen; the screen's transitions
// (slideshow_transitions.cpp) only draw what they give. GUI thread only.
#pragma once

#include <windows.h>
#include <d3d9.h>

#include "scene/present_pacing.h"
#include "scene/scene_item.h"

// The screen's single vertex and index arrays.
constexpr int SlideshowVertexCount = 4049;
constexpr int SlideshowIndexCount = 9528;
constexpr int MosaicTileCount = 400;
constexpr int MosaicColumns = 20;
constexpr int IrisRingCount = 64;
constexpr int IrisRingSteps = 36;
constexpr int TileFirstVertex = 0;
constexpr int OutgoingPhotoFirstVertex = 1600;
constexpr int CurrentPhotoFirstVertex = 1604;
constexpr int ControlFirstVertex = 1608;
constexpr int SlideshowControlCount = 34;  // one quad each, up to the iris
constexpr int IrisCentreVertex = 1744;
static_assert(ControlFirstVertex + 4 * SlideshowControlCount == IrisCentreVertex, "the controls' quads");
constexpr int IrisFirstRingVertex = 1745;
constexpr int PhotoFirstIndex = 2400;
constexpr int ControlFirstIndex = 2412;
constexpr int IrisFirstIndex = 2616;
constexpr int IrisIndicesPerRing = 3 * IrisRingSteps;
constexpr float IrisRingRadius = 9.271875f;   // ring 64 reaches the screen's corners
constexpr float IrisStepRadians = 0.17453294f;  // 10 degrees
constexpr int TilesPerFrame = 4;
constexpr int RingsPerFrame = 1;
// Push moves are drawn with this fixed step whatever the frame time, so a 1.5 s move takes
// 150 frames.
constexpr float PushFrameSeconds = 0.01f;
constexpr float PhotoMoveSeconds = 1.5f;

// The photo's share of its texture along one side: n over the smallest power of two from 1 to
// 1024 not below n; 1 for larger sides.
float TextureExtent(int n);

// The vertices of the two full-screen photo quads, the iris (centre and rings) and the tiles.
void WritePhotoQuads(SceneVertex* vertices);
void WriteIrisVertices(SceneVertex* vertices);
void WriteMosaicVertices(SceneVertex* vertices);
// The whole index array: tiles, photo quads, control quads, iris fans.
void WriteSlideshowIndices(WORD* indices);

// The generator of the mosaic order and the random effect: 0 ... 32767. The screen seeds it
// from the clock; tests seed it to replay a sequence.
void SeedSlideshowRandom(unsigned seed);
int SlideshowRandom();
// The identity order shuffled: entry k swaps with entry k + (r mod (400 - k)).
void ShuffleTileOrder(int order[MosaicTileCount], int (*random)());

// The four transitions; random picks one of them for each photo change.
enum TransitionKind : int { TransitionCut = 0, TransitionPush = 1, TransitionIris = 2, TransitionMosaic = 3 };
constexpr int TransitionKindCount = 4;
// The transition of an effect id (26 cut, 27 push, 28 iris, 29 mosaic, 30 random, other ids
// cut); random draws from the generator.
TransitionKind TransitionForEffect(DWORD effectId, int (*random)());

struct TransitionFlags {
    BYTE running[TransitionKindCount] = {1, 0, 0, 0};
    BYTE done[TransitionKindCount] = {1, 1, 1, 1};
};
// Whether the transition of the effect has finished, so that the next may start. The push
// and random ask whether a photo item is still moving.
bool TransitionFinished(DWORD effectId, const TransitionFlags& flags, bool photosMoving);
// Whether a change in progress keeps the delay timer from starting the next one.
bool TransitionInProgress(const TransitionFlags& flags);

// Where the push sends the outgoing photo and brings the current one from (x offsets).
struct PushOffsets {
    float outgoingTarget;
    float currentStart;
};
PushOffsets PushOffsetsFor(bool forward);

// One frame of the iris and of the mosaic: what to draw, and the counter afterwards.
struct IrisFrame {
    bool drawRing;  // else the iris is over: done, draw the plain new photo
    int ring;       // 1 ... 64, the disc drawn this frame
    int nextCounter;
};
IrisFrame StepIris(int counter);
struct MosaicFrame {
    bool drawTiles;  // else the mosaic is over
    int tilesDrawn;  // the first tilesDrawn entries of the order
    int nextShown;
};
MosaicFrame StepMosaic(int shown);

