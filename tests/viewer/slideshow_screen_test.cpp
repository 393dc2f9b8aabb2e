// The slideshow screen's stepping, toolbar, timers and transitions, driven by messages and
// frames without a device; the outside world (timers, posted message, cursor, screen switch and
// photo loading) is recorded by a fake platform.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "scene/file_list.h"
#include "scene/page_items.h"
#include "scene/screen_table.h"
#include "viewer/screen_slideshow.h"
#include "viewer/viewer_state.h"

namespace {

using namespace SlideshowScreen;

// Events are appended in call order as exact strings such as "set 114 1000", which tests match
// whole. A test clears the list just before the step it examines, so that earlier events cannot
// satisfy an expectation.
std::vector<std::string> Log;

// The running timers: their period and the time since their last tick, in milliseconds.
struct FakeTimer {
    UINT period;
    UINT elapsed;
};
// Keyed by timer id, so setting a running timer again replaces its entry and starts its period
// afresh, as SetTimer does for a window's timer. Only Wait makes these timers tick.
std::map<UINT_PTR, FakeTimer> Timers;

void FakeSetTimer(UINT_PTR id, UINT ms)
{
    Log.push_back("set " + std::to_string(id) + " " + std::to_string(ms));
    Timers[id] = {ms, 0};
}
void FakeKillTimer(UINT_PTR id)
{
    // Logged even when no such timer runs; the erase then does nothing. A "kill" in the log
    // therefore proves the call, not that a timer was running.
    Log.push_back("kill " + std::to_string(id));
    Timers.erase(id);
}
void FakePost() { Log.push_back("nothing to show"); }
void FakeCursor(bool show) { Log.push_back(show ? "cursor on" : "cursor off"); }
void FakeSwitch(int screen) { Log.push_back("switch " + std::to_string(screen)); }
// A photo "loads" unless its name says it is broken; its size is the entry's image size.
bool FakeLoad(CSceneItem* item, int, int& width, int& height)
{
    const CFileItem& entry = FileList.entries[item->entryIndex];
    // Searches the whole path, so a name like "broken1.jpg" fails to load and so does a good photo
    // once a test appends ".broken" to its path.
    if (entry.path.find(L"broken") != std::wstring::npos)
        return false;
    width = entry.imageWidth;
    height = entry.imageHeight;
    return true;
}

// The background loader's stand-in answers at once unless the test holds the answers back.
std::vector<SlideRequest> Asked;
// While true, FakeAsk stores its answers in Held and the screen waits until the test calls Answer.
bool HoldAnswers = false;
// Each answer is worked out when the request is made, so changing FileList afterwards does not
// alter an answer already held.
std::vector<SlidePhoto> Held;

// Takes the first candidate in the request's order that is not broken. If none is left, the photo
// goes back with only its ticket set, which is how the screen learns that there is nothing to
// show.
SlidePhoto FakeAnswer(const SlideRequest& request)
{
    SlidePhoto photo;
    // The ticket ties the answer to its request; the screen uses it to drop an answer that belongs
    // to an earlier change.
    photo.ticket = request.ticket;
    for (const SlideCandidate& candidate : request.candidates) {
        if (candidate.path.find(L"broken") != std::wstring::npos)
            continue;
        const CFileItem& entry = FileList.entries[candidate.entryIndex];
        photo.entryIndex = candidate.entryIndex;
        photo.path = candidate.path;
        photo.width = entry.imageWidth;
        photo.height = entry.imageHeight;
        break;
    }
    return photo;
}
// Without HoldAnswers the answer reaches TakeSlidePhoto before this call returns, so the screen is
// re-entered in the middle of its own request. The request is recorded first, so Asked is complete
// even then.
void FakeAsk(SlideRequest request)
{
    Asked.push_back(request);
    if (HoldAnswers)
        Held.push_back(FakeAnswer(request));
    else
        TakeSlidePhoto(FakeAnswer(request));
}
// Reports success without making a texture, since there is no device.
bool FakeTakeTexture(CSceneItem*, const SlidePhoto&) { return true; }
// The answers held back, handed over now.
void Answer()
{
    std::vector<SlidePhoto> answers;
    // Emptied before the answers are delivered: taking one may make the screen ask again, and that
    // new answer must go into Held rather than into the vector being walked.
    answers.swap(Held);
    for (SlidePhoto& photo : answers)
        TakeSlidePhoto(std::move(photo));
}

CFileItem Photo(const wchar_t* name, int width = 800, int height = 600)
{
    CFileItem entry;
    entry.path = std::wstring(L"C:\\photos\\") + name;
    entry.kind = FileKindJpeg;
    entry.imageWidth = width;
    entry.imageHeight = height;
    return entry;
}
CFileItem Folder(const wchar_t* name)
{
    // A folder differs from a photo only in its kind; its path and size look like a photo's, so
    // only a check of the kind can skip it.
    CFileItem entry = Photo(name);
    entry.kind = FileKindFolder;
    return entry;
}

int Count(const std::string& event)
{
    // Compares whole strings: "set 114 1000" is not counted for "set 114 10000".
    int n = 0;
    for (const std::string& e : Log)
        n += e == event;
    return n;
}
bool Logged(const std::string& event) { return Count(event) > 0; }

// The screen keeps its state in globals, so the fixture resets them around each test. A test first
// sets the effect, delay or start entry it needs, then calls Start, then drives the screen with
// frames, taps and ticks.
class SlideshowScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = Slideshow.platform;
        // Filled by position, so the order here must match the order of the members of Platform.
        Slideshow.platform = {FakeSetTimer, FakeKillTimer, FakePost, FakeCursor,
                             FakeSwitch,   FakeLoad,      FakeAsk,  FakeTakeTexture};
        CurrentScreen = ScreenSlideshow;
        // Id 22 is the one-second delay and effect 26 the cut, which ends in its first frame. With
        // these defaults a single Frames(1) after Start brings the show to rest with its delay
        // running.
        Slideshow.delayId = 22;
        Slideshow.effectId = 26;
        Handover.SlideshowReturnScreen = ScreenBrowse;
        // Most tests rely on this start at the second entry; those that need another one set it
        // before Start.
        CurrentEntry = 1;
        FileList.currentSlot = 0;
        // No entry in the page slot, so a start from the browse screen depends on CurrentEntry
        // alone unless a test fills the slot.
        PageItems[0].entryIndex = -1;
        Log.clear();
        Timers.clear();
        Asked.clear();
        Held.clear();
        HoldAnswers = false;
    }
    void TearDown() override
    {
        // Leave comes first, while the fakes are still installed and the entries still exist, so
        // whatever it calls lands in the fakes. Many tests have already left the screen
        // themselves, so Leave must tolerate a second call.
        Leave();
        Slideshow.platform = saved_;
        FileList.entries.clear();
    }
    // The first switch to the screen, with these entries.
    void Start(std::vector<CFileItem> entries)
    {
        // The list must be in place before Create, which looks up the first photo in it.
        // Afterwards that photo's arrival is still in progress until frames are run.
        FileList.entries = std::move(entries);
        Create();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            AdvanceTransition(0.015f);
    }
    // Runs frames until the change in progress has ended (and the next photo is preloaded).
    void FinishChange()
    {
        // The limit of 400 frames keeps a change that does not end from hanging the test. It is
        // well above the longest change here, the push with its 150 frames.
        for (int i = 0; i < 400 && (!CanStartTransition() || TransitionInProgress(Slideshow.transitions)); ++i)
            AdvanceTransition(0.015f);
        // One more frame, so that the work done at the end of a change has run even if the loop
        // stopped at once.
        AdvanceTransition(0.015f);
    }
    // Lets the toolbar and sub-menu moves arrive.
    void Settle()
    {
        // Twenty rounds of 0.1 make 2 seconds of movement, enough for the controls to come to
        // rest. Neither the timers nor the photo transition advance here, unlike in Wait.
        for (int round = 0; round < 20; ++round)
            for (CSceneItem& item : Slideshow.controlItems)
                if (item.draw)
                    item.Draw(0.1f);
    }
    // Lets time pass in steps of 100 ms: frames run, the controls move, and each running timer
    // ticks when its period is over.
    void Wait(UINT ms)
    {
        constexpr UINT Step = 100;
        // Time is rounded up to whole steps: Wait(6000) makes 60 of them, while Wait(250) would
        // make 3.
        for (UINT waited = 0; waited < ms; waited += Step) {
            // Seven frames of 0.015 s make 0.105 s, close to the 0.1 s of a step.
            Frames(7);
            for (CSceneItem& item : Slideshow.controlItems)
                if (item.draw)
                    item.Draw(Step / 1000.0f);
            // The due ids are collected first because a tick may set or kill timers, and changing
            // the map while walking it could invalidate the iterator.
            std::vector<UINT_PTR> due;
            for (auto& [id, timer] : Timers)
                if ((timer.elapsed += Step) >= timer.period)
                    due.push_back(id);
            for (const UINT_PTR id : due) {
                // An earlier tick in this step may have killed the timer. Indexing the map without
                // this check would create it again with a period of 0.
                if (Timers.count(id))
                    Timers[id].elapsed = 0;
                Tick(id);
            }
        }
    }
    // The wParam is 0, so a mouse move does not carry MK_LBUTTON; the screen has to remember by
    // itself that a press is in progress.
    static int Input(UINT message, int x, int y) { return HandleInput(nullptr, message, 0, MAKELPARAM(x, y)); }
    static void Tap(int x, int y)
    {
        Input(WM_LBUTTONDOWN, x, y);
        Input(WM_LBUTTONUP, x, y);
    }
    // Sends the message whether or not Timers holds the id, so a test can let a delay run out at
    // any moment, even in the middle of a change.
    static void Tick(UINT_PTR timer) { HandleInput(nullptr, WM_TIMER, timer, 0); }
    // Needs a hidden toolbar: with it shown, the same tap outside the controls would be a step
    // towards hiding it. The ASSERT leaves only this helper, so the calling test runs on after a
    // failure.
    void ShowToolbar()
    {
        Tap(500, 300);
        Settle();
        ASSERT_EQ(Slideshow.toolbarShown, 1);
    }

private:
    Platform saved_{};
};

TEST_F(SlideshowScreenTest, StartsAtTheEntryOfTheScreenThatStartedIt)
{
    // Entry 0 is a folder and the list has five entries. In the third row the selection 9 lies
    // past the end, so the slot's entry 4 is used; in the fifth the search begins at the folder 0
    // and moves on to 1.
    const struct {
        const char* what;
        int returnScreen, currentEntry, slotEntry, playEntry;
        int expected;
    } cases[] = {
        {"browse selection", ScreenBrowse, 2, 4, -1, 2},
        {"browse without selection: the page slot", ScreenBrowse, -1, 3, -1, 3},
        {"browse selection past the list", ScreenBrowse, 9, 4, -1, 4},
        {"the viewer's photo", ScreenViewer, 2, 4, 1, 1},
        {"a folder at the start is skipped", ScreenViewer, 2, 4, 0, 1},
        {"another screen searches from the first entry", ScreenAlbumBook, 2, 4, 3, 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        Handover.SlideshowReturnScreen = row.returnScreen;
        CurrentEntry = row.currentEntry;
        PageItems[0].entryIndex = row.slotEntry;
        ViewerShared.playEntry = row.playEntry;
        Start({Folder(L"sub"), Photo(L"a.jpg"), Photo(L"b.jpg"), Photo(L"c.jpg"), Photo(L"d.jpg")});
        Frames(1);
        EXPECT_EQ(Slideshow.currentPhoto.entryIndex, row.expected);
        Leave();
    }
}

TEST_F(SlideshowScreenTest, EachDelayStartsAfterTheChangeAndTheTickShowsTheNextPhoto)
{
    const struct {
        DWORD id;
        std::string timer;
    } cases[] = {{22, "set 114 1000"}, {23, "set 114 3000"}, {24, "set 114 5000"}, {25, "set 114 10000"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        Slideshow.delayId = row.id;
        Log.clear();
        // With the start at 1, the search for the next photo passes the broken entry 2 and finds
        // 3. From 3 it wraps to 0, passes the folder and comes back to 1.
        Start({Folder(L"sub"), Photo(L"a.jpg"), Photo(L"broken.jpg"), Photo(L"c.jpg")});
        EXPECT_FALSE(Logged(row.timer)) << "the delay waits for the first change to end";
        Frames(1);  // a cut ends in its first frame
        EXPECT_EQ(Count(row.timer), 1);
        EXPECT_EQ(Slideshow.preloadPhoto.entryIndex, 3) << "the broken photo is passed over";
        Frames(3);
        EXPECT_EQ(Count(row.timer), 1) << "the end of a change acts once";
        Tick(SlideshowDelayTimerId);
        EXPECT_TRUE(Logged("kill 114"));
        EXPECT_EQ(Slideshow.currentPhoto.entryIndex, 3);
        EXPECT_EQ(Slideshow.outgoingPhoto.entryIndex, 1);
        Frames(1);
        EXPECT_EQ(Count(row.timer), 2);
        EXPECT_EQ(Slideshow.preloadPhoto.entryIndex, 1) << "the search wraps past the folder";
        Leave();
    }
}

TEST_F(SlideshowScreenTest, ListsWithoutAPhotoToShowReportItOnce)
{
    // Three ways to have nothing: an empty list, no photos at all, and photos that all fail to
    // load.
    const std::vector<std::vector<CFileItem>> lists = {
        {},
        {Folder(L"one"), Folder(L"two")},
        {Folder(L"one"), Photo(L"broken1.jpg"), Photo(L"broken2.jpg")},
    };
    for (size_t i = 0; i < lists.size(); ++i) {
        SCOPED_TRACE(i);
        Log.clear();
        Start(lists[i]);
        // Several frames, because the report must not be repeated on each frame while the screen
        // stays open.
        Frames(5);
        EXPECT_EQ(Count("nothing to show"), 1);
        EXPECT_TRUE(Logged("kill 113"));
        EXPECT_TRUE(Logged("kill 114"));
        EXPECT_FALSE(Logged("set 114 1000"));
        Leave();
    }
}

TEST_F(SlideshowScreenTest, TheNextPhotoIsMadeInTheBackgroundAndADelayOverBeforeItWaitsForIt)
{
    // The first photo still appears at once, since it comes through FakeLoad and not through the
    // background loader. Only the photo after it is held back.
    HoldAnswers = true;
    CurrentEntry = 0;
    Start({Photo(L"a.jpg"), Folder(L"sub"), Photo(L"b.jpg"), Photo(L"c.jpg")});
    Frames(1);
    ASSERT_EQ(Asked.size(), 1u);
    std::vector<int> order;
    for (const SlideCandidate& candidate : Asked[0].candidates)
        order.push_back(candidate.entryIndex);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 0})) << "after the current photo, past the folder, wrapping";
    EXPECT_EQ(Asked[0].fitMode, FitHeight);
    Frames(3);
    EXPECT_EQ(Asked.size(), 1u) << "asked once a change";
    Log.clear();
    // The tick finds no photo ready, so the timer is kept and the wish to advance is remembered;
    // Answer then starts the change from within TakeSlidePhoto.
    Tick(SlideshowDelayTimerId);
    EXPECT_EQ(Slideshow.currentPhoto.entryIndex, 0) << "the delay ran out before the photo was made";
    EXPECT_FALSE(Logged("kill 114"));
    Answer();
    EXPECT_EQ(Slideshow.currentPhoto.entryIndex, 2) << "the change starts as the photo comes";
    EXPECT_TRUE(Logged("kill 114"));
}

TEST_F(SlideshowScreenTest, AnAnswerNoLongerAwaitedIsDroppedAndNoneToShowEndsTheShowOnce)
{
    HoldAnswers = true;
    CurrentEntry = 0;
    Start({Photo(L"a.jpg"), Photo(L"b.jpg"), Photo(L"c.jpg")});
    Frames(1);
    ShowToolbar();
    // The answer for the first request is still held, and it names a good photo. It must be
    // refused because of its ticket, not for want of a photo.
    Tap(1000, 300);  // the next arrow does not wait: the change looks for its photo itself
    EXPECT_EQ(Slideshow.currentPhoto.entryIndex, 1);
    Answer();
    EXPECT_EQ(Slideshow.preloaded, 0) << "the answer for the change before is dropped";

    // From here on each load and each new request fails, while the photo already on screen stays.
    // The next request, made as the current change ends, gets an answer without a photo.
    for (CFileItem& entry : FileList.entries)
        entry.path += L".broken";
    FinishChange();
    Log.clear();
    Answer();
    EXPECT_EQ(Count("nothing to show"), 1);
    EXPECT_TRUE(Logged("kill 113"));
    EXPECT_TRUE(Logged("kill 114"));
    // A late tick and more frames after the show has ended must not report it again.
    Tick(SlideshowDelayTimerId);
    Frames(3);
    EXPECT_EQ(Count("nothing to show"), 1);
}

TEST_F(SlideshowScreenTest, ItAnimatesOnlyWhileAChangeRuns)
{
    const struct {
        DWORD effectId;
        const char* what;
    } cases[] = {{26, "cut"}, {27, "push"}, {28, "iris"}, {29, "mosaic"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        Slideshow.effectId = row.effectId;
        Start({Photo(L"a.jpg"), Photo(L"b.jpg")});
        EXPECT_TRUE(Animating()) << "the first photo arrives";
        FinishChange();
        EXPECT_FALSE(Animating()) << "between changes nothing moves by itself";
        // Set directly instead of through the button, so that the toolbar stays hidden and the
        // pause alone holds the show back.
        Slideshow.paused = 1;
        Tick(SlideshowDelayTimerId);
        EXPECT_FALSE(Animating()) << "paused, the delay starts no change";
        Slideshow.paused = 0;
        Tick(SlideshowDelayTimerId);
        EXPECT_TRUE(Animating()) << "the next change";
        FinishChange();
        EXPECT_FALSE(Animating());
        Leave();
    }
}

// The search for the next photo wraps past the folder to the photo on screen, so the same entry is
// both current and outgoing.
TEST_F(SlideshowScreenTest, ASinglePhotoFollowsItself)
{
    Start({Folder(L"sub"), Photo(L"only.jpg")});
    Frames(1);
    EXPECT_EQ(Slideshow.currentPhoto.entryIndex, 1);
    EXPECT_EQ(Slideshow.preloadPhoto.entryIndex, 1);
    Tick(SlideshowDelayTimerId);
    EXPECT_EQ(Slideshow.currentPhoto.entryIndex, 1);
    EXPECT_EQ(Slideshow.outgoingPhoto.entryIndex, 1);
}

TEST_F(SlideshowScreenTest, ItsTimerSlotTakesTheToolbarAndDelayTimersAndNoOther)
{
    Start({Photo(L"a.jpg"), Photo(L"b.jpg")});
    Frames(1);
    const int shown = Slideshow.currentPhoto.entryIndex;
    const int next = Slideshow.preloadPhoto.entryIndex;
    // With two equal entries an advance could not be told from no advance, and the checks below
    // would prove nothing.
    ASSERT_NE(shown, next);
    // TakeTimer is called directly here, without passing through HandleInput as Tick does. Ids of
    // other timers must leave the show as it is.
    TakeTimer(AlbumBookTimerId, 0);
    TakeTimer(FrameTimerId, 0);
    EXPECT_EQ(Slideshow.currentPhoto.entryIndex, shown) << "not its timers";
    TakeTimer(SlideshowDelayTimerId, 0);
    EXPECT_EQ(Slideshow.currentPhoto.entryIndex, next) << "the delay ran out";

    FinishChange();
    ShowToolbar();
    // The toolbar's timer is ignored while the toolbar moves, so it must have arrived before its
    // tick can hide it.
    Settle();
    TakeTimer(AlbumBookTimerId, 0);
    EXPECT_EQ(Slideshow.toolbarShown, 1);
    TakeTimer(SlideshowToolbarTimerId, 0);
    EXPECT_EQ(Slideshow.toolbarShown, 0) << "the toolbar's time is over";
}

TEST_F(SlideshowScreenTest, ATapShowsTheToolbarForThreeSecondsAndSubMenusCloseFirst)
{
    Start({Photo(L"a.jpg"), Photo(L"b.jpg")});
    Frames(1);
    Log.clear();
    Tap(500, 300);
    EXPECT_EQ(Slideshow.toolbarShown, 1);
    EXPECT_EQ(Slideshow.mayAdvance, 0);
    EXPECT_TRUE(Logged("set 113 3000"));
    EXPECT_TRUE(Logged("cursor on"));
    // While the toolbar moves a timer waits for its next tick, but one tap on a button acts.
    Tick(SlideshowToolbarTimerId);
    EXPECT_EQ(Slideshow.toolbarShown, 1);
    Log.clear();
    // The button's centre: control 9 rests at (-190, -264), and counted from the point (512, 300)
    // with y upwards that gives 512 - 190 = 322 and 300 + 264 = 564.
    Tap(322, 564);
    EXPECT_EQ(Slideshow.paused, 1) << "one tap on pause while the toolbar slides in";
    Tap(322, 564);
    EXPECT_EQ(Slideshow.paused, 0);
    EXPECT_TRUE(Logged("set 113 3000")) << "the press restarts the toolbar's time";
    // Only after the toolbar has arrived does its timer's tick hide it; the tick sent during the
    // slide left it shown.
    Settle();
    Log.clear();
    Tick(SlideshowToolbarTimerId);
    EXPECT_EQ(Slideshow.toolbarShown, 0);
    EXPECT_EQ(Slideshow.mayAdvance, 1);
    EXPECT_TRUE(Logged("kill 113"));
    EXPECT_TRUE(Logged("cursor off"));

    Settle();
    ShowToolbar();
    Tap(492, 560);  // the delay button opens its sub-menu
    EXPECT_EQ(Slideshow.delayMenuShown, 1);
    Settle();
    Log.clear();
    // Hiding goes in steps: this tap closes only the sub-menu and sets a short timer of 500 ms,
    // whose tick then hides the toolbar.
    Tap(900, 300);  // a tap outside the controls: one hiding step
    EXPECT_EQ(Slideshow.delayMenuShown, 0);
    EXPECT_EQ(Slideshow.toolbarShown, 1);
    EXPECT_TRUE(Logged("set 113 500"));
    Settle();
    Tick(SlideshowToolbarTimerId);
    EXPECT_EQ(Slideshow.toolbarShown, 0);
}

TEST_F(SlideshowScreenTest, AfterAPressOnTheToolbarTheMenusCloseByThemselvesAndTheShowGoesOn)
{
    const struct {
        const char* what;
        POINT menuButton;  // {0, 0}: no sub-menu is opened first
        POINT press;
        POINT release;
    } cases[] = {
        {"an effect chosen", {577, 560}, {470, 470}, {470, 470}},
        {"a delay chosen", {492, 560}, {300, 470}, {300, 470}},
        {"a fit button", {0, 0}, {152, 560}, {152, 560}},
        {"a press slid off a button", {0, 0}, {407, 560}, {407, 300}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // The first row chooses another effect, which would otherwise carry over into the rows
        // after it.
        Slideshow.effectId = 26;
        // More photos than the changes that may come, so that the show does not come round.
        Start({Photo(L"a.jpg"), Photo(L"b.jpg"), Photo(L"c.jpg"), Photo(L"d.jpg"), Photo(L"e.jpg"),
               Photo(L"f.jpg")});
        Frames(1);
        ShowToolbar();
        if (row.menuButton.x != 0) {
            Tap(row.menuButton.x, row.menuButton.y);
            Settle();
        }
        Input(WM_LBUTTONDOWN, row.press.x, row.press.y);
        Input(WM_MOUSEMOVE, row.release.x, row.release.y);
        Input(WM_LBUTTONUP, row.release.x, row.release.y);
        // Read after the release, so only a change made while waiting counts.
        const int shown = Slideshow.currentPhoto.entryIndex;
        // Leaves room for the toolbar's 3000 ms, a further 500 ms step when a sub-menu is open,
        // and then at least one delay of 1000 ms with its change.
        Wait(6000);
        EXPECT_EQ(Slideshow.delayMenuShown + Slideshow.effectMenuShown, 0);
        EXPECT_EQ(Slideshow.toolbarShown, 0);
        EXPECT_EQ(Slideshow.paused, 0);
        EXPECT_NE(Slideshow.currentPhoto.entryIndex, shown) << "the show goes on";
        Leave();
        // The map outlives the row; a timer left in it would tick during the next row's Wait.
        Timers.clear();
    }
}

TEST_F(SlideshowScreenTest, SwipesChangeThePhotoOnlyWhilePausedAndOnlyWhenWideEnough)
{
    // A swipe needs more than 150 pixels sideways and more movement across than down. From x 600,
    // a dx of -151 ends at 449 and goes on to entry 2, while -150 stays at 1 and its release
    // counts as a tap that shows the toolbar.
    const struct {
        const char* what;
        bool paused;
        int dx, dy;
        int expected;  // the entry shown afterwards; 1 is where the show stands
    } cases[] = {
        {"left swipe goes forward", true, -151, 0, 2},
        {"right swipe goes back", true, 151, 10, 0},
        {"150 pixels is not a swipe", true, -150, 0, 1},
        {"more vertical than horizontal", true, -200, 201, 1},
        {"while playing", false, -300, 0, 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        CurrentEntry = 1;
        Start({Photo(L"a.jpg"), Photo(L"b.jpg"), Photo(L"c.jpg")});
        Frames(1);
        // Pausing with the button would need the toolbar shown, and the check on toolbarShown
        // depends on it being hidden before the gesture.
        Slideshow.paused = row.paused ? 1 : 0;
        Input(WM_LBUTTONDOWN, 600, 300);
        Input(WM_MOUSEMOVE, 600 + row.dx, 300 + row.dy);
        Input(WM_LBUTTONUP, 600 + row.dx, 300 + row.dy);
        EXPECT_EQ(Slideshow.currentPhoto.entryIndex, row.expected);
        EXPECT_EQ(Slideshow.toolbarShown, row.expected == 1 ? 1 : 0) << "a swipe's release is no tap";
        Leave();
    }
}

TEST_F(SlideshowScreenTest, PauseButtonTogglesItsLookAndStopsTheDelay)
{
    Start({Photo(L"a.jpg"), Photo(L"b.jpg"), Photo(L"c.jpg")});
    Frames(1);
    ShowToolbar();
    Input(WM_LBUTTONDOWN, 322, 560);
    // The button is drawn by several items of which one is visible at a time: 9 while playing, 17
    // while pressed, 13 once paused.
    EXPECT_TRUE(Slideshow.controlItems[17].visible);
    EXPECT_FALSE(Slideshow.controlItems[9].visible);
    Input(WM_LBUTTONUP, 322, 560);
    EXPECT_EQ(Slideshow.paused, 1);
    EXPECT_TRUE(Slideshow.controlItems[13].visible);
    for (int item : {9, 17, 21})
        EXPECT_FALSE(Slideshow.controlItems[item].visible) << item;
    // Showing the toolbar has cleared this flag, which alone would hold the show back. Setting it
    // again leaves the pause as the only reason why the tick does nothing.
    Slideshow.mayAdvance = 1;
    Tick(SlideshowDelayTimerId);
    EXPECT_EQ(Slideshow.currentPhoto.entryIndex, 1) << "paused";
    Tap(322, 560);
    EXPECT_EQ(Slideshow.paused, 0);
    EXPECT_TRUE(Slideshow.controlItems[9].visible);
    EXPECT_FALSE(Slideshow.controlItems[13].visible);
}

// The menu is opened once and stays open, so the four choices follow each other without reopening
// it. A choice restarts the delay at once instead of waiting for the next change to end.
TEST_F(SlideshowScreenTest, ADelayItemRestartsTheTimerAtOnceAndTheFirstOverlappingItemWins)
{
    Start({Photo(L"a.jpg"), Photo(L"b.jpg")});
    Frames(1);
    ShowToolbar();
    Tap(492, 560);
    Settle();
    const struct {
        int x;
        DWORD id;
        std::string timer;
    } cases[] = {{530, 24, "set 114 5000"}, {485, 23, "set 114 3000"}, {300, 22, "set 114 1000"},
                 {650, 25, "set 114 10000"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.x);
        Log.clear();
        Tap(row.x, 470);
        EXPECT_EQ(Slideshow.delayId, row.id);
        // Fatal, because the lines below index the log. The order matters too: both timers are
        // stopped before either is set again.
        ASSERT_EQ(Log.size(), 4u);
        EXPECT_EQ(Log[0], "kill 113");
        EXPECT_EQ(Log[1], "kill 114");
        EXPECT_EQ(Log[2], row.timer);
        EXPECT_EQ(Log[3], "set 113 3000") << "the menus hide again later";
        EXPECT_EQ(Slideshow.delayMenuShown, 1) << "the menu stays open";
    }
    Tap(577, 560);  // the effect button closes the delay menu and opens its own
    // The tap closes one menu and opens the other; the effect items must have arrived before the
    // next tap can be aimed at them.
    Settle();
    EXPECT_EQ(Slideshow.delayMenuShown, 0);
    EXPECT_EQ(Slideshow.effectMenuShown, 1);
    Tap(680, 470);
    EXPECT_EQ(Slideshow.effectId, 29u);
}

TEST_F(SlideshowScreenTest, FitButtonsFollowTheModeAndTheDisabledOneIgnoresAPress)
{
    const struct {
        int mode;
        bool wide;
        // One look for each of the three fit buttons. The button of the current mode has look 2,
        // one that is disabled has 0 and the rest have 1: mode 4 with a photo that is not wide
        // gives 1, 2, 1.
        std::array<int, 3> looks;
    } table[] = {
        {3, true, {2, 0, 1}}, {3, false, {2, 1, 0}}, {4, true, {0, 2, 1}},
        {4, false, {1, 2, 1}}, {5, true, {1, 1, 2}}, {5, false, {0, 1, 2}},
    };
    for (const auto& row : table)
        EXPECT_EQ(FitButtonLooks(row.mode, row.wide), row.looks) << row.mode << " " << row.wide;

    CurrentEntry = 0;
    Start({Photo(L"tall.jpg", 600, 900), Photo(L"wide.jpg", 2000, 600)});
    Frames(1);
    ShowToolbar();
    EXPECT_TRUE(Slideshow.controlItems[31].visible) << "a tall photo at fit height disables the whole-photo button";
    // The press lands on a disabled button, so neither the mode nor the button's look may change.
    Tap(67, 560);
    EXPECT_EQ(Slideshow.fitMode, FitHeight);
    EXPECT_FALSE(Slideshow.controlItems[14].visible);
    Tap(152, 560);
    EXPECT_EQ(Slideshow.fitMode, FitWidth);
    // Guards the call to back() below, which is undefined on an empty vector.
    ASSERT_FALSE(Asked.empty());
    EXPECT_EQ(Asked.back().fitMode, FitWidth) << "the next photo is made again in the new mode";
    // The tall photo at fit width matches the row {1, 2, 1} of the table: items 6 and 8 are the
    // outer buttons' plain looks and 15 is the middle button's selected look.
    const int visible[] = {6, 15, 8};
    for (int item : visible)
        EXPECT_TRUE(Slideshow.controlItems[item].visible) << item;
}

TEST_F(SlideshowScreenTest, DraggingOffAButtonRestoresItsLookAndCancelsIt)
{
    Start({Photo(L"a.jpg"), Photo(L"b.jpg")});
    Frames(1);
    ShowToolbar();
    Input(WM_LBUTTONDOWN, 407, 560);
    EXPECT_TRUE(Slideshow.controlItems[18].visible);
    Input(WM_MOUSEMOVE, 407, 300);
    EXPECT_TRUE(Slideshow.controlItems[10].visible);
    EXPECT_FALSE(Slideshow.controlItems[18].visible);
    // Sliding back onto the button before the release must not revive the press that was cancelled
    // when the pointer left it.
    Input(WM_MOUSEMOVE, 407, 560);
    Input(WM_LBUTTONUP, 407, 560);
    EXPECT_FALSE(Logged("switch 0"));
}

TEST_F(SlideshowScreenTest, CloseHidesOpenMenusAtOnceAndReturnsToTheStartingScreen)
{
    for (const int returnScreen : {ScreenBrowse, ScreenViewer}) {
        SCOPED_TRACE(returnScreen);
        Handover.SlideshowReturnScreen = returnScreen;
        // Set to a known value first: closing may change it only when the show returns to the
        // viewer, and the browse row shows that it is left alone.
        Handover.ViewerReturnCode = ViewerCameFrom::Browse;
        Start({Photo(L"a.jpg"), Photo(L"b.jpg")});
        Frames(1);
        ShowToolbar();
        Tap(492, 560);
        Settle();
        Log.clear();
        Tap(407, 560);
        EXPECT_EQ(Slideshow.delayMenuShown, 0);
        // A moving control holds two keys, its start and its target, while one key means that it
        // is at rest. The menu must not be left sliding while the screen changes.
        EXPECT_EQ(Slideshow.controlItems[DelayMenu].keys.size(), 1u) << "put away without a move";
        EXPECT_TRUE(Logged("kill 113"));
        EXPECT_TRUE(Logged("kill 114"));
        EXPECT_TRUE(Logged("switch " + std::to_string(returnScreen)));
        EXPECT_EQ(Handover.ViewerReturnCode,
                  returnScreen == ScreenViewer ? ViewerCameFrom::Slideshow : ViewerCameFrom::Browse);
        Leave();
    }
}

TEST_F(SlideshowScreenTest, PushMovesBothPhotosAcrossIn150Frames)
{
    Slideshow.effectId = 27;
    CurrentEntry = 1;
    Start({Photo(L"a.jpg"), Photo(L"b.jpg"), Photo(L"c.jpg")});
    // Gives the x drawn at this moment: between the two keys in proportion to the elapsed time
    // while moving, or the single key's x at rest.
    const auto x = [](const CSceneItem& item) {
        return item.keys.size() > 1 ? BlendTransforms(item.keys[0].transform, item.keys[1].transform,
                                                      item.elapsed / item.duration)
                                          .x
                                    : item.keys[0].transform.x;
    };
    EXPECT_FLOAT_EQ(x(Slideshow.currentPhoto), 1024.0f) << "forward: the new photo comes from the right";
    EXPECT_FLOAT_EQ(x(Slideshow.outgoingPhoto), 0.0f);
    Frames(75);
    // Half of 150 frames covers half of 1024 pixels. The tolerance of 8 is a little more than one
    // frame's travel, 1024 / 150 or about 6.8.
    EXPECT_NEAR(x(Slideshow.currentPhoto), 512.0f, 8.0f);
    EXPECT_NEAR(x(Slideshow.outgoingPhoto), -512.0f, 8.0f);
    EXPECT_FALSE(CanStartTransition());
    // Now 148 frames have run, just short of the end; the four after them make 152 and pass it.
    // The margin on both sides keeps rounding in the summed times from deciding the result.
    Frames(73);
    EXPECT_FALSE(CanStartTransition());
    Frames(4);
    EXPECT_TRUE(CanStartTransition());
    EXPECT_FLOAT_EQ(x(Slideshow.currentPhoto), 0.0f);

    // Backward: the arrow on the left.
    FinishChange();
    ShowToolbar();
    Tap(20, 300);
    EXPECT_EQ(Slideshow.currentPhoto.entryIndex, 0);
    EXPECT_FLOAT_EQ(x(Slideshow.currentPhoto), -1024.0f);
    // The last key is the target: going backward, the old photo leaves to the right as the new one
    // comes in from the left.
    EXPECT_FLOAT_EQ(Slideshow.outgoingPhoto.keys.back().transform.x, 1024.0f);
}

TEST_F(SlideshowScreenTest, IrisDraws64DiscsAndMosaic100FramesOfTiles)
{
    const struct {
        DWORD effect;
        int framesDrawing;
    } cases[] = {{28, 64}, {29, 100}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.effect);
        Slideshow.effectId = row.effect;
        Log.clear();
        Start({Photo(L"a.jpg"), Photo(L"b.jpg"), Photo(L"c.jpg")});
        Frames(row.framesDrawing / 2);
        // One disc a frame gives 32 after half of the 64 frames; four tiles a frame give 200 after
        // half of the 100.
        if (row.effect == 28)
            EXPECT_EQ(Slideshow.irisCounter, 32);
        else
            EXPECT_EQ(Slideshow.tilesShown, 200);
        EXPECT_FALSE(CanStartTransition());
        Frames(row.framesDrawing - row.framesDrawing / 2);
        EXPECT_FALSE(CanStartTransition()) << "the last frame of pieces";
        EXPECT_FALSE(Logged("set 114 1000"));
        // The frame that draws the last pieces does not yet end the change; the one after it does,
        // and only then does the delay start.
        Frames(1);
        EXPECT_TRUE(CanStartTransition());
        EXPECT_TRUE(Logged("set 114 1000"));
        Leave();
    }
}

TEST_F(SlideshowScreenTest, ADelayTickDuringAChangeKeepsTheTimerSoTheShowGoesOn)
{
    Slideshow.effectId = 28;
    Start({Photo(L"a.jpg"), Photo(L"b.jpg"), Photo(L"c.jpg")});
    Frames(10);
    Log.clear();
    // The tick comes ten frames into an iris of 64. Were the timer killed here without a change
    // being started, nothing would bring the next photo.
    Tick(SlideshowDelayTimerId);
    EXPECT_FALSE(Logged("kill 114"));
    EXPECT_EQ(Slideshow.currentPhoto.entryIndex, 1);
    FinishChange();
    Tick(SlideshowDelayTimerId);
    EXPECT_TRUE(Logged("kill 114"));
    EXPECT_EQ(Slideshow.currentPhoto.entryIndex, 2);
}

TEST_F(SlideshowScreenTest, RandomPicksEveryEffectInASeededSequenceAndKeepsTheSetting)
{
    Slideshow.effectId = 30;
    const auto run = [this](unsigned seed) {
        Start({Photo(L"a.jpg"), Photo(L"b.jpg"), Photo(L"c.jpg")});
        // Seeded after Start, because the first photo's arrival may already draw an effect. The
        // twelve recorded kinds then depend on the seed alone.
        SeedSlideshowRandom(seed);
        std::vector<int> kinds;
        for (int change = 0; change < 12; ++change) {
            FinishChange();
            Tick(SlideshowDelayTimerId);
            // Read right after the tick, which starts the change and so picks its effect.
            kinds.push_back(Slideshow.kind);
        }
        Leave();
        return kinds;
    };
    const std::vector<int> first = run(2024);
    // Twelve changes with this seed are enough for all four effects to turn up; another seed might
    // need more of them.
    EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 4u);
    EXPECT_EQ(run(2024), first);
    EXPECT_EQ(Slideshow.effectId, 30u);
}

// These functions work from their arguments alone, so the test needs neither the fixture nor the
// fake platform.
TEST(SlideshowScreenLayout, ControlTransformsAndStartEntries)
{
    const struct {
        // The arrows hide sideways by 53, from -487 to -540 and from 485 to 538, while the toolbar
        // and its buttons drop by 71, from -264 to -335. The values compare exactly because no
        // rounding separates them from the literals.
        int control;
        float shownX, shownY, hiddenX, hiddenY, hiddenScale;
    } cases[] = {
        {ArrowPrevious, -487, 2, -540, 2, 0.0625f},
        {ArrowNext, 485, 2, 538, 2, 0.0625f},
        {ToolbarBackground, -1, -264, -1, -335, 0.0625f},
        {9, -190, -264, -190, -335, 0.0625f},
        {DelayMenu, -30, -181, -30, -346, 0.1f},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.control);
        const ControlTransforms t = ControlTransformsFor(row.control);
        EXPECT_EQ(t.shown.x, row.shownX);
        EXPECT_EQ(t.shown.y, row.shownY);
        EXPECT_EQ(t.hidden.x, row.hiddenX);
        EXPECT_EQ(t.hidden.y, row.hiddenY);
        EXPECT_EQ(t.hidden.sx, row.hiddenScale);
        EXPECT_EQ(t.shown.z, 300.0f);
    }
    // The result is the entry before the wanted one, since the search begins by stepping forward:
    // for entry 0 of 5 that is 4, which wraps to 0. Without a selection, or with an empty list, it
    // is -1.
    EXPECT_EQ(StartSearchEntry(ScreenBrowse, 0, -1, -1, 5), 4);
    EXPECT_EQ(StartSearchEntry(ScreenBrowse, -1, -1, -1, 5), -1);
    EXPECT_EQ(StartSearchEntry(ScreenViewer, 0, 0, 3, 0), -1);
    // Id 21 is not one of the delay items 22 to 25, so the delay passed in is kept.
    EXPECT_EQ(DelayMsFor(21, 3000), 3000u);
    // The limit itself does not count as wide: at a height of 600, a width of 1024 is not wide and
    // 1025 is.
    EXPECT_TRUE(IsWidePhoto(1025, 600));
    EXPECT_FALSE(IsWidePhoto(1024, 600));
}

}  // namespace
