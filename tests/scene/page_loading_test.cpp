// What the page items ask the page loader for and which of its results they take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/page_loading.h"

namespace {

// Twenty entries and a row of item slots showing entries from 8 on are the shared state for two
// checks. PageResultMatches must hand back an entry index only while the result's slot, list
// generation and exact path still agree with what that slot shows. PageLoadRequestsFor must then
// ask for just the entries that exist, stamping them with the list's generation.
TEST(PageLoading, ResultsMatchOnlyTheListGenerationSlotAndPathTheyWereMadeFor)
{
    FileListState list;
    list.generation = 7;
    for (int i = 0; i < 20; ++i) {
        CFileItem entry;
        entry.path = L"C:\\DCIM\\101CAM\\IMG_" + std::to_wstring(i) + L".JPG";
        entry.name = L"IMG_" + std::to_wstring(i) + L".JPG";
        list.entries.push_back(entry);
    }
    int items[PageLoadSlots];
    for (int slot = 0; slot < PageLoadSlots; ++slot)
        items[slot] = 8 + slot;  // pages 1 and 2; items 12 to 15 lie past the list
    struct Row {
        const char* what;
        int slot;
        unsigned generation;
        std::wstring path;
        int entry;  // -1: dropped
    };
    // Slot 3 shows entry 8 + 3 = 11, so the first row is accepted. Slot 4 shows 12, and slot 13
    // would show 21 in a list that ends at 19.
    const Row rows[] = {
        {"still shown", 3, 7, L"C:\\DCIM\\101CAM\\IMG_11.JPG", 11},
        {"the list was reloaded", 3, 6, L"C:\\DCIM\\101CAM\\IMG_11.JPG", -1},
        {"same name in the folder before", 3, 7, L"C:\\DCIM\\100CAM\\IMG_11.JPG", -1},
        {"the item shows another entry now", 4, 7, L"C:\\DCIM\\101CAM\\IMG_11.JPG", -1},
        {"path compared exactly", 3, 7, L"c:\\dcim\\101cam\\img_11.jpg", -1},
        {"the item's entry is past the list", 13, 7, L"C:\\DCIM\\101CAM\\IMG_21.JPG", -1},
        {"slot below 0", -1, 7, L"C:\\DCIM\\101CAM\\IMG_7.JPG", -1},
        {"slot past 15", 16, 7, L"C:\\DCIM\\101CAM\\IMG_8.JPG", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PageLoadResult result;
        result.slot = row.slot;
        result.listGeneration = row.generation;
        result.path = row.path;
        int entry = -1;
        EXPECT_EQ(PageResultMatches(result, list, items, &entry), row.entry >= 0);
        EXPECT_EQ(entry, row.entry);
    }
    // The requests for the same items: entries past the list are not asked for.
    const std::vector<PageLoadRequest> requests = PageLoadRequestsFor(list, items);
    // Slots 0 to 11 show entries 8 to 19, which makes 12 requests with the last at index 11.
    ASSERT_EQ(requests.size(), 12u);
    EXPECT_EQ(requests[0].slot, 0);
    EXPECT_EQ(requests[0].path, L"C:\\DCIM\\101CAM\\IMG_8.JPG");
    EXPECT_EQ(requests[11].listGeneration, 7u);
}

}  // namespace
