// What the nine screens share once the Direct3D device exists: the scene materials, fonts and
// sprite, the icon textures, the projection and render states, and the pile order.
#pragma once

#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>

#include "foundation/win_handles.h"

// The depth of flat items: at this distance one scene unit is one pixel.
constexpr float CameraDistance = 300.0f;

// The nine scene materials (power 2; grey is 128/255).
extern const D3DMATERIAL9 MaterialWhite;
extern const D3DMATERIAL9 MaterialBlack;
extern const D3DMATERIAL9 MaterialRed;
extern const D3DMATERIAL9 MaterialGreen;
extern const D3DMATERIAL9 MaterialBlue;
extern const D3DMATERIAL9 MaterialYellow;
extern const D3DMATERIAL9 MaterialGrey;
extern const D3DMATERIAL9 MaterialAllWhite;  // emissive white: drawn at full brightness
extern const D3DMATERIAL9 MaterialAllGrey;   // marks an entry that is in the selection tray

// The four scene fonts (heights 17, 24 and 18, then the 24-pixel font measured through GDI+)
// and the sprite they draw through; null when their creation failed.
extern ComPtr<ID3DXFont> SceneFonts[4];
extern ComPtr<ID3DXSprite> SceneSprite;

// The fourteen placeholder pictures of the list's entries: 0 drive, 1 folder, 6 card shadow,
// 9 current-entry frame, 10 My Documents, 11 Desktop, 12 My Pictures, 13 PDF.
struct IconEntry {
    const wchar_t* path;  // the skin image's name
    unsigned kind;
    ComPtr<IDirect3DTexture9> texture{};
    int imageWidth = 0;  // of the image the texture was made from; 0 without texture
    int imageHeight = 0;
    BYTE needsLoad = 1;
};
constexpr int IconEntryCount = 14;
extern IconEntry IconEntries[IconEntryCount];
// Makes the entry's texture from its skin image unless it already has one.
void LoadIconEntryTexture(int index);
void ReleaseIconEntryTexture(IconEntry& entry);

// The order in which the browse screen stacks its piles, bottom first.
extern int PileOrder[8];
// 0 ... 7 shuffled by Fisher-Yates with the given generator (the C library's rand, unseeded,
// so the order is the same at every start).
void ShufflePileOrder(int order[8], int (*random)());

// Fonts and sprite: made by Setup, released by CleanupScene, and told about a device reset.
void CreateSceneFonts(HWND surface, const wchar_t* faceName);
void ReleaseSceneFonts();
void SceneFontsOnLostDevice();
void SceneFontsOnResetDevice();

// Sampler, projection, texture stage and blending that every screen draws with. A device reset
// forgets them, so the frame loop sets them again after every reset.
void ApplySharedSceneState(IDirect3DDevice9* device);
// Alpha from the texture, blended source alpha over inverse source alpha.
void ApplyTextureAlphaBlending(IDirect3DDevice9* device);
// The projection: vertical field of view pi/2, aspect 1024/600, near 1, far 2 x CameraDistance.
D3DXMATRIX SceneProjection();
