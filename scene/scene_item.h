// Scene items: textured quads of a screen's vertex array, moved by key frames.
//
// An item holds a list of keys; while its current key is marked moving it travels linearly
// toward the next key over `duration` seconds, and when it arrives the current key is dropped.
// A compose callback turns the interpolated transform into the world matrix and a draw
// callback draws the item; draw_callbacks.h sets items up with the callbacks of their kind.
// Everything here runs on the GUI thread.
#pragma once

#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>
#include <array>
#include <string>
#include <vector>

#include "foundation/win_handles.h"
#include "scene/scene_vertex.h"
#include "scene/screen_table.h"

// Position (scene units; one unit is one pixel at z = 300), scales, rotation about z (radians)
// and whether the item moves from this key toward the next one.
struct SceneTransform {
    float x = 0, y = 0, z = 0;
    float sx = 1, sy = 1, sz = 1;
    float rotation = 0;
    BYTE moving = 0;
};

// Called while an item travels toward the key that carries it: with the seconds spent on the
// move before the item is drawn, then with 0 after it was drawn.
using KeyCallback = void (*)(float value);

struct CSceneKey {
    SceneTransform transform;
    KeyCallback callback = nullptr;
};

// For each screen its vertex array, registered by the screen's Create (null before).
extern SceneVertex* ScreenVertexArrays[ScreenCount];
// The arrays of the items that are not in a screen's array: the folder path bar's and the album
// book's (null while they do not exist).
extern SceneVertex* PathBarVertices;
extern BookVertex* BookVertices;

// Centre translation, position translation, scaling and rotation of an item, by value as the
// compose callbacks take them.
using ComposeCallback = void (*)(D3DXMATRIX* world, D3DXMATRIX centre, D3DXMATRIX position, D3DXMATRIX scaling,
                                 D3DXMATRIX rotation, const SceneTransform* current);
void ComposeWorldNoRotation(D3DXMATRIX* world, D3DXMATRIX centre, D3DXMATRIX position, D3DXMATRIX scaling,
                            D3DXMATRIX rotation, const SceneTransform* current);
void ComposeWorld(D3DXMATRIX* world, D3DXMATRIX centre, D3DXMATRIX position, D3DXMATRIX scaling,
                  D3DXMATRIX rotation, const SceneTransform* current);
void ComposeWorldZoomed(D3DXMATRIX* world, D3DXMATRIX centre, D3DXMATRIX position, D3DXMATRIX scaling,
                        D3DXMATRIX rotation, const SceneTransform* current);

struct CSceneItem;
// Draws the item; true when its move toward the next key finished in this frame.
using DrawCallback = bool (*)(float elapsed, CSceneItem* item);

// Whether any item travelled toward its next key since the last call; the call clears it. The
// frame loop asks after each frame whether to keep drawing.
bool TakeItemsMoved();

// The linear blend of the seven fields; t is clamped to 0 ... 1. The moving byte is a's.
SceneTransform BlendTransforms(const SceneTransform& a, const SceneTransform& b, float t);
// A rotation brought into range once: below -pi plus 2 pi, else above pi minus 2 pi.
float RestRotation(float rotation);
// The item's material as the setup operations store it: specular white, diffuse alpha 1.
D3DMATERIAL9 ItemMaterial(D3DMATERIAL9 material);

struct CSceneItem {
    CSceneItem();
    ~CSceneItem();
    CSceneItem(const CSceneItem&) = delete;
    CSceneItem& operator=(const CSceneItem&) = delete;

    // Back to the empty item; material and compose callback are kept.
    void Init();
    // Releases the item's textures; the keys too unless the device is lost, so that a screen can
    // drop its device objects during a reset without losing its animation.
    void Release();

    void AddKey(SceneTransform transform, KeyCallback callback);
    void AddKeyOffset(KeyCallback callback, SceneTransform delta);
    void OffsetKey(const SceneTransform* delta);
    void SetKey(SceneTransform transform);
    void GetKey(SceneTransform* out) const;
    void PopKey();
    bool HasKey() const { return !keys.empty(); }

    // Draws a visible item with its draw callback; drops the key it arrived at.
    bool Draw(float elapsed);

    CSceneItem& CopyFrom(const CSceneItem& source);

    // One frame of the move: the next key's callback with the seconds spent so far, elapsed
    // advanced while moving, and the transform to draw. Needs a key.
    SceneTransform BeginFrame(float frameSeconds);
    // After drawing: true (and elapsed back to 0) when the move finished; the next key's
    // callback is called with 0 in either case.
    bool EndFrame();

    std::wstring label;
    std::vector<CSceneKey> keys;  // keys[0] is the current key
    D3DMATERIAL9 material{};
    std::wstring imageName;
    int entryIndex = -1;
    int secondIndex = -1;
    // Each holds a reference of the item's own, also to a texture it shares with another item
    // or a list entry.
    std::array<ComPtr<IDirect3DTexture9>, 4> textures;
    int textureState = 1;
    float spare[2] = {0, 0};
    int firstVertex = 0;
    int startIndex = 0;
    int primitiveCount = 2;
    int ownerScreen = 0;
    int controlIndex = -1;
    float elapsed = 0;
    float duration = 0.5f;
    BYTE visible = 1;
    BYTE showFrame = 1;
    ComposeCallback compose = ComposeWorld;
    DrawCallback draw = nullptr;

private:
    void FreeKeys() { keys.clear(); }
    const CSceneKey* NextKey() const { return keys.size() > 1 ? &keys[1] : nullptr; }
};

// A sub-menu's move: shown, it rises small from its hidden place to its shown height and grows;
// hidden, it shrinks in place and drops.
void MoveSubmenuItem(CSceneItem& item, const SceneTransform& shown, const SceneTransform& hidden, bool show);
// A bar's button follows the bar to the target while it shows; a hidden look jumps there.
void MoveWithBar(CSceneItem& item, const SceneTransform& target);
