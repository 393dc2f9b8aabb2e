/*
 * Fills UploadPathList, copies it out through UploadPaths and deletes the list, to show that the
 * copy still holds every path.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "album/photo_basket.h"
#include "upload/upload_state.h"

TEST(UploadState, TheRunsPathsAreACopyThatOutlivesTheList)
{
    const std::vector<std::wstring> picked = {L"C:\\photos\\one.jpg", L"C:\\photos\\two.jpg"};
    DeletePathList(&UploadPathList);
    for (const std::wstring& path : picked) {
        auto* buffer = new wchar_t[MAX_PATH]{};
        // The + 1 takes the terminating null along; size() leaves it out.
        std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
        ASSERT_GE(UploadPathList.AddData(buffer), 0);
    }
    const std::vector<std::wstring> copy = UploadPaths();
    DeletePathList(&UploadPathList);
    EXPECT_EQ(copy, picked);
    EXPECT_TRUE(UploadPaths().empty());
}
