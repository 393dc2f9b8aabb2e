// The selection tray's rules: dropping and removing photos, the visible window and its scrolling,
// which thumbnails are asked for and kept (also with 500 photos), the grey marks of the list, and
// photos that vanish behind the tray's back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/d3d9_handles.h"
#include "scene/render_device.h"
#include "scene/scene_resources.h"
#include "scene/selection_tray.h"
#include "scene_environment.h"

namespace {

// Six cells of 100 pixels from x 20, the thumbnails over their height, the delete marks above.
constexpr int Spacing = 100;
constexpr RECT FirstThumb{20, 510, 100, 590};
constexpr RECT FirstDelete{80, 500, 100, 520};
constexpr int TrayY = 550;  // inside every cell and thumbnail
constexpr int Outside = 1000;

int CellX(int cell) { return FirstThumb.left + Spacing * cell + 40; }

std::wstring P(int i) { return L"C:\\Photos\\P" + std::to_wstring(i) + L".jpg"; }

// A tray of photos P0 ... P(count - 1) in that order, showing `slots` from firstVisible on.
CSelectionTray TrayOf(int count, int slots, int firstVisible = 0)
{
    CSelectionTray tray;
    tray.Layout(Spacing, FirstThumb, FirstDelete);
    tray.SetVisibleSlots(slots);
    for (int i = count - 1; i >= 0; --i)
        tray.Add(P(i));
    for (int i = 0; i < firstVisible; ++i)
        EXPECT_TRUE(tray.ScrollForward());
    return tray;
}

// The tray's photos as "0 1 N 2" (N for a photo not named P<i>).
std::string Order(const CSelectionTray& tray)
{
    std::string order;
    for (const CTrayItem& item : tray.items) {
        if (!order.empty())
            order += ' ';
        const size_t at = item.path.rfind(L"\\P");
        order += at == std::wstring::npos ? std::string("N")
                                          : std::to_string(std::stoi(item.path.substr(at + 2)));
    }
    return order;
}

TEST(SelectionTray, SlotsAndTheirKeysFollowTheLayout)
{
    const CSelectionTray tray = TrayOf(0, 6);
    const RECT thumb3 = tray.thumbRects[3];
    EXPECT_EQ(thumb3.left, 320);
    EXPECT_EQ(thumb3.right, 400);
    EXPECT_EQ(tray.deleteRects[7].left, 780);
    EXPECT_EQ(tray.cellRects[2].left, 220);
    EXPECT_EQ(tray.cellRects[2].right, 320);
    EXPECT_EQ(tray.cellRects[2].bottom, 590);

    const struct {
        int slot;
        float thumbX, deleteX;
    } rows[] = {{0, 60 - 512, 90 - 512}, {2, 260 - 512, 290 - 512}, {-1, -40 - 512, -10 - 512}, {6, 660 - 512, 690 - 512}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.slot);
        const SceneTransform thumb = TrayThumbKey(tray, row.slot);
        EXPECT_FLOAT_EQ(thumb.x, row.thumbX);
        EXPECT_FLOAT_EQ(thumb.y, 300 - 550);
        EXPECT_FLOAT_EQ(thumb.z, 300);
        EXPECT_FLOAT_EQ(thumb.sx, 0.35f);
        EXPECT_FLOAT_EQ(thumb.sz, 0.2f);
        const SceneTransform mark = TrayDeleteKey(tray, row.slot);
        EXPECT_FLOAT_EQ(mark.x, row.deleteX);
        EXPECT_FLOAT_EQ(mark.y, 300 - 510);
        EXPECT_FLOAT_EQ(mark.sx, 1);
        EXPECT_FLOAT_EQ(mark.sz, 0.2f);
    }
}

TEST(SelectionTray, ADroppedPhotoLandsInTheCellUnderTheFinger)
{
    const struct {
        const char* what;
        int count, slots, firstVisible;
        int x;
        int index;  // where the photo lands
        int firstVisibleAfter;
        const char* order;
    } rows[] = {
        {"empty tray", 0, 6, 0, CellX(3), 0, 0, "N"},
        {"between photos", 3, 6, 0, CellX(1), 1, 0, "0 N 1 2"},
        {"on the first cell", 3, 6, 0, CellX(0), 0, 0, "N 0 1 2"},
        {"on an empty cell", 3, 6, 0, CellX(4), 3, 0, "0 1 2 N"},
        {"outside the cells", 3, 6, 0, Outside, 3, 0, "0 1 2 N"},
        {"a seventh photo on a full window", 6, 6, 0, CellX(2), 3, 1, "0 1 2 N 3 4 5"},
        {"a full window, outside", 6, 6, 0, Outside, 6, 1, "0 1 2 3 4 5 N"},
        {"a full window with photos hidden both sides, first cell", 10, 6, 2, CellX(0), 3, 3,
         "0 1 2 N 3 4 5 6 7 8 9"},
        {"a full window with photos hidden both sides, last cell", 10, 6, 2, CellX(5), 8, 3,
         "0 1 2 3 4 5 6 7 N 8 9"},
        {"eight slots", 8, 8, 0, CellX(7), 8, 1, "0 1 2 3 4 5 6 7 N"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CSelectionTray tray = TrayOf(row.count, row.slots, row.firstVisible);
        const int hiddenBefore = tray.HiddenOnTheRight();
        const int index = tray.AddAt(L"C:\\Other\\new.jpg", row.x, TrayY);
        EXPECT_EQ(index, row.index);
        EXPECT_EQ(tray.firstVisible, row.firstVisibleAfter);
        EXPECT_EQ(Order(tray), row.order);
        EXPECT_EQ(tray.count(), row.count + 1);
        // The photo is always in view, and a full window keeps what it hid on the right.
        EXPECT_GE(tray.SlotOf(index), 0);
        if (row.count >= row.slots) {
            EXPECT_EQ(tray.HiddenOnTheRight(), hiddenBefore);
        }
    }
}

TEST(SelectionTray, TheFirstPhotoOfAFullWindowLeavesOnTheLeft)
{
    CSelectionTray tray = TrayOf(6, 6);
    const int index = tray.AddAt(L"C:\\Other\\new.jpg", CellX(2), TrayY);
    EXPECT_EQ(tray.SlotOf(index), 2);
    EXPECT_EQ(tray.SlotOf(0), -1);
    EXPECT_EQ(tray.SlotOf(1), 0);
}

TEST(SelectionTray, ATapStartsTheRemovalOfTheThumbnailUnderIt)
{
    const struct {
        const char* what;
        int count, firstVisible;
        int x, y;
        int index;
    } rows[] = {
        {"outside the tray", 3, 0, Outside, TrayY, -1},
        {"above the thumbnails", 3, 0, CellX(1), 400, -1},
        {"an empty slot", 3, 0, CellX(4), TrayY, -1},
        {"between two thumbnails", 3, 0, 110, TrayY, -1},
        {"the second thumbnail", 3, 0, CellX(1), TrayY, 1},
        {"a scrolled window", 10, 3, CellX(5), TrayY, 8},
        {"empty tray", 0, 0, CellX(0), TrayY, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CSelectionTray tray = TrayOf(row.count, 6, row.firstVisible);
        EXPECT_EQ(tray.RemoveAtPoint(row.x, row.y), row.index);
        for (int i = 0; i < tray.count(); ++i)
            EXPECT_EQ(tray.items[i].removing, i == row.index) << "item " << i;
        EXPECT_EQ(tray.count(), row.count);  // it stays until its fall ends
    }
}

TEST(SelectionTray, ARemovedPhotoLeavesNoGapInTheWindow)
{
    const struct {
        const char* what;
        int count, firstVisible;
        int removed;
        int firstVisibleAfter;
        const char* order;
    } rows[] = {
        {"the only photo", 1, 0, 0, 0, ""},
        {"the last photo with photos hidden on the left", 8, 2, 7, 1, "0 1 2 3 4 5 6"},
        {"a shown photo with photos hidden on the right", 10, 2, 4, 2, "0 1 2 3 5 6 7 8 9"},
        {"a shown photo, the window at the end", 10, 4, 5, 3, "0 1 2 3 4 6 7 8 9"},
        {"a photo before the window", 10, 3, 1, 2, "0 2 3 4 5 6 7 8 9"},
        {"a photo after the window", 12, 2, 11, 2, "0 1 2 3 4 5 6 7 8 9 10"},
        {"a tray shorter than the window", 4, 0, 0, 0, "1 2 3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CSelectionTray tray = TrayOf(row.count, 6, row.firstVisible);
        // The photos shown before, other than the removed one, are still shown after when the
        // tray still fills the window.
        std::vector<std::wstring> shownBefore;
        for (int i = row.firstVisible; i < row.firstVisible + 6 && i < row.count; ++i)
            if (i != row.removed)
                shownBefore.push_back(tray.items[i].path);
        EXPECT_TRUE(tray.Remove(tray.items[row.removed].id));
        EXPECT_EQ(tray.firstVisible, row.firstVisibleAfter);
        EXPECT_EQ(Order(tray), row.order);
        for (const std::wstring& path : shownBefore)
            EXPECT_GE(tray.SlotOf(tray.IndexOf(tray.FindByName(path)->id)), 0);
        const int shown = std::min(tray.count(), 6);
        EXPECT_EQ(tray.count() - tray.firstVisible - tray.HiddenOnTheRight(), shown);
    }
    CSelectionTray tray = TrayOf(2, 6);
    const unsigned gone = tray.items[0].id;
    EXPECT_TRUE(tray.Remove(gone));
    EXPECT_FALSE(tray.Remove(gone));  // a second removal of the same item does nothing
    EXPECT_FALSE(tray.RemoveAt(5));
    EXPECT_EQ(tray.count(), 1);
}

TEST(SelectionTray, ScrollingStopsAtEitherEnd)
{
    CSelectionTray tray = TrayOf(10, 6);
    EXPECT_FALSE(tray.ScrollBack());  // already at the start
    for (int step = 1; step <= 4; ++step) {
        EXPECT_TRUE(tray.ScrollForward()) << step;
        EXPECT_EQ(tray.firstVisible, step);
        EXPECT_EQ(tray.HiddenOnTheRight(), 4 - step);
    }
    EXPECT_FALSE(tray.ScrollForward());  // nothing hidden on the right
    EXPECT_EQ(tray.firstVisible, 4);
    for (int step = 3; step >= 0; --step)
        EXPECT_TRUE(tray.ScrollBack()) << step;
    EXPECT_FALSE(tray.ScrollBack());

    CSelectionTray shortTray = TrayOf(4, 6);
    EXPECT_FALSE(shortTray.ScrollForward());
    EXPECT_FALSE(shortTray.ScrollBack());
    CSelectionTray empty = TrayOf(0, 6);
    EXPECT_FALSE(empty.ScrollForward());

    // A screen that shows more slots brings the window back inside the tray.
    while (tray.ScrollForward()) {
    }
    tray.SetVisibleSlots(8);
    EXPECT_EQ(tray.firstVisible, 2);
    tray.SetVisibleSlots(12);
    EXPECT_EQ(tray.visibleSlots, TraySlotCount);
    tray.Clear();
    EXPECT_EQ(tray.count(), 0);
    EXPECT_EQ(tray.firstVisible, 0);
    EXPECT_EQ(tray.visibleSlots, TraySlotCount);  // the screen's layout stays
    EXPECT_EQ(tray.spacing, Spacing);
}

TEST(SelectionTray, PhotosAreFoundByTheirExactPathAndDuplicatesKeepTheirOwnItems)
{
    CSelectionTray tray = TrayOf(3, 6);
    tray.AddAt(P(1), Outside, TrayY);  // the same photo a second time, at the end
    ASSERT_EQ(Order(tray), "0 1 2 1");
    EXPECT_EQ(tray.FindByName(P(1)), &tray.items[1]);  // the first in tray order
    EXPECT_EQ(tray.FindByName(L"c:\\photos\\p1.jpg"), nullptr);
    EXPECT_FALSE(tray.Contains(L""));
    std::wstring name;
    EXPECT_TRUE(tray.GetName(3, name));
    EXPECT_EQ(name, P(1));
    EXPECT_FALSE(tray.GetName(4, name));
    EXPECT_FALSE(tray.GetName(-1, name));
    EXPECT_NE(tray.items[1].id, tray.items[3].id);

    // Each copy gets its own thumbnail: a result finds the item it was asked for.
    TrayLoadResult result;
    result.itemId = tray.items[3].id;
    result.path = P(1);
    EXPECT_EQ(TrayResultItem(tray, result), &tray.items[3]);
    // Removing one copy leaves the photo in the tray, and its entry grey.
    FileListState list;
    list.entries.resize(1);
    list.entries[0].path = P(1);
    ASSERT_TRUE(tray.RemoveAt(1));
    MarkTrayEntries(list, tray);
    EXPECT_TRUE(tray.Contains(P(1)));
    EXPECT_TRUE(IsGreyedForTray(list.entries[0]));
}

TEST(SelectionTray, ListEntriesAreGreyExactlyWhileTheirPhotoIsInTheTray)
{
    FileListState list;
    for (int i = 0; i < 5; ++i) {
        CFileItem entry;
        entry.path = P(i);
        list.entries.push_back(entry);
    }
    list.entries.push_back(CFileItem());  // an entry without a path is never grey
    list.entries.back().path.clear();
    CSelectionTray tray = TrayOf(0, 6);
    tray.AddAt(P(1), Outside, TrayY);
    tray.AddAt(P(3), Outside, TrayY);
    tray.AddAt(L"D:\\Elsewhere\\P2.jpg", Outside, TrayY);  // the same name in another folder
    const struct {
        const char* what;
        std::function<void()> change;
        std::set<int> grey;
    } rows[] = {
        {"after the drops", [] {}, {1, 3}},
        {"one removed", [&tray] { tray.Remove(tray.FindByName(P(3))->id); }, {1}},
        {"a drop again", [&tray] { tray.AddAt(P(4), CellX(0), TrayY); }, {1, 4}},
        {"cleared", [&tray] { tray.Clear(); }, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.change();
        MarkTrayEntries(list, tray);
        for (int i = 0; i < list.count(); ++i) {
            EXPECT_EQ(IsGreyedForTray(list.entries[i]), row.grey.count(i) == 1) << "entry " << i;
            const D3DMATERIAL9 expected = row.grey.count(i) ? MaterialAllGrey : MaterialAllWhite;
            EXPECT_EQ(memcmp(&list.entries[i].material, &expected, sizeof expected), 0) << "entry " << i;
        }
    }
}

TEST(SelectionTray, ThumbnailsAreKeptAroundTheWindowOnly)
{
    const struct {
        int count, firstVisible;
        int first, last;
    } rows[] = {
        {0, 0, 0, 0},     {23, 15, 0, 23},   {24, 0, 0, 16},    {30, 10, 3, 26},
        {30, 7, 0, 23},   {30, 8, 1, 24},    {30, 24, 17, 30},  {500, 250, 243, 266},
        {500, 494, 487, 500},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.count << " photos, first visible " << row.firstVisible);
        const TrayRange kept = KeptTrayThumbs(row.count, row.firstVisible);
        EXPECT_EQ(kept.first, row.first);
        EXPECT_EQ(kept.last, row.last);
    }
}

TEST(SelectionTray, TheLoaderIsAskedForTheMissingThumbnailsAroundTheWindow)
{
    const struct {
        const char* what;
        int count, slots, firstVisible;
        int first, size;  // the requests are for photos first ... first + size - 1
    } rows[] = {
        {"empty tray", 0, 6, 0, 0, 0},
        {"a short tray", 4, 6, 0, 0, 4},
        {"from the start", 30, 6, 0, 0, 12},
        {"in the middle", 30, 6, 10, 4, 18},
        {"at the end", 30, 6, 24, 18, 12},
        {"eight slots: one pass takes 20", 50, 8, 20, 12, 20},
        {"not laid out yet", 10, 0, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const CSelectionTray tray = TrayOf(row.count, row.slots, row.firstVisible);
        const std::vector<TrayLoadRequest> requests = TrayLoadRequests(tray);
        ASSERT_EQ(static_cast<int>(requests.size()), row.size);
        for (int k = 0; k < row.size; ++k) {
            EXPECT_EQ(requests[k].path, P(row.first + k)) << k;
            EXPECT_EQ(requests[k].itemId, tray.items[row.first + k].id) << k;
        }
    }
    // A falling thumbnail is not asked for.
    CSelectionTray tray = TrayOf(3, 6);
    ASSERT_EQ(tray.RemoveAtPoint(CellX(1), TrayY), 1);
    const std::vector<TrayLoadRequest> requests = TrayLoadRequests(tray);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, P(2));
}

TEST(SelectionTray, LoaderResultsFindOnlyTheItemTheyWereAskedFor)
{
    CSelectionTray tray = TrayOf(40, 6);
    const unsigned third = tray.items[3].id;
    const unsigned removed = tray.items[5].id;
    ASSERT_TRUE(tray.Remove(removed));
    const struct {
        const char* what;
        unsigned id;
        std::wstring path;
        bool found;
    } rows[] = {
        {"still wanted", third, P(3), true},
        {"removed meanwhile", removed, P(5), false},
        {"another path", third, P(4), false},
        {"no such item", 9999, P(3), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TrayLoadResult result;
        result.itemId = row.id;
        result.path = row.path;
        EXPECT_EQ(TrayResultItem(tray, result) != nullptr, row.found);
    }
    // Scrolled far away, the photo is no longer in the load window.
    for (int i = 0; i < 20; ++i)
        tray.ScrollForward();
    TrayLoadResult late;
    late.itemId = third;
    late.path = P(3);
    EXPECT_EQ(TrayResultItem(tray, late), nullptr);
}

TEST(SelectionTray, APhotoDeletedOrRenamedBehindTheTraysBackDropsOut)
{
    // Found by the loader: its result says the photo is gone. P1, before the window, went with
    // it (its folder renamed): it leaves at once, not when it scrolls into the load window.
    CSelectionTray tray = TrayOf(10, 6, 4);
    FileListState list;
    list.entries.resize(3);
    list.entries[0].path = P(6);
    list.entries[1].path = P(7);
    list.entries[2].path = P(1);
    MarkTrayEntries(list, tray);
    TrayLoadResult result;
    result.itemId = tray.items[6].id;
    result.path = P(6);
    result.gone = true;
    int made = 0;
    const ThumbTextureMaker maker = [&made](const TexturePixels&) {
        ++made;
        return ComPtr<IDirect3DTexture9>();
    };
    std::vector<std::wstring> asked;
    const PhotoExists exists = [&asked](const std::wstring& path) {
        asked.push_back(path);
        return path != P(6) && path != P(1);
    };
    EXPECT_TRUE(TakeTrayResult(tray, list, result, maker, exists));
    EXPECT_EQ(Order(tray), "0 2 3 4 5 7 8 9");
    EXPECT_FALSE(IsGreyedForTray(list.entries[0]));
    EXPECT_TRUE(IsGreyedForTray(list.entries[1]));
    EXPECT_FALSE(IsGreyedForTray(list.entries[2]));
    EXPECT_EQ(tray.firstVisible, 2);  // the window at the end closes the gaps from the left
    EXPECT_EQ(tray.HiddenOnTheRight(), 0);
    asked.clear();
    EXPECT_FALSE(TakeTrayResult(tray, list, result, maker, exists));  // the same word twice: nothing more
    EXPECT_EQ(tray.count(), 8);
    EXPECT_EQ(made, 0);
    // A thumbnail made asks after no file; only word of a photo gone looks through the tray.
    result.itemId = tray.items[3].id;
    result.path = P(4);
    result.gone = false;
    EXPECT_FALSE(TakeTrayResult(tray, list, result, maker, exists));
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(asked.empty());

    // Found by the screen's check: photos before, in and after the window at once.
    CSelectionTray checked = TrayOf(12, 6, 3);
    const std::set<std::wstring> vanished{P(1), P(5), P(11)};
    const int dropped =
        DropVanishedPhotos(checked, [&vanished](const std::wstring& path) { return vanished.count(path) == 0; });
    EXPECT_EQ(dropped, 3);
    EXPECT_EQ(Order(checked), "0 2 3 4 6 7 8 9 10");
    EXPECT_EQ(checked.firstVisible, 2);  // P3 stays in the first slot
    EXPECT_EQ(checked.HiddenOnTheRight(), 1);
    EXPECT_EQ(DropVanishedPhotos(checked, [](const std::wstring&) { return false; }), 9);
    EXPECT_EQ(checked.count(), 0);
    EXPECT_EQ(checked.firstVisible, 0);
}

// ---- Thumbnails on the device ----------------------------------------------------------------

bool AllExist(const std::wstring&) { return true; }

ComPtr<IDirect3DTexture9> TinyTexture()
{
    ComPtr<IDirect3DTexture9> texture;
    if (RenderDevice)
        RenderDevice->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.put(), nullptr);
    return texture;
}

ULONG References(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

int ThumbnailsHeld(const CSelectionTray& tray)
{
    int held = 0;
    for (const CTrayItem& item : tray.items)
        held += item.thumbnail ? 1 : 0;
    return held;
}

// What StartTrayLoad and the loader's results do, without the thread: trims, asks, and attaches
// every finished thumbnail (one shared texture stands for all of them).
void LoadAround(CSelectionTray& tray, IDirect3DTexture9* texture)
{
    TrimTrayTextures(tray);
    FileListState list;
    for (const TrayLoadRequest& request : TrayLoadRequests(tray)) {
        TrayLoadResult result;
        result.itemId = request.itemId;
        result.path = request.path;
        ASSERT_FALSE(TakeTrayResult(
            tray, list, result,
            [texture](const TexturePixels&) {
                texture->AddRef();
                ComPtr<IDirect3DTexture9> held;
                *held.put() = texture;
                return held;
            },
            AllExist));
    }
}

TEST(SelectionTray, FiveHundredPhotosHoldABoundedNumberOfThumbnails)
{
    if (!SceneAvailable())
        GTEST_SKIP() << "no Direct3D device";
    const ComPtr<IDirect3DTexture9> texture = TinyTexture();
    ASSERT_TRUE(texture);
    for (const int slots : {6, 8}) {
        SCOPED_TRACE(testing::Message() << slots << " slots");
        CSelectionTray tray = TrayOf(500, slots);
        int most = 0;
        auto step = [&](const char* way) {
            LoadAround(tray, texture.get());
            most = std::max(most, ThumbnailsHeld(tray));
            for (int i = tray.firstVisible; i < tray.firstVisible + slots; ++i)
                ASSERT_TRUE(tray.items[i].thumbnail) << way << ": item " << i << " is shown without a thumbnail";
        };
        step("start");
        while (tray.ScrollForward())
            step("forward");
        while (tray.ScrollBack())
            step("back");
        EXPECT_LE(most, 24);
        // Thumbnails around the window after a jump, and none left far away.
        tray.firstVisible = 250;
        step("jump");
        for (int i = 0; i < tray.count(); ++i)
            if (tray.items[i].thumbnail) {
                EXPECT_TRUE(i >= 250 - slots && i < 250 + 16) << "item " << i;
            }
        // Every reference the items took is given back: none released twice, none kept.
        tray.DropThumbnails();
        EXPECT_EQ(ThumbnailsHeld(tray), 0);
        EXPECT_EQ(References(texture.get()), 1u);
    }
}

TEST(SelectionTray, AFinishedThumbnailReplacesTheOldOneAndClearingReleasesAll)
{
    if (!SceneAvailable())
        GTEST_SKIP() << "no Direct3D device";
    const ComPtr<IDirect3DTexture9> first = TinyTexture();
    const ComPtr<IDirect3DTexture9> second = TinyTexture();
    ASSERT_TRUE(first && second);
    CSelectionTray tray = TrayOf(3, 6);
    FileListState list;
    TrayLoadResult result;
    result.itemId = tray.items[1].id;
    result.path = P(1);
    for (const ComPtr<IDirect3DTexture9>& made : {first, second})
        TakeTrayResult(tray, list, result, [&made](const TexturePixels&) { return made; }, AllExist);
    EXPECT_EQ(tray.items[1].thumbnail.get(), second.get());
    EXPECT_EQ(References(first.get()), 1u);
    // A texture that could not be made leaves the thumbnail it had.
    TakeTrayResult(
        tray, list, result, [](const TexturePixels&) { return ComPtr<IDirect3DTexture9>(); }, AllExist);
    EXPECT_EQ(tray.items[1].thumbnail.get(), second.get());
    tray.Clear();
    EXPECT_EQ(References(second.get()), 1u);
}

}  // namespace
