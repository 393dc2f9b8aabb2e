// Pictures laid out as their textures want them (on any thread), and the textures the GUI thread
// makes of them: sides, levels, the edge the filter samples, and the pixels that arrive.
#include <gtest/gtest.h>

#include <windows.h>
#include <d3d9.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/d3d9_handles.h"
#include "foundation/gdiplus_handles.h"
#include "scene/render_device.h"
#include "scene/textures.h"
#include "scene_environment.h"
#include "support/test_bitmaps.h"

namespace {

// A picture whose every pixel differs from its neighbours: B x, G y, R a mix, A half.
std::vector<BYTE> Gradient(int width, int height)
{
    std::vector<BYTE> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<BYTE>(x);
            p[1] = static_cast<BYTE>(y);
            p[2] = static_cast<BYTE>(7 * x + 3 * y);
            p[3] = 0x80;
        }
    return pixels;
}

DWORD PixelOf(const std::vector<BYTE>& pixels, UINT rowPixels, UINT x, UINT y)
{
    DWORD value = 0;
    std::memcpy(&value, &pixels[(static_cast<size_t>(y) * rowPixels + x) * 4], 4);
    return value;
}

struct LayoutRow {
    int width, height;
    D3DFORMAT format;
    MipLevels mips;
    UINT sideWidth, sideHeight, levels;
};
const LayoutRow Layouts[] = {
    {232, 225, D3DFMT_X8R8G8B8, MipLevels::Full, 256, 256, 9},  // a card
    {1024, 600, D3DFMT_X8R8G8B8, MipLevels::One, 1024, 1024, 1},  // the slideshow's panel
    {5, 7, D3DFMT_A8R8G8B8, MipLevels::Full, 8, 8, 4},            // odd sides
    {3, 1, D3DFMT_X8R8G8B8, MipLevels::Full, 4, 1, 3},            // one row
    {1, 600, D3DFMT_A8R8G8B8, MipLevels::One, 1, 1024, 1},        // one column
    {2, 300, D3DFMT_A8R8G8B8, MipLevels::Full, 2, 512, 10},       // thin, every level
    {1, 1, D3DFMT_X8R8G8B8, MipLevels::Full, 1, 1, 1},
    {2048, 2, D3DFMT_X8R8G8B8, MipLevels::One, 2048, 2, 1},       // the widest side
};

std::string Describe(const LayoutRow& row)
{
    return std::to_string(row.width) + " x " + std::to_string(row.height) +
           (row.mips == MipLevels::Full ? ", every level" : ", one level");
}

// Level 0 holds the picture, its last column and row once more, and black beyond; every level
// halves the one above down to 1 x 1, each pixel the rounded mean of the 2 x 2 above it.
TEST(TexturePixels, PicturesOfAnySizeAreLaidOutAtPowerOfTwoSidesWithTheirLevels)
{
    for (const LayoutRow& row : Layouts) {
        SCOPED_TRACE(Describe(row));
        const std::vector<BYTE> picture = Gradient(row.width, row.height);
        TexturePixels out;
        ASSERT_TRUE(MakeTexturePixels(row.width, row.height, picture.data(), picture.size(), row.format, row.mips, out));
        EXPECT_EQ(out.imageWidth, row.width);
        EXPECT_EQ(out.imageHeight, row.height);
        EXPECT_EQ(out.format, row.format);
        ASSERT_EQ(out.levels.size(), row.levels);
        const TextureLevel& top = out.levels[0];
        ASSERT_EQ(top.width, row.sideWidth);
        ASSERT_EQ(top.height, row.sideHeight);
        ASSERT_EQ(top.pixels.size(), static_cast<size_t>(top.width) * top.height * 4);
        int wrong = 0;
        for (UINT y = 0; y < top.height; ++y)
            for (UINT x = 0; x < top.width; ++x) {
                const bool inside = x <= static_cast<UINT>(row.width) && y <= static_cast<UINT>(row.height);
                const UINT fromX = std::min<UINT>(x, row.width - 1), fromY = std::min<UINT>(y, row.height - 1);
                const DWORD expected = inside ? PixelOf(picture, row.width, fromX, fromY) : 0;
                if (PixelOf(top.pixels, top.width, x, y) != expected && ++wrong <= 3)
                    ADD_FAILURE() << "level 0 at " << x << ", " << y;
            }
        for (size_t k = 1; k < out.levels.size(); ++k) {
            const TextureLevel& up = out.levels[k - 1];
            const TextureLevel& low = out.levels[k];
            ASSERT_EQ(low.width, std::max(up.width / 2, 1u)) << "level " << k;
            ASSERT_EQ(low.height, std::max(up.height / 2, 1u)) << "level " << k;
            const UINT x = low.width - 1, y = low.height / 2;
            const UINT ux[2] = {std::min(2 * x, up.width - 1), std::min(2 * x + 1, up.width - 1)};
            const UINT uy[2] = {std::min(2 * y, up.height - 1), std::min(2 * y + 1, up.height - 1)};
            for (int c = 0; c < 4; ++c) {
                int sum = 2;
                for (UINT i : ux)
                    for (UINT j : uy)
                        sum += up.pixels[(static_cast<size_t>(j) * up.width + i) * 4 + c];
                EXPECT_EQ(low.pixels[(static_cast<size_t>(y) * low.width + x) * 4 + c], sum / 4)
                    << "level " << k << " channel " << c;
            }
        }
        EXPECT_EQ(out.levels.back().width * out.levels.back().height == 1, row.mips == MipLevels::Full);
    }
}

// Laid out straight into a locked level, whose rows may be longer than the level is wide and
// hold an older picture: the same pixels as level 0, every one written, the rows' slack untouched.
TEST(TexturePixels, APictureLaidOutIntoALockedLevelMatchesLevelZero)
{
    constexpr BYTE Stale = 0xA5;
    constexpr size_t Slack = 12;
    for (const LayoutRow& row : Layouts) {
        SCOPED_TRACE(Describe(row));
        const std::vector<BYTE> picture = Gradient(row.width, row.height);
        TexturePixels made;
        ASSERT_TRUE(
            MakeTexturePixels(row.width, row.height, picture.data(), picture.size(), row.format, MipLevels::One, made));
        const TextureLevel& top = made.levels[0];
        const size_t rowBytes = static_cast<size_t>(top.width) * 4;
        const size_t pitch = rowBytes + Slack;
        std::vector<BYTE> level(pitch * top.height, Stale);
        LayOutPicture(row.width, row.height, picture.data(), level.data(), pitch, top.width, top.height);
        int wrong = 0;
        for (UINT y = 0; y < top.height; ++y) {
            const BYTE* laid = level.data() + pitch * y;
            if (std::memcmp(laid, top.pixels.data() + rowBytes * y, rowBytes) != 0 && ++wrong <= 3)
                ADD_FAILURE() << "row " << y;
            if (std::any_of(laid + rowBytes, laid + pitch, [](BYTE b) { return b != Stale; }) && ++wrong <= 3)
                ADD_FAILURE() << "the slack of row " << y << " was written";
        }
    }
}

TEST(TexturePixels, NothingIsMadeOfWhatNoTextureCanHold)
{
    const std::vector<BYTE> picture = Gradient(4, 4);
    const std::vector<BYTE> wide(2049 * 4, 0);
    const struct {
        const char* what;
        int width, height;
        const BYTE* pixels;
        size_t bytes;
        D3DFORMAT format;
    } rows[] = {
        {"no width", 0, 4, picture.data(), picture.size(), D3DFMT_X8R8G8B8},
        {"no height", 4, 0, picture.data(), picture.size(), D3DFMT_X8R8G8B8},
        {"negative", -4, 4, picture.data(), picture.size(), D3DFMT_X8R8G8B8},
        {"wider than 2048", 2049, 1, wide.data(), wide.size(), D3DFMT_X8R8G8B8},
        {"fewer bytes than pixels", 4, 5, picture.data(), picture.size(), D3DFMT_X8R8G8B8},
        {"no pixels", 4, 4, nullptr, picture.size(), D3DFMT_X8R8G8B8},
        {"16-bit pixels", 4, 4, picture.data(), picture.size(), D3DFMT_R5G6B5},
    };
    for (const auto& row : rows) {
        TexturePixels out;
        out.imageWidth = 9;
        EXPECT_FALSE(MakeTexturePixels(row.width, row.height, row.pixels, row.bytes, row.format, MipLevels::Full, out))
            << row.what;
        EXPECT_TRUE(out.empty()) << row.what;
        EXPECT_EQ(out.imageWidth, 0) << row.what;
    }
    TexturePixels fromNothing;
    EXPECT_FALSE(TexturePixelsFromBmpData({}, D3DFMT_X8R8G8B8, MipLevels::One, fromNothing));
    EXPECT_FALSE(TexturePixelsFromBmpData(std::vector<BYTE>(60, 'B'), D3DFMT_X8R8G8B8, MipLevels::One, fromNothing));
}

// What the GUI thread makes of them: the texture has the format, sides and levels laid out, in
// the pool asked for, and every level reads back as it was handed over. (Wine reads a dynamic
// texture just filled back stale; that its levels arrive is checked by drawing it, in
// render_device_test.)
TEST(TextureFromPixels, EveryLevelArrivesInATextureOfTheLaidOutShape)
{
    if (!SceneAvailable())
        GTEST_SKIP() << "no Direct3D device";
    for (const LayoutRow& row : Layouts) {
        for (const TexturePool pool : {TexturePool::Managed, TexturePool::Dynamic}) {
            SCOPED_TRACE(Describe(row) + (pool == TexturePool::Managed ? ", managed" : ", dynamic"));
            const std::vector<BYTE> picture = Gradient(row.width, row.height);
            TexturePixels pixels;
            ASSERT_TRUE(
                MakeTexturePixels(row.width, row.height, picture.data(), picture.size(), row.format, row.mips, pixels));
            HRESULT hr = E_FAIL;
            const ComPtr<IDirect3DTexture9> texture = CreateTextureFromPixels(pixels, pool, &hr);
            ASSERT_TRUE(texture);
            EXPECT_EQ(hr, S_OK);
            ASSERT_EQ(texture->GetLevelCount(), row.levels);
            D3DSURFACE_DESC desc{};
            ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
            EXPECT_EQ(desc.Format, row.format);
            EXPECT_EQ(desc.Pool, pool == TexturePool::Managed ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT);
            if (pool == TexturePool::Dynamic)
                continue;
            for (UINT k = 0; k < row.levels; ++k) {
                const TextureLevel& level = pixels.levels[k];
                ComPtr<IDirect3DSurface9> surface;
                ASSERT_EQ(texture->GetSurfaceLevel(k, surface.put()), D3D_OK);
                const SurfaceLock lock(surface.get(), nullptr, D3DLOCK_READONLY);
                ASSERT_TRUE(lock) << "level " << k;
                int wrong = 0;
                for (UINT y = 0; y < level.height; ++y) {
                    const size_t rowBytes = static_cast<size_t>(level.width) * 4;
                    if (std::memcmp(lock.row(y), level.pixels.data() + rowBytes * y, rowBytes) != 0 && ++wrong <= 3)
                        ADD_FAILURE() << "level " << k << " row " << y;
                }
            }
        }
    }
    HRESULT hr = S_OK;
    EXPECT_FALSE(CreateTextureFromPixels(TexturePixels{}, TexturePool::Managed, &hr));
    EXPECT_TRUE(FAILED(hr));
}

}  // namespace

// A skin picture made a texture: its alpha kept (controls are drawn blended), its size reported
// for the quad's extents, at a power-of-two side with its levels; one too large for the pixel
// layout still becomes a texture.
TEST(TextureFromBitmap, KeepsAlphaAndReportsTheBitmapsSize)
{
    if (!SceneAvailable())
        GTEST_SKIP() << "no Direct3D device";
    const struct {
        int width, height;
        UINT side;
    } rows[] = {{40, 30, 64}, {1024, 600, 1024}, {2100, 10, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height);
        const BitmapPtr bitmap = MakeSolidBitmap(row.width, row.height, 0x80204060);
        int width = 0, height = 0;
        const ComPtr<IDirect3DTexture9> texture = CreateTextureFromBitmap(bitmap.get(), &width, &height);
        ASSERT_TRUE(texture);
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
        if (row.side == 0)
            continue;
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, row.side);
        EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
        EXPECT_GE(texture->GetLevelCount(), 2u);
        ComPtr<IDirect3DSurface9> surface;
        ASSERT_EQ(texture->GetSurfaceLevel(0, surface.put()), D3D_OK);
        const SurfaceLock lock(surface.get(), nullptr, D3DLOCK_READONLY);
        ASSERT_TRUE(lock);
        EXPECT_EQ(reinterpret_cast<const DWORD*>(lock.row(row.height - 1))[row.width - 1], 0x80204060u);
    }
    EXPECT_FALSE(CreateTextureFromBitmap(nullptr));
}
