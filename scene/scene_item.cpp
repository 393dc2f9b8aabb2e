/*
 * Moves items along a queue of keys: the front key is where the item is, the second where it is
 * heading, and arriving drops the front one. Draw runs a frame through the item's draw callback,
 * for which BeginFrame supplies the blended transform and EndFrame the finished flag; a true
 * result makes Draw pop the key. Adding a key marks the earlier ones moving and leaves the new one
 * at rest, so a chain plays leg by leg and stops at its end. BeginFrame also raises the flag
 * shared by all items that TakeItemsMoved reads and clears.
 */
#include "scene/scene_item.h"

#include <algorithm>
#include <utility>

#include "foundation/shell_state.h"

SceneVertex* ScreenVertexArrays[ScreenCount] = {};
SceneVertex* PathBarVertices = nullptr;
BookVertex* BookVertices = nullptr;

namespace {

constexpr float Pi = 3.1415927f;
constexpr float TwoPi = 6.2831855f;

// GUI thread only, as every item.
bool ItemsMoved = false;

}  // namespace

bool TakeItemsMoved() { return std::exchange(ItemsMoved, false); }

// D3DX matrices apply from left to right, so the scaling comes last and stretches the position
// too: at x 10 with scale 2 the centre lands at 20.
void ComposeWorldNoRotation(D3DXMATRIX* world, D3DXMATRIX centre, D3DXMATRIX position, D3DXMATRIX scaling,
                            D3DXMATRIX, const SceneTransform*)
{
    *world = centre * position * scaling;
}

// Scaling and rotation come before the position, so they act about the item's centre and leave its
// place alone.
void ComposeWorld(D3DXMATRIX* world, D3DXMATRIX centre, D3DXMATRIX position, D3DXMATRIX scaling, D3DXMATRIX rotation,
                  const SceneTransform*)
{
    *world = centre * scaling * rotation * position;
}

// Builds its scaling from the current transform instead of the matrix passed in: sx and sy shape
// the quad about its centre, while sz is a uniform zoom after the position and so moves the item
// as well. With sz 2, an item at x 10 lands at 20.
void ComposeWorldZoomed(D3DXMATRIX* world, D3DXMATRIX centre, D3DXMATRIX position, D3DXMATRIX, D3DXMATRIX rotation,
                        const SceneTransform* current)
{
    D3DXMATRIX flat;
    D3DXMatrixScaling(&flat, current->sx, current->sy, 1.0f);
    D3DXMATRIX zoom;
    D3DXMatrixScaling(&zoom, current->sz, current->sz, current->sz);
    *world = centre * flat * rotation * position * zoom;
}

// From 10 to 20 at t 0.25 gives 7.5 + 5 = 12.5. The clamp makes a late frame land on the target,
// not beyond it. Rotation is blended as a plain number, not the shorter way round: 3 to -3 passes
// through 0.
SceneTransform BlendTransforms(const SceneTransform& a, const SceneTransform& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    const auto mix = [t](float from, float to) { return from * (1.0f - t) + to * t; };
    SceneTransform out = a;
    out.x = mix(a.x, b.x);
    out.y = mix(a.y, b.y);
    out.z = mix(a.z, b.z);
    out.sx = mix(a.sx, b.sx);
    out.sy = mix(a.sy, b.sy);
    out.sz = mix(a.sz, b.sz);
    out.rotation = mix(a.rotation, b.rotation);
    return out;
}

// A single step suffices within three pi either way: 4.0 becomes about -2.28, but 10 becomes about
// 3.72, still above pi.
float RestRotation(float rotation)
{
    if (rotation < -Pi)
        return rotation + TwoPi;
    if (rotation > Pi)
        return rotation - TwoPi;
    return rotation;
}

D3DMATERIAL9 ItemMaterial(D3DMATERIAL9 material)
{
    material.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Diffuse.a = 1.0f;
    return material;
}

CSceneItem::CSceneItem() { Init(); }

CSceneItem::~CSceneItem()
{
    Release();
    FreeKeys();  // at program end the keys go whatever the device's state
}

void CSceneItem::Init()
{
    label.clear();
    FreeKeys();
    imageName.clear();
    entryIndex = -1;
    secondIndex = -1;
    textures = {};
    textureState = 1;
    spare[0] = spare[1] = 0;
    firstVertex = 0;
    startIndex = 0;
    primitiveCount = 2;
    ownerScreen = 0;
    controlIndex = -1;
    elapsed = 0;
    duration = 0.5f;
    visible = 1;
    showFrame = 1;
    draw = nullptr;
}

void CSceneItem::Release()
{
    if (!DeviceLost)
        FreeKeys();
    for (ComPtr<IDirect3DTexture9>& texture : textures)
        texture.reset();
}

void CSceneItem::AddKey(SceneTransform transform, KeyCallback callback)
{
    // The first key is a starting place that nothing travels toward, so its callback is dropped.
    if (keys.empty()) {
        keys.push_back({transform, nullptr});
        return;
    }
    for (CSceneKey& key : keys)
        key.transform.moving = 1;
    transform.moving = 0;
    keys.push_back({transform, callback});
}

// The offset counts from the last queued key, not from where the item is now. Places and rotation
// add while scales multiply: x 10, sx 1.5 with a delta of x 5, sx 2 gives 15 and 3. Without a key
// there is nothing to start from, so nothing is added.
void CSceneItem::AddKeyOffset(KeyCallback callback, SceneTransform delta)
{
    if (keys.empty())
        return;
    SceneTransform next = keys.back().transform;
    next.x += delta.x;
    next.y += delta.y;
    next.z += delta.z;
    next.rotation += delta.rotation;
    next.sx *= delta.sx;
    next.sy *= delta.sy;
    next.sz *= delta.sz;
    next.moving = 0;
    for (CSceneKey& key : keys)
        key.transform.moving = 1;
    keys.push_back({next, callback});
}

void CSceneItem::OffsetKey(const SceneTransform* delta)
{
    if (keys.empty() || !delta)
        return;
    SceneTransform& current = keys.front().transform;
    current.x += delta->x;
    current.y += delta->y;
    current.z += delta->z;
    current.rotation += delta->rotation;
    current.sx *= delta->sx;
    current.sy *= delta->sy;
    current.sz *= delta->sz;
    // Holds the item at this key even if later keys wait; the next AddKey marks it moving again.
    current.moving = 0;
}

void CSceneItem::SetKey(SceneTransform transform)
{
    if (keys.empty()) {
        keys.push_back({transform, nullptr});
        return;
    }
    keys.front().transform = transform;
    keys.resize(1);
}

// Gives the key the current leg starts from, not the blended place on screen; without a key, out
// stays untouched.
void CSceneItem::GetKey(SceneTransform* out) const
{
    if (!keys.empty() && out)
        *out = keys.front().transform;
}

void CSceneItem::PopKey()
{
    if (!keys.empty())
        keys.erase(keys.begin());
}

bool CSceneItem::Draw(float frameSeconds)
{
    // A key marked moving with no key after it has no target, so the item is not drawn.
    if (!visible || keys.empty() || !draw || (keys.front().transform.moving && !NextKey()))
        return false;
    if (!draw(frameSeconds, this))
        return false;
    PopKey();
    // Brought into range at the end of the chain alone, since a change between legs would alter
    // the way to the next key. A rest at 4.71 becomes about -1.57, the same angle, so repeated
    // turns do not pile up.
    if (!keys.empty() && !NextKey())
        keys.front().transform.rotation = RestRotation(keys.front().transform.rotation);
    return true;
}

SceneTransform CSceneItem::BeginFrame(float frameSeconds)
{
    const CSceneKey* next = NextKey();
    if (next && next->callback)
        next->callback(elapsed);
    const SceneTransform& current = keys.front().transform;
    if (!current.moving || !next)
        return current;
    ItemsMoved = true;
    elapsed += frameSeconds;
    // A duration of 0 or less jumps to the target instead of dividing by it; 0.125 s of 0.5 s
    // gives t 0.25.
    return BlendTransforms(current, next->transform, duration > 0 ? elapsed / duration : 1.0f);
}

bool CSceneItem::EndFrame()
{
    const CSceneKey* next = NextKey();
    bool finished = false;
    // The arrived key stays in place here, so next is still valid for the callback below; Draw
    // pops it afterwards. Time beyond the duration is discarded, and the next leg starts from 0.
    if (!keys.empty() && keys.front().transform.moving && next && elapsed >= duration) {
        elapsed = 0;
        finished = true;
    }
    if (next && next->callback)
        next->callback(0.0f);
    return finished;
}

CSceneItem& CSceneItem::CopyFrom(const CSceneItem& source)
{
    if (&source == this)
        return *this;
    // Just the current key comes over, without its callback; the source's queued keys do not. The
    // target also keeps its own label, timing, control index and textures 1 to 3.
    if (source.keys.empty())
        FreeKeys();
    else
        keys.assign(1, {source.keys.front().transform, nullptr});
    material = ItemMaterial(source.material);
    imageName.clear();
    textures[0] = source.textures[0];
    entryIndex = source.entryIndex;
    firstVertex = source.firstVertex;
    startIndex = source.startIndex;
    compose = source.compose;
    draw = source.draw;
    ownerScreen = source.ownerScreen;
    visible = source.visible;
    secondIndex = source.secondIndex;
    primitiveCount = source.primitiveCount;
    return *this;
}

// Queues two legs through a middle place, so the whole move takes twice the duration. With shown y
// 100, sx 1 and hidden y 0, sx 0.2, both directions pass through y 100, sx 0.2.
void MoveSubmenuItem(CSceneItem& item, const SceneTransform& shown, const SceneTransform& hidden, bool show)
{
    SceneTransform between = show ? hidden : shown;
    if (show) {
        between.y = shown.y;
    } else {
        between.sx = hidden.sx;
        between.sy = hidden.sy;
    }
    item.AddKey(between, nullptr);
    item.AddKey(show ? shown : hidden, nullptr);
}

void MoveWithBar(CSceneItem& item, const SceneTransform& target)
{
    // Draw skips a hidden item and never pops its keys, so adding keys here would pile up moves
    // that all play once it shows.
    if (item.visible)
        item.AddKey(target, nullptr);
    else
        item.SetKey(target);
}
