// The album editor's title bar: its hit tests and presses, the save question's decisions, the
// save-as name rule, and the real dialog over a test editor window, drawn, pressed and clicked,
// with the message box and the busy pop-up replaced by recorders.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "album/album_editor.h"
#include "album/album_file.h"
#include "album/album_save_as.h"
#include "album/album_test_support.h"
#include "album/editor_buttons.h"
#include "album/editor_title_bar.h"
#include "album/title_bar_input.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"
#include "support/temp_folder.h"

using namespace albumtest;
namespace tb = TitleBar;

namespace {

// Cuts each wide character down to one byte, so only plain ASCII survives. That is enough here
// because the result goes into failure messages and is never compared.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Integer division rounds an odd sum, so the result can lie half a pixel off the true middle. That
// does not matter for hit tests on buttons this large.
POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace

// ---- Presses -----------------------------------------------------------------------------

TEST(TitleBarInput, PressesMovesAndReleasesActAsTheButtonsPromise)
{
    constexpr POINT Nowhere{700, 20};  // between the tabs and the launcher
    // One press from start to end: down, then the moves, then perhaps the pointer leaving, then
    // up. The two flags in rules are delete mode first and the open busy pop-up second, so {false,
    // true} is a press while the pop-up is up.
    struct Row {
        const char* what;
        POINT down;
        TitleBarPressRules rules;
        // Expected both as the return value of PressTitleBar and as anythingPressed straight
        // afterwards, so a refused press must leave the state at rest.
        bool takesPress;
        std::vector<POINT> moves;
        bool leave;
        POINT up;
        TitleBarAction action;
        // The index of the menu button that acted, for example 0 for New and 5 for Print, or -1
        // when the action is not Menu.
        int menu;
    };
    const POINT newButton = Centre(tb::ButtonRects[tb::MenuNew]);
    const POINT save = Centre(tb::ButtonRects[tb::MenuSave]);
    const POINT print = Centre(tb::ButtonRects[tb::MenuPrint]);
    const POINT close = Centre(tb::ButtonRects[tb::Close]);
    const POINT viewer = Centre(tb::TabRects[tb::ViewerTab]);
    const POINT upload = Centre(tb::TabRects[tb::UploadTab]);
    // Menu buttons and the close button differ on purpose. Print released at Nowhere without a
    // move in between still acts, while close released there does nothing. What cancels a menu
    // button is a move that leaves it, and coming back does not revive it.
    const Row rows[] = {
        {"New pressed and released on it", newButton, {}, true, {}, false, newButton, TitleBarAction::Menu, 0},
        {"Print released elsewhere still acts", print, {}, true, {}, false, Nowhere, TitleBarAction::Menu, 5},
        {"a menu button slid off and back on does nothing", newButton, {}, true, {Nowhere, newButton}, false,
         newButton, TitleBarAction::None, -1},
        {"Save is refused while the busy pop-up is open", save, {false, true}, false, {}, false, save,
         TitleBarAction::None, -1},
        {"Print is not refused while the busy pop-up is open", print, {false, true}, true, {}, false, print,
         TitleBarAction::Menu, 5},
        {"no menu button in delete mode", newButton, {true, false}, false, {}, false, newButton,
         TitleBarAction::None, -1},
        {"close works in delete mode", close, {true, false}, true, {}, false, close, TitleBarAction::Close, -1},
        {"the viewer tab works in delete mode", viewer, {true, false}, true, {}, false, viewer,
         TitleBarAction::ViewerTab, -1},
        {"close released off it does nothing", close, {}, true, {}, false, Nowhere, TitleBarAction::None, -1},
        {"minimise", Centre(tb::ButtonRects[tb::Minimize]), {}, true, {}, false,
         Centre(tb::ButtonRects[tb::Minimize]), TitleBarAction::Minimize, -1},
        {"launcher", POINT{806, 38}, {}, true, {}, false, POINT{860, 1}, TitleBarAction::Launcher, -1},
        {"below the launcher is nothing", POINT{830, 40}, {}, false, {}, false, POINT{830, 40},
         TitleBarAction::None, -1},
        {"upload tab", upload, {}, true, {}, false, upload, TitleBarAction::UploadTab, -1},
        {"a tab the pointer left gives the selection back", upload, {}, true, {}, true, upload,
         TitleBarAction::None, -1},
        {"the pixel both tabs share is the viewer tab's", POINT{283, 10}, {}, true, {}, false, POINT{283, 10},
         TitleBarAction::ViewerTab, -1},
        {"the editor's own tab takes no press", Centre(tb::TabRects[tb::EditorTab]), {}, false, {}, false,
         Centre(tb::TabRects[tb::EditorTab]), TitleBarAction::None, -1},
        {"the gap between New and Open", POINT{139, 70}, {}, false, {}, false, POINT{139, 70},
         TitleBarAction::None, -1},
        {"the caption", POINT{40, 20}, {}, false, {}, false, POINT{40, 20}, TitleBarAction::None, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh state for each row, so a tab selection or a press left by one row cannot help or
        // spoil the next.
        TitleBarPressState state;
        EXPECT_EQ(PressTitleBar(state, row.down, row.rules), row.takesPress);
        EXPECT_EQ(state.anythingPressed, row.takesPress);
        for (const POINT move : row.moves)
            MoveOnTitleBar(state, move);
        if (row.leave) {
            EXPECT_TRUE(LeaveTitleBar(state));
        }
        // A slide off or a leave has already ended the press, so there is nothing to release. The
        // default TitleBarRelease then stands for "no action", with menu -1, which is what those
        // rows expect.
        const TitleBarRelease release =
            state.anythingPressed ? ReleaseTitleBar(state, row.up) : TitleBarRelease{};
        EXPECT_EQ(static_cast<int>(release.action), static_cast<int>(row.action));
        EXPECT_EQ(release.menu, row.menu);
        // However the press ended, nothing may stay pressed, or the next drawing would show a
        // button held down with no mouse button behind it.
        for (int button = 0; button < tb::ButtonCount; ++button)
            EXPECT_FALSE(state.pressed[button]) << "button " << button << " still pressed";
        EXPECT_EQ(state.pressedMenu, -1);
        EXPECT_FALSE(state.anythingPressed);
        // Pressing a side tab takes the selection away from the editor's tab. It stays away only
        // when the release really leads to the viewer or the upload tab. The row where the pointer
        // leaves the upload tab expects the selection back on tab 1.
        const bool sideTabActs = row.action == TitleBarAction::ViewerTab || row.action == TitleBarAction::UploadTab;
        EXPECT_EQ(state.tabSelected[tb::EditorTab], !sideTabActs) << "tab 1 is selected at rest";
    }
}

TEST(TitleBarInput, APressedMenuButtonIsTheOneDrawnPressedUntilThePointerLeavesIt)
{
    TitleBarPressState state;
    const POINT open = Centre(tb::ButtonRects[tb::MenuOpen]);
    ASSERT_TRUE(PressTitleBar(state, open, {}));
    EXPECT_EQ(state.pressedMenu, tb::MenuOpen);
    // MoveOnTitleBar returns whether the state changed. The button is 139 wide, so 30 pixels right
    // of its centre is still inside and the press goes on.
    EXPECT_FALSE(MoveOnTitleBar(state, POINT{open.x + 30, open.y})) << "a move inside changes nothing";
    // Sliding onto a neighbour releases Open but does not press Save, so pressedMenu goes to -1
    // and not to the new button.
    EXPECT_TRUE(MoveOnTitleBar(state, Centre(tb::ButtonRects[tb::MenuSave])));
    EXPECT_EQ(state.pressedMenu, -1);
    EXPECT_FALSE(state.anythingPressed);

    ASSERT_TRUE(PressTitleBar(state, Centre(tb::ButtonRects[tb::Close]), {}));
    EXPECT_TRUE(LeaveTitleBar(state));
    EXPECT_FALSE(state.pressed[tb::Close]);
    // The first leave already cleared the press, so a second one reports no change.
    EXPECT_FALSE(LeaveTitleBar(state)) << "nothing left to release";
}

TEST(TitleBarInput, MenuCaptionsShrinkWhenIconAndTextDoNotFit)
{
    // The caption is measured at both font sizes, and the layout picks one. Icon and caption are
    // centred together: 40 + 50 = 90 leaves 49 of 139, so the icon starts at 24 and the caption at
    // 64. At 18 a caption of 100 would need 140, so size 15 is taken: 40 + 80 = 120 puts the icon
    // at 9. At 200 / 150 even the small size does not fit, so the icon starts at 0 and the caption
    // ends at 139.
    struct Row {
        int width18, width15;
        float size;
        RECT icon, caption;
    };
    // The icons are 40 x 52 in a 139 x 54 button.
    const Row rows[] = {
        {50, 40, 18, {24, 1, 64, 53}, {64, 0, 114, 54}},
        {99, 80, 18, {0, 1, 40, 53}, {40, 0, 139, 54}},     // exactly the button's width
        {100, 80, 15, {9, 1, 49, 53}, {49, 0, 129, 54}},
        {200, 150, 15, {0, 1, 40, 53}, {40, 0, 139, 54}},   // still too wide: cut at the edge
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "caption " << row.width18 << " / " << row.width15);
        const CaptionLayout layout = MenuButtonLayout(40, 52, row.width18, row.width15);
        EXPECT_EQ(layout.size, row.size);
        EXPECT_TRUE(EqualRect(&layout.icon, &row.icon)) << layout.icon.left << ", " << layout.icon.top;
        EXPECT_TRUE(EqualRect(&layout.caption, &row.caption)) << layout.caption.left << ", " << layout.caption.right;
    }
}

// ---- The save question -------------------------------------------------------------------

TEST(TitleBarSaveQuestion, AnswersDecideWhetherTheCommandGoesOn)
{
    using Outcome = SaveQuestionOutcome;
    // The first three flags decide whether the question is asked. The answer and saved matter only
    // after that: 7 is yes, 8 is no and 9 is cancel, and another number such as 3 counts as no
    // valid answer and stops the command.
    struct Row {
        const char* what;
        bool modified, hasFile, written;
        int answer;
        bool saved;
        bool asks;
        Outcome outcome;
    };
    // An album can need saving without being modified: one that has no file yet but was written
    // into the work folder is asked about too, since its content would otherwise be lost.
    const Row rows[] = {
        {"an unchanged album is left without a question", false, true, false, 0, false, false, Outcome::GoOn},
        {"a new album nothing was done to", false, false, false, 0, false, false, Outcome::GoOn},
        {"a never-saved album the book view wrote into the work folder", false, false, true, 9, false, true,
         Outcome::Stop},
        {"cancel stops", true, true, false, 9, false, true, Outcome::Stop},
        {"no goes on without saving", true, true, false, 8, false, true, Outcome::GoOn},
        {"yes saves, and a saved album goes on", true, true, false, 7, true, true, Outcome::GoOn},
        {"yes with a failed save stops", true, true, false, 7, false, true, Outcome::Stop},
        {"yes on an album without a file opens the save-as screen", true, false, false, 7, false, true,
         Outcome::SaveAsScreen},
        {"a box that could not open stops", true, true, false, 3, false, true, Outcome::Stop},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const bool asks = AlbumHasUnsavedWork(row.modified, row.hasFile, row.written);
        EXPECT_EQ(asks, row.asks);
        // Without a question there is no answer to turn into a step, so the row ends here.
        if (!asks)
            continue;
        // The decision comes in two stages because the save runs between them. The answer and
        // hasFile give the step, then the step and the save's success give the outcome. Answer 7
        // with a file leads to GoOn or Stop depending on saved, while 7 without a file leads to
        // SaveAsScreen.
        const SaveAnswerStep step = StepForSaveAnswer(row.answer, row.hasFile);
        EXPECT_EQ(static_cast<int>(OutcomeOfSaveStep(step, row.saved)), static_cast<int>(row.outcome));
    }
    // The first argument says that the command goes on after the save, the second that the save
    // worked. Only a success on the way to something else closes at once.
    EXPECT_TRUE(KeepSaveResultOnScreen(false, true));
    EXPECT_FALSE(KeepSaveResultOnScreen(true, true));
    EXPECT_TRUE(KeepSaveResultOnScreen(true, false)) << "a failure stays on screen";
}

TEST(TitleBarSaveQuestion, TheTabsNameIsPutInWithoutFormatting)
{
    // The language's question, and what the box shows for the tab "Viewer".
    const std::pair<const wchar_t*, const wchar_t*> questions[] = {
        {L"Save your changes before going to %s?", L"Save your changes before going to Viewer?"},
        {L"%s: save first?", L"Viewer: save first?"},
        {L"100% sure? %d %s %n %s", L"100% sure? %d Viewer %n %s"},
        {L"Save your changes?", L"Save your changes?"},
        {L"%", L"%"},
        {L"", L""},
    };
    // Only the first %s is replaced, and every other percent sign stays as it is. A printf-style
    // call would take %d and %n in a translated text as orders to read arguments that were not
    // passed.
    for (const auto& [question, shown] : questions)
        EXPECT_EQ(QuestionNamingTab(question, L"Viewer"), shown) << Narrow(question);
}

// ---- The save-as name ----------------------------------------------------------------------

TEST(AlbumSaveAsName, GetsTheAlbumExtensionOnlyOnItsFileName)
{
    // Ten characters long, so the longest name below has 257 - 6 - 10 = 241 characters.
    const std::wstring folder = L"C:\\Albums\\";
    // Long names: with 6 characters of ".album" the path reaches 257, the longest taken, or 258.
    const std::wstring longest(257 - 6 - folder.size(), L'a');
    const std::wstring tooLong = longest + L"a";
    // An empty expected value means that the name is refused, and no path is made up in its place.
    struct Row {
        std::wstring chosen;
        std::optional<std::wstring> expected;
    };
    // The limit counts the finished path, not the chosen one. The longest name with ".jpg" has 255
    // characters and becomes 257 with ".album", which is taken. One letter more gives 256 chosen
    // but 258 finished, which is refused. Dots are looked for only behind the last slash of either
    // kind, so "My.Albums" keeps its name, and an extension that already matches keeps its
    // capitals.
    const Row rows[] = {
        {L"C:\\Albums\\Trip", L"C:\\Albums\\Trip.album"},
        {L"C:\\Albums\\Trip.jpg", L"C:\\Albums\\Trip.album"},
        {L"C:\\Albums\\Trip.ALBUM", L"C:\\Albums\\Trip.ALBUM"},
        {L"C:\\Albums\\Trip.Album", L"C:\\Albums\\Trip.Album"},
        {L"C:\\Albums\\Trip.albums", L"C:\\Albums\\Trip.album"},
        {L"C:\\Albums\\Trip.", L"C:\\Albums\\Trip.album"},
        {L"C:\\Albums\\Trip.tar.gz", L"C:\\Albums\\Trip.tar.album"},
        {L"C:\\My.Albums\\Trip", L"C:\\My.Albums\\Trip.album"},
        {L"C:\\My.Albums/Trip", L"C:\\My.Albums/Trip.album"},
        {L"Trip", L"Trip.album"},
        {L"C:\\Albums\\", std::nullopt},
        {L"", std::nullopt},
        {folder + longest, folder + longest + L".album"},
        {folder + tooLong, std::nullopt},
        {folder + longest + L".jpg", folder + longest + L".album"},
        {folder + tooLong + L".jpg", std::nullopt},
        {folder + longest + L".album", folder + longest + L".album"},
        {folder + tooLong + L".album", std::nullopt},
        {folder + std::wstring(400, L'b'), std::nullopt},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        // The long rows would flood the trace, so it shows the row number and the first 40
        // characters.
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << Narrow(row.chosen.substr(0, 40)));
        const std::optional<std::wstring> target = AlbumSaveAsTarget(row.chosen);
        // Must come before the dereference below, because both optionals have to hold a value
        // there.
        ASSERT_EQ(target.has_value(), row.expected.has_value());
        if (target) {
            EXPECT_EQ(*target, *row.expected);
        }
    }
}

// ---- With an album, a language and the skins -------------------------------------------------

namespace {

// What the title bar did to the world: the boxes it showed, the busy pop-up's texts, the
// launcher starts, and the commands and closes its main and editor windows received.
struct Record {
    std::vector<std::wstring> boxes;
    std::vector<int> boxTypes;
    // Index n answers box n. In the row where the file has gone, the first box gets the one listed
    // answer, and the "not found" box after it gets the third button.
    std::vector<int> answers;  // given in turn; 9 once they run out
    std::vector<std::wstring> busy;
    std::vector<std::pair<std::wstring, bool>> finished;  // text, kept on screen
    // The argument of each launcher start in order: false when switching to the launcher, true
    // when stopping it.
    std::vector<bool> launcherStops;
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    int closes = 0;
};
// Points to the running test's record from SetUp to TearDown. The window procedure and the
// recorders get no context argument, so they reach the record through this. It is null between
// tests, and the window procedure then falls back to default handling.
Record* Seen = nullptr;

int RecordBox(const wchar_t* text, HWND, int type)
{
    Seen->boxes.push_back(text);
    Seen->boxTypes.push_back(type);
    const size_t asked = Seen->boxes.size() - 1;
    // The index is that of the box just added. Running out of answers means cancel, so an
    // unexpected question stops the command instead of letting it go on unnoticed.
    return asked < Seen->answers.size() ? Seen->answers[asked] : MessageBoxThirdButton;
}

LRESULT CALLBACK RecordingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The main and the editor window share this procedure and one list, so a recorded command does
    // not tell which window received it. Tests tell commands apart by wParam and lParam.
    if (Seen && message == WM_COMMAND) {
        Seen->commands.emplace_back(wParam, lParam);
        return 0;
    }
    // Counted and swallowed. DefWindowProcW would destroy the window, but the fixture owns it and
    // the following rows still need it.
    if (Seen && message == WM_CLOSE) {
        ++Seen->closes;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Runs what the title bar posted (the editor's close, the main window's commands).
void PumpMessages()
{
    // The null window takes the messages of all windows on this thread, and the loop ends once the
    // queue is empty. Without it, posted commands and closes would show up in a later row's record
    // or not at all.
    for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);)
        DispatchMessageW(&message);
}

// The lParam is compared as well because it names the window the command is for: the same save-as
// command comes with the editor's handle or with the title bar's, depending on what sent it.
bool HasCommand(const Record& record, WPARAM command, LPARAM lParam)
{
    for (const auto& [w, l] : record.commands)
        if (w == command && l == lParam)
            return true;
    return false;
}

bool HasCommand(const Record& record, WPARAM command)
{
    for (const auto& seen : record.commands)
        if (seen.first == command)
            return true;
    return false;
}

class EditorTitleBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Loaded as data only: its texts can be read, but none of its code runs.
        english_.reset(LoadLibraryExW(L"" PICTOVA_BUILD_DIR L"\\Pictova0409.dll", nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        ASSERT_TRUE(english_) << "the English language module is built beside the program";
        // Taken before the first of these globals is overwritten. The order must match the
        // std::tie in TearDown.
        saved_ = {LanguageModule, InstanceHandle, SkinFontName, MainWindow, CubeportVisible};
        LanguageModule = english_.get();
        // The dialog template in OpenTitleBar and the images in SkinPixel are looked up in this
        // module.
        InstanceHandle = reinterpret_cast<HINSTANCE>(ProgramModule());
        SkinFontName = L"Tahoma";
        CubeportVisible = false;
        Seen = &record_;
        TitleBarPlatform.messageBox = RecordBox;
        TitleBarPlatform.showBusy = [](GpBitmap*, const wchar_t* text) { Seen->busy.push_back(text); };
        TitleBarPlatform.finishBusy = [](const wchar_t* text, BusyEnd end) {
            // Every end except CloseAtOnce counts as staying on screen.
            Seen->finished.emplace_back(text, end != BusyEnd::CloseAtOnce);
            // The "done" text must not come with the failure picture, and another text must not
            // come with the success picture. CloseAtOnce is accepted with either.
            EXPECT_NE(end, text == LoadText(TextDone) ? BusyEnd::Failure : BusyEnd::Success)
                << "the picture shows how it went";
        };
        // Save is refused while the pop-up is open, so the tests need a fixed "not open" for their
        // clicks to act.
        TitleBarPlatform.busyPopupOpen = [] { return false; };
        TitleBarPlatform.startLauncher = [](bool stop) { Seen->launcherStops.push_back(stop); };

        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = RecordingWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"PictovaTitleBarTestWindow";
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        // When several tests share a process, this fails from the second one on because the class
        // already exists. The result is not checked, since the windows below can be created from
        // the class either way.
        RegisterClassW(&windowClass);
        // Never shown. It only has to exist to receive the commands that the title bar sends to
        // MainWindow.
        main_.reset(CreateWindowExW(0, windowClass.lpszClassName, L"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    windowClass.hInstance, nullptr));
        // Visible, topmost and in the screen's corner, because the drawing test reads pixels back
        // and crops its picture from 0, 0. WS_CLIPCHILDREN keeps the black background from being
        // painted over the title bar.
        editor_.reset(CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"editor",
                                      WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1024, 600, nullptr, nullptr,
                                      windowClass.hInstance, nullptr));
        ASSERT_TRUE(main_ && editor_);
        MainWindow = main_.get();
        AlbumEditor.window = editor_.get();
    }

    void TearDown() override
    {
        // The bar goes first: it is a child of the editor window and draws with the skins freed
        // next.
        if (AlbumEditor.titleBarWindow)
            DestroyWindow(AlbumEditor.titleBarWindow);
        FreeTitleBarSkins();
        AlbumEditor.album.reset();
        AlbumEditor.modified = AlbumEditor.hasFile = false;
        AlbumEditor.deleteMode = false;
        // Cleared before the window is destroyed, so the global does not keep a dead handle.
        AlbumEditor.window = nullptr;
        editor_.reset();
        main_.reset();
        std::tie(LanguageModule, InstanceHandle, SkinFontName, MainWindow, CubeportVisible) = saved_;
        TitleBarPlatform = DefaultTitleBarPlatform();
        // Last of the recording parts to go: messages sent while the windows are destroyed above
        // still find a record.
        Seen = nullptr;
        Handover.EditorPath.clear();
    }

    // The editor's album: one inner page, in a file of the test's folder.
    void GiveEditorAlbum(const std::wstring& path, bool hasFile, bool modified)
    {
        // Made under its own name and only then given the wanted path. Nothing is written at that
        // path, so a test can point the album at a missing file or at a folder.
        AlbumEditor.album = MakeAlbum(temp_.Child(L"made.album"), 0, L"Trip", 1, 1, {});
        ASSERT_TRUE(AlbumEditor.album);
        AlbumEditor.album->path = path;
        AlbumEditor.hasFile = hasFile;
        AlbumEditor.modified = modified;
    }

    HWND OpenTitleBar()
    {
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. Callers check the returned handle themselves.
        EXPECT_TRUE(LoadTitleBarSkins());
        const HWND bar = CreateDialogParamW(InstanceHandle, MAKEINTRESOURCEW(DialogAlbumTitleBar), editor_.get(),
                                            TitleBarDlgProc, 0);
        // TearDown destroys the bar through AlbumEditor.titleBarWindow, so the dialog must have
        // stored its own handle there.
        EXPECT_EQ(bar, AlbumEditor.titleBarWindow);
        if (bar) {
            // Parent first, then the bar, both painted at once without waiting for the message
            // queue.
            UpdateWindow(editor_.get());
            UpdateWindow(bar);
        }
        return bar;
    }

    static void Click(HWND bar, POINT point)
    {
        // The point is in the bar's client coordinates. SendMessageW returns only after the bar
        // has handled the press and the release, so what they posted is in the queue when it is
        // pumped.
        SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        PumpMessages();
    }

    // The message boxes shown (their texts' numbers) and the busy pop-up's final texts, with
    // whether each stayed on screen.
    void ExpectShown(const std::vector<UINT>& boxes, const std::vector<std::pair<UINT, bool>>& finished) const
    {
        // The sizes are asserted first because the loops index both lists by the expected count.
        ASSERT_EQ(record_.boxes.size(), boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i)
            EXPECT_EQ(record_.boxes[i], LoadText(boxes[i])) << "box " << i;
        ASSERT_EQ(record_.finished.size(), finished.size());
        for (size_t i = 0; i < finished.size(); ++i) {
            EXPECT_EQ(record_.finished[i].first, LoadText(finished[i].first));
            EXPECT_EQ(record_.finished[i].second, finished[i].second) << "kept on screen";
        }
    }

    static COLORREF ScreenPixel(HWND bar, POINT point)
    {
        // Forces the painting to finish before the read. Otherwise the pixel could still show the
        // state before the last mouse message.
        RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        GdiFlush();
        const WindowDC dc(bar);
        return GetPixel(dc.get(), point.x, point.y);
    }

    TempFolder temp_;
    Record record_;

private:
    // Freed with the fixture, after TearDown has put the old LanguageModule back.
    UniqueModule english_;
    UniqueWindow main_, editor_;
    std::tuple<HMODULE, HINSTANCE, std::wstring, HWND, bool> saved_;
};

// A pixel as GetPixel gives it, from a skin image at the point.
COLORREF SkinPixel(const wchar_t* name, int x, int y)
{
    const BitmapPtr image = LoadImageResourceOrFile(name, InstanceHandle);
    Gdiplus::ARGB argb = 0;
    if (!image || gp::GdipBitmapGetPixel(image.get(), x, y, &argb) != Gdiplus::Ok)
        return CLR_INVALID;
    // GDI+ keeps a pixel as alpha, red, green, blue from the top byte down, while a COLORREF has
    // red lowest. 0xFF102030 therefore becomes RGB(0x10, 0x20, 0x30), which is 0x00302010, and
    // alpha is dropped.
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

int Distance(COLORREF a, COLORREF b)
{
    // The sum of the three channel differences, from 0 to 765. A limit of 12 allows 4 per channel,
    // enough for small rounding in the drawing.
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

}  // namespace

TEST_F(EditorTitleBarTest, DrawsTheBarAndShowsWhatIsPressed)
{
    const HWND bar = OpenTitleBar();
    ASSERT_TRUE(bar);
    RECT place{};
    GetWindowRect(bar, &place);
    EXPECT_EQ(place.right - place.left, 1024);
    EXPECT_EQ(place.bottom - place.top, 99);

    // The close button, unscaled at its place, normal and then pressed.
    const POINT closeProbe{975, 22};
    // Bar pixel 975, 22 is compared with image pixel 35, 22, which puts the image's left edge at
    // 940 and its top at 0.
    EXPECT_LE(Distance(ScreenPixel(bar, closeProbe), SkinPixel(L"close_normal.png", 35, 22)), 12);
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(closeProbe.x, closeProbe.y));
    EXPECT_LE(Distance(ScreenPixel(bar, closeProbe), SkinPixel(L"close_press.png", 35, 22)), 12);
    SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(500, 60));  // slid off: released
    EXPECT_LE(Distance(ScreenPixel(bar, closeProbe), SkinPixel(L"close_normal.png", 35, 22)), 12);

    // A menu button: its face changes where neither icon nor caption lies; its neighbour's not.
    const POINT faceProbe{tb::ButtonRects[tb::MenuSave].left + 4, 92};
    // The same spot on the next button. If a press repainted more than the pressed button, this
    // pixel would change.
    const POINT neighbourProbe{tb::ButtonRects[tb::MenuSaveAs].left + 4, 92};
    const COLORREF normalFace = ScreenPixel(bar, faceProbe);
    const COLORREF neighbour = ScreenPixel(bar, neighbourProbe);
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(faceProbe.x, faceProbe.y));
    const COLORREF pressedFace = ScreenPixel(bar, faceProbe);
    // The two checks belong together: the face must move well away from its normal colour and also
    // land near the pressed image, so a mere flicker or a wrong picture fails.
    EXPECT_GT(Distance(pressedFace, normalFace), 30);
    EXPECT_LE(Distance(pressedFace, SkinPixel(L"Menu_140_53_p.png", 4, 46)), 24);
    EXPECT_EQ(ScreenPixel(bar, neighbourProbe), neighbour);

    // Saves a picture for people to look at, taken while Save is still held down. Nothing is
    // checked here, so a failed capture does not fail the test.
    if (const BitmapPtr shot = CaptureScreenBitmap()) {
        const BitmapPtr cropped = CropBitmap(shot.get(), 0, 0, 1024, 99);
        CLSID png{};
        if (cropped && GetEncoderClsid(L"image/png", &png) >= 0)
            gp::GdipSaveImageToFile(cropped.get(), ShotPath(L"editor-titlebar.png").c_str(), &png, nullptr);
    }
    SendMessageW(bar, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(ScreenPixel(bar, faceProbe), normalFace) << "the pointer left: released";

    // Delete mode darkens the menu strip and its buttons take no press.
    AlbumEditor.deleteMode = true;
    // deleteMode is a plain flag that draws nothing by itself, so the bar has to be rendered again
    // before its pixels are read.
    RenderAlbumEditorTitleBar();
    const COLORREF veiled = ScreenPixel(bar, faceProbe);
    // The veil halves each channel, so a value of 200 should come out near 100.
    EXPECT_LE(Distance(veiled, RGB(GetRValue(normalFace) / 2, GetGValue(normalFace) / 2, GetBValue(normalFace) / 2)),
              12);
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(faceProbe.x, faceProbe.y));
    EXPECT_EQ(ScreenPixel(bar, faceProbe), veiled);
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(faceProbe.x, faceProbe.y));
    EXPECT_TRUE(record_.busy.empty()) << "Save did not run";
}

TEST_F(EditorTitleBarTest, CloseStopsWhenTheSaveItAskedForFails)
{
    const std::wstring good = temp_.Child(L"good.album");
    ASSERT_TRUE(TempFolder::MakeFile(good, "old"));
    const std::wstring folder = temp_.Child(L"a-folder.album");
    // A folder with an album's name exists but cannot be written as a file. The save thus gets
    // past the check for a missing file and fails in the write, unlike "gone.album", which stops
    // at that check with a second box.
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    // The finished pairs hold the pop-up's last text and whether it stays. A success closes at
    // once because the editor is closing, while a failure stays so that it can be read.
    struct Row {
        const char* what;
        std::wstring path;
        bool hasFile;
        std::vector<int> answers;
        std::vector<UINT> boxes;
        std::vector<std::pair<UINT, bool>> finished;
        bool closes;
        bool saveAsScreen;
    };
    const Row rows[] = {
        {"the file has gone", temp_.Child(L"gone.album"), true, {MessageBoxFirstButton}, {TextSaveChanges, TextNotFound},
         {}, false, false},
        {"the write fails", folder, true, {MessageBoxFirstButton}, {TextSaveChanges}, {{TextSaveFailed, true}}, false,
         false},
        {"the save succeeds", good, true, {MessageBoxFirstButton}, {TextSaveChanges}, {{TextDone, false}}, true, false},
        {"no: closes unsaved", good, true, {MessageBoxSecondButton}, {TextSaveChanges}, {}, true, false},
        {"cancel: stays", good, true, {MessageBoxThirdButton}, {TextSaveChanges}, {}, false, false},
        {"yes on a never-saved album: the save-as screen", temp_.Child(L"new.album"), false, {MessageBoxFirstButton},
         {TextSaveChanges}, {}, false, true},
    };
    const HWND bar = OpenTitleBar();
    ASSERT_TRUE(bar);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Emptied in place, so Seen still points to it.
        record_ = Record{};
        record_.answers = row.answers;
        GiveEditorAlbum(row.path, row.hasFile, true);
        Click(bar, Centre(tb::ButtonRects[tb::Close]));
        ExpectShown(row.boxes, row.finished);
        // Closing takes two messages, WM_CLOSE for the editor and the exit command for the main
        // window. Both must come, or neither.
        EXPECT_EQ(record_.closes > 0, row.closes);
        EXPECT_EQ(HasCommand(record_, CommandExit), row.closes);
        EXPECT_EQ(HasCommand(record_, CommandSaveAlbumAs, reinterpret_cast<LPARAM>(AlbumEditor.window)),
                  row.saveAsScreen);
        // "No" closes the editor but leaves modified set, since nothing was written.
        const bool saved = !row.finished.empty() && row.finished[0].first == TextDone;
        EXPECT_EQ(AlbumEditor.modified, !saved) << "only a successful save clears modified";
    }
}

TEST_F(EditorTitleBarTest, AnotherAlbumOpenedOverUnsavedWorkAsksTheSameQuestion)
{
    const std::wstring good = temp_.Child(L"good.album");
    ASSERT_TRUE(TempFolder::MakeFile(good, "old"));
    const std::wstring folder = temp_.Child(L"a-folder.album");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    // No column for the result, because in all these rows the open album must stay.
    struct Row {
        const char* what;
        std::wstring path;
        bool hasFile;
        std::vector<int> answers;
        std::vector<UINT> boxes;
        std::vector<std::pair<UINT, bool>> finished;
    };
    const Row rows[] = {
        {"cancel keeps the album", good, true, {MessageBoxThirdButton}, {TextSaveChanges}, {}},
        {"yes on a never-saved album keeps it, without the save-as screen", temp_.Child(L"new.album"), false,
         {MessageBoxFirstButton}, {TextSaveChanges}, {}},
        {"the file has gone: kept", temp_.Child(L"gone.album"), true, {MessageBoxFirstButton},
         {TextSaveChanges, TextNotFound}, {}},
        {"the write fails: kept, the failure on screen", folder, true, {MessageBoxFirstButton}, {TextSaveChanges},
         {{TextSaveFailed, true}}},
    };
    const std::wstring other = temp_.Child(L"other.album");
    {
        const std::unique_ptr<CAlbum> written = MakeAlbum(temp_.Child(L"other-made.album"), 0, L"Other", 1, 1, {});
        // Save returns 0 on failure. The block frees this album before the file is opened again
        // below.
        ASSERT_TRUE(written && written->Save(other) != 0);
    }
    // The second album must be a valid one. Otherwise the open album might stay merely because the
    // file was rejected, and not because of the answer.
    ASSERT_TRUE(IsAlbumFile(other));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        record_ = Record{};
        record_.answers = row.answers;
        GiveEditorAlbum(row.path, row.hasFile, true);
        // The call hands back the window already open and makes no second editor.
        EXPECT_EQ(CreateAlbumEditor(other), AlbumEditor.window);
        ExpectShown(row.boxes, row.finished);
        // Here "yes" on a never-saved album just keeps it, while the close button in the same case
        // asks for the save-as screen.
        EXPECT_FALSE(HasCommand(record_, CommandSaveAlbumAs));
        ASSERT_TRUE(AlbumEditor.album);
        EXPECT_EQ(AlbumEditor.album->path, row.path) << "the open album stays";
        EXPECT_NE(BusyBackground(), nullptr) << "the screen is kept for the busy pop-up";
    }
}

TEST_F(EditorTitleBarTest, TabsAskNamingWhereTheyLeadAndTheLauncherSwitches)
{
    const std::wstring good = temp_.Child(L"good.album");
    ASSERT_TRUE(TempFolder::MakeFile(good, "old"));
    const HWND bar = OpenTitleBar();
    ASSERT_TRUE(bar);

    GiveEditorAlbum(good, true, true);
    record_.answers = {MessageBoxSecondButton};
    Click(bar, Centre(tb::TabRects[tb::UploadTab]));
    ASSERT_EQ(record_.boxes.size(), 1u);
    EXPECT_EQ(record_.boxes[0], QuestionNamingTab(LoadText(TextSaveChangesBefore), LoadText(TextUpload)));
    // The comparison above alone could pass by accident: QuestionNamingTab returns a text without
    // %s unchanged, and both sides would then lack the tab's name.
    EXPECT_NE(record_.boxes[0].find(LoadText(TextUpload)), std::wstring::npos);
    EXPECT_TRUE(HasCommand(record_, CommandPickUploadPhotos));

    // A never-saved album and "yes": the save-as screen instead of the viewer.
    record_ = Record{};
    record_.answers = {MessageBoxFirstButton};
    GiveEditorAlbum(temp_.Child(L"never.album"), false, true);
    Click(bar, Centre(tb::TabRects[tb::ViewerTab]));
    EXPECT_TRUE(HasCommand(record_, CommandSaveAlbumAs, reinterpret_cast<LPARAM>(AlbumEditor.window)));
    // The tab change is dropped, not put off, when the save-as screen takes its place.
    EXPECT_FALSE(HasCommand(record_, CommandBackToEditorSource));
    // The save-as screen gets the album's path through this global, since the command carries only
    // a window handle.
    EXPECT_EQ(Handover.EditorPath, temp_.Child(L"never.album"));

    // Unchanged: no question; Save as asks the save-as screen for the title bar.
    record_ = Record{};
    GiveEditorAlbum(good, true, false);
    Click(bar, Centre(tb::TabRects[tb::ViewerTab]));
    EXPECT_TRUE(record_.boxes.empty());
    EXPECT_TRUE(HasCommand(record_, CommandBackToEditorSource));
    Click(bar, Centre(tb::ButtonRects[tb::MenuSaveAs]));
    // The handle is the bar's own here, while the "yes" answer above sent the editor's.
    EXPECT_TRUE(HasCommand(record_, CommandSaveAlbumAs, reinterpret_cast<LPARAM>(bar)));

    // The launcher: to the 3-D launcher, then back with "-stop".
    record_ = Record{};
    // The same button switches both ways. The first click starts the launcher and the second stops
    // it, so the flag is false again at the end.
    Click(bar, POINT{830, 20});
    Click(bar, POINT{830, 20});
    EXPECT_EQ(record_.launcherStops, (std::vector<bool>{false, true}));
    EXPECT_FALSE(CubeportVisible);
    EXPECT_TRUE(HasCommand(record_, CommandMinimize, reinterpret_cast<LPARAM>(bar)));
}

TEST_F(EditorTitleBarTest, SaveAsTakesTheNewNameOnlyWhenWritten)
{
    const std::wstring original = temp_.Child(L"original.album");
    // The album starts without a file, so hasFile turning true shows that the new name was really
    // taken.
    struct Row {
        const char* what;
        std::wstring chosen;
        bool saved;
        std::wstring file;  // where the album then lies
    };
    const Row rows[] = {
        {"written", temp_.Child(L"copy"), true, temp_.Child(L"copy.album")},
        {"a folder that does not exist", temp_.Child(L"missing\\copy"), false, original},
        {"too long", temp_.Child(std::wstring(300, L'x')), false, original},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        record_ = Record{};
        GiveEditorAlbum(original, false, true);
        // AlbumSaveAs takes no argument and reads the chosen name from here, so it must be set
        // before the call.
        Handover.EditorPath = row.chosen;
        AlbumSaveAs();
        EXPECT_EQ(AlbumEditor.album->path, row.file);
        EXPECT_EQ(AlbumEditor.hasFile, row.saved);
        EXPECT_EQ(AlbumEditor.modified, !row.saved);
        // In the failing rows this is the original path, where no file was ever written, so the
        // check also shows that the save did not fall back to the old name.
        EXPECT_EQ(FileExists(row.file), row.saved);
        // A name that is too long is turned down before the busy pop-up opens and is reported in a
        // message box. The missing folder is only found out by the write, so that failure appears
        // in the pop-up.
        if (row.chosen.size() > 258) {
            ASSERT_EQ(record_.boxes.size(), 1u);
            EXPECT_EQ(record_.boxes[0], LoadText(TextSaveFailed));
            EXPECT_TRUE(record_.busy.empty());
        } else {
            ASSERT_EQ(record_.finished.size(), 1u);
            EXPECT_EQ(record_.finished[0].first, LoadText(row.saved ? TextDone : TextSaveFailed));
        }
    }
}

TEST_F(EditorTitleBarTest, MenuCommandsAskWhereTheyMustAndTellTheMainWindow)
{
    const std::wstring good = temp_.Child(L"good.album");
    ASSERT_TRUE(TempFolder::MakeFile(good, "old"));
    const HWND bar = OpenTitleBar();
    ASSERT_TRUE(bar);
    const LPARAM editor = reinterpret_cast<LPARAM>(AlbumEditor.window);
    const LPARAM titleBar = reinterpret_cast<LPARAM>(bar);
    // Marks rows in which the main window must hear nothing. The count check in the loop then
    // expects an empty list.
    constexpr WPARAM NoCommand = 0;
    // One click on one button, with the album's state before it and everything that may be seen
    // after it.
    struct Row {
        const char* what;
        int button;
        bool hasFile, modified;
        std::vector<int> answers;
        size_t boxes;
        WPARAM command;  // sent or posted to the main window, with lParam
        LPARAM lParam;
        std::vector<std::pair<UINT, bool>> finished;
        bool pathHandedOver;  // the album's path went into EditorPath
    };
    // The same save ends differently by its cause. Save itself keeps "done" on screen, while the
    // save asked for before Open closes it at once because the album list follows.
    const Row rows[] = {
        {"Open an unchanged album", tb::MenuOpen, true, false, {}, 0, CommandBrowseAlbums, editor, {}, true},
        {"Open, changed, cancelled", tb::MenuOpen, true, true, {MessageBoxThirdButton}, 1, NoCommand, 0, {}, false},
        {"Open, changed, saved first", tb::MenuOpen, true, true, {MessageBoxFirstButton}, 1, CommandBrowseAlbums,
         editor, {{TextDone, false}}, true},
        {"Save keeps its result on screen", tb::MenuSave, true, true, {}, 0, NoCommand, 0, {{TextDone, true}}, false},
        {"Save of a never-saved album", tb::MenuSave, false, true, {}, 0, CommandSaveAlbumAs, editor, {}, true},
        {"Save as, for the title bar", tb::MenuSaveAs, true, false, {}, 0, CommandSaveAlbumAs, titleBar, {}, true},
        {"New, changed, cancelled", tb::MenuNew, true, true, {MessageBoxThirdButton}, 1, NoCommand, 0, {}, false},
        {"New, changed, not saved", tb::MenuNew, true, true, {MessageBoxSecondButton}, 1, NoCommand, 0, {}, true},
        {"minimise", tb::Minimize, true, true, {}, 0, CommandMinimize, editor, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        record_ = Record{};
        record_.answers = row.answers;
        // Set up again for each row, because a save clears modified and New puts another album in
        // the editor.
        GiveEditorAlbum(good, row.hasFile, row.modified);
        // A value that cannot equal an album's path, so a row that hands nothing over is told
        // apart from one that does.
        Handover.EditorPath = L"untouched";
        Click(bar, Centre(tb::ButtonRects[row.button]));
        EXPECT_EQ(record_.boxes.size(), row.boxes);
        if (row.command != NoCommand) {
            EXPECT_TRUE(HasCommand(record_, row.command, row.lParam));
        }
        // Exactly one command or none: a second, unwanted command would pass the HasCommand check
        // above.
        EXPECT_EQ(record_.commands.size(), row.command != NoCommand ? 1u : 0u);
        ASSERT_EQ(record_.finished.size(), row.finished.size());
        for (size_t i = 0; i < row.finished.size(); ++i) {
            EXPECT_EQ(record_.finished[i].first, LoadText(row.finished[i].first));
            EXPECT_EQ(record_.finished[i].second, row.finished[i].second) << "kept on screen";
        }
        // New hands over the path of the new album it opened; the others that of the album.
        ASSERT_TRUE(AlbumEditor.album);
        // Compared as a truth value, so it fails both when the path was not handed over and when
        // it was handed over after a cancel.
        EXPECT_EQ(Handover.EditorPath == AlbumEditor.album->path, row.pathHandedOver) << Narrow(Handover.EditorPath);
    }
}
