// The slideshow's transitions as the screen runs them: the photo hand-over between the items,
// the start of each transition, one frame of the running one, and the Render slot. The
// geometry and the per-frame steps they use are slideshow_effects'. GUI thread only.
#include <cmath>
#include <utility>

#include "foundation/program_messages.h"
#include "foundation/test_seams.h"
#include "scene/draw_callbacks.h"
#include "scene/render_window.h"
#include "scene/scene_resources.h"
#include "scene/screen_table.h"
#include "viewer/screen_slideshow.h"
#include "viewer/slideshow_effects.h"

namespace SlideshowScreen {

SceneTransform PhotoRestTransform()
{
    SceneTransform rest;
    rest.z = SceneDepth;
    return rest;
}

namespace {

// A photo moved this far to the right is out of sight.
constexpr float OffScreen = 1024.0f;

SceneTransform Shifted(SceneTransform transform, float dx)
{
    transform.x += dx;
    return transform;
}

// HasKey is asked first because front() needs a non-empty list; an item without keys counts as at
// rest.
bool CurrentKeyMoving(const CSceneItem& item) { return item.HasKey() && item.keys.front().transform.moving; }

// The photo of one item passes to another, with its entry and size.
void HandPhotoOver(CSceneItem& to, CSceneItem& from)
{
    // Moving leaves the giving item without a texture, and its entry becomes -1, so one photo is
    // never held by two items. The size is copied, and an empty name leaves the receiver's old one
    // in place.
    to.textures[0] = std::move(from.textures[0]);
    to.entryIndex = std::exchange(from.entryIndex, -1);
    to.spare[0] = from.spare[0];
    to.spare[1] = from.spare[1];
    if (!from.imageName.empty())
        to.imageName = from.imageName;
}

// Exactly one running flag is set afterwards. The done flags are left alone: each start clears its
// own, and AdvanceTransition sets it again.
void MarkRunning(TransitionKind kind)
{
    for (int k = 0; k < TransitionKindCount; ++k)
        Slideshow.transitions.running[k] = k == kind ? 1 : 0;
    Slideshow.kind = kind;
}

void StartPush(bool forward)
{
    Slideshow.transitions.done[TransitionPush] = 0;
    const PushOffsets offsets = PushOffsetsFor(forward);
    // Each photo gets two keys, a start and a target: the outgoing one leaves its rest position,
    // while the current one starts shifted and comes to rest. SetKey must come first, since AddKey
    // appends the target.
    Slideshow.outgoingPhoto.SetKey(Slideshow.outgoingRest);
    Slideshow.outgoingPhoto.AddKey(Shifted(Slideshow.outgoingRest, offsets.outgoingTarget), nullptr);
    Slideshow.currentPhoto.SetKey(Shifted(Slideshow.currentRest, offsets.currentStart));
    Slideshow.currentPhoto.AddKey(Slideshow.currentRest, nullptr);
    Slideshow.outgoingPhoto.elapsed = Slideshow.currentPhoto.elapsed = 0;
    MarkRunning(TransitionPush);
}

// The iris and the mosaic call this on every frame, because their starts set no photo keys: after
// a cut, for example, the outgoing item would still be out of sight.
void SetRestKeys()
{
    Slideshow.outgoingPhoto.SetKey(Slideshow.outgoingRest);
    Slideshow.currentPhoto.SetKey(Slideshow.currentRest);
}

void DrawIrisDisc(int ring)
{
    if (!RenderDevice)
        return;
    // The world transform is the one the outgoing photo left: the identity at rest.
    RenderDevice->SetMaterial(&Slideshow.currentPhoto.material);
    RenderDevice->SetTexture(0, Slideshow.currentPhoto.textures[0].get());
    // Ring r uses the centre and r rings of 36 vertices: 37 for ring 1, and 63 * 36 + 37 = 2305
    // for ring 64, which ends exactly at vertex 4049. Its 36 triangles start at index 2616 + 108 *
    // (r - 1), so the last ring ends at index 9528.
    RenderDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, IrisCentreVertex, (ring - 1) * IrisRingSteps + 37,
                                       IrisFirstIndex + IrisIndicesPerRing * (ring - 1), IrisRingSteps);
}

// The target is cleared for each frame, so all tiles shown so far are drawn again, not just the
// new ones.
void DrawTiles(int count, float elapsed)
{
    for (int i = 0; i < count; ++i) {
        CSceneItem& tile = Slideshow.tileItems[Slideshow.tileOrder[i]];
        // Taken at draw time: a device reset may have replaced the photo's texture.
        tile.textures[0] = Slideshow.currentPhoto.textures[0];
        tile.Draw(elapsed);
    }
}

// After the end of a forward change: the delay starts and the photo after the new one is asked
// of the background loader, once. False when no photo is left to show.
bool EndOfTransition()
{
    // The running flag stays set after the end, so this is reached again on later frames; a photo
    // that is ready or already asked for stops it here, before the timer is set again. Backward
    // changes start neither timer nor request.
    if (Slideshow.preloaded || Slideshow.preloadAsked || !Slideshow.forward || Slideshow.exhausted)
        return true;
    Slideshow.platform.setTimer(SlideshowDelayTimerId, Slideshow.delayMs);
    AskNextPhoto();
    // Read again after the ask, which may itself find that no photo is left.
    return !Slideshow.exhausted;
}

// Called with alpha blending on, where the result depends on what is already drawn, so the groups
// keep their order.
void DrawControls(float elapsed)
{
    Slideshow.controlItems[DelayMenu].Draw(elapsed);
    Slideshow.controlItems[EffectMenu].Draw(elapsed);
    for (int c = ArrowPrevious; c <= ToolbarBackground; ++c)
        Slideshow.controlItems[c].Draw(elapsed);
    for (int c = 6; c <= 21; ++c)
        Slideshow.controlItems[c].Draw(elapsed);
    for (int c = 31; c <= 33; ++c)
        Slideshow.controlItems[c].Draw(elapsed);
}

}  // namespace

void PrepareNextPhoto()
{
    // A photo still being made for the change before is no longer awaited.
    Slideshow.ForgetAskedPhoto();
    // The photo going out of sight leaves its texture for the next photo to be copied into.
    Slideshow.spareTexture = std::move(Slideshow.outgoingPhoto.textures[0]);
    // Photos move along a chain, from preloaded to current to outgoing to spare texture. Each
    // place is emptied before the next photo enters it, so the order of these hand-overs matters.
    HandPhotoOver(Slideshow.outgoingPhoto, Slideshow.currentPhoto);
    if (!Slideshow.preloaded) {
        Slideshow.preloaded = PreloadNeighbour(Slideshow.outgoingPhoto.entryIndex, Slideshow.forward != 0) ? 1 : 0;
        if (!Slideshow.preloaded) {
            Slideshow.currentPhoto.spare[0] = 800;
            Slideshow.currentPhoto.spare[1] = 600;
            return;
        }
    }
    HandPhotoOver(Slideshow.currentPhoto, Slideshow.preloadPhoto);
    TestSeamMark(L"slide");
    Slideshow.currentPhoto.spare[0] = std::floor(Slideshow.currentPhoto.spare[0]);
    Slideshow.currentPhoto.spare[1] = std::floor(Slideshow.currentPhoto.spare[1]);
    Slideshow.outgoingRest = PhotoRestTransform();
    Slideshow.currentRest = PhotoRestTransform();
    const CSceneItem& photo = Slideshow.currentPhoto;
    Slideshow.wide = IsWidePhoto(static_cast<int>(photo.spare[0]), static_cast<int>(photo.spare[1]));
}

void StartCut()
{
    Slideshow.transitions.done[TransitionCut] = 0;
    // The shift equals the panel's width of 1024, so the outgoing photo is gone from the first
    // frame on.
    Slideshow.outgoingPhoto.SetKey(Shifted(Slideshow.outgoingRest, OffScreen));
    Slideshow.currentPhoto.SetKey(Slideshow.currentRest);
    MarkRunning(TransitionCut);
}

void StartPushForward() { StartPush(true); }
void StartPushBackward() { StartPush(false); }

void StartIris()
{
    Slideshow.transitions.done[TransitionIris] = 0;
    // The iris is written to the array first and then uploaded; the counter restarts so that the
    // first frame begins with the smallest disc.
    WriteIrisVertices(Slideshow.vertices);
    UpdateVertexBuffer(0, 0);
    Slideshow.irisCounter = 0;
    MarkRunning(TransitionIris);
}

void StartMosaic()
{
    Slideshow.transitions.done[TransitionMosaic] = 0;
    WriteMosaicVertices(Slideshow.vertices);
    for (int k = 0; k < MosaicTileCount; ++k) {
        CSceneItem& tile = Slideshow.tileItems[k];
        // Tile k owns vertices 4k to 4k + 3 and indices 6k to 6k + 5. Tile 399 ends at vertex 1599
        // and index 2399, just before the photo quads.
        SetupUntransformedItem(tile, ScreenSlideshow, MaterialAllWhite, TileFirstVertex + 4 * k, 6 * k);
        const SceneVertex* quad = Slideshow.vertices + tile.firstVertex;
        SceneTransform centre = PhotoRestTransform();
        // The tile's key sits at the middle of its quad, taken from the corners that
        // WriteMosaicVertices has just written.
        centre.x = (quad[0].x + quad[2].x) / 2;
        centre.y = (quad[0].y + quad[1].y) / 2;
        tile.SetKey(centre);
        tile.textures[0] = Slideshow.currentPhoto.textures[0];
    }
    UpdateVertexBuffer(0, 0);
    ShuffleTileOrder(Slideshow.tileOrder, SlideshowRandom);
    Slideshow.tilesShown = 0;
    MarkRunning(TransitionMosaic);
}

void StartRandomTransition()
{
    // The literal 30 asks for a draw; the chosen transition then sets its own flags, so from here
    // on it runs as if it had been selected directly.
    switch (TransitionForEffect(30, SlideshowRandom)) {
    case TransitionPush: StartPush(Slideshow.forward != 0); break;
    case TransitionIris: StartIris(); break;
    case TransitionMosaic: StartMosaic(); break;
    default: StartCut(); break;
    }
}

void StartTransition()
{
    RequestFrames();  // the frames stop between changes
    // The photos change places before any start function runs, since those read the new rest
    // positions and the current texture.
    PrepareNextPhoto();
    switch (Slideshow.effectId) {
    case 27: StartPush(Slideshow.forward != 0); break;
    case 28: StartIris(); break;
    case 29: StartMosaic(); break;
    case 30: StartRandomTransition(); break;
    default: StartCut(); break;
    }
}

bool CanStartTransition()
{
    const bool moving = CurrentKeyMoving(Slideshow.outgoingPhoto) || CurrentKeyMoving(Slideshow.currentPhoto);
    return TransitionFinished(Slideshow.effectId, Slideshow.transitions, moving);
}

// Draws one frame of the running transition and returns false when EndOfTransition finds no photo
// left. The mosaic and iris draw the new photo over the resting old one in growing parts, then
// whole; push and cut just draw both items.
bool AdvanceTransition(float elapsed)
{
    TransitionFlags& flags = Slideshow.transitions;
    if (flags.running[TransitionMosaic]) {
        SetRestKeys();
        Slideshow.outgoingPhoto.Draw(elapsed);
        const MosaicFrame frame = StepMosaic(Slideshow.tilesShown);
        if (frame.drawTiles) {
            DrawTiles(frame.tilesDrawn, elapsed);
            Slideshow.tilesShown = frame.nextShown;
            return true;
        }
        flags.done[TransitionMosaic] = 1;
        Slideshow.currentPhoto.Draw(elapsed);
        return EndOfTransition();
    }
    if (flags.running[TransitionIris]) {
        SetRestKeys();
        Slideshow.outgoingPhoto.Draw(elapsed);
        const IrisFrame frame = StepIris(Slideshow.irisCounter);
        if (frame.drawRing) {
            DrawIrisDisc(frame.ring);
            Slideshow.irisCounter = frame.nextCounter;
            return true;
        }
        flags.done[TransitionIris] = 1;
        Slideshow.currentPhoto.Draw(elapsed);
        return EndOfTransition();
    }
    Slideshow.outgoingPhoto.Draw(PushFrameSeconds);
    Slideshow.currentPhoto.Draw(PushFrameSeconds);
    // Tested after the draw, which moves the keys on, so the push ends on the very frame in which
    // the current photo comes to rest.
    if (flags.running[TransitionPush] && !CurrentKeyMoving(Slideshow.currentPhoto)) {
        flags.done[TransitionPush] = 1;
        return EndOfTransition();
    }
    if (flags.running[TransitionCut]) {
        // A cut is over after its first drawn frame.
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
        // Once BeginScene has succeeded, every way out must call EndScene, or the next BeginScene
        // fails.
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
    // A frame that was not completed is not presented, so the window keeps its last picture.
    if (DrawFrame(elapsed))
        PacedPresent();
    return 1;
}

}  // namespace SlideshowScreen
