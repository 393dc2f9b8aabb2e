/*
 * Turns a screen's vertex and index arrays into Direct3D 9 buffers and binds them for drawing.
 * Both Create overloads pair a vertex size with its format and go through CreateBuffers, which
 * records the pair for later uploads and Bind. Create has to come first, since uploads do nothing
 * while the buffers are null.
 */
#include "scene/screen_buffers.h"

#include <cstring>

#include "scene/render_device.h"

namespace {

constexpr DWORD SceneVertexFormat = D3DFVF_XYZ | D3DFVF_TEX1;
constexpr DWORD BookVertexFormat = D3DFVF_XYZ | D3DFVF_TEX2;

}  // namespace

void ScreenBuffers::Create(const SceneVertex* vertices, int vertexCount, const WORD* indices, int indexCount)
{
    CreateBuffers(vertices, vertexCount, {sizeof(SceneVertex), SceneVertexFormat}, indices, indexCount);
}

void ScreenBuffers::Create(const BookVertex* vertices, int vertexCount, const WORD* indices, int indexCount)
{
    CreateBuffers(vertices, vertexCount, {sizeof(BookVertex), BookVertexFormat}, indices, indexCount);
}

void ScreenBuffers::Upload(const SceneVertex* vertices, int first, int count)
{
    // The layout of the last Create decides: a SceneVertex array offered to buffers made for
    // BookVertex is dropped, because its bytes would land at the wrong stride.
    if (layout_.stride == sizeof(SceneVertex))
        UploadBytes(vertices, first, count);
}

void ScreenBuffers::Upload(const BookVertex* vertices, int first, int count)
{
    if (layout_.stride == sizeof(BookVertex))
        UploadBytes(vertices, first, count);
}

void ScreenBuffers::CreateBuffers(const void* vertices, int vertexCount, Layout layout, const WORD* indices,
                                  int indexCount)
{
    if (!RenderDevice)
        return;
    // Stored before the uploads below, because UploadBytes computes its offsets from this stride.
    layout_ = layout;
    const UINT vertexBytes = static_cast<UINT>(vertexCount) * layout_.stride;
    const UINT indexBytes = static_cast<UINT>(indexCount) * sizeof(WORD);
    RenderDevice->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, layout_.format, D3DPOOL_MANAGED,
                                     vertexBuffer_.put(), nullptr);
    UploadBytes(vertices, 0, vertexCount);
    RenderDevice->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                    indexBuffer_.put(), nullptr);
    UploadIndices(indices, indexCount);
}

void ScreenBuffers::UploadIndices(const WORD* indices, int count)
{
    if (!indexBuffer_)
        return;
    void* data = nullptr;
    const UINT bytes = static_cast<UINT>(count) * sizeof(WORD);
    if (SUCCEEDED(indexBuffer_->Lock(0, bytes, &data, 0))) {
        memcpy(data, indices, bytes);
        indexBuffer_->Unlock();
    }
}

void ScreenBuffers::UploadBytes(const void* vertices, int first, int count)
{
    if (!vertexBuffer_)
        return;
    void* data = nullptr;
    const UINT offset = static_cast<UINT>(first) * layout_.stride;
    const UINT bytes = static_cast<UINT>(count) * layout_.stride;
    if (SUCCEEDED(vertexBuffer_->Lock(offset, bytes, &data, 0))) {
        // The source pointer is the start of the whole array, so the same offset applies to both
        // sides. With a 20-byte vertex, first 64 and count 4 copy 80 bytes from byte 1280 on.
        memcpy(data, static_cast<const BYTE*>(vertices) + offset, bytes);
        vertexBuffer_->Unlock();
    }
}

void ScreenBuffers::Bind() const
{
    if (!RenderDevice)
        return;
    RenderDevice->SetFVF(layout_.format);
    RenderDevice->SetStreamSource(0, vertexBuffer_.get(), 0, layout_.stride);
    RenderDevice->SetIndices(indexBuffer_.get());
}

void ScreenBuffers::Reset()
{
    // The layout keeps its value, so a later Upload is stopped by the null buffer, not by the
    // stride test.
    vertexBuffer_.reset();
    indexBuffer_.reset();
}
