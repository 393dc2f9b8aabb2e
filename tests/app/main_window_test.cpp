// The main window's command hub, driven by WM_COMMAND as the screens and dialogs send it.
#include <gtest/gtest.h>

#include <vector>

#include "app/main_window.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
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
        CurrentScreen = ScreenBrowse;
        Handover.EditorPath.clear();
    }
    void TearDown() override
    {
        ScreenTable = saved_;
        CurrentScreen = ScreenBrowse;
        MainWindow = nullptr;
    }
    static LRESULT Command(int id, LPARAM lParam = 0) { return SendMessageW(hub_, WM_COMMAND, id, lParam); }

    static HWND hub_;
    ScreenTableSlots saved_{};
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
        EXPECT_EQ(Handover.SaveAsDefaultName, row.defaultName);
        EXPECT_EQ(Handover.SaveAsKind, row.kind);
        EXPECT_EQ(CurrentScreen, ScreenSaveAs);
    }
}

TEST_F(MainWindowTest, EditorCommandsRememberWhereTheyCameFrom)
{
    CurrentScreen = ScreenViewer;
    const std::wstring album = L"C:\\Albums\\Trip.album";
    Command(CommandOpenInEditor, reinterpret_cast<LPARAM>(album.c_str()));
    EXPECT_EQ(Handover.EditorPath, album);
    EXPECT_EQ(Handover.EditorReturnScreen, ScreenViewer);
    EXPECT_EQ(Handover.PickerReturnScreen, ScreenViewer);

    // A path past the system's limit is not taken.
    const std::wstring tooLong(300, L'x');
    Command(CommandOpenInEditor, reinterpret_cast<LPARAM>(tooLong.c_str()));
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

TEST_F(MainWindowTest, UploadWithoutPhotosOpensNothing)
{
    ASSERT_TRUE(UploadPathList.IsEmpty());
    Command(CommandUpload);
    EXPECT_EQ(UploadAccountsDialog, nullptr);
    EXPECT_FALSE(UploadDialogBackground) << "no screen capture is kept";
}
