// The album book screen's rules: the textures a spread needs, drag starts and drag points, the
// release that turns or returns a page, the tap, the corner path and auto-play run to the end of
// albums of one, two and a hundred pages.
#include <gtest/gtest.h>

#include <string>

#include "album/book_rules.h"

namespace {

TEST(BookRules, TextureCountsAndSpreads)
{
    EXPECT_EQ(BookTextureCount(0), 0);
    EXPECT_EQ(BookTextureCount(1), 1);
    EXPECT_EQ(BookTextureCount(100), 199);

    struct Case {
        int index;
        int textureCount;
        int first;
        int last;
        bool next;
    };
    const Case cases[] = {
        {0, 0, 0, -1, false},     // no pages: nothing to make, nothing to turn
        {0, 1, 0, 0, false},      // the cover only
        {0, 3, 0, 2, true},       // closed: the cover, page 1's sides (the first turn's back and underneath)
        {2, 3, 0, 2, false},      // two pages, open at the last spread
        {2, 199, 0, 4, true},
        {10, 199, 7, 12, true},   // back: 7 underneath, 8 the flap; forward: 11 the flap, 12 underneath
        {196, 199, 193, 198, true},
        {198, 199, 195, 198, false},  // the last spread: nothing beyond the last texture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index) + " of " + std::to_string(c.textureCount));
        const BookTextureRange range = BookSpreadTextures(c.index, c.textureCount);
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.last, c.last);
        EXPECT_EQ(BookHasNextSpread(c.index, c.textureCount), c.next);
    }
    EXPECT_FALSE(BookSpreadTextures(0, 0).Contains(0));
}

TEST(BookRules, TexturesShowTheSidesInReadingOrder)
{
    struct Case {
        int texture;
        int page;
        int side;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 2}, {3, 2, 1}, {197, 99, 1}, {198, 99, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("texture " + std::to_string(c.texture));
        const BookTextureSource source = BookTextureSide(c.texture);
        EXPECT_EQ(source.page, c.page);
        EXPECT_EQ(source.side, c.side);
    }
}

TEST(BookRules, TextureOneShowsTheCoverInsideOnlyAtTheCover)
{
    EXPECT_TRUE(BookTextureOneIsCoverInside(0, BookSide::Right, false));
    EXPECT_TRUE(BookTextureOneIsCoverInside(2, BookSide::Left, true));
    EXPECT_FALSE(BookTextureOneIsCoverInside(2, BookSide::Left, false));
    EXPECT_FALSE(BookTextureOneIsCoverInside(2, BookSide::Right, true));
    EXPECT_FALSE(BookTextureOneIsCoverInside(4, BookSide::Left, true));
}

TEST(BookRules, DragStartsOnTheOuterHalvesWhenThePageCanTurn)
{
    struct Case {
        int x;
        int y;
        int index;
        int textureCount;
        bool starts;
        BookSide side;
    };
    const Case cases[] = {
        {732, 27, 0, 3, true, BookSide::Right},    // corner of the right page's outer half
        {951, 574, 0, 3, true, BookSide::Right},
        {731, 300, 0, 3, false, BookSide::Right},  // the right page's inner half
        {800, 26, 0, 3, false, BookSide::Right},   // above the page
        {800, 300, 2, 3, false, BookSide::Right},  // the last spread: nothing follows
        {800, 300, 0, 1, false, BookSide::Right},  // the cover only
        {100, 300, 0, 3, false, BookSide::Left},   // closed: no left page
        {72, 300, 2, 3, true, BookSide::Left},
        {291, 574, 198, 199, true, BookSide::Left},
        {292, 300, 2, 3, false, BookSide::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("press " + std::to_string(c.x) + "," + std::to_string(c.y) + " at " + std::to_string(c.index));
        BookSide side = c.side == BookSide::Right ? BookSide::Left : BookSide::Right;
        EXPECT_EQ(BookDragStart(c.x, c.y, c.index, c.textureCount, side), c.starts);
        if (c.starts) {
            EXPECT_EQ(side, c.side);
        }
    }
}

TEST(BookRules, DragPointFollowsThePointerWithinReach)
{
    struct Case {
        BookSide side;
        int x;
        int y;
        int pageX;
        int pageY;
    };
    const Case cases[] = {
        {BookSide::Right, 951, 574, 219, -274},
        {BookSide::Right, 1023, 0, 220, 274},     // beyond the outer edge and the top
        {BookSide::Right, 0, 599, -660, -274},    // far left: the corner lies on the left page's edge
        {BookSide::Right, 482, 300, -250, 0},
        {BookSide::Left, 72, 574, -220, -274},
        {BookSide::Left, 1023, 300, 660, 0},
        {BookSide::Left, 542, 30, 250, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pointer " + std::to_string(c.x) + "," + std::to_string(c.y));
        const BookPoint point = BookDragPoint(c.side, c.x, c.y);
        EXPECT_EQ(point.x, c.pageX);
        EXPECT_EQ(point.y, c.pageY);
    }
    EXPECT_EQ(BookRestPoint(BookSide::Right).x, 220);
    EXPECT_EQ(BookRestPoint(BookSide::Left).x, -220);
    EXPECT_EQ(BookRestPoint(BookSide::Left).y, -274);
}

TEST(BookRules, ReleaseTurnsPastTheSpineAndReturnsShortOfIt)
{
    struct Case {
        BookSide side;
        int dragX;
        int index;
        int textureCount;
        int after;
    };
    const Case cases[] = {
        {BookSide::Right, -200, 0, 3, 0},    // short of the spine: the page returns
        {BookSide::Right, -220, 0, 3, 0},    // on the spine: returns
        {BookSide::Right, -250, 0, 3, 2},    // past it: turns
        {BookSide::Right, -660, 196, 199, 198},
        {BookSide::Right, -660, 198, 199, 198},  // never beyond the last spread
        {BookSide::Left, 200, 4, 199, 4},
        {BookSide::Left, 221, 4, 199, 2},
        {BookSide::Left, 660, 2, 199, 0},    // back to the closed book
        {BookSide::Left, 660, 198, 199, 196},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("drag " + std::to_string(c.dragX) + " at " + std::to_string(c.index));
        EXPECT_EQ(BookReleaseIndex(c.side, {c.dragX, -100}, c.index, c.textureCount), c.after);
    }
}

TEST(BookRules, TapAllowsTenPixelsEachWay)
{
    EXPECT_TRUE(BookIsTap(500, 300, 510, 290));
    EXPECT_FALSE(BookIsTap(500, 300, 511, 300));
    EXPECT_FALSE(BookIsTap(500, 300, 500, 289));
}

TEST(BookRules, CornerPathRunsFromCornerToCornerOverTheSpine)
{
    struct Case {
        int i;
        int x;
        int y;
    };
    // y at x = +-8 is 1960.98 truncated, less the circle's centre at -2185.
    const Case cases[] = {{0, -440, -274}, {1, -431, -272}, {5, -396, -265}, {49, -8, -225},
                          {50, 8, -225}, {94, 396, -265}, {98, 431, -272}, {99, 440, -274}};
    for (const Case& c : cases) {
        SCOPED_TRACE("point " + std::to_string(c.i));
        const BookPoint point = BookCornerPathPoint(c.i);
        EXPECT_EQ(point.x, c.x);
        EXPECT_EQ(point.y, c.y);
    }
    for (int i = 0; i < BookCornerPathLength; ++i) {
        const BookPoint point = BookCornerPathPoint(i);
        const BookPoint mirror = BookCornerPathPoint(BookCornerPathLength - 1 - i);
        EXPECT_EQ(point.x, -mirror.x) << i;
        EXPECT_EQ(point.y, mirror.y) << i;
        EXPECT_GE(point.y, -274) << i;
        EXPECT_EQ(BookCornerDragPoint(i).x, point.x - 220) << i;
    }
    // At rest the automatic turn's corner lies on the page's own corner.
    EXPECT_EQ(BookCornerDragPoint(99).x, BookRestPoint(BookSide::Right).x);
    EXPECT_EQ(BookCornerDragPoint(99).y, BookRestPoint(BookSide::Right).y);
}

// Plays the album as the turn timer does, the delay between turns not counted; stops when the
// show ends or after far more ticks than the album can need.
struct PlayedShow {
    int turns = 0;
    int ticks = 0;
    int endIndex = 0;
    bool ended = false;
    bool preparedEveryTurnAhead = true;
};
PlayedShow PlayToTheEnd(int pages)
{
    const int textures = BookTextureCount(pages);
    PlayedShow show;
    BookAutoPlay play;
    bool prepared = false;
    while (show.ticks < 100 * (pages + 2)) {
        const int index = play.index;
        const BookAutoTick tick = BookAutoStep(play, textures);
        ++show.ticks;
        if (tick.prepare.last >= tick.prepare.first) {
            prepared = tick.prepare.Contains(std::min(index + 4, textures - 1));
        }
        if (tick.turned) {
            ++show.turns;
            if (BookHasNextSpread(play.index, textures) && !prepared) {
                show.preparedEveryTurnAhead = false;
            }
            prepared = false;
        }
        if (tick.reachedEnd) {
            show.ended = true;
            break;
        }
        if (!tick.moved) {
            break;
        }
    }
    show.endIndex = play.index;
    return show;
}

TEST(BookRules, AutoPlayTurnsEveryPageAndStopsAtTheEnd)
{
    EXPECT_FALSE(BookPlayStarts(BookTextureCount(1)));  // the cover only: nothing to play
    EXPECT_TRUE(BookPlayStarts(BookTextureCount(2)));

    struct Case {
        int pages;
        int turns;
    };
    for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{100, 99}}) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages");
        const PlayedShow show = PlayToTheEnd(c.pages);
        EXPECT_EQ(show.turns, c.turns);
        EXPECT_EQ(show.endIndex, BookLastIndex(BookTextureCount(c.pages)));
        EXPECT_EQ(show.ended, c.turns > 0);
        EXPECT_TRUE(show.preparedEveryTurnAhead);
        if (c.turns > 0) {
            // A turn takes 99 ticks; the show's first tick leaves the idle counter.
            EXPECT_EQ(show.ticks, 99 * c.turns + 1);
        }
    }
    EXPECT_TRUE(BookPlayRewinds(198, 199));
    EXPECT_FALSE(BookPlayRewinds(196, 199));
}

TEST(BookRules, AutoTurnCornerPassesTheSpineHalfWay)
{
    BookAutoPlay play;
    int ticksShortOfTheSpine = 0;
    for (;;) {
        const BookAutoTick tick = BookAutoStep(play, 199);
        if (tick.turned) {
            break;
        }
        ticksShortOfTheSpine += play.drag.x >= -220 ? 1 : 0;
    }
    EXPECT_EQ(play.index, 2);
    EXPECT_EQ(ticksShortOfTheSpine, 50);
    EXPECT_EQ(play.drag.x, 220);  // the turned page lies flat on its new side
    EXPECT_EQ(play.counter, 98);
    EXPECT_FALSE(play.ended);
}

TEST(BookRules, InterruptedAutoTurnCompletesOnlyPastTheSpine)
{
    // Ticks into a turn from the closed book, and whether stopping there turns the page.
    struct Case {
        int ticks;
        bool turns;
    };
    const Case cases[] = {{0, false}, {1, false}, {50, false}, {51, true}, {98, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ticks) + " ticks");
        BookAutoPlay play;
        for (int i = 0; i < c.ticks; ++i) {
            BookAutoStep(play, 199);
        }
        EXPECT_EQ(BookFinishAutoTurn(play, 199), c.turns);
        EXPECT_EQ(play.index, c.turns ? 2 : 0);
        EXPECT_EQ(play.counter, BookAutoIdle);
        EXPECT_EQ(play.drag.x, 220);
    }
}

}  // namespace
