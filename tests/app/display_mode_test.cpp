// Forcing and restoring the tablet's display mode, driven through a fake display, and the
// real display read (never changed) under the 1024 x 600 test screen.
#include <gtest/gtest.h>
#include <windows.h>
#include <ostream>
#include <vector>
#include "app/display_mode.h"

// Found by argument lookup, so it lives beside DisplayMode.
std::ostream& operator<<(std::ostream& out, const DisplayMode& m)
{
    return out << m.width << "x" << m.height << " orientation " << m.orientation;
}

namespace {

// Display orientations are never negative, so -1 lets a recorded change tell "no orientation
// given" apart from "orientation 0 given".
constexpr int NotWritten = -1;

// A display change as the display saw it.
struct Change {
    DWORD width;
    DWORD height;
    int orientation;  // NotWritten unless DM_DISPLAYORIENTATION was given
};
bool operator==(const Change& a, const Change& b)
{
    return a.width == b.width && a.height == b.height && a.orientation == b.orientation;
}
// Google Test prints a failed comparison of changes through this; an orientation that was not
// given shows as -1.
std::ostream& operator<<(std::ostream& out, const Change& c)
{
    return out << c.width << "x" << c.height << " orientation " << c.orientation;
}

// A display with one current mode that takes what it is given, or refuses everything.
class FakeDisplay : public DisplayDriver {
public:
    // The mode the display is in now. A successful change overwrites it, and tests also set it
    // directly, which leaves no entry in changes.
    DisplayMode mode;
    bool readable = true;
    LONG changeResult = DISP_CHANGE_SUCCESSFUL;
    // Each attempt in call order, refused ones included, so comparing this list checks the number
    // and the order of changes as well as their values.
    std::vector<Change> changes;

    bool ReadCurrentSettings(DEVMODEW& settings) override
    {
        // Clearing first leaves the size at zero when the read fails, so that nothing usable is
        // left in the structure.
        settings = DEVMODEW{};
        settings.dmSize = sizeof settings;
        if (!readable) {
            // Code that ignored the false result would record 0xdead as the orientation; the tests
            // with unreadable settings expect 0 instead.
            settings.dmDisplayOrientation = 0xdead;  // what an unread structure may hold
            return false;
        }
        settings.dmPelsWidth = static_cast<DWORD>(mode.width);
        settings.dmPelsHeight = static_cast<DWORD>(mode.height);
        settings.dmDisplayOrientation = static_cast<DWORD>(mode.orientation);
        settings.dmBitsPerPel = 32;
        // The colour depth is named here as a real display would. Code that hands these fields
        // back unchanged therefore fails the dmFields check in ChangeSettings; it has to choose
        // the fields itself.
        settings.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYORIENTATION | DM_BITSPERPEL;
        return true;
    }
    LONG ChangeSettings(DEVMODEW& settings, DWORD flags) override
    {
        // Never the registry or every user's mode; the colour depth is not touched.
        EXPECT_EQ(flags & (CDS_UPDATEREGISTRY | CDS_GLOBAL), 0u);
        EXPECT_EQ(flags, DisplayChangeFlags);
        EXPECT_EQ(settings.dmSize, sizeof settings);
        // With the orientation flag masked out, exactly width and height must remain: a missing
        // size fails, and so does an added colour depth.
        EXPECT_EQ(settings.dmFields & ~DWORD(DM_DISPLAYORIENTATION), DWORD(DM_PELSWIDTH | DM_PELSHEIGHT));
        const bool turns = (settings.dmFields & DM_DISPLAYORIENTATION) != 0;
        // Recorded before the result is decided, so a refused change still shows up in the list
        // although the mode stays as it was.
        changes.push_back({settings.dmPelsWidth, settings.dmPelsHeight,
                           turns ? static_cast<int>(settings.dmDisplayOrientation) : NotWritten});
        if (changeResult != DISP_CHANGE_SUCCESSFUL)
            return changeResult;
        mode.width = static_cast<int>(settings.dmPelsWidth);
        mode.height = static_cast<int>(settings.dmPelsHeight);
        // Without the flag the old orientation stays. A display at 600x1024 orientation 1 that is
        // forced becomes 1024x600 orientation 1, which is still a quarter turn, so the next force
        // asks for a change again. From 1280x800 orientation 0 the second force finds 1024x600
        // upright and asks for nothing.
        if (turns)
            mode.orientation = static_cast<int>(settings.dmDisplayOrientation);
        return DISP_CHANGE_SUCCESSFUL;
    }
    // The size does not depend on readable. That is why the row with unreadable settings still
    // expects 1280x800 to be saved, with only the orientation falling back to 0.
    int ScreenWidth() override { return mode.width; }
    int ScreenHeight() override { return mode.height; }
};

// Reads the real display and records, but never passes on, any change.
class UnchangingSystemDisplay : public DisplayDriver {
public:
    // Counts attempts, since the display itself cannot show that a change was asked for.
    int changeCalls = 0;
    bool ReadCurrentSettings(DEVMODEW& settings) override { return real.ReadCurrentSettings(settings); }
    LONG ChangeSettings(DEVMODEW&, DWORD) override
    {
        // Success is reported although nothing happened, so the calling code carries on as it
        // would after a real change.
        ++changeCalls;
        return DISP_CHANGE_SUCCESSFUL;
    }
    int ScreenWidth() override { return real.ScreenWidth(); }
    int ScreenHeight() override { return real.ScreenHeight(); }

private:
    // Borrowed from the program, not owned; reads go to the same driver the program uses.
    DisplayDriver& real = SystemDisplayDriver();
};

class DisplayModeTest : public testing::Test {
protected:
    // The saved mode and the forced flag are globals, so they are cleared on both sides of a test:
    // before, against what ran earlier, and after, so that nothing is left for later tests.
    void SetUp() override { Forget(); }
    void TearDown() override { Forget(); }
    static void Forget()
    {
        SavedDisplayMode = DisplayMode{};
        DisplayModeForced = false;
    }
};

// What the main window does: WM_SIZE restored forces, the minimise's message 2141 and the
// exit command restore; the user may change the mode while the program is in the background.
enum class Step { Force, Restore, UserSets };
struct Action {
    Step step;
    DisplayMode mode;  // UserSets only
};
const Action Force{Step::Force, {}};
const Action Restore{Step::Restore, {}};
Action UserSets(int width, int height, int orientation) { return {Step::UserSets, {width, height, orientation}}; }

TEST_F(DisplayModeTest, SequencesOfForceAndRestore)
{
    // Rows are filled by position. The last two members have defaults, so just the rows about a
    // failing display name them, and a row that sets changeResult must also spell out readable.
    const struct {
        const char* what;
        DisplayMode start;
        std::vector<Action> actions;
        std::vector<Change> changes;
        DisplayMode end;
        // The expected SavedDisplayMode after the last action. A restore leaves it in place, so it
        // can differ from end: in the row where the user picks 1440x900 after the restore,
        // 1280x800 is still saved.
        DisplayMode saved;
        bool readable = true;
        LONG changeResult = DISP_CHANGE_SUCCESSFUL;
    } cases[] = {
        {"already 1024x600 upright: nothing changes, the mode is still recorded",
         {1024, 600, 0}, {Force, Restore}, {}, {1024, 600, 0}, {1024, 600, 0}},
        {"1024x600 upside down counts as the program's mode",
         {1024, 600, 2}, {Force, Restore}, {}, {1024, 600, 2}, {1024, 600, 2}},
        {"the user's 1280x800 is forced and given back, orientation 0 not written",
         {1280, 800, 0}, {Force, Restore}, {{1024, 600, NotWritten}, {1280, 800, NotWritten}}, {1280, 800, 0},
         {1280, 800, 0}},
        {"orientation 2 is not written back",
         {1280, 800, 2}, {Force, Restore}, {{1024, 600, NotWritten}, {1280, 800, NotWritten}}, {1280, 800, 2},
         {1280, 800, 2}},
        {"90 degrees: only the size is forced, the orientation is written back",
         {600, 1024, 1}, {Force, Restore}, {{1024, 600, NotWritten}, {600, 1024, 1}}, {600, 1024, 1},
         {600, 1024, 1}},
        {"270 degrees at 1024x600 is forced; the restore then finds the saved mode",
         {1024, 600, 3}, {Force, Restore}, {{1024, 600, NotWritten}}, {1024, 600, 3}, {1024, 600, 3}},
        {"restored again before the minimise's restore ran: the user's mode survives",
         {1280, 800, 0}, {Force, Force, Restore}, {{1024, 600, NotWritten}, {1280, 800, NotWritten}},
         {1280, 800, 0}, {1280, 800, 0}},
        {"hand-over and return twice before the restore: the 90-degree mode survives",
         {600, 1024, 1}, {Force, Force, Force, Restore},
         {{1024, 600, NotWritten}, {1024, 600, NotWritten}, {1024, 600, NotWritten}, {600, 1024, 1}},
         {600, 1024, 1}, {600, 1024, 1}},
        {"a restore with nothing forced changes nothing",
         {1280, 800, 0}, {Restore}, {}, {1280, 800, 0}, {}},
        {"exit after the minimise's restore keeps a mode the user chose meanwhile",
         {1280, 800, 0}, {Force, Restore, UserSets(1440, 900, 0), Restore},
         {{1024, 600, NotWritten}, {1280, 800, NotWritten}}, {1440, 900, 0}, {1280, 800, 0}},
        {"the next force remembers the mode the user chose meanwhile",
         {1280, 800, 0}, {Force, Restore, UserSets(1440, 900, 3), Force, Restore},
         {{1024, 600, NotWritten}, {1280, 800, NotWritten}, {1024, 600, NotWritten}, {1440, 900, 3}},
         {1440, 900, 3}, {1440, 900, 3}},
        {"unreadable settings: orientation 0 recorded, nothing changed",
         {1280, 800, 1}, {Force, Restore}, {}, {1280, 800, 1}, {1280, 800, 0}, false},
        {"a refused change leaves the display and the restore has nothing to do",
         {1280, 800, 0}, {Force, Restore}, {{1024, 600, NotWritten}}, {1280, 800, 0}, {1280, 800, 0}, true,
         DISP_CHANGE_BADMODE},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // SetUp runs once for the whole table, so each row has to clear the globals itself or it
        // would inherit the mode saved by the row before.
        Forget();
        FakeDisplay display;
        display.mode = row.start;
        display.readable = row.readable;
        display.changeResult = row.changeResult;
        for (const Action& action : row.actions) {
            switch (action.step) {
            case Step::Force:
                // The result is 1 and the flag is set even when the change was refused, the
                // settings were unreadable or the mode already fitted; the flag means that a
                // restore is due, not that the display changed.
                EXPECT_EQ(ForceAppDisplayMode(display), 1);
                EXPECT_TRUE(DisplayModeForced);
                break;
            case Step::Restore:
                RestoreDisplayMode(display);
                // The cleared flag is what makes a second restore harmless: at exit it no longer
                // overwrites a mode the user has chosen since.
                EXPECT_FALSE(DisplayModeForced);
                break;
            case Step::UserSets:
                // Set behind the program's back, so it adds no entry to changes.
                display.mode = action.mode;
                break;
            }
        }
        EXPECT_EQ(display.changes, row.changes);
        EXPECT_EQ(display.mode, row.end);
        EXPECT_EQ(SavedDisplayMode, row.saved);
    }
}

TEST_F(DisplayModeTest, ApplyWritesTheOrientationOnlyForAQuarterTurn)
{
    // Only 1 and 3 are quarter turns. The 7 is odd but outside the range, so a test for odd
    // numbers alone would not pass this table.
    const struct {
        int orientation;
        Change expected;
    } cases[] = {
        {0, {800, 1280, NotWritten}}, {1, {800, 1280, 1}}, {2, {800, 1280, NotWritten}},
        {3, {800, 1280, 3}},          {7, {800, 1280, NotWritten}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << row.orientation);
        FakeDisplay display;
        // The display starts upright, so an orientation in the recorded change can only come from
        // the argument.
        display.mode = {1024, 600, 0};
        ApplyDisplayMode(row.orientation, 800, 1280, display);
        EXPECT_EQ(display.changes, std::vector<Change>{row.expected});

        // The same call again with the read failing. The list is emptied first so that the change
        // from the first half is not counted.
        display.readable = false;
        display.changes.clear();
        ApplyDisplayMode(row.orientation, 800, 1280, display);
        EXPECT_TRUE(display.changes.empty()) << "settings that cannot be read are not applied";
        // A failed read gives 0, not the 0xdead left in the structure.
        EXPECT_EQ(GetDisplayOrientation(display), 0);
    }
}

TEST_F(DisplayModeTest, TheTestScreenIsNeverChanged)
{
    UnchangingSystemDisplay display;
    DEVMODEW settings{};
    ASSERT_TRUE(display.ReadCurrentSettings(settings));
    const DisplayMode current{display.ScreenWidth(), display.ScreenHeight(), GetDisplayOrientation(display)};
    // The size reaches the program by two ways, the settings and the screen metrics; they must
    // agree before the comparison with 1024x600 means anything.
    EXPECT_EQ(settings.dmPelsWidth, static_cast<DWORD>(current.width));
    EXPECT_EQ(settings.dmPelsHeight, static_cast<DWORD>(current.height));
    // Upright and upside down are the two modes in which force and restore have nothing to do. In
    // another mode a change would rightly be asked for and the count below would not be zero.
    if (current != DisplayMode{1024, 600, 0} && current != DisplayMode{1024, 600, 2})
        GTEST_SKIP() << "the display is " << current << "; this runs on the 1024x600 test screen";

    EXPECT_EQ(ForceAppDisplayMode(display), 1);
    EXPECT_EQ(SavedDisplayMode, current);
    RestoreDisplayMode(display);
    // Covers both calls above: neither the force nor the restore may even try.
    EXPECT_EQ(display.changeCalls, 0);
}

}  // namespace
