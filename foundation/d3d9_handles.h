// Direct3D 9 locks held by guards. The interfaces themselves are ComPtrs (win_handles.h).
#pragma once

#include <windows.h>
#include <d3d9.h>

// A surface locked for the guard's lifetime (LockRect, then UnlockRect when it goes).
class SurfaceLock {
public:
    SurfaceLock(IDirect3DSurface9* surface, const RECT* rect, DWORD flags) : surface_(surface)
    {
        locked_ = surface && SUCCEEDED(surface->LockRect(&rect_, rect, flags));
    }
    ~SurfaceLock()
    {
        if (locked_)
            surface_->UnlockRect();
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

    explicit operator bool() const { return locked_; }
    const D3DLOCKED_RECT& rect() const { return rect_; }
    const BYTE* row(UINT y) const
    {
        return static_cast<const BYTE*>(rect_.pBits) + static_cast<INT_PTR>(y) * rect_.Pitch;
    }
    BYTE* row(UINT y) { return static_cast<BYTE*>(rect_.pBits) + static_cast<INT_PTR>(y) * rect_.Pitch; }

private:
    IDirect3DSurface9* surface_;
    D3DLOCKED_RECT rect_{};
    bool locked_ = false;
};
