// The thumbnail grid list's painting as pixels, with plain coloured pictures in place of the
// skin: background, shadows, thumbnails and placeholders, the selection frame, the delete icon,
// edge shadows and arrows (only with more than a page), the cut at the view, and the drag image.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "foundation/image_helpers.h"
#include "foundation/thumb_list.h"
#include "support/test_bitmaps.h"
#include "thumb_test_support.h"

namespace {

// Fills a list with red photos, lets it come to rest, paints it into an 824 x 92 bitmap and
// compares single pixels. The fixture gives the parts flat colours, so one pixel tells which part
// ended up on top; the two edge shadows share a colour, and so do the two live arrows. The sample
// points follow from the strip's layout: item n's cell starts at x = 40 + 120 * n, and its 75 x 75
// photo box lies 22 pixels right and 7 down from the cell's corner. The view ends at x = 760.
constexpr Gdiplus::ARGB Blue = 0xFF2040C0;      // background
constexpr Gdiplus::ARGB Grey = 0xFF808080;      // item shadow
constexpr Gdiplus::ARGB Red = 0xFFE02020;       // photos
constexpr Gdiplus::ARGB Green = 0xFF20C040;     // selection frame
constexpr Gdiplus::ARGB Yellow = 0xFFF0E020;    // delete icon
constexpr Gdiplus::ARGB Magenta = 0xFFC020C0;   // edge shadows
constexpr Gdiplus::ARGB Cyan = 0xFF20C0C0;      // arrows
constexpr Gdiplus::ARGB Orange = 0xFFF08020;    // the forward arrow's disabled look
constexpr Gdiplus::ARGB White = 0xFFFFFFFF;
constexpr Gdiplus::ARGB PlaceholderGrey = 0xFF7D7D7D;

// A 120 x 89 frame: a 3-pixel green border around a transparent middle.
BitmapPtr Frame()
{
    // Alpha 0 in the middle lets the photo show through, which the check at x = 220 inside item
    // 1's frame relies on.
    return MakeTestBitmap(120, 89, PixelFormat32bppARGB, [](int x, int y) -> Gdiplus::ARGB {
        return x < 3 || y < 3 || x >= 117 || y >= 86 ? Green : 0;
    });
}

class ThumbListPaint : public testing::Test {
protected:
    // StateChangesTheLooks calls this again for its rows, so it has to assign again whatever a row
    // takes away or swaps, such as the item shadow and the background.
    void SetUp() override
    {
        TheOwnerLog().Clear();
        SetUpStrip(list);
        list.background = MakeSolidBitmap(1024, 92, Blue);
        list.itemShadow = MakeSolidBitmap(120, 89, Grey);
        list.focusImage = Frame();
        list.deleteIcon = MakeSolidBitmap(38, 40, Yellow);
        list.deleteIconX = 75;
        list.leadingEdgeShadow = MakeSolidBitmap(20, 92, Magenta);
        list.trailingEdgeShadow = MakeSolidBitmap(20, 92, Magenta);
        list.forwardArrow = MakeSolidBitmap(31, 56, Cyan);
        list.forwardArrowDisabled = MakeSolidBitmap(31, 56, Orange);
        list.backwardArrow = MakeSolidBitmap(31, 56, Cyan);
        // The hit masks are computed from the arrow pictures, so the pictures must be set first.
        ASSERT_TRUE(BuildHitMask(list.forwardMask, list.forwardArrow.get()));
        ASSERT_TRUE(BuildHitMask(list.backwardMask, list.backwardArrow.get()));
    }

    // count red photos, laid out from item 0.
    void AddPhotos(int count)
    {
        const BitmapPtr photo = MakeSolidBitmap(150, 150, Red);
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(list.AddBitmapItem(photo.get(), L"C:\\Photos\\a.jpg", 2, 0));
        // The sample points hold for a list at rest on its first page, so a slide still under way
        // is played out before the test paints.
        list.ScrollTo(0);
        RunAnimation(list);
    }

    BitmapPtr Paint() const
    {
        // Opaque black is none of the test colours, so a pixel the list left alone stays
        // recognisable. The check without an owner depends on this.
        BitmapPtr target = CreateFilledBitmap(824, 92, 0xFF000000);
        list.PaintToBitmap(target.get());
        return target;
    }

    CThumbList list;
};

TEST_F(ThumbListPaint, APageShowsItsItemsFramesIconsShadowsAndArrows)
{
    AddPhotos(10);
    // The icon picture alone is not enough: with no delete message the photo shows at the icon's
    // place, as StateChangesTheLooks expects.
    list.deleteMessage = 2138;
    list.Select(list.GetItem(1));
    list.GetItem(3)->thumbnail.reset();  // still waiting for the loader
    const BitmapPtr page = Paint();
    struct Row {
        const char* what;
        int x, y;
        Gdiplus::ARGB colour;
    };
    // Item 2's cell covers x = 280 to 399: 285 meets its shadow, 340 its photo at 302 to 376, and
    // 370 the icon, which starts at 280 + 75 = 355. Item 1's frame border covers 160 to 162, hence
    // x = 161. Item 6 would start at 760, so grey at 765 would mean that its shadow was not cut.
    const Row rows[] = {
        {"background beside the view", 35, 5, Blue},
        {"backward arrow", 10, 45, Cyan},
        {"forward arrow", 810, 45, Cyan},
        {"leading edge shadow over item 0", 45, 45, Magenta},
        {"trailing edge shadow", 750, 45, Magenta},
        {"item 2's shadow around its box", 285, 3, Grey},
        {"item 2's photo", 340, 45, Red},
        {"item 2's delete icon over its photo", 370, 20, Yellow},
        {"item 1's selection frame", 161, 60, Green},
        {"item 1's photo inside the frame", 220, 45, Red},
        {"item 3 waits: its shadow only", 460, 45, Grey},
        {"item 3 keeps its delete icon", 500, 20, Yellow},
        {"item 6 lies past the view: cut", 765, 45, Blue},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_TRUE(NearColour(PixelAt(page.get(), r.x, r.y), r.colour, 8))
            << std::hex << PixelAt(page.get(), r.x, r.y);
    }
}

TEST_F(ThumbListPaint, StateChangesTheLooks)
{
    struct Row {
        const char* what;
        int count;
        bool lastPage, noShadow, smallBackground;
        int x, y;
        Gdiplus::ARGB colour;
    };
    // Each point shows another colour if the change is missed. For example, (370, 20) is yellow
    // with the icon and red without it, and (800, 88) lies outside a 400 x 40 background that was
    // not stretched.
    const Row rows[] = {
        {"one page: no arrow", 6, false, false, false, 10, 45, Blue},
        {"one page: no edge shadow", 6, false, false, false, 45, 3, Grey},
        {"the last page: the disabled forward arrow", 10, true, false, false, 810, 45, Orange},
        {"no delete message: no icon", 10, false, false, false, 370, 20, Red},
        {"without a shadow the placeholder is white", 10, false, true, false, 405, 3, White},
        {"with its grey box", 10, false, true, false, 460, 45, PlaceholderGrey},
        {"a background smaller than the list is stretched over it", 6, false, false, true, 800, 88, Blue},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        AddPhotos(r.count);
        if (r.lastPage) {
            // Ten items at six to a page settle on first index 4, so nothing follows and the
            // forward arrow takes its disabled picture.
            list.PageForward();
            RunAnimation(list);
        }
        if (r.noShadow)
            list.itemShadow.reset();
        if (r.smallBackground)
            list.background = MakeSolidBitmap(400, 40, Blue);
        list.GetItem(3)->thumbnail.reset();
        const BitmapPtr page = Paint();
        EXPECT_TRUE(NearColour(PixelAt(page.get(), r.x, r.y), r.colour, 8)) << std::hex << PixelAt(page.get(), r.x, r.y);
    }
}

TEST_F(ThumbListPaint, ASlidingPageStaysInsideTheView)
{
    AddPhotos(20);
    list.PageForward();
    list.OnTimer();  // part way: the page offset is 360
    ASSERT_EQ(list.pageOffsetX, 360);
    // Without the cut both points beside the view would be grey. Item 2's cell is drawn from 280 -
    // 360 = -80 to 39 and covers x = 35; item 9's is drawn from 400 + 360 = 760 and covers x =
    // 765. Item 6 is drawn from 40 + 360 = 400, so its photo spans 422 to 496.
    const BitmapPtr page = Paint();
    // Item 0 is drawn 360 pixels left of where it was, item 6 comes in from the right; nothing
    // lands beside the view.
    EXPECT_TRUE(NearColour(PixelAt(page.get(), 35, 45), Blue, 8));
    EXPECT_TRUE(NearColour(PixelAt(page.get(), 765, 45), Blue, 8));
    EXPECT_TRUE(NearColour(PixelAt(page.get(), 460, 45), Red, 8)) << "item 6's photo, 360 pixels from its place";
}

TEST_F(ThumbListPaint, PaintingOnADeviceContextDrawsTheSame)
{
    AddPhotos(10);
    const BitmapPtr page = Paint();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 824;
    // A negative height stores the rows top down, so pixel (x, y) is at y * 824 + x. At 32 bits a
    // pixel the rows need no padding.
    info.bmiHeader.biHeight = -92;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const UniqueBitmap dib(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const UniqueMemDC dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dib && dc);
    {
        const SelectionGuard select(dc.get(), dib.get());
        list.PaintToDC(dc.get());
        // GDI may batch its calls. The flush completes them before the bitmap's memory is read
        // directly.
        GdiFlush();
    }
    const auto* pixels = static_cast<const uint32_t*>(bits);
    for (const POINT p : {POINT{340, 45}, POINT{285, 3}, POINT{10, 45}, POINT{35, 5}}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        // GDI drawing does not maintain the alpha byte, so it is set to opaque before the
        // comparison.
        EXPECT_TRUE(NearColour(0xFF000000 | pixels[p.y * 824 + p.x], PixelAt(page.get(), p.x, p.y), 8));
    }
    list.owner = nullptr;
    const BitmapPtr untouched = Paint();
    EXPECT_EQ(PixelAt(untouched.get(), 340, 45), 0xFF000000u) << "no owner, no painting";
}

TEST_F(ThumbListPaint, DragImageAndRectangle)
{
    AddPhotos(10);
    EXPECT_EQ(list.CreateDragImage(), nullptr);
    const RECT none = list.GetDragRect();
    EXPECT_TRUE(IsRectEmpty(&none));

    list.dragItem = list.GetItem(2);
    list.owner = nullptr;  // no window to map from: client coordinates
    const RECT drag = list.GetDragRect();
    // The rectangle is the photo box widened by 4 pixels on each side: 298 to 381 across and 4 to
    // 87 down, which gives the 83 x 83 image below.
    EXPECT_EQ(drag.left, 280 + 22 - 4);
    EXPECT_EQ(drag.top, 1 + 7 - 4);
    EXPECT_EQ(drag.right, 280 + 22 + 75 + 4);
    EXPECT_EQ(drag.bottom, 1 + 7 + 75 + 4);
    BitmapPtr image = list.CreateDragImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(BitmapSize(image.get()).cx, 83);
    EXPECT_EQ(BitmapSize(image.get()).cy, 83);
    EXPECT_TRUE(NearColour(PixelAt(image.get(), 41, 41), Red, 8));
    // The image starts at (22 - 4, 7 - 4) = (18, 3) within the cell. The part of the frame it
    // covers, 18 to 100 by 3 to 85, is all transparent middle, so no green appears here.
    EXPECT_EQ(PixelAt(image.get(), 1, 1) >> 24, 0u) << "outside the photo and the frame: clear";

    list.GetItem(2)->thumbnail.reset();
    image = list.CreateDragImage();
    EXPECT_EQ(PixelAt(image.get(), 41, 41), 0xFFC8C8C8u);

    // The first item shows a part of its own frame over the whole image.
    list.firstItemFocusImage = MakeTestBitmap(144, 120, PixelFormat32bppARGB, [](int x, int y) -> Gdiplus::ARGB {
        // The samples run from 3 to 79, wider than the 70 cyan columns, so the part must be
        // stretched to fit; magenta would mean that the wrong part was taken. Cyan at the centre
        // shows that it covers item 0's red photo.
        return x >= 37 && x < 107 && y >= 16 && y < 102 ? Cyan : Magenta;
    });
    list.dragItem = list.GetItem(0);
    image = list.CreateDragImage();
    for (const POINT p : {POINT{3, 3}, POINT{79, 79}, POINT{41, 41}})
        EXPECT_TRUE(NearColour(PixelAt(image.get(), p.x, p.y), Cyan, 8)) << p.x << ", " << p.y;
}

}  // namespace
