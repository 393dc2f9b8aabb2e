// The thumbnail loader: which items it is offered, how its results reach only live items, that
// the GUI thread never waits for a thumbnail being made, that a new position drops older work,
// that a thread still busy at the stop is left to finish on its own, and the thumbnails the
// program's maker makes of real files.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <cwchar>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/file_kind.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/thumb_list.h"
#include "foundation/thumb_loader.h"
#include "foundation/thumb_maker.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "thumb_test_support.h"

namespace {

constexpr UINT LoadedMessage = 2142;
constexpr DWORD LivenessMs = 20000;  // how long a test waits for the loader before it fails

Gdiplus::ARGB ColourOf(int photo) { return 0xFF000000u | static_cast<Gdiplus::ARGB>(photo * 8 + 1); }

// The number of a path of PhotoPaths ("...\photo12.jpg" is 12).
int PhotoNumber(const std::wstring& path)
{
    const size_t at = path.rfind(L"photo");
    return at == std::wstring::npos ? -1 : _wtoi(path.c_str() + at + 5);
}

// Pixels of one colour at the settings' size, the colour of the photo's number.
bool MakeSolid(const ThumbLoadRequest& request, const ThumbLoadSettings& settings, ThumbLoadResult& result)
{
    result.width = settings.width;
    result.height = settings.height;
    result.argb.resize(static_cast<size_t>(settings.width) * settings.height * 4);
    const Gdiplus::ARGB colour = ColourOf(PhotoNumber(request.text));
    for (size_t i = 0; i < result.argb.size(); i += 4)
        memcpy(&result.argb[i], &colour, 4);
    return true;
}

// A maker that stops inside one photo until the gate opens, and notes what it was asked for.
struct Gate {
    UniqueHandle entered{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    UniqueHandle open{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<bool> opened{false};
    int holdPhoto = 0;
    std::mutex lock;
    std::vector<int> asked;

    void Open()
    {
        opened = true;
        SetEvent(open.get());
    }
    std::vector<int> Asked()
    {
        std::lock_guard<std::mutex> hold(lock);
        return asked;
    }
};

ThumbMaker GatedMaker(std::shared_ptr<Gate> gate)
{
    return [gate](const ThumbLoadRequest& request, const ThumbLoadSettings& settings, ThumbLoadResult& result) {
        const int photo = PhotoNumber(request.text);
        {
            std::lock_guard<std::mutex> hold(gate->lock);
            gate->asked.push_back(photo);
        }
        if (photo == gate->holdPhoto) {
            SetEvent(gate->entered.get());
            WaitForSingleObject(gate->open.get(), LivenessMs);
        }
        return MakeSolid(request, settings, result);
    };
}

class ThumbLoader : public testing::Test {
protected:
    void SetUp() override
    {
        TheOwnerLog().Clear();
        SetUpStrip(list);
        list.loadedMessage = LoadedMessage;
        list.thumbMaker = MakeSolid;
    }

    // Answers rings as the owner does until every listed item has a thumbnail; false on time-out.
    bool TakeUntilLoaded(const std::vector<int>& indexes)
    {
        const DWORD start = GetTickCount();
        for (;;) {
            list.TakeLoadedThumbnails();
            bool all = true;
            for (int index : indexes)
                all = all && list.GetItem(index)->thumbnail;
            if (all)
                return true;
            if (GetTickCount() - start > LivenessMs)
                return false;
            WaitForSingleObject(TheOwnerLog().posted.get(), 100);
        }
    }

    // Fills the list with photos whose maker stops inside the photo of that number until the
    // gate opens; returns once the loader is inside it.
    std::shared_ptr<Gate> FillHoldingAt(int photo, int count)
    {
        auto gate = std::make_shared<Gate>();
        gate->holdPhoto = photo;
        list.thumbMaker = GatedMaker(gate);
        FillPhotos(list, count);
        EXPECT_EQ(WaitForSingleObject(gate->entered.get(), LivenessMs), WAIT_OBJECT_0);
        return gate;
    }

    static std::vector<int> Range(int from, int to)
    {
        std::vector<int> indexes;
        for (int i = from; i < to; ++i)
            indexes.push_back(i);
        return indexes;
    }

    CThumbList list;
};

TEST_F(ThumbLoader, OffersThreePagesAroundTheFirstVisibleItemThatLackAThumbnail)
{
    list.loadedMessage = 0;  // nothing is made while the requests are looked at
    struct Row {
        int scrollTo;  // with ready thumbnails the item's column becomes the page's last
        int first, from, to;
    };
    const Row rows[] = {
        {0, 0, 0, 12},     // from item 0: two pages
        {17, 12, 6, 24},   // the page before, the page shown, the page after
        {29, 24, 18, 30},  // the last page: up to the end
    };
    for (size_t i = 0; i < ARRAYSIZE(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        FillPhotos(list, 30);
        list.thumbsReady = 1;
        list.ScrollTo(r.scrollTo);
        ASSERT_EQ(FirstIndex(list), r.first);
        list.GetItem(r.from + 1)->thumbnail = MakeSolidBitmap(75, 75, 0xFF00FF00);  // has one: left out
        list.GetItem(r.from + 2)->thumbnail = MakeSolidBitmap(40, 40, 0xFF00FF00);  // another size: made again
        std::set<int> expected;
        for (int k = r.from; k < r.to; ++k)
            if (k != r.from + 1)
                expected.insert(k);
        std::set<int> offered;
        for (const ThumbLoadRequest& request : ThumbLoadRequestsFor(list)) {
            offered.insert(request.index);
            const CThumbItem* item = list.GetItem(request.index);
            EXPECT_EQ(request.itemId, item->id);
            EXPECT_EQ(request.text, item->text);
            EXPECT_EQ(request.kind, item->kind);
        }
        EXPECT_EQ(offered, expected);
    }
}

TEST_F(ThumbLoader, ResultsReachOnlyTheItemTheyWereMadeFor)
{
    FillPhotos(list, 3);
    const CThumbItem* item = list.GetItem(1);
    ThumbLoadResult good;
    good.itemId = item->id;
    good.index = 1;
    good.text = item->text;
    good.width = good.height = 75;
    good.argb.assign(75 * 75 * 4, 0xFF);
    struct Row {
        const char* what;
        void (*spoil)(ThumbLoadResult&);
        bool matches;
    };
    const Row rows[] = {
        {"as made", [](ThumbLoadResult&) {}, true},
        {"moved to another index", [](ThumbLoadResult& r) { r.index = 2; }, true},  // the id decides
        {"unknown id", [](ThumbLoadResult& r) { r.itemId += 1000; }, false},
        {"no id", [](ThumbLoadResult& r) { r.itemId = 0; }, false},
        {"other text", [](ThumbLoadResult& r) { r.text += L"x"; }, false},
        {"other size", [](ThumbLoadResult& r) { r.width = 74; }, false},
        {"short pixels", [](ThumbLoadResult& r) { r.argb.pop_back(); }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ThumbLoadResult result = good;
        r.spoil(result);
        EXPECT_EQ(ThumbResultTarget(result, list) != nullptr, r.matches);
    }
}

TEST_F(ThumbLoader, LoadedThumbnailsRingTheOwnerAndGoIntoLiveItemsOnly)
{
    const std::shared_ptr<Gate> gate = FillHoldingAt(2, 10);

    // While photo 2 is being made, the owner drops it (no timer: the removal happens at once)
    // and photo 3 takes its index.
    list.animTimerId = 0;
    const uint64_t removedId = list.GetItem(2)->id;
    ASSERT_TRUE(list.RemoveItemAnimated(2));
    gate->Open();
    ASSERT_TRUE(TakeUntilLoaded(Range(0, 9)));
    EXPECT_EQ(list.ItemById(removedId), nullptr);
    for (int i = 0; i < list.GetCount(); ++i) {
        SCOPED_TRACE(testing::Message() << "item " << i);
        GpBitmap* thumbnail = list.GetItem(i)->thumbnail.get();
        EXPECT_EQ(BitmapSize(thumbnail).cx, 75);
        EXPECT_EQ(PixelAt(thumbnail, 10, 10), ColourOf(PhotoNumber(list.GetItem(i)->text)));
    }
    for (const OwnerLog::Message& post : TheOwnerLog().Posts()) {
        EXPECT_EQ(post.message, LoadedMessage);
        EXPECT_EQ(post.wParam, 0u);
        EXPECT_EQ(post.lParam, 0) << "the ring carries no pointer";
    }
}

TEST_F(ThumbLoader, PagingNeverWaitsForAThumbnailAndDropsOlderWork)
{
    const std::shared_ptr<Gate> gate = FillHoldingAt(0, 30);

    // The loader is inside item 0. A watchdog opens the gate should the GUI thread wait for it.
    std::thread watchdog([gate] {
        if (WaitForSingleObject(gate->open.get(), 5000) == WAIT_TIMEOUT)
            gate->Open();
    });
    list.PageForward();
    RunAnimation(list);
    list.PageForward();
    RunAnimation(list);
    list.TakeLoadedThumbnails();
    const bool waited = gate->opened;
    gate->Open();
    watchdog.join();
    EXPECT_FALSE(waited) << "paging waited for the thumbnail being made";

    ASSERT_EQ(FirstIndex(list), 12);
    ASSERT_TRUE(TakeUntilLoaded(Range(6, 24)));
    // The pass went on with the new position after its current thumbnail.
    for (int photo : gate->Asked())
        EXPECT_TRUE(photo == 0 || photo >= 6) << "photo " << photo << " of the old position was made";
}

TEST_F(ThumbLoader, AListWithoutALoadedMessageMakesNothing)
{
    std::atomic<int> made{0};
    list.loadedMessage = 0;
    list.thumbMaker = [&made](const ThumbLoadRequest& q, const ThumbLoadSettings& s, ThumbLoadResult& r) {
        ++made;
        return MakeSolid(q, s, r);
    };
    FillPhotos(list, 10);
    list.PageForward();
    RunAnimation(list);
    list.StopLoader();  // joins the thread: every pass it was given is over
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(TheOwnerLog().Posts().empty());
    EXPECT_EQ(list.TakeLoadedThumbnails(), 0);
}

TEST(ThumbLoaderThread, AThreadStillMakingAThumbnailAtTheStopIsLeftToFinish)
{
    auto gate = std::make_shared<Gate>();
    gate->holdPhoto = 1;
    // The maker holds a reference that lives as long as the loader's state.
    auto probe = std::make_shared<int>(0);
    std::atomic<int> rings{0};
    auto loader = std::make_unique<CThumbLoader>(
        [gate, probe](const ThumbLoadRequest& q, const ThumbLoadSettings& s, ThumbLoadResult& r) {
            return GatedMaker(gate)(q, s, r);
        },
        [&rings] { ++rings; });
    ASSERT_TRUE(loader->Start());
    auto settings = std::make_shared<ThumbLoadSettings>();
    settings->width = settings->height = 8;
    ThumbLoadRequest request;
    request.itemId = 1;
    request.text = L"C:\\photo1.jpg";
    loader->Restart(settings, {request});
    ASSERT_EQ(WaitForSingleObject(gate->entered.get(), LivenessMs), WAIT_OBJECT_0);

    EXPECT_FALSE(loader->Stop(50)) << "the thread is busy and is not killed";
    loader.reset();
    EXPECT_GT(probe.use_count(), 1) << "the busy thread still holds what it uses";
    gate->Open();
    const DWORD start = GetTickCount();
    while (probe.use_count() > 1 && GetTickCount() - start < LivenessMs)
        Sleep(10);
    EXPECT_EQ(probe.use_count(), 1) << "the thread ended and let go of its state";
    EXPECT_EQ(rings, 0) << "nothing is handed over after the stop";
}

// ---- The program's maker on real files ---------------------------------------------------------

class ThumbMakers : public testing::Test {
protected:
    // A file of the kind holding a picture whose left half is red and right half blue.
    std::wstring WriteHalves(const wchar_t* name, FileKind kind, int width, int height)
    {
        const BitmapPtr picture = MakeTestBitmap(width, height, PixelFormat24bppRGB, [width](int x, int) {
            return x < width / 2 ? 0xFFFF0000u : 0xFF0000FFu;
        });
        std::wstring written;
        const std::wstring path = folder.Child(name);
        EXPECT_TRUE(SaveImageToFile(picture.get(), kind, path, &written));
        return path;
    }

    TempFolder folder;
};

TEST_F(ThumbMakers, ThumbnailsByKind)
{
    const std::wstring jpeg = WriteHalves(L"wide.jpg", FileKindJpeg, 400, 200);
    const std::wstring png = WriteHalves(L"tall.png", FileKindPng, 100, 300);
    const std::wstring text = folder.Child(L"notes.jpg");
    ASSERT_TRUE(TempFolder::MakeFile(text, "not a picture"));
    ThumbLabelStyle plain;
    ThumbLabelStyle labelled;
    labelled.shown = true;
    labelled.offsetY = 50;
    labelled.height = 20;
    constexpr Gdiplus::ARGB White = 0xFFFFFFFF;
    constexpr Gdiplus::ARGB Red = 0xFFFF0000;
    constexpr Gdiplus::ARGB Blue = 0xFF0000FF;
    constexpr Gdiplus::ARGB DarkRed = 0xFF370000;  // red under the 0xC8 black band
    struct Row {
        const char* what;
        unsigned kind;
        std::wstring path;
        const ThumbLabelStyle* style;
        bool made;
        Gdiplus::ARGB left, right, band;  // at (2, 30), (72, 30) and (1, 60)
    };
    const Row rows[] = {
        {"a wide JPEG is cut to the box, both halves stay", FileKindJpeg, jpeg, &plain, true, Red, Blue, Red},
        {"with its label band", FileKindJpeg, jpeg, &labelled, true, Red, Blue, DarkRed},
        {"a tall PNG keeps its middle", FileKindPng, png, &plain, true, Red, Blue, Red},
        {"kind 0 counts as a picture", 0, png, &plain, true, Red, Blue, Red},
        {"not a picture", FileKindJpeg, text, &plain, true, White, White, White},
        {"a missing file", FileKindJpeg, folder.Child(L"gone.jpg"), &plain, true, White, White, White},
        {"an album", FileKindAlbum, jpeg, &plain, true, White, White, White},
        {"a kind of the owner's own", 31, jpeg, &plain, true, White, White, White},
        {"a folder", FileKindFolder, folder.path(), &plain, true, White, White, White},
        {"no path", FileKindJpeg, L"", &plain, false, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const BitmapPtr thumbnail = MakeThumbnailForKind(r.kind, r.path, 75, 75, *r.style, nullptr);
        ASSERT_EQ(static_cast<bool>(thumbnail), r.made);
        if (!r.made)
            continue;
        const SIZE size = BitmapSize(thumbnail.get());
        EXPECT_EQ(size.cx, 75);
        EXPECT_EQ(size.cy, 75);
        EXPECT_TRUE(NearColour(PixelAt(thumbnail.get(), 2, 30), r.left, 24));
        EXPECT_TRUE(NearColour(PixelAt(thumbnail.get(), 72, 30), r.right, 24));
        EXPECT_TRUE(NearColour(PixelAt(thumbnail.get(), 1, 60), r.band, 24));
    }
}

TEST_F(ThumbMakers, TheListLoadsRealPhotosThroughTheProgramsMaker)
{
    TheOwnerLog().Clear();
    const std::wstring jpeg = WriteHalves(L"a.jpg", FileKindJpeg, 640, 480);
    const std::wstring missing = folder.Child(L"b.jpg");
    CThumbList list;
    SetUpStrip(list);
    list.loadedMessage = LoadedMessage;
    PathList paths({jpeg, missing});
    list.Fill(paths.get(), nullptr, FileKindAnyImage);
    list.Relayout();
    const DWORD start = GetTickCount();
    while ((!list.GetItem(0)->thumbnail || !list.GetItem(1)->thumbnail) && GetTickCount() - start < LivenessMs) {
        WaitForSingleObject(TheOwnerLog().posted.get(), 100);
        list.TakeLoadedThumbnails();
    }
    ASSERT_TRUE(list.GetItem(0)->thumbnail);
    ASSERT_TRUE(list.GetItem(1)->thumbnail) << "a photo that does not load gets the placeholder";
    EXPECT_TRUE(NearColour(PixelAt(list.GetItem(0)->thumbnail.get(), 2, 30), 0xFFFF0000, 24));
    EXPECT_TRUE(NearColour(PixelAt(list.GetItem(1)->thumbnail.get(), 2, 30), 0xFFFFFFFF, 0));
}

}  // namespace
