// The screen kit's rules that need no window: the looks table and the one rule that shows a
// look, the press of a button, which chrome control a press hits, and where a tab's caption goes.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "foundation/image_helpers.h"
#include "foundation/shell_state.h"
#include "scene/screen_kit.h"
#include "support/test_bitmaps.h"

namespace {

// A small screen: the chrome's buttons, a zoom button with all three looks and a fit button,
// then their looks.
enum : int {
    // The values index Controls and Items and are the ids in Looks, so the buttons must stay first
    // and in the order in which Controls lists them.
    ViewerTab,
    AlbumTab,
    UploadTab,
    Windows,
    Cubeport,
    Minimize,
    Close,
    Zoom,
    Fit,
    ViewerTabPressed,
    AlbumTabPressed,
    UploadTabPressed,
    WindowsPressed,
    CubeportPressed,
    MinimizePressed,
    ClosePressed,
    ZoomPressed,
    ZoomDisabled,
    FitPressed,
    ItemCount
};

// Nine entries are given, in the enum's order; the ten look items after Fit are value-initialised,
// with no rectangle given.
constexpr ScreenControl Controls[ItemCount] = {
    ChromeControls[ChromeViewerTab],
    ChromeControls[ChromeAlbumTab],
    ChromeControls[ChromeUploadTab],
    ChromeControls[ChromeWindows],
    ChromeControls[ChromeCubeport],
    ChromeControls[ChromeMinimize],
    ChromeControls[ChromeClose],
    {{100, 500, 170, 570}, L"zoom.png", nullptr, nullptr},
    {{200, 500, 270, 570}, L"fit.png", nullptr, nullptr},
};

// A row holds the button, then its items for the normal, pressed and disabled looks; -1 means that
// it has no item for that look.
constexpr ControlLooks Looks[] = {
    {ViewerTab, ViewerTab, ViewerTabPressed, -1},
    {AlbumTab, AlbumTab, AlbumTabPressed, -1},
    {UploadTab, UploadTab, UploadTabPressed, -1},
    {Windows, Windows, WindowsPressed, -1},
    {Cubeport, Cubeport, CubeportPressed, -1},
    {Minimize, -1, MinimizePressed, -1},  // drawn by the title bar when not pressed
    {Close, Close, ClosePressed, -1},
    {Zoom, Zoom, ZoomPressed, ZoomDisabled},
    {Fit, Fit, FitPressed, -1},
};

// Shared by the tests that show looks. They use the visible flags alone, and each case sets them
// all through Show first.
CSceneItem Items[ItemCount];
bool FitModeIsCurrent = false;
bool RefuseClose = false;

// The look a button goes back to when a press ends. Fit rests pressed while its mode is current,
// so letting it go does not raise it.
int RestingLook(int control) { return control == Fit && FitModeIsCurrent ? LookPressed : LookNormal; }
// The screen's own veto on a press: with RefuseClose set, PressButton returns false for the close
// button.
bool MayPress(HWND, int control) { return !(control == Close && RefuseClose); }

// The viewer tab is the screen's own tab here, so it rests pressed and takes no hit. Of the four
// hooks the last two are set.
const ScreenKit Kit{ScreenRotate, Controls, Items, {Looks, static_cast<int>(std::size(Looks))},
                    {{ViewerTab, AlbumTab, UploadTab}, Windows, Cubeport, Minimize, Close}, TabViewer,
                    {nullptr, nullptr, MayPress, RestingLook}};

// Gives the whole set, so a comparison also catches a look that should have been hidden.
std::set<int> Shown()
{
    std::set<int> shown;
    for (int k = 0; k < ItemCount; ++k)
        if (Items[k].visible)
            shown.insert(k);
    return shown;
}

// Hides every item that is not named, so nothing is left over from the case before.
void Show(const std::set<int>& shown)
{
    for (int k = 0; k < ItemCount; ++k)
        Items[k].visible = shown.count(k) ? 1 : 0;
}

// Item numbers for the failure messages, such as "7 8 " for zoom and fit.
std::string Names(const std::set<int>& items)
{
    std::string text;
    for (const int item : items)
        text += std::to_string(item) + " ";
    return text;
}

// The middle of the rectangle: zoom's 100 to 170 and 500 to 570 give 135, 535. Meant for the
// buttons, as Controls gives the look items no rectangle.
constexpr POINT Inside(int control)
{
    return {(Controls[control].rect.left + Controls[control].rect.right) / 2,
            (Controls[control].rect.top + Controls[control].rect.bottom) / 2};
}
// Right of zoom and fit, which end at x 170 and 270, and well below the title bar.
constexpr POINT Elsewhere{600, 300};

class ScreenKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // CubeportVisible is state shared with the program's code, so it is put back after each
        // test; this file's own two flags are just reset.
        savedCubeport_ = CubeportVisible;
        CubeportVisible = false;
        FitModeIsCurrent = RefuseClose = false;
    }
    void TearDown() override { CubeportVisible = savedCubeport_; }

private:
    bool savedCubeport_ = false;
};

TEST(ScreenKitLooks, TheTableNamesEachLookOfAButton)
{
    const LooksTable table{Looks, static_cast<int>(std::size(Looks))};
    const struct {
        int control, look, item;
        const char* what;
    } rows[] = {
        {Zoom, LookNormal, Zoom, "normal"},
        {Zoom, LookPressed, ZoomPressed, "pressed"},
        {Zoom, LookDisabled, ZoomDisabled, "disabled"},
        {AlbumTab, LookDisabled, -1, "a tab is never disabled"},
        {Minimize, LookNormal, -1, "drawn by what lies under it"},
        {ZoomPressed, LookNormal, -1, "a look is no button"},
        {-1, LookNormal, -1, "no control"},
        {Zoom, 3, -1, "no such look"},
    };
    // Item returns -1 for whatever the table lacks, also for a control or look out of range, so a
    // caller must test the result before indexing Items with it.
    for (const auto& row : rows)
        EXPECT_EQ(table.Item(row.control, row.look), row.item) << row.what;
}

TEST_F(ScreenKitTest, ShowingALookHidesTheButtonsOtherLooks)
{
    // Missing looks are not all treated alike: asking for minimise's normal look hides its pressed
    // item and shows nothing, while asking for a tab's disabled look leaves the pressed tab as it
    // was. In the first row fit stays shown, because only the named button's looks change.
    const struct {
        const char* what;
        std::set<int> before;
        int control, look;
        std::set<int> after;
    } rows[] = {
        {"pressed", {Zoom, Fit}, Zoom, LookPressed, {ZoomPressed, Fit}},
        {"disabled while pressed", {ZoomPressed}, Zoom, LookDisabled, {ZoomDisabled}},
        {"normal again", {ZoomDisabled}, Zoom, LookNormal, {Zoom}},
        {"no normal look: the pressed one goes", {MinimizePressed}, Minimize, LookNormal, {}},
        {"a look it does not have changes nothing", {AlbumTabPressed}, AlbumTab, LookDisabled, {AlbumTabPressed}},
        {"no button changes nothing", {ZoomPressed}, ZoomPressed, LookNormal, {ZoomPressed}},
    };
    for (const auto& row : rows) {
        Show(row.before);
        ShowLook(Kit, row.control, row.look);
        EXPECT_EQ(Shown(), row.after) << row.what << ": shown " << Names(Shown());
    }
}

TEST_F(ScreenKitTest, ChromeAtRestShowsTheOwnTabPressedAndTheWayToTheOtherLauncher)
{
    for (const bool cubeport : {false, true}) {
        SCOPED_TRACE(cubeport ? "the 3-D launcher shows" : "the desktop shows");
        CubeportVisible = cubeport;
        // Wrong on purpose: another tab is pressed, the own tab is raised, and both launcher
        // buttons, minimise and close are pressed.
        Show({AlbumTabPressed, ViewerTab, WindowsPressed, CubeportPressed, MinimizePressed, ClosePressed});
        ShowChromeAtRest(Kit);
        // One launcher button shows, the one that leads away from what is in front. Minimise has
        // no item at rest, so its pressed item goes and none takes its place.
        const std::set<int> expected{ViewerTabPressed, AlbumTab, UploadTab, cubeport ? Windows : Cubeport, Close};
        EXPECT_EQ(Shown(), expected) << "shown " << Names(Shown());
    }
}

TEST_F(ScreenKitTest, ChromeHitFindsTheOtherTabsTheLauncherShownMinimiseAndClose)
{
    // The two launcher buttons share a place, so a point inside Windows gives Cubeport while the
    // desktop shows. The point 282, 20 lies in two tabs and gives the album tab, because the own
    // tab is passed over. Right edges are exclusive, as usual for a RECT: x 1008 hits close and
    // 1009 does not.
    const struct {
        POINT point;
        bool cubeport;
        int control;
        const char* what;
    } rows[] = {
        {Inside(AlbumTab), false, AlbumTab, "album tab"},
        {Inside(UploadTab), false, UploadTab, "upload tab"},
        {Inside(ViewerTab), false, -1, "the own tab leads nowhere"},
        {{282, 20}, false, AlbumTab, "the column the viewer and album tabs share"},
        {Inside(Windows), false, Cubeport, "launcher switch while the desktop shows"},
        {Inside(Windows), true, Windows, "launcher switch while the 3-D launcher shows"},
        {Inside(Minimize), false, Minimize, "minimise"},
        {{1008, 44}, false, Close, "close's last pixel"},
        {{1009, 20}, false, -1, "past close"},
        {{700, 20}, false, -1, "the bare title bar"},
        {Inside(Zoom), false, -1, "a button of the screen's own"},
    };
    // The launcher state comes from the argument: the fixture leaves CubeportVisible false, yet
    // the row with true must find Windows.
    for (const auto& row : rows)
        EXPECT_EQ(ChromeHit(Kit, row.point, row.cubeport), row.control) << row.what;
}

TEST_F(ScreenKitTest, APressShowsItsLookAndClicksOnlyOnAReleaseInsideIt)
{
    // takesPress is what PressButton returns, and clicked is the button that ReleaseButton
    // reports, or -1. The sets hold the looks of the pressed button alone; ownTabRaised follows
    // the viewer tab, which a press on another tab changes as well.
    struct Row {
        const char* what;
        int control;
        bool disabled, fitModeCurrent, refuseClose;
        bool takesPress;
        std::set<int> whilePressed;  // the control's looks shown
        bool ownTabRaised;
        bool slideOffAndBack;
        POINT release;
        int clicked;
        std::set<int> after;
        bool ownTabRaisedAfter;
    };
    // A click needs a press that was taken, was not slid off and is released inside. After it zoom
    // goes back to its resting look, but a clicked tab stays pressed with the own tab raised;
    // sliding off the tab undoes both.
    const Row rows[] = {
        {"released inside", Zoom, false, false, false, true, {ZoomPressed}, false, false, Inside(Zoom), Zoom, {Zoom},
         false},
        {"released elsewhere", Zoom, false, false, false, true, {ZoomPressed}, false, false, Elsewhere, -1, {Zoom},
         false},
        {"slid off and back", Zoom, false, false, false, true, {ZoomPressed}, false, true, Inside(Zoom), -1, {Zoom},
         false},
        {"disabled", Zoom, true, false, false, false, {ZoomDisabled}, false, false, Inside(Zoom), -1, {ZoomDisabled},
         false},
        {"refused by the screen", Close, false, false, true, false, {Close}, false, false, Inside(Close), -1, {Close},
         false},
        {"the fit mode's button rests pressed", Fit, false, true, false, true, {FitPressed}, false, true, Inside(Fit),
         -1, {FitPressed}, false},
        {"no normal look: drawn by the bar again", Minimize, false, false, false, true, {MinimizePressed}, false,
         false, Inside(Minimize), Minimize, {}, false},
        {"another tab raises the own tab and keeps its look for its click", AlbumTab, false, false, false, true,
         {AlbumTabPressed}, true, false, Inside(AlbumTab), AlbumTab, {AlbumTabPressed}, true},
        {"a tab slid off puts the tabs back", AlbumTab, false, false, false, true, {AlbumTabPressed}, true, true,
         Inside(AlbumTab), -1, {AlbumTab}, false},
    };
    // Asks for all three looks, so two shown at once would fail the comparison. The check for item
    // >= 0 keeps a missing look, -1, from indexing Items.
    const auto shownLooks = [](int control) {
        std::set<int> shown;
        for (const int look : {LookDisabled, LookNormal, LookPressed})
            if (const int item = Kit.looks.Item(control, look); item >= 0 && Items[item].visible)
                shown.insert(item);
        return shown;
    };
    // Both halves count: if the normal and the pressed item were shown together, the tab would not
    // pass as raised.
    const auto ownTabRaised = [] { return Items[ViewerTab].visible && !Items[ViewerTabPressed].visible; };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FitModeIsCurrent = row.fitModeCurrent;
        RefuseClose = row.refuseClose;
        // The hooks' flags and the chrome are set first, then the row's own looks over them, so
        // that the press starts from the state the row names.
        Show({Zoom, Fit});
        ShowChromeAtRest(Kit);
        if (row.fitModeCurrent)
            ShowLook(Kit, Fit, LookPressed);
        // The shown look is the only sign that the button is disabled; nothing else set up here
        // would make PressButton refuse.
        if (row.disabled)
            ShowLook(Kit, row.control, LookDisabled);
        ControlPress press;
        // A null window will do, as MayPress ignores that argument.
        EXPECT_EQ(PressButton(Kit, press, nullptr, row.control), row.takesPress);
        EXPECT_EQ(shownLooks(row.control), row.whilePressed) << "while pressed: " << Names(shownLooks(row.control));
        EXPECT_EQ(ownTabRaised(), row.ownTabRaised);
        if (row.slideOffAndBack) {
            // SlideButtonPress returns true just for the move that drops the press. The release
            // that follows, though inside the button, then gives -1.
            EXPECT_FALSE(SlideButtonPress(Kit, press, Inside(row.control))) << "a move inside keeps the press";
            EXPECT_TRUE(SlideButtonPress(Kit, press, Elsewhere));
            EXPECT_FALSE(SlideButtonPress(Kit, press, Inside(row.control))) << "a dropped press stays dropped";
        }
        EXPECT_EQ(ReleaseButton(Kit, press, row.release), row.clicked);
        // Holds for a refused press too, where nothing was pressed to begin with.
        EXPECT_EQ(press.pressed(), -1) << "the release ends the press";
        EXPECT_EQ(shownLooks(row.control), row.after) << "after: " << Names(shownLooks(row.control));
        EXPECT_EQ(ownTabRaised(), row.ownTabRaisedAfter);
    }
}

TEST(ScreenKitCaptions, TitleKeepsClearOfTheFirstTab)
{
    std::wstring dll = L"" PICTOVA_EXE_PATH;
    // The language file is looked for beside the program, so only the name after the last
    // backslash is replaced.
    dll.replace(dll.rfind(L'\\') + 1, std::wstring::npos, L"Pictova0409.dll");
    const UniqueModule english(
        LoadLibraryExW(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    ASSERT_TRUE(english);
    const std::wstring savedFace = std::exchange(SkinFontName, L"Tahoma");
    const HMODULE savedModule = std::exchange(LanguageModule, english.get());
    const BitmapPtr plain = LoadImageResourceOrFile(L"bg_titlebar.png", InstanceHandle);
    const BitmapPtr titled = BuildTitleBarImage();
    // Put back before the next check that can leave the test: english frees its module at the end,
    // and LanguageModule must not go on pointing at it.
    SkinFontName = savedFace;
    LanguageModule = savedModule;
    if (!plain)
        GTEST_SKIP() << "the built program has no skin image bg_titlebar.png";
    ASSERT_TRUE(titled) << "the title bar picture is made over the skin image";
    const int tabLeft = ChromeControls[ChromeViewerTab].rect.left;
    const int height = GetBitmapRect(plain.get()).bottom;
    int titleInk = 0;
    int nearTab = 0;
    // The title is found by comparison: a pixel left of the first tab that differs from the plain
    // skin image counts as ink.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < tabLeft; ++x) {
            if (PixelAt(titled.get(), x, y) == PixelAt(plain.get(), x, y))
                continue;
            ++titleInk;
            // Counts the columns from tabLeft - 6 to tabLeft - 1, as x stops before the tab.
            nearTab += x >= tabLeft - 6 ? 1 : 0;
        }
    }
    // Without this, a title that was not drawn at all would pass the next check.
    EXPECT_GT(titleInk, 100) << "the title is drawn";
    EXPECT_EQ(nearTab, 0) << "no title ink in the 6 pixels before the first tab";
}

TEST(ScreenKitCaptions, TabCaptionStaysInsideItsTab)
{
    // Icon and text are centred together: 149 - (26 + 60) leaves 63, half of it is 31, so the icon
    // takes 31 to 57. The caption starts 5 pixels before the icon's end, at 52, and is one pixel
    // wider than its text, to 113. A text of 123 makes exactly 149 and still fits at 16 points;
    // 130 does not, so the 13-point width of 100 is used and the icon starts at 11.
    const struct {
        const char* what;
        int tabWidth, iconWidth, width16, width13;
        float size;
        RECT icon, caption;
    } rows[] = {
        {"fits at 16 points", 149, 26, 60, 50, 16, {31, 3, 57, 42}, {52, 3, 113, 45}},
        {"exactly as wide as the tab", 149, 26, 123, 100, 16, {0, 3, 26, 42}, {21, 3, 145, 45}},
        {"too wide at 16: 13 points", 149, 26, 130, 100, 13, {11, 3, 37, 42}, {32, 3, 133, 45}},
        {"too wide even at 13: ends at the tab's edge", 149, 26, 300, 240, 13, {0, 3, 26, 42}, {21, 3, 149, 45}},
        {"no caption", 149, 26, 0, 0, 16, {61, 3, 87, 42}, {82, 3, 83, 45}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const CaptionLayout layout = TabCaptionLayout(row.tabWidth, 45, row.iconWidth, row.width16, row.width13);
        EXPECT_EQ(layout.size, row.size);
        EXPECT_TRUE(EqualRect(&layout.icon, &row.icon))
            << layout.icon.left << "," << layout.icon.top << "," << layout.icon.right << "," << layout.icon.bottom;
        EXPECT_TRUE(EqualRect(&layout.caption, &row.caption))
            << layout.caption.left << "," << layout.caption.top << "," << layout.caption.right << ","
            << layout.caption.bottom;
        // These bounds hold for every row. With a text of 240 the icon would start left of the tab
        // and is kept at 0, and the caption would reach 262 and is cut at 149.
        EXPECT_GE(layout.icon.left, 0);
        EXPECT_GE(layout.caption.left, 0);
        EXPECT_LE(layout.caption.right, row.tabWidth);
    }
}

}  // namespace
