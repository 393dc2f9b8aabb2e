/*
 * Draws scene items and sets them up for drawing. The Draw...Item callbacks mostly share
 * DrawStyled, which advances the item's animation, finds its quad, builds matrices around a pivot,
 * binds a texture and draws; a DrawStyle supplies the parts that differ. The contrast panel stores
 * its position in ContrastPanelPosition and the knob reads it, so the panel has to be drawn before
 * the knob to keep both in step. The Setup functions choose the callback and quad of an item, and
 * the fog functions turn a key's value into device fog.
 */
#include "scene/draw_callbacks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/shell_state.h"
#include "scene/render_device.h"
#include "scene/scene_hooks.h"
#include "scene/scene_resources.h"
#include "scene/textures.h"

BYTE ShowSelectionFrame = 0;
PanelPosition ContrastPanelPosition;

namespace {

constexpr int CardShadowIcon = 6;
constexpr int FrameIcon = 9;
// Vertex 68 is 64 + 4 x 1, the quad of control 1, which on the save-as screen is the name bar.
constexpr int NameItemFirstVertex = 68;

// Takes three corners of a quad: a is bottom left, b top left and c top right. That is enough for
// its centre and size. The upper end is not checked, so first must lie inside the array.
template <typename Vertex>
bool CornersOf(const Vertex* vertices, int first, QuadCorners* out)
{
    if (!vertices || first < 0)
        return false;
    const Vertex* v = vertices + first;
    out->a = {v[0].x, v[0].y, v[0].z};
    out->b = {v[1].x, v[1].y, v[1].z};
    out->c = {v[2].x, v[2].y, v[2].z};
    return true;
}

bool ScreenQuad(const CSceneItem& item, QuadCorners* out)
{
    if (item.ownerScreen < 0 || item.ownerScreen >= ScreenCount)
        return false;
    return CornersOf(ScreenVertexArrays[item.ownerScreen], item.firstVertex, out);
}
// Path bar and book items keep their quads in arrays of their own, so firstVertex counts from
// there and ownerScreen plays no part.
bool PathBarQuad(const CSceneItem& item, QuadCorners* out) { return CornersOf(PathBarVertices, item.firstVertex, out); }
bool BookQuad(const CSceneItem& item, QuadCorners* out) { return CornersOf(BookVertices, item.firstVertex, out); }

D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// The centre matrix moves the pivot to the origin, scaling and rotation act there, and the
// position matrix moves the result to its place. The callers differ just in the pivot they choose.
ItemMatrices MatricesAbout(const D3DXMATRIX& centre, const D3DXMATRIX& position, const SceneTransform& current)
{
    ItemMatrices m;
    m.centre = centre;
    m.position = position;
    D3DXMatrixScaling(&m.scaling, current.sx, current.sy, current.sz);
    D3DXMatrixRotationZ(&m.rotation, current.rotation);
    return m;
}

void SetTexture(IDirect3DTexture9* texture) { RenderDevice->SetTexture(0, texture); }

void DrawQuadOf(const CSceneItem& item)
{
    // Indices are absolute, so the base vertex is 0. Two triangles give 2 x 2 = 4 vertices, the
    // size of one quad.
    RenderDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, item.firstVertex, 2 * item.primitiveCount,
                                       item.startIndex, item.primitiveCount);
}

// How a member finds its quad, its pivot, its texture and material, and what it draws besides.
struct DrawStyle {
    // The before and after steps may be null; the other three are called without a test.
    bool (*quad)(const CSceneItem&, QuadCorners*);
    ItemMatrices (*matrices)(const QuadCorners&, const SceneTransform&);
    void (*bind)(const CSceneItem&);
    void (*before)(const CSceneItem&, const ItemMatrices&, const SceneTransform&);
    void (*after)(const CSceneItem&, const SceneTransform&);
};

bool DrawStyled(float frameSeconds, CSceneItem* item, const DrawStyle& style)
{
    if (!item || !item->HasKey())
        return false;
    // The animation advances even without a device or a quad, so it does not stall while nothing
    // can be drawn.
    const SceneTransform current = item->BeginFrame(frameSeconds);
    QuadCorners quad;
    if (RenderDevice && style.quad(*item, &quad)) {
        const ItemMatrices matrices = style.matrices(quad, current);
        if (style.before)
            style.before(*item, matrices, current);
        // The world matrix and texture are set after the before step, because that step sets its
        // own for the selection frame.
        const D3DXMATRIX world = ComposeItemWorld(*item, matrices, current);
        RenderDevice->SetTransform(D3DTS_WORLD, &world);
        style.bind(*item);
        DrawQuadOf(*item);
    }
    // Runs even when the quad was not drawn, so after steps that use the device must test for it
    // themselves.
    if (style.after)
        style.after(*item, current);
    return item->EndFrame();
}

void BindOwnTextureOrShadow(const CSceneItem& item)
{
    RenderDevice->SetMaterial(&item.material);
    SetTexture(item.textures[0] ? item.textures[0].get() : IconEntries[CardShadowIcon].texture.get());
}

void BindOwnTexture(const CSceneItem& item)
{
    RenderDevice->SetMaterial(&item.material);
    SetTexture(item.textures[0].get());
}

void BindStateTexture(const CSceneItem& item)
{
    RenderDevice->SetMaterial(&item.material);
    // States 1 to 4 select textures 0 to 3; any other value leaves the bound texture as it is.
    if (item.textureState >= 1 && item.textureState <= 4)
        SetTexture(item.textures[item.textureState - 1].get());
}

bool LookUpEntry(int entryIndex, EntryLook* out)
{
    // False for a negative index or a hook that is not installed; out then keeps its initial
    // values.
    return entryIndex >= 0 && SceneHooks.lookUpEntry && SceneHooks.lookUpEntry(entryIndex, out);
}

void BindEntry(const CSceneItem& item)
{
    EntryLook entry;
    const bool listed = LookUpEntry(item.entryIndex, &entry);
    // A listed entry without a texture gets the icon of its kind, an unlisted one the card shadow.
    // Both use the item's own material, since the entry's applies to its picture.
    if (listed && entry.texture) {
        RenderDevice->SetMaterial(&entry.material);
        SetTexture(entry.texture);
        return;
    }
    RenderDevice->SetMaterial(&item.material);
    SetTexture(IconEntries[listed ? IconForKind(entry.kind) : CardShadowIcon].texture.get());
}

void DrawCurrentEntryFrame(const CSceneItem& item, const ItemMatrices& matrices, const SceneTransform& current)
{
    if (item.showFrame != 1 || ShowSelectionFrame != 1)
        return;
    EntryLook entry;
    if (!LookUpEntry(item.entryIndex, &entry) || !entry.selected || !entry.texture)
        return;
    // The frame is drawn on the card's own quad, so the texture coordinates there are first
    // changed to the extent of the shadow picture.
    const IconEntry& shadow = IconEntries[CardShadowIcon];
    SceneVertex* vertices = item.ownerScreen >= 0 && item.ownerScreen < ScreenCount
                                ? ScreenVertexArrays[item.ownerScreen]
                                : nullptr;
    if (!vertices || shadow.imageWidth <= 0 || shadow.imageHeight <= 0)
        return;
    const float u = static_cast<float>(shadow.imageWidth) / TextureSide(shadow.imageWidth);
    const float v = static_cast<float>(shadow.imageHeight) / TextureSide(shadow.imageHeight);
    SceneVertex* quad = vertices + item.firstVertex;
    quad[0].u = 0, quad[0].v = v;
    quad[1].u = 0, quad[1].v = 0;
    quad[2].u = u, quad[2].v = 0;
    quad[3].u = u, quad[3].v = v;
    // The device draws from its buffer and not from this array, so the new coordinates must be
    // uploaded before the draw call.
    if (ScreenUpdateVertexBufferFn update = ScreenTable.updateVertexBuffer[item.ownerScreen])
        update(0, 0);
    const D3DXMATRIX world = CurrentEntryFrameWorld(matrices, current);
    RenderDevice->SetTransform(D3DTS_WORLD, &world);
    RenderDevice->SetMaterial(&item.material);
    SetTexture(IconEntries[FrameIcon].texture.get());
    DrawQuadOf(item);
    // The card itself is drawn next from the same quad, which still holds the frame's coordinates;
    // this hook is the one point before that where they can be replaced.
    if (SceneHooks.updatePageItemTexCoords)
        SceneHooks.updatePageItemTexCoords();
}

// An after step, so the name lies on top of its bar. It asks the current screen for the text, not
// the item's owner.
void DrawNameText(const CSceneItem& item, const SceneTransform&)
{
    if (!RenderDevice || item.firstVertex != NameItemFirstVertex || CurrentScreen < 0 || CurrentScreen >= ScreenCount)
        return;
    if (ScreenDrawNameFn drawName = ScreenTable.drawName[CurrentScreen])
        drawName();
}

void RecordPanelPosition(const CSceneItem&, const SceneTransform& current)
{
    ContrastPanelPosition = {current.x, current.y};
}

// Gives ContrastKnobMatrices the form DrawStyle needs by adding the panel's last recorded position
// and its half height, which is 0 when the viewer has no vertices.
ItemMatrices KnobMatrices(const QuadCorners& quad, const SceneTransform& current)
{
    QuadCorners panel;
    const SceneVertex* viewer = ScreenVertexArrays[ScreenViewer];
    const float halfHeight =
        CornersOf(viewer, ContrastPanelFirstVertex, &panel) ? (panel.c.y - panel.a.y) / 2.0f : 0.0f;
    return ContrastKnobMatrices(quad, current, ContrastPanelPosition, halfHeight);
}

// Differs from ImageStyle in two ways: a missing texture becomes the card shadow, and no name text
// follows.
constexpr DrawStyle PlainStyle{ScreenQuad, CentredMatrices, BindOwnTextureOrShadow, nullptr, nullptr};
constexpr DrawStyle EntryStyle{ScreenQuad, CentredMatrices, BindEntry, DrawCurrentEntryFrame, nullptr};
constexpr DrawStyle ImageStyle{ScreenQuad, CentredMatrices, BindOwnTexture, nullptr, DrawNameText};
constexpr DrawStyle PathBarStyle{PathBarQuad, CentredMatrices, BindStateTexture, nullptr, nullptr};
constexpr DrawStyle EdgePivotStyle{ScreenQuad, EdgePivotMatrices, BindOwnTexture, nullptr, nullptr};
constexpr DrawStyle ContrastPanelStyle{ScreenQuad, ContrastPanelMatrices, BindOwnTexture, nullptr,
                                       RecordPanelPosition};
constexpr DrawStyle ContrastKnobStyle{ScreenQuad, KnobMatrices, BindOwnTexture, nullptr, nullptr};
constexpr DrawStyle BookBarStyle{BookQuad, CentredMatrices, BindOwnTexture, nullptr, nullptr};
constexpr DrawStyle BookSubmenuStyle{BookQuad, BookSubmenuMatrices, BindOwnTexture, nullptr, nullptr};

}  // namespace

void DrawSceneText(const std::wstring& text, RECT rect)
{
    ID3DXFont* const font = SceneFonts[3].get();
    if (!RenderDevice || !font || !SceneSprite || text.empty())
        return;
    const DWORD format = RightToLeft ? (DT_RTLREADING | DT_RIGHT | DT_VCENTER) : DT_VCENTER;
    D3DXMATRIX identity;
    // The sprite keeps its transform between uses, so it is reset to make rect plain screen
    // coordinates.
    D3DXMatrixIdentity(&identity);
    SceneSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
    SceneSprite->SetTransform(&identity);
    font->DrawTextW(SceneSprite.get(), text.c_str(), static_cast<int>(text.size()), &rect, format, 0xFFFFFFFF);
    SceneSprite->End();
}

// Pivots on the middle of the quad. With a at (10, 20) and c at (110, 80) the centre matrix moves
// by (-60, -50).
ItemMatrices CentredMatrices(const QuadCorners& q, const SceneTransform& t)
{
    return MatricesAbout(Translation(-(q.a.x + q.c.x) / 2, -(q.a.y + q.b.y) / 2, -(q.a.z + q.b.z) / 2),
                         Translation(t.x, t.y, t.z), t);
}

// Pivots on the bottom edge, so scaling grows the item upward. Lowering the position by half the
// height keeps it where CentredMatrices would put it at scale 1: with height 60 and y 0 it spans
// -30 to 30, and at half scale -30 to 0.
ItemMatrices EdgePivotMatrices(const QuadCorners& q, const SceneTransform& t)
{
    const float height = q.c.y - q.a.y;
    return MatricesAbout(Translation(-(q.a.x + q.c.x) / 2, -q.a.y, -(q.a.z + q.b.z) / 2),
                         Translation(t.x, t.y - height / 2, t.z), t);
}

// Like the edge pivot, but 42 to the right of the middle; the 42 added to the position cancels
// this at scale 1.
ItemMatrices ContrastPanelMatrices(const QuadCorners& q, const SceneTransform& t)
{
    const float height = q.c.y - q.a.y;
    return MatricesAbout(Translation(-(q.a.x + q.c.x) / 2 - 42, -q.a.y, -(q.a.z + q.b.z) / 2),
                         Translation(t.x + 42, t.y - height / 2, t.z), t);
}

// Uses the panel's pivot and not its own, so the knob scales and turns together with the panel. At
// scale 1 without rotation its centre lands at panel.x + t.x - 285 and panel.y + 9, as the half
// heights cancel.
ItemMatrices ContrastKnobMatrices(const QuadCorners& q, const SceneTransform& t, PanelPosition panel,
                                  float panelHalfHeight)
{
    return MatricesAbout(Translation(t.x - 327 - (q.a.x + q.c.x) / 2, panelHalfHeight + 9 - (q.a.y + q.c.y) / 2,
                                     -(q.a.z + q.b.z) / 2),
                         Translation(panel.x + 42, panel.y - panelHalfHeight, t.z), t);
}

// The pivot lies 4 above the bottom edge, and the same 4 in the position cancels it at scale 1.
ItemMatrices BookSubmenuMatrices(const QuadCorners& q, const SceneTransform& t)
{
    return MatricesAbout(Translation(-(q.a.x + q.c.x) / 2, -(q.a.y + 4), -(q.a.z + q.b.z) / 2),
                         Translation(t.x, t.y - (q.b.y - q.a.y) / 2 + 4, t.z), t);
}

D3DXMATRIX ComposeItemWorld(const CSceneItem& item, const ItemMatrices& m, const SceneTransform& current)
{
    D3DXMATRIX world;
    const ComposeCallback compose = item.compose ? item.compose : ComposeWorld;
    compose(&world, m.centre, m.position, m.scaling, m.rotation, &current);
    return world;
}

// Builds the frame's matrix from the card's, with a larger scale in place of m.scaling: at scale 1
// it is about 1.366. The back and second centre matrices cancel, since translations commute, which
// leaves a shift of about (19.1, -6.8). The shift comes before the rotation, so the frame stays in
// line with a tilted card.
D3DXMATRIX CurrentEntryFrameWorld(const ItemMatrices& m, const SceneTransform& current)
{
    const float grownX = current.sx * 1.2658228f + 0.1f;
    const float grownY = current.sy * 1.2658228f + 0.1f;
    D3DXMATRIX grown;
    D3DXMatrixScaling(&grown, grownX, grownY, current.sz);
    const D3DXMATRIX offset = Translation(14 * grownX, -5 * grownY, 0);
    D3DXMATRIX back;
    D3DXMatrixInverse(&back, nullptr, &m.centre);
    return m.centre * grown * back * offset * m.centre * m.rotation * m.position;
}

// Matches single kind values; a combination such as 64 + 128 gets the card shadow.
int IconForKind(unsigned kind)
{
    switch (kind) {
    case 64: return 1;
    case 128: return 0;
    case 256: return 10;
    case 512: return 11;
    case 1024: return 12;
    case 2048: return 13;
    default: return CardShadowIcon;
    }
}

std::wstring ShortenToWidth(const std::wstring& text, int width, int maxWidth)
{
    if (width <= maxWidth || width <= 0)
        return text;
    // Estimates the fitting length from the average character width, leaving room for the dots. 40
    // characters measuring 400 with a limit of 200 give 20, so 17 are kept. The lower bound of 0
    // comes before the cast because a negative double has no valid size_t value.
    const double share = static_cast<double>(maxWidth) / width * static_cast<double>(text.size());
    const size_t keep = static_cast<size_t>(std::max(0.0, std::floor(share) - 3.0));
    return text.substr(0, std::min(keep, text.size())) + L"...";
}

bool DrawPlainItem(float elapsed, CSceneItem* item) { return DrawStyled(elapsed, item, PlainStyle); }
bool DrawEntryItem(float elapsed, CSceneItem* item) { return DrawStyled(elapsed, item, EntryStyle); }
bool DrawImageItem(float elapsed, CSceneItem* item) { return DrawStyled(elapsed, item, ImageStyle); }
bool DrawPathBarItem(float elapsed, CSceneItem* item) { return DrawStyled(elapsed, item, PathBarStyle); }
bool DrawEdgePivotItem(float elapsed, CSceneItem* item) { return DrawStyled(elapsed, item, EdgePivotStyle); }
bool DrawContrastPanelItem(float elapsed, CSceneItem* item) { return DrawStyled(elapsed, item, ContrastPanelStyle); }
bool DrawContrastKnobItem(float elapsed, CSceneItem* item) { return DrawStyled(elapsed, item, ContrastKnobStyle); }
bool DrawBookBarItem(float elapsed, CSceneItem* item) { return DrawStyled(elapsed, item, BookBarStyle); }
bool DrawBookSubmenuItem(float elapsed, CSceneItem* item) { return DrawStyled(elapsed, item, BookSubmenuStyle); }

// Draws with the world matrix already on the device. It needs no key, advances no animation and
// returns false.
bool DrawUntransformedItem(float, CSceneItem* item)
{
    if (item && RenderDevice) {
        BindOwnTexture(*item);
        DrawQuadOf(*item);
    }
    return false;
}

// The item holds no texture; BindEntry looks it up by entry index at each draw, so a picture that
// arrives later appears without a new setup.
void SetupEntryItem(CSceneItem& item, int owner, D3DMATERIAL9 material, int entry, int first, int start)
{
    item.ownerScreen = owner;
    item.material = ItemMaterial(material);
    item.textures[0].reset();
    item.imageName.clear();
    item.entryIndex = entry;
    item.firstVertex = first;
    item.startIndex = start;
    item.draw = DrawEntryItem;
    item.compose = ComposeWorld;
    item.visible = 1;
}

void SetupImageItem(CSceneItem& item, BYTE show, const wchar_t* name, int owner, D3DMATERIAL9 material, int first,
                    int start, ComposeCallback compose)
{
    item.visible = show;
    item.ownerScreen = owner;
    item.material = ItemMaterial(material);
    item.textures[0].reset();
    item.imageName.assign(name ? name : L"");
    // Leaves room for the terminator in a MAX_PATH buffer of 260 characters.
    if (item.imageName.size() > 259)
        item.imageName.resize(259);
    item.draw = DrawImageItem;
    item.firstVertex = first;
    item.startIndex = start;
    item.primitiveCount = 2;
    item.compose = compose;
    // An index of -1 makes LookUpEntry refuse, so the item stands for no entry.
    item.entryIndex = -1;
    item.secondIndex = -1;
}

void SetupUntransformedItem(CSceneItem& item, int owner, D3DMATERIAL9 material, int first, int start)
{
    item.ownerScreen = owner;
    item.material = ItemMaterial(material);
    item.textures[0].reset();
    item.imageName.clear();
    item.draw = DrawUntransformedItem;
    item.firstVertex = first;
    item.startIndex = start;
    item.compose = ComposeWorld;
    item.visible = 1;
}

// Rises from 0 at value 0 to its peak of 0.0015 at a quarter turn, about 1.571.
float FogDensity(float value) { return std::sin(value) * 0.0015f; }

void FogKeyCallback(float value) { SetSceneFog(FogDensity(value)); }

void SetSceneFog(float density)
{
    if (!RenderDevice)
        return;
    // Needs an exact zero to switch fog off; a tiny density from a sine near pi keeps it enabled.
    if (density == 0.0f) {
        RenderDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
        return;
    }
    // Copies the bits instead of converting the number: 50.0f must arrive as 0x42480000, not as
    // the integer 50.
    const auto asDword = [](float value) {
        DWORD bits;
        static_assert(sizeof bits == sizeof value, "render states take floats as their bits");
        memcpy(&bits, &value, sizeof bits);
        return bits;
    };
    RenderDevice->SetRenderState(D3DRS_FOGENABLE, TRUE);
    RenderDevice->SetRenderState(D3DRS_FOGCOLOR, 0x00FFFFFF);
    if (RenderDeviceCaps.RasterCaps & D3DPRASTERCAPS_FOGRANGE)
        RenderDevice->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
    RenderDevice->SetRenderState(D3DRS_FOGSTART, asDword(50.0f));
    RenderDevice->SetRenderState(D3DRS_FOGEND, asDword(500.0f));
    RenderDevice->SetRenderState(D3DRS_FOGDENSITY, asDword(density));
    // Exponential squared fog is governed by the density; the start and end distances apply to
    // linear fog.
    RenderDevice->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP2);
}
