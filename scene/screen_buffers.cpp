#include "scene/screen_buffers.h"

#include <cstring>

#include "scene/render_device.h"

namespace {

constexpr DWORD VertexFormat = D3DFVF_XYZ | D3DFVF_TEX1;

}  // namespace

void ScreenBuffers::Create(const SceneVertex* vertices, int vertexCount, const WORD* indices, int indexCount,
                           VertexUpdates updates)
{
    if (!RenderDevice)
        return;
    const UINT vertexBytes = static_cast<UINT>(vertexCount) * sizeof(SceneVertex);
    const UINT indexBytes = static_cast<UINT>(indexCount) * sizeof(WORD);
    vertexCount_ = vertexCount;
    refilledWhole_ = updates == VertexUpdates::Often &&
                     SUCCEEDED(RenderDevice->CreateVertexBuffer(vertexBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                                                VertexFormat, D3DPOOL_DEFAULT, vertexBuffer_.put(),
                                                                nullptr));
    if (!refilledWhole_)
        RenderDevice->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, VertexFormat, D3DPOOL_MANAGED,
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
    if (refilledWhole_) {
        // A discarding lock hands out fresh memory: what is not written now is gone.
        first = 0;
        count = vertexCount_;
    }
    void* data = nullptr;
    const UINT bytes = static_cast<UINT>(count) * sizeof(SceneVertex);
    const DWORD flags = refilledWhole_ ? D3DLOCK_DISCARD : 0;
    if (SUCCEEDED(vertexBuffer_->Lock(static_cast<UINT>(first) * sizeof(SceneVertex), bytes, &data, flags))) {
        memcpy(data, vertices + first, bytes);
        vertexBuffer_->Unlock();
    }
}

void ScreenBuffers::Bind() const
{
    if (!RenderDevice)
        return;
    RenderDevice->SetFVF(VertexFormat);
    RenderDevice->SetStreamSource(0, vertexBuffer_.get(), 0, sizeof(SceneVertex));
    RenderDevice->SetIndices(indexBuffer_.get());
}

void ScreenBuffers::Reset()
{
    refilledWhole_ = false;
    vertexBuffer_.reset();
    indexBuffer_.reset();
}
