// The album editor as a user drives it: Pictova.exe started on an album file, three real photos
// in the photo basket, touched through the X server's pointer. The user fills the cover and a
// new page, changes styles, names the album, adds and deletes a page, edits a photo, saves,
// closes and opens the album again. Outcomes are read from screenshots and from the saved file,
// parsed from the file layout.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <winspool.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"
#include "foundation/image_helpers.h"
#include "foundation/skin_message_box.h"
#include "support/mark_file.h"
#include "support/page_probes.h"
#include "support/peer_process.h"
#include "support/screen_driver.h"
#include "support/temp_folder.h"
#include "support/unix_tool.h"
#include "album/album_test_support.h"
#include "album/basket_file.h"
#include "scene/screen_table.h"

namespace {

using namespace screen_driver;

constexpr wchar_t MainWindowClass[] = L"TAVO_Q58_PICTOVA";
constexpr int PhotoCount = 3;
constexpr int PrintSlotsShown = 5;

// The editor's places on the screen.
constexpr RECT PageArea{144, 98, 880, 508};
constexpr RECT CoverHalf{514, 98, 845, 508};
constexpr RECT LeftPage{213, 118, 514, 493};
constexpr RECT RightPage{514, 118, 814, 493};
constexpr RECT PageListArea{0, 98, 144, 508};
// Slot 0 of page style 3: the left page's top half.
constexpr RECT TopLeftSlot{234, 128, 489, 291};
constexpr POINT SaveMenu{350, 72};
constexpr POINT PrintMenu{770, 72};
constexpr POINT ExportMenu{630, 72};
// The export dialog's PDF toggle and OK; the save-as screen's Save.
constexpr POINT ExportPdfToggle{250, 223};
constexpr POINT ExportOk{787, 565};
constexpr POINT SaveAsSave{782, 565};
// The print dialog: its five printer buttons, the list's right arrow and Print.
constexpr POINT PrinterSlot(int k) { return POINT{255 + 130 * k, 81}; }
constexpr POINT PrinterListRight{870, 81};
constexpr POINT PrintButton{787, 565};
constexpr POINT ViewerTab{209, 22};
// The browse screen's arrangement button and its first card in the straight arrangement.
constexpr POINT ArrangeButton{262, 565};
constexpr POINT FirstStraightCard{126, 214};
constexpr POINT CloseButton{975, 22};
constexpr POINT EmptyTitleBar{700, 20};
constexpr POINT DeleteModeButton{974, 550};
constexpr POINT StripPhoto(int k) { return POINT{200 + 120 * k, 553}; }
constexpr RECT StripPhotoArea(int k) { return RECT{160 + 120 * k, 520, 240 + 120 * k, 590}; }
constexpr POINT AddPhotosButton{50, 554};
// The album photo picker: its cards (two rows of four), its tray's slots and its OK and cancel.
constexpr POINT PickerCard(int slot) { return POINT{143 + 247 * (slot % 4), 206 + 202 * (slot / 4)}; }
constexpr RECT PickerTray{0, 507, 1024, 600};
constexpr POINT PickerTraySlot(int k) { return POINT{87 + 105 * k, 557}; }
constexpr POINT PickerOk{939, 552};
constexpr POINT PickerCancel{779, 552};
constexpr RECT WholeScreen{0, 0, 1024, 600};
constexpr POINT PageListItem(int k) { return POINT{72, 188 + 120 * k}; }
constexpr POINT StyleItem(int k) { return POINT{952, 188 + 120 * k}; }
// Drop targets: the cover photo of cover style 0, and the two full-page slots of page style 1.
constexpr POINT CoverPhotoSlot{680, 230};
constexpr POINT LeftFullSlot{360, 300};
constexpr POINT RightFullSlot{666, 300};
// The title of cover style 1 (a tap on it opens the title field).
constexpr POINT CoverTitle{640, 414};
// The page turn: from near the right page's bottom corner to the left page.
constexpr POINT TurnFrom{800, 470};
constexpr POINT TurnTo{260, 470};
// Page style 3 puts slot 0 at the left page's top half; its edit icon is at its top right.
constexpr POINT TopLeftSlotEditIcon{472, 148};
// The photo edit dialog in its wide layout (a slot wider than tall): the tool row and OK.
constexpr POINT EditRotateRight{452, 500};
constexpr POINT EditZoomIn{572, 500};
constexpr POINT EditContrast{632, 500};
constexpr POINT EditContrastValue{572, 435};
constexpr POINT EditOk{793, 98};

std::wstring BasketFile()
{
    wchar_t appData[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, appData)))
        return L"";
    return std::wstring(appData) + L"\\TAVO\\Pictova\\FileList.txt";
}

// The basket file's bytes: a count, then each path in 520 bytes of UTF-16 filled with NULs.
std::string BasketBytes(const std::vector<std::wstring>& paths)
{
    std::string bytes = albumtest::I32(static_cast<int32_t>(paths.size()));
    for (const std::wstring& path : paths) {
        std::string record(520, '\0');
        const std::string units = albumtest::Utf16(path);
        record.replace(0, units.size(), units);
        bytes += record;
    }
    return bytes;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    const size_t slash = path.find_last_of(L'\\');
    SHCreateDirectoryExW(nullptr, path.substr(0, slash).c_str(), nullptr);
    return TempFolder::MakeFile(path, bytes);
}

class AlbumEditorEndToEnd : public DrivenProgramTest {
protected:
    void SetUp() override
    {
        DrivenProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::vector<std::string> host = HostPhotos(PhotoCount);
        std::vector<std::wstring> paths;
        for (int i = 0; i < PhotoCount; ++i) {
            paths.push_back(folder_.Child(L"photo" + std::to_wstring(i) + L".jpg"));
            ASSERT_TRUE(MakePhoto(paths.back(), host.size() == PhotoCount ? host[i] : std::string(), i));
        }
        basketFile_ = BasketFile();
        ASSERT_FALSE(basketFile_.empty());
        oldBasket_ = TempFolder::ReadFileBytes(basketFile_);
        ASSERT_TRUE(WriteFileBytes(basketFile_, BasketBytes(paths)));
        albumPath_ = folder_.Child(L"Trip.album");
        ASSERT_TRUE(TempFolder::MakeFile(albumPath_, albumtest::Album({albumtest::CoverPage()})));
        // The busy pop-up's success picture would stay 5 s after each save.
        SetEnvironmentVariableW(L"PICTOVA_TEST_BUSY_SUCCESS_MS", L"300");
        marks_ = std::make_unique<MarkFile>(folder_.Child(L"marks.txt"));
    }
    void TearDown() override
    {
        program_.reset();
        marks_.reset();
        SetEnvironmentVariableW(L"PICTOVA_TEST_BUSY_SUCCESS_MS", nullptr);
        if (!basketFile_.empty()) {
            if (oldBasket_.empty())
                DeleteFileW(basketFile_.c_str());
            else
                WriteFileBytes(basketFile_, oldBasket_);
        }
        DrivenProgramTest::TearDown();
    }

    // The folders under the program's own work folder, My Pictures\PictovaAlbumTemp\<process id>.
    std::vector<std::wstring> WorkFolders() const
    {
        wchar_t pictures[MAX_PATH] = L"";
        EXPECT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, pictures)));
        const std::wstring own =
            std::wstring(pictures) + L"\\PictovaAlbumTemp\\" + std::to_wstring(program_->id());
        std::vector<std::wstring> folders;
        for (const std::wstring& name : TempFolder::ListNames(own))
            folders.push_back(name);
        return folders;
    }

    // The folder the browsing screens show first.
    static void SetLastPath(const std::wstring& folder)
    {
        const std::wstring lastPath = folder + L"\\";
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, SettingsKeyPath, L"LastPath", REG_SZ, lastPath.c_str(),
                                  static_cast<DWORD>((lastPath.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }

    std::vector<std::wstring> SavedBasket() const
    {
        const std::string bytes = TempFolder::ReadFileBytes(basketFile_);
        return DecodeBasketFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    bool StartOnAlbum()
    {
        program_ = std::make_unique<PeerProcess>(L"" PICTOVA_EXE_PATH, L"\"" + albumPath_ + L"\"");
        return WaitForMainWindow(MainWindowClass, program_->id(), 60000) && WaitForTitleBar(60000);
    }

    // A drag that the editor's lists take as a drag (not a swipe): a slow slide in small steps.
    static void Drag(POINT from, POINT to) { Touch(from, to, 10); }

    // The page area settled after a step, and how much of `area` changed against `before`.
    double Changed(GpBitmap* before, RECT area, const std::wstring& name, BitmapPtr* after = nullptr)
    {
        BitmapPtr shot = SettledScreenshot(PageArea, name);
        const double share = AreaDifference(before, shot.get(), area);
        if (after)
            *after = std::move(shot);
        return share;
    }

    TempFolder folder_;
    std::wstring albumPath_;
    std::wstring basketFile_;
    std::string oldBasket_;
    std::unique_ptr<PeerProcess> program_;
    std::unique_ptr<MarkFile> marks_;
};

TEST_F(AlbumEditorEndToEnd, BuildsSavesAndReopensAnAlbum)
{
    ASSERT_TRUE(StartOnAlbum()) << "the album on the command line opens in the editor";
    BitmapPtr shot = SettledScreenshot(PageArea, L"album-e2e-opened");

    // The cover: a basket photo dragged onto the cover photo, then another cover style.
    Drag(StripPhoto(0), CoverPhotoSlot);
    EXPECT_GT(Changed(shot.get(), CoverHalf, L"album-e2e-cover-photo", &shot), 0.2) << "the photo lands on the cover";
    Tap(StyleItem(1));
    EXPECT_GT(Changed(shot.get(), CoverHalf, L"album-e2e-cover-style", &shot), 0.2) << "the cover takes the style";

    // The title, typed into the field over the cover's title, then closed by a tap elsewhere.
    Tap(CoverTitle);
    Sleep(500);
    Xdotool("key ctrl+a type --delay 80 Holiday");
    Tap(EmptyTitleBar);
    shot = SettledScreenshot(PageArea, L"album-e2e-title");

    // Turning past the last page adds a page; two photos go into its two slots.
    Touch(TurnFrom, TurnTo, 12);
    EXPECT_GT(Changed(shot.get(), LeftPage, L"album-e2e-page1", &shot), 0.2) << "the book opens on a new page";
    Drag(StripPhoto(1), LeftFullSlot);
    EXPECT_GT(Changed(shot.get(), LeftPage, L"album-e2e-left-photo", &shot), 0.2);
    Drag(StripPhoto(2), RightFullSlot);
    EXPECT_GT(Changed(shot.get(), RightPage, L"album-e2e-right-photo", &shot), 0.2);
    // Page style 3: two photos a side, top and bottom.
    Tap(StyleItem(2));
    EXPECT_GT(Changed(shot.get(), LeftPage, L"album-e2e-page-style", &shot), 0.1) << "the page takes the style";

    // Another page is added by turning on, then deleted in delete mode from the page list.
    Touch(TurnFrom, TurnTo, 12);
    SettledScreenshot(PageArea, L"album-e2e-page2");
    Tap(DeleteModeButton);
    Sleep(500);
    const int windowsBefore = VisibleWindowCount(program_->id());
    Tap(PageListItem(2));
    ASSERT_TRUE(WaitForAnotherWindow(program_->id(), windowsBefore)) << "the delete question shows";
    MessageBoxSetup setup{};
    ASSERT_TRUE(MessageBoxSetupForType(MessageBoxYesNo, setup));
    const RECT yes = MessageBoxButtonRect(setup.layout, MessageBoxFirstButton);
    Tap(POINT{(yes.left + yes.right) / 2, (yes.top + yes.bottom) / 2});
    // The editor takes presses again once the page's item has slid out of the list.
    SettledScreenshot(PageListArea, L"album-e2e-page-deleted");
    Tap(DeleteModeButton);
    SettledScreenshot(PageListArea);
    // Back on page 1 (the list's item 1).
    Tap(PageListItem(1));
    shot = SettledScreenshot(PageArea, L"album-e2e-after-delete");

    // The top photo of the left page: turned right, zoomed in, more contrast, kept with OK.
    Tap(TopLeftSlotEditIcon);
    Sleep(2000);
    SettledScreenshot(RECT{0, 0, 1024, 600}, L"album-e2e-photo-edit");
    Tap(EditRotateRight);
    Sleep(700);
    Tap(EditZoomIn);
    Sleep(700);
    Tap(EditContrast);
    Sleep(700);
    Tap(EditContrastValue);
    Sleep(1000);
    SettledScreenshot(RECT{0, 0, 1024, 600}, L"album-e2e-photo-edited");
    Tap(EditOk);
    const BitmapPtr beforeEdit = std::move(shot);
    EXPECT_GT(Changed(beforeEdit.get(), TopLeftSlot, L"album-e2e-edited-slot", &shot), 0.2)
        << "the edited photo takes the slot";
    EXPECT_LT(AreaDifference(beforeEdit.get(), shot.get(), RightPage), 0.05) << "the dialog has gone";
    EXPECT_LT(AreaDifference(beforeEdit.get(), shot.get(), RECT{0, 0, 1024, 98}), 0.05) << "the title bar as before";
    const BitmapPtr page1 = CloneBitmap(shot.get());

    // Save, close: a saved album closes without a question. The close waits for the save's end:
    // its busy pop-up come and gone, the file written.
    const std::string unsaved = TempFolder::ReadFileBytes(albumPath_);
    const int windowsBeforeSave = VisibleWindowCount(program_->id());
    Tap(SaveMenu);
    ASSERT_TRUE(WaitForBusyPopup(program_->id(), windowsBeforeSave)) << "the save runs behind the busy pop-up and ends";
    ASSERT_NE(TempFolder::ReadFileBytes(albumPath_), unsaved) << "the album was written";
    SettledScreenshot(WholeScreen, L"album-e2e-saved");
    // A tap that only brings the editor back to the front after the pop-up is followed by another.
    for (int tap = 0; tap < 2 && !program_->WaitForExit(tap == 0 ? 0 : 30000); ++tap)
        Tap(CloseButton);
    ASSERT_TRUE(program_->WaitForExit(30000)) << "the program ends";
    program_.reset();

    // The file holds the cover (style 1, the title, its photo) and the page (style 3, three photos).
    albumtest::ParsedAlbum saved;
    ASSERT_TRUE(albumtest::ParseAlbumBytes(TempFolder::ReadFileBytes(albumPath_), saved));
    EXPECT_EQ(saved.coverStyle, 1);
    ASSERT_EQ(saved.pages.size(), 2u) << "the cover and one page; the added second page was deleted";
    ASSERT_FALSE(saved.pages[0].sides.empty());
    ASSERT_GE(saved.pages[0].sides[0].slots.size(), 2u);
    EXPECT_FALSE(saved.pages[0].sides[0].slots[0].photo.empty()) << "the cover photo is in the file";
    EXPECT_EQ(saved.pages[0].sides[0].slots[1].caption, L"Holiday");
    EXPECT_EQ(saved.pages[1].templateIndex, 3);
    ASSERT_EQ(saved.pages[1].sides.size(), 2u);
    EXPECT_FALSE(saved.pages[1].sides[0].slots[0].photo.empty()) << "the edited photo";
    EXPECT_FALSE(saved.pages[1].sides[1].slots[0].photo.empty());

    // Opened again, the album shows the same cover and the same page.
    ASSERT_TRUE(StartOnAlbum());
    const BitmapPtr reopened = SettledScreenshot(PageArea, L"album-e2e-reopened");
    Touch(TurnFrom, TurnTo, 12);
    const BitmapPtr reopenedPage = SettledScreenshot(PageArea, L"album-e2e-reopened-page1");
    EXPECT_LT(AreaDifference(page1.get(), reopenedPage.get(), RECT{213, 140, 814, 493}), 0.1)
        << "page 1 looks as it did before saving";
    EXPECT_GT(AreaDifference(reopened.get(), reopenedPage.get(), LeftPage), 0.2);
    Tap(CloseButton);
    EXPECT_TRUE(program_->WaitForExit(60000));
}

// With an album open in the editor, the user goes to the browse screen and taps an album there
// that cannot be opened (a file of only the magic): the message comes over the browse screen,
// and after OK the user is still there, the editor hidden, and no work folder was made.
TEST_F(AlbumEditorEndToEnd, AnAlbumThatCannotBeOpenedLeavesTheUserOnTheBrowseScreen)
{
    const std::wstring shown = folder_.Child(L"shown");
    ASSERT_TRUE(TempFolder::MakeFolder(shown));
    ASSERT_TRUE(TempFolder::MakeFile(shown + L"\\Damaged.album", "TAVO_ALBUM"));
    SetLastPath(shown);
    ASSERT_TRUE(StartOnAlbum());
    SettledScreenshot(PageArea, L"album-refused-editor");

    // The editor's viewer tab leads back to the browse screen, which shows the folder; the
    // straight arrangement opens a card on any tap.
    Tap(ViewerTab);
    SettledScreenshot(RECT{0, 100, 1024, 600});
    Tap(ArrangeButton);
    const BitmapPtr browse = SettledScreenshot(RECT{0, 100, 1024, 600}, L"album-refused-browse");
    const std::vector<HWND> windows = VisibleWindows(program_->id());
    const std::vector<std::wstring> folders = WorkFolders();

    Tap(FirstStraightCard);
    ASSERT_TRUE(WaitForAnotherWindow(program_->id(), static_cast<int>(windows.size()))) << "the message shows";
    Sleep(1000);
    const std::vector<HWND> withMessage = VisibleWindows(program_->id());
    EXPECT_EQ(withMessage.size(), windows.size() + 1) << "only the message came";
    EXPECT_TRUE(std::includes(withMessage.begin(), withMessage.end(), windows.begin(), windows.end()))
        << "the browse screen's windows still show";
    Screenshot(L"album-refused-message");
    MessageBoxSetup setup{};
    ASSERT_TRUE(MessageBoxSetupForType(MessageBoxOk, setup));
    const RECT ok = MessageBoxButtonRect(setup.layout, MessageBoxThirdButton);
    // A tap that only brings the box to the front is followed by another.
    for (int tap = 0; tap < 3 && VisibleWindows(program_->id()).size() > windows.size(); ++tap) {
        Tap(POINT{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2});
        Sleep(1000);
    }

    const BitmapPtr after = SettledScreenshot(RECT{0, 0, 1024, 600}, L"album-refused-after");
    EXPECT_EQ(VisibleWindows(program_->id()), windows) << "the editor stays hidden";
    EXPECT_LT(AreaDifference(browse.get(), after.get(), RECT{0, 0, 1024, 600}), 0.05) << "the browse screen as before";
    EXPECT_EQ(WorkFolders(), folders) << "no work folder made";
    Tap(CloseButton);
    EXPECT_TRUE(program_->WaitForExit(60000));
}

// The add-photos button opens the album photo picker with the basket's photos in its tray; two
// photos tapped on its page join them at the end, a third dragged onto the tray's second slot goes
// in there, and OK takes the six back to the editor's strip and the basket. Opened again, a photo
// tapped out of the tray and cancel leave the basket as it was.
TEST_F(AlbumEditorEndToEnd, PhotosPickedOnThePickerJoinTheBasket)
{
    const std::wstring pick = folder_.Child(L"pick");
    ASSERT_TRUE(TempFolder::MakeFolder(pick));
    const std::vector<std::string> host = HostPhotos(PhotoCount + 3);
    std::vector<std::wstring> expected = SavedBasket();
    ASSERT_EQ(expected.size(), static_cast<size_t>(PhotoCount));
    std::vector<std::wstring> picked;
    for (int i = 0; i < 3; ++i) {
        picked.push_back(pick + L"\\picked" + std::to_wstring(i) + L".jpg");
        const size_t hostIndex = PhotoCount + i;
        ASSERT_TRUE(MakePhoto(picked.back(), hostIndex < host.size() ? host[hostIndex] : std::string(), 10 + i));
    }
    expected.push_back(picked[0]);
    expected.push_back(picked[1]);
    expected.insert(expected.begin() + 1, picked[2]);
    SetLastPath(pick);
    ASSERT_TRUE(StartOnAlbum());
    const BitmapPtr editor = SettledScreenshot(WholeScreen);

    ASSERT_TRUE(TapUntilScreen(*marks_, AddPhotosButton, ScreenAlbumPicker)) << "the add-photos button opens the picker";
    const BitmapPtr opened = SettledScreenshot(WholeScreen, L"picker-opened");
    EXPECT_GT(AreaDifference(editor.get(), opened.get(), PageArea), 0.2) << "the picker shows";
    Tap(PickerCard(0));
    SettledScreenshot(WholeScreen);
    Tap(PickerCard(1));
    const BitmapPtr tapped = SettledScreenshot(WholeScreen, L"picker-picked");
    EXPECT_GT(AreaDifference(opened.get(), tapped.get(), RECT{300, 515, 700, 600}), 0.1)
        << "the tray shows two more photos";
    Drag(PickerCard(2), PickerTraySlot(1));
    SettledScreenshot(WholeScreen, L"picker-dropped");

    Tap(PickerOk);
    // The strip's new photos are decoded behind the editor once it shows again.
    const BitmapPtr back = ScreenshotWhen(
        [&](GpBitmap* shot) { return AreaDifference(editor.get(), shot, StripPhotoArea(PhotoCount + 2)) > 0.2; },
        30000, L"picker-back-in-editor");
    for (int k = PhotoCount; k < PhotoCount + 3; ++k)
        EXPECT_GT(AreaDifference(editor.get(), back.get(), StripPhotoArea(k)), 0.2) << "strip photo " << k;
    EXPECT_LT(AreaDifference(editor.get(), back.get(), StripPhotoArea(0)), 0.05) << "the first photo stays first";

    ASSERT_TRUE(TapUntilScreen(*marks_, AddPhotosButton, ScreenAlbumPicker))
        << "the add-photos button opens the picker again";
    SettledScreenshot(WholeScreen);
    Tap(PickerTraySlot(0));
    SettledScreenshot(WholeScreen, L"picker-removed");
    Tap(PickerCancel);
    // The editor's page back in place of the picker's cards is the sign the cancel was taken.
    const BitmapPtr cancelled = ScreenshotWhen(
        [&](GpBitmap* shot) {
            return AreaDifference(back.get(), shot, PageArea) < 0.05 &&
                   AreaDifference(back.get(), shot, RECT{100, 508, 924, 600}) < 0.05;
        },
        30000);
    EXPECT_LT(AreaDifference(back.get(), cancelled.get(), RECT{100, 508, 924, 600}), 0.05)
        << "cancel keeps the strip";

    Tap(CloseButton);
    ASSERT_TRUE(program_->WaitForExit(60000)) << "the program ends";
    program_.reset();
    EXPECT_EQ(SavedBasket(), expected) << "the basket holds its photos and the three picked, in tray order";
}

// The steps after which the picker once stopped answering for good: two photos picked into an
// empty basket and dropped on page 1, then the picker again with those two in its tray and six
// more dragged onto its last slot, so that the tray's window moves on twice. OK takes all eight
// back to the editor's strip.
TEST_F(AlbumEditorEndToEnd, SixPhotosDraggedOntoAFullPickerTrayComeBackToTheEditor)
{
    constexpr int Picked = 8;
    const std::wstring pick = folder_.Child(L"pick");
    ASSERT_TRUE(TempFolder::MakeFolder(pick));
    for (int i = 0; i < Picked; ++i)
        ASSERT_TRUE(MakePhoto(pick + L"\\picked" + std::to_wstring(i) + L".jpg", std::string(), 20 + i));
    ASSERT_TRUE(WriteFileBytes(basketFile_, BasketBytes({})));
    SetLastPath(pick);
    ASSERT_TRUE(StartOnAlbum());
    const BitmapPtr editor = SettledScreenshot(WholeScreen);
    Touch(TurnFrom, TurnTo, 12);
    BitmapPtr page = SettledScreenshot(PageArea);

    Tap(AddPhotosButton);
    SettledScreenshot(WholeScreen);
    Tap(PickerCard(0));
    SettledScreenshot(PickerTray);
    Tap(PickerCard(1));
    SettledScreenshot(PickerTray);
    Tap(PickerOk);
    const BitmapPtr two = ScreenshotWhen(
        [&](GpBitmap* shot) { return AreaDifference(editor.get(), shot, StripPhotoArea(1)) > 0.2; }, 30000);
    ASSERT_GT(AreaDifference(editor.get(), two.get(), StripPhotoArea(1)), 0.2) << "the editor shows the two photos";
    Drag(StripPhoto(0), LeftFullSlot);
    EXPECT_GT(Changed(page.get(), LeftPage, L"picker-full-left", &page), 0.2);
    Drag(StripPhoto(1), RightFullSlot);
    EXPECT_GT(Changed(page.get(), RightPage, L"picker-full-right", &page), 0.2);

    Tap(AddPhotosButton);
    SettledScreenshot(WholeScreen);
    for (int k = 2; k < Picked; ++k) {
        Drag(PickerCard(k), PickerTraySlot(5));
        SettledScreenshot(PickerTray);
    }
    Screenshot(L"picker-full-tray");
    Tap(PickerOk);
    const auto backInEditor = [&](GpBitmap* shot) {
        return AreaDifference(page.get(), shot, PageArea) < 0.05 &&
               AreaDifference(two.get(), shot, StripPhotoArea(5)) > 0.2;
    };
    const BitmapPtr back = ScreenshotWhen(backInEditor, 30000, L"picker-full-back-in-editor");
    ASSERT_LT(AreaDifference(page.get(), back.get(), PageArea), 0.05) << "OK went back to the editor's page 1";
    for (int k = 2; k < 6; ++k)
        EXPECT_GT(AreaDifference(two.get(), back.get(), StripPhotoArea(k)), 0.2) << "strip photo " << k;
}

// A cover with a red photo: its page shows red, the inner page after it no red.
constexpr Gdiplus::ARGB CoverRed = 0xFFD02020;
std::string RedCover() { return albumtest::CoverPage(albumtest::SolidPicture(64, 64, CoverRed, L"image/png")); }

// The red cover photo shows on the first page and not on the second.
void ExpectRedCoverFirst(const std::vector<BitmapPtr>& pages)
{
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_GT(page_probes::FindColour(pages[0].get(), CoverRed).share, 0.02) << "the cover and its photo come first";
    EXPECT_LT(page_probes::FindColour(pages[1].get(), CoverRed).share, 0.005) << "the inner page shows no cover";
}

// The printers as the program lists them; the place of the named one, or -1.
int PrinterIndex(const std::wstring& name)
{
    constexpr DWORD Flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0, count = 0;
    EnumPrintersW(Flags, nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed + 4);
    if (needed == 0 || !EnumPrintersW(Flags, nullptr, 2, buffer.data(), needed, &needed, &count))
        return -1;
    const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        if (printers[i].pPrinterName && name == printers[i].pPrinterName)
            return static_cast<int>(i);
    }
    return -1;
}

// The Print menu prints the album's two pages on the test queue, which turns the job into a PDF.
TEST_F(AlbumEditorEndToEnd, PrintMenuPrintsEveryPage)
{
    const char* queue = getenv("PICTOVA_ALBUM_PRINTER");
    const char* out = getenv("PICTOVA_ALBUM_PRINT_OUT");
    if (!queue || !out)
        GTEST_SKIP() << "no test print queue (tools/winenv.sh pictova_printer)";
    const std::string queueName = queue;
    const int printer = PrinterIndex(std::wstring(queueName.begin(), queueName.end()));
    ASSERT_GE(printer, 0) << "Wine lists the test queue";
    const std::string inner = albumtest::Page(1, {albumtest::Side(1, {albumtest::Slot(), albumtest::Slot(),
                                                                       albumtest::Slot(), albumtest::Slot()}),
                                                  albumtest::Side(2, {albumtest::Slot(), albumtest::Slot(),
                                                                       albumtest::Slot(), albumtest::Slot()})});
    ASSERT_TRUE(TempFolder::MakeFile(albumPath_, albumtest::Album({RedCover(), inner})));
    ASSERT_TRUE(StartOnAlbum());
    SettledScreenshot(PageArea);

    Tap(PrintMenu);
    SettledScreenshot(WholeScreen, L"album-print-dialog");
    // The printer list shows five at a time; the arrow moves it on by one.
    for (int k = printer; k >= PrintSlotsShown; --k) {
        Tap(PrinterListRight);
        Sleep(300);
    }
    Tap(PrinterSlot(std::min(printer, PrintSlotsShown - 1)));
    SettledScreenshot(WholeScreen, L"album-print-chosen");
    const std::set<std::string> before = ListHostFolder(out);
    Tap(PrintButton);

    const std::string pdf = WaitForNewHostFile(out, before, ".pdf", 90000);
    ASSERT_FALSE(pdf.empty()) << "the job came out of the queue";
    const UnixToolResult info = RunUnixTool("pdfinfo '" + pdf + "'");
    ASSERT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("Pages:           2"), std::string::npos) << info.output;
    ExpectRedCoverFirst(page_probes::RenderPdfPages(pdf));
    SettledScreenshot(WholeScreen, L"album-print-done");
    Tap(CloseButton);
    EXPECT_TRUE(program_->WaitForExit(60000));
}

// Accepts a screenshot once most of the screen differs from `before`: the next screen has come.
auto LeftScreen(GpBitmap* before)
{
    return [before](GpBitmap* shot) { return AreaDifference(before, shot, WholeScreen) > 0.3; };
}

// The size of a picture file, 0 x 0 when it cannot be read.
SIZE PictureFileSize(const std::wstring& path)
{
    const BitmapPtr picture = LoadImageFile(path.c_str(), nullptr);
    return picture ? BitmapSize(picture.get()) : SIZE{};
}

TEST_F(AlbumEditorEndToEnd, ExportsThePagesAsOnePdfAndAsJpegFilesThroughTheSaveAsScreen)
{
    const std::string inner = albumtest::Page(1, {albumtest::Side(1, {albumtest::Slot(), albumtest::Slot(),
                                                                       albumtest::Slot(), albumtest::Slot()}),
                                                  albumtest::Side(2, {albumtest::Slot(), albumtest::Slot(),
                                                                       albumtest::Slot(), albumtest::Slot()})});
    ASSERT_TRUE(TempFolder::MakeFile(albumPath_, albumtest::Album({RedCover(), inner})));
    TempFolder exports;
    SetLastPath(exports.path());
    ASSERT_TRUE(StartOnAlbum());
    SettledScreenshot(PageArea);

    // Menu Export, PDF, OK: the save-as screen offers the export's name in the last folder shown.
    Tap(ExportMenu);
    BitmapPtr dialog = SettledScreenshot(WholeScreen, L"album-export-dialog");
    Tap(ExportPdfToggle);
    Sleep(300);
    Tap(ExportOk);
    ScreenshotWhen(LeftScreen(dialog.get()), 60000, L"album-export-save-as");
    int windows = VisibleWindowCount(program_->id());
    Tap(SaveAsSave);
    EXPECT_TRUE(WaitForBusyPopup(program_->id(), windows)) << "the export runs behind the busy pop-up";
    const std::wstring pdf = exports.Child(L"Untitled.pdf");
    const UnixToolResult info = RunUnixTool("pdfinfo '" + HostPath(pdf) + "'");
    ASSERT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("Pages:           2"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Page size:       595 x 842 pts (A4)"), std::string::npos) << info.output;
    ExpectRedCoverFirst(page_probes::RenderPdfPages(HostPath(pdf)));
    SettledScreenshot(PageArea, L"album-export-pdf-done");

    // Again as JPEG files (the dialog's first choice): a folder named after the target, a file a page.
    Tap(ExportMenu);
    dialog = SettledScreenshot(WholeScreen);
    Tap(ExportOk);
    ScreenshotWhen(LeftScreen(dialog.get()), 60000);
    windows = VisibleWindowCount(program_->id());
    Tap(SaveAsSave);
    EXPECT_TRUE(WaitForBusyPopup(program_->id(), windows));
    const std::wstring folder = exports.Child(L"Untitled.jpg");
    std::vector<BitmapPtr> pages;
    for (int page = 1; page <= 2; ++page) {
        const std::wstring file = folder + L"\\Untitled.jpg_" + std::to_wstring(page) + L".jpg";
        const SIZE size = PictureFileSize(file);
        EXPECT_EQ(size.cx, 595) << "page " << page;
        EXPECT_EQ(size.cy, 842) << "page " << page;
        pages.push_back(LoadImageFile(file.c_str(), nullptr));
    }
    ExpectRedCoverFirst(pages);
    EXPECT_EQ(TempFolder::ListNames(folder).size(), 2u) << "the two pages and nothing else";
    SettledScreenshot(WholeScreen, L"album-export-jpeg-done");
    Tap(CloseButton);
    EXPECT_TRUE(program_->WaitForExit(60000));
}

}  // namespace
