/*
 * Checks the decision functions behind the service choice and the album choice as plain calls,
 * without opening a window. Tables of inputs and wanted results cover which tile a touch hits, how
 * a tile looks at each animation step, and which subtitle and header the album choice shows. The
 * rows share no state, so their order is free.
 */
#include <gtest/gtest.h>

#include <string>

#include "resources/text_ids.h"
#include "services/account_store.h"
#include "upload/upload_album_choice_dialog.h"
#include "upload/upload_service_choice_dialog.h"

namespace {

constexpr int None = -1;
constexpr int Storage = static_cast<int>(ServiceType::Storage);
constexpr int Facebook = static_cast<int>(ServiceType::Facebook);
constexpr int Picasa = static_cast<int>(ServiceType::Picasa);

}  // namespace

// Edges count as misses on all sides, unlike PtInRect, which takes in the left and top. The
// Facebook tile spans x 441 to 591: 441 and 591 miss, 442 hits. A badge reaches past its tile and
// answers for it, so y 197 misses and 198 hits above the tile's top.
TEST(UploadServiceChoiceRules, ATouchHitsALiveTileOrItsBadgeStrictlyInside)
{
    const struct {
        const char* what;
        POINT point;
        bool storageStored;
        int tile;
    } rows[] = {
        {"storage tile's middle", {272, 285}, false, Storage},
        {"storage tile's middle, a storage account stored", {272, 285}, true, None},
        {"storage badge, a storage account stored", {337, 205}, true, None},
        {"Facebook tile's middle", {516, 285}, false, Facebook},
        {"Picasa tile's middle", {760, 285}, true, Picasa},
        {"Facebook badge above the tile's top", {581, 205}, false, Facebook},
        {"Picasa badge beyond the tile's right edge", {845, 215}, false, Picasa},
        {"Facebook tile's left edge", {441, 285}, false, None},
        {"Facebook tile's first pixel inside", {442, 285}, false, Facebook},
        {"Facebook tile's right edge", {591, 285}, false, None},
        {"Facebook tile's bottom edge", {516, 360}, false, None},
        {"Facebook badge's top edge", {581, 197}, false, None},
        {"Facebook badge's first row inside", {581, 198}, false, Facebook},
        {"between two tiles", {400, 285}, false, None},
        {"Flickr's place off the screen", {-925, -925}, false, None},
        {"the screen's corner", {0, 0}, false, None},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ServiceTileAt(row.point, row.storageStored), row.tile) << row.what;
    // The off-screen row above proves only that no touch lands there; this checks that the tile
    // stays dead whether or not a storage account is stored.
    for (bool stored : {false, true})
        EXPECT_FALSE(ServiceTileLive(static_cast<int>(ServiceType::Flickr), stored)) << "Flickr is never offered";
}

TEST(UploadServiceChoiceRules, TheTileAnimationGlowsThenTurnsTheTileAndItsBadge)
{
    // Each entry is frame, badge, glow, with glow -1 meaning none. Entry 0 is the rest state, so
    // step n is read at n + 1, and the table needs ServiceTileLastStep + 2 entries: a larger last
    // step needs more rows here, or the loop reads past the end.
    const ServiceTileLook expected[] = {
        {0, 0, -1},                                                // at rest (-1)
        {0, 0, 0},  {0, 0, 1},  {0, 0, 2},  {0, 0, 3}, {0, 0, 4},  // steps 0-4: the glow grows
        {0, 0, -1}, {1, 1, -1}, {2, 2, -1}, {3, 3, -1},            // steps 5-8: the tile and badge turn
        {3, 3, -1}, {3, 3, -1},                                    // steps 9, 10: held
    };
    for (int step = -1; step <= ServiceTileLastStep; ++step) {
        const ServiceTileLook look = ServiceTileLookAfter(step);
        const ServiceTileLook& want = expected[step + 1];
        EXPECT_TRUE(look == want) << "step " << step << ": frame " << look.frame << " badge " << look.badge
                                  << " glow " << look.glow;
    }
}

TEST(UploadAlbumChoiceRules, TheTitleNamesTheServiceAndTheHeaderTheUser)
{
    // Types outside 0 to 3 give text id 0 on both sides of the range.
    const struct {
        int type;
        UINT subtitle;
    } services[] = {{0, TextServiceStorage}, {1, TextServiceFlickr}, {2, TextServiceFacebook},
                    {3, TextServicePicasa},  {4, 0},                 {-1, 0}};
    for (const auto& row : services)
        EXPECT_EQ(AlbumChoiceSubtitle(row.type), row.subtitle) << "service " << row.type;

    const std::wstring longest(AlbumHeaderNameMax, L'n');
    const struct {
        const char* what;
        std::wstring user;
        std::wstring header;
    } headers[] = {
        {"a plain name", L"anna", L"anna's Album"},
        {"no name", L"", L"'s Album"},
        {"markup and quotes as they are", L"<b>&amp;\"x\" 'y'\\z", L"<b>&amp;\"x\" 'y'\\z's Album"},
        {"the longest name whole", longest, longest + L"'s Album"},
        {"one character more is cut", longest + L"x", longest + L"\u2026's Album"},
    };
    for (const auto& row : headers)
        EXPECT_EQ(AlbumChoiceHeader(row.user), row.header) << row.what;
    // The limit counts only the name's characters: at 3, "abcdef" keeps "abc" and the ellipsis and
    // suffix come on top. A name of exactly 3 is not cut.
    EXPECT_EQ(AlbumChoiceHeaderCut(L"abcdef", 3), L"abc\u2026's Album");
    EXPECT_EQ(AlbumChoiceHeaderCut(L"abc", 3), L"abc's Album");
}
