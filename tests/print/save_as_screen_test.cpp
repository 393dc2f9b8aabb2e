// The save-as screen in the 3-D window, driven through its input handler: typing and committing
// a name, a tapped file's name, the new-folder dialog, OK for each kind of save (the photo written
// here, the album and the exports handed to the main window), the question before a file is
// replaced, and back. The dialogs and pop-ups are the screen's seams; files are real.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "app/screen_switch.h"
#include "foundation/file_kind.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "print/save_as_photo.h"
#include "print/screen_save_as.h"
#include "resources/text_ids.h"
#include "scene/file_list.h"
#include "scene/folder_grid_screen.h"
#include "scene/render_window.h"
#include "scene/screen_names.h"
#include "scene/screen_table.h"
#include "scene/scene_environment.h"
#include "support/screen_driver.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"

using namespace SaveAsScreen;

namespace {

// What the seams saw.
struct Seen {
    std::vector<std::wstring> told;  // message box texts
    std::vector<int> answers;        // the answers to give, first first; 7 when none is left
    std::wstring folderOffered;
    std::wstring folderName;  // what the new-folder dialog answers; empty: cancelled
    // A finished save leaves two entries here, the opening text from showBusy and the closing one
    // from finishBusy, so an empty list means that no save began.
    std::vector<std::wstring> busyTexts;
    std::vector<BusyEnd> busyEnds;  // how each busy pop-up ended
    int editsCleared = 0;
    // Stays at -1 until the screen asks for a switch, which lets a test prove that none was asked
    // for.
    int switchedTo = -1;
};
// The seams in TestPlatform capture nothing and write here instead. SetUp empties it before each
// test, and tests that loop over rows empty it again so that counts don't carry over.
Seen See;

// Starts from the default platform and replaces single seams, so a seam that isn't set here keeps
// its default behaviour.
Platform TestPlatform()
{
    Platform platform = DefaultPlatform();
    // With no answers queued the first button is given, which agrees to a question. A test that
    // expects no question must therefore check that told is empty, since nothing else would stop
    // the screen.
    platform.messageBox = [](const wchar_t* text, HWND, int) {
        See.told.push_back(text);
        if (See.answers.empty())
            return MessageBoxFirstButton;
        // Copied before the erase, because erasing the first element invalidates a reference to
        // it.
        const int answer = See.answers.front();
        See.answers.erase(See.answers.begin());
        return answer;
    };
    // The name goes both ways: it arrives holding the offered text and leaves holding the answer,
    // so the offer has to be recorded before it is overwritten.
    platform.askFolderName = [](HWND, const std::wstring&, std::wstring& name) {
        See.folderOffered = name;
        name = See.folderName;
        return !name.empty();
    };
    platform.captureScreen = [] { return MakeSolidBitmap(4, 4, 0xFF000000); };
    platform.showBusy = [](GpBitmap*, const wchar_t* text) { See.busyTexts.push_back(text); };
    platform.finishBusy = [](const wchar_t* text, BusyEnd end) {
        // A null text is stored as an empty string, since building a std::wstring from a null
        // pointer is undefined.
        See.busyTexts.push_back(text ? text : L"");
        See.busyEnds.push_back(end);
    };
    platform.showKeyboard = [](const RECT&) {};
    platform.hideKeyboard = [] {};
    platform.clearViewerEdits = [] { ++See.editsCleared; };
    // Only records the request. The current screen stays the save-as screen after a save or a step
    // back, and TearDown is what really leaves it.
    platform.switchScreen = [](int screen) { See.switchedTo = screen; };
    return platform;
}

// Takes the point from the screen's own control table, so the taps keep hitting a button whose
// rectangle is moved.
POINT CentreOf(int control)
{
    const RECT& r = Controls[control].rect;
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
constexpr POINT InNameField{300, 90};
// Holds a card only once the cards have settled, which is why Tap settles them before it presses.
constexpr POINT FirstCard{151, 270};
constexpr POINT EmptyBand{512, 500};  // between the cards and the bottom bar

// Packs a point as mouse messages carry it, x in the low word and y in the high one: {300, 90}
// becomes 90 * 65536 + 300 = 5898540.
LPARAM At(POINT p) { return MAKELPARAM(p.x, p.y); }

// One WM_COMMAND taken from the queue: the low word of its wParam as the command, and its lParam
// unchanged.
struct PostedCommand {
    UINT command = 0;
    LPARAM lParam = 0;
};

class SaveAsScreenTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The English texts and a face to draw them in, so that every message is told apart.
        std::wstring dll = L"" PICTOVA_EXE_PATH;
        // Replaces everything after the last backslash, so C:\\x\\Pictova.exe would become
        // C:\\x\\Pictova0409.dll.
        dll.replace(dll.rfind(L'\\') + 1, std::wstring::npos, L"Pictova0409.dll");
        // Mapped as data, so its resources can be read without any of its code being run. A failed
        // load leaves the handle null, which SetUp reports for each test.
        english_.reset(LoadLibraryExW(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        savedModule_ = std::exchange(LanguageModule, english_.get());
        savedFace_ = std::exchange(SkinFontName, L"Tahoma");
        // A device that is already there is used as it is. ownScene_ notes whether the scene was
        // opened here, because only then may the teardown close it.
        if (!RenderDevice)
            ownScene_ = OpenTestScene();
        InstallSaveAsScreen(nullptr);
        // From here on the screen's calls for dialogs, pop-ups and switches reach the recorders.
        SaveAs.platform = TestPlatform();
    }
    static void TearDownTestSuite()
    {
        // Comes first, while the scene and the English texts are still in place.
        SaveAsPhoto::StopPhotoSaves();
        if (ownScene_)
            CloseTestScene();
        ownScene_ = false;
        // Put back before the module is released below, so that LanguageModule never holds the
        // handle of an unloaded library.
        LanguageModule = savedModule_;
        SkinFontName = savedFace_;
        english_.reset();
    }

    void SetUp() override
    {
        if (!SceneAvailable() && !RenderDevice)
            GTEST_FAIL() << "no Direct3D device: the 3-D window could not be made";
        ASSERT_TRUE(english_) << "the English language module is built beside the program";
        // Without this check a missing text would load as empty, and comparing one empty text with
        // another would prove nothing about which message was shown.
        ASSERT_FALSE(LoadText(TextReplaceFile).empty());
        See = Seen{};
        // A message-only window stands in for the main window. Commands posted to it wait in this
        // thread's queue until Commands collects them.
        commands_.reset(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
        ASSERT_TRUE(commands_);
        savedMain_ = MainWindow;
        MainWindow = commands_.get();
        // A marker that differs from both a real target and an empty one, so a test can tell a
        // path that was never written from one that was cleared.
        Handover.EditorPath = L"untouched";
    }
    // Leaves the screen before the handover and the main window are put back, so that it is still
    // closed under the conditions it was opened with.
    void TearDown() override
    {
        if (CurrentScreen == ScreenSaveAs)
            SwitchScreen(ScreenBrowse);
        Handover.SaveAsPhoto.reset();
        MainWindow = savedMain_;
    }

    // The screen for a kind of save in the test folder, the cards settled in their places.
    void Open(SaveAsContent kind, const std::wstring& name)
    {
        // The handover has to be filled before the switch. For a viewer photo the caller also sets
        // the picture and its source path first, and the screen then offers the source's file name
        // in place of the one given here.
        Handover.SaveAsKind = kind;
        Handover.SaveAsName = name;
        CurrentFolder = folder_.path() + L"\\";
        SwitchScreen(ScreenSaveAs);
        Settle();
    }
    static void Settle()
    {
        // Draws at most 400 frames, so a grid that never unblocks can't hang the test; the
        // expectations that follow fail instead.
        for (int frame = 0; frame < 400 && FolderGrid::GridInputBlocked(); ++frame)
            Render(0.015f);
    }
    // Calls the handler directly rather than posting a message, so its effects are complete on
    // return. The result is 1 when the press was taken and 0 when it was not.
    static int Press(POINT p) { return HandleInput(RenderWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(p)); }
    static int Release(POINT p) { return HandleInput(RenderWindow, WM_LBUTTONUP, 0, At(p)); }
    // A tap once the cards have settled.
    static void Tap(POINT p)
    {
        Settle();
        Press(p);
        Release(p);
    }
    // Fills the edit directly in place of sending keystrokes, then commits with a press beside the
    // cards. A failed ASSERT here leaves only this helper, and the calling test runs on.
    static void TypeName(const wchar_t* typed)
    {
        Tap(InNameField);
        ASSERT_TRUE(IsEditingName()) << "the tap on the name field starts the typing";
        SetWindowTextW(SaveAsField.edit, typed);
        Tap(EmptyBand);  // a press elsewhere commits
        EXPECT_FALSE(IsEditingName());
    }
    // Empties the queue as it reads, so each call returns just the commands posted since the one
    // before. The filter leaves other messages and other windows' messages waiting.
    std::vector<PostedCommand> Commands()
    {
        std::vector<PostedCommand> posted;
        MSG message{};
        while (PeekMessageW(&message, commands_.get(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
            posted.push_back({LOWORD(message.wParam), message.lParam});
        return posted;
    }
    // Lets the save's worker finish: messages handled until the screen went back.
    static void WaitForSave()
    {
        // Gives up after 1000 rounds of 10 ms, about ten seconds, and leaves a save that is still
        // running to the expectations that follow.
        for (int i = 0; i < 1000 && SaveAsPhoto::IsSaving(); ++i) {
            MSG message{};
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            Sleep(10);
        }
    }

    static bool ownScene_;
    static UniqueModule english_;
    static HMODULE savedModule_;
    static std::wstring savedFace_;
    // The fixture is built anew for each test, so no test sees the files of another.
    TempFolder folder_;
    UniqueWindow commands_;
    HWND savedMain_ = nullptr;
};
bool SaveAsScreenTest::ownScene_ = false;
UniqueModule SaveAsScreenTest::english_;
HMODULE SaveAsScreenTest::savedModule_ = nullptr;
std::wstring SaveAsScreenTest::savedFace_;

TEST_F(SaveAsScreenTest, ATypedNameGetsTheKindsExtensionWhenCommitted)
{
    // The extension is added, not exchanged: holiday.png typed for a JPEG export keeps its .png
    // and becomes holiday.png.jpg.
    const struct {
        SaveAsContent kind;
        const wchar_t* typed;
        const wchar_t* name;
    } rows[] = {
        {SaveAsContent::AlbumFile, L"holiday", L"holiday.album"},
        {SaveAsContent::JpegExport, L"holiday.png", L"holiday.png.jpg"},
        {SaveAsContent::PdfExport, L"holiday", L"holiday.pdf"},
        {SaveAsContent::AlbumFile, L"", L"offered.album"},  // nothing typed: the name stays
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(row.kind));
        Open(row.kind, L"offered.album");
        TypeName(row.typed);
        EXPECT_EQ(Handover.SaveAsName, row.name);
        EXPECT_FALSE(IsWindowVisible(SaveAsField.edit)) << "the edit hides again";
        EXPECT_TRUE(See.told.empty());
    }
}

// The 250 letters alone stay under 260, the usual path limit on Windows; the folder and the
// extension take them past it. A refused name must lose neither the typed text nor the offered
// name.
TEST_F(SaveAsScreenTest, ANameTooLongIsToldAndTheTypingGoesOnWithIt)
{
    // Too long with the folder in front of it, though the field takes it.
    const std::wstring typed(250, L'n');
    const std::wstring source = folder_.Child(L"original.jpg");
    ASSERT_TRUE(TempFolder::MakeFile(source, "photo"));
    // Typing can be committed by Save itself or by a press elsewhere. Both must refuse the name,
    // and Save must not go on to save under the old one.
    const struct {
        const char* what;
        SaveAsContent kind;
        POINT pressed;
    } rows[] = {
        {"the photo, a press on Save", SaveAsContent::ViewerPhoto, CentreOf(SavePressed)},
        {"the photo, a press beside the cards", SaveAsContent::ViewerPhoto, EmptyBand},
        {"the album, a press on Save", SaveAsContent::AlbumFile, CentreOf(SavePressed)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        See = Seen{};
        Handover.SaveAsPhoto = MakeSolidBitmap(8, 8, 0xFF808080);
        Handover.SaveAsSourcePath = source;
        Open(row.kind, L"original.album");
        // Read after Open, because for a viewer photo the screen has by then put the source's name
        // in place of the one passed in.
        const std::wstring offered = Handover.SaveAsName;
        Tap(InNameField);
        ASSERT_TRUE(IsEditingName());
        SetWindowTextW(SaveAsField.edit, typed.c_str());
        // The press counts as taken even though the name is refused.
        EXPECT_EQ(Press(row.pressed), 1);
        Release(row.pressed);
        ASSERT_EQ(See.told.size(), 1u);
        EXPECT_EQ(See.told[0], LoadText(TextNameTooLong));
        EXPECT_TRUE(IsEditingName()) << "the typing goes on";
        EXPECT_TRUE(IsWindowVisible(SaveAsField.edit));
        wchar_t shown[300] = L"";
        GetWindowTextW(SaveAsField.edit, shown, 300);
        EXPECT_EQ(shown, typed) << "the field keeps what was typed";
        // Equal start and end mean a bare caret. Both have to be 250, the length of the typed
        // text.
        DWORD start = 0, end = 0;
        SendMessageW(SaveAsField.edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, typed.size()) << "the caret at its end, nothing selected";
        EXPECT_EQ(end, typed.size());
        EXPECT_EQ(Handover.SaveAsName, offered);
        EXPECT_TRUE(Commands().empty()) << "the press that was refused saves nothing";
        EXPECT_TRUE(See.busyTexts.empty());
        EXPECT_EQ(See.switchedTo, -1);

        // A shorter name then is taken.
        SetWindowTextW(SaveAsField.edit, L"short");
        Tap(EmptyBand);
        EXPECT_FALSE(IsEditingName());
        // The album gets the extension of its kind, while the photo, whose source is original.jpg,
        // gets .jpg.
        EXPECT_EQ(Handover.SaveAsName, row.kind == SaveAsContent::AlbumFile ? L"short.album" : L"short.jpg");
    }
}

TEST_F(SaveAsScreenTest, APressFollowsTheFingerAndWaitsForTheCards)
{
    ASSERT_TRUE(TempFolder::MakeFile(folder_.Child(L"old.album"), "album"));
    const POINT save = CentreOf(SavePressed);
    // Press and release are on Save in every row, so only the point passed through in between can
    // decide the outcome.
    const struct {
        const char* what;
        POINT through;
        bool saves;
    } rows[] = {
        {"a slide within the button", {save.x + 20, save.y}, true},
        {"a slide over the path bar's band and back", {500, 150}, true},
        {"a slide onto the cards drops the press", {500, 300}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Open(SaveAsContent::AlbumFile, L"new.album");
        EXPECT_EQ(Press(save), 1);
        // Both moves carry the held button. Once the pointer has been over the cards the press is
        // gone, and the return to Save in the next move doesn't revive it.
        HandleInput(RenderWindow, WM_MOUSEMOVE, MK_LBUTTON, At(row.through));
        HandleInput(RenderWindow, WM_MOUSEMOVE, MK_LBUTTON, At(save));
        Release(save);
        EXPECT_EQ(Commands().size(), row.saves ? 1u : 0u);
    }

    // While the cards slide in, a press is not taken.
    SwitchScreen(ScreenBrowse);
    // Switches without settling, unlike Open, so the cards are still on their way when the press
    // comes.
    SwitchScreen(ScreenSaveAs);
    // Makes sure the grid really is blocked, so that the refused press below can have no other
    // cause.
    ASSERT_TRUE(FolderGrid::GridInputBlocked());
    EXPECT_EQ(Press(save), 0);
    Release(save);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(SaveAsScreenTest, ATappedFileGivesItsNameAndOkAsksBeforeReplacingIt)
{
    // The only entry in the folder, and therefore the one on the first card.
    ASSERT_TRUE(TempFolder::MakeFile(folder_.Child(L"old.album"), "album"));
    Open(SaveAsContent::AlbumFile, L"new.album");
    Tap(FirstCard);
    EXPECT_EQ(SaveAsPickedPath, folder_.Child(L"old.album"));
    EXPECT_EQ(Handover.SaveAsName, L"old.album");

    // The second button keeps everything as it was.
    See.answers = {MessageBoxSecondButton};
    Tap(CentreOf(SavePressed));
    ASSERT_EQ(See.told.size(), 1u);
    EXPECT_EQ(See.told[0], LoadText(TextReplaceFile));
    // After the refusal there must be neither a command nor a new target, since the main window
    // would act on either.
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Handover.EditorPath, L"untouched");
    EXPECT_EQ(CurrentScreen, ScreenSaveAs);

    See.answers = {MessageBoxFirstButton};
    Tap(CentreOf(SavePressed));
    const std::vector<PostedCommand> posted = Commands();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].command, static_cast<UINT>(CommandSaveAsAlbumChosen));
    // The command carries the window it came from.
    EXPECT_EQ(posted[0].lParam, reinterpret_cast<LPARAM>(RenderWindow));
    EXPECT_EQ(Handover.EditorPath, folder_.Child(L"old.album"));
    EXPECT_EQ(TempFolder::ReadFileBytes(folder_.Child(L"old.album")), "album") << "the main window replaces it";
}

TEST_F(SaveAsScreenTest, OkHandsTheTargetOverWithTheKindsCommand)
{
    ASSERT_TRUE(TempFolder::MakeFile(folder_.Child(L"pages.jpg"), "x"));
    ASSERT_TRUE(TempFolder::MakeFile(folder_.Child(L"book.pdf"), "x"));
    // Both existing files would be overwritten by name, yet only the PDF asks, because the JPEG
    // export doesn't write to pages.jpg itself.
    const struct {
        SaveAsContent kind;
        const wchar_t* name;
        UINT command;
        bool asked;
    } rows[] = {
        {SaveAsContent::AlbumFile, L"new.album", CommandSaveAsAlbumChosen, false},
        {SaveAsContent::JpegExport, L"pages.jpg", CommandSaveAsJpegChosen, false},  // the export makes a folder
        {SaveAsContent::PdfExport, L"book.pdf", CommandSaveAsPdfChosen, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(row.kind));
        See = Seen{};
        // Set again for every row, since the save in the row before has released it.
        Handover.SaveAsPhoto = MakeSolidBitmap(8, 8, 0xFF808080);  // the export's first page
        Open(row.kind, row.name);
        Tap(CentreOf(SavePressed));
        // No answer is queued, so the question about book.pdf gets the first button and the export
        // goes ahead.
        EXPECT_EQ(See.told.size(), row.asked ? 1u : 0u);
        const std::vector<PostedCommand> posted = Commands();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].command, row.command);
        EXPECT_EQ(Handover.EditorPath, folder_.Child(row.name));
        EXPECT_FALSE(Handover.SaveAsPhoto) << "the screen lets go of its picture";
    }
}

TEST_F(SaveAsScreenTest, OkRefusesNamesWindowsWouldNotTakeOrOfAnotherKind)
{
    // These names come in through Open. Typed ones would be given the kind's extension on commit,
    // and a name of the wrong kind would not reach the check in OK. LPT1 is a device name to
    // Windows even with an extension.
    const struct {
        SaveAsContent kind;
        const wchar_t* name;
        UINT text;
    } rows[] = {
        {SaveAsContent::PdfExport, L"a:b.pdf", TextNameRefusedCharacter},
        {SaveAsContent::AlbumFile, L"LPT1.album", TextNameReserved},
        {SaveAsContent::AlbumFile, L"photo.jpg", TextWrongFileKind},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name, row.name + wcslen(row.name)));
        See = Seen{};
        Open(row.kind, row.name);
        Tap(CentreOf(SavePressed));
        ASSERT_EQ(See.told.size(), 1u);
        EXPECT_EQ(See.told[0], LoadText(row.text));
        EXPECT_TRUE(Commands().empty());
    }
}

TEST_F(SaveAsScreenTest, BackPostsTheCommandWithAnEmptyTargetOrReturnsToTheViewer)
{
    Handover.SaveAsPhoto = MakeSolidBitmap(8, 8, 0xFF808080);
    Open(SaveAsContent::JpegExport, L"pages.jpg");
    Tap(CentreOf(CancelPressed));
    std::vector<PostedCommand> posted = Commands();
    ASSERT_EQ(posted.size(), 1u);
    // Back posts the same command as OK, so the empty path is all that tells the main window of a
    // cancellation.
    EXPECT_EQ(posted[0].command, static_cast<UINT>(CommandSaveAsJpegChosen));
    EXPECT_TRUE(Handover.EditorPath.empty()) << "an empty target exports nothing";
    EXPECT_FALSE(Handover.SaveAsPhoto);

    Handover.SaveAsPhoto = MakeSolidBitmap(8, 8, 0xFF808080);
    Handover.SaveAsSourcePath = folder_.Child(L"photo.jpg");
    // Starts at another value, so the later check shows that the screen itself set the return
    // code.
    Handover.ViewerReturnCode = ViewerCameFrom::Browse;
    Open(SaveAsContent::ViewerPhoto, L"");
    Tap(CentreOf(ClosePressed));
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(See.switchedTo, ScreenViewer);
    EXPECT_EQ(Handover.ViewerReturnCode, ViewerCameFrom::SaveAs);
    EXPECT_FALSE(Handover.SaveAsPhoto);
    // Going back without saving must leave the viewer's edits pending.
    EXPECT_EQ(See.editsCleared, 0);
}

TEST_F(SaveAsScreenTest, NewFolderIsMadeInTheCurrentFolderAndListed)
{
    Open(SaveAsContent::AlbumFile, L"a.album");
    See.folderName = L"Trips";
    Tap(CentreOf(NewFolderPressed));
    EXPECT_EQ(See.folderOffered, LoadText(TextUntitled));
    EXPECT_TRUE(FolderExists(folder_.Child(L"Trips")));
    EXPECT_EQ(CurrentFolder, folder_.path() + L"\\") << "the screen stays in its folder";
    bool listed = false;
    for (int i = 0; i < FileList.count(); ++i)
        listed = listed || FileList.entries[i].path.find(L"Trips") != std::wstring::npos;
    EXPECT_TRUE(listed);

    // The same name again: the folder exists; the dialog offers the name typed last.
    Tap(CentreOf(NewFolderPressed));
    EXPECT_EQ(See.folderOffered, L"Trips");
    // See isn't emptied between the two taps, so a count of one also shows that making the folder
    // the first time raised no message.
    ASSERT_EQ(See.told.size(), 1u);
    EXPECT_EQ(See.told[0], LoadText(TextFolderExists));

    // Cancelled: nothing is made.
    See.folderName.clear();
    See.told.clear();
    Tap(CentreOf(NewFolderPressed));
    EXPECT_TRUE(See.told.empty());
    // Trips is the only entry: the cancelled dialog added nothing, and choosing a.album created no
    // file.
    EXPECT_EQ(TempFolder::ListNames(folder_.path()).size(), 1u);
}

TEST_F(SaveAsScreenTest, ThePhotoIsSavedOnAWorkerAndTheEditsClearOnlyWhenItWasWritten)
{
    const std::wstring source = folder_.Child(L"photo.jpg");
    // The source is 64 by 48 and the picture handed over below is 48 by 64, as after a quarter
    // turn.
    const BitmapPtr photo = MakeSolidBitmap(64, 48, 0xFF2080C0);
    ASSERT_TRUE(SaveImageToFile(photo.get(), FileKindJpeg, source, nullptr));
    const std::string sourceBytes = TempFolder::ReadFileBytes(source);

    // Saved: a PNG by its name, the edits count as saved.
    Handover.SaveAsPhoto = MakeSolidBitmap(48, 64, 0xFF2080C0);
    Handover.SaveAsSourcePath = source;
    Open(SaveAsContent::ViewerPhoto, L"");
    EXPECT_EQ(Handover.SaveAsName, L"photo.jpg") << "the photo's own name is offered";
    TypeName(L"turned.png");
    Tap(CentreOf(SavePressed));
    WaitForSave();
    const std::string written = TempFolder::ReadFileBytes(folder_.Child(L"turned.png"));
    // A PNG file begins with the byte 0x89 and the letters PNG, so this shows that the typed
    // extension chose the format, though the source is a JPEG.
    EXPECT_EQ(written.substr(0, 4), "\x89PNG");
    ASSERT_EQ(See.busyTexts.size(), 2u);
    EXPECT_EQ(See.busyTexts[0], LoadText(TextSaving));
    EXPECT_EQ(See.busyTexts[1], LoadText(TextDone));
    EXPECT_EQ(See.busyEnds, std::vector<BusyEnd>{BusyEnd::Success});
    EXPECT_EQ(See.editsCleared, 1);
    EXPECT_EQ(See.switchedTo, ScreenViewer);
    EXPECT_EQ(Handover.ViewerReturnCode, ViewerCameFrom::SaveAs);
    EXPECT_FALSE(Handover.SaveAsPhoto);
    // Saving under another name must leave the original byte for byte as it was.
    EXPECT_EQ(TempFolder::ReadFileBytes(source), sourceBytes);

    // Over an existing file, answered no: nothing written. Without a picture the save fails:
    // the user is told, and the edits stay unsaved.
    See = Seen{};
    // No picture is set before this Open, and the first save has released its own, so the save
    // that is agreed to below has nothing to write.
    Open(SaveAsContent::ViewerPhoto, L"");
    See.answers = {MessageBoxSecondButton};
    TypeName(L"turned.png");
    Tap(CentreOf(SavePressed));
    EXPECT_EQ(See.told.size(), 1u);
    EXPECT_TRUE(See.busyTexts.empty());
    See.answers = {MessageBoxFirstButton};
    // The name turned.png is still in place after the refusal, so Save can be pressed again
    // without typing.
    Tap(CentreOf(SavePressed));
    WaitForSave();
    ASSERT_EQ(See.busyTexts.size(), 2u);
    EXPECT_EQ(See.busyTexts[1], LoadText(TextSaveFailed));
    EXPECT_EQ(See.busyEnds, std::vector<BusyEnd>{BusyEnd::Failure}) << "a failure looks like one";
    EXPECT_EQ(See.editsCleared, 0);
    // The screen returns to the viewer after a failure too; only the pop-up's ending and the
    // uncleared edits differ.
    EXPECT_EQ(See.switchedTo, ScreenViewer);
    EXPECT_EQ(TempFolder::ReadFileBytes(folder_.Child(L"turned.png")), written) << "the file is as it was";
}

// A picture of the screen for review (build/screenshots/save-as-screen.png); its contents are
// the other tests' to check.
TEST_F(SaveAsScreenTest, ScreenshotOfTheScreen)
{
    const std::string missing = screen_driver::MissingDisplayTools();
    if (!missing.empty())
        GTEST_FAIL() << missing;
    for (const wchar_t* name : {L"beach.album", L"city.album", L"lake.album"})
        ASSERT_TRUE(TempFolder::MakeFile(folder_.Child(name), "album"));
    ASSERT_TRUE(TempFolder::MakeFolder(folder_.Child(L"Trips")));
    Handover.SaveAsPhoto = MakeSolidBitmap(120, 90, 0xFF3070B0);
    Open(SaveAsContent::AlbumFile, L"holiday.album");
    // Open stops drawing as soon as input is unblocked; these further frames let whatever still
    // moves come to rest.
    for (int frame = 0; frame < 200; ++frame)
        Render(0.015f);
    // Lets real time pass, which drawing frames alone doesn't, and the next frame then shows what
    // arrived meanwhile.
    Sleep(500);
    Render(0.015f);
    const BitmapPtr shot = screen_driver::Screenshot(L"save-as-screen");
    ASSERT_TRUE(shot);
    EXPECT_EQ(BitmapSize(shot.get()).cx, 1024);
}

}  // namespace
