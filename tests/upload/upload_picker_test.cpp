// The upload picker's handlers without its 3-D window: OK hands the tray's photos to the upload
// (UploadPathList and command 1004) only with photos and a connection, and the viewer tab goes
// back to the screen that opened the picker, telling it so.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "album/photo_basket.h"
#include "app/skin_test_support.h"
#include "foundation/dialog_seams.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/text_ids.h"
#include "scene/scene_hooks.h"
#include "scene/screen_table.h"
#include "scene/selection_tray.h"
#include "scene/tray_items.h"
#include "upload/screen_upload_picker.h"
#include "upload/upload_state.h"

namespace {

std::vector<std::wstring> ShownTexts;
bool Connected = true;
int SwitchedTo = -1;

class UploadPickerHandlers : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(skin_.ok());
        savedCalls_ = DialogCalls;
        DialogCalls.messageBox = [](const wchar_t* text, HWND, int) {
            ShownTexts.push_back(text);
            return 9;
        };
        DialogCalls.connected = [] { return Connected; };
        savedSwitch_ = SceneHooks.switchScreen;
        SceneHooks.switchScreen = [](int screen) { SwitchedTo = screen; };
        mainWindow_.reset(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
        ASSERT_TRUE(mainWindow_);
        savedMain_ = MainWindow;
        MainWindow = mainWindow_.get();
        savedCaller_ = Handover.PickerReturnScreen;
        savedViewerCode_ = Handover.ViewerReturnCode;
        savedBrowseCode_ = Handover.BrowseReturnCode;
    }
    void TearDown() override
    {
        ClearSelectionTray();
        DeletePathList(&UploadPathList);
        DialogCalls = savedCalls_;
        SceneHooks.switchScreen = savedSwitch_;
        MainWindow = savedMain_;
        Handover.PickerReturnScreen = savedCaller_;
        Handover.ViewerReturnCode = savedViewerCode_;
        Handover.BrowseReturnCode = savedBrowseCode_;
    }
    // The commands posted to the main window: (id, lParam).
    std::vector<std::pair<WPARAM, LPARAM>> Posted()
    {
        std::vector<std::pair<WPARAM, LPARAM>> posted;
        MSG message;
        while (PeekMessageW(&message, mainWindow_.get(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
            posted.emplace_back(message.wParam, message.lParam);
        return posted;
    }

    SkinEnvironment skin_;
    DialogSeams savedCalls_{};
    void (*savedSwitch_)(int) = nullptr;
    UniqueWindow mainWindow_;
    HWND savedMain_ = nullptr;
    int savedCaller_ = 0;
    ViewerCameFrom savedViewerCode_ = ViewerCameFrom::Browse;
    BrowseCameFrom savedBrowseCode_ = BrowseCameFrom::Other;
};

// Fills the tray with the paths, the first at the front; the photos named in `leaving` are on
// their way out.
void FillTray(const std::vector<std::wstring>& paths, const std::vector<std::wstring>& leaving)
{
    ClearSelectionTray();
    for (auto path = paths.rbegin(); path != paths.rend(); ++path)
        SelectionTray.Add(*path);
    for (const std::wstring& path : leaving)
        SelectionTray.FindByName(path)->removing = true;
}

}  // namespace

// OK always empties the list first; only a tray with photos, online, fills it (tray order, the
// photos leaving the tray left out) and asks the main window for the upload.
TEST_F(UploadPickerHandlers, OkHandsTheTraysPhotosToTheUploadOnlyWithPhotosAndAConnection)
{
    const HWND picker = reinterpret_cast<HWND>(0x1234);
    const struct Row {
        const char* what;
        std::vector<std::wstring> tray;
        std::vector<std::wstring> leaving;
        bool connected;
        UINT message;  // 0 for none
        std::vector<std::wstring> uploaded;
    } rows[] = {
        {"an empty tray", {}, {}, true, TextNoPhotoChosen, {}},
        {"only a photo on its way out", {L"C:\\P\\a.jpg"}, {L"C:\\P\\a.jpg"}, true, TextNoPhotoChosen, {}},
        {"offline", {L"C:\\P\\a.jpg", L"C:\\P\\b.jpg"}, {}, false, TextOffline, {}},
        {"three photos, one leaving",
         {L"C:\\P\\c.jpg", L"C:\\P\\a.jpg", L"C:\\P\\b.jpg"},
         {L"C:\\P\\a.jpg"},
         true,
         0,
         {L"C:\\P\\c.jpg", L"C:\\P\\b.jpg"}},
    };
    static wchar_t stale[260] = L"C:\\P\\from-before.jpg";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FillTray(row.tray, row.leaving);
        DeletePathList(&UploadPathList);
        AppendPathBuffer(&UploadPathList, stale);
        Connected = row.connected;
        ShownTexts.clear();

        const int answer = UploadPickerScreen::OnOkClick(picker, WM_LBUTTONUP, 0, 0);

        EXPECT_EQ(UploadPaths(), row.uploaded);
        const auto posted = Posted();
        if (row.message) {
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(ShownTexts, std::vector<std::wstring>{LoadText(row.message)});
            EXPECT_TRUE(posted.empty());
        } else {
            EXPECT_EQ(answer, 1);
            EXPECT_TRUE(ShownTexts.empty());
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].first, static_cast<WPARAM>(CommandUpload));
            EXPECT_EQ(posted[0].second, reinterpret_cast<LPARAM>(picker));
        }
    }
    ASSERT_FALSE(LoadText(TextNoPhotoChosen).empty());
    EXPECT_NE(LoadText(TextNoPhotoChosen), LoadText(TextOffline));
}

// The viewer tab goes back to the 3-D screen that opened the picker with an empty tray; the
// viewer and the browse screen learn where they come back from; a screen that cannot be gone
// back to is the browse screen.
TEST_F(UploadPickerHandlers, TheViewerTabGoesBackToTheScreenThatOpenedThePicker)
{
    const struct Row {
        int caller;
        int back;
        ViewerCameFrom viewerCode;
        BrowseCameFrom browseCode;
    } rows[] = {
        {ScreenViewer, ScreenViewer, ViewerCameFrom::UploadPicker, BrowseCameFrom::Other},
        {ScreenBrowse, ScreenBrowse, ViewerCameFrom::Browse, BrowseCameFrom::UploadPicker},
        {ScreenRotate, ScreenRotate, ViewerCameFrom::Browse, BrowseCameFrom::Other},
        {ScreenUploadPicker, ScreenBrowse, ViewerCameFrom::Browse, BrowseCameFrom::UploadPicker},
        {ScreenCount, ScreenBrowse, ViewerCameFrom::Browse, BrowseCameFrom::UploadPicker},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caller);
        FillTray({L"C:\\P\\a.jpg", L"C:\\P\\b.jpg"}, {});
        Handover.PickerReturnScreen = row.caller;
        Handover.ViewerReturnCode = ViewerCameFrom::Browse;
        Handover.BrowseReturnCode = BrowseCameFrom::Other;
        SwitchedTo = -1;

        UploadPickerScreen::OnViewerTabClick(nullptr, WM_LBUTTONUP, 0, 0);

        EXPECT_EQ(SwitchedTo, row.back);
        EXPECT_EQ(Handover.ViewerReturnCode, row.viewerCode);
        EXPECT_EQ(Handover.BrowseReturnCode, row.browseCode);
        EXPECT_EQ(SelectionTray.count(), 0);
    }
}

// The album tab asks the main window for a new album.
TEST_F(UploadPickerHandlers, TheAlbumTabAsksForANewAlbum)
{
    UploadPickerScreen::OnAlbumTabClick(nullptr, WM_LBUTTONUP, 0, 0);
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, static_cast<WPARAM>(CommandNewAlbum));
}
