#include "scene/screen_buffers.h"

#include <cstring>

#include "scene/render_device.h"

void ScreenBuffers::Create(const SceneVertex* vertices, int vertexCount, const WORD* indices, int indexCount)
{
    if (!RenderDevice)
        return;
    const UINT vertexBytes = static_cast<UINT>(vertexCount) * sizeof(SceneVertex);
    const UINT indexBytes = static_cast<UINT>(indexCount) * sizeof(WORD);
    RenderDevice->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_MANAGED,
                                     vertexBuffer_.put(), nullptr);
    Upload(vertices, 0, vertexCount);
    RenderDevice->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                    indexBuffer_.put(), nullptr);
    void* data = nullptr;
    if (indexBuffer_ && SUCCEEDED(indexBuffer_->Lock(0, indexBytes, &data, 0))) {
        memcpy(data, indices, indexBytes);
        indexBuffer_->Unlock();
    }
}

void ScreenBuffers::Upload(const SceneVertex* vertices, int first, int count)
{
    if (!vertexBuffer_)
        return;
    void* data = nullptr;
    const UINT bytes = static_cast<UINT>(count) * sizeof(SceneVertex);
    if (SUCCEEDED(vertexBuffer_->Lock(static_cast<UINT>(first) * sizeof(SceneVertex), bytes, &data, 0))) {
        memcpy(data, vertices + first, bytes);
        vertexBuffer_->Unlock();
    }
}

void ScreenBuffers::Bind() const
{
    if (!RenderDevice)
        return;
    RenderDevice->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    RenderDevice->SetStreamSource(0, vertexBuffer_.get(), 0, sizeof(SceneVertex));
    RenderDevice->SetIndices(indexBuffer_.get());
}

void ScreenBuffers::Reset()
{
    vertexBuffer_.reset();
    indexBuffer_.reset();
}
