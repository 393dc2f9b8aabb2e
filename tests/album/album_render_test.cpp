// The album's pictures, probed at pixels whose colour the layout fixes: white slots around
// letterboxed photos, the open-book background outside the pages, transparent cover margins, and
// a long title shortened with an ellipsis. The spread and the cover are also written as PNG
// files to build/album-shots for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "album/album_document.h"
#include "album/album_test_support.h"
#include "album/editor_layout.h"
#include "album/style_images.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/photo_loading.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"

using namespace albumtest;

namespace {

constexpr Gdiplus::ARGB White = 0xFFFFFFFF;
constexpr Gdiplus::ARGB Red = 0xFFE02020;
constexpr Gdiplus::ARGB Blue = 0xFF2040E0;

bool SameSize(GpBitmap* bitmap, const RECT& size)
{
    const RECT own = GetBitmapRect(bitmap);
    return own.right == size.right && own.bottom == size.bottom;
}

// Every pixel of the part (the whole bitmap when empty), row by row, as 32-bit ARGB.
std::vector<Gdiplus::ARGB> Pixels(GpBitmap* bitmap, RECT part = RECT{})
{
    if (IsRectEmpty(part))
        part = GetBitmapRect(bitmap);
    const LONG width = part.right - part.left;
    const LONG height = part.bottom - part.top;
    std::vector<Gdiplus::ARGB> pixels(static_cast<size_t>(width) * height);
    const BitmapBitsLock lock(bitmap, Gdiplus::GpRect(part.left, part.top, width, height),
                              Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
    if (!lock)
        return {};
    for (LONG y = 0; y < height; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * width], lock.row(y), width * 4u);
    return pixels;
}

// A side without photos drawn step by step: the book's part under the page, the page style's
// picture fitted over it, the slots filled white.
BitmapPtr SideDrawnAnew(CAlbum& album, const AlbumTemplate& style, int kind)
{
    const bool left = kind == SideLeft;
    const RECT area = left ? album.coverStyle.leftPageRect : album.coverStyle.rightPageRect;
    BitmapPtr side = CropBitmap(album.coverStyle.backImage.get(), area.left, area.top, area.right, area.bottom);
    if (!side)
        return side;
    DrawBitmapOnBitmap(side.get(), GetBitmapRect(side.get()), (left ? style.leftImage : style.rightImage).get(),
                       nullptr, PlaceFit);
    for (const RECT& slot : left ? style.leftSlots : style.rightSlots)
        FillRectOnBitmap(side.get(), White, slot);
    return side;
}

class AlbumRenderTest : public testing::Test {
protected:
    std::wstring Photo(const wchar_t* name, int width, int height, Gdiplus::ARGB colour)
    {
        const std::wstring path = temp.Child(name);
        EXPECT_TRUE(WriteBytes(path, SolidPicture(width, height, colour, L"image/png")));
        return path;
    }
    TempFolder temp;
};

TEST_F(AlbumRenderTest, ASpreadShowsTheStyleOnTheOpenBookWithLetterboxedPhotos)
{
    // Style 1: one slot a side. A wide red photo on the left, a tall blue one on the right.
    const std::wstring wide = Photo(L"wide.png", 400, 100, Red);
    const std::wstring tall = Photo(L"tall.png", 60, 300, Blue);
    auto album = MakeAlbum(temp.Child(L"r.album"), 0, L"Render", 2, 1, {std::wstring(), wide, tall});
    ASSERT_TRUE(album);
    const BitmapPtr spread = album->RenderPage(album->pages[1].get());
    ASSERT_TRUE(spread);
    const RECT size = GetBitmapRect(spread.get());
    const RECT back = GetBitmapRect(album->coverStyle.backImage.get());
    EXPECT_EQ(size.right, back.right);
    EXPECT_EQ(size.bottom, back.bottom);

    const RECT leftPage = album->coverStyle.leftPageRect;
    const RECT rightPage = album->coverStyle.rightPageRect;
    const RECT leftSlot = PageStyleTable[0].leftSlots[0];
    const RECT rightSlot = PageStyleTable[0].rightSlots[0];
    const int lx = leftPage.left + (leftSlot.left + leftSlot.right) / 2;
    const int ly = leftPage.top + (leftSlot.top + leftSlot.bottom) / 2;
    const int rx = rightPage.left + (rightSlot.left + rightSlot.right) / 2;
    const int ry = rightPage.top + (rightSlot.top + rightSlot.bottom) / 2;
    ExpectColours(spread.get(),
                  {
                      {"left photo's middle", lx, ly, Red},
                      {"white above the wide photo", lx, leftPage.top + leftSlot.top + 5, White},
                      {"white below the wide photo", lx, leftPage.top + leftSlot.bottom - 5, White},
                      {"right photo's middle", rx, ry, Blue},
                      {"white left of the tall photo", rightPage.left + rightSlot.left + 5, ry, White},
                      {"white right of the tall photo", rightPage.left + rightSlot.right - 5, ry, White},
                      {"the book outside the pages", 5, 5, PixelAt(album->coverStyle.backImage.get(), 5, 5)},
                  },
                  8);

    // A page with no photos: its slots are white on the style's page.
    const BitmapPtr plain = album->RenderPage(album->pages[2].get());
    ASSERT_TRUE(plain);
    EXPECT_EQ(PixelAt(plain.get(), lx, ly), White);
    EXPECT_TRUE(SaveImageToFile(spread.get(), FileKindPng, ShotPath(L"spread.png"), nullptr));
}

TEST_F(AlbumRenderTest, SpreadsFromKeptPageBackgroundsMatchTheStepByStepDrawing)
{
    // Several books and page styles in turn, the first again at the end, each spread drawn twice:
    // a kept background is never one of another style or book.
    const struct {
        int cover;
        int page;
    } cases[] = {{0, 1}, {1, 1}, {0, 3}, {2, 7}, {0, 1}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "cover " << cases[i].cover << ", page style " << cases[i].page);
        auto album = MakeAlbum(temp.Child(L"k" + std::to_wstring(i) + L".album"), cases[i].cover, L"", 1,
                               cases[i].page, {});
        ASSERT_TRUE(album);
        const AlbumTemplate* style = album->GetTemplate(album->pages[1]->templateIndex);
        ASSERT_TRUE(style && style->leftImage && style->rightImage && album->coverStyle.backImage);
        for (int round = 0; round < 2; ++round) {
            const BitmapPtr spread = album->RenderPage(album->pages[1].get());
            ASSERT_TRUE(spread);
            for (const int kind : {SideLeft, SideRight}) {
                const BitmapPtr expected = SideDrawnAnew(*album, *style, kind);
                ASSERT_TRUE(expected);
                const RECT area = kind == SideLeft ? album->coverStyle.leftPageRect : album->coverStyle.rightPageRect;
                EXPECT_TRUE(Pixels(spread.get(), area) == Pixels(expected.get())) << "side " << kind << ", round " << round;
            }
        }
    }
}

// The photo as the album decodes it to draw it: a JPEG through the scaled decoder at its own
// size (opaque, premultiplied as it is), any other picture through the image loader.
BitmapPtr DecodedAsTheAlbumDoes(const std::wstring& path, bool jpeg)
{
    if (!jpeg)
        return LoadPhoto(path, 0, 0, nullptr, nullptr);
    ScaledJpeg pixels;
    if (LoadPhotoPixels(path, 0, 0, pixels) != PictureLoad::Loaded)
        return nullptr;
    return BitmapFromArgb(pixels.width, pixels.height, pixels.pixels.data(), PixelFormat32bppPARGB);
}

TEST_F(AlbumRenderTest, SlotPhotosGiveThePixelsTheirGdiPlusDrawingGives)
{
    // Style 1's left slot is 255 x 345. Photos that land 1:1 are copied by rows when opaque;
    // the others are drawn. Either way the side is what filling the slot white and drawing the
    // decoded photo fitted into it gives, on the page shown (its photos kept) and on another.
    const struct {
        const char* what;
        int width;
        int height;
        bool jpeg;
        Gdiplus::ARGB alpha;
    } rows[] = {
        {"JPEG of the slot's size", 255, 345, true, 0xFF000000},
        {"PNG as wide as the slot and lower", 255, 200, false, 0xFF000000},
        {"JPEG as high as the slot and narrower", 121, 345, true, 0xFF000000},
        {"PNG of the slot's size, half transparent", 255, 345, false, 0x80000000},
        {"PNG smaller than the slot: scaled", 100, 80, false, 0xFF000000},
    };
    const RECT leftPage = CoverStyleTable[1].leftPageRect;
    for (const auto& row : rows) {
        const BitmapPtr made = MakeTestBitmap(row.width, row.height, PixelFormat32bppARGB, [&](int x, int y) {
            return row.alpha | static_cast<Gdiplus::ARGB>((x * 3) & 0xFF) << 16 | static_cast<Gdiplus::ARGB>(y & 0xFF) << 8 |
                   static_cast<Gdiplus::ARGB>((x + y) & 0xFF);
        });
        const std::wstring photo = temp.Child(row.jpeg ? L"g.jpg" : L"g.png");
        ASSERT_TRUE(made && SaveImageToFile(made.get(), row.jpeg ? FileKindJpeg : FileKindPng, photo, nullptr));
        const BitmapPtr decoded = DecodedAsTheAlbumDoes(photo, row.jpeg);
        ASSERT_TRUE(decoded);
        for (const bool shown : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.what << (shown ? ", the page shown" : ", another page"));
            auto album = MakeAlbum(temp.Child(L"g.album"), 1, L"", 1, 1, {std::wstring(), photo});
            ASSERT_TRUE(album);
            if (shown) {
                ASSERT_EQ(album->SelectPage(1), 1);
            }
            const BitmapPtr spread = album->RenderPageAt(1);
            const AlbumTemplate* style = album->GetTemplate(1);
            ASSERT_TRUE(spread && style);
            const BitmapPtr expected = SideDrawnAnew(*album, *style, SideLeft);
            ASSERT_TRUE(expected);
            DrawBitmapOnBitmap(expected.get(), album->pages[1]->left->slots[0].place, decoded.get(), nullptr, PlaceFit);
            const RECT area{leftPage.left, leftPage.top, leftPage.left + GetBitmapRect(expected.get()).right,
                            leftPage.top + GetBitmapRect(expected.get()).bottom};
            EXPECT_TRUE(Pixels(spread.get(), area) == Pixels(expected.get()));
        }
    }
}

TEST_F(AlbumRenderTest, APageWithoutALeftSideShowsItsRightSideOnTheBook)
{
    const std::wstring photo = Photo(L"p.png", 255, 345, Blue);
    auto album = MakeAlbum(temp.Child(L"r.album"), 2, L"", 1, 1, {std::wstring(), photo, photo});
    ASSERT_TRUE(album);
    AlbumPage& page = *album->pages[1];
    page.left.reset();
    const BitmapPtr spread = album->RenderPage(&page);
    ASSERT_TRUE(spread);
    const RECT leftPage = album->coverStyle.leftPageRect;
    const RECT rightPage = album->coverStyle.rightPageRect;
    const RECT slot = PageStyleTable[0].rightSlots[0];
    EXPECT_EQ(PixelAt(spread.get(), leftPage.left + 100, leftPage.top + 100),
              PixelAt(album->coverStyle.backImage.get(), leftPage.left + 100, leftPage.top + 100));
    EXPECT_TRUE(NearColour(PixelAt(spread.get(), rightPage.left + (slot.left + slot.right) / 2, rightPage.top + 100),
                           Blue, 8));
}

// Where the cover's title is written, as the album's pictures lay it out.
RECT TitleBox(const CAlbum& album, const AlbumCoverStyle& style)
{
    const BitmapPtr icon = LoadImageResourceOrFile(CoverTitleIconName, album.module);
    const int line = static_cast<int>(
        std::ceil(CaptionLineHeight(style.fontFace.c_str(), static_cast<float>(style.fontSize))));
    return CoverTitleTextBox(style.titleRect, icon ? GetBitmapRect(icon.get()).right : 0, line);
}

// A title with descenders on each cover style: its ink, measured from the pixels where the
// titled cover differs from the same cover without a title, lies in its box, clear of the
// keyboard icon at the title rectangle's right end, and is as tall as the same title drawn with
// room to spare (the titles used to run under the icon, and to lose the bottoms of their letters
// on the low title rectangles).
TEST_F(AlbumRenderTest, EveryCoverStyleWritesItsTitleWholeAndClearOfTheKeyboardIcon)
{
    const std::wstring photo = Photo(L"t.png", 300, 300, Red);
    const std::wstring title = L"Gypsy quay";
    for (const AlbumCoverStyle& style : CoverStyleTable) {
        SCOPED_TRACE(testing::Message() << "cover style " << style.id);
        auto album = MakeAlbum(temp.Child(L"t" + std::to_wstring(style.id) + L".album"), style.id, L"", 0, 1, {photo});
        ASSERT_TRUE(album);
        ASSERT_EQ(album->SelectPage(0), 1);
        const BitmapPtr plain = album->RenderCover(true);
        ASSERT_EQ(album->SetTitle(title), 1);
        const BitmapPtr titled = album->RenderCover(false);
        ASSERT_TRUE(plain && titled);
        const RECT box = TitleBox(*album, style);
        const RECT ink = DifferenceBounds(titled.get(), plain.get(), GetBitmapRect(plain.get()), 24);
        const BitmapPtr blank = CreateFilledBitmap(600, 200, 0);
        const BitmapPtr free = CreateFilledBitmap(600, 200, 0);
        DrawTextOnBitmap(RECT{0, 0, 600, 200}, style.titleColor, style.fontFace.c_str(),
                         static_cast<float>(style.fontSize), false, free.get(), title.c_str());
        const RECT freeInk = DifferenceBounds(free.get(), blank.get(), RECT{0, 0, 600, 200}, 24);
        ASSERT_FALSE(IsRectEmpty(&ink)) << "no title drawn";
        const std::string where = "ink " + std::to_string(ink.left) + "," + std::to_string(ink.top) + "," +
                                  std::to_string(ink.right) + "," + std::to_string(ink.bottom);
        EXPECT_GE(ink.left, box.left - 1) << where;
        EXPECT_GE(ink.top, box.top) << where;
        EXPECT_LE(ink.right, box.right + 1) << where;
        EXPECT_LE(ink.bottom, box.bottom) << where;
        EXPECT_LT(box.right, style.titleRect.right) << "the keyboard icon's place is kept free";
        EXPECT_NEAR(ink.bottom - ink.top, freeInk.bottom - freeInk.top, 1) << where << " cut";
        const std::wstring shot = L"cover-title-style" + std::to_wstring(style.id) + L".png";
        EXPECT_TRUE(SaveImageToFile(titled.get(), FileKindPng, ShotPath(shot.c_str()), nullptr));
    }
}

TEST_F(AlbumRenderTest, TheCoverKeepsTransparentMarginsAndShortensALongTitle)
{
    const std::wstring photo = Photo(L"c.png", 300, 300, Red);
    auto album = MakeAlbum(temp.Child(L"c.album"), 0, L"", 0, 1, {photo});
    ASSERT_TRUE(album);
    ASSERT_EQ(album->SelectPage(0), 1);
    const BitmapPtr plain = album->RenderCover(true);
    ASSERT_TRUE(plain);
    const RECT frame = GetBitmapRect(album->GetTemplate(0)->rightImage.get());
    EXPECT_TRUE(SameSize(plain.get(), frame));
    // The frame's rounded outer corner is transparent, and stays so on the cover.
    EXPECT_EQ(PixelAt(album->GetTemplate(0)->rightImage.get(), frame.right - 1, 0) >> 24, 0u);
    EXPECT_EQ(PixelAt(plain.get(), frame.right - 1, 0) >> 24, 0u);
    const RECT place = CoverStyleTable[0].photoRect;
    EXPECT_TRUE(NearColour(PixelAt(plain.get(), (place.left + place.right) / 2, (place.top + place.bottom) / 2), Red, 8));

    // A title too wide for its rectangle is drawn as the fitted text drawing shortens it, ending in
    // an ellipsis; nothing is drawn outside the title rectangle.
    const std::wstring longTitle(80, L'W');
    ASSERT_EQ(album->SetTitle(longTitle), 1);
    const BitmapPtr titled = album->RenderCover(false);
    ASSERT_TRUE(titled);
    const RECT title = TitleBox(*album, CoverStyleTable[0]);
    FittedText fitted;
    {
        const BitmapPtr scratch = CreateFilledBitmap(10, 10, 0);
        GpGraphics* graphics = nullptr;
        ASSERT_EQ(gp::GdipGetImageGraphicsContext(scratch.get(), &graphics), Gdiplus::Ok);
        const GraphicsPtr owned(graphics);
        gp::GdipSetPageUnit(graphics, Gdiplus::UnitPixel);
        ASSERT_TRUE(LayoutFittedText(graphics, longTitle.c_str(), CoverStyleTable[0].fontFace.c_str(), 20.0f, false,
                                     title, fitted));
    }
    ASSERT_GT(fitted.text.size(), 3u);
    EXPECT_EQ(fitted.text.substr(fitted.text.size() - 3), L"...");
    EXPECT_LT(fitted.text.size(), longTitle.size());
    ASSERT_EQ(album->SetTitle(fitted.text), 1);
    const BitmapPtr shortened = album->RenderCover(false);
    const std::vector<Gdiplus::ARGB> t = Pixels(titled.get());
    const std::vector<Gdiplus::ARGB> s = Pixels(shortened.get());
    const std::vector<Gdiplus::ARGB> p = Pixels(plain.get());
    ASSERT_EQ(t.size(), static_cast<size_t>(frame.right) * frame.bottom);
    EXPECT_TRUE(t == s) << "the long title is drawn as its shortened form";
    int changed = 0;
    int outside = 0;
    for (int y = 0; y < frame.bottom; ++y) {
        for (int x = 0; x < frame.right; ++x) {
            if (t[static_cast<size_t>(y) * frame.right + x] != p[static_cast<size_t>(y) * frame.right + x]) {
                ++changed;
                const bool inTitle = x >= title.left - 1 && x <= title.right && y >= title.top - 1 && y <= title.bottom;
                outside += inTitle ? 0 : 1;
            }
        }
    }
    EXPECT_GT(changed, 50) << "the title is drawn";
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(SaveImageToFile(titled.get(), FileKindPng, ShotPath(L"cover.png"), nullptr));
}

TEST(AlbumStyleImages, EveryLoadIsACopyOfItsOwnAndTheKeptPicturesStayBounded)
{
    const HMODULE module = ProgramModule();
    const std::wstring name = CoverStyleTable[0].frontImageName;
    const BitmapPtr first = LoadStyleImage(name, module);
    ASSERT_TRUE(first);
    const std::vector<Gdiplus::ARGB> original = Pixels(first.get());
    FillRectOnBitmap(first.get(), 0xFF00FF00, RECT{0, 0, 40, 40});
    const BitmapPtr second = LoadStyleImage(name, module);
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(Pixels(second.get()) == original) << "drawing on one copy leaves the next untouched";
    // More pictures than are kept: each still loads.
    for (int round = 0; round < 2; ++round) {
        for (const AlbumTemplate& style : PageStyleTable) {
            SCOPED_TRACE(testing::Message() << style.id);
            EXPECT_TRUE(LoadStyleImage(style.leftImageName, module) || style.leftImageName.empty());
        }
    }
    EXPECT_TRUE(Pixels(LoadStyleImage(name, module).get()) == original);
    EXPECT_FALSE(LoadStyleImage(L"", module));
    EXPECT_FALSE(LoadStyleImage(L"no_such_style.png", module));
}

TEST_F(AlbumRenderTest, AlbumsShareTheKeptCoverPicturesAndDrawingLeavesThemAsTheyWere)
{
    const std::wstring photo = Photo(L"s.png", 120, 90, Red);
    auto first = MakeAlbum(temp.Child(L"s1.album"), 3, L"Shared", 1, 1, {photo, photo, photo});
    auto second = MakeAlbum(temp.Child(L"s2.album"), 3, L"", 1, 2, {});
    ASSERT_TRUE(first && second && first->coverStyle.backImage && first->coverStyle.frontImage);
    EXPECT_EQ(first->coverStyle.backImage.get(), second->coverStyle.backImage.get());
    EXPECT_EQ(first->coverStyle.frontImage.get(), second->coverStyle.frontImage.get());
    const HMODULE module = ProgramModule();
    const std::vector<Gdiplus::ARGB> back = Pixels(LoadStyleImage(CoverStyleTable[3].backImageName, module).get());
    const std::vector<Gdiplus::ARGB> front = Pixels(LoadStyleImage(CoverStyleTable[3].frontImageName, module).get());
    // Spreads, the cover and the cover redrawn after a change all draw on pictures of their own.
    ASSERT_TRUE(first->RenderPageAt(1));
    ASSERT_EQ(first->SelectPage(0), 1);
    ASSERT_EQ(first->RenderSideInto(first->pages[0].get(), SideCover, true), 1);
    ASSERT_EQ(first->SetTitle(L"Again"), 1);
    EXPECT_TRUE(Pixels(first->coverStyle.backImage.get()) == back);
    EXPECT_TRUE(Pixels(first->coverStyle.frontImage.get()) == front);
    // An album that goes leaves the pictures to the other.
    first.reset();
    EXPECT_TRUE(Pixels(second->coverStyle.backImage.get()) == back);
    EXPECT_TRUE(second->RenderPageAt(1));
}

TEST_F(AlbumRenderTest, ThumbnailsAndSideImagesAreCachedAndRefreshed)
{
    const std::wstring photo = Photo(L"t.png", 100, 100, Red);
    auto album = MakeAlbum(temp.Child(L"t.album"), 0, L"", 1, 1, {std::wstring(), photo});
    ASSERT_TRUE(album);
    album->thumbnailWidth = 137;
    album->thumbnailHeight = 113;
    GpBitmap* thumbnail = album->GetPageThumbnail(album->pages[1].get());
    ASSERT_TRUE(thumbnail);
    EXPECT_TRUE(SameSize(thumbnail, RECT{0, 0, 137, 113}));
    EXPECT_EQ(album->GetPageThumbnail(album->pages[1].get()), thumbnail) << "cached";

    // A slot photo set on the current page is drawn into the side's cached image.
    ASSERT_EQ(album->SelectPage(1), 1);
    ASSERT_EQ(album->RenderSideInto(album->pages[1].get(), SideLeft, false), 1);
    const std::wstring blue = Photo(L"b.png", 100, 100, Blue);
    ASSERT_EQ(album->SetSlotPhoto(SideLeft, 0, RECT{}, blue, nullptr), 1);
    const RECT slot = PageStyleTable[0].leftSlots[0];
    EXPECT_TRUE(NearColour(PixelAt(album->pages[1]->left->image.get(), (slot.left + slot.right) / 2,
                                   (slot.top + slot.bottom) / 2),
                           Blue, 8));
    EXPECT_EQ(album->SetSlotPhoto(SideRight, 4, RECT{}, blue, nullptr), 0);
    EXPECT_EQ(album->SetSlotPhoto(SideCover, 0, RECT{}, blue, nullptr), 0) << "page 1 has no cover side";
    EXPECT_FALSE(album->RenderPageAt(5));
    EXPECT_TRUE(album->GetSideImage(SideCover, 0));
}

}  // namespace
