// The frame loop on a real Direct3D device in the 3-D window: drawing reaches the screen, a lost
// device goes through release, Reset and re-create, and a Reset that keeps failing ends.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/d3d9_handles.h"
#include "foundation/path_helpers.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"
#include "foundation/image_helpers.h"
#include "scene/draw_callbacks.h"
#include "scene/page_loading.h"
#include "scene/render_window.h"
#include "scene/scene_resources.h"
#include "scene/screen_table.h"
#include "scene/textures.h"
#include "scene_environment.h"
#include "support/test_bitmaps.h"

namespace {

constexpr DWORD Backdrop = 0x3366CC;  // the swatch screen's clear colour
std::vector<std::string> Calls;       // "I3": invalidate of screen 3, "R5": restore of screen 5

// A screen that draws one textured quad over a plain backdrop, with the device objects a real
// screen has (a managed texture and buffers), released and re-made around a reset.
struct SwatchScreen {
    SceneVertex vertices[4];
    WORD indices[6];
    ComPtr<IDirect3DVertexBuffer9> vertexBuffer;
    ComPtr<IDirect3DIndexBuffer9> indexBuffer;
    CSceneItem item;
    FrameCapture lastFrame;

    void Make()
    {
        WriteRectQuad(vertices, RECT{312, 150, 712, 450}, 1, 1);
        WriteQuadIndices(indices, 0);
        RenderDevice->CreateVertexBuffer(sizeof vertices, D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_TEX1,
                                         D3DPOOL_MANAGED, vertexBuffer.put(), nullptr);
        RenderDevice->CreateIndexBuffer(sizeof indices, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                        indexBuffer.put(), nullptr);
        UploadVertices();
        void* data = nullptr;
        if (indexBuffer && SUCCEEDED(indexBuffer->Lock(0, 0, &data, 0))) {
            memcpy(data, indices, sizeof indices);
            indexBuffer->Unlock();
        }
        // Large enough that a texture leaked at every reset shows in the process's memory.
        const BitmapPtr picture = MakeTestBitmap(512, 512, PixelFormat32bppARGB,
                                                 [](int x, int) { return x < 256 ? 0xFFE04020 : 0xFF20C040; });
        item.textures[0] = CreateTextureFromBitmap(picture.get());
    }
    void UploadVertices()
    {
        void* data = nullptr;
        if (vertexBuffer && SUCCEEDED(vertexBuffer->Lock(0, 0, &data, 0))) {
            memcpy(data, vertices, sizeof vertices);
            vertexBuffer->Unlock();
        }
    }
    void Release()
    {
        item.Release();
        vertexBuffer.reset();
        indexBuffer.reset();
    }
    void Render(float elapsed)
    {
        RenderDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000 | Backdrop, 1.0f, 0);
        if (SUCCEEDED(RenderDevice->BeginScene())) {
            RenderDevice->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
            RenderDevice->SetStreamSource(0, vertexBuffer.get(), 0, sizeof(SceneVertex));
            RenderDevice->SetIndices(indexBuffer.get());
            item.Draw(elapsed);
            RenderDevice->EndScene();
        }
        ReadBackBuffer(&lastFrame);
        PresentScene();
    }
};
SwatchScreen Swatch;

template <int Screen>
void LogInvalidate()
{
    Calls.push_back("I" + std::to_string(Screen));
    if (Screen == 0)
        Swatch.Release();
}
template <int Screen>
void LogRestore()
{
    Calls.push_back("R" + std::to_string(Screen));
    if (Screen == 0)
        Swatch.Make();
}
int RenderSwatch(float elapsed)
{
    Swatch.Render(elapsed);
    return 0;
}

// The desktop's pixels (0xRRGGBB) once Wine has handed the window's drawing to the X server,
// which it does while it handles messages; empty when the desktop cannot be captured.
std::vector<DWORD> DesktopPixels(const std::vector<POINT>& points)
{
    for (int i = 0; i < 10; ++i) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        Sleep(10);
    }
    const UniqueBitmap screen = CaptureScreenDib();
    if (!screen)
        return {};
    const UniqueMemDC dc(CreateCompatibleDC(nullptr));
    const SelectionGuard select(dc.get(), screen.get());
    std::vector<DWORD> pixels;
    for (const POINT at : points) {
        const COLORREF pixel = GetPixel(dc.get(), at.x, at.y);
        pixels.push_back(static_cast<DWORD>(GetRValue(pixel) << 16 | GetGValue(pixel) << 8 | GetBValue(pixel)));
    }
    return pixels;
}

class RenderDeviceTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!SceneAvailable())
            GTEST_SKIP() << "no Direct3D device in this session";
        InstallEmptyScreens();
        const ScreenInvalidateDeviceFn invalidates[ScreenCount] = {
            LogInvalidate<0>, LogInvalidate<1>, LogInvalidate<2>, LogInvalidate<3>, LogInvalidate<4>,
            LogInvalidate<5>, LogInvalidate<6>, LogInvalidate<7>, LogInvalidate<8>};
        const ScreenRestoreDeviceFn restores[ScreenCount] = {LogRestore<0>, LogRestore<1>, LogRestore<2>,
                                                             LogRestore<3>, LogRestore<4>, LogRestore<5>,
                                                             LogRestore<6>, LogRestore<7>, LogRestore<8>};
        for (int screen = 0; screen < ScreenCount; ++screen) {
            ScreenTable.invalidateDevice[screen] = invalidates[screen];
            ScreenTable.restoreDevice[screen] = restores[screen];
            ScreenCreated[screen] = 0;
        }
        ScreenTable.render[ScreenBrowse] = RenderSwatch;
        ScreenCreated[ScreenBrowse] = 1;
        CurrentScreen = ScreenBrowse;
        ScreenVertexArrays[ScreenBrowse] = Swatch.vertices;
        SetupImageItem(Swatch.item, 1, L"swatch", ScreenBrowse, MaterialAllWhite, 0, 0, ComposeWorld);
        Swatch.item.draw = DrawPlainItem;
        SceneTransform centre;
        centre.z = SceneDepth;
        Swatch.item.SetKey(centre);
        Swatch.Make();
        Calls.clear();
        DeviceLost = 0;
    }
    void TearDown() override
    {
        Swatch.Release();
        ScreenVertexArrays[ScreenBrowse] = nullptr;
        InstallEmptyScreens();
        MSG quit;
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    // Frames until the loss is over (bounded).
    static int FramesUntilDeviceIsBack()
    {
        int frames = 0;
        while (DeviceLost && frames < 10) {
            RenderFrame(0.015f);
            ++frames;
        }
        return frames;
    }
};

TEST_F(RenderDeviceTest, DrawingReachesTheScreenAndTheDesktopCapture)
{
    ASSERT_TRUE(RenderFrame(0.015f));
    ASSERT_FALSE(Swatch.lastFrame.pixels.empty());
    EXPECT_EQ(Swatch.lastFrame.At(20, 20), Backdrop) << "read back through the device";
    EXPECT_EQ(Swatch.lastFrame.At(412, 300), 0xE04020u) << "the left half of the quad's picture";
    EXPECT_EQ(Swatch.lastFrame.At(612, 300), 0x20C040u) << "its right half";

    const std::vector<DWORD> desktop = DesktopPixels({{20, 20}, {412, 300}});
    ASSERT_EQ(desktop.size(), 2u);
    EXPECT_EQ(desktop[0], Backdrop) << "BitBlt from the desktop sees the 3-D window";
    EXPECT_EQ(desktop[1], 0xE04020u);
}

// Each frame shown reaches the screen, not the one before it: what showing a frame holds on to
// until the next one (the read-back's lock) is let go of in time.
TEST_F(RenderDeviceTest, EveryFrameShownReachesTheScreen)
{
    for (const float x : {0.0f, -250.0f, 250.0f}) {
        SCOPED_TRACE(x);
        SceneTransform placed;
        placed.x = x;
        placed.z = SceneDepth;
        Swatch.item.SetKey(placed);
        ASSERT_TRUE(RenderFrame(0.015f));
        const LONG middle = 512 + static_cast<LONG>(x);
        const std::vector<DWORD> desktop = DesktopPixels({{middle - 100, 300}, {middle + 100, 300}, {middle, 500}});
        ASSERT_EQ(desktop.size(), 3u);
        EXPECT_EQ(desktop[0], 0xE04020u) << "the quad's left half where it is now";
        EXPECT_EQ(desktop[1], 0x20C040u) << "its right half";
        EXPECT_EQ(desktop[2], Backdrop);
    }
}

TEST_F(RenderDeviceTest, ItemsAreDrawnWithTheirComposedWorldAndTexture)
{
    SceneTransform placed;
    placed.x = 40;
    placed.y = -20;
    placed.z = SceneDepth;
    placed.sx = 0.5f;
    placed.rotation = 0.3f;
    Swatch.item.SetKey(placed);
    ASSERT_TRUE(RenderDevice->BeginScene() == D3D_OK);
    Swatch.item.Draw(0.0f);
    RenderDevice->EndScene();
    D3DXMATRIX world;
    RenderDevice->GetTransform(D3DTS_WORLD, &world);
    const QuadCorners quad{{Swatch.vertices[0].x, Swatch.vertices[0].y, Swatch.vertices[0].z},
                           {Swatch.vertices[1].x, Swatch.vertices[1].y, Swatch.vertices[1].z},
                           {Swatch.vertices[2].x, Swatch.vertices[2].y, Swatch.vertices[2].z}};
    const D3DXMATRIX expected = ComposeItemWorld(Swatch.item, CentredMatrices(quad, placed), placed);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(static_cast<float*>(world)[i], static_cast<const float*>(expected)[i], 1e-4f) << "element " << i;
    ComPtr<IDirect3DBaseTexture9> bound;
    RenderDevice->GetTexture(0, bound.put());
    EXPECT_EQ(static_cast<IDirect3DBaseTexture9*>(Swatch.item.textures[0].get()), bound.get());
}

TEST_F(RenderDeviceTest, DeviceMadeWithTheFallbackDepthFormatIsResetWithIt)
{
    EXPECT_EQ(SavedPresentParameters.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(SavedPresentParameters.hDeviceWindow != nullptr, true);
    DeviceLost = 1;
    EXPECT_EQ(FramesUntilDeviceIsBack(), 1) << "the reset runs on the first frame";
    EXPECT_TRUE(RenderFrame(0.015f));
}

TEST_F(RenderDeviceTest, ResetInvalidatesCreatedScreensAndRestoresTheCurrentOneLast)
{
    ScreenCreated[3] = 1;
    ScreenTable.render[5] = RenderSwatch;
    CurrentScreen = 5;  // never created: restored all the same
    DeviceLost = 1;
    FramesUntilDeviceIsBack();
    const std::vector<std::string> expected = {"I0", "I3", "R0", "R3", "R5"};
    EXPECT_EQ(Calls, expected);
    EXPECT_EQ(DeviceLost, 0);
}

TEST_F(RenderDeviceTest, TwentyResetsLeaveMemoryAndHandlesFlatAndTheFrameUnchanged)
{
    // Committed private memory (Wine leaves PrivateUsage at 0 but fills PagefileUsage, which is
    // the same figure on Windows).
    const auto privateBytes = [] {
        PROCESS_MEMORY_COUNTERS counters{};
        GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
        return static_cast<long long>(counters.PagefileUsage);
    };
    // The handle count; Wine reports 0, so there the value of a fresh handle stands in for it
    // (both reuse the lowest free slot, so leaked handles push it up).
    const auto handles = [] {
        DWORD count = 0;
        if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0)
            return static_cast<long>(count);
        const UniqueHandle probe(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        return static_cast<long>(reinterpret_cast<INT_PTR>(probe.get()) / 4);
    };
    const auto reset = [this] {
        DeviceLost = 1;
        ASSERT_EQ(FramesUntilDeviceIsBack(), 1);
    };
    reset();  // the first reset makes what later ones reuse
    ASSERT_TRUE(RenderFrame(0.015f));
    const FrameCapture before = Swatch.lastFrame;
    const long long memoryBefore = privateBytes();
    ASSERT_GT(memoryBefore, 0);
    const long handlesBefore = handles();
    for (int i = 0; i < 20; ++i)
        reset();
    ASSERT_TRUE(RenderFrame(0.015f));
    EXPECT_LT(privateBytes() - memoryBefore, 6ll << 20) << "a leaked 1 MB texture per reset would pass 20 MB";
    EXPECT_LE(handles() - handlesBefore, 4);
    ASSERT_EQ(Swatch.lastFrame.pixels.size(), before.pixels.size());
    EXPECT_TRUE(Swatch.lastFrame.pixels == before.pixels) << "the frame after the resets looks like the one before";
}

TEST_F(RenderDeviceTest, ResetThatKeepsFailingEndsTheProgramInsteadOfABlackWindow)
{
    // A default-pool texture that nobody releases makes every Reset fail.
    ComPtr<IDirect3DTexture9> pinned;
    ASSERT_EQ(RenderDevice->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                          pinned.put(), nullptr),
              D3D_OK);
    DeviceLost = 1;
    int frames = 0;
    bool stillGoing = true;
    while (stillGoing && frames < MaxFailedResets + 5) {
        stillGoing = RenderFrame(0.015f);
        ++frames;
    }
    EXPECT_FALSE(stillGoing);
    EXPECT_EQ(frames, MaxFailedResets) << "a bounded number of attempts";
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the program ends normally";
    EXPECT_EQ(DeviceLost, 1);
    EXPECT_EQ(Calls.front(), "I0");
    EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "I0"), 1) << "screens let go of their objects once";

    // Once the pinned object is gone the next attempt succeeds.
    pinned.reset();
    EXPECT_TRUE(RenderFrame(0.015f));
    EXPECT_EQ(DeviceLost, 0);
    EXPECT_EQ(Calls.back(), "R0");
    EXPECT_TRUE(RenderFrame(0.015f));
    EXPECT_EQ(Swatch.lastFrame.At(20, 20), Backdrop);
}

}  // namespace

// A picture changed in place goes into its texture without making a new one: the top level
// takes the pixels, the smaller levels follow them.
TEST_F(RenderDeviceTest, RefilledTextureShowsTheNewPictureAtEveryLevel)
{
    const BitmapPtr red = MakeSolidBitmap(40, 30, 0xFFFF0000);
    const ComPtr<IDirect3DTexture9> texture = CreateTextureFromBitmap(red.get());
    ASSERT_TRUE(texture);
    ASSERT_GE(texture->GetLevelCount(), 2u);
    ASSERT_TRUE(RefillTexture(texture.get(), MakeSolidBitmap(40, 30, 0xFF0000FF).get()));
    const struct {
        UINT level, x, y;
    } rows[] = {{0, 0, 0}, {0, 39, 29}, {1, 10, 7}, {2, 4, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "level " << row.level << " at " << row.x << ", " << row.y);
        ComPtr<IDirect3DSurface9> surface;
        ASSERT_TRUE(SUCCEEDED(texture->GetSurfaceLevel(row.level, surface.put())));
        const SurfaceLock lock(surface.get(), nullptr, D3DLOCK_READONLY);
        ASSERT_TRUE(lock);
        const auto* pixel = reinterpret_cast<const DWORD*>(lock.row(row.y)) + row.x;
        EXPECT_EQ(*pixel & 0xFFFFFF, 0x0000FFu);
    }
    EXPECT_FALSE(RefillTexture(texture.get(), MakeSolidBitmap(100, 30, 0xFF0000FF).get())) << "wider than the texture";
    EXPECT_FALSE(RefillTexture(nullptr, red.get()));
}

// A picture handed over as pixels and drawn smaller than it is shows through its smaller levels:
// they arrive in a dynamic texture as in a managed one.
TEST_F(RenderDeviceTest, TexturesFromPixelsShowTheirSmallerLevelsWhenDrawnSmall)
{
    constexpr int Side = 1024;  // drawn into the 400 x 300 quad: levels 1 and 2
    constexpr DWORD Colour = 0x2080E0;
    std::vector<BYTE> picture(static_cast<size_t>(Side) * Side * 4);
    for (size_t i = 0; i < picture.size(); i += 4) {
        picture[i] = 0xE0;
        picture[i + 1] = 0x80;
        picture[i + 2] = 0x20;
        picture[i + 3] = 0xFF;
    }
    TexturePixels pixels;
    ASSERT_TRUE(
        MakeTexturePixels(Side, Side, picture.data(), picture.size(), D3DFMT_A8R8G8B8, MipLevels::Full, pixels));
    for (const TexturePool pool : {TexturePool::Managed, TexturePool::Dynamic}) {
        SCOPED_TRACE(pool == TexturePool::Managed ? "managed" : "dynamic");
        Swatch.item.textures[0] = CreateTextureFromPixels(pixels, pool);
        ASSERT_TRUE(Swatch.item.textures[0]);
        ASSERT_TRUE(RenderFrame(0.015f));
        ASSERT_FALSE(Swatch.lastFrame.pixels.empty());
        for (const POINT at : {POINT{512, 300}, POINT{340, 170}, POINT{690, 430}})
            EXPECT_EQ(Swatch.lastFrame.At(at.x, at.y), Colour) << at.x << ", " << at.y;
    }
}

// Cards are made with their top level alone. Drawn the ways the browse screen draws them (at the
// scene's depth, turned, lifted, zoomed in), such a card looks exactly as one with every smaller
// level; drawn smaller, which the browse screen never does, the smaller levels would show.
TEST_F(RenderDeviceTest, CardsWithTheirTopLevelAloneLookAsWithEveryLevelWhereverTheyAreDrawn)
{
    // A checkerboard of single texels: every smaller level is a flat grey.
    const BitmapPtr picture = MakeTestBitmap(232, 225, PixelFormat32bppARGB,
                                             [](int x, int y) { return (x + y) % 2 ? 0xFFF0E0D0 : 0xFF102030; });
    std::vector<BYTE> bmp;
    ASSERT_TRUE(BitmapToBmpData(picture.get(), bmp));
    TexturePixels topAlone, everyLevel;
    ASSERT_TRUE(CardTexturePixels(bmp, topAlone));
    ASSERT_TRUE(TexturePixelsFromBmpData(bmp, D3DFMT_A8R8G8B8, MipLevels::Full, everyLevel));
    ASSERT_EQ(topAlone.levels.size(), 1u);
    ASSERT_GT(everyLevel.levels.size(), 1u);
    const ComPtr<IDirect3DTexture9> cards[2] = {CreateTextureFromPixels(topAlone, TexturePool::Dynamic),
                                                CreateTextureFromPixels(everyLevel, TexturePool::Dynamic)};
    ASSERT_TRUE(cards[0] && cards[1]);
    WriteRectQuad(Swatch.vertices, RECT{396, 188, 628, 413}, 232.0f / 256, 225.0f / 256);
    Swatch.UploadVertices();

    constexpr float Degree = 3.1415927f / 180;
    const struct {
        const char* where;
        float z, degrees;
        bool same;
    } rows[] = {
        {"resting in the grid", SceneDepth, 0, true},
        {"resting in a pile, turned", SceneDepth, 71, true},
        {"half way through a turn of a page", SceneDepth, 187, true},
        {"lifted and turned", SceneDepth - 37.5f, 111, true},
        {"zoomed in twice", SceneDepth - 150, -19, true},
        {"drawn at two thirds (never done)", SceneDepth * 1.5f, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        SceneTransform at;
        at.z = row.z;
        at.rotation = row.degrees * Degree;
        FrameCapture frames[2];
        for (int k = 0; k < 2; ++k) {
            Swatch.item.textures[0] = cards[k];
            Swatch.item.SetKey(at);
            ASSERT_TRUE(RenderFrame(0.015f));
            frames[k] = Swatch.lastFrame;
            ASSERT_FALSE(frames[k].pixels.empty());
        }
        int differing = 0;
        for (size_t i = 0; i < frames[0].pixels.size(); ++i)
            differing += (frames[0].pixels[i] & 0xFFFFFF) != (frames[1].pixels[i] & 0xFFFFFF) ? 1 : 0;
        EXPECT_NE(frames[0].At(512, 300), Backdrop) << "the card is drawn over the middle";
        if (row.same)
            EXPECT_EQ(differing, 0) << "of " << frames[0].pixels.size() << " pixels";
        else
            EXPECT_GT(differing, 1000);
    }
}
