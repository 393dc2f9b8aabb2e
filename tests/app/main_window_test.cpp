// The main window's command hub, driven by WM_COMMAND as the screens and dialogs send it.
#include <gtest/gtest.h>

#include <vector>

#include "app/main_window.h"
#include "foundation/path_requests.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"
#include "scene/render_window.h"
#include "scene/screen_table.h"
#include "upload/upload_state.h"

namespace {

// A dialog with no controls run by MainDlgProc, made from a template in memory.
HWND CreateHubWindow()
{
    struct alignas(4) Template {
        DLGTEMPLATE dialog;
        WORD menu, windowClass, title;
    } dialogTemplate{};
    dialogTemplate.dialog.style = WS_POPUP;
    return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &dialogTemplate.dialog, nullptr, MainDlgProc, 0);
}

class MainWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() { hub_ = CreateHubWindow(); }
    static void TearDownTestSuite()
    {
        // WM_DESTROY quits the message loop; the test's thread has none to end.
        DestroyWindow(hub_);
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    void SetUp() override
    {
        ASSERT_NE(hub_, nullptr);
        MainWindow = hub_;
        saved_ = ScreenTable;
        ScreenTable = ScreenTableSlots{};
        // Every screen counts as built unless a test says otherwise.
        for (ScreenRenderFn& render : ScreenTable.render)
            render = [](float) { return 0; };
        CurrentScreen = ScreenBrowse;
        Handover.EditorPath.clear();
    }
    void TearDown() override
    {
        ScreenTable = saved_;
        CurrentScreen = ScreenBrowse;
        MainWindow = nullptr;
        RenderWindow = nullptr;
    }
    // A plain window in the 3-D window's place, hidden.
    void StandInRenderWindow()
    {
        renderStandIn_.reset(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(renderStandIn_);
        RenderWindow = renderStandIn_.get();
    }
    static LRESULT Command(int id, LPARAM lParam = 0) { return SendMessageW(hub_, WM_COMMAND, id, lParam); }

    static HWND hub_;
    ScreenTableSlots saved_{};
    UniqueWindow renderStandIn_;
};
HWND MainWindowTest::hub_ = nullptr;

}  // namespace

TEST_F(MainWindowTest, SaveAsCommandsNameTheFileAndOpenTheSaveAsScreen)
{
    struct Row {
        int command;
        const wchar_t* editorPath;
        const wchar_t* defaultName;
        SaveAsContent kind;
    };
    const Row rows[] = {
        {CommandSaveAlbumAs, L"C:\\Albums\\Trip.album", L"Trip.album", SaveAsContent::AlbumFile},
        {CommandExportJpeg, L"C:\\Albums\\", L"", SaveAsContent::JpegExport},
        {CommandExportPdf, L"Trip", L"Trip", SaveAsContent::PdfExport},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        Handover.EditorPath = row.editorPath;
        CurrentScreen = ScreenBrowse;
        Command(row.command);
        EXPECT_EQ(Handover.SaveAsName, row.defaultName);
        EXPECT_EQ(Handover.SaveAsKind, row.kind);
        EXPECT_EQ(CurrentScreen, ScreenSaveAs);
    }
}

TEST_F(MainWindowTest, ScreensNotBuiltYetAreNotShown)
{
    for (const int screen : {ScreenSaveAs, ScreenAlbumPicker, ScreenAlbumBrowser, ScreenAlbumBook})
        ScreenTable.render[screen] = nullptr;
    for (const int command : {CommandSaveAlbumAs, CommandPickAlbumPhotos, CommandBrowseAlbums, CommandPlayAlbum}) {
        SCOPED_TRACE(command);
        CurrentScreen = ScreenBrowse;
        Command(command);
        EXPECT_EQ(CurrentScreen, ScreenBrowse) << "the window in front stays";
    }
}

TEST_F(MainWindowTest, EditorCommandsRememberWhereTheyCameFrom)
{
    CurrentScreen = ScreenViewer;
    const std::wstring album = L"C:\\Albums\\Trip.album";
    Command(CommandOpenInEditor, FilePathRequest(album));
    EXPECT_EQ(Handover.EditorPath, album);
    EXPECT_EQ(Handover.EditorReturnScreen, ScreenViewer);
    EXPECT_EQ(Handover.PickerReturnScreen, ScreenViewer);

    // A path past the system's limit is not taken.
    const std::wstring tooLong(300, L'x');
    Command(CommandOpenInEditor, FilePathRequest(tooLong));
    EXPECT_EQ(Handover.EditorPath, album);

    Handover.ViewerReturnCode = ViewerCameFrom::Browse;
    Command(CommandBackToEditorSource);
    EXPECT_EQ(CurrentScreen, ScreenViewer);
    EXPECT_EQ(Handover.ViewerReturnCode, ViewerCameFrom::AlbumEditor);

    Handover.EditorReturnScreen = ScreenBrowse;
    Handover.ViewerReturnCode = ViewerCameFrom::Browse;
    Command(CommandBackToEditorSource);
    EXPECT_EQ(CurrentScreen, ScreenBrowse);
    EXPECT_EQ(Handover.ViewerReturnCode, ViewerCameFrom::Browse);

    Command(CommandNewAlbum);
    EXPECT_TRUE(Handover.EditorPath.empty());

    Command(CommandPlayAlbum);
    EXPECT_EQ(Handover.AlbumBookReturnCode, AlbumBookCameFrom::AlbumEditor);
    EXPECT_EQ(CurrentScreen, ScreenAlbumBook);
}

TEST_F(MainWindowTest, ScreenCommandsAndCommandsThatNeedTheEditor)
{
    struct Row {
        int command;
        int screen;
    };
    // Without the album editor, picking photos for it does nothing.
    const Row rows[] = {
        {CommandBrowseAlbums, ScreenAlbumBrowser},
        {CommandPickUploadPhotos, ScreenUploadPicker},
        {CommandPickAlbumPhotos, ScreenUploadPicker},
        {1013, ScreenUploadPicker},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        EXPECT_EQ(Command(row.command), FALSE);
        EXPECT_EQ(CurrentScreen, row.screen);
    }
}

// The open command takes its path by the number the sender filed it under, once; a number
// nobody filed (another program's made-up pointer, a number taken already) opens nothing.
// What does not open leaves the 3-D window in front.
TEST_F(MainWindowTest, OpenCommandTakesOnlyPathsFiledForIt)
{
    StandInRenderWindow();
    const std::wstring album = L"C:\\Albums\\Trip.album";
    const std::wstring other = L"C:\\Albums\\Other.album";
    const LPARAM filed = FilePathRequest(album);
    const LPARAM stillFiled = FilePathRequest(other);
    Handover.EditorPath = L"before";
    const struct {
        const char* what;
        LPARAM lParam;
        const wchar_t* editorPath;
    } rows[] = {
        {"a pointer to a real text", reinterpret_cast<LPARAM>(other.c_str()), L"before"},
        {"a made-up pointer", 0x12345678, L"before"},
        {"zero", 0, L"before"},
        {"a number beside the filed ones", stillFiled + 1, L"before"},
        {"the filed number", filed, album.c_str()},
        {"the same number again", filed, album.c_str()},
        {"the other filed number", stillFiled, other.c_str()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ShowWindow(RenderWindow, SW_HIDE);
        const std::wstring previous = Handover.EditorPath;
        Command(CommandOpenInEditor, row.lParam);
        EXPECT_EQ(Handover.EditorPath, row.editorPath);
        // This build's album editor opens nothing: a real request ends on the 3-D window.
        EXPECT_EQ(IsWindowVisible(RenderWindow) != FALSE, Handover.EditorPath != previous);
    }
}

TEST_F(MainWindowTest, PostedPathCommandsArriveAsCopies)
{
    std::wstring path = L"C:\\Photos\\Album.album";
    ASSERT_TRUE(PostPathCommand(hub_, CommandOpenInEditor, path));
    path = L"changed after posting";
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, hub_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    DispatchMessageW(&message);
    EXPECT_EQ(Handover.EditorPath, L"C:\\Photos\\Album.album");

    // A post that fails (the window is gone) leaves nothing filed behind.
    const HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    EXPECT_FALSE(PostPathCommand(gone, CommandOpenInEditor, L"C:\\x.album"));
    EXPECT_FALSE(TakePathRequest(message.lParam + 1).has_value());
}

// An upload session that does not start (none without photos; this build's session starts none)
// keeps no screen capture and leaves the 3-D window in front.
TEST_F(MainWindowTest, UploadWithoutItsDialogsLeavesTheScreenAsItWas)
{
    StandInRenderWindow();
    ASSERT_TRUE(UploadPathList.IsEmpty());
    static wchar_t photo[] = L"C:\\Photos\\a.jpg";
    for (const bool withPhotos : {false, true}) {
        SCOPED_TRACE(withPhotos ? "one photo" : "no photos");
        if (withPhotos)
            UploadPathList.AddData(photo);
        ShowWindow(RenderWindow, SW_SHOW);
        Command(CommandUpload);
        EXPECT_EQ(UploadAccountsDialog, nullptr);
        EXPECT_FALSE(UploadDialogBackground) << "no screen capture is kept";
        EXPECT_TRUE(IsWindowVisible(RenderWindow));
        EXPECT_EQ(CurrentScreen, ScreenBrowse);
    }
    UploadPathList.DeleteAll();
}
