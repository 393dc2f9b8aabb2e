// The slideshow's transitions as the screen runs them: the photo hand-over between the items,
// the start of each transition, one frame of the running one, and the Render slot. The
// geometry and the per-frame steps they use are slideshow_effects'. GUI thread only.
#include <cmath>
#include <utility>

#include "foundation/program_messages.h"
#include "scene/draw_callbacks.h"
#include "scene/render_window.h"
#include "scene/scene_resources.h"
#include "scene/screen_table.h"
#include "viewer/screen_slideshow.h"
#include "viewer/slideshow_effects.h"
#include "viewer/slideshow_state.h"

namespace SlideshowScreen {

namespace {

// A photo moved this far to the right is out of sight.
constexpr float OffScreen = 1024.0f;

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

SceneTransform OutgoingRest = RestTransform();
SceneTransform CurrentRest = RestTransform();

bool CurrentKeyMoving(const CSceneItem& item) { return item.HasKey() && item.keys.front().transform.moving; }

// The photo of one item passes to another, with its entry and size.
void HandPhotoOver(CSceneItem& to, CSceneItem& from)
{
    to.textures[0] = std::move(from.textures[0]);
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
    RenderDevice->SetTexture(0, CurrentPhoto.textures[0].get());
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

// After the end of a forward change: the delay starts and the photo after the new one is asked
// of the background loader, once. False when no photo is left to show.
bool EndOfTransition()
{
    if (Show.preloaded || Show.preloadAsked || !Show.forward || Show.exhausted)
        return true;
    SlideshowPlatform.setTimer(SlideshowDelayTimerId, Show.delayMs);
    AskNextPhoto();
    return !Show.exhausted;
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
    // A photo still being made for the change before is no longer awaited.
    Show.ForgetAskedPhoto();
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
    OutgoingPhoto.SetKey(Shifted(OutgoingRest, OffScreen));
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
        SetupUntransformedItem(tile, MaterialAllWhite, TileFirstVertex + 4 * k, 6 * k);
        const SceneVertex* quad = Vertices + tile.firstVertex;
        SceneTransform centre = RestTransform();
        centre.x = (quad[0].x + quad[2].x) / 2;
        centre.y = (quad[0].y + quad[1].y) / 2;
        tile.SetKey(centre);
        tile.textures[0] = CurrentPhoto.textures[0];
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
