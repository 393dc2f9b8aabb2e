// The Direct3D 9 device that every screen draws with, the 3-D window and the surface it draws
// on, and showing or reading back a drawn frame. The window and its frame loop are
// render_window.h's. Everything here runs on the GUI thread.
#pragma once

#include <windows.h>
#include <d3d9.h>

#include <vector>

#include "foundation/win_handles.h"

extern HWND RenderWindow;
extern HWND RenderSurface;
extern ComPtr<IDirect3DDevice9> RenderDevice;
extern D3DCAPS9 RenderDeviceCaps;  // of the device, read once when it is made
// The parameters the device was made with (the depth format that worked); resets use them.
extern D3DPRESENT_PARAMETERS SavedPresentParameters;

// Makes the device for RenderSurface, with the second depth format when the first fails. False
// (after a message) when Direct3D or the device cannot be made.
bool CreateRenderDevice(HINSTANCE instance);
// Releases the device and what presenting made.
void ReleaseRenderDevice();

// Shows the frame drawn into the back buffer; a lost device sets DeviceLost. What showing holds
// on to until the next frame (the read-back mirror's lock) goes before a device reset.
void PresentScene();
void LetGoOfShownFrame();

// A frame read back through the device (rows top down, 0xXXRRGGBB).
struct FrameCapture {
    int width = 0, height = 0;
    std::vector<DWORD> pixels;
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};
// Reads the back buffer; call after EndScene and before PresentScene. False when the device
// cannot give it (or its format is not 32-bit).
bool ReadBackBuffer(FrameCapture* out);
