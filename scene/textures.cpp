#include "scene/textures.h"

#include <d3dx9.h>

#include <climits>

#include "foundation/image_helpers.h"
#include "scene/render_device.h"
#include "scene/scene_item.h"

int TextureSide(int n)
{
    int side = 1;
    while (side < n && side < 2048)
        side *= 2;
    return side;
}

ComPtr<IDirect3DTexture9> CreateTextureFromBmpData(const std::vector<BYTE>& data, int* imageWidth,
                                                   int* imageHeight, HRESULT* hr)
{
    HRESULT result = D3DERR_INVALIDCALL;
    ComPtr<IDirect3DTexture9> texture;
    D3DXIMAGE_INFO info{};
    if (RenderDevice && !data.empty() && data.size() <= UINT_MAX)
        result = D3DXCreateTextureFromFileInMemoryEx(RenderDevice.get(), data.data(), static_cast<UINT>(data.size()),
                                                     D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                                     D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, &info,
                                                     nullptr, texture.put());
    if (FAILED(result))
        texture.reset();
    if (hr)
        *hr = result;
    if (imageWidth)
        *imageWidth = texture ? static_cast<int>(info.Width) : 0;
    if (imageHeight)
        *imageHeight = texture ? static_cast<int>(info.Height) : 0;
    return texture;
}

ComPtr<IDirect3DTexture9> CreateTextureFromBitmap(GpBitmap* bitmap)
{
    std::vector<BYTE> bmp;
    if (!RenderDevice || !bitmap || !BitmapToBmpData(bitmap, bmp))
        return {};
    return CreateTextureFromBmpData(bmp, nullptr, nullptr);
}

void WriteTextureExtents(const CSceneItem& item, IDirect3DTexture9* texture, int imageWidth, int imageHeight)
{
    D3DSURFACE_DESC desc{};
    if (!texture || FAILED(texture->GetLevelDesc(0, &desc)) || desc.Width == 0 || desc.Height == 0 ||
        item.firstVertex < 0)
        return;
    const float u = static_cast<float>(imageWidth) / static_cast<float>(desc.Width);
    const float v = static_cast<float>(imageHeight) / static_cast<float>(desc.Height);
    // Bottom left, top left, top right, bottom right: only the far edges move.
    const auto write = [&](auto* quad) {
        quad[0].v = v;
        quad[2].u = u;
        quad[3].u = u;
        quad[3].v = v;
    };
    if (item.ownerScreen == ScreenAlbumBook) {
        if (BookVertices)
            write(BookVertices + item.firstVertex);
    } else if (item.ownerScreen >= 0 && item.ownerScreen < ScreenCount && ScreenVertexArrays[item.ownerScreen]) {
        write(ScreenVertexArrays[item.ownerScreen] + item.firstVertex);
    }
}
