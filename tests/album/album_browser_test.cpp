// The album browser's own rules: opening an album and cancelling, and the pictures its controls
// draw in code. (Its sort tabs' rules are the grid screens', tests/scene/grid_sort_tabs_test.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "album/screen_album_browser.h"
#include "album_test_support.h"
#include "foundation/image_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"
#include "scene/file_list.h"
#include "scene/grid_sort_tabs.h"
#include "support/test_bitmaps.h"

using namespace AlbumBrowserScreen;
using namespace FolderGrid;

namespace {

// The main window's commands, as the browser posts them.
struct Posted {
    int command;
    LPARAM lParam;
};
std::vector<Posted> PostedCommands;
std::vector<std::wstring> CheckedPaths;

class AlbumBrowserOpen : public testing::Test {
protected:
    void SetUp() override
    {
        PostedCommands.clear();
        CheckedPaths.clear();
        Browser.platform.postCommand = [](int command, LPARAM lParam) { PostedCommands.push_back({command, lParam}); };
        Browser.platform.checkPath = [](const std::wstring& path) {
            CheckedPaths.push_back(path);
            return path.find(L"gone") == std::wstring::npos ? PathCheck::Exists : PathCheck::NothingToOpen;
        };
        savedPath_ = Handover.EditorPath;
        Handover.EditorPath = L"C:\\Albums\\Before.album";
    }
    void TearDown() override
    {
        Browser.platform = DefaultPlatform();
        Handover.EditorPath = savedPath_;
    }

    HWND window_ = reinterpret_cast<HWND>(0x1234);

private:
    std::wstring savedPath_;
};

TEST_F(AlbumBrowserOpen, AnAlbumThereIsHandedToTheEditor)
{
    EXPECT_TRUE(OpenAlbum(window_, L"C:\\Albums\\Trip.album"));
    EXPECT_EQ(Handover.EditorPath, L"C:\\Albums\\Trip.album");
    ASSERT_EQ(PostedCommands.size(), 1u);
    EXPECT_EQ(PostedCommands[0].command, CommandReopenAlbum);
    EXPECT_EQ(PostedCommands[0].lParam, reinterpret_cast<LPARAM>(window_));
}

TEST_F(AlbumBrowserOpen, AnAlbumGoneOpensNothing)
{
    EXPECT_FALSE(OpenAlbum(window_, L"C:\\Albums\\gone.album"));
    EXPECT_EQ(CheckedPaths, std::vector<std::wstring>{L"C:\\Albums\\gone.album"});
    EXPECT_EQ(Handover.EditorPath, L"C:\\Albums\\Before.album");
    EXPECT_TRUE(PostedCommands.empty());
}

TEST_F(AlbumBrowserOpen, CancelAndCloseGoBackWithNothingToOpen)
{
    for (const int control : {static_cast<int>(Cancel), static_cast<int>(ClosePressed)}) {
        SCOPED_TRACE(testing::Message() << "control " << control);
        PostedCommands.clear();
        Handover.EditorPath = L"C:\\Albums\\Before.album";
        EXPECT_EQ(CallControlHandler(Controls[control], window_, WM_LBUTTONUP, 0, 0), 1);
        EXPECT_TRUE(Handover.EditorPath.empty());
        ASSERT_EQ(PostedCommands.size(), 1u);
        EXPECT_EQ(PostedCommands[0].command, CommandReopenAlbum);
        EXPECT_EQ(PostedCommands[0].lParam, reinterpret_cast<LPARAM>(window_));
    }
}

// The pictures drawn with the English texts in a face every Wine has, over the program's skins.
class AlbumBrowserImages : public testing::Test {
protected:
    void SetUp() override
    {
        std::wstring dll = L"" PICTOVA_EXE_PATH;
        dll.replace(dll.rfind(L'\\') + 1, std::wstring::npos, L"Pictova0409.dll");
        english_.reset(LoadLibraryExW(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        ASSERT_TRUE(english_);
        savedFace_ = std::exchange(SkinFontName, L"Tahoma");
        savedLanguage_ = std::exchange(LanguageModule, english_.get());
        savedSkin_ = std::exchange(InstanceHandle, reinterpret_cast<HINSTANCE>(albumtest::ProgramModule()));
    }
    void TearDown() override
    {
        SkinFontName = savedFace_;
        LanguageModule = savedLanguage_;
        InstanceHandle = savedSkin_;
    }

    static BitmapPtr Skin(const wchar_t* name) { return LoadImageResourceOrFile(name, InstanceHandle); }

private:
    UniqueModule english_;
    std::wstring savedFace_;
    HMODULE savedLanguage_ = nullptr;
    HINSTANCE savedSkin_ = nullptr;
};

// The ink a builder adds to its skin lies where the control shows its caption.
TEST_F(AlbumBrowserImages, CaptionsLieWhereTheirButtonsAre)
{
    // The bar's picture starts at the window's left edge; the cancel button's pressed look shows
    // from one pixel right of its rectangle's left.
    const RECT cancel = Controls[Cancel].rect;
    const RECT cancelOnBar{cancel.left + 1, 0, cancel.right + 1, 70};
    const struct {
        const char* what;
        BitmapPtr built;
        const wchar_t* skin;
        bool centred;  // the ink is centred across the picture, else it lies inside `inside`
        RECT inside;
    } rows[] = {
        {"time tab", BuildSortTabImage(SortTabTime, false), L"classifier_n.png", true, {}},
        {"size tab highlighted", BuildSortTabImage(SortTabSize, true), L"classifier_p.png", true, {}},
        {"bar", BuildAlbumBrowserBarImage(), L"bg_bk_1024_70.PNG", false, cancelOnBar},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const BitmapPtr plain = Skin(row.skin);
        ASSERT_TRUE(plain && row.built);
        const SIZE size = BitmapSize(plain.get());
        const RECT ink = DifferenceBounds(row.built.get(), plain.get(), RECT{0, 0, size.cx, size.cy}, 8);
        ASSERT_LT(ink.left, ink.right) << "something is drawn";
        if (row.centred) {
            EXPECT_NEAR(ink.left, size.cx - ink.right, 4) << ink.left << ".." << ink.right;
        } else {
            EXPECT_GE(ink.left, row.inside.left);
            EXPECT_LE(ink.right, row.inside.right);
            EXPECT_GE(ink.top, row.inside.top);
            EXPECT_LE(ink.bottom, row.inside.bottom);
        }
    }
}

}  // namespace
