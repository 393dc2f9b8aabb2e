// The vertex and index buffers a screen draws its arrays from. They live in the managed pool, so
// they outlive a device reset; without a device nothing is made and nothing is bound. The
// screens' arrays are of SceneVertex; the album book's of BookVertex, with a second set of
// texture coordinates. GUI thread only.
#pragma once

#include <windows.h>
#include <d3d9.h>

#include "foundation/win_handles.h"
#include "scene/scene_vertex.h"

class ScreenBuffers {
public:
    // Makes both buffers and fills them from the arrays.
    void Create(const SceneVertex* vertices, int vertexCount, const WORD* indices, int indexCount);
    void Create(const BookVertex* vertices, int vertexCount, const WORD* indices, int indexCount);
    // Copies count vertices from first on into the vertex buffer; nothing without one.
    void Upload(const SceneVertex* vertices, int first, int count);
    void Upload(const BookVertex* vertices, int first, int count);
    // Copies the whole index array into the index buffer (of the size it was made with).
    void UploadIndices(const WORD* indices, int count);
    // The vertex format, the vertex stream and the indices for drawing.
    void Bind() const;
    void Reset();

private:
    // The vertex layout the buffers were made for.
    struct Layout {
        UINT stride;
        DWORD format;
    };
    void CreateBuffers(const void* vertices, int vertexCount, Layout layout, const WORD* indices, int indexCount);
    void UploadBytes(const void* vertices, int first, int count);

    Layout layout_{sizeof(SceneVertex), D3DFVF_XYZ | D3DFVF_TEX1};
    ComPtr<IDirect3DVertexBuffer9> vertexBuffer_;
    ComPtr<IDirect3DIndexBuffer9> indexBuffer_;
};
