// Painting the editor's opaque pictures by rows onto a device context: the same pixels a GDI+
// drawing of them gives, and nothing at all for a picture that is not opaque. Filling by rows:
// the same pixels a GDI+ fill gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "album/pixel_copy.h"
#include "foundation/image_helpers.h"
#include "foundation/win_handles.h"
#include "support/test_bitmaps.h"

namespace {

// At this size each Gradient channel fits its byte: red peaks at 63 * 4 = 252, green at 39 * 6 =
// 234, blue at (63 + 39) * 2 = 204. A larger canvas would let one channel spill into the next.
constexpr int Width = 64;
constexpr int Height = 40;
// Gradient never yields this colour, since its red, 0x12 = 18, is not a multiple of 4; a painted
// pixel therefore can't pass for an untouched one.
constexpr uint32_t UntouchedPixel = 0x00123456;

// A 32-bit top-down DIB section selected into a memory DC, first filled with UntouchedPixel.
class DibCanvas {
public:
    DibCanvas() : dc_(CreateCompatibleDC(nullptr)), bitmap_(MakeDib(dc_.get(), bits_)), selection_(dc_.get(), bitmap_.get())
    {
        if (bits_)
            std::fill(bits_, bits_ + Width * Height, UntouchedPixel);
    }
    HDC dc() const { return dc_.get(); }
    // The pixel's colour, without the byte GDI leaves alone.
    uint32_t At(int x, int y) const
    {
        // GDI may batch drawing calls, so they must be flushed before the bits are read directly.
        GdiFlush();
        // Rows of 32-bit pixels need no padding, so the stride is exactly Width pixels.
        return bits_[y * Width + x] & 0xFFFFFF;
    }
    bool IsUntouched() const
    {
        GdiFlush();
        // Unlike At, this compares all 32 bits, so a write to the top byte alone counts as a
        // touch.
        return std::all_of(bits_, bits_ + Width * Height, [](uint32_t p) { return p == UntouchedPixel; });
    }

private:
    static HBITMAP MakeDib(HDC dc, uint32_t*& bits)
    {
        BITMAPINFO info{};
        // The negative height puts row 0 at the top, which the indexing in At relies on.
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), Width, -Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* raw = nullptr;
        const HBITMAP made = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
        bits = made ? static_cast<uint32_t*>(raw) : nullptr;
        return made;
    }

    // Must stay declared before bitmap_: members initialise in declaration order, and MakeDib sets
    // this pointer while bitmap_ is being built. Placed later, its nullptr initialiser would wipe
    // the address.
    uint32_t* bits_ = nullptr;
    UniqueMemDC dc_;
    UniqueBitmap bitmap_;
    SelectionGuard selection_;
};

// Opaque colours that differ in every channel across the picture.
Gdiplus::ARGB Gradient(int x, int y) { return 0xFF000000u | (x * 4u) << 16 | (y * 6u) << 8 | ((x + y) * 2u); }

TEST(PaintOpaquePixels, GivesThePixelsADrawingGivesAtThePlace)
{
    const BitmapPtr picture = MakeTestBitmap(Width - 8, Height - 6, PixelFormat32bppARGB, Gradient);
    ASSERT_TRUE(picture);
    DibCanvas painted;
    DibCanvas drawn;
    ASSERT_TRUE(painted.IsUntouched() && drawn.IsUntouched());
    ASSERT_TRUE(PaintOpaquePixels(painted.dc(), POINT{5, 3}, picture.get()));
    // The picture is 56 by 34, so from (5, 3) it ends at (61, 37), which is this rectangle's far
    // corner; the drawing is unscaled and comparable pixel by pixel.
    DrawBitmapOnDC(drawn.dc(), picture.get(), nullptr, PlaceCopy, RECT{5, 3, Width - 3, Height - 3});
    int differing = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            differing += painted.At(x, y) != drawn.At(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(painted.At(4, 3), UntouchedPixel & 0xFFFFFF) << "left of the place";
    EXPECT_EQ(painted.At(5, 3), Gradient(0, 0) & 0xFFFFFF);
}

TEST(PaintOpaquePixels, PaintsNothingWhenAPixelIsNotOpaque)
{
    struct Row {
        const char* name;
        Gdiplus::ARGB corner;
    };
    const Row rows[] = {{"half transparent", 0x80FF0000}, {"transparent", 0x00000000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const BitmapPtr picture = MakeTestBitmap(Width, Height, PixelFormat32bppARGB, [&](int x, int y) {
            // Only the last pixel is see-through, so painting rows while still checking them would
            // already have marked the canvas.
            return x == Width - 1 && y == Height - 1 ? row.corner : Gradient(x, y);
        });
        DibCanvas canvas;
        EXPECT_FALSE(PaintOpaquePixels(canvas.dc(), POINT{0, 0}, picture.get()));
        EXPECT_TRUE(canvas.IsUntouched());
    }
    DibCanvas canvas;
    EXPECT_FALSE(PaintOpaquePixels(canvas.dc(), POINT{0, 0}, nullptr));
    EXPECT_FALSE(PaintOpaquePixels(nullptr, POINT{0, 0}, MakeSolidBitmap(4, 4, 0xFF102030).get()));
    EXPECT_TRUE(canvas.IsUntouched());
}

// Every pixel of the bitmap as 32-bit ARGB, row by row.
std::vector<uint32_t> AllPixels(GpBitmap* bitmap)
{
    std::vector<uint32_t> pixels;
    const SIZE size = BitmapSize(bitmap);
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            pixels.push_back(PixelAt(bitmap, x, y));
    return pixels;
}

TEST(FillOpaquePixels, GivesThePixelsAGdiPlusFillGivesAndRefusesSeeThroughColours)
{
    const struct {
        const char* name;
        RECT rect;
        Gdiplus::ARGB colour;
        // True means the colour was accepted, not that pixels changed: the outside and empty
        // rectangles expect it too.
        bool filled;
    } rows[] = {
        {"inside", {5, 3, 20, 30}, 0xFFFFFFFF, true},
        {"over the edges", {-4, -2, Width + 9, 7}, 0xFF204060, true},
        {"wholly outside", {Width + 1, 0, Width + 9, 7}, 0xFF204060, true},
        {"empty", {8, 8, 8, 20}, 0xFF204060, true},
        {"half transparent", {5, 3, 20, 30}, 0x80FFFFFF, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const BitmapPtr filled = MakeTestBitmap(Width, Height, PixelFormat32bppARGB, Gradient);
        const BitmapPtr drawn = MakeTestBitmap(Width, Height, PixelFormat32bppARGB, Gradient);
        ASSERT_TRUE(filled && drawn);
        EXPECT_EQ(FillOpaquePixels(filled.get(), row.rect, row.colour), row.filled);
        // For a refused colour the drawn copy keeps its gradient, so the comparison below then
        // proves that the refusal changed nothing.
        if (row.filled)
            FillRectOnBitmap(drawn.get(), row.colour, row.rect);
        EXPECT_TRUE(AllPixels(filled.get()) == AllPixels(drawn.get()));
    }
}

}  // namespace
