#include "viewer/slideshow_effects.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/win_handles.h"
#include "scene/render_window.h"
#include "scene/scene_resources.h"
#include "viewer/screen_slideshow.h"
#include "viewer/slideshow_state.h"

ScanLineWindow PresentScanLines{100, 150};
DWORD PowerMode = 0;

namespace {

constexpr float ScreenWidth = 1024.0f;
constexpr float ScreenHeight = 600.0f;
constexpr float TileShare = 0.05f;  // 20 x 20 tiles

unsigned RandomState = 1;

SceneTransform RestTransform()
{
    SceneTransform rest;
    rest.z = SceneDepth;
    return rest;
}

SceneTransform Shifted(SceneTransform transform, float dx)
{
    transform.x += dx;
    return transform;
}

// The width and height of the current photo's quad.
void PhotoQuadSize(const SceneVertex* vertices, float& width, float& height)
{
    const SceneVertex* quad = vertices + CurrentPhotoFirstVertex;
    width = quad[2].x - quad[1].x;
    height = quad[1].y - quad[0].y;
}

}  // namespace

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
    for (int c = 0; c < SlideshowScreen::ControlCount; ++c)
        WriteQuadIndices(indices + ControlFirstIndex + 6 * c, static_cast<WORD>(ControlFirstVertex + 4 * c));
    for (int ring = 1; ring <= IrisRingCount; ++ring) {
        WORD* fan = indices + IrisFirstIndex + IrisIndicesPerRing * (ring - 1);
        const int first = IrisFirstRingVertex + IrisRingSteps * (ring - 1);
        for (int k = 0; k < IrisRingSteps; ++k) {
            const int next = (k + 1) % IrisRingSteps;  // the last triangle closes the ring
            fan[3 * k] = IrisCentreVertex;
            fan[3 * k + 1] = static_cast<WORD>(first + next);
            fan[3 * k + 2] = static_cast<WORD>(first + k);
        }
    }
}

void SeedSlideshowRandom(unsigned seed) { RandomState = seed; }

int SlideshowRandom()
{
    RandomState = RandomState * 214013u + 2531011u;
    return static_cast<int>((RandomState >> 16) & 0x7FFF);
}

void ShuffleTileOrder(int order[MosaicTileCount], int (*random)())
{
    for (int k = 0; k < MosaicTileCount; ++k)
        order[k] = k;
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
    return {true, counter + 1, std::min(counter + RingsPerFrame, IrisRingCount)};
}

MosaicFrame StepMosaic(int shown)
{
    if (shown >= MosaicTileCount)
        return {false, MosaicTileCount, MosaicTileCount};
    return {true, shown, std::min(shown + TilesPerFrame, MosaicTileCount)};
}

DWORD ReadPowerMode()
{
    UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Tavo\\QivPC\\HBX", 0, KEY_QUERY_VALUE, key.put()) !=
        ERROR_SUCCESS)
        return 0;
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof value;
    // A value of another kind or length would leave part of the number unset.
    if (RegQueryValueExW(key.get(), L"SysMode", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return 0;
    return value;
}

DWORD ResolvePowerMode(DWORD sysMode, const SYSTEM_POWER_STATUS* status)
{
    if (sysMode != 153)
        return sysMode;
    if (!status)
        return 0;
    return status->ACLineStatus == 0 ? 2 : 1;
}

ScanLineWindow ScanLineWindowFor(DWORD mode, ScanLineWindow previous)
{
    switch (mode) {
    case 0: return {250, 300};
    case 1: return {250, 260};
    case 2: return {50, 60};
    default: return previous;
    }
}

void ChoosePresentScanLines(PowerStatusFn readStatus)
{
    PowerMode = ReadPowerMode();
    if (PowerMode == 153) {
        SYSTEM_POWER_STATUS status{};
        const bool known = readStatus && readStatus(&status);
        PowerMode = ResolvePowerMode(PowerMode, known ? &status : nullptr);
    }
    PresentScanLines = ScanLineWindowFor(PowerMode, PresentScanLines);
}

bool ShouldPresent(const RasterSample& sample, DWORD waitedMs, ScanLineWindow window)
{
    if (!sample.read || waitedMs > MaxPresentWaitMs)
        return true;
    return !sample.inVerticalBlank && sample.scanLine >= window.first && sample.scanLine <= window.last;
}

int WaitForScanLineWindow(RasterReadFn read, TickFn tick, ScanLineWindow window)
{
    const DWORD start = tick();
    for (int polls = 1;; ++polls) {
        const RasterSample sample = read();
        if (ShouldPresent(sample, tick() - start, window))
            return polls;
        // The windows last a fraction of a millisecond: poll without sleeping.
        YieldProcessor();
    }
}

RasterSample ReadDeviceRaster()
{
    D3DRASTER_STATUS status{};
    if (!RenderDevice || FAILED(RenderDevice->GetRasterStatus(0, &status)))
        return {false, false, 0};
    return {true, status.InVBlank != FALSE, status.ScanLine};
}

void PacedPresent()
{
    WaitForScanLineWindow(ReadDeviceRaster, GetTickCount, PresentScanLines);
    PresentScene();
}

namespace SlideshowScreen {

namespace {

SceneTransform OutgoingRest = RestTransform();
SceneTransform CurrentRest = RestTransform();

bool CurrentKeyMoving(const CSceneItem& item) { return item.HasKey() && item.keys.front().transform.moving; }

void ReleaseFirstTexture(CSceneItem& item)
{
    if (item.textures[0])
        std::exchange(item.textures[0], nullptr)->Release();
}

// The photo of one item passes to another, with its entry and size.
void HandPhotoOver(CSceneItem& to, CSceneItem& from)
{
    ReleaseFirstTexture(to);
    to.textures[0] = std::exchange(from.textures[0], nullptr);
    to.entryIndex = std::exchange(from.entryIndex, -1);
    to.spare[0] = from.spare[0];
    to.spare[1] = from.spare[1];
    if (!from.imageName.empty())
        to.imageName = from.imageName;
}

void MarkRunning(TransitionKind kind)
{
    for (int k = 0; k < TransitionKindCount; ++k)
        Show.transitions.running[k] = k == kind ? 1 : 0;
    Show.kind = kind;
}

void StartPush(bool forward)
{
    Show.transitions.done[TransitionPush] = 0;
    const PushOffsets offsets = PushOffsetsFor(forward);
    OutgoingPhoto.SetKey(OutgoingRest);
    OutgoingPhoto.AddKey(Shifted(OutgoingRest, offsets.outgoingTarget), nullptr);
    CurrentPhoto.SetKey(Shifted(CurrentRest, offsets.currentStart));
    CurrentPhoto.AddKey(CurrentRest, nullptr);
    OutgoingPhoto.elapsed = CurrentPhoto.elapsed = 0;
    MarkRunning(TransitionPush);
}

void SetRestKeys()
{
    OutgoingPhoto.SetKey(OutgoingRest);
    CurrentPhoto.SetKey(CurrentRest);
}

void DrawIrisDisc(int ring)
{
    if (!RenderDevice)
        return;
    // The world transform is the one the outgoing photo left: the identity at rest.
    RenderDevice->SetMaterial(&CurrentPhoto.material);
    RenderDevice->SetTexture(0, CurrentPhoto.textures[0]);
    RenderDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, IrisCentreVertex, (ring - 1) * IrisRingSteps + 37,
                                       IrisFirstIndex + IrisIndicesPerRing * (ring - 1), IrisRingSteps);
}

void DrawTiles(int count, float elapsed)
{
    for (int i = 0; i < count; ++i) {
        CSceneItem& tile = TileItems[Show.tileOrder[i]];
        // Taken at draw time: a device reset may have replaced the photo's texture.
        tile.textures[0] = CurrentPhoto.textures[0];
        tile.Draw(elapsed);
    }
}

// After the end of a forward change: the delay starts and the photo after the new one is
// loaded, once (the preloaded flag). False when no photo is left to show.
bool EndOfTransition()
{
    if (Show.preloaded || !Show.forward || Show.exhausted)
        return true;
    SlideshowPlatform.setTimer(SlideshowDelayTimerId, Show.delayMs);
    Show.preloaded = PreloadNeighbour(CurrentPhoto.entryIndex, true) ? 1 : 0;
    return Show.preloaded != 0;
}

void DrawControls(float elapsed)
{
    ControlItems[DelayMenu].Draw(elapsed);
    ControlItems[EffectMenu].Draw(elapsed);
    for (int c = ArrowPrevious; c <= ToolbarBackground; ++c)
        ControlItems[c].Draw(elapsed);
    for (int c = 6; c <= 21; ++c)
        ControlItems[c].Draw(elapsed);
    for (int c = 31; c <= 33; ++c)
        ControlItems[c].Draw(elapsed);
}

}  // namespace

void PrepareNextPhoto()
{
    HandPhotoOver(OutgoingPhoto, CurrentPhoto);
    if (!Show.preloaded) {
        Show.preloaded = PreloadNeighbour(OutgoingPhoto.entryIndex, Show.forward != 0) ? 1 : 0;
        if (!Show.preloaded) {
            CurrentPhoto.spare[0] = 800;
            CurrentPhoto.spare[1] = 600;
            return;
        }
    }
    HandPhotoOver(CurrentPhoto, PreloadPhoto);
    CurrentPhoto.spare[0] = std::floor(CurrentPhoto.spare[0]);
    CurrentPhoto.spare[1] = std::floor(CurrentPhoto.spare[1]);
    OutgoingRest = RestTransform();
    CurrentRest = RestTransform();
    Show.wide = IsWidePhoto(static_cast<int>(CurrentPhoto.spare[0]), static_cast<int>(CurrentPhoto.spare[1]));
}

void StartCut()
{
    Show.transitions.done[TransitionCut] = 0;
    OutgoingPhoto.SetKey(Shifted(OutgoingRest, ScreenWidth));
    CurrentPhoto.SetKey(CurrentRest);
    MarkRunning(TransitionCut);
}

void StartPushForward() { StartPush(true); }
void StartPushBackward() { StartPush(false); }

void StartIris()
{
    Show.transitions.done[TransitionIris] = 0;
    WriteIrisVertices(Vertices);
    UpdateVertexBuffer(0, 0);
    Show.irisCounter = 0;
    MarkRunning(TransitionIris);
}

void StartMosaic()
{
    Show.transitions.done[TransitionMosaic] = 0;
    WriteMosaicVertices(Vertices);
    for (int k = 0; k < MosaicTileCount; ++k) {
        CSceneItem& tile = TileItems[k];
        tile.SetupUntransformed(MaterialAllWhite, TileFirstVertex + 4 * k, 6 * k);
        const SceneVertex* quad = Vertices + tile.firstVertex;
        SceneTransform centre = RestTransform();
        centre.x = (quad[0].x + quad[2].x) / 2;
        centre.y = (quad[0].y + quad[1].y) / 2;
        tile.SetKey(centre);
        tile.textures[0] = CurrentPhoto.textures[0];  // shared, not owned
    }
    UpdateVertexBuffer(0, 0);
    ShuffleTileOrder(Show.tileOrder, SlideshowRandom);
    Show.tilesShown = 0;
    MarkRunning(TransitionMosaic);
}

void StartRandomTransition()
{
    switch (TransitionForEffect(30, SlideshowRandom)) {
    case TransitionPush: StartPush(Show.forward != 0); break;
    case TransitionIris: StartIris(); break;
    case TransitionMosaic: StartMosaic(); break;
    default: StartCut(); break;
    }
}

void StartTransition()
{
    PrepareNextPhoto();
    switch (SlideshowEffectId) {
    case 27: StartPush(Show.forward != 0); break;
    case 28: StartIris(); break;
    case 29: StartMosaic(); break;
    case 30: StartRandomTransition(); break;
    default: StartCut(); break;
    }
}

bool CanStartTransition()
{
    const bool moving = CurrentKeyMoving(OutgoingPhoto) || CurrentKeyMoving(CurrentPhoto);
    return TransitionFinished(SlideshowEffectId, Show.transitions, moving);
}

bool AdvanceTransition(float elapsed)
{
    TransitionFlags& flags = Show.transitions;
    if (flags.running[TransitionMosaic]) {
        SetRestKeys();
        OutgoingPhoto.Draw(elapsed);
        const MosaicFrame frame = StepMosaic(Show.tilesShown);
        if (frame.drawTiles) {
            DrawTiles(frame.tilesDrawn, elapsed);
            Show.tilesShown = frame.nextShown;
            return true;
        }
        flags.done[TransitionMosaic] = 1;
        CurrentPhoto.Draw(elapsed);
        return EndOfTransition();
    }
    if (flags.running[TransitionIris]) {
        SetRestKeys();
        OutgoingPhoto.Draw(elapsed);
        const IrisFrame frame = StepIris(Show.irisCounter);
        if (frame.drawRing) {
            DrawIrisDisc(frame.ring);
            Show.irisCounter = frame.nextCounter;
            return true;
        }
        flags.done[TransitionIris] = 1;
        CurrentPhoto.Draw(elapsed);
        return EndOfTransition();
    }
    OutgoingPhoto.Draw(PushFrameSeconds);
    CurrentPhoto.Draw(PushFrameSeconds);
    if (flags.running[TransitionPush] && !CurrentKeyMoving(CurrentPhoto)) {
        flags.done[TransitionPush] = 1;
        return EndOfTransition();
    }
    if (flags.running[TransitionCut]) {
        flags.done[TransitionCut] = 1;
        return EndOfTransition();
    }
    return true;
}

bool DrawFrame(float elapsed)
{
    if (!RenderDevice)
        return false;
    RenderDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF707070, 1.0f, 0);
    if (FAILED(RenderDevice->BeginScene()))
        return false;
    if (!AdvanceTransition(elapsed)) {
        RenderDevice->EndScene();
        return false;
    }
    RenderDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    DrawControls(elapsed);
    RenderDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    RenderDevice->EndScene();
    return true;
}

int Render(float elapsed)
{
    if (!RenderDevice)
        return 1;
    if (DrawFrame(elapsed))
        PacedPresent();
    return 1;
}

}  // namespace SlideshowScreen
