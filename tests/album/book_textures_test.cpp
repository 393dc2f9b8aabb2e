// The album book's texture table without a device: what is asked of the page worker as the book
// moves from spread to spread, that nothing is asked twice, that a picture which could not be
// made is not asked again, and that answers for a book started over are dropped.
#include <gtest/gtest.h>

#include <vector>

#include "album/book_pages.h"
#include "album/book_textures.h"

namespace {

using State = BookTextureTable::State;

TEST(BookTextureTable, SpreadsAskOnlyForWhatIsMissing)
{
    BookTextureTable table;
    table.Reset(199);
    EXPECT_EQ(table.Ask(BookSpreadTextures(0, 199)),
              (std::vector<int>{0, 1, 2, BookCoverInsideTexture, BookBackgroundTexture}));
    EXPECT_TRUE(table.Ask(BookSpreadTextures(0, 199)).empty());  // asked already
    EXPECT_EQ(table.Ask(BookSpreadTextures(2, 199)), (std::vector<int>{3, 4}));
    EXPECT_EQ(table.Ask(BookSpreadTextures(198, 199)), (std::vector<int>{195, 196, 197, 198}));
    EXPECT_EQ(table.StateOf(100), State::Missing);

    // A picture that could not be made is not drawn and not asked again.
    table.Put(3, {});
    EXPECT_EQ(table.StateOf(3), State::Failed);
    EXPECT_EQ(table.Get(3, false), nullptr);
    EXPECT_TRUE(table.Ask(BookSpreadTextures(2, 199)).empty());
    // An answer nobody asked for (a texture beyond the book, one never asked) changes nothing.
    table.Put(100, {});
    table.Put(199, {});
    EXPECT_EQ(table.StateOf(100), State::Missing);

    // Starting over forgets everything, answers still on their way included.
    table.Reset(3);
    EXPECT_EQ(table.Count(), 3);
    table.Put(4, {});
    EXPECT_EQ(table.StateOf(3), State::Failed);  // beyond the book now
    EXPECT_EQ(table.Ask(BookSpreadTextures(2, 3)),
              (std::vector<int>{0, 1, 2, BookCoverInsideTexture, BookBackgroundTexture}));
}

TEST(BookTextureTable, AnEmptyBookAsksForNothing)
{
    BookTextureTable table;
    table.Reset(0);
    EXPECT_TRUE(table.Ask(BookSpreadTextures(0, 0)).empty());
    EXPECT_EQ(table.Get(0, false), nullptr);
    EXPECT_EQ(table.Get(BookBackgroundTexture, false), nullptr);
}

}  // namespace
