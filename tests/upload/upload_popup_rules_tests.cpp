/*
 * Checks the upload pop-ups' rules by calling them directly, without creating a window or a timer:
 * the zoom, the button hits, the text boxes, the waiting mark and the table of pop-up kinds. A
 * PopupAnimation is stepped by hand, one StepPopup standing for one timer tick, and it carries
 * phase, pressed button and pending action from call to call, so the order of calls within a test
 * matters. The geometry tests keep no state and compare rectangles as text against fixed pixel
 * values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "upload/upload_popup_rules.h"

namespace {

// Gives "left,top-right,bottom", so that a mismatch prints readable coordinates; gtest has no
// printer of its own for RECT.
std::string Text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Ticks until the zoom ends (at most a few more than it needs); the frames it drew.
std::vector<std::string> RunZoom(PopupAnimation& popup, PopupTick& last)
{
    std::vector<std::string> frames;
    // The bound lets a zoom that never reports its end fail the comparison of frames instead of
    // hanging the test.
    for (int i = 0; i < PopupZoomFrames + 3; ++i) {
        // Overwritten at each tick, so after the break the caller holds the tick that ended the
        // zoom, with its opened, closed and action values.
        last = StepPopup(popup);
        if (last.drawFrame)
            frames.push_back(Text(last.frame));
        if (last.opened || last.closed)
            break;
    }
    return frames;
}

// The eight frames in the stage's own coordinates. The widths run 150, 300, 450, 600, 750, 825,
// 787, 750: up to the full 750, over it to 110 %, then back through 105 %. Index 5 is the
// overshoot, index 7 the resting size.
const std::vector<std::string> OpeningRows = {
    "338,158-488,228", "263,123-563,263", "188,88-638,298", "113,53-713,333",
    "38,18-788,368",   "0,0-825,385",     "19,9-806,376",   "38,18-788,368",
};

}  // namespace

TEST(UploadPopupRules, ZoomOpensThroughTheOvershootAndClosesBackwards)
{
    PopupAnimation popup = NewPopupAnimation(1);
    PopupTick last;
    EXPECT_EQ(RunZoom(popup, last), OpeningRows) << "opening";
    EXPECT_TRUE(last.opened);
    EXPECT_FALSE(last.drawFrame) << "the ninth tick draws nothing";
    EXPECT_EQ(popup.phase, PopupPhase::Open);
    EXPECT_FALSE(StepPopup(popup).drawFrame) << "a late tick of the stopped timer";

    StartPopupClosing(popup, 1);
    // Closing plays the same frames from the last to the first, so it also swells to 825 pixels,
    // at its third frame, before it shrinks.
    const std::vector<std::string> closing(OpeningRows.rbegin(), OpeningRows.rend());
    EXPECT_EQ(RunZoom(popup, last), closing) << "closing";
    EXPECT_TRUE(last.closed);
    EXPECT_EQ(last.action, 1) << "the action runs at the end of the closing";
    EXPECT_EQ(popup.phase, PopupPhase::Closed);

    // At 100 % the panel lies exactly on its place on the screen.
    const RECT full = PopupZoomRect(7, false);
    // Frames are relative to the stage's corner, so its left is added to both left and right, and
    // its top to both top and bottom. A frame drawn without that offset would land beside the
    // panel.
    EXPECT_EQ(full.left + PopupStageRect.left, PopupPanelRect.left);
    EXPECT_EQ(full.top + PopupStageRect.top, PopupPanelRect.top);
    EXPECT_EQ(full.right + PopupStageRect.left, PopupPanelRect.right);
    EXPECT_EQ(full.bottom + PopupStageRect.top, PopupPanelRect.bottom);
}

TEST(UploadPopupRules, ActionsWaitForTheClosingWhichRestartsOnASecondEnd)
{
    PopupAnimation popup = NewPopupAnimation(1);
    PopupTick tick = FinishPopupZoom(popup);  // a timer that cannot be set still opens the pop-up
    EXPECT_TRUE(tick.opened);
    EXPECT_EQ(popup.phase, PopupPhase::Open);

    StartPopupClosing(popup, 2);
    // Three of the eight closing frames are drawn here, leaving the zoom midway when the second
    // end arrives.
    for (int i = 0; i < 3; ++i) {
        tick = StepPopup(popup);
        EXPECT_FALSE(tick.closed) << "tick " << i;
    }
    StartPopupClosing(popup, 3);  // a second end: its action wins, the zoom starts again
    tick = StepPopup(popup);
    // Row 7 is the first closing frame. Had the zoom gone on from where it was, the fourth tick
    // would have drawn row 4.
    EXPECT_EQ(Text(tick.frame), OpeningRows[7]);
    PopupTick last;
    // Seven, not eight: the tick above already took the first frame of the restarted closing.
    EXPECT_EQ(RunZoom(popup, last).size(), 7u);
    EXPECT_TRUE(last.closed);
    EXPECT_EQ(last.action, 3);
    StartPopupClosing(popup, 4);
    EXPECT_EQ(popup.phase, PopupPhase::Closed) << "nothing restarts a closed pop-up";

    PopupAnimation held = NewPopupAnimation(1);
    FinishPopupZoom(held);
    // Held is neither open nor zooming: presses are refused and ticks draw nothing, yet a closing
    // can still start from it, as the end of this test shows.
    HoldPopup(held);
    EXPECT_FALSE(PressPopup(held, {512, 340})) << "a held panel takes no press";
    EXPECT_FALSE(StepPopup(held).drawFrame);
    StartPopupClosing(held, 0);
    EXPECT_TRUE(FinishPopupZoom(held).closed) << "a closing whose timer cannot be set ends at once";
}

// All four edges count as outside, unlike PtInRect, which takes the left and top edges as inside.
// For the button 435,305-590,375 the outermost hits are therefore 436,306 and 589,374. An expected
// -1 means no button.
TEST(UploadPopupRules, ButtonsAreHitStrictlyInside)
{
    struct Row {
        int buttons;
        POINT point;
        int expected;
    };
    const Row rows[] = {
        {1, {512, 340}, 0},  {1, {436, 306}, 0},  {1, {589, 374}, 0},  {1, {435, 340}, -1},
        {1, {590, 340}, -1}, {1, {512, 305}, -1}, {1, {512, 375}, -1}, {1, {100, 100}, -1},
        {2, {348, 340}, 0},  {2, {501, 340}, 0},  {2, {502, 340}, -1}, {2, {512, 340}, -1},
        {2, {522, 340}, -1}, {2, {523, 340}, 1},  {2, {676, 374}, 1},  {2, {677, 340}, -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PopupButtonAt(row.buttons, row.point), row.expected)
            << row.buttons << " buttons, (" << row.point.x << ", " << row.point.y << ")";
    // Buttons are 155 by 70 pixels. Two of them leave a gap of 20 pixels, from 502 to 522, with
    // the screen's middle, 512, in it.
    EXPECT_EQ(Text(PopupButtonRect(1, 0)), "435,305-590,375");
    EXPECT_EQ(Text(PopupButtonRect(2, 0)), "347,305-502,375");
    EXPECT_EQ(Text(PopupButtonRect(2, 1)), "522,305-677,375");
}

// A press is remembered and acts on nothing by itself; the release acts if it falls inside the
// same button. Otherwise redraw names the button that was pressed, not the one under the release,
// because that is the one still drawn as pressed.
TEST(UploadPopupRules, PressesWhileOpenAndTheReleaseDecides)
{
    struct Row {
        const char* what;
        int buttons;
        bool open;
        POINT press;
        POINT release;
        bool pressed;
        int act;
        int redraw;
    };
    const Row rows[] = {
        {"press and release inside", 1, true, {512, 340}, {450, 370}, true, 0, -1},
        {"release outside: no action, drawn normal again", 1, true, {512, 340}, {512, 400}, true, -1, 0},
        {"release on the border", 1, true, {512, 340}, {590, 340}, true, -1, 0},
        {"press during the opening", 1, false, {512, 340}, {512, 340}, false, -1, -1},
        {"press on the border", 1, true, {435, 340}, {512, 340}, false, -1, -1},
        {"second button", 2, true, {600, 340}, {650, 320}, true, 1, -1},
        {"press on the first, release on the second", 2, true, {400, 340}, {600, 340}, true, -1, 0},
        {"press between the buttons", 2, true, {512, 340}, {400, 340}, false, -1, -1},
    };
    for (const Row& row : rows) {
        PopupAnimation popup = NewPopupAnimation(row.buttons);
        // Without this the pop-up stays in its opening phase, where a press is refused and the
        // release that follows has nothing to act on.
        if (row.open)
            FinishPopupZoom(popup);
        EXPECT_EQ(PressPopup(popup, row.press), row.pressed) << row.what;
        const PopupRelease release = ReleasePopup(popup, row.release);
        EXPECT_EQ(release.act, row.act) << row.what;
        EXPECT_EQ(release.redraw, row.redraw) << row.what;
        // The first release uses up the press, so one press cannot run an action twice.
        EXPECT_EQ(ReleasePopup(popup, row.release).act, -1) << row.what << ": a second release";
    }

    // A button pressed before the closing began acts on nothing when let go inside.
    PopupAnimation popup = NewPopupAnimation(1);
    FinishPopupZoom(popup);
    ASSERT_TRUE(PressPopup(popup, {512, 340}));
    // Starting the closing drops the remembered press; otherwise the release below would act on
    // button 0 while action 5 is already pending.
    StartPopupClosing(popup, 5);
    EXPECT_FALSE(PressPopup(popup, {512, 340})) << "presses refused while closing";
    EXPECT_EQ(ReleasePopup(popup, {512, 340}).act, -1);
}

// Title and second line are centred on x 512, labels on their 155 pixel button. Title of 201: 512
// - 100 = 412, and 412 + 201 = 613. Label of 60 at 435: half of the spare 95, rounded down, is 47,
// so it starts at 482. Label of 171 at 347: the spare is -16, so it starts 8 pixels left, at 339.
TEST(UploadPopupRules, TextBoxes)
{
    struct Row {
        PopupText text;
        int width;
        int buttonX;
        const char* expected;
    };
    const Row rows[] = {
        {PopupText::Title, 201, 0, "412,220-613,270"},
        {PopupText::Title, 0, 0, "512,220-512,270"},
        {PopupText::SecondLine, 150, 0, "437,243-587,293"},
        {PopupText::Label, 60, 435, "482,305-542,375"},
        {PopupText::Label, 61, 522, "569,305-630,375"},
        {PopupText::Label, 171, 347, "339,305-510,375"},  // wider than its button: starts left of it
    };
    for (const Row& row : rows)
        EXPECT_EQ(Text(PopupTextBox(row.text, row.width, row.buttonX)), row.expected) << row.width;
}

TEST(UploadPopupRules, WaitingMarkGrowsSixDotsThenWipesThemMirroredRightToLeft)
{
    EXPECT_EQ(WaitingMarkStart(200), 612);
    // An odd width must give 613, the right edge of the title's text box, and not 512 + 100 = 612.
    EXPECT_EQ(WaitingMarkStart(201), 613);
    struct Row {
        int count;
        bool rightToLeft;
        bool wipe;
        const char* box;
    };
    // Title 200 pixels wide (start 612), dots 8 pixels wide.
    const Row rows[] = {
        {0, false, false, "602,220-610,270"}, {1, false, false, "600,220-608,270"},
        {2, false, false, "598,220-606,270"}, {5, false, false, "592,220-600,270"},
        {6, false, true, "607,220-655,270"},  {0, true, false, "414,220-422,270"},
        {1, true, false, "416,220-424,270"},  {5, true, false, "424,220-432,270"},
        {6, true, true, "369,220-417,270"},
    };
    for (const Row& row : rows) {
        const WaitingMarkBox tick = WaitingMarkTick(row.count, 612, 8, row.rightToLeft);
        EXPECT_EQ(tick.wipe, row.wipe) << row.count << (row.rightToLeft ? " right to left" : "");
        EXPECT_EQ(Text(tick.box), row.box) << row.count << (row.rightToLeft ? " right to left" : "");
    }
}

// Pins the fixed numbers of the five kinds. A kind with one button has 0 as its second label.
TEST(UploadPopupRules, Members)
{
    struct Row {
        UploadPopupKind kind;
        int buttons;
        UINT title, first, second;
        bool waitingMark;
        int action, destroy;
    };
    const Row rows[] = {
        {UploadPopupKind::Connecting, 1, 143, 144, 0, true, 10040, 10042},
        {UploadPopupKind::Failure, 2, 145, 144, 146, false, 10050, 10052},
        {UploadPopupKind::Progress, 1, 147, 144, 0, true, 10060, 10061},
        {UploadPopupKind::Finished, 1, 148, 142, 0, false, 10070, 10071},
        {UploadPopupKind::DeleteConfirmation, 2, 203, 151, 152, false, 10090, 10092},
    };
    for (const Row& row : rows) {
        const PopupMember& member = PopupMemberOf(row.kind);
        // An enum class has no stream output, so the failure messages print the kind as a number.
        const int kind = static_cast<int>(row.kind);
        // Catches a lookup that returns a neighbouring kind's entry, for instance after the
        // table's order changed.
        EXPECT_EQ(member.kind, row.kind) << kind;
        EXPECT_EQ(member.buttons, row.buttons) << kind;
        EXPECT_EQ(member.title, row.title) << kind;
        EXPECT_EQ(member.labels[0], row.first) << kind;
        EXPECT_EQ(member.labels[1], row.second) << kind;
        EXPECT_EQ(member.waitingMark, row.waitingMark) << kind;
        EXPECT_EQ(member.actionCommand, row.action) << kind;
        EXPECT_EQ(member.destroyCommand, row.destroy) << kind;
    }
}
