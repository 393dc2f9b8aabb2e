// The shell's decisions: the command line, the file kinds of each screen, the language
// module, album files, the album work folder and the screen switch.
#include <gtest/gtest.h>

#include <vector>

#include "album/album_file.h"
#include "app/command_line.h"
#include "app/language.h"
#include "app/screen_switch.h"
#include "foundation/album_work_folder.h"
#include "foundation/shell_state.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "scene/file_list.h"
#include "scene/screen_table.h"
#include "support/temp_folder.h"

namespace {

// Changes the current folder for one test.
class CurrentDirectory {
public:
    // Remembers the folder in force before the change, so that the destructor can return to it.
    explicit CurrentDirectory(const std::wstring& folder)
    {
        wchar_t old[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, old);
        old_ = old;
        SetCurrentDirectoryW(folder.c_str());
    }
    ~CurrentDirectory() { SetCurrentDirectoryW(old_.c_str()); }

private:
    std::wstring old_;
};

}  // namespace

TEST(CommandLine, TakesOneExistingFileMadeAbsolute)
{
    TempFolder temp;
    ASSERT_TRUE(TempFolder::MakeFolder(temp.Child(L"My Albums")));
    const std::wstring album = temp.Child(L"My Albums\\Trip to Paris.album");
    ASSERT_TRUE(TempFolder::MakeFile(album, "TAVO_ALBUM and more"));
    // Declared after temp and so destroyed before it: the process has left the folder by the time
    // temp goes, and Windows does not remove a folder that is a process's current one.
    const CurrentDirectory here(temp.Child(L"My Albums"));

    struct Row {
        std::wstring arguments;
        std::wstring expected;
    };
    // The third row resolves against the current folder set above. Two arguments give nothing even
    // though both name the same existing file. The name of 300 times x is longer than MAX_PATH,
    // and the 5000 quotes are a long argument that names no file.
    const std::vector<Row> rows = {
        {L"\"" + album + L"\"", album},
        {L"  \"" + album + L"\"  ", album},
        {L"\"Trip to Paris.album\"", album},
        {album, L""},  // unquoted with spaces: several arguments
        {L"\"" + album + L"\" \"" + album + L"\"", L""},
        {L"\"" + temp.Child(L"My Albums") + L"\"", L""},  // a folder
        {L"\"" + temp.Child(L"gone.album") + L"\"", L""},
        {L"\"" + std::wstring(300, L'x') + L".album\"", L""},
        {std::wstring(5000, L'"'), L""},
        {L"", L""},
    };
    for (const Row& row : rows) {
        // Cut to 80 characters because of the row with 5000 quotes.
        SCOPED_TRACE(testing::Message() << row.arguments.substr(0, 80).c_str());
        EXPECT_EQ(FilePathFromArguments(row.arguments.c_str()), row.expected);
    }
    EXPECT_EQ(FilePathFromArguments(nullptr), L"");
}

TEST(ScreenFileMask, ByScreenAndSaveKind)
{
    using K = SaveAsContent;
    struct Row {
        int screen;
        SaveAsContent saveAsKind;
        FileKind current, expected;
    };
    // The masks are sums of bits: 31 is the lowest five, 2047 the lowest eleven, and 2048 the next
    // one above them. Current and expected differ in all rows but the last, so handing the mask
    // back unchanged would fail there. The last row wants just that, for a save kind without a
    // mask of its own.
    const Row rows[] = {
        {ScreenBrowse, K::None, 31, 2047},
        {ScreenViewer, K::None, 31, 2047},
        {ScreenSlideshow, K::None, 31, 2047},
        {ScreenAlbumBook, K::None, 31, 2047},
        {ScreenRotate, K::None, 2047, 31},
        {ScreenAlbumPicker, K::None, 2047, 31},
        {ScreenUploadPicker, K::None, 2047, 31},
        {ScreenAlbumBrowser, K::None, 2047, 32},
        {ScreenSaveAs, K::ViewerPhoto, 2047, 31},
        {ScreenSaveAs, K::AlbumFile, 2047, 32},
        {ScreenSaveAs, K::JpegExport, 2047, 2},
        {ScreenSaveAs, K::PdfExport, 2047, 2048},
        {ScreenSaveAs, static_cast<K>(3), 1234, 1234},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "screen " << row.screen << " kind " << static_cast<int>(row.saveAsKind));
        EXPECT_EQ(ScreenFileMask(row.screen, row.saveAsKind, row.current), row.expected);
    }
}

TEST(AlbumFile, RecognisedByItsMagic)
{
    TempFolder temp;
    struct Row {
        const wchar_t* name;
        const char* bytes;
        bool album;
    };
    // The content decides and the file name does not. The magic is ten characters, its letter case
    // counts, and at least one byte must follow it: ten bytes are refused, eleven accepted.
    const Row rows[] = {
        {L"a.album", "TAVO_ALBUM\x01", true},
        {L"photo.jpg", "TAVO_ALBUM and a jpg name", true},
        {L"short.album", "TAVO_ALBUM", false},
        {L"lower.album", "tavo_album....", false},
        {L"empty.album", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.bytes);
        const std::wstring path = temp.Child(row.name);
        ASSERT_TRUE(TempFolder::MakeFile(path, row.bytes));
        EXPECT_EQ(IsAlbumFile(path), row.album);
    }
    EXPECT_FALSE(IsAlbumFile(temp.Child(L"missing.album")));
    EXPECT_FALSE(IsAlbumFile(L""));
}

TEST(LanguageChoice, ChosenByLanguageWithFallBack)
{
    // 1037 is 0x040D, which gives the four lower-case hex digits in the module's name.
    EXPECT_EQ(LanguageModulePath(L"C:\\P\\", 1037), L"C:\\P\\Pictova040d.dll");
    EXPECT_TRUE(IsRightToLeftLanguage(1037));
    EXPECT_TRUE(IsRightToLeftLanguage(1025));
    EXPECT_FALSE(IsRightToLeftLanguage(1033));

    const std::wstring folder = L"" PICTOVA_BUILD_DIR L"\\";
    LoadLanguageModule(folder, 1037);
    EXPECT_TRUE(RightToLeft);
    ASSERT_NE(LanguageModule, nullptr);
    EXPECT_GE(LoadText(TextWindowTitle)[0], 0x05D0) << "Hebrew title";
    EXPECT_FALSE(LoadText(TextNotFound).empty());
    // A text the Hebrew module lacks comes from the English one.
    EXPECT_EQ(SkinFontName, L"Tahoma");

    // Loading again replaces the Hebrew module, so the right-to-left flag it set has to be cleared
    // too.
    LoadLanguageModule(folder, 1031);  // no German module: the English one
    EXPECT_FALSE(RightToLeft);
    ASSERT_NE(LanguageModule, nullptr);
    EXPECT_LT(LoadText(TextWindowTitle)[0], 0x80);

    LoadLanguageModule(L"Z:\\nowhere\\", 1033);  // no module at all: the program still starts
    EXPECT_EQ(LanguageModule, nullptr);
    EXPECT_EQ(LoadText(TextWindowTitle), L"");
    EXPECT_EQ(SkinFontName, L"Tahoma");
    // The module and its flag are shared by the whole process, so the test releases them for those
    // that follow.
    FreeLanguageModule();
}

TEST(LanguageChoice, HebrewModuleFallsBackPerText)
{
    LoadLanguageModule(L"" PICTOVA_BUILD_DIR L"\\", 1037);
    int fromEnglish = 0;
    for (UINT id = 102; id <= 217; ++id) {
        // A text that begins below 0x80 is counted as English. Ids without a text in either module
        // are skipped, and a Hebrew text that starts with a digit or Latin letter would count too,
        // hence a lower bound and not an exact number.
        const std::wstring text = LoadText(id);
        if (!text.empty() && text[0] < 0x80)
            ++fromEnglish;
    }
    EXPECT_GT(fromEnglish, 50) << "texts missing in Hebrew come from the English module";
    FreeLanguageModule();
}

TEST(AlbumWorkFolder, EachProcessHasItsOwnAndLeftoversGo)
{
    TempFolder temp;
    const std::wstring root = temp.path() + L"\\";
    // A folder of a process that ended, one of a process that runs (this one's parent
    // stand-in: a process we start), and this process's own leftover.
    const std::wstring gone = AlbumWorkFolderFor(root, 999999);
    ASSERT_TRUE(TempFolder::MakeFolder(gone));
    // File names are appended directly, so the folder's path must end in a backslash. With a file
    // inside, the folder cannot be removed before it is emptied.
    ASSERT_TRUE(TempFolder::MakeFile(gone + L"photo.jpg", "x"));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION peer{};
    // An array, because CreateProcessW may write to the command line it is given. The 30 pings,
    // about a second apart, keep the process running well past the call under test.
    wchar_t command[] = L"cmd.exe /c ping -n 30 127.0.0.1 >nul";
    ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                               &startup, &peer));
    const std::wstring alive = AlbumWorkFolderFor(root, peer.dwProcessId);
    ASSERT_TRUE(TempFolder::MakeFolder(alive));
    const std::wstring own = AlbumWorkFolderFor(root, GetCurrentProcessId());
    ASSERT_TRUE(TempFolder::MakeFolder(own));
    ASSERT_TRUE(TempFolder::MakeFile(own + L"old.jpg", "x"));
    ASSERT_TRUE(TempFolder::MakeFolder(temp.Child(L"Keep me")));

    PrepareAlbumWorkFolder(root);
    // The path is set, yet the folder is absent afterwards: this process's leftover is removed and
    // nothing is made in its place, so code that stores a file there has to create the folder
    // first.
    EXPECT_EQ(AlbumWorkFolder, own);
    EXPECT_EQ(GetFileAttributesW(gone.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(own.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(alive.c_str()), INVALID_FILE_ATTRIBUTES) << "another running program's folder";
    // A folder whose name does not follow the work folder pattern stays.
    EXPECT_NE(GetFileAttributesW(temp.Child(L"Keep me").c_str()), INVALID_FILE_ATTRIBUTES);

    TerminateProcess(peer.hProcess, 0);
    // TerminateProcess returns before the process has ended, so the wait gives it up to five
    // seconds.
    WaitForSingleObject(peer.hProcess, 5000);
    CloseHandle(peer.hProcess);
    CloseHandle(peer.hThread);
}

namespace {

// The calls in the order they were made, shared by the recorders below and emptied by SetUp.
std::vector<std::string> SwitchCalls;

// The screen is a template argument, so each screen gets a plain function of its own that knows
// its number without captured state.
template <int Screen>
int RecordCreate()
{
    SwitchCalls.push_back("create " + std::to_string(Screen));
    return 1;
}
template <int Screen>
void RecordActivate()
{
    SwitchCalls.push_back("activate " + std::to_string(Screen));
}
template <int Screen>
void RecordLeave()
{
    SwitchCalls.push_back("leave " + std::to_string(Screen));
}

// Swaps the global screen table for one whose slots record their calls, and puts the real one back
// afterwards. The viewer alone gets a create function; the other screens count as created already.
// The album book and rotate screens have no leave function, so switching away from them also
// covers an empty slot.
class ScreenSwitchTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = ScreenTable;
        ScreenTable = ScreenTableSlots{};
        ScreenTable.create[ScreenViewer] = RecordCreate<ScreenViewer>;
        ScreenTable.activate[ScreenViewer] = RecordActivate<ScreenViewer>;
        ScreenTable.leave[ScreenViewer] = RecordLeave<ScreenViewer>;
        ScreenTable.activate[ScreenBrowse] = RecordActivate<ScreenBrowse>;
        ScreenTable.leave[ScreenBrowse] = RecordLeave<ScreenBrowse>;
        ScreenTable.activate[ScreenAlbumBook] = RecordActivate<ScreenAlbumBook>;
        ScreenTable.activate[ScreenRotate] = RecordActivate<ScreenRotate>;
        SwitchCalls.clear();
        // The first switch of a test therefore leaves the browse screen, unless the test sets
        // another one.
        CurrentScreen = ScreenBrowse;
        CurrentFolder.clear();
    }
    void TearDown() override
    {
        ScreenTable = saved_;
        CurrentScreen = ScreenBrowse;
        CurrentFolder.clear();
    }
    ScreenTableSlots saved_{};
};

}  // namespace

TEST_F(ScreenSwitchTest, CreateOnceThenActivateAfterLeave)
{
    SwitchScreen(ScreenViewer);
    SwitchScreen(ScreenBrowse);
    SwitchScreen(ScreenViewer);
    // Browse is screen 0 and the viewer 2. The first switch creates the viewer without activating
    // it as well; creating empties its create slot, so the third switch activates it.
    const std::vector<std::string> expected = {"leave 0",    "create 2", "leave 2",
                                               "activate 0", "leave 0",  "activate 2"};
    EXPECT_EQ(SwitchCalls, expected);
    EXPECT_EQ(CurrentScreen, ScreenViewer);
    EXPECT_EQ(ScreenTable.create[ScreenViewer], nullptr);
}

TEST_F(ScreenSwitchTest, KeepsTheEntryForViewingScreensOnly)
{
    TempFolder temp;
    // A folder that exists, because a missing one can change where a switch ends, as the last test
    // shows.
    CurrentFolder = temp.path() + L"\\";
    struct Row {
        int screen;
        int entry;
        FileKind mask;
    };
    const Row rows[] = {
        {ScreenAlbumBook, 5, 2047},
        {ScreenRotate, -1, 31},
        {ScreenBrowse, -1, 2047},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.screen);
        // Set again for each row, since a switch may have reset it to -1.
        CurrentEntry = 5;
        SwitchScreen(row.screen);
        EXPECT_EQ(CurrentEntry, row.entry);
        EXPECT_EQ(CurrentFileMask, row.mask);
    }
}

TEST_F(ScreenSwitchTest, VanishedFolderSendsTheViewerToTheBrowseScreen)
{
    {
        // The folder goes with temp at the end of this block, while CurrentFolder still names it.
        TempFolder temp;
        CurrentFolder = temp.path() + L"\\";
    }
    // An empty create slot marks the viewer as created, so an ordinary switch would activate it.
    ScreenTable.create[ScreenViewer] = nullptr;
    ScreenTable.activate[ScreenViewer] = RecordActivate<ScreenViewer>;
    // Starting from another screen than browse makes arriving there a real change.
    CurrentScreen = ScreenRotate;
    SwitchScreen(ScreenViewer);
    EXPECT_EQ(CurrentScreen, ScreenBrowse);
    EXPECT_TRUE(CurrentFolder.empty());
    // Only the last call is compared; what was recorded before it is left open.
    EXPECT_EQ(SwitchCalls.back(), "activate 0");
}
