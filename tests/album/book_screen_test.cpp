// The album book screen driven by pointer messages and timer ticks without a device: turning a
// page by hand, auto-play through the whole album with the delay menu, the bar's taps and the
// way back. The outside world (timers, screen switch, the page worker) is a fake platform; the
// worker answers at once with the album's page count and no pixels.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "album/screen_album_book.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "scene/screen_table.h"

namespace {

using namespace AlbumBookScreen;

const std::wstring AlbumFile = L"C:\\albums\\trip.album";

std::vector<std::string> Log;
std::map<UINT_PTR, UINT> Timers;  // running timers and their periods
int AlbumTextures = 7;            // what the fake worker reads: an album of 4 pages
std::vector<BookPageRequest> Asked;

void FakeSetTimer(UINT_PTR id, UINT ms)
{
    Log.push_back("set " + std::to_string(id) + " " + std::to_string(ms));
    Timers[id] = ms;
}
void FakeKillTimer(UINT_PTR id) { Timers.erase(id); }
void FakeSwitch(int screen) { Log.push_back("switch " + std::to_string(screen)); }
void FakeBackToEditor() { Log.push_back("back to editor"); }
std::wstring FakeAlbumPath() { return AlbumFile; }
void FakeAskPages(std::vector<BookPageRequest> requests)
{
    for (const BookPageRequest& request : requests) {
        Asked.push_back(request);
        BookPagePixels made;
        made.albumPath = request.albumPath;
        made.texture = request.texture;
        made.textureCount = AlbumTextures;
        TakeBookPage(std::move(made));
    }
}
void FakeForget() { Log.push_back("forget"); }

bool Running(UINT_PTR id) { return Timers.count(id) != 0; }

class BookScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        Log.clear();
        Timers.clear();
        Asked.clear();
        AlbumTextures = 7;
        Book.platform = {FakeSetTimer, FakeKillTimer, FakeSwitch, FakeBackToEditor,
                         FakeAlbumPath, FakeAskPages, FakeForget};
        Book.play = BookAutoPlay{};
        Book.delayChoice = 0;
        Book.delayMs = 1000;
        Handover.AlbumBookReturnCode = AlbumBookCameFrom::Browse;
        CurrentScreen = ScreenAlbumBook;
    }
    void TearDown() override { Leave(); }

    // The screen opened on the album; the first frame's input is skipped, as after a switch.
    void Open(int textures)
    {
        AlbumTextures = textures;
        if (!created_) {
            Create();
            created_ = true;
        } else {
            Activate();
        }
        HandleInput(nullptr, WM_TIMER, FrameTimerId, 0);
    }

    static LPARAM At(POINT p) { return MAKELPARAM(p.x, p.y); }
    static void Down(POINT p) { HandleInput(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, At(p)); }
    static void Move(POINT p) { HandleInput(nullptr, WM_MOUSEMOVE, MK_LBUTTON, At(p)); }
    static void Up(POINT p) { HandleInput(nullptr, WM_LBUTTONUP, 0, At(p)); }
    static void Drag(POINT from, POINT to)
    {
        Down(from);
        Move({(from.x + to.x) / 2, (from.y + to.y) / 2});
        Move(to);
        Up(to);
    }
    static void Click(POINT p)
    {
        Down(p);
        Up(p);
    }
    // Lets the bar's and the menu's key moves end, as frames would.
    static void SettleItems()
    {
        for (CSceneItem& item : Book.items)
            while (item.keys.size() > 1)
                item.PopKey();
        for (CSceneItem& item : Book.items)
            if (item.HasKey())
                item.keys.front().transform.moving = 0;
    }
    static void Timer(UINT_PTR id) { TakeTimer(id, 0); }

    static inline bool created_ = false;
};

constexpr POINT PlayPlace{61, 570};
constexpr POINT BackPlace{155, 570};
constexpr POINT DelayPlace{256, 570};
constexpr POINT DelayEntry5s{280, 475};
constexpr POINT RightCorner{900, 500};
constexpr POINT LeftCorner{120, 500};
constexpr POINT OnTheBook{512, 300};

TEST_F(BookScreenTest, ADraggedPageTurnsOnlyWhenItsCornerCrossesTheSpine)
{
    struct Row {
        const char* what;
        int textures;
        int startIndex;  // reached first by turning the right page past the spine
        POINT from, to;
        int index;
    };
    const Row rows[] = {
        {"right page to x = -200 stays", 7, 0, RightCorner, {732 - 200, 500}, 0},
        {"right page to x = -250 turns", 7, 0, RightCorner, {732 - 250, 500}, 2},
        {"right page at the last spread cannot turn", 7, 6, RightCorner, {100, 500}, 6},
        {"left page past the spine goes back", 7, 4, LeftCorner, {292 + 250, 500}, 2},
        {"left page of the first spread back to the cover", 7, 2, LeftCorner, {900, 500}, 0},
        {"left page short of the spine stays", 7, 2, LeftCorner, {292 + 200, 500}, 2},
        {"left page of the closed book does not move", 7, 0, LeftCorner, {900, 500}, 0},
        {"a press outside the pages starts nothing", 7, 0, {990, 300}, {100, 300}, 0},
        {"an album of the cover only does not turn", 1, 0, RightCorner, {100, 500}, 0},
        {"an album that cannot be read stays shut", 0, 0, RightCorner, {100, 500}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Open(row.textures);
        while (ShownIndex() < row.startIndex)
            Drag(RightCorner, {100, 500});
        ASSERT_EQ(ShownIndex(), row.startIndex);
        Drag(row.from, row.to);
        EXPECT_EQ(ShownIndex(), row.index);
        EXPECT_FALSE(Book.dragging);
        // The page lies flat again, on the side it was dragged from (the closed book's right).
        EXPECT_EQ(Book.play.drag.y, BookRestPoint(Book.side).y);
        EXPECT_EQ(Book.play.drag.x, BookRestPoint(Book.side).x);
        if (ShownIndex() == 0) {
            EXPECT_EQ(Book.side, BookSide::Right);
        }
        Leave();
    }
}

TEST_F(BookScreenTest, TheBarHidingDuringADragDoesNotLoseItsRelease)
{
    Open(7);
    Down(RightCorner);
    Move({600, 480});
    Timer(SlideshowToolbarTimerId);  // three seconds after the press the bar hides
    ASSERT_FALSE(Book.barShown);
    Move({300, 480});
    Up({300, 480});
    EXPECT_FALSE(Book.dragging);
    EXPECT_EQ(ShownIndex(), 2);
    // A new press while the bar still moves is taken: the page follows at once.
    Down(RightCorner);
    EXPECT_TRUE(Book.dragging);
}

TEST_F(BookScreenTest, EveryTurnAsksForTheTexturesOfTheSpreadItReaches)
{
    Open(7);
    // The worker's first answer says the album has 7 page textures; the closed book then asks
    // for its spread, the cover's inside and the background, each once.
    ASSERT_EQ(Book.textures.Count(), 7);
    for (int texture : {0, 1, 2, BookCoverInsideTexture, BookBackgroundTexture})
        EXPECT_EQ(Book.textures.StateOf(texture), BookTextureTable::State::Failed) << texture;
    EXPECT_EQ(Book.textures.StateOf(3), BookTextureTable::State::Missing);
    const size_t before = Asked.size();
    Drag(RightCorner, {100, 500});
    Drag(RightCorner, {100, 500});
    ASSERT_EQ(ShownIndex(), 4);
    std::vector<int> asked;
    for (size_t i = before; i < Asked.size(); ++i)
        asked.push_back(Asked[i].texture);
    EXPECT_EQ(asked, (std::vector<int>{3, 4, 5, 6}));
}

TEST_F(BookScreenTest, AutoPlayTurnsEveryPageWithTheChosenDelayAndStopsAtTheEnd)
{
    Open(7);
    // The delay menu opens from its button and takes 5 s on the press of its entry.
    Click(DelayPlace);
    SettleItems();
    ASSERT_TRUE(Book.menuShown);
    Click(DelayEntry5s);
    EXPECT_EQ(Book.delayMs, 5000u);
    Click(PlayPlace);
    ASSERT_TRUE(Book.playing);
    ASSERT_TRUE(Running(AlbumBookTimerId));
    // The menu hides first, the bar half a second later; only then do pages turn.
    Timer(SlideshowToolbarTimerId);
    EXPECT_FALSE(Book.menuShown);
    EXPECT_EQ(Timers[SlideshowToolbarTimerId], 500u);
    Timer(AlbumBookTimerId);
    EXPECT_EQ(Book.play.counter, BookAutoIdle);
    Timer(SlideshowToolbarTimerId);
    ASSERT_FALSE(Book.barShown);
    SettleItems();

    std::vector<int> reached;
    for (int tick = 0; tick < 2000 && Book.playing; ++tick) {
        if (Running(AlbumBookTimerId)) {
            Timer(AlbumBookTimerId);
        } else {
            ASSERT_TRUE(Running(AlbumBookDelayTimerId)) << "tick " << tick;
            EXPECT_EQ(Timers[AlbumBookDelayTimerId], 5000u);
            reached.push_back(ShownIndex());
            Timer(AlbumBookDelayTimerId);
        }
    }
    EXPECT_EQ(reached, (std::vector<int>{2, 4}));
    EXPECT_EQ(ShownIndex(), 6);
    EXPECT_FALSE(Book.playing);
    EXPECT_TRUE(Book.barShown);
    EXPECT_FALSE(Running(SlideshowToolbarTimerId));
    EXPECT_EQ(Book.play.drag.x, BookRestPoint(BookSide::Right).x);
    // A turn takes 99 ticks: 3 turns and no more.
    for (int tick = 0; tick < 300; ++tick)
        Timer(Running(AlbumBookTimerId) ? AlbumBookTimerId : AlbumBookDelayTimerId);
    EXPECT_EQ(ShownIndex(), 6);

    // Play at the last spread starts over from the closed book.
    SettleItems();
    Click(PlayPlace);
    EXPECT_TRUE(Book.playing);
    EXPECT_EQ(ShownIndex(), 0);
    EXPECT_FALSE(Book.play.ended);
}

TEST_F(BookScreenTest, AtRestNothingTicksOrAnimates)
{
    Open(7);
    EXPECT_FALSE(Animating()) << "the closed book at rest";
    Timer(AlbumBookTimerId);
    EXPECT_FALSE(Running(AlbumBookTimerId)) << "the turn tick stops while the book does not play";
    Down(RightCorner);
    EXPECT_TRUE(Animating()) << "a page follows the finger";
    Up(RightCorner);
    EXPECT_FALSE(Animating());
    Click(PlayPlace);
    ASSERT_TRUE(Running(AlbumBookTimerId)) << "play starts the tick again";
    Timer(SlideshowToolbarTimerId);
    SettleItems();
    Timer(AlbumBookTimerId);
    EXPECT_TRUE(Animating()) << "a page turns by itself";
}

TEST_F(BookScreenTest, PausingMidTurnFinishesOrDropsTheTurn)
{
    struct Row {
        int ticks;  // of the turn before the bar shows
        int index;
    };
    const Row rows[] = {{10, 0}, {60, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ticks);
        Open(7);
        Click(PlayPlace);
        Timer(SlideshowToolbarTimerId);
        SettleItems();
        for (int t = 0; t < row.ticks; ++t)
            Timer(AlbumBookTimerId);
        ASSERT_NE(Book.play.counter, BookAutoIdle);
        Click(OnTheBook);  // the bar shows
        Timer(AlbumBookTimerId);
        EXPECT_EQ(ShownIndex(), row.index);
        EXPECT_EQ(Book.play.counter, BookAutoIdle);
        Leave();
    }
}

TEST_F(BookScreenTest, TapsShowAndHideTheBar)
{
    Open(7);
    ASSERT_TRUE(Book.barShown);
    // A tap that moved 11 pixels is no tap.
    Down(OnTheBook);
    Up({OnTheBook.x + 11, OnTheBook.y});
    EXPECT_TRUE(Book.barShown);
    Click(OnTheBook);
    EXPECT_FALSE(Book.barShown);
    SettleItems();
    Click(OnTheBook);
    EXPECT_TRUE(Book.barShown);
    SettleItems();
    // With the menu open a tap hides the menu at once and the bar half a second later.
    Click(DelayPlace);
    SettleItems();
    ASSERT_TRUE(Book.menuShown);
    Click(OnTheBook);
    EXPECT_FALSE(Book.menuShown);
    EXPECT_TRUE(Book.barShown);
    EXPECT_EQ(Timers[SlideshowToolbarTimerId], 500u);
    SettleItems();
    Timer(SlideshowToolbarTimerId);
    EXPECT_FALSE(Book.barShown);
}

TEST_F(BookScreenTest, BackGoesWhereTheBookCameFrom)
{
    struct Row {
        AlbumBookCameFrom from;
        const char* action;
    };
    const Row rows[] = {
        {AlbumBookCameFrom::Browse, "switch 0"},
        {AlbumBookCameFrom::Viewer, "switch 2"},
        {AlbumBookCameFrom::AlbumEditor, "back to editor"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        Handover.AlbumBookReturnCode = row.from;
        Handover.ViewerReturnCode = ViewerCameFrom::Browse;
        Open(7);
        Log.clear();
        Click(BackPlace);
        ASSERT_FALSE(Log.empty());
        EXPECT_EQ(Log.back(), row.action);
        EXPECT_EQ(Handover.ViewerReturnCode,
                  row.from == AlbumBookCameFrom::Viewer ? ViewerCameFrom::AlbumBook : ViewerCameFrom::Browse);
        Leave();
    }
}

}  // namespace
