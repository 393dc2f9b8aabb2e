#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "upload/upload_albums.h"

TEST(UploadAlbums, DefaultComesFirstAndEntriesSelectTheirOwnAlbum)
{
    struct Choice {
        int entry;
        int album;
        bool createDefault;
    };
    struct Row {
        const char* what;
        std::vector<std::wstring> titles;
        std::vector<std::wstring> entries;
        std::vector<Choice> choices;
    };
    const Row rows[] = {
        {"no albums: Default is made when chosen", {}, {L"Default"}, {{0, -1, true}, {1, -1, false}}},
        {"without Default", {L"Trip", L"Home"}, {L"Default", L"Trip", L"Home"},
         {{0, -1, true}, {1, 0, false}, {2, 1, false}, {3, -1, false}, {-1, -1, false}}},
        {"Default first in the service's list: entry 2 is the second of the others",
         {L"Default", L"Trip", L"Home"}, {L"Default", L"Trip", L"Home"},
         {{0, 0, false}, {1, 1, false}, {2, 2, false}}},
        {"Default in the middle is listed once, first", {L"Trip", L"Default", L"Home"}, {L"Default", L"Trip", L"Home"},
         {{0, 1, false}, {2, 2, false}}},
        {"several Default albums: the last is chosen", {L"Default", L"Trip", L"Default"}, {L"Default", L"Trip"},
         {{0, 2, false}, {1, 1, false}}},
        {"the last album and names only alike are listed", {L"default", L"Default ", L"<a & \"b\">"},
         {L"Default", L"default", L"Default ", L"<a & \"b\">"}, {{0, -1, true}, {3, 2, false}}},
    };
    for (const Row& row : rows) {
        const UploadAlbumList list = ListUploadAlbums(row.titles);
        EXPECT_EQ(list.entries, row.entries) << row.what;
        for (const Choice& choice : row.choices) {
            const UploadAlbumTarget target = TargetOfEntry(list, choice.entry);
            EXPECT_EQ(target.album, choice.album) << row.what << ", entry " << choice.entry;
            EXPECT_EQ(target.createDefault, choice.createDefault) << row.what << ", entry " << choice.entry;
        }
    }
}
