// The vertex and index buffers a screen draws its arrays from. They live in the managed pool, so
// they outlive a device reset; without a device nothing is made and nothing is bound.
// GUI thread only.
#pragma once

#include <windows.h>
#include <d3d9.h>

#include "foundation/win_handles.h"
#include "scene/scene_vertex.h"

class ScreenBuffers {
public:
    // Makes both buffers and fills them from the arrays.
    void Create(const SceneVertex* vertices, int vertexCount, const WORD* indices, int indexCount);
    // Copies count vertices from first on into the vertex buffer; nothing without one.
    void Upload(const SceneVertex* vertices, int first, int count);
    // The vertex format, the vertex stream and the indices for drawing.
    void Bind() const;
    void Reset();

private:
    ComPtr<IDirect3DVertexBuffer9> vertexBuffer_;
    ComPtr<IDirect3DIndexBuffer9> indexBuffer_;
};
