// Slot photos decoded for drawing: the size a photo is decoded at for its slot and crop, a batch
// decoded on the workers giving what one-by-one decoding gives, in the order asked (also to two
// threads asking at once, and to two batches alive on one thread), and a spread drawn from large
// photos decoded at their slots' size showing the part its crop chose.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include "album/album_document.h"
#include "album/album_file_photos.h"
#include "album/album_test_support.h"
#include "foundation/image_helpers.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"

using namespace albumtest;

namespace {

// Both are opaque and lie 0xC0 apart in the red channel and in the blue one, so the small losses
// of JPEG coding cannot turn one into the other.
constexpr Gdiplus::ARGB Red = 0xFFE02020;
constexpr Gdiplus::ARGB Blue = 0xFF2040E0;

// A JPEG of width x height, red on its left half and blue on its right half.
std::string HalvesJpeg(int width, int height)
{
    // Red fills the whole picture first and blue is painted over it from width / 2 on: a width of
    // 2040 gives blue from column 1020.
    const BitmapPtr picture = CreateFilledBitmap(width, height, Red);
    FillRectOnBitmap(picture.get(), Blue, RECT{width / 2, 0, width, height});
    return EncodePicture(picture.get(), L"image/jpeg");
}

// Checks the two calculations behind decoding at a reduced size: SlotDecodeSize sizes the whole
// photo so that its cropped part just fits the place, and ScaleCrop moves the crop into the
// coordinates of the photo decoded at that size.
TEST(SlotPhotoSizes, APhotoIsDecodedAtTheSizeItsFittedCropCovers)
{
    // The smaller ratio of place to crop is the scale, and it applies to the whole photo: a 600 x
    // 400 crop in a 300 x 200 place gives 1/2, so 1200 x 800 becomes 600 x 400; 1000 x 500 in a
    // 100 x 100 place gives 1/10, so 100 x 50. An empty crop stands for the whole photo, and an
    // expected size of 0 x 0 for the photo's own size.
    const struct {
        const char* what;
        int width;
        int height;
        RECT crop;
        RECT place;
        SIZE expected;
    } rows[] = {
        {"whole photo, four times the place", 1200, 800, {}, {0, 0, 300, 200}, {300, 200}},
        {"wide photo in a square place: the width decides", 1000, 500, {}, {10, 10, 110, 110}, {100, 50}},
        {"crop of a quarter: twice the size", 1200, 800, {0, 0, 600, 400}, {0, 0, 300, 200}, {600, 400}},
        {"photo smaller than its place: own size", 200, 100, {}, {0, 0, 300, 200}, {0, 0}},
        {"crop as small as the place: own size", 1200, 800, {100, 100, 400, 300}, {0, 0, 300, 200}, {0, 0}},
        {"no place: own size", 1200, 800, {}, {}, {0, 0}},
        {"turned-over place: own size", 1200, 800, {}, {300, 200, 0, 0}, {0, 0}},
        {"unknown photo size: own size", 0, 0, {}, {0, 0, 300, 200}, {0, 0}},
    };
    for (const auto& row : rows) {
        const SIZE size = SlotDecodeSize(row.width, row.height, row.crop, row.place);
        EXPECT_EQ(size.cx, row.expected.cx) << row.what;
        EXPECT_EQ(size.cy, row.expected.cy) << row.what;
    }

    // The crops are given in a photo of 1200 x 800. Decoded at 300 x 200 the scale is 1/4, which
    // takes left 600 to 150, top 400 to 100, right 1200 to 300 and bottom 800 to 200. The empty
    // crop has to stay empty, since it means the whole photo.
    const struct {
        const char* what;
        RECT crop;
        int decodedWidth;
        int decodedHeight;
        RECT expected;
    } crops[] = {
        {"a quarter of the photo", {600, 400, 1200, 800}, 300, 200, {150, 100, 300, 200}},
        {"the same size", {10, 20, 30, 40}, 1200, 800, {10, 20, 30, 40}},
        {"empty stays empty", {}, 300, 200, {}},
    };
    for (const auto& row : crops) {
        const RECT scaled = ScaleCrop(row.crop, 1200, 800, row.decodedWidth, row.decodedHeight);
        EXPECT_TRUE(EqualRect(&scaled, &row.expected)) << row.what << ": " << scaled.left << "," << scaled.top << ","
                                                       << scaled.right << "," << scaled.bottom;
    }
}

TEST(SlotPhotoDecoding, ABatchOnTheWorkersGivesWhatOneByOneDecodingGivesInTheOrderAsked)
{
    TempFolder temp;
    const std::string big = HalvesJpeg(1280, 960);
    const std::string small = SolidPicture(120, 90, Blue, L"image/jpeg");
    const std::string png = SolidPicture(40, 30, Red, L"image/png");
    // An album file holding the photos; its layout puts the first photo's bytes after the
    // magic, the counts, the cover style, the page's and side's heads and the slot's place and
    // length.
    const std::wstring file = temp.Child(L"photos.album");
    const RECT place{0, 0, 320, 240};
    ASSERT_TRUE(WriteBytes(file, Album({CoverPage(), Page(1, {Side(1, {Slot(place, big), Slot(place, small),
                                                                          Slot(place, png)})})})));
    const std::string bytes = ReadBytes(file);
    const std::wstring jpegFile = temp.Child(L"own.jpg");
    ASSERT_TRUE(WriteBytes(jpegFile, big));

    AlbumPhotoSource source;
    ASSERT_TRUE(source.Remember(file));
    const auto stored = [&](const std::string& photo) {
        SlotPhotoRequest request;
        request.source = source;
        // The photo's bytes are stored unchanged, so searching the file for them gives the offset
        // a slot would hold.
        request.stored.offset = bytes.find(photo);
        request.stored.length = static_cast<uint32_t>(photo.size());
        request.place = place;
        return request;
    };
    std::vector<SlotPhotoRequest> requests = {stored(big), stored(small), stored(png)};
    SlotPhotoRequest own;
    own.path = jpegFile;
    // The lower right quarter, 640 x 480, in a 320 x 240 place gives a scale of 1/2, so the whole
    // 1280 x 960 photo is decoded 640 wide.
    own.crop = RECT{640, 480, 1280, 960};
    own.place = place;
    requests.push_back(own);
    SlotPhotoRequest fullSize = stored(big);
    fullSize.place = RECT{};
    requests.push_back(fullSize);
    SlotPhotoRequest outside = stored(big);
    // Starts at the file's end but keeps the length of the large photo, so there is not one byte
    // to read: the decoder takes charge of the request and reports it unreadable.
    outside.stored.offset = bytes.size();
    requests.push_back(outside);
    // Ids that differ from the positions show that a result carries its request's id and not its
    // index.
    for (size_t i = 0; i < requests.size(); ++i)
        requests[i].id = 100 + i;

    // Row i belongs to requests[i], so the two lists must keep the same order. A false handled, as
    // for the PNG, means the decoder left the photo alone; its outcome then does not say whether
    // the photo can be loaded another way. A width of 0 goes with results without pixels.
    const struct {
        const char* what;
        bool handled;
        PictureLoad outcome;
        int width;  // decoded width
    } expected[] = {
        {"large stored JPEG at its slot's size", true, PictureLoad::Loaded, 320},
        {"small stored JPEG at its own size", true, PictureLoad::Loaded, 120},
        {"stored PNG left to the image loader", false, PictureLoad::Unreadable, 0},
        {"JPEG file cropped to a quarter: twice its slot's size", true, PictureLoad::Loaded, 640},
        {"stored JPEG with no place at its own size", true, PictureLoad::Loaded, 1280},
        {"photo beyond the album file's end", true, PictureLoad::Unreadable, 0},
    };
    ASSERT_EQ(std::size(expected), requests.size());
    for (int round = 0; round < 2; ++round) {
        const std::vector<SlotPhotoPixels> batch = DecodeSlotPhotos(requests);
        ASSERT_EQ(batch.size(), requests.size());
        for (size_t i = 0; i < requests.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", " << expected[i].what);
            const SlotPhotoPixels alone = DecodeSlotPhoto(requests[i]);
            EXPECT_EQ(batch[i].id, requests[i].id);
            EXPECT_EQ(batch[i].handled, expected[i].handled);
            EXPECT_EQ(batch[i].outcome, expected[i].outcome);
            EXPECT_EQ(batch[i].pixels.width, expected[i].width);
            EXPECT_EQ(batch[i].handled, alone.handled);
            EXPECT_TRUE(batch[i].pixels.pixels == alone.pixels.pixels) << "the same pixels as decoded alone";
        }
    }
    // The workers are the program's: a batch dropped before its results are taken leaves them to
    // the next, and batches asked from two threads at once take turns, each getting its own
    // results back.
    { const SlotPhotoBatch dropped(requests); }
    // In reversed order the two threads ask for different photos at the same index, so results
    // handed to the wrong thread would show.
    std::vector<SlotPhotoRequest> reversed(requests.rbegin(), requests.rend());
    std::vector<SlotPhotoPixels> fromOther;
    // The thread writes fromOther through a reference, so nothing may read it before join. The
    // assertions also wait until then: a failed ASSERT returns from the test, and destroying a
    // thread that was not joined ends the program.
    std::thread other([&] { fromOther = DecodeSlotPhotos(reversed); });
    const std::vector<SlotPhotoPixels> fromThis = DecodeSlotPhotos(requests);
    other.join();
    ASSERT_EQ(fromThis.size(), requests.size());
    ASSERT_EQ(fromOther.size(), reversed.size());
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "two threads at once, " << expected[i].what);
        // With six requests, request 0 is result 5 of the reversed batch, request 1 is result 4,
        // and so on.
        const SlotPhotoPixels& mirrored = fromOther[requests.size() - 1 - i];
        EXPECT_EQ(fromThis[i].id, requests[i].id);
        EXPECT_EQ(mirrored.id, requests[i].id);
        EXPECT_EQ(fromThis[i].pixels.width, expected[i].width);
        EXPECT_EQ(mirrored.pixels.width, expected[i].width);
        EXPECT_TRUE(fromThis[i].pixels.pixels == mirrored.pixels.pixels);
    }
}

TEST(SlotPhotoDecoding, TwoBatchesAliveOnOneThreadEachGetTheirOwnPhotos)
{
    // Photos of different widths, so that a photo handed to the wrong request shows.
    TempFolder temp;
    constexpr int Photos = 6;
    // Gives widths of 40, 48 and so on up to 80, which the decoded photos keep since their
    // requests have no place.
    const auto widthOf = [](size_t photo) { return 40 + 8 * static_cast<int>(photo); };
    std::vector<SlotPhotoRequest> first;
    for (size_t photo = 0; photo < Photos; ++photo) {
        SlotPhotoRequest request;
        request.path = temp.Child(L"photo" + std::to_wstring(photo) + L".jpg");
        ASSERT_TRUE(WriteBytes(request.path, SolidPicture(widthOf(photo), 30, Blue, L"image/jpeg")));
        request.id = photo;
        first.push_back(request);
    }
    // Six photos reversed put photo i against photo 5 - i, which are never the same, so a mix-up
    // of the batches shows at each position.
    const std::vector<SlotPhotoRequest> second(first.rbegin(), first.rend());

    enum class Order { FirstTakenFirst, SecondTakenFirst, FirstDropped };
    const struct {
        const char* what;
        Order order;
    } rows[] = {
        {"the first batch taken first", Order::FirstTakenFirst},
        {"the second batch taken first", Order::SecondTakenFirst},
        {"the first batch dropped untaken", Order::FirstDropped},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Both batches exist before either is taken; held by pointer, the first can be destroyed
        // untaken in the third row.
        auto one = std::make_unique<SlotPhotoBatch>(first);
        auto two = std::make_unique<SlotPhotoBatch>(second);
        std::vector<SlotPhotoPixels> fromOne;
        std::vector<SlotPhotoPixels> fromTwo;
        switch (row.order) {
        case Order::FirstTakenFirst:
            fromOne = one->Take();
            fromTwo = two->Take();
            break;
        case Order::SecondTakenFirst:
            fromTwo = two->Take();
            fromOne = one->Take();
            break;
        case Order::FirstDropped:
            one.reset();
            fromTwo = two->Take();
            break;
        }
        // ASSERT needs a function returning void and leaves just this lambda, so a wrong count in
        // one batch still lets the other be checked.
        const auto expect = [&](const char* batch, const std::vector<SlotPhotoRequest>& asked,
                                const std::vector<SlotPhotoPixels>& got) {
            ASSERT_EQ(got.size(), asked.size()) << batch;
            for (size_t i = 0; i < asked.size(); ++i) {
                EXPECT_EQ(got[i].id, asked[i].id) << batch << ", request " << i;
                EXPECT_EQ(got[i].outcome, PictureLoad::Loaded) << batch << ", request " << i;
                EXPECT_EQ(got[i].pixels.width, widthOf(asked[i].id)) << batch << ", request " << i;
            }
        };
        if (row.order != Order::FirstDropped)
            expect("first", first, fromOne);
        expect("second", second, fromTwo);
    }
}

TEST(SlotPhotoDrawing, ASpreadOfLargePhotosShowsWhatTheirCropsChose)
{
    TempFolder temp;
    const std::wstring left = temp.Child(L"left.jpg");
    const std::wstring right = temp.Child(L"right.jpg");
    ASSERT_TRUE(WriteBytes(left, HalvesJpeg(2040, 2760)));
    ASSERT_TRUE(WriteBytes(right, HalvesJpeg(2040, 2760)));
    auto album = MakeAlbum(temp.Child(L"large.album"), 0, L"", 1, 1, {std::wstring(), left, right});
    ASSERT_TRUE(album);
    AlbumPage& page = *album->pages[1];
    // The left slot shows the photo's blue half, the right slot the whole photo.
    page.left->slots[0].crop = RECT{1020, 0, 2040, 2760};
    ASSERT_NE(album->currentPage, &page);
    const BitmapPtr spread = album->RenderPage(&page);
    ASSERT_TRUE(spread);
    EXPECT_FALSE(page.left->slots[0].image) << "a page that is not the current one lets its photos go";

    const RECT leftPage = album->coverStyle.leftPageRect;
    const RECT rightPage = album->coverStyle.rightPageRect;
    // The table begins with style 1, since template 0 is the cover's. Slot places count from their
    // page's corner, so the page's own corner is added below to reach a point on the spread.
    const RECT leftSlot = PageStyleTable[0].leftSlots[0];
    const RECT rightSlot = PageStyleTable[0].rightSlots[0];
    const int middle = (leftSlot.top + leftSlot.bottom) / 2;
    const int rightWidth = rightSlot.right - rightSlot.left;
    // Without the crop, the middle of the left slot would be the border of the two colours and a
    // point 50 to its left would be red; blue at both shows that the crop was carried over to the
    // reduced photo. A quarter in from either edge of the right slot lies well inside one half of
    // the whole photo.
    ExpectColours(spread.get(),
                  {
                      {"cropped photo, left of its middle", leftPage.left + (leftSlot.left + leftSlot.right) / 2 - 50,
                       leftPage.top + middle, Blue},
                      {"cropped photo's middle", leftPage.left + (leftSlot.left + leftSlot.right) / 2,
                       leftPage.top + middle, Blue},
                      {"whole photo's red half", rightPage.left + rightSlot.left + rightWidth / 4, rightPage.top + middle,
                       Red},
                      {"whole photo's blue half", rightPage.left + rightSlot.right - rightWidth / 4,
                       rightPage.top + middle, Blue},
                  },
                  24);
}

}  // namespace
