// The album browser's own rules: the sort tabs and the drag of their highlight, opening an album
// and cancelling, and the pictures its controls draw in code.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "album/album_browser_images.h"
#include "album/album_browser_rules.h"
#include "album/screen_album_browser.h"
#include "album_test_support.h"
#include "foundation/image_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"
#include "scene/file_list.h"
#include "support/test_bitmaps.h"

using namespace AlbumBrowserScreen;

namespace {

TEST(AlbumBrowserSortTabs, EachTabStandsForOneOrder)
{
    const struct {
        int tab;
        int kind;
    } rows[] = {{SortTabTime, SortByTime}, {SortTabName, SortByName}, {SortTabKind, SortByKind}, {SortTabSize, SortBySize}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "tab " << row.tab);
        EXPECT_EQ(SortKindOfTab(row.tab), row.kind);
        EXPECT_EQ(SortTabOfKind(row.kind), row.tab);
    }
    EXPECT_EQ(SortKindOfTab(HighlightOf(SortTabTime)), SortByName) << "no tab: by name";
    EXPECT_EQ(SortTabOfKind(SortNone), SortTabName);
}

TEST(AlbumBrowserSortTabs, PointsFindTheirTab)
{
    const struct {
        POINT point;
        int tab;
    } rows[] = {
        {{0, 99}, SortTabTime},    {{255, 120}, SortTabTime},  // the shared column is the left tab's
        {{256, 120}, SortTabName}, {{511, 149}, SortTabName},  {{512, 149}, SortTabKind},
        {{1023, 149}, SortTabSize}, {{500, 98}, -1},           {{500, 150}, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "point " << row.point.x << "," << row.point.y);
        EXPECT_EQ(SortTabAt(row.point), row.tab);
    }
}

// A press, moves and a release on the tab row, and what the row shows after each.
enum class Step { Press, Move, Release };
struct Event {
    Step step;
    POINT point;
    bool handled;      // press and move: taken by the row
    int current;       // the current tab afterwards
    float draggedAt;   // the current tab's highlight x (scene units) afterwards
    TabRelease release = TabRelease::NotTheRows;
};
struct DragCase {
    const char* name;
    int currentBefore;
    std::vector<Event> events;
};

// Tab centres: time -385, name -129, kind 127, size 383 (window x 127, 383, 639, 895).
const std::vector<DragCase> DragCases = {
    {"release on the current tab only lists again",
     SortTabName,
     {{Step::Press, {383, 120}, true, SortTabName, -129},
      {Step::Release, {383, 120}, true, SortTabName, -129, TabRelease::Chosen}}},
    {"the highlight follows the finger onto the next tab",
     SortTabName,
     {{Step::Press, {383, 120}, true, SortTabName, -129},
      {Step::Move, {400, 125}, true, SortTabName, -112},
      {Step::Move, {640, 125}, true, SortTabKind, 128},
      {Step::Release, {640, 125}, true, SortTabKind, 127, TabRelease::Chosen}}},
    {"a press on another tab makes it current at once",
     SortTabSize,
     {{Step::Press, {100, 110}, true, SortTabTime, -385},
      {Step::Release, {100, 110}, true, SortTabTime, -385, TabRelease::Chosen}}},
    {"off the row the tab of the press comes back, and stays back",
     SortTabSize,
     {{Step::Press, {383, 120}, true, SortTabName, -129},
      {Step::Move, {383, 300}, true, SortTabSize, 383},
      {Step::Move, {383, 120}, true, SortTabSize, 383},
      {Step::Release, {383, 120}, true, SortTabSize, 383, TabRelease::Nothing}}},
    {"a release off the row without a move chooses nothing",
     SortTabName,
     {{Step::Press, {100, 110}, true, SortTabTime, -385},
      {Step::Release, {100, 400}, true, SortTabName, -129, TabRelease::Nothing}}},
    {"a press elsewhere is not the row's",
     SortTabKind,
     {{Step::Press, {300, 300}, false, SortTabKind, 127},
      {Step::Move, {300, 120}, false, SortTabKind, 127},
      {Step::Release, {300, 120}, false, SortTabKind, 127, TabRelease::NotTheRows}}},
};

TEST(AlbumBrowserSortTabs, DragOfTheHighlight)
{
    for (const DragCase& c : DragCases) {
        SortTabRow row = RestingSortTabs(c.currentBefore);
        int index = 0;
        for (const Event& e : c.events) {
            SCOPED_TRACE(testing::Message() << c.name << ", event " << index++);
            bool handled = true;
            switch (e.step) {
            case Step::Press:
                handled = PressSortTabs(row, e.point);
                break;
            case Step::Move:
                handled = MoveSortTabs(row, e.point);
                break;
            case Step::Release:
                EXPECT_EQ(ReleaseSortTabs(row, e.point), e.release);
                handled = e.release != TabRelease::NotTheRows;
                break;
            }
            EXPECT_EQ(handled, e.handled);
            EXPECT_EQ(row.current, e.current);
            EXPECT_FLOAT_EQ(row.highlightX[row.current - FirstSortTab], e.draggedAt);
            for (int tab = FirstSortTab; tab < FirstSortTab + SortTabCount; ++tab) {
                if (tab != row.current) {
                    EXPECT_FLOAT_EQ(row.highlightX[tab - FirstSortTab], SortTabRestX(tab)) << "tab " << tab;
                }
            }
        }
    }
}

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
