/*
 * Shows eight photo cards gliding between a scattered pile and a straight grid over a still
 * background. Create writes the quads into CPU arrays, loads the pictures, sets up the scene items
 * and copies the geometry and textures to the device. Render then draws the items and gives a card
 * that has arrived its next destination. The CPU arrays and decoded bitmaps outlive the device
 * objects, so after a device loss ReleaseDeviceObjects followed by RestoreDevice is enough.
 * InstallBrowsePlaceholder connects these functions to the screen table.
 */
#include "scene/browse_placeholder.h"

#include <shlobj.h>
#include <string>
#include <vector>

#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"
#include "scene/draw_callbacks.h"
#include "scene/render_window.h"
#include "scene/scene_item.h"
#include "scene/scene_resources.h"
#include "scene/screen_table.h"

namespace {

// Card k is quad k + 1, so it starts at vertex 4 (k + 1) and index 6 (k + 1); card 2 has vertices
// 12 to 15. WriteGeometry and Create both count on this order.
constexpr int QuadCount = 1 + PlaceholderCardCount;  // the background, then the cards
constexpr int CardWidth = 232;
constexpr int CardHeight = 225;
constexpr float CardMoveSeconds = 1.6f;
constexpr RECT BackgroundRect{-1, -1, 1024, 600};

// Where the cards rest: the straight 4 x 2 grid of the browse screen, and a scattered pile.
struct Anchor {
    // Offsets from the screen centre (512, 300) with y upward; the rotation is in radians.
    float x, y, rotation;
};
// Columns are 252 apart, which leaves a gap of 20 between cards 232 wide.
constexpr Anchor GridAnchors[PlaceholderCardCount] = {
    {-386, 85.667f, 0}, {-134, 85.667f, 0}, {118, 85.667f, 0}, {370, 85.667f, 0},
    {-386, -133, 0},    {-134, -133, 0},    {118, -133, 0},    {370, -133, 0},
};
constexpr Anchor PileAnchors[PlaceholderCardCount] = {
    {-250, 40, 0.21f}, {-215, 10, -0.12f}, {-270, -30, 0.08f}, {-230, -60, -0.25f},
    {230, 50, -0.18f}, {255, 5, 0.14f},    {215, -45, -0.05f}, {260, -70, 0.27f},
};

SceneVertex Vertices[4 * QuadCount];
WORD Indices[6 * QuadCount];
ComPtr<IDirect3DVertexBuffer9> VertexBuffer;
ComPtr<IDirect3DIndexBuffer9> IndexBuffer;
CSceneItem Background;
CSceneItem Cards[PlaceholderCardCount];
// The pictures behind the textures, kept so that a device reset re-creates them without
// decoding the photos again.
BitmapPtr BackgroundImage;
std::vector<BitmapPtr> CardImages;
// Each card alternates between its grid place and its pile place.
bool CardInPile[PlaceholderCardCount] = {};

SceneTransform AnchorKey(const Anchor& anchor)
{
    SceneTransform key;
    key.x = anchor.x;
    key.y = anchor.y;
    key.z = SceneDepth;
    key.rotation = anchor.rotation;
    return key;
}

std::vector<std::wstring> PhotoPaths()
{
    wchar_t pictures[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, pictures)))
        return {};
    std::vector<std::wstring> paths;
    // The loop ends at the folder that yields an image, so the two folders are never mixed.
    for (const std::wstring& folder : {std::wstring(pictures) + L"\\Samples", std::wstring(pictures)}) {
        WIN32_FIND_DATAW found{};
        const UniqueFind find(FindFirstFileW((folder + L"\\*").c_str(), &found));
        if (!find)
            continue;
        // The first entry is already in found, hence the test at the end. The count is checked
        // before FindNextFileW, so the search stops at eight paths.
        do {
            const std::wstring path = folder + L"\\" + found.cFileName;
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && (GetFileKind(path) & FileKindAnyImage))
                paths.push_back(path);
        } while (paths.size() < PlaceholderCardCount && FindNextFileW(find.get(), &found));
        if (!paths.empty())
            break;
    }
    return paths;
}

// The photo inside the paper card, as the browse screen shows its cards.
BitmapPtr MakeCard(GpBitmap* photo)
{
    BitmapPtr card = LoadImageResourceOrFile(L"File_ItemShade.png", InstanceHandle);
    if (!card)
        card = CreateFilledBitmap(CardWidth, CardHeight, 0xFFF4F1EA);
    // The photo goes into 14 to 214 by 12 to 191, an area of 200 x 179 inside the border. A null
    // photo leaves the card blank, which LoadCardImages uses when a skin picture does not load.
    if (card && photo)
        DrawBitmapOnBitmap(card.get(), RECT{14, 12, CardWidth - 18, CardHeight - 34}, photo, nullptr, 6);
    return card;
}

void LoadCardImages()
{
    CardImages.clear();
    for (const std::wstring& path : PhotoPaths()) {
        if (const BitmapPtr photo = LoadImageResourceOrFile(path.c_str(), nullptr))
            CardImages.push_back(MakeCard(photo.get()));
    }
    const wchar_t* const skins[] = {L"picture_02.png", L"My_picture_folder_icon.png", L"Minibook.png",
                                    L"mydocument.png"};
    // Tops the list up to four cards. Two decoded photos are followed by the first two skins; with
    // no photos all four skins are used. Photos that failed to decode were not counted.
    for (size_t i = 0; CardImages.empty() || CardImages.size() < 4; ++i) {
        const BitmapPtr skin = LoadImageResourceOrFile(skins[i % 4], InstanceHandle);
        CardImages.push_back(MakeCard(skin.get()));
        if (i >= 8)
            break;
    }
}

void WriteGeometry()
{
    // A texture can be larger than its picture, so the coordinates end at picture size over
    // TextureSide. If that gives 256 for a width of 232, u ends at 0.90625.
    WriteRectQuad(&Vertices[0], BackgroundRect, 1024.0f / TextureSide(1024), 600.0f / TextureSide(600));
    // The cards share one rectangle, 396 to 628 by 188 to 412, around the screen centre. Their
    // places come from the items' keys through the world matrix, so moving a card never rewrites
    // vertices.
    const RECT card{512 - CardWidth / 2, 300 - CardHeight / 2, 512 + CardWidth / 2, 300 + CardHeight / 2};
    for (int k = 0; k < PlaceholderCardCount; ++k)
        WriteRectQuad(&Vertices[4 * (k + 1)], card, static_cast<float>(CardWidth) / TextureSide(CardWidth),
                      static_cast<float>(CardHeight) / TextureSide(CardHeight));
    for (int q = 0; q < QuadCount; ++q)
        WriteQuadIndices(&Indices[6 * q], static_cast<WORD>(4 * q));
}

void UpdateVertexBuffer(int first, int count)
{
    if (!VertexBuffer)
        return;
    // Zero for both arguments means the whole array; other ranges must lie within Vertices, as
    // they are not checked.
    if (first <= 0 && count <= 0) {
        first = 0;
        count = 4 * QuadCount;
    }
    void* data = nullptr;
    if (SUCCEEDED(VertexBuffer->Lock(first * sizeof(SceneVertex), count * sizeof(SceneVertex), &data, 0))) {
        memcpy(data, &Vertices[first], count * sizeof(SceneVertex));
        VertexBuffer->Unlock();
    }
}

void CreateBuffers()
{
    if (!RenderDevice)
        return;
    RenderDevice->CreateVertexBuffer(sizeof Vertices, D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_MANAGED,
                                     VertexBuffer.put(), nullptr);
    // Copies the array, so WriteGeometry must have run. If the creation failed, the call returns
    // at its null test.
    UpdateVertexBuffer(0, 0);
    RenderDevice->CreateIndexBuffer(sizeof Indices, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                    IndexBuffer.put(), nullptr);
    void* data = nullptr;
    if (IndexBuffer && SUCCEEDED(IndexBuffer->Lock(0, sizeof Indices, &data, 0))) {
        memcpy(data, Indices, sizeof Indices);
        IndexBuffer->Unlock();
    }
}

void MakeTextures()
{
    Background.textures[0] = CreateTextureFromBitmap(BackgroundImage.get());
    // Fewer pictures than cards repeat in turn: with four pictures, card 5 shows picture 1.
    for (int k = 0; k < PlaceholderCardCount; ++k)
        Cards[k].textures[0] = CardImages.empty() ? nullptr : CreateTextureFromBitmap(CardImages[k % CardImages.size()].get());
}

void ReleaseDeviceObjects()
{
    Background.Release();
    for (CSceneItem& card : Cards)
        card.Release();
    VertexBuffer.reset();
    IndexBuffer.reset();
}

void BindGeometry()
{
    if (!RenderDevice)
        return;
    // The vertex format, stream and indices are device-wide state that other screens also set, so
    // Render binds them again before drawing.
    RenderDevice->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    RenderDevice->SetStreamSource(0, VertexBuffer.get(), 0, sizeof(SceneVertex));
    RenderDevice->SetIndices(IndexBuffer.get());
}

void Activate()
{
    SceneTransform background;
    // The rectangle reaches from -1 to 1024 and -1 to 600, which gives x = 0 and y = 0.5 from the
    // centre.
    background.x = (BackgroundRect.left + BackgroundRect.right + 1) / 2.0f - 512;
    background.y = 300 - (BackgroundRect.top + BackgroundRect.bottom) / 2.0f;
    background.z = SceneDepth;
    background.sx = background.sy = background.sz = 1.5f;  // behind the cards, same place on screen
    Background.SetKey(background);
    for (int k = 0; k < PlaceholderCardCount; ++k) {
        SceneTransform start = AnchorKey(GridAnchors[k]);
        start.x += 1024;  // the cards fly in from the right, one after the other
        // One full turn less than the grid angle, so the card spins about once on its way to the
        // pile.
        start.rotation -= 6.2831855f;
        Cards[k].SetKey(start);
        // A negative clock delays the start: card 7 begins at -0.84 seconds.
        Cards[k].elapsed = -0.12f * k;
        Cards[k].AddKey(AnchorKey(PileAnchors[k]), nullptr);
        // The flag names the place the card is heading for, so the first stop after the pile is
        // the grid.
        CardInPile[k] = true;
    }
    BindGeometry();
}

// The order matters: the geometry and pictures must exist before CreateBuffers and MakeTextures
// copy them, and the items must be set up before they receive textures and keys.
int Create()
{
    ScreenCreated[ScreenBrowse] = 1;
    ScreenVertexArrays[ScreenBrowse] = Vertices;
    WriteGeometry();
    BackgroundImage = LoadImageResourceOrFile(L"bg_panel_Photo_02.png", InstanceHandle);
    LoadCardImages();
    // Named items own their textures.
    Background.SetupImage(1, L"bg_panel_Photo_02.png", ScreenBrowse, MaterialAllWhite, 0, 0, ComposeWorldNoRotation);
    for (int k = 0; k < PlaceholderCardCount; ++k) {
        Cards[k].SetupImage(1, (L"card" + std::to_wstring(k)).c_str(), ScreenBrowse, MaterialAllWhite, 4 * (k + 1),
                            6 * (k + 1), ComposeWorld);
        // Assigned after SetupImage so that this callback is the one in force; it shows the card
        // shadow icon when a card has no texture.
        Cards[k].draw = DrawPlainItem;
        Cards[k].duration = CardMoveSeconds;
    }
    CreateBuffers();
    MakeTextures();
    Activate();
    return 0;
}

// A card that came to rest sets off toward its other place.
void KeepCardMoving(int k)
{
    // A single remaining key means the card is at rest; while it travels, the key it is heading
    // for is also in the list.
    if (Cards[k].keys.size() == 1) {
        CardInPile[k] = !CardInPile[k];
        Cards[k].AddKey(AnchorKey(CardInPile[k] ? PileAnchors[k] : GridAnchors[k]), nullptr);
    }
}

int Render(float elapsed)
{
    if (!RenderDevice)
        return 0;
    RenderDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF707070, 1.0f, 0);
    if (SUCCEEDED(RenderDevice->BeginScene())) {
        BindGeometry();
        // The background is drawn without blending as the base; the cards need blending for their
        // transparent edges.
        RenderDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        Background.Draw(elapsed);
        RenderDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        // The drawing order decides which card covers which. KeepCardMoving follows Draw because
        // Draw advances the card and may end its move.
        for (const int k : PileOrder) {
            Cards[k].Draw(elapsed);
            KeepCardMoving(k);
        }
        RenderDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        RenderDevice->EndScene();
    }
    PresentScene();
    return 0;
}

void RestoreDevice()
{
    CreateBuffers();
    MakeTextures();
    // Another screen may be showing during the reset, and its own buffers must stay bound.
    if (CurrentScreen == ScreenBrowse)
        BindGeometry();
}

void Destroy()
{
    ReleaseDeviceObjects();
    BackgroundImage.reset();
    CardImages.clear();
    // With the array gone, ScreenQuad finds no corners and skips items of this screen.
    ScreenVertexArrays[ScreenBrowse] = nullptr;
}

}  // namespace

void InstallBrowsePlaceholder()
{
    ScreenTable.create[ScreenBrowse] = Create;
    ScreenTable.activate[ScreenBrowse] = Activate;
    ScreenTable.render[ScreenBrowse] = Render;
    ScreenTable.destroy[ScreenBrowse] = Destroy;
    ScreenTable.restoreDevice[ScreenBrowse] = RestoreDevice;
    ScreenTable.invalidateDevice[ScreenBrowse] = ReleaseDeviceObjects;
    ScreenTable.updateVertexBuffer[ScreenBrowse] = UpdateVertexBuffer;
}
