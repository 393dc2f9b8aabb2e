// Paging through the file list with the 16 page items: which pages the items hold after a turn,
// which cards are kept, which card lies under a finger, and where the cards rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <string>
#include <vector>

#include "foundation/image_helpers.h"
#include "foundation/shell_state.h"
#include "scene/draw_callbacks.h"
#include "scene/entry_cards.h"
#include "scene/file_list.h"
#include "scene/page_items.h"
#include "scene/render_window.h"
#include "scene/scene_resources.h"
#include "scene/screen_browse.h"
#include "scene/screen_table.h"
#include "scene_environment.h"
#include "support/test_bitmaps.h"

namespace {

// Tests the paging arithmetic as functions on page pairs and counts, then the scene's global state
// through a fixture, and last the resting places of the cards, measured from their own pixels. Two
// neighbouring pages share the 16 page items, the lower page in items 0 to 7 and the higher from 8
// on, so turning back and forth only slides while going on the same way needs a new layout. The
// card place tests project rectangles of a card to the screen and look for overlaps with what is
// drawn above them.
constexpr float HalfTurn = 3.1415927f;

// A list of photo entries and a vertex array for the page items of screen 0; both are put back
// afterwards.
class PagingTest : public testing::Test {
protected:
    void SetUp() override
    {
        savedVertices_ = ScreenVertexArrays[ScreenBrowse];
        savedScreen_ = CurrentScreen;
        std::copy(PileOrder, PileOrder + 8, savedOrder_);
        ScreenVertexArrays[ScreenBrowse] = vertices_;
        CurrentScreen = ScreenBrowse;
        // Four vertices per item, at the same 4 * i offset the hit test passes to SetupEntryItem.
        // The rectangle is centred on x 512, the middle of the screen, so a key at x 0, y 0 shows
        // the card there.
        for (int i = 0; i < PageItemCount; ++i)
            WriteRectQuad(&vertices_[4 * i], RECT{396, 188, 628, 413}, 1, 1);  // a 232 x 225 card
    }
    void TearDown() override
    {
        FileList = FileListState{};
        CurrentEntry = -1;
        for (CSceneItem& item : PageItems) {
            item.keys.clear();
            item.entryIndex = -1;
        }
        // vertices_ dies with the fixture, so the global pointer must stop pointing into it before
        // that.
        ScreenVertexArrays[ScreenBrowse] = savedVertices_;
        CurrentScreen = savedScreen_;
        std::copy(savedOrder_, savedOrder_ + 8, PileOrder);
    }

    // Starts from an empty FileList, so no texture of an earlier row's list remains. The page
    // count rounds up: 16 entries make (16 + 7) / 8 = 2 pages, 17 make 3 and none make 0. The page
    // pair is taken as given, not checked against that count.
    static void MakeList(int count, int currentPage, int previousPage)
    {
        FileList = FileListState{};
        for (int i = 0; i < count; ++i) {
            CFileItem entry;
            entry.path = L"C:\\Photos\\" + std::to_wstring(i) + L".jpg";
            entry.name = std::to_wstring(i) + L".jpg";
            entry.kind = FileKindJpeg;
            FileList.entries.push_back(entry);
        }
        FileList.pageCount = (count + 7) / 8;
        FileList.currentPage = currentPage;
        FileList.previousPage = previousPage;
    }

    SceneVertex vertices_[4 * PageItemCount] = {};
    SceneVertex* savedVertices_ = nullptr;
    int savedScreen_ = 0;
    int savedOrder_[8] = {};
};

struct Turn {
    bool forward;
    bool turned;
    PagePair after;
    bool relayout;
};

// With 17 entries the items first hold pages 0 and 1. The first forward turn goes from {0, 1} to
// {1, 0}, both already held, so it only slides. The second goes to {2, 1}, and no item holds page
// 2 yet, so the items are laid out again. A third is refused and leaves the pair alone.
TEST(PagePairs, TurnsClampAtTheEndsAndRelayOutWhenGoingOnTheSameWay)
{
    struct Row {
        const char* what;
        int pageCount;
        PagePair start;
        std::vector<Turn> turns;
    };
    const Row rows[] = {
        {"16 entries: forward, then forward again is refused", 2, {0, 1},
         {{true, true, {1, 0}, false}, {true, false, {1, 0}, false}}},
        {"9 entries: the first forward turn only slides", 2, {0, 1},
         {{true, true, {1, 0}, false}, {true, false, {1, 0}, false}}},
        {"17 entries: the second forward turn relays out", 3, {0, 1},
         {{true, true, {1, 0}, false}, {true, true, {2, 1}, true}, {true, false, {2, 1}, false}}},
        {"back and forth only slides", 3, {0, 1},
         {{true, true, {1, 0}, false}, {false, true, {0, 1}, false}, {true, true, {1, 0}, false}}},
        {"back twice from the last page", 4, {3, 2},
         {{false, true, {2, 3}, false}, {false, true, {1, 2}, true}, {false, true, {0, 1}, true}}},
        {"back before the first page", 3, {0, 1}, {{false, false, {0, 1}, false}}},
        {"a single page", 1, {0, 0}, {{true, false, {0, 0}, false}, {false, false, {0, 0}, false}}},
        {"an empty list never goes below page 0", 0, {0, 0},
         {{true, false, {0, 0}, false}, {false, false, {0, 0}, false}}},
    };
    for (const Row& row : rows) {
        PagePair pages = row.start;
        for (size_t t = 0; t < row.turns.size(); ++t) {
            SCOPED_TRACE(testing::Message() << row.what << ", turn " << t);
            const Turn& turn = row.turns[t];
            // NextPagePair changes its argument in place, and TurnNeedsRelayout needs the pair
            // from before the turn as well.
            const PagePair before = pages;
            EXPECT_EQ(NextPagePair(pages, row.pageCount, turn.forward), turn.turned);
            EXPECT_EQ(pages.currentPage, turn.after.currentPage);
            EXPECT_EQ(pages.previousPage, turn.after.previousPage);
            if (turn.turned) {
                EXPECT_EQ(TurnNeedsRelayout(before, pages, turn.forward), turn.relayout);
            }
        }
    }
}

// A held page before the last one fills 8 items and the last page only what is left: 17 entries
// with page 2 as the higher give 8 + 1 = 9, with page 1 as the higher the full 16. Page 0 alone
// with 5 entries gives 5.
TEST(PagePairs, HeldItemsOnAShortLastPageAndPagesKeptAcrossAShrinkingList)
{
    struct Held {
        int higherPage, pageCount, count, items;
    };
    for (const Held& row : {Held{1, 2, 16, 16}, Held{1, 2, 9, 9}, Held{2, 3, 17, 9}, Held{1, 3, 17, 16},
                            Held{0, 1, 5, 5}, Held{4, 5, 40, 16}}) {
        SCOPED_TRACE(testing::Message() << "page " << row.higherPage << " of " << row.pageCount << ", "
                                        << row.count << " entries");
        EXPECT_EQ(HeldItemCount(row.higherPage, row.pageCount, row.count), row.items);
    }
    struct Clamp {
        PagePair saved;
        int pageCount;
        PagePair expected;
    };
    // A pair saved from a longer list is pulled back to the last page and the one before it: {5,
    // 4} and {2, 3} both become {2, 1} in 3 pages. One page or none leaves {0, 0}, and a pair that
    // still fits is unchanged.
    for (const Clamp& row : {Clamp{{5, 4}, 3, {2, 1}}, Clamp{{2, 3}, 3, {2, 1}}, Clamp{{1, 0}, 2, {1, 0}},
                             Clamp{{0, 1}, 1, {0, 0}}, Clamp{{3, 2}, 0, {0, 0}}, Clamp{{0, 1}, 3, {0, 1}}}) {
        SCOPED_TRACE(testing::Message() << "(" << row.saved.currentPage << ", " << row.saved.previousPage
                                        << ") in " << row.pageCount << " pages");
        const PagePair clamped = ClampPagePair(row.saved, row.pageCount);
        EXPECT_EQ(clamped.currentPage, row.expected.currentPage);
        EXPECT_EQ(clamped.previousPage, row.expected.previousPage);
    }
}

// The first card of a frame ignores the clock, or slow frames could keep cards from ever being
// made. From the second on, the time spent must be below CardTextureBudgetMs: 0.1 ms under it
// allows another card, exactly at it does not.
TEST(PageCards, AFrameMakesOneCardAlwaysAndMoreOnlyWithinItsBudget)
{
    const struct {
        int made;
        double spentMs;
        bool another;
    } rows[] = {
        {0, 0.0, true},
        {0, 50.0, true},  // however slow the frame was, the first card is made
        {1, 0.5, true},
        {3, CardTextureBudgetMs - 0.1, true},
        {1, CardTextureBudgetMs, false},
        {1, 40.0, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MayMakeAnotherCard(row.made, row.spentMs), row.another) << row.made << " cards, " << row.spentMs << " ms";
}

// The range counts entries and excludes its end: page 5 keeps pages 4 to 6, so 4 * 8 = 32 up to 7
// * 8 = 56. At either end the missing neighbour is left out, as in 0 to 16 for page 0. Page 200 of
// 125 is treated as the last, 124, and gives 984 to 1000.
TEST(PagePairs, KeptTexturesAreThePreviousCurrentAndNextPage)
{
    struct Row {
        int currentPage, pageCount, count;
        EntryRange kept;
    };
    const Row rows[] = {
        {0, 125, 1000, {0, 16}},      {1, 125, 1000, {0, 24}},     {5, 125, 1000, {32, 56}},
        {123, 125, 1000, {976, 1000}}, {124, 125, 1000, {984, 1000}},
        {200, 125, 1000, {984, 1000}},  // pages kept from a longer list
        {2, 3, 20, {0, 20}},            // three pages or fewer: everything stays
        {0, 1, 8, {0, 8}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "page " << row.currentPage << " of " << row.pageCount);
        const EntryRange kept = KeptTextureRange(row.currentPage, row.pageCount, row.count);
        EXPECT_EQ(kept.first, row.kept.first);
        EXPECT_EQ(kept.last, row.kept.last);
    }
}

// The first turn slides to page 1; the second lays the items out again, with page 1 in items 0 to
// 7 and the single entry of page 2 in item 8.
TEST_F(PagingTest, SecondForwardTurnOverSeventeenEntriesShowsEntriesEightToSixteen)
{
    MakeList(17, 0, 1);
    StartPageLoad();
    TurnPage(VK_RIGHT);
    TurnPage(VK_RIGHT);
    EXPECT_EQ(FileList.currentPage, 2);
    EXPECT_EQ(FileList.previousPage, 1);
    for (int i = 0; i <= 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PageItems[i].entryIndex, 8 + i);
        // Each item ends one page to the left of where the re-layout put it, spun back once.
        const SceneTransform& end = PageItems[i].keys.back().transform;
        // The last key tells where the movement will end, so no frame has to run. Item 0 ends 1024
        // to the left of its anchor, while item 8 ends at x + 1024 - 1024, right on the anchor of
        // slot 0.
        EXPECT_FLOAT_EQ(end.x, PileAnchors[i % 8][PileArrangement].x + 1024.0f * (i / 8) - 1024.0f);
        EXPECT_NEAR(end.rotation, PileAnchors[i % 8][PileArrangement].rotation, 1e-4);
    }
    TurnPage(VK_RIGHT);  // refused: nothing moves any more
    EXPECT_EQ(FileList.currentPage, 2);
    EXPECT_EQ(FileList.previousPage, 1);
}

// In the first row page 4 is current, so entries 24 to 39 stay. Page 1 has no cards, and the trim
// must go on past that gap: entries 0 to 7 lie beyond it and lose theirs, as do 16 to 23. Entry 2
// keeps its card although it is far away, because it is CurrentEntry.
TEST_F(PagingTest, TrimReleasesEveryFarCardAlsoBeyondPagesThatHaveNone)
{
    if (!SceneAvailable())
        GTEST_SKIP() << "no Direct3D device";
    // One 1 x 1 texture serves as the card of each carded entry, as the test only asks which
    // entries still hold one.
    ComPtr<IDirect3DTexture9> card;
    ASSERT_EQ(RenderDevice->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, card.put(), nullptr), D3D_OK);
    struct Row {
        const char* what;
        PagePair pages;
        int selected;
        std::vector<int> carded;    // entries with a card before (the rest have none)
        std::vector<int> expected;  // entries with a card after
    };
    std::vector<int> lowPages, highPages, keptHigh;
    for (int e = 0; e < 8; ++e)
        lowPages.push_back(e);
    for (int e = 16; e < 40; ++e)
        highPages.push_back(e);
    for (int e = 24; e < 40; ++e)
        keptHigh.push_back(e);
    std::vector<int> downward = lowPages;
    downward.insert(downward.end(), highPages.begin(), highPages.end());
    std::vector<int> keptDown = {2};
    keptDown.insert(keptDown.end(), keptHigh.begin(), keptHigh.end());
    const Row rows[] = {
        {"at the last page, page 1 was skipped", {4, 3}, 2, downward, keptDown},
        {"at the first page, page 2 was skipped", {0, 1}, 35, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 24, 30, 35, 39},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 35}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MakeList(40, row.pages.currentPage, row.pages.previousPage);
        const int lower = std::min(row.pages.currentPage, row.pages.previousPage);
        for (int i = 0; i < PageItemCount; ++i)
            PageItems[i].entryIndex = 8 * lower + i;
        for (int e : row.carded)
            FileList.entries[e].texture = card;
        CurrentEntry = row.selected;
        TrimPageTextures();
        std::vector<int> carded;
        for (int e = 0; e < FileList.count(); ++e)
            if (FileList.entries[e].texture)
                carded.push_back(e);
        EXPECT_EQ(carded, row.expected);
    }
}

// At z 150 a card looks 300 / 150 = 2 times as large as at z 300, so x 150 meets it at 75, near
// the edge, and x 60 at 30, in the middle. On a card turned a quarter, the point 98 to the left
// falls along its height, where it still hits; along the width of an unturned card it is already
// in the margin.
TEST_F(PagingTest, HitTestFindsTheTopmostCardOfTheCurrentPage)
{
    struct Card {
        int item;
        float x, y, z, rotation;
    };
    struct Row {
        const char* what;
        int count;
        PagePair pages;
        std::vector<Card> cards;
        std::vector<int> order;  // bottom to top
        // The 10 used below raises pile slot 10 % 8 = 2, since PileOrder has eight places for
        // sixteen items; card 2 then wins over card 5.
        int bringToTop;          // currentSlot raised before the test, -1 for none
        float x, y;
        int entry;
        int border;
    };
    const std::vector<int> identity = {0, 1, 2, 3, 4, 5, 6, 7};
    const Row rows[] = {
        {"centre", 16, {0, 1}, {{3, 0, 0, 300, 0}}, identity, -1, 0, 0, 3, 0},
        {"near the edge", 16, {0, 1}, {{3, 0, 0, 300, 0}}, identity, -1, 85, 0, 3, 1},
        {"white margin", 16, {0, 1}, {{3, 0, 0, 300, 0}}, identity, -1, 105, 0, -1, -1},
        {"beside the card", 16, {0, 1}, {{3, 0, 0, 300, 0}}, identity, -1, 300, 0, -1, -1},
        {"overlap: the higher slot", 16, {0, 1}, {{2, 0, 0, 300, 0}, {5, 10, 0, 300, 0}}, identity, -1, 0, 0, 5, 0},
        {"overlap: the pile order decides", 16, {0, 1}, {{2, 0, 0, 300, 0}, {5, 10, 0, 300, 0}},
         {0, 1, 3, 4, 5, 6, 7, 2}, -1, 0, 0, 2, 0},
        {"overlap: brought to the top", 16, {0, 1}, {{2, 0, 0, 300, 0}, {5, 10, 0, 300, 0}}, identity, 10, 0, 0, 2,
         0},
        {"zoom step -2: twice as large", 16, {0, 1}, {{3, 0, 0, 150, 0}}, identity, -1, 150, 0, 3, 1},
        {"zoom step -2: middle", 16, {0, 1}, {{3, 0, 0, 150, 0}}, identity, -1, 60, 0, 3, 0},
        {"turned a quarter", 16, {0, 1}, {{3, 0, 0, 300, HalfTurn / 2}}, identity, -1, -98, 0, 3, 1},
        {"not turned, the same point", 16, {0, 1}, {{3, 0, 0, 300, 0}}, identity, -1, -98, 0, -1, -1},
        {"after a forward turn the higher group", 16, {1, 0}, {{4, 0, 0, 300, 0}, {12, 300, 0, 300, 0}}, identity,
         -1, 300, 0, 12, 0},
        {"a slot past the list's end", 10, {1, 0}, {{12, 0, 0, 300, 0}}, identity, -1, 0, 0, -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MakeList(row.count, row.pages.currentPage, row.pages.previousPage);
        // An item without keys takes no part in the hit test, so the cards of the row before
        // cannot be found.
        for (CSceneItem& item : PageItems)
            item.keys.clear();
        for (const Card& card : row.cards) {
            // Item n stands for entry n, as the lower held page is 0 in each row. In the last row
            // item 12 is set up although the list has 10 entries, so the hit test itself has to
            // respect the list's end.
            SetupEntryItem(PageItems[card.item], ScreenBrowse, MaterialAllWhite, card.item, 4 * card.item,
                           6 * card.item);
            SceneTransform key;
            key.x = card.x;
            key.y = card.y;
            key.z = card.z;
            key.rotation = card.rotation;
            PageItems[card.item].SetKey(key);
        }
        // Set anew for each row, because BringPageItemToTop rearranges PileOrder itself.
        std::copy(row.order.begin(), row.order.end(), PileOrder);
        if (row.bringToTop >= 0) {
            FileList.currentSlot = row.bringToTop;
            BringPageItemToTop();
        }
        int border = -1;
        EXPECT_EQ(HitTestPageItem(&border, row.x, row.y), row.entry);
        EXPECT_EQ(border, row.border);
    }
}

// ---- Where the cards rest --------------------------------------------------------------------

// A card's rectangle (in its picture's pixels) as it lies on the screen: four corners.
using ScreenQuad = std::array<D3DXVECTOR2, 4>;

// Where the card's rectangle lands on the screen when the card rests at the anchor: the card's
// quad placed and turned by the renderer's own matrices, then seen by the camera (at its
// distance a scene unit is a pixel; the screen's centre is 512, 300).
ScreenQuad OnScreen(const SceneTransform& anchor, const RECT& inCard)
{
    constexpr float HalfWidth = 116, HalfHeight = 112.5f;
    const QuadCorners quad{{-HalfWidth, -HalfHeight, SceneDepth},
                           {-HalfWidth, HalfHeight, SceneDepth},
                           {HalfWidth, HalfHeight, SceneDepth}};
    const CSceneItem item;
    const D3DXMATRIX world = ComposeItemWorld(item, CentredMatrices(quad, anchor), anchor);
    const POINT corners[4] = {{inCard.left, inCard.top},
                              {inCard.right, inCard.top},
                              {inCard.right, inCard.bottom},
                              {inCard.left, inCard.bottom}};
    ScreenQuad out{};
    for (int k = 0; k < 4; ++k) {
        // From picture pixels, with y down, to scene units about the card's centre, with y up: the
        // plate's corner (20, 171) becomes (-96, -58.5).
        const D3DXVECTOR3 point{static_cast<float>(corners[k].x) - HalfWidth,
                                HalfHeight - static_cast<float>(corners[k].y), SceneDepth};
        D3DXVECTOR3 placed;
        D3DXVec3TransformCoord(&placed, &point, &world);
        // At CameraDistance the scale is 1, and that corner of an unturned card at x 0, y 0 lands
        // on 512 - 96 = 416, 300 + 58.5 = 358.5.
        const float scale = CameraDistance / placed.z;
        out[k] = {512 + scale * placed.x, 300 - scale * placed.y};
    }
    return out;
}

// The corners go round from the top left, as Overlap takes neighbours for edges. Corner 0 then has
// the least x and y and corner 2 the greatest, which the check against the screen's borders relies
// on.
ScreenQuad QuadOf(const RECT& r)
{
    const auto x = [](LONG v) { return static_cast<float>(v); };
    return {{{x(r.left), x(r.top)}, {x(r.right), x(r.top)}, {x(r.right), x(r.bottom)}, {x(r.left), x(r.bottom)}}};
}

// Whether two convex quadrilaterals overlap: no edge of either one separates them.
bool Overlap(const ScreenQuad& a, const ScreenQuad& b)
{
    // The axis is not scaled to length 1; that changes nothing, as both quads are measured along
    // the same one. The range starts reversed so that the first corner sets both ends.
    const auto span = [](const ScreenQuad& quad, const D3DXVECTOR2& axis) {
        std::pair<float, float> range{FLT_MAX, -FLT_MAX};
        for (const D3DXVECTOR2& corner : quad) {
            const float along = D3DXVec2Dot(&corner, &axis);
            range = {std::min(range.first, along), std::max(range.second, along)};
        }
        return range;
    };
    for (const ScreenQuad* quad : {&a, &b})
        for (int k = 0; k < 4; ++k) {
            const D3DXVECTOR2 edge = (*quad)[(k + 1) % 4] - (*quad)[k];
            const D3DXVECTOR2 axis{-edge.y, edge.x};
            const auto one = span(a, axis);
            const auto other = span(b, axis);
            // Touching counts as apart. An empty rectangle has an edge of length 0, which gives a
            // zero axis and two ranges of 0 to 0, so it never overlaps; the test therefore first
            // insists that ink and paper are not empty.
            if (one.second <= other.first || other.second <= one.first)
                return false;
        }
    return true;
}

std::string Describe(const ScreenQuad& quad)
{
    std::string text;
    for (const D3DXVECTOR2& corner : quad)
        text += "(" + std::to_string(static_cast<int>(corner.x)) + ", " + std::to_string(static_cast<int>(corner.y)) +
                ") ";
    return text;
}

// Joins the controls numbered first to last, both included, so it depends on the bottom bar and
// its buttons being neighbours in Controls.
RECT UnionOfControls(int first, int last)
{
    RECT all = BrowseScreen::Controls[first].rect;
    for (int control = first + 1; control <= last; ++control)
        UnionRect(&all, &all, &BrowseScreen::Controls[control].rect);
    return all;
}

// The ink of the entry's name on its card: the card with the name against the card without.
RECT NameInk(const std::wstring& name)
{
    // Both cards name the same missing photo and differ only in the written name, so the paper and
    // the plate cancel out in the comparison. A card that cannot be made becomes a null bitmap,
    // and the result is then an empty rectangle.
    const auto card = [](const std::wstring& written) {
        CFileItem entry;
        entry.path = L"C:\\no such folder\\photo.jpg";  // no photo: the paper, the plate and the name
        entry.name = written;
        entry.kind = FileKindJpeg;
        std::vector<BYTE> data;
        EXPECT_TRUE(MakeCardForEntry(entry, data));
        return data.empty() ? BitmapPtr() : LoadPictureFromMemory(data.size(), data.data());
    };
    const BitmapPtr named = card(name);
    const BitmapPtr plain = card(L"");
    if (!named || !plain)
        return RECT{};
    return DifferenceBounds(named.get(), plain.get(), RECT{0, 0, 232, 225}, 40);
}

// The paper of the photo card: its opaque pixels (the shadow around it is half transparent).
RECT CardPaper()
{
    const BitmapPtr card = LoadImageResourceOrFile(L"File_ItemShade.png", InstanceHandle);
    const BitmapPtr clear = MakeSolidBitmap(232, 225, 0);
    if (!card || BitmapSize(card.get()).cx != 232)
        return RECT{};
    // Makes alpha a yes or no: above 200 the pixel is white, otherwise clear. The half transparent
    // shadow, near 128, drops out, and the difference from the clear bitmap is the paper alone.
    const BitmapPtr opaque = MakeTestBitmap(232, 225, PixelFormat32bppARGB, [&](int x, int y) -> Gdiplus::ARGB {
        return (PixelAt(card.get(), x, y) >> 24) > 200 ? 0xFFFFFFFF : 0;
    });
    return DifferenceBounds(opaque.get(), clear.get(), RECT{0, 0, 232, 225}, 0);
}

// Every card of both arrangements at rest: the name's plate and the name's ink, measured from
// the card's pixels (a long name shortened with "..." and a short one with descenders), lie on
// the screen clear of what the browse screen draws over the cards, by a margin: the title and
// path bars, the page arrows and the bottom bar with its buttons' pressed looks. The papers stay
// below the path bar. (The first column's names lay under the page-back arrow, the last straight
// one's plate under the forward arrow, the seventh scattered name under the bottom bar, and two
// scattered papers under the path bar.)
TEST(CardPlaces, NamesRestClearOfTheArrowsAndBarsAndPapersBelowThePathBar)
{
    if (!InstanceHandle)
        GTEST_SKIP() << "the built program's skin images are not available";
    using namespace BrowseScreen;
    const std::wstring savedFace = SkinFontName;
    // The ink's size depends on the font, so both names are drawn in a fixed one. The skin's own
    // is put back before the first ASSERT, which could leave the test early.
    SkinFontName = L"Tahoma";
    const RECT inks[] = {NameInk(L"A long name of a photo taken at the gypsy quay early in the morning.jpg"),
                         NameInk(L"gypsy quay.jpg")};
    SkinFontName = savedFace;
    const RECT paper = CardPaper();
    constexpr RECT Plate{20, 171, 207, 197};
    ASSERT_FALSE(IsRectEmpty(&paper)) << "no paper on the card's picture";
    for (const RECT& ink : inks) {
        ASSERT_FALSE(IsRectEmpty(&ink)) << "no name drawn";
        RECT inside{};
        EXPECT_TRUE(IntersectRect(&inside, &ink, &Plate) && EqualRect(&inside, &ink)) << "the name is on its plate";
    }
    // Works from both sides: the covers grow by 4 and the screen shrinks to 4 to 1020 by 4 to 596,
    // while the names keep their measured size.
    constexpr int Margin = 4;
    const auto grown = [](RECT r) {
        InflateRect(&r, Margin, Margin);
        return QuadOf(r);
    };
    RECT bars{};
    UnionRect(&bars, &Controls[TitleBar].rect, &Controls[PathBarBackground].rect);
    const struct {
        const char* what;
        ScreenQuad place;
    } covers[] = {
        {"the title and path bars", grown(bars)},
        {"the page-back arrow", grown(Controls[PageBack].rect)},
        {"the page-forward arrow", grown(Controls[PageForward].rect)},
        {"the bottom bar", grown(UnionOfControls(BottomBar, Play))},
    };
    const ScreenQuad screen = QuadOf(RECT{Margin, Margin, 1024 - Margin, 600 - Margin});
    for (int arrangement = 0; arrangement < 2; ++arrangement)
        for (int slot = 0; slot < 8; ++slot) {
            SCOPED_TRACE(testing::Message() << (arrangement == 0 ? "straight" : "scattered") << " slot " << slot);
            const SceneTransform& anchor = PileAnchors[slot][arrangement];
            std::vector<ScreenQuad> names = {OnScreen(anchor, Plate)};
            for (const RECT& ink : inks)
                names.push_back(OnScreen(anchor, ink));
            for (const ScreenQuad& name : names) {
                for (const auto& cover : covers)
                    EXPECT_FALSE(Overlap(name, cover.place)) << Describe(name) << "under " << cover.what;
                for (const D3DXVECTOR2& corner : name)
                    EXPECT_TRUE(corner.x >= screen[0].x && corner.x <= screen[2].x && corner.y >= screen[0].y &&
                                corner.y <= screen[2].y)
                        << Describe(name) << "off the screen";
            }
            const ScreenQuad onScreen = OnScreen(anchor, paper);
            // The highest point of a quad is one of its corners, so checking the four is enough.
            // No margin applies here: the paper may touch the bars' lower edge.
            for (const D3DXVECTOR2& corner : onScreen)
                EXPECT_GE(corner.y, static_cast<float>(bars.bottom)) << "paper " << Describe(onScreen) << "under the path bar";
        }
}

// The straight grid stays a grid: level rows, columns equally apart, cards side by side without
// overlapping.
TEST(CardPlaces, TheStraightGridIsEven)
{
    // Taken from the first two slots and then required of the others, so the grid can be moved or
    // spread without changing the test, as long as a card's width of 232 fits.
    const float step = PileAnchors[1][0].x - PileAnchors[0][0].x;
    EXPECT_GE(step, 232.0f) << "cards overlap";
    for (int slot = 0; slot < 8; ++slot) {
        SCOPED_TRACE(slot);
        const SceneTransform& anchor = PileAnchors[slot][0];
        EXPECT_FLOAT_EQ(anchor.x, PileAnchors[0][0].x + step * static_cast<float>(slot % 4));
        // The first slot of the row is slot / 4 * 4: slot 6 is compared with slot 4, and its
        // column 6 % 4 = 2 puts it two steps from the left.
        EXPECT_FLOAT_EQ(anchor.y, PileAnchors[slot / 4 * 4][0].y);
        EXPECT_EQ(anchor.rotation, 0.0f);
        EXPECT_EQ(anchor.z, CameraDistance) << "at zoom step 0 a scene unit is a pixel";
    }
}

}  // namespace
