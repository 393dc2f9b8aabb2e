// CPU time per frame of the 3-D scene under the real frame loop: 16 textured cards at rest, and
// the same cards in the middle of their moves. Prints "name: value unit" lines.
// Usage: scene_bench <Pictova.exe> (the program whose dialog and skin images it uses)
#include <windows.h>

#include <cstdio>
#include <string>

#include "foundation/gdiplus_session.h"
#include "foundation/image_helpers.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"
#include "scene/draw_callbacks.h"
#include "scene/render_window.h"
#include "scene/scene_item.h"
#include "scene/scene_resources.h"
#include "scene/screen_table.h"

namespace {

constexpr int CardCount = 16;
SceneVertex Vertices[4 * CardCount];
WORD Indices[6 * CardCount];
ComPtr<IDirect3DVertexBuffer9> VertexBuffer;
ComPtr<IDirect3DIndexBuffer9> IndexBuffer;
CSceneItem Cards[CardCount];
bool Animate = false;

SceneTransform Place(int k, bool other)
{
    SceneTransform t;
    t.x = -386.0f + 252.0f * (k % 4) + (other ? 60.0f : 0.0f);
    t.y = (k / 4 % 2 == 0 ? 85.0f : -133.0f) + (k >= 8 ? 20.0f : 0.0f);
    t.z = SceneDepth;
    t.rotation = other ? 0.3f : -0.1f * (k % 3);
    return t;
}

int Create()
{
    ScreenCreated[ScreenBrowse] = 1;
    ScreenVertexArrays[ScreenBrowse] = Vertices;
    for (int k = 0; k < CardCount; ++k) {
        WriteRectQuad(&Vertices[4 * k], RECT{396, 188, 628, 413}, 232.0f / 256, 225.0f / 256);
        WriteQuadIndices(&Indices[6 * k], static_cast<WORD>(4 * k));
    }
    RenderDevice->CreateVertexBuffer(sizeof Vertices, D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_MANAGED,
                                     VertexBuffer.put(), nullptr);
    RenderDevice->CreateIndexBuffer(sizeof Indices, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                    IndexBuffer.put(), nullptr);
    void* data = nullptr;
    if (SUCCEEDED(VertexBuffer->Lock(0, 0, &data, 0))) {
        memcpy(data, Vertices, sizeof Vertices);
        VertexBuffer->Unlock();
    }
    if (SUCCEEDED(IndexBuffer->Lock(0, 0, &data, 0))) {
        memcpy(data, Indices, sizeof Indices);
        IndexBuffer->Unlock();
    }
    const BitmapPtr card = LoadImageResourceOrFile(L"File_ItemShade.png", InstanceHandle);
    for (int k = 0; k < CardCount; ++k) {
        Cards[k].SetupImage(1, L"card", ScreenBrowse, MaterialAllWhite, 4 * k, 6 * k, ComposeWorld);
        Cards[k].draw = DrawPlainItem;
        Cards[k].textures[0] = CreateTextureFromBitmap(card.get());
        Cards[k].SetKey(Place(k, false));
    }
    return 0;
}

int Render(float elapsed)
{
    RenderDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF707070, 1.0f, 0);
    if (SUCCEEDED(RenderDevice->BeginScene())) {
        RenderDevice->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        RenderDevice->SetStreamSource(0, VertexBuffer.get(), 0, sizeof(SceneVertex));
        RenderDevice->SetIndices(IndexBuffer.get());
        RenderDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        for (int k = 0; k < CardCount; ++k) {
            Cards[k].Draw(elapsed);
            if (Animate && Cards[k].keys.size() == 1)
                Cards[k].AddKey(Place(k, Cards[k].keys[0].transform.x != Place(k, true).x), nullptr);
        }
        RenderDevice->EndScene();
    }
    PresentScene();
    return 0;
}

void Destroy()
{
    for (CSceneItem& card : Cards)
        card.Release();
    VertexBuffer.reset();
    IndexBuffer.reset();
}

double ProcessCpuMs()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ms = [](FILETIME t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

// CPU and wall milliseconds per frame over the frames (after a few to warm up).
void Measure(const char* name, int frames)
{
    for (int i = 0; i < 10; ++i)
        RenderFrame(0.015f);
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    const double cpuStart = ProcessCpuMs();
    QueryPerformanceCounter(&start);
    for (int i = 0; i < frames; ++i)
        RenderFrame(0.015f);
    QueryPerformanceCounter(&end);
    const double cpu = (ProcessCpuMs() - cpuStart) / frames;
    const double wall = (end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart / frames;
    std::printf("%s_frame_cpu: %.2f ms\n%s_frame_wall: %.2f ms\n", name, cpu, name, wall);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    GdiplusSession gdiplus;
    const UniqueModule program(
        LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    InstanceHandle = reinterpret_cast<HINSTANCE>(program.get());
    InstallEmptyScreens();
    ScreenTable.create[ScreenBrowse] = Create;
    ScreenTable.render[ScreenBrowse] = Render;
    ScreenTable.destroy[ScreenBrowse] = Destroy;
    if (!program || !InitScene())
        return 1;
    ShowWindow(RenderWindow, SW_SHOW);
    Measure("scene_idle_16_cards", 200);
    Animate = true;
    for (int k = 0; k < CardCount; ++k)
        Cards[k].AddKey(Place(k, true), nullptr);
    Measure("scene_animated_16_cards", 200);
    std::printf("scene_frame_budget: %u ms\n", FrameTimerMs);
    DestroyWindow(RenderWindow);
    ShutdownScene();
    return 0;
}
