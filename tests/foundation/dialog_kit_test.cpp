// The dialog kit's rules: the press tracker, the chrome's one table of places, the title's fit
// in its room, and the save question's paths through its seams, as each caller asks it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "foundation/chrome.h"
#include "foundation/dialog_kit.h"
#include "foundation/image_helpers.h"
#include "foundation/save_question.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"

namespace {

// ---- Presses ---------------------------------------------------------------------------------

constexpr RECT Buttons[] = {{10, 10, 50, 40}, {50, 10, 90, 40}};

// Does not check its index, so a tracker may ask for a place only while a real button is pressed;
// the rows that press -1 depend on that.
RECT ButtonRect(int control) { return Buttons[control]; }

// Each row is one gesture: a press, some moves and a release. The two buttons share the line x =
// 50, which belongs to the right one because a RECT leaves out its right and bottom edges. In the
// sliding-off mode a move outside ends the press for good; in the other mode moves change nothing
// and the release point alone counts.
TEST(PressTracker, ActsOnAReleaseInsideThePressedButtonOnly)
{
    struct Row {
        const char* what;
        int pressed;
        std::vector<POINT> moves;
        bool dropped;  // by the moves
        POINT release;
        // The control whose action should run, or -1 for none.
        int acted;
        // Rows that give no mode test the one where sliding off drops the press.
        PressMode mode = PressMode::SlideOffDrops;
    };
    constexpr PressMode Decides = PressMode::ReleaseDecides;
    const Row rows[] = {
        {"pressed and released inside", 0, {}, false, {30, 20}, 0},
        {"moves inside keep the press", 0, {{11, 11}, {49, 39}}, false, {10, 10}, 0},
        {"released on the neighbour", 0, {}, false, {60, 20}, -1},
        {"released on the right edge, which is the neighbour's", 0, {}, false, {50, 20}, -1},
        {"released on the bottom edge", 1, {}, false, {60, 40}, -1},
        {"slid off and back: the press stays dropped", 1, {{95, 20}, {60, 20}}, true, {60, 20}, -1},
        {"nothing pressed", -1, {{30, 20}}, false, {30, 20}, -1},
        // The release decides: moving never drops, and only a release strictly inside acts.
        {"decides: released inside", 0, {}, false, {30, 20}, 0, Decides},
        {"decides: slid off and back, the press stays", 0, {{95, 20}, {200, 200}, {30, 20}}, false, {30, 20}, 0,
         Decides},
        {"decides: slid off and released outside", 0, {{95, 20}}, false, {95, 20}, -1, Decides},
        {"decides: released on the left edge, which does not count", 0, {}, false, {10, 20}, -1, Decides},
        {"decides: released on the top edge", 0, {}, false, {30, 10}, -1, Decides},
        {"decides: released one pixel inside the corner", 0, {}, false, {11, 11}, 0, Decides},
        {"decides: released on the right edge", 0, {}, false, {50, 20}, -1, Decides},
        {"decides: nothing pressed", -1, {{30, 20}}, false, {30, 20}, -1, Decides},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PressTracker press(row.mode);
        EXPECT_EQ(press.mode(), row.mode);
        press.Press(row.pressed);
        bool dropped = false;
        // Move stands before the || so that it runs for every point; the other way round, the
        // first drop would keep later moves from reaching the tracker. For the press on button 1,
        // {95, 20} reports the drop, and coming back to {60, 20} must not revive it.
        for (const POINT move : row.moves)
            dropped = press.Move(move, ButtonRect) || dropped;
        EXPECT_EQ(dropped, row.dropped);
        EXPECT_EQ(press.Release(row.release, ButtonRect), row.acted);
        // Holds for a release that acted and for one that did not, so the tracker can be used for
        // the next press straight away.
        EXPECT_EQ(press.pressed(), -1) << "the release ends the press";
    }
}

// The two tests differ on the left and top edges only: x = 10 is contained but not strictly
// inside. The right and bottom edges fail both, so {49, 39} is the last point that passes either.
TEST(PressTracker, StrictlyInsideCountsNoEdge)
{
    const RECT r{10, 10, 50, 40};
    const struct {
        POINT point;
        bool strictly, contains;
    } rows[] = {
        {{30, 20}, true, true},   {{10, 20}, false, true}, {{30, 10}, false, true}, {{49, 39}, true, true},
        {{50, 20}, false, false}, {{30, 40}, false, false}, {{9, 20}, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.point.x << "," << row.point.y);
        EXPECT_EQ(StrictlyInside(r, row.point), row.strictly);
        EXPECT_EQ(ContainsPoint(r, row.point), row.contains);
    }
}

// Take gives the pressed control without looking at a point and clears it in the same step, so a
// second call finds -1. Drop clears it without reporting which one it was.
TEST(PressTracker, TakeEndsThePressWhereverThePointerIs)
{
    PressTracker press;
    press.Press(1);
    EXPECT_TRUE(press.IsPressed(1));
    EXPECT_FALSE(press.IsPressed(0));
    EXPECT_EQ(press.Take(), 1);
    EXPECT_EQ(press.Take(), -1) << "taken once";
    press.Press(0);
    press.Drop();
    EXPECT_FALSE(press.IsPressed(0));
    // With nothing pressed the tracker reports -1, so a plain comparison would say that -1 is
    // pressed. Callers may pass -1 for a pointer over no control and must get false.
    EXPECT_FALSE(press.IsPressed(-1)) << "no control is the pressed -1";
}

// ---- The chrome's places ---------------------------------------------------------------------

TEST(ChromeTable, EveryButtonHasANormalAndAPressedPictureInTheBar)
{
    for (int button = 0; button < ChromeButtonCount; ++button) {
        SCOPED_TRACE(testing::Message() << "chrome button " << button);
        const ChromeButtonPlace& place = ChromeButtons[button];
        EXPECT_EQ(place.images[LookDisabled], nullptr);
        EXPECT_NE(place.images[LookNormal], nullptr);
        EXPECT_NE(place.images[LookPressed], nullptr);
        EXPECT_LT(place.rect.left, place.rect.right);
        EXPECT_LE(place.rect.bottom, ChromeBarHeight);
        // Relies on the tabs following one another in the enumeration, both bounds included. The
        // first tab is left out because it has no tab to its left; each later one starts on the
        // last column of the tab before it.
        if (button > ChromeButtonViewerTab && button <= ChromeButtonUploadTab) {
            EXPECT_EQ(place.rect.left, ChromeButtons[button - 1].rect.right - 1) << "tabs overlap by one column";
        }
    }
    EXPECT_TRUE(EqualRect(&ChromeButtons[LauncherButton(true)].rect, &ChromeButtons[LauncherButton(false)].rect))
        << "both faces of the launcher switch lie at one place";
    EXPECT_EQ(LauncherButton(true), ChromeButtonWindows);
    // Left to right without overlap: the launcher switch, minimize, close. Touching edges are
    // allowed, as a right edge is not part of its rectangle.
    EXPECT_LE(ChromeButtons[ChromeButtonWindows].rect.right, ChromeButtons[ChromeButtonMinimize].rect.left);
    EXPECT_LE(ChromeButtons[ChromeButtonMinimize].rect.right, ChromeButtons[ChromeButtonClose].rect.left);
}

TEST(ChromeTitle, ShrinksInHalfPointsBeforeItIsCut)
{
    // The font name is shared state, so every way out of this test has to put it back. That is why
    // the checks below are EXPECTs: a failed ASSERT would return early and leave the changed font
    // to later tests.
    const std::wstring saved = std::exchange(SkinFontName, L"Tahoma");
    const std::wstring title = L"Pictova Photo Studio";
    const int natural = MeasureCaptionWidth(title, TitleCaptionSize);
    if (natural <= 0) {
        SkinFontName = saved;
        GTEST_SKIP() << "no font to measure with";
    }
    // The rooms are derived from the measured width, so the rows hold whatever the font measures
    // on this machine. A third of the width is too little even at the smallest size, two thirds of
    // the normal one, so the last row has to end in a cut.
    const struct {
        const char* what;
        int room;
        bool shrinks;
    } rows[] = {
        {"room to spare", natural + 20, false},
        {"its width, rounded up to a pixel", natural + 1, false},
        {"a little short", natural - 10, true},
        {"far too short: the smallest size, then cut", natural / 3, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const TitleCaptionFit fit = FitTitleCaption(title, row.room);
        EXPECT_EQ(fit.size < TitleCaptionSize, row.shrinks) << fit.size;
        // Doubling a half-point size gives a whole number: 10.5 becomes 21 and passes, while 10.3
        // becomes 20.6 and differs from its truncated 20.
        EXPECT_EQ(fit.size * 2, static_cast<int>(fit.size * 2)) << "half-point steps";
        EXPECT_GE(fit.size, TitleCaptionSize * 2 / 3);
        EXPECT_LE(fit.width, row.room);
        // The reported width is the measured one, limited to the room once the text is cut.
        EXPECT_EQ(fit.width, std::min(MeasureCaptionWidth(title, fit.size), row.room)) << "measured as drawn";
        // A size above the smallest means the shrinking stopped because the title fitted. Only at
        // the smallest size may the text be wider than its room.
        if (fit.size > TitleCaptionSize * 2 / 3) {
            EXPECT_LE(MeasureCaptionWidth(title, fit.size), row.room) << "fits without an ellipsis";
        }
    }
    SkinFontName = saved;
}

// ---- The save question -----------------------------------------------------------------------

struct Seen {
    // What one run of the question did through its seams, along with the two replies the seams are
    // to give: the box's answer and whether saving works.
    std::vector<std::wstring> asked;
    int captures = 0;
    std::vector<bool> savesInPlace;  // closeAtOnce of each
    int saveAsScreens = 0;
    int answer = MessageBoxThirdButton;
    bool saveSucceeds = true;
};
// The seams capture nothing, so they reach the current record through this pointer. It is set only
// around each call of AskSaveQuestion; a seam that ran later would meet a null pointer.
Seen* Watched = nullptr;

// Stands in for the box, the screen capture, the save and the save-as screen, in that order. The
// values are matched by position, so a new seam has to be added at the same place here.
const SaveQuestionSeams RecordingSeams{
    [](const wchar_t* text, HWND, int type) {
        EXPECT_EQ(type, MessageBoxYesNoCancel);
        // Checked inside the box's own seam, because counting after the call could not tell which
        // came first.
        EXPECT_EQ(Watched->captures, 1) << "the screen is kept before the box opens";
        Watched->asked.emplace_back(text);
        return Watched->answer;
    },
    [] { ++Watched->captures; },
    [](bool closeAtOnce) {
        Watched->savesInPlace.push_back(closeAtOnce);
        return Watched->saveSucceeds;
    },
    [] { ++Watched->saveAsScreens; },
};

TEST(SaveQuestion, EachAnswerTakesItsPathForBothKindsOfCaller)
{
    using Outcome = SaveQuestionOutcome;
    constexpr int Yes = MessageBoxFirstButton, No = MessageBoxSecondButton, Cancel = MessageBoxThirdButton;
    struct Row {
        const char* what;
        bool unsaved, hasFile;
        WithoutFile withoutFile;  // OpenSaveAs: a menu command; Stay: another album opened over it
        int answer;
        bool saveSucceeds;
        bool asks;
        int savesInPlace, saveAsScreens;
        Outcome outcome;
    };
    // Only a yes looks at the file: with one it saves in place, and the save's success decides
    // between going on and stopping. Without one, the caller's choice decides between the save-as
    // screen and staying. An answer of 0, from a box that never opened, counts as a stop, so
    // changes are not lost by accident.
    const Row rows[] = {
        {"nothing unsaved: no question", false, true, WithoutFile::OpenSaveAs, Yes, true, false, 0, 0, Outcome::GoOn},
        {"nothing unsaved, opened over", false, false, WithoutFile::Stay, Yes, true, false, 0, 0, Outcome::GoOn},
        {"cancel stops", true, true, WithoutFile::OpenSaveAs, Cancel, true, true, 0, 0, Outcome::Stop},
        {"cancel stops the opening over it", true, true, WithoutFile::Stay, Cancel, true, true, 0, 0, Outcome::Stop},
        {"a box that could not open stops", true, true, WithoutFile::Stay, 0, true, true, 0, 0, Outcome::Stop},
        {"no goes on without saving", true, false, WithoutFile::OpenSaveAs, No, true, true, 0, 0, Outcome::GoOn},
        {"no lets the other album open", true, true, WithoutFile::Stay, No, true, true, 0, 0, Outcome::GoOn},
        {"yes saves in place and goes on", true, true, WithoutFile::OpenSaveAs, Yes, true, true, 1, 0, Outcome::GoOn},
        {"yes saves in place before the other album opens", true, true, WithoutFile::Stay, Yes, true, true, 1, 0,
         Outcome::GoOn},
        {"yes with a failed save stops", true, true, WithoutFile::OpenSaveAs, Yes, false, true, 1, 0, Outcome::Stop},
        {"a failed save keeps the album open", true, true, WithoutFile::Stay, Yes, false, true, 1, 0, Outcome::Stop},
        {"yes without a file opens the save-as screen", true, false, WithoutFile::OpenSaveAs, Yes, true, true, 0, 1,
         Outcome::SaveAsScreen},
        {"yes without a file, opened over: it stays", true, false, WithoutFile::Stay, Yes, true, true, 0, 0,
         Outcome::Stop},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new record for each row, so the counts start from zero and the capture check in the
        // box's seam holds.
        Seen seen;
        seen.answer = row.answer;
        seen.saveSucceeds = row.saveSucceeds;
        Watched = &seen;
        SaveQuestion question;
        question.text = L"Save your changes?";
        question.unsaved = row.unsaved;
        question.hasFile = row.hasFile;
        question.closeAtOnce = true;
        question.withoutFile = row.withoutFile;
        const Outcome outcome = AskSaveQuestion(question, RecordingSeams);
        Watched = nullptr;
        EXPECT_EQ(static_cast<int>(outcome), static_cast<int>(row.outcome));
        // Without unsaved changes there is neither a box nor a capture, even though the row's
        // prepared answer is yes.
        EXPECT_EQ(seen.asked.size(), row.asks ? 1u : 0u);
        EXPECT_EQ(seen.captures, row.asks ? 1 : 0);
        EXPECT_EQ(static_cast<int>(seen.savesInPlace.size()), row.savesInPlace);
        for (const bool closeAtOnce : seen.savesInPlace)
            EXPECT_TRUE(closeAtOnce) << "the caller's closeAtOnce reaches the save";
        EXPECT_EQ(seen.saveAsScreens, row.saveAsScreens);
    }
}

}  // namespace
