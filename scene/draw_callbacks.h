// The draw callbacks of scene items: one family that interpolates the item's keys, builds its
// matrices about a pivot, lets the item's compose callback make the world matrix and draws the
// item's quad. The members differ in where the quad comes from, the pivot, the texture and
// what they draw besides. GUI thread only; nothing here allocates while drawing.
#pragma once

#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>
#include <string>

#include "scene/scene_item.h"

bool DrawPlainItem(float elapsed, CSceneItem* item);
bool DrawEntryItem(float elapsed, CSceneItem* item);
bool DrawImageItem(float elapsed, CSceneItem* item);
bool DrawPathBarItem(float elapsed, CSceneItem* item);
bool DrawEdgePivotItem(float elapsed, CSceneItem* item);
bool DrawContrastPanelItem(float elapsed, CSceneItem* item);
bool DrawContrastKnobItem(float elapsed, CSceneItem* item);
bool DrawBookBarItem(float elapsed, CSceneItem* item);
bool DrawBookSubmenuItem(float elapsed, CSceneItem* item);
bool DrawUntransformedItem(float elapsed, CSceneItem* item);

// The three kinds of item the screens set up, each with its draw callback; texture 0 is dropped.
// A list entry's card (DrawEntryItem, ComposeWorld), shown.
void SetupEntryItem(CSceneItem& item, int owner, D3DMATERIAL9 material, int entry, int first, int start);
// An image of its own, named (at most 259 characters), and no list entry (DrawImageItem).
void SetupImageItem(CSceneItem& item, BYTE show, const wchar_t* name, int owner, D3DMATERIAL9 material, int first,
                    int start, ComposeCallback compose);
// A quad drawn without a transform (DrawUntransformedItem: the slideshow's mosaic tiles), shown.
void SetupUntransformedItem(CSceneItem& item, int owner, D3DMATERIAL9 material, int first, int start);

// A line of text in the scene's name font, white and vertically centred in rect (window pixels),
// right-aligned and read right to left in a right-to-left language. A screen's drawName slot
// draws its name with it while its name item (the image item at vertex 68) is drawn.
void DrawSceneText(const std::wstring& text, RECT rect);

// Fog for one item while it travels toward the key that carries this callback.
void FogKeyCallback(float value);
float FogDensity(float value);  // sin(value) x 0.0015
void SetSceneFog(float density);

// What the callbacks read besides the item. The screens that own them set them.
extern BYTE ShowSelectionFrame;          // frame the current entry's card
// The contrast panel's interpolated position, recorded while the panel is drawn and read while
// its knob is drawn in the same frame.
struct PanelPosition {
    float x = 0, y = 0;
};
extern PanelPosition ContrastPanelPosition;
constexpr int ContrastPanelFirstVertex = 92;  // the panel's quad in the viewer's array

// The first three vertices of an item's quad: bottom left, top left, top right.
struct QuadCorners {
    D3DXVECTOR3 a, b, c;
};
// Centre translation, position translation, scaling and rotation of one frame.
struct ItemMatrices {
    D3DXMATRIX centre, position, scaling, rotation;
};
// The pivots of the family.
ItemMatrices CentredMatrices(const QuadCorners& quad, const SceneTransform& current);
ItemMatrices EdgePivotMatrices(const QuadCorners& quad, const SceneTransform& current);
ItemMatrices ContrastPanelMatrices(const QuadCorners& quad, const SceneTransform& current);
ItemMatrices ContrastKnobMatrices(const QuadCorners& quad, const SceneTransform& current, PanelPosition panel,
                                  float panelHalfHeight);
ItemMatrices BookSubmenuMatrices(const QuadCorners& quad, const SceneTransform& current);
D3DXMATRIX ComposeItemWorld(const CSceneItem& item, const ItemMatrices& matrices, const SceneTransform& current);
// The current-entry frame: the quad grown about its centre, shifted right and down, then placed
// and turned like the item.
D3DXMATRIX CurrentEntryFrameWorld(const ItemMatrices& matrices, const SceneTransform& current);

// The icon entry shown for an entry of this kind without a card.
int IconForKind(unsigned kind);
// A name measured at width pixels, shortened to fit maxWidth: (maxWidth / width x length) - 3
// characters (never fewer than 0) followed by "...".
std::wstring ShortenToWidth(const std::wstring& text, int width, int maxWidth);
