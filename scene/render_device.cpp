#include "scene/render_device.h"

#include <cstring>
#include <memory>

#include "foundation/d3d9_handles.h"
#include "foundation/shell_state.h"
#include "foundation/test_seams.h"
#include "foundation/win_handles.h"
#include "scene/scene_seams.h"

HWND RenderWindow = nullptr;
HWND RenderSurface = nullptr;
ComPtr<IDirect3DDevice9> RenderDevice;
D3DCAPS9 RenderDeviceCaps{};
D3DPRESENT_PARAMETERS SavedPresentParameters{};

namespace {

// Under Wine a Direct3D device on a child window draws into an off-screen X window that never
// reaches the screen, and the child's own GDI output goes nowhere once it has one. There the
// device gets a hidden window of its own and every frame is copied to the surface through GDI.
// On Windows the device presents to the surface itself.
bool DrawsOffscreen()
{
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}
UniqueWindow OffscreenDeviceWindow;
ComPtr<IDirect3DSurface9> MirrorSurface;  // system memory, survives resets
// The mirror stays locked from the frame painted until the next frame is read back into it. A
// lock and an unlock each wait for the device's own thread, which sleeps between frames; by the
// next read-back it is awake drawing that frame, so the unlock costs no wake-up of its own.
std::unique_ptr<SurfaceLock> MirrorLock;

void UnlockMirror() { MirrorLock.reset(); }

void ShowStartFailure(const wchar_t* text) { MessageBoxW(nullptr, text, nullptr, MB_OK); }

D3DPRESENT_PARAMETERS PresentParametersFor(D3DFORMAT displayFormat, HWND surface)
{
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = 1024;
    parameters.BackBufferHeight = 600;
    parameters.BackBufferFormat = displayFormat;
    parameters.BackBufferCount = 1;
    parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    parameters.MultiSampleQuality = 0;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = surface;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = displayFormat == D3DFMT_R5G6B5 ? D3DFMT_D16 : D3DFMT_D24X8;
    parameters.Flags = D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
    parameters.FullScreen_RefreshRateInHz = 0;
    parameters.PresentationInterval = 0;
    return parameters;
}

HRESULT CreateDeviceWith(IDirect3D9* direct3d, DWORD flags, D3DPRESENT_PARAMETERS parameters, bool forcedFailure)
{
    if (forcedFailure)
        return D3DERR_NOTAVAILABLE;
    return direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, parameters.hDeviceWindow, flags,
                                  &parameters, RenderDevice.put());
}

void CopyMirrorToSurface(const SurfaceLock& locked, const D3DSURFACE_DESC& desc)
{
    const WindowDC dc(RenderSurface);
    if (!dc)
        return;
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } info{};
    const bool sixteen = desc.Format == D3DFMT_R5G6B5;
    const int bytesPerPixel = sixteen ? 2 : 4;
    info.header.biSize = sizeof info.header;
    info.header.biWidth = locked.rect().Pitch / bytesPerPixel;
    info.header.biHeight = -static_cast<LONG>(desc.Height);
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bytesPerPixel * 8);
    info.header.biCompression = sixteen ? BI_BITFIELDS : BI_RGB;
    if (sixteen) {
        info.masks[0] = 0xF800;
        info.masks[1] = 0x07E0;
        info.masks[2] = 0x001F;
    }
    SetDIBitsToDevice(dc.get(), 0, 0, desc.Width, desc.Height, 0, 0, 0, desc.Height, locked.row(0),
                      reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
}

// Reads the back buffer into the system-memory mirror surface (made on first use).
bool ReadBackBufferIntoMirror()
{
    UnlockMirror();
    ComPtr<IDirect3DSurface9> backBuffer;
    if (FAILED(RenderDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.put())))
        return false;
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    if (MirrorSurface) {
        D3DSURFACE_DESC mirror{};
        MirrorSurface->GetDesc(&mirror);
        if (mirror.Width != desc.Width || mirror.Height != desc.Height || mirror.Format != desc.Format)
            MirrorSurface.reset();
    }
    if (!MirrorSurface && FAILED(RenderDevice->CreateOffscreenPlainSurface(
                              desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, MirrorSurface.put(), nullptr)))
        return false;
    return SUCCEEDED(RenderDevice->GetRenderTargetData(backBuffer.get(), MirrorSurface.get()));
}

void PaintMirror()
{
    D3DSURFACE_DESC desc{};
    MirrorSurface->GetDesc(&desc);
    if (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_R5G6B5)
        return;
    MirrorLock = std::make_unique<SurfaceLock>(MirrorSurface.get(), nullptr, D3DLOCK_READONLY);
    if (*MirrorLock)
        CopyMirrorToSurface(*MirrorLock, desc);
}

// Scripts that take a screenshot of the program wait for the first frame's mark; benchmarks
// time what waited for a frame.
void MarkFrameShown()
{
    static bool marked = false;
    if (!std::exchange(marked, true))
        TestSeamMark(L"first-frame");
    TestSeamFrameShown();
}

}  // namespace

bool CreateRenderDevice(HINSTANCE instance)
{
    const SceneFailure forced = ForcedSceneFailure();
    ComPtr<IDirect3D9> direct3d;
    if (forced != SceneFailure::Direct3D)
        *direct3d.put() = Direct3DCreate9(D3D_SDK_VERSION);
    if (!direct3d) {
        ShowStartFailure(L"Direct3DCreate9 - FAILED");
        return false;
    }
    D3DCAPS9 caps{};
    direct3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps);
    const DWORD processing = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                              : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    const DWORD flags = processing | D3DCREATE_MULTITHREADED | D3DCREATE_FPU_PRESERVE;
    D3DDISPLAYMODE mode{};
    direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    if (DrawsOffscreen() && !OffscreenDeviceWindow)
        OffscreenDeviceWindow.reset(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 1024, 600,
                                                    nullptr, nullptr, instance, nullptr));
    const HWND deviceWindow = OffscreenDeviceWindow ? OffscreenDeviceWindow.get() : RenderSurface;
    D3DPRESENT_PARAMETERS parameters = PresentParametersFor(mode.Format, deviceWindow);

    const bool failFirst = forced == SceneFailure::Device || forced == SceneFailure::FirstDepthFormat;
    HRESULT created = CreateDeviceWith(direct3d.get(), flags, parameters, failFirst);
    if (FAILED(created)) {
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
        created = CreateDeviceWith(direct3d.get(), flags, parameters, forced == SceneFailure::Device);
    }
    if (FAILED(created)) {
        RenderDevice.reset();
        ShowStartFailure(L"Direct3DCreate9 Device - FAILED");
        return false;
    }
    // Resets use the parameters that worked, including the fallback depth format.
    SavedPresentParameters = parameters;
    RenderDevice->GetDeviceCaps(&RenderDeviceCaps);
    return true;
}

void ReleaseRenderDevice()
{
    UnlockMirror();
    MirrorSurface.reset();
    RenderDevice.reset();
    OffscreenDeviceWindow.reset();
}

void LetGoOfShownFrame() { UnlockMirror(); }

bool ReadBackBuffer(FrameCapture* out)
{
    if (!RenderDevice || !out || !ReadBackBufferIntoMirror())
        return false;
    D3DSURFACE_DESC desc{};
    MirrorSurface->GetDesc(&desc);
    if (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8)
        return false;
    const SurfaceLock locked(MirrorSurface.get(), nullptr, D3DLOCK_READONLY);
    if (!locked)
        return false;
    out->width = static_cast<int>(desc.Width);
    out->height = static_cast<int>(desc.Height);
    out->pixels.resize(static_cast<size_t>(desc.Width) * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y)
        memcpy(&out->pixels[static_cast<size_t>(y) * desc.Width], locked.row(y), desc.Width * sizeof(DWORD));
    return true;
}

void PresentScene()
{
    if (!RenderDevice)
        return;
    if (OffscreenDeviceWindow) {
        if (ReadBackBufferIntoMirror()) {
            PaintMirror();
            MarkFrameShown();
        }
        return;
    }
    const HRESULT presented = RenderDevice->Present(nullptr, nullptr, nullptr, nullptr);
    if (presented == D3DERR_DEVICELOST)
        DeviceLost = 1;
    else if (SUCCEEDED(presented))
        MarkFrameShown();
}
