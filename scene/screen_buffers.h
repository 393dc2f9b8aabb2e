// The vertex and index buffers a screen draws its arrays from; without a device nothing is made
// and nothing is bound. GUI thread only.
#pragma once

#include <windows.h>
#include <d3d9.h>

#include "foundation/win_handles.h"
#include "scene/scene_vertex.h"

// How often a screen's vertices change. Rarely: the vertex buffer lives in the managed pool and
// outlives a device reset, but each upload waits for the frames in flight that use it. Often
// (quads rewritten while frames are in flight, as page turns do): a dynamic vertex buffer of the
// default pool where the device has one, which every upload refills whole in fresh memory without
// that wait; it is lost with the device, so its screen resets the buffers when the device is
// invalidated and makes them again when it is restored. The index buffer is managed either way.
enum class VertexUpdates { Rarely, Often };

class ScreenBuffers {
public:
    // Makes both buffers and fills them from the arrays.
    void Create(const SceneVertex* vertices, int vertexCount, const WORD* indices, int indexCount,
                VertexUpdates updates = VertexUpdates::Rarely);
    // Copies count vertices from first on into the vertex buffer; a buffer for frequent updates
    // takes the whole array (vertices is the array Create was given, at its full length).
    // Nothing without a buffer.
    void Upload(const SceneVertex* vertices, int first, int count);
    // The vertex format, the vertex stream and the indices for drawing.
    void Bind() const;
    void Reset();

private:
    int vertexCount_ = 0;
    bool refilledWhole_ = false;  // a dynamic vertex buffer, refilled whole on every upload
    ComPtr<IDirect3DVertexBuffer9> vertexBuffer_;
    ComPtr<IDirect3DIndexBuffer9> indexBuffer_;
};
