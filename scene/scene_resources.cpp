/*
 * Holds what the screens draw with in common: materials, icon textures, fonts, a sprite and the
 * basic device state. Icons load on request and stay until released, while CreateSceneFonts makes
 * the fonts and sprite together on the current RenderDevice. Whatever cannot be made stays null,
 * and the lost and reset calls skip it. Those two calls belong on either side of a device reset,
 * which the fonts and sprite survive without being made again.
 */
#include "scene/scene_resources.h"

#include <utility>
#include <vector>

#include "foundation/image_helpers.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"
#include "scene/render_device.h"
#include "scene/textures.h"

namespace {

constexpr D3DCOLORVALUE White{1, 1, 1, 1};
constexpr D3DCOLORVALUE Black{0, 0, 0, 1};
constexpr D3DCOLORVALUE Grey{0.5019608f, 0.5019608f, 0.5019608f, 1};

// The fields are diffuse, ambient, specular, emissive and power, in that order. Black as emissive
// means the colour shows by light alone, whereas Glowing gives it off unlit.
constexpr D3DMATERIAL9 Lit(D3DCOLORVALUE colour) { return {colour, colour, colour, Black, 2.0f}; }
constexpr D3DMATERIAL9 Glowing(D3DCOLORVALUE colour) { return {colour, colour, colour, colour, 2.0f}; }

}  // namespace

const D3DMATERIAL9 MaterialWhite = Lit(White);
const D3DMATERIAL9 MaterialBlack = Lit(Black);
const D3DMATERIAL9 MaterialRed = Lit({1, 0, 0, 1});
const D3DMATERIAL9 MaterialGreen = Lit({0, 1, 0, 1});
const D3DMATERIAL9 MaterialBlue = Lit({0, 0, 1, 1});
const D3DMATERIAL9 MaterialYellow = Lit({1, 1, 0, 1});
const D3DMATERIAL9 MaterialGrey = Lit(Grey);
const D3DMATERIAL9 MaterialAllWhite = Glowing(White);
const D3DMATERIAL9 MaterialAllGrey = Glowing(Grey);

ComPtr<ID3DXFont> SceneFonts[4];
ComPtr<ID3DXSprite> SceneSprite;

// A row's position is the index LoadIconEntryTexture takes, so moving a row changes which image a
// caller gets.
IconEntry IconEntries[IconEntryCount] = {
    {L"", 128},
    {L"", 64},
    {L"File_FolderBk.png", 64},
    {L"File_FolderFt.png", 64},
    {L"Minibook.png", 128},
    {L"file_name.png", 0},
    {L"File_ItemShade.png", 0},
    {L"bg_panel_Photo_02.png", 0},
    {L"picture_02.png", 0},
    {L"pic_p.png", 31},
    {L"mydocument.png", 256},
    {L"desktop.png", 512},
    {L"My_picture_folder_icon.png", 1024},
    {L"PDF_file.png", 2048},
};

int PileOrder[8] = {0, 1, 2, 3, 4, 5, 6, 7};

void ReleaseIconEntryTexture(IconEntry& entry)
{
    entry.texture.reset();
    entry.imageWidth = entry.imageHeight = 0;
    // Makes the next LoadIconEntryTexture load the image anew.
    entry.needsLoad = 1;
}

void LoadIconEntryTexture(int index)
{
    if (index < 0 || index >= IconEntryCount)
        return;
    IconEntry& entry = IconEntries[index];
    if (entry.texture && !entry.needsLoad)
        return;
    // Emptied first, so that a failure at any step below leaves no texture with a stale size, and
    // the entry still marked for another try.
    ReleaseIconEntryTexture(entry);
    // Skin images come from the program's own resources only, never from the working folder.
    const BitmapPtr image = LoadImageResourceOrFile(entry.path, InstanceHandle);
    if (!image)
        return;
    entry.texture = CreateTextureFromBitmap(image.get());
    if (!entry.texture)
        return;
    const RECT size = GetBitmapRect(image.get());
    entry.imageWidth = size.right - size.left;
    entry.imageHeight = size.bottom - size.top;
    entry.needsLoad = 0;
}

// Each step swaps place i with one of the 8 - i places not yet settled, itself included, so every
// number from 0 to 7 stays in the order once. At i 0 a random value of 10 gives 10 % 8 = 2 and
// swaps places 0 and 2. The function must not return negative values, which would index before the
// intended place.
void ShufflePileOrder(int order[8], int (*random)())
{
    for (int i = 0; i < 8; ++i)
        order[i] = i;
    for (int i = 0; i < 8; ++i)
        std::swap(order[i], order[i + random() % (8 - i)]);
}

namespace {

ComPtr<ID3DXFont> CreateBoldFont(IDirect3DDevice9* device, int height, const wchar_t* face)
{
    ComPtr<ID3DXFont> font;
    if (FAILED(D3DXCreateFontW(device, height, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, 6, 0,
                               face, font.put())))
        return {};
    return font;
}

// The 24-pixel bold face as GDI+ lays it out on the surface, so the scene text measures like
// the skin's captions; the generic sans-serif face when the skin's face is not installed.
ComPtr<ID3DXFont> CreateMeasuredFont(IDirect3DDevice9* device, HWND surface, const wchar_t* face)
{
    Gdiplus::GpFontFamily* rawFamily = nullptr;
    if (gp::GdipCreateFontFamilyFromName(face, nullptr, &rawFamily) != Gdiplus::Ok || !rawFamily) {
        rawFamily = nullptr;
        gp::GdipGetGenericFontFamilySansSerif(&rawFamily);
    }
    // Each raw GDI+ handle goes into its owner at once, so every early return below frees what was
    // made.
    const FontFamilyPtr family(rawFamily);
    if (!family)
        return {};
    Gdiplus::GpFont* rawFont = nullptr;
    gp::GdipCreateFont(family.get(), 24.0f, Gdiplus::FontStyleBold, Gdiplus::UnitPixel, &rawFont);
    const FontPtr gdiFont(rawFont);
    // Declared before the graphics object made from it, so the DC is released after that object is
    // gone.
    const WindowDC dc(surface);
    GpGraphics* rawGraphics = nullptr;
    if (dc)
        gp::GdipCreateFromHDC(dc.get(), &rawGraphics);
    const GraphicsPtr graphics(rawGraphics);
    LOGFONTW log{};
    // The statuses of the calls above are not looked at; a failed one shows here as a null handle.
    if (!gdiFont || !graphics || gp::GdipGetLogFontW(gdiFont.get(), graphics.get(), &log) != Gdiplus::Ok)
        return {};
    // Copied field by field because the two structures differ: LOGFONT has no mip levels, and its
    // escapement, underline and strike-out have no place here.
    D3DXFONT_DESCW desc{};
    desc.Height = log.lfHeight;
    desc.Width = log.lfWidth;
    desc.Weight = log.lfWeight;
    desc.MipLevels = 1;
    desc.Italic = log.lfItalic;
    desc.CharSet = log.lfCharSet;
    desc.OutputPrecision = log.lfOutPrecision;
    desc.Quality = log.lfQuality;
    desc.PitchAndFamily = log.lfPitchAndFamily;
    lstrcpynW(desc.FaceName, log.lfFaceName, LF_FACESIZE);
    ComPtr<ID3DXFont> font;
    if (FAILED(D3DXCreateFontIndirectW(device, &desc, font.put())))
        return {};
    return font;
}

}  // namespace

void CreateSceneFonts(HWND surface, const wchar_t* faceName)
{
    // Lets go of the earlier set first, so a second call replaces it; without a device all slots
    // then stay null.
    ReleaseSceneFonts();
    if (!RenderDevice)
        return;
    if (FAILED(D3DXCreateSprite(RenderDevice.get(), SceneSprite.put())))
        SceneSprite.reset();
    const int heights[3] = {17, 24, 18};
    for (int i = 0; i < 3; ++i)
        SceneFonts[i] = CreateBoldFont(RenderDevice.get(), heights[i], faceName);
    // Slot 3 is 24 pixels like slot 1, but takes its metrics from GDI+.
    SceneFonts[3] = CreateMeasuredFont(RenderDevice.get(), surface, faceName);
}

void ReleaseSceneFonts()
{
    for (ComPtr<ID3DXFont>& font : SceneFonts)
        font.reset();
    SceneSprite.reset();
}

// Must run before the device is reset: D3DX fonts and sprites hold device resources that would
// make the reset fail.
void SceneFontsOnLostDevice()
{
    for (const ComPtr<ID3DXFont>& font : SceneFonts)
        if (font)
            font->OnLostDevice();
    if (SceneSprite)
        SceneSprite->OnLostDevice();
}

// For use after a successful reset, when the fonts and the sprite can take their device resources
// again.
void SceneFontsOnResetDevice()
{
    for (const ComPtr<ID3DXFont>& font : SceneFonts)
        if (font)
            font->OnResetDevice();
    if (SceneSprite)
        SceneSprite->OnResetDevice();
}

D3DXMATRIX SceneProjection()
{
    D3DXMATRIX projection;
    // The angle is 90 degrees, whose half has tangent 1, so the view is twice as high as it is far
    // away: at 300 units it shows 600 by 1024, one unit to a pixel.
    D3DXMatrixPerspectiveFovLH(&projection, 1.5707964f, 1024.0f / 600.0f, 1.0f, 2.0f * CameraDistance);
    return projection;
}

// A device reset puts these states back to their defaults, so they have to be applied again after
// one.
void ApplySharedSceneState(IDirect3DDevice9* device)
{
    if (!device)
        return;
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    const D3DXMATRIX projection = SceneProjection();
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->LightEnable(0, FALSE);
    ApplyTextureAlphaBlending(device);
}

// Takes alpha from the texture alone, ignoring that of the vertex or material. At alpha 0.25 a
// pixel becomes a quarter texture and three quarters background. The factors work while
// D3DRS_ALPHABLENDENABLE is on, which is not set here.
void ApplyTextureAlphaBlending(IDirect3DDevice9* device)
{
    if (!device)
        return;
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}
