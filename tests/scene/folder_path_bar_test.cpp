// The folder path bar: how a path becomes tabs, which tabs are in view as the arrows and drags
// scroll them, what a press hits, the folder a tapped tab goes to, and the tab captions.
// The pointer flows run on a bar without a device; the drawing runs on the test window's device.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"
#include "foundation/image_helpers.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"
#include "scene/draw_callbacks.h"
#include "scene/file_list.h"
#include "scene/folder_path_bar.h"
#include "scene/render_window.h"
#include "scene_environment.h"

namespace {

// The bar is given this number in SetUp and Notified looks for exactly this number in the queue,
// so both sides have to share the one constant.
constexpr UINT NotifyMessage = 2135;
// Top of the bar in client coordinates. A press at OriginY + 20 is y 65, twenty pixels into the
// bar; the tables below that write 65, 98 or 99 outright depend on this value being 45.
constexpr int OriginY = 45;

// Lets the row tables spell labels as plain literals. The range constructor turns each pointer
// into a string of its own, so no entry may be null.
std::vector<std::wstring> Labels(std::initializer_list<const wchar_t*> names)
{
    return std::vector<std::wstring>(names.begin(), names.end());
}

// Brackets keep the borders between labels visible: C: and Photos become "[C:][Photos]", an empty
// label would show as "[]", and no labels at all give an empty string. A mismatch then prints as
// one readable line.
std::wstring Join(const std::vector<std::wstring>& labels)
{
    std::wstring text;
    for (const std::wstring& label : labels)
        text += L"[" + label + L"]";
    return text;
}

TEST(PathTabLabels, EachComponentEndedByABackslashUpToTheFirstEmptyOne)
{
    const struct Row {
        const wchar_t* path;
        std::vector<std::wstring> labels;
    } rows[] = {
        {L"", {}},
        {L"C:", {}},
        {L"C:\\", Labels({L"C:"})},
        {L"C:\\Photos\\2009\\", Labels({L"C:", L"Photos", L"2009"})},
        {L"C:\\Photos\\2009\\beach.jpg", Labels({L"C:", L"Photos", L"2009"})},
        {L"\\Photos\\", {}},
        {L"C:\\\\Photos\\", Labels({L"C:"})},
        {L"C:\\Photos\\\\2009\\", Labels({L"C:", L"Photos"})},
        {L"\\\\server\\share\\", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "path " << testing::PrintToString(std::wstring(row.path)));
        EXPECT_EQ(Join(PathTabLabels(row.path)), Join(row.labels));
    }
}

TEST(FolderOfTab, LabelsUpToTheTabEachWithABackslashAndNothingThatWouldNotFitAPath)
{
    const std::vector<std::wstring> photos = Labels({L"C:", L"Photos", L"2009"});
    const std::wstring a255(255, L'a');
    const std::wstring a256(256, L'a');
    const struct Row {
        const char* what;
        std::vector<std::wstring> labels;
        int tab;
        std::wstring folder;
    } rows[] = {
        {"top level", photos, 0, L""},
        {"drive", photos, 1, L"C:\\"},
        {"middle", photos, 2, L"C:\\Photos\\"},
        {"last", photos, 3, L"C:\\Photos\\2009\\"},
        {"beyond the last", photos, 4, L""},
        {"negative", photos, -1, L""},
        {"259 characters fit", {L"C:", a255}, 2, L"C:\\" + a255 + L"\\"},
        {"260 characters do not", {L"C:", a256}, 2, L""},
        {"the part that fits still does", {L"C:", a256}, 1, L"C:\\"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(FolderOfTab(row.labels, row.tab), row.folder);
    }
}

// Points are relative to the bar's origin. Hit 0 is the left arrow, 1 to 5 are the tab rectangles
// and 6 is the right arrow; -1 means none. The rectangles do not match the bar's area exactly: row
// 54 still hits a tab here although the area test below ends at row 53, and x 1023 hits nothing
// although it is inside the area.
TEST(PathBarHit, TheLastRectangleContainingThePointWins)
{
    const struct Row {
        POINT relative;
        int hit;
    } rows[] = {
        {{10, 20}, 0},   {{55, 20}, 1},  {{250, 20}, 2}, {{440, 0}, 3},   {{700, 54}, 4},
        {{800, -1}, 5},  {{960, 20}, 6}, {{1023, 20}, -1}, {{500, 55}, -1}, {{-1, 20}, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "point " << row.relative.x << "," << row.relative.y);
        EXPECT_EQ(PathBarHitAt(row.relative), row.hit);
    }
}

// Points here are client coordinates, so the origin is subtracted first: y 98 is row 53, the last
// one inside, and y 99 is row 54, already outside. The right edge works the same way, with 1023 in
// and 1024 out.
TEST(PathBarHit, TheAreaRunsFromTheOriginToTheRightEdge54PixelsHigh)
{
    const POINT origin{0, OriginY};
    const struct Row {
        POINT client;
        bool inside;
    } rows[] = {
        {{0, 45}, true}, {{1023, 98}, true}, {{500, 99}, false}, {{500, 44}, false}, {{1024, 60}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "point " << row.client.x << "," << row.client.y);
        EXPECT_EQ(InPathBarArea(origin, row.client), row.inside);
    }
}

// Reset has to overwrite whatever the last path left behind, which is why the state is dirtied
// before the call. The offset is the number of tabs that do not fit: 12 tabs with 5 in view give
// 7. Slots count from 1, so the last of 12 tabs, index 11, lands in slot 11 - 7 + 1 = 5.
TEST(PathBarScroll, ANewPathShowsItsLastTabsAndOnlyTheArrowsThatCanScroll)
{
    const struct Row {
        int tabs, offset;
        bool left;
    } rows[] = {{1, 0, false}, {5, 0, false}, {6, 1, true}, {7, 2, true}, {12, 7, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.tabs << " tabs");
        PathBarScroll scroll;
        scroll.hiddenOnRight = 3;  // left over from the path before
        scroll.rightEnabled = true;
        scroll.Reset(row.tabs);
        EXPECT_EQ(scroll.scrollOffset, row.offset);
        EXPECT_EQ(scroll.hiddenOnRight, 0);
        EXPECT_EQ(scroll.leftEnabled, row.left);
        EXPECT_FALSE(scroll.rightEnabled);
        EXPECT_EQ(scroll.SlotOfTab(row.tabs - 1), std::min(row.tabs, PathBarVisibleTabs));
    }
}

// Seven tabs leave two out of view, and the offset plus the count hidden on the right stays 2
// throughout. A scroll that is refused at an end returns false and must leave both numbers alone,
// or the two would drift apart.
TEST(PathBarScroll, ScrollingBackAndForthStopsAtBothEnds)
{
    PathBarScroll scroll;
    scroll.Reset(7);
    EXPECT_FALSE(scroll.ScrollNext());
    // Step 1 gives offset 1 with one tab hidden on the right, step 2 gives offset 0 with two
    // hidden. The right arrow comes on with the first step already.
    for (int step = 1; step <= 2; ++step) {
        EXPECT_TRUE(scroll.ScrollPrev());
        EXPECT_EQ(scroll.scrollOffset, 2 - step);
        EXPECT_EQ(scroll.hiddenOnRight, step);
        EXPECT_TRUE(scroll.rightEnabled);
    }
    EXPECT_FALSE(scroll.leftEnabled);
    EXPECT_FALSE(scroll.ScrollPrev());
    EXPECT_EQ(scroll.hiddenOnRight, 2);
    EXPECT_TRUE(scroll.ScrollNext());
    EXPECT_TRUE(scroll.leftEnabled);
    EXPECT_TRUE(scroll.rightEnabled);
    EXPECT_TRUE(scroll.ScrollNext());
    EXPECT_FALSE(scroll.rightEnabled);
    EXPECT_EQ(scroll.scrollOffset, 2);
    EXPECT_FALSE(scroll.ScrollNext());
}

// The tab is the offset plus the hit minus 1: with seven tabs at offset 2, hit 1 is tab 2 and hit
// 5 is tab 6. The sum must also stay below the number of tabs, so hit 3 on a bar of two tabs would
// be tab 2 and answers -1. Arrows and misses answer -1 whatever the offset.
TEST(PathBarScroll, AHitRectangleHoldsTheTabInViewThereOrNone)
{
    PathBarScroll two;
    two.Reset(2);
    PathBarScroll seven;
    seven.Reset(7);
    // Copied before it is scrolled, so seven stays at offset 2 while sevenBack goes to 1 and both
    // can be used in one table.
    PathBarScroll sevenBack = seven;
    sevenBack.ScrollPrev();
    const struct Row {
        const char* what;
        // A reference to the locals above, which outlive the table.
        const PathBarScroll& scroll;
        int hit, tab;
    } rows[] = {
        {"two tabs, first", two, 1, 0},     {"two tabs, second", two, 2, 1},
        {"two tabs, empty", two, 3, -1},    {"two tabs, last rectangle", two, 5, -1},
        {"seven tabs, first", seven, 1, 2}, {"seven tabs, last", seven, 5, 6},
        {"scrolled back", sevenBack, 1, 1}, {"left arrow", seven, 0, -1},
        {"right arrow", seven, 6, -1},      {"no rectangle", seven, -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.scroll.TabAtHit(row.hit), row.tab);
    }
}

// A bar without a device, laid out as the screens do, that notifies a window of the test.
class PathBarFlow : public testing::Test {
protected:
    // Sets up the bar once for each test but gives it no path; every test calls SetPath itself
    // before it presses anything.
    void SetUp() override
    {
        // The empty wide literal in front makes the compiler join the two into one wide string,
        // whatever kind of literal the path macro holds.
        std::wstring dll = L"" PICTOVA_EXE_PATH;
        // Swaps the file name for that of the language module in the same folder. Without a
        // backslash rfind gives npos, npos + 1 wraps to 0 and the whole string is replaced,
        // leaving a bare file name.
        dll.replace(dll.rfind(L'\\') + 1, std::wstring::npos, L"Pictova0409.dll");
        // Mapped as data for its strings only, so none of its code runs. A failed load leaves the
        // handle null and is not checked here; the test that compares the top level caption
        // asserts it.
        language_.reset(LoadLibraryExW(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        // A message-only window is never shown but has a queue entry of its own, which is all the
        // notification needs.
        window_.reset(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
        ASSERT_TRUE(window_);
        bar_.languageModule = language_.get();
        bar_.SetOrigin(0, OriginY);
        bar_.SetNotifyMessage(NotifyMessage);
        bar_.SetNotifyWindow(window_.get());
        bar_.Layout();
        // Taps write this global, so it is put back in TearDown for the tests that follow.
        savedFolder_ = CurrentFolder;
    }
    void TearDown() override { CurrentFolder = savedFolder_; }

    // Packs x into the low word and y into the high word, as mouse messages carry them.
    static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
    // Press and release at one point, as a tap.
    bool Tap(int x, int y = OriginY + 20)
    {
        // The move to the same place in between must not turn the press into a drag. Only the
        // answer of the release is returned, since that is where a tap takes effect.
        bar_.OnLButtonDown(At(x, y));
        bar_.OnMouseMove(At(x, y));
        return bar_.OnLButtonUp(At(x, y));
    }
    // Takes one notification off the queue, so a second call reports only a second one. It does
    // not wait and sees posted messages only: the bar must have posted before this is called.
    bool Notified()
    {
        MSG msg;
        if (!PeekMessageW(&msg, window_.get(), NotifyMessage, NotifyMessage, PM_REMOVE))
            return false;
        EXPECT_EQ(msg.wParam, 0u);
        EXPECT_EQ(msg.lParam, 0);
        return true;
    }
    // Each tab goes to the slot the scroll state gives it; far left ones 176 apart.
    void ExpectTabsInTheirSlots()
    {
        // The slot is the tab minus the offset plus 1. With seven tabs at offset 2, tab 6 is in
        // slot 5 and tab 0 in slot -1, 176 pixels left of slot 0.
        for (int tab = 0; tab < bar_.tabCount(); ++tab) {
            SCOPED_TRACE(testing::Message() << "tab " << tab);
            const int slot = tab - bar_.scrollOffset() + 1;
            const float x = bar_.slotTransform(0).x + 176.0f * slot;
            EXPECT_NEAR(bar_.tabTarget(tab).x, x, 1e-3f);
            EXPECT_NEAR(bar_.tabTarget(tab).y, bar_.slotTransform(0).y, 1e-3f);
            // Slots 0 to 5 are also compared with the bar's own transforms; a tab beyond them has
            // just the even spacing to go by.
            if (slot >= 0 && slot <= 5) {
                EXPECT_NEAR(bar_.tabTarget(tab).x, bar_.slotTransform(slot).x, 1e-3f);
            }
        }
    }
    // Looks come in pairs, left arrow on the even number and right arrow on the odd: 0 and 1
    // enabled, 2 and 3 pressed, 4 and 5 disabled. At rest each arrow shows exactly one of its
    // three looks and never the pressed one.
    void ExpectArrows(bool left, bool right)
    {
        EXPECT_EQ(bar_.leftEnabled(), left);
        EXPECT_EQ(bar_.rightEnabled(), right);
        EXPECT_EQ(bar_.arrowLookShown(0), left);
        EXPECT_EQ(bar_.arrowLookShown(1), right);
        EXPECT_FALSE(bar_.arrowLookShown(2));
        EXPECT_FALSE(bar_.arrowLookShown(3));
        EXPECT_EQ(bar_.arrowLookShown(4), !left);
        EXPECT_EQ(bar_.arrowLookShown(5), !right);
    }

    // The bar holds the raw handles of the module and the window. It is declared after them, so it
    // is destroyed before they are.
    UniqueModule language_;
    UniqueWindow window_;
    CFolderPathBar bar_;
    std::wstring savedFolder_;
};

// Six components with the drive, so seven tabs with the top level: two more than fit, which leaves
// room to scroll twice.
const wchar_t SixFolders[] = L"C:\\a\\b\\c\\d\\e\\";

TEST_F(PathBarFlow, APathBecomesTheTopLevelTabAndOneTabPerFolderWithTheLastInView)
{
    // The caption of tab 0 is compared with string 111 of this module, so there is nothing to
    // compare without it.
    ASSERT_TRUE(language_) << "the language module was not built";
    wchar_t topLevel[260] = L"";
    ASSERT_GT(LoadStringW(language_.get(), 111, topLevel, 260), 0);
    const struct Row {
        const wchar_t* path;
        int tabs, offset;
        bool left;
    } rows[] = {
        {L"", 1, 0, false},
        {L"C:\\", 2, 0, false},
        {L"C:\\a\\b\\c\\", 5, 0, false},
        {L"C:\\a\\b\\c\\d\\", 6, 1, true},
        {SixFolders, 7, 2, true},
        {L"C:\\", 2, 0, false},  // back to a short path after a long one
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "path " << testing::PrintToString(std::wstring(row.path)));
        bar_.SetPath(row.path);
        EXPECT_EQ(bar_.path(), row.path);
        ASSERT_EQ(bar_.tabCount(), row.tabs);
        EXPECT_EQ(bar_.tabLabel(0), topLevel);
        EXPECT_EQ(bar_.scrollOffset(), row.offset);
        EXPECT_EQ(bar_.hiddenOnRight(), 0);
        ExpectArrows(row.left, false);
        // State 2 is the look of the current folder, the last tab of the path; the other tabs rest
        // in state 1.
        for (int tab = 0; tab < row.tabs; ++tab)
            EXPECT_EQ(bar_.tabState(tab), tab == row.tabs - 1 ? 2 : 1) << "tab " << tab;
        ExpectTabsInTheirSlots();
    }
}

TEST_F(PathBarFlow, TwoLeftArrowTapsRevealTheFirstTwoTabsAndEnableTheRightArrow)
{
    bar_.SetPath(SixFolders);
    for (int tap = 1; tap <= 2; ++tap) {
        SCOPED_TRACE(testing::Message() << "tap " << tap);
        // At x 30 the press hits the left arrow. The press alone only changes the look; the scroll
        // is checked after the release.
        EXPECT_TRUE(bar_.OnLButtonDown(At(30, OriginY + 20)));
        EXPECT_TRUE(bar_.arrowLookShown(2)) << "pressed look";
        EXPECT_FALSE(bar_.arrowLookShown(0));
        EXPECT_TRUE(bar_.OnLButtonUp(At(30, OriginY + 20)));
        EXPECT_EQ(bar_.scrollOffset(), 2 - tap);
        EXPECT_EQ(bar_.hiddenOnRight(), tap);
    }
    ExpectArrows(false, true);
    ExpectTabsInTheirSlots();
    // With the offset back at 0 the top level tab stands in the first visible slot.
    EXPECT_NEAR(bar_.tabTarget(0).x, bar_.slotTransform(1).x, 1e-3f);

    // The disabled left arrow takes no press; the right arrow scrolls forward again.
    EXPECT_TRUE(bar_.OnLButtonDown(At(30, OriginY + 20)));
    EXPECT_FALSE(bar_.arrowLookShown(2));
    // The press was swallowed because it lies inside the bar, but nothing was armed, so the
    // release is reported as not handled.
    EXPECT_FALSE(bar_.OnLButtonUp(At(30, OriginY + 20)));
    EXPECT_EQ(bar_.scrollOffset(), 0);
    EXPECT_TRUE(Tap(990));
    EXPECT_EQ(bar_.scrollOffset(), 1);
    ExpectArrows(true, true);
    ExpectTabsInTheirSlots();
    // Scrolling changes what is in view, not the current folder, so the window must hear nothing.
    EXPECT_FALSE(Notified());
}

TEST_F(PathBarFlow, ADragOffATabScrollsOneTabWithoutGoingToAnyFolder)
{
    bar_.SetPath(SixFolders);
    // Equal to the bar's path, so a drag mistaken for a tap on tab 4 would show as a changed
    // folder.
    CurrentFolder = SixFolders;
    EXPECT_TRUE(bar_.OnLButtonDown(At(500, OriginY + 20)));  // rectangle 3: tab 4
    EXPECT_EQ(bar_.tabState(4), 2);
    EXPECT_TRUE(bar_.OnMouseMove(At(560, OriginY + 20)));
    EXPECT_EQ(bar_.tabState(4), 2) << "still on the tab";
    EXPECT_TRUE(bar_.OnMouseMove(At(700, OriginY + 20)));
    EXPECT_EQ(bar_.tabState(4), 1) << "off the tab";
    EXPECT_TRUE(bar_.OnLButtonUp(At(700, OriginY + 20)));
    EXPECT_EQ(bar_.scrollOffset(), 1);
    EXPECT_EQ(bar_.hiddenOnRight(), 1);
    ExpectArrows(true, true);
    ExpectTabsInTheirSlots();
    EXPECT_EQ(CurrentFolder, SixFolders);
    EXPECT_FALSE(Notified());

    // A drag to the left brings the later tab back.
    bar_.OnLButtonDown(At(700, OriginY + 20));
    bar_.OnMouseMove(At(300, OriginY + 20));
    EXPECT_TRUE(bar_.OnLButtonUp(At(300, OriginY + 20)));
    EXPECT_EQ(bar_.scrollOffset(), 2);
    EXPECT_EQ(bar_.tabState(6), 2) << "the current folder keeps its look";
    EXPECT_FALSE(Notified());
}

// Three tabs fit without scrolling, so x 100, 300 and 500 are hits 1, 2 and 3 and go to tabs 0, 1
// and 2. The last row taps the folder already shown and still notifies.
TEST_F(PathBarFlow, ATapOnATabGoesToItsFolderAndTellsTheWindow)
{
    const struct Row {
        int x;
        const wchar_t* folder;
    } rows[] = {{100, L""}, {300, L"C:\\"}, {500, L"C:\\Photos\\"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "x " << row.x);
        bar_.SetPath(L"C:\\Photos\\");
        CurrentFolder = L"C:\\Photos\\";
        EXPECT_TRUE(Tap(row.x));
        EXPECT_EQ(CurrentFolder, row.folder);
        EXPECT_TRUE(Notified());
        // The bar does not move to the tapped folder by itself: its tabs keep the looks of the old
        // path until SetPath is called again.
        EXPECT_EQ(bar_.tabState(0), 1);
        EXPECT_EQ(bar_.tabState(1), 1);
        EXPECT_EQ(bar_.tabState(2), 2);
    }
}

TEST_F(PathBarFlow, PressesThatHitNoTabDoNothing)
{
    // 3 + 200 + 1 + 100 + 1 makes 305 characters. The last folder is tab 3, under x 700, and
    // FolderOfTab answers an empty string for it. The tap is handled, yet the current folder must
    // stay and not turn into the top level, whose folder is empty too.
    const std::wstring deep = L"C:\\" + std::wstring(200, L'a') + L"\\" + std::wstring(100, L'b') + L"\\";
    const struct Row {
        const char* what;
        std::wstring path;
        POINT press, release;
        bool pressHandled, releaseHandled;
    } rows[] = {
        {"the empty rectangle right of the last tab", L"C:\\", {700, 65}, {700, 65}, true, false},
        {"a folder too long for a path", deep, {700, 65}, {700, 65}, true, true},
        {"below the bar", L"C:\\Photos\\", {300, 120}, {300, 120}, false, false},
        {"a press released below the bar", L"C:\\Photos\\", {300, 65}, {300, 200}, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        bar_.SetPath(row.path);
        // A folder that no row's path contains, so any write to it shows.
        CurrentFolder = L"D:\\kept\\";
        EXPECT_EQ(bar_.OnLButtonDown(At(row.press.x, row.press.y)), row.pressHandled);
        EXPECT_EQ(bar_.OnLButtonUp(At(row.release.x, row.release.y)), row.releaseHandled);
        // Nothing is left pending that a later release could act on.
        EXPECT_FALSE(bar_.OnLButtonUp(At(100, 65)));
        EXPECT_EQ(CurrentFolder, L"D:\\kept\\");
        EXPECT_FALSE(Notified());
        for (int tab = 0; tab < bar_.tabCount(); ++tab)
            EXPECT_EQ(bar_.tabState(tab), tab == bar_.tabCount() - 1 ? 2 : 1) << "tab " << tab;
    }
}

// The skin face as the program sets it; the test program has no language module of its own.
class TabCaption : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = SkinFontName;
        if (SkinFontName.empty())
            SkinFontName = L"Tahoma";
        // The same size as a tab image, filled with opaque white.
        canvas_ = CreateFilledBitmap(197, 55, 0xFFFFFFFF);
        GpGraphics* raw = nullptr;
        // The flat GDI+ call hands back a raw pointer; graphics_ takes it over at once so that it
        // is released with the fixture.
        ASSERT_EQ(gp::GdipGetImageGraphicsContext(canvas_.get(), &raw), Gdiplus::Ok);
        graphics_.reset(raw);
    }
    void TearDown() override { SkinFontName = saved_; }

    // Measures with the skin face in a box 1024 wide, far more than the tab's limit, so the box
    // itself cannot hide a caption that is too wide. The check inside is an EXPECT because a fatal
    // one may not be used in a function that returns a value.
    float Width(const std::wstring& text)
    {
        FittedText fit;
        EXPECT_TRUE(LayoutFittedText(graphics_.get(), text.c_str(), SkinFontName.c_str(), 17, false,
                                     RECT{0, 0, 1024, 200}, fit));
        return fit.box.Width;
    }

    std::wstring saved_;
    // The graphics object draws on this bitmap and is declared after it, so it goes first.
    BitmapPtr canvas_;
    GraphicsPtr graphics_;
};

TEST_F(TabCaption, ANameWiderThanTheTabIsCutWithAnEllipsisToFit160Pixels)
{
    const struct Row {
        std::wstring name;
        bool cut;
    } rows[] = {
        {L"2009", false},
        {L"Photos", false},
        {std::wstring(40, L'W'), true},
        {std::wstring(40, L'a'), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.name.size() << " x " << static_cast<char>(row.name[0]));
        const std::wstring caption = PathTabCaption(graphics_.get(), row.name, false);
        if (!row.cut) {
            EXPECT_EQ(caption, row.name);
            continue;
        }
        // Shorter captions would make size() - 3 wrap around in the lines below, so the test stops
        // here.
        ASSERT_GT(caption.size(), 3u);
        EXPECT_EQ(caption.substr(caption.size() - 3), L"...");
        EXPECT_EQ(row.name.compare(0, caption.size() - 3, caption, 0, caption.size() - 3), 0) << "a prefix";
        // Wide and narrow letters are both tried because the limit is in pixels: the number of
        // letters kept differs, the bound does not.
        EXPECT_LE(Width(caption), 160.0f);
    }
}

TEST(PathBarDrawing, TabImagesAndTheBarAreMadeAndDrawnOnTheDevice)
{
    if (!SceneAvailable())
        GTEST_SKIP() << "no Direct3D device in this session";
    const std::wstring savedFont = SkinFontName;
    if (SkinFontName.empty())
        SkinFontName = L"Tahoma";
    {
        CFolderPathBar bar;
        bar.device = RenderDevice;
        bar.programModule = InstanceHandle;
        ASSERT_TRUE(bar.CreateResources());
        bar.SetOrigin(0, OriginY);
        bar.Layout();

        const BitmapPtr blank = bar.MakeTabBitmap(L"", false, false);
        ASSERT_TRUE(blank);
        // The four looks run through both flags: bit 0 sets the first, looks 2 and 3 set the
        // second.
        for (int look = 0; look < 4; ++look) {
            SCOPED_TRACE(testing::Message() << "look " << look);
            const BitmapPtr tab = bar.MakeTabBitmap(L"Photos", (look & 1) != 0, look >= 2);
            ASSERT_TRUE(tab);
            const RECT size = GetBitmapRect(tab.get());
            EXPECT_EQ(size.right - size.left, 197);
            EXPECT_EQ(size.bottom - size.top, 55);
        }
        // The name is written on the tab.
        const BitmapPtr named = bar.MakeTabBitmap(L"Photos", false, false);
        int changed = 0;
        // Compares the middle of the tab only, 120 by 35 pixels, between two images made with the
        // same flags. What differs there can come only from the name; each differing pixel adds 1.
        for (int y = 10; y < 45; ++y) {
            for (int x = 40; x < 160; ++x) {
                Gdiplus::ARGB a = 0, b = 0;
                gp::GdipBitmapGetPixel(blank.get(), x, y, &a);
                gp::GdipBitmapGetPixel(named.get(), x, y, &b);
                changed += a != b;
            }
        }
        EXPECT_GT(changed, 50);

        bar.SetPath(L"C:\\Photos\\");
        // Eight frames of 0.1 s advance the bar by 0.8 s. Direct3D 9 wants its draw calls between
        // BeginScene and EndScene.
        for (int frame = 0; frame < 8; ++frame) {
            RenderDevice->BeginScene();
            bar.Render(0.1f);
            RenderDevice->EndScene();
        }
        // Drawn on top, the first tab wears the first-tab look; the current folder stays pressed.
        EXPECT_EQ(bar.tabState(0), 3);
        EXPECT_EQ(bar.tabState(1), 1);
        EXPECT_EQ(bar.tabState(2), 2);
        EXPECT_NEAR(bar.tabTarget(2).x, bar.slotTransform(3).x, 1e-3f);
        bar.ReleaseResources();
        // The pointer is shared outside the bar, so releasing has to clear it or it would be left
        // dangling.
        EXPECT_EQ(PathBarVertices, nullptr);
    }
    SkinFontName = savedFont;
}

}  // namespace
