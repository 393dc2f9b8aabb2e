/*
 * Checks the album choice's two steps without a window or a service. A list of titles becomes the
 * entries to show, and a chosen entry is then turned back into a position in those titles or a
 * request to create Default. The second test feeds the same listing from the raw bytes of a
 * storage album file, so its expected entries also begin with Default.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "upload/upload_albums.h"

TEST(UploadAlbums, DefaultComesFirstAndEntriesSelectTheirOwnAlbum)
{
    struct Choice {
        int entry;
        // Index into titles, not into entries: in Trip, Default, Home, entry 2 is Home at index 2,
        // while entry 0 is Default at index 1. It is -1 when no existing album is meant.
        int album;
        // Tells the two -1 cases apart: true for entry 0 when no title is exactly Default, false
        // for an entry outside the list, such as -1 or one past the end.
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

TEST(UploadAlbums, StorageAlbumFileLines)
{
    struct Row {
        const char* what;
        std::string bytes;
        std::vector<std::wstring> entries;  // as the album choice lists them
    };
    // One character over the longest line kept: 260 is dropped, and substr(1) below gives the 259
    // that stay.
    const std::string longLine(260, 'x');
    // A final newline ends the last line and adds no empty title, whereas an empty line between
    // two others is kept as one. In the byte strings a hex escape swallows every hex digit after
    // it, so a letter from A to F must not directly follow one.
    const Row rows[] = {
        {"the tool's own lines", "_thumbnails\nFirst\nDefault\nSecond\n", {L"Default", L"First", L"Second"}},
        {"CR LF, a byte-order mark, no newline at the end", "\xEF\xBB\xBFOne\r\nTwo", {L"Default", L"One", L"Two"}},
        {"an empty line in the middle", "A\n\nB\n", {L"Default", L"A", L"", L"B"}},
        {"an empty file", "", {L"Default"}},
        {"UTF-8 names", "Caf\xC3\xA9 \"&\"\n", {L"Default", L"Caf\u00e9 \"&\""}},
        {"bytes that are not UTF-8 and an overlong line are left out whole",
         "ok\nbad\xFF\n" + longLine + "\n" + longLine.substr(1) + "\n",
         {L"Default", L"ok", std::wstring(259, L'x')}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ListUploadAlbums(StorageAlbumTitles(row.bytes)).entries, row.entries) << row.what;
}
