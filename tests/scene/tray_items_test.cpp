// The tray loader wired to the tray, without a window: the thumbnails the tray's window wants are
// loaded on the loader thread and made into textures on this thread within the frame's budget,
// 500 photos scrolled through keep a bounded number of them, and photos removed or gone while a
// load runs drop out without their thumbnail reaching anything. Then the tray's scene items:
// which slide and which jump, the fall of a removed photo and the gap it leaves closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "foundation/shell_state.h"
#include "foundation/win_handles.h"
#include "scene/file_list.h"
#include "scene/page_items.h"
#include "scene/scene_resources.h"
#include "scene/selection_tray.h"
#include "scene/textures.h"
#include "scene/tray_items.h"
#include "scene_environment.h"
#include "support/temp_folder.h"

namespace {

// Only keeps a broken loader from hanging the test program.
constexpr DWORD HangGuardMs = 10000;
constexpr RECT FirstThumb{20, 510, 100, 590};
constexpr RECT FirstDelete{80, 500, 100, 520};

int CellCentre(int cell) { return FirstThumb.left + 100 * cell + 40; }

std::wstring P(int i) { return L"C:\\Photos\\P" + std::to_wstring(i) + L".jpg"; }

// A builder of tiny thumbnails, counted; photos named "gone" are gone. While the gate is shut
// every thumbnail waits at it.
struct FakeThumbs {
    UniqueHandle rang{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    UniqueHandle started{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    UniqueHandle gate{CreateEventW(nullptr, TRUE, TRUE, nullptr)};
    std::atomic<int> built{0};

    ThumbBuilder Builder()
    {
        return [this](const TrayLoadRequest& request, TrayLoadResult& result) {
            SetEvent(started.get());
            WaitForSingleObject(gate.get(), HangGuardMs);
            ++built;
            result.gone = request.path.find(L"gone") != std::wstring::npos;
            const BYTE pixels[4 * 4 * 4] = {};
            return result.gone ||
                   MakeTexturePixels(4, 4, pixels, sizeof pixels, D3DFMT_A8R8G8B8, MipLevels::One, result.thumb);
        };
    }
    std::function<void()> Ring()
    {
        return [this] { SetEvent(rang.get()); };
    }
};

int ThumbnailsHeld()
{
    return static_cast<int>(std::count_if(SelectionTray.items.begin(), SelectionTray.items.end(),
                                          [](const CTrayItem& item) { return static_cast<bool>(item.thumbnail); }));
}

class TrayItems : public testing::Test {
protected:
    void SetUp() override
    {
        if (!SceneAvailable())
            GTEST_SKIP() << "no Direct3D device";
        SelectionTray.Clear();
        SelectionTray.Layout(100, FirstThumb, FirstDelete);
        SelectionTray.SetVisibleSlots(6);
        ASSERT_TRUE(CreateTrayLoader(fake.Builder(), fake.Ring()));
    }
    void TearDown() override
    {
        SetEvent(fake.gate.get());  // a test that failed with the gate shut lets the loader end
        StopTrayLoader();
        ClearSelectionTray();
        FileList.entries.clear();
    }
    void Fill(int count)
    {
        for (int i = count - 1; i >= 0; --i)
            SelectionTray.Add(P(i));
    }
    // What the frames do: takes the loader's results as the window's message does and makes
    // them into textures until the tray's window lacks none.
    void Settle()
    {
        while (!TrayLoadRequests(SelectionTray).empty() || WaitingThumbCount() > 0) {
            while (MakeWaitingThumbs()) {
            }
            if (TrayLoadRequests(SelectionTray).empty())
                break;
            ASSERT_EQ(WaitForSingleObject(fake.rang.get(), HangGuardMs), WAIT_OBJECT_0) << "the loader never rang";
            OnTrayImagesLoaded();
            mostWaiting = std::max(mostWaiting, WaitingThumbCount());
        }
    }
    FakeThumbs fake;
    int mostWaiting = 0;  // thumbnails taken from the loader at once, waiting for textures
};

TEST_F(TrayItems, TheWindowsThumbnailsArriveAsTexturesWithinTheFramesBudget)
{
    Fill(10);
    StartTrayLoader();
    Settle();
    EXPECT_EQ(ThumbnailsHeld(), 10);  // the load window, [0, 12), holds the whole tray
    // Drawn, the scene items keep no reference of their own: the tray item's is the only one.
    SyncTrayItems();
    DrawSelectionTray(0.0f);
    IDirect3DTexture9* const thumb = SelectionTray.items[0].thumbnail.get();
    thumb->AddRef();
    EXPECT_EQ(thumb->Release(), 1u);
    // A frame whose budget the cards already spent still makes one thumbnail, and only one.
    ReleaseTrayThumbs();
    EXPECT_EQ(ThumbnailsHeld(), 0);
    StartTrayLoad();
    while (WaitingThumbCount() < 10) {
        ASSERT_EQ(WaitForSingleObject(fake.rang.get(), HangGuardMs), WAIT_OBJECT_0);
        OnTrayImagesLoaded();
    }
    EXPECT_TRUE(MakeWaitingThumbs(10 * CardTextureBudgetMs));
    EXPECT_EQ(WaitingThumbCount(), 9);
    EXPECT_EQ(ThumbnailsHeld(), 1);
    Settle();
    EXPECT_EQ(ThumbnailsHeld(), 10);
}

TEST_F(TrayItems, FiveHundredPhotosScrolledThroughKeepABoundedNumberOfTextures)
{
    Fill(500);
    StartTrayLoader();
    int most = 0;
    const auto settleAndCount = [&] {
        Settle();
        most = std::max(most, ThumbnailsHeld());
        for (int i = SelectionTray.firstVisible; i < SelectionTray.firstVisible + 6; ++i)
            ASSERT_TRUE(SelectionTray.items[i].thumbnail) << "item " << i << " is shown without a thumbnail";
    };
    settleAndCount();
    while (SelectionTray.HiddenOnTheRight() > 0) {
        OnTrayScrollForward();
        settleAndCount();
    }
    while (SelectionTray.firstVisible > 0) {
        OnTrayScrollBack();
        settleAndCount();
    }
    EXPECT_LE(most, 23);
    // The pixels waiting for a texture never outgrow one loader pass, whatever its threads.
    EXPECT_LE(mostWaiting, TrayLoadPassSize);
    // Each step asks for the one new item at each edge of the window: about two per step, never
    // the whole window again.
    EXPECT_LE(fake.built.load(), 4 * 500);
}

TEST_F(TrayItems, PhotosRemovedOrGoneDuringALoadDropOutWithoutTheirThumbnails)
{
    // The photos are files: word of one gone has the tray look after the others.
    TempFolder folder;
    const auto photo = [&folder](int i) { return folder.Child(L"P" + std::to_wstring(i) + L".jpg"); };
    for (const int i : {0, 1, 3, 4})
        ASSERT_TRUE(TempFolder::MakeFile(photo(i), ""));
    const std::wstring gone = folder.Child(L"gone.jpg");
    FileList.entries.resize(3);
    FileList.entries[0].path = photo(1);
    FileList.entries[1].path = gone;
    FileList.entries[2].path = photo(3);
    SelectionTray.Add(photo(4));
    SelectionTray.Add(photo(3));
    SelectionTray.Add(gone);
    SelectionTray.Add(photo(1));
    SelectionTray.Add(photo(0));
    MarkTrayEntries(FileList, SelectionTray);
    ASSERT_TRUE(IsGreyedForTray(FileList.entries[1]));
    ResetEvent(fake.gate.get());
    StartTrayLoader();
    ASSERT_EQ(WaitForSingleObject(fake.started.get(), HangGuardMs), WAIT_OBJECT_0);
    // P0 is being made (and on more threads the others too) when it and P1 leave the tray, and
    // P4 is deleted: the loader makes its thumbnail all the same (the file was there).
    ASSERT_TRUE(SelectionTray.RemoveAt(0));
    ASSERT_TRUE(SelectionTray.RemoveAt(0));
    MarkTrayEntries(FileList, SelectionTray);
    ASSERT_TRUE(DeleteFileW(photo(4).c_str()));
    SetEvent(fake.gate.get());
    Settle();
    // Their thumbnails went nowhere; the gone photo left and took P4 with it, the gone photo's
    // entry is white again.
    ASSERT_EQ(SelectionTray.count(), 1);
    EXPECT_EQ(SelectionTray.items[0].path, photo(3));
    EXPECT_TRUE(SelectionTray.items[0].thumbnail);
    EXPECT_FALSE(IsGreyedForTray(FileList.entries[1]));
    EXPECT_TRUE(IsGreyedForTray(FileList.entries[2]));
    // A result waiting for its texture when its item goes is dropped, and a photo put back in
    // the tray gets a thumbnail of its own.
    SelectionTray.Add(photo(1));
    StartTrayLoad();
    while (WaitingThumbCount() == 0) {
        ASSERT_EQ(WaitForSingleObject(fake.rang.get(), HangGuardMs), WAIT_OBJECT_0);
        OnTrayImagesLoaded();
    }
    SelectionTray.RemoveAt(0);
    SelectionTray.Add(photo(1));
    while (MakeWaitingThumbs()) {
    }
    EXPECT_FALSE(SelectionTray.items[0].thumbnail);
    StartTrayLoad();
    Settle();
    EXPECT_EQ(ThumbnailsHeld(), 2);
}

TEST(TrayItemMoves, ItemsSlideWhereTheyAreSeenAndJumpWhereTheyAreNot)
{
    const struct {
        int from, to, slots;
        TrayMove move;
    } rows[] = {
        {2, 2, 6, TrayMove::Stay},   {0, 1, 6, TrayMove::Slide},  {0, -1, 6, TrayMove::Slide},
        {-1, -2, 6, TrayMove::Slide}, {-2, -3, 6, TrayMove::Jump}, {6, 5, 6, TrayMove::Slide},
        {7, 6, 6, TrayMove::Slide},  {8, 7, 6, TrayMove::Jump},   {8, 7, 8, TrayMove::Slide},
        {9, 8, 8, TrayMove::Slide},  {10, 9, 8, TrayMove::Jump},  {-5, 20, 6, TrayMove::Jump},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TrayMoveFor(row.from, row.to, row.slots), row.move)
            << row.from << " -> " << row.to << " of " << row.slots;
}

// The tray's items with a draw callback that finishes every move in the frame it is drawn in.
class TrayItemLooks : public testing::Test {
protected:
    void SetUp() override
    {
        ClearSelectionTray();
        SelectionTray.Layout(100, FirstThumb, FirstDelete);
        SelectionTray.SetVisibleSlots(6);
        TrayThumbTemplate.draw = Arrive;
        deleteIcon.draw = Arrive;
        SetTrayDeleteTemplate(&deleteIcon);
    }
    void TearDown() override
    {
        ClearSelectionTray();
        SetTrayDeleteTemplate(nullptr);
        TrayThumbTemplate.draw = nullptr;
        FileList.entries.clear();
    }
    static bool Arrive(float, CSceneItem* item) { return item->keys.size() > 1; }
    static SceneTransform KeyOf(const CSceneItem* item)
    {
        SceneTransform key;
        item->GetKey(&key);
        return key;
    }
    unsigned IdAt(int index) const { return SelectionTray.items[index].id; }
    CSceneItem deleteIcon;
};

TEST_F(TrayItemLooks, AScrollSlidesTheItemsInSightAndJumpsTheOthers)
{
    for (int i = 9; i >= 0; --i)
        SelectionTray.Add(P(i));
    SyncTrayItems();
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(TrayThumbItem(IdAt(i)) && TrayDeleteItem(IdAt(i)));
        EXPECT_FLOAT_EQ(KeyOf(TrayThumbItem(IdAt(i))).x, TrayThumbKey(SelectionTray, i).x) << i;
    }
    EXPECT_FALSE(TrayIsAnimating());
    OnTrayScrollForward();
    EXPECT_TRUE(TrayIsAnimating());
    for (int i = 0; i < 10; ++i) {
        const CSceneItem* thumb = TrayThumbItem(IdAt(i));
        const bool slides = i <= 7;
        EXPECT_EQ(thumb->keys.size(), slides ? 2u : 1u) << i;
        EXPECT_FLOAT_EQ(thumb->keys.back().transform.x, TrayThumbKey(SelectionTray, i - 1).x) << i;
        EXPECT_FLOAT_EQ(TrayDeleteItem(IdAt(i))->keys.back().transform.x, TrayDeleteKey(SelectionTray, i - 1).x);
    }
    DrawSelectionTray(0.1f);
    // The items drawn (slots -1 ... 6) arrived; nothing else was drawn.
    for (int i = 0; i <= 7; ++i)
        EXPECT_EQ(TrayThumbItem(IdAt(i))->keys.size(), 1u) << i;
    EXPECT_FALSE(TrayIsAnimating());
}

TEST_F(TrayItemLooks, ARemovedPhotoFallsThenLeavesAndTheGapCloses)
{
    FileList.entries.resize(8);
    for (int i = 0; i < 8; ++i)
        FileList.entries[i].path = P(i);
    // Photos dropped from the page one after another, each after the last one shown.
    for (int i = 0; i < 4; ++i) {
        DragCopyItem.entryIndex = i;
        EXPECT_EQ(DropDragCopyOnTray(-100, -100), i);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(IsGreyedForTray(FileList.entries[i])) << i;
    const unsigned second = IdAt(1);
    const SceneTransform before = KeyOf(TrayThumbItem(second));
    EXPECT_EQ(RemoveFromTrayAt(CellCentre(1), 550), 1);
    EXPECT_EQ(RemoveFromTrayAt(1000, 550), -1);
    const SceneTransform fall = TrayThumbItem(second)->keys.back().transform;
    EXPECT_FLOAT_EQ(fall.y, before.y - 100);
    EXPECT_GT(fall.rotation, before.rotation);
    EXPECT_FLOAT_EQ(TrayDeleteItem(second)->keys.back().transform.y, -300);
    // Still in the tray while it falls; gone when the fall ended, its entry white again and the
    // later photos sliding into the gap.
    EXPECT_TRUE(SelectionTray.Contains(P(1)));
    DrawSelectionTray(0.5f);
    EXPECT_FALSE(SelectionTray.Contains(P(1)));
    EXPECT_EQ(TrayThumbItem(second), nullptr);
    EXPECT_FALSE(IsGreyedForTray(FileList.entries[1]));
    EXPECT_TRUE(IsGreyedForTray(FileList.entries[2]));
    for (int i = 1; i < 3; ++i)
        EXPECT_FLOAT_EQ(TrayThumbItem(IdAt(i))->keys.back().transform.x, TrayThumbKey(SelectionTray, i).x) << i;
    EXPECT_TRUE(TrayIsAnimating());
    // Clearing turns every entry white and takes the items.
    const unsigned first = IdAt(0);
    ClearSelectionTray();
    EXPECT_EQ(TrayThumbItem(first), nullptr);
    for (const CFileItem& entry : FileList.entries)
        EXPECT_FALSE(IsGreyedForTray(entry));
}

// Whatever moved the tray's items, the frames that follow bring every move to its end: the
// screens take no input while a tray item moves, so a move left undrawn would never end and the
// screen would never answer again (the album photo picker did, with two photos in its tray and
// six more dropped on it, which moved the window on twice). Steps: d drops a photo on the last
// cell shown, D on the first cell, f and b scroll, r removes the photo of the first cell shown.
TEST_F(TrayItemLooks, EveryMoveEndsWithinAFewFramesWhereverTheWindowWent)
{
    constexpr int Photos = 12;
    FileList.entries.resize(Photos);
    for (int i = 0; i < Photos; ++i)
        FileList.entries[i].path = P(i);
    const struct {
        int inTray;  // photos in the tray before the steps
        const char* steps;
    } rows[] = {
        {2, "dddddd"}, {2, "DDDDDD"}, {0, "dddddddd"}, {8, "ffbb"},
        {10, "fffbbb"}, {8, "ffdbbb"}, {8, "ffrbr"},   {6, "ddbDfr"},
    };
    for (const auto& row : rows) {
        ClearSelectionTray();
        for (int i = row.inTray - 1; i >= 0; --i)
            SelectionTray.Add(L"C:\\Basket\\B" + std::to_wstring(i) + L".jpg");
        SyncTrayItems();
        int dropped = 0;
        for (const char* step = row.steps; *step; ++step) {
            const int lastShown = std::min(SelectionTray.visibleSlots, SelectionTray.count()) - 1;
            switch (*step) {
            case 'd':
            case 'D':
                DragCopyItem.entryIndex = dropped++;
                DropDragCopyOnTray(CellCentre(*step == 'd' ? std::max(lastShown, 0) : 0), 550);
                break;
            case 'f':
                OnTrayScrollForward();
                break;
            case 'b':
                OnTrayScrollBack();
                break;
            case 'r':
                RemoveFromTrayAt(CellCentre(0), 550);
                break;
            }
            // A removed photo falls, leaves, and then the others close the gap: three frames.
            for (int frame = 0; frame < 3 && TrayIsAnimating(); ++frame)
                DrawSelectionTray(0.5f);
            ASSERT_FALSE(TrayIsAnimating()) << row.inTray << " in the tray, steps " << row.steps << ": still moving after "
                                            << (step - row.steps + 1) << " steps, window at " << SelectionTray.firstVisible;
        }
    }
}

TEST_F(TrayItemLooks, ALostDeviceTakesTheThumbnailsAloneButAScreenLeftMeanwhileEmptiesTheTray)
{
    FileList.entries.resize(3);
    for (int i = 0; i < 3; ++i) {
        FileList.entries[i].path = P(i);
        SelectionTray.Add(P(2 - i));
    }
    MarkTrayEntries(FileList, SelectionTray);
    SyncTrayItems();
    const unsigned first = IdAt(0);
    DeviceLost = 1;
    ReleaseTrayThumbs();  // what the loss itself does, through the hooks
    const int keptThroughTheLoss = SelectionTray.count();
    const bool lookKept = TrayThumbItem(first) != nullptr;
    ClearSelectionTray();  // the screen left while the device is still lost
    DeviceLost = 0;
    EXPECT_EQ(keptThroughTheLoss, 3);
    EXPECT_TRUE(lookKept);
    EXPECT_EQ(SelectionTray.count(), 0) << "the next screen would find this screen's photos";
    EXPECT_EQ(TrayThumbItem(first), nullptr);
    for (const CFileItem& entry : FileList.entries)
        EXPECT_FALSE(IsGreyedForTray(entry));
}

}  // namespace
