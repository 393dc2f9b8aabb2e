// The upload picker as a user drives it: Pictova.exe started once on a folder of nine small
// photos, touched through the X server's pointer. The browse screen's upload tab opens the
// picker; taps put photos into its tray until it scrolls; its viewer tab goes back; the album
// editor's upload tab opens it again; OK hands the tray's photos to the upload. What happened is
// read from screenshots (kept in the build's screenshots folder) and from the marks the program
// writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/image_helpers.h"
#include "support/mark_file.h"
#include "support/peer_process.h"
#include "support/screen_driver.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "upload/upload_picker_targets.h"

namespace {

using namespace screen_driver;
using namespace picker_targets;

constexpr int PhotoCount = 9;

// The picker: the next page's arrow, the tray, its slots, its scroll arrow towards the start.
constexpr POINT NextPage{997, 348};
constexpr RECT Tray{0, 507, 1024, 600};
constexpr RECT TraySlot(int k) { return RECT{50 + 94 * k, 520, 125 + 94 * k, 595}; }
constexpr RECT TrayBackArrow{9, 525, 40, 581};
constexpr POINT TrayBack{24, 553};
constexpr POINT NameTab{383, 125};
constexpr POINT SizeTab{895, 125};
constexpr RECT Cards{0, 150, 1024, 507};
constexpr RECT FirstCard{57, 153, 243, 333};
constexpr RECT WholeScreen{0, 0, 1024, 600};
// The slots the tray's photos move through when it scrolls back one slot.
constexpr RECT MovedSlots{144, 520, 780, 595};

// A small photo of one colour of its own, with a white square in its middle; the later photos
// are narrower, so that sorting by size reverses the order of their names.
bool MakeColourPhoto(const std::wstring& path, int index)
{
    static const Gdiplus::ARGB colours[PhotoCount] = {0xFFE02020, 0xFF20A020, 0xFF2040E0, 0xFFE0E020, 0xFF20E0E0,
                                                      0xFFE020E0, 0xFF804000, 0xFF000000, 0xFFFF8000};
    const int width = 160 + 40 * (PhotoCount - index);
    const BitmapPtr drawn = MakeTestBitmap(width, 180, PixelFormat32bppARGB, [index](int x, int y) {
        const bool middle = x >= 90 && x < 150 && y >= 60 && y < 120;
        return middle ? 0xFFFFFFFFu : colours[index];
    });
    CLSID jpeg{};
    return GetEncoderClsid(L"image/jpeg", &jpeg) >= 0 &&
           gp::GdipSaveImageToFile(drawn.get(), path.c_str(), &jpeg, nullptr) == Gdiplus::Ok;
}

class UploadPickerEndToEnd : public DrivenProgramTest {
protected:
    void SetUp() override
    {
        DrivenProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        photos_ = folder_.Child(L"photos");
        ASSERT_TRUE(TempFolder::MakeFolder(photos_));
        for (int i = 0; i < PhotoCount; ++i)
            ASSERT_TRUE(MakeColourPhoto(photos_ + L"\\photo" + std::to_wstring(i) + L".jpg", i));
        const std::wstring lastPath = photos_ + L"\\";
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, SettingsKeyPath, L"LastPath", REG_SZ, lastPath.c_str(),
                                  static_cast<DWORD>((lastPath.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        marks_ = std::make_unique<MarkFile>(folder_.Child(L"marks.txt"));
    }
    void TearDown() override
    {
        program_.reset();
        marks_.reset();
        DrivenProgramTest::TearDown();
    }

    int MarkCount(const std::string& start) const { return marks_->Count(start); }
    bool WaitForMarks(const std::string& start, int count) const { return marks_->WaitFor(start, count); }
    // A tap on the tray or on a card, then the tray at rest with that many photos.
    bool TapTray(POINT point, int photos)
    {
        return TapUntilMark(*marks_, point, "tray-rest ", "tray-rest " + std::to_string(photos));
    }

    TempFolder folder_;
    std::wstring photos_;
    std::unique_ptr<MarkFile> marks_;
    std::unique_ptr<PeerProcess> program_;
};

TEST_F(UploadPickerEndToEnd, PhotosTappedIntoTheTrayGoToTheUploadAndTheTabsLeadBack)
{
    program_ = std::make_unique<PeerProcess>(L"" PICTOVA_EXE_PATH, L"");
    ASSERT_TRUE(WaitForMainWindow(MainWindowClass, program_->id(), 60000) && WaitForTitleBar(60000));
    ASSERT_TRUE(WaitForMarks("first-frame", 1));
    SettledScreenshot(WholeScreen);

    // The browse screen's upload tab: the picker, its tray empty.
    // The program's first tap may only bring its window to the front.
    ASSERT_TRUE(TapUntilAnyMark(*marks_, UploadTab, "screen 7 ", 3)) << "the upload tab opens the picker";
    const BitmapPtr empty = SettledScreenshot(WholeScreen, L"upload-picker-empty");

    // The size tab lists the smallest photo first, the last by name; the name tab puts it back.
    Tap(SizeTab);
    const BitmapPtr bySize = SettledScreenshot(Cards, L"upload-picker-by-size");
    EXPECT_GT(AreaDifference(empty.get(), bySize.get(), FirstCard), 0.3) << "another photo comes first by size";
    Tap(NameTab);
    const BitmapPtr byName = SettledScreenshot(Cards);
    EXPECT_LT(AreaDifference(empty.get(), byName.get(), Cards), 0.05) << "the order by name again";

    // Eight taps fill the tray's eight slots in turn.
    for (int k = 0; k < 8; ++k)
        ASSERT_TRUE(TapTray(Card(k), k + 1)) << "photo " << k << " goes into the tray";
    const BitmapPtr eight = SettledScreenshot(Tray);  // the thumbnails come from the loader
    for (int k = 0; k < 8; ++k)
        EXPECT_GT(AreaDifference(empty.get(), eight.get(), TraySlot(k)), 0.5) << "a photo in slot " << k;
    EXPECT_LT(AreaDifference(empty.get(), eight.get(), TrayBackArrow), 0.2) << "no scroll arrows for eight";

    // A second tap on a photo in the tray adds nothing: the next photo, from the next page, is
    // the ninth. The tray scrolls, its arrows and mask show.
    Tap(Card(0));
    Tap(NextPage);
    SettledScreenshot(RECT{0, 150, 1024, 507});
    ASSERT_TRUE(TapTray(Card(0), 9)) << "the ninth photo; the second tap on the first added none";
    const BitmapPtr full = SettledScreenshot(Tray, L"upload-picker-full-tray");
    EXPECT_GT(AreaDifference(eight.get(), full.get(), TrayBackArrow), 0.2) << "the scroll arrow shows";
    ASSERT_TRUE(TapTray(TrayBack, 9));
    const BitmapPtr scrolled = SettledScreenshot(Tray, L"upload-picker-scrolled");
    EXPECT_LT(AreaDifference(scrolled.get(), full.get(), MovedSlots, 94), 0.1) << "every photo moved a slot on";
    EXPECT_GT(AreaDifference(scrolled.get(), full.get(), MovedSlots), 0.3);
    // A tap on a tray photo takes it out: eight left, the arrows go.
    ASSERT_TRUE(TapTray(TraySlotCentre(3), 8)) << "a tapped tray photo leaves the tray";
    const BitmapPtr removed = SettledScreenshot(Tray, L"upload-picker-removed");
    EXPECT_LT(AreaDifference(eight.get(), removed.get(), TrayBackArrow), 0.2) << "eight photos need no arrows";

    // The viewer tab goes back to the browse screen; its upload tab opens the picker again,
    // with an empty tray.
    const int browseShown = MarkCount("screen 0 ");
    Tap(ViewerTab);
    ASSERT_TRUE(WaitForMarks("screen 0 ", browseShown + 1)) << "the viewer tab goes back to the browse screen";
    SettledScreenshot(WholeScreen, L"upload-picker-back-on-browse");
    Tap(UploadTab);
    ASSERT_TRUE(WaitForMarks("screen 7 ", 2));
    const BitmapPtr reopened = SettledScreenshot(WholeScreen);
    EXPECT_LT(AreaDifference(empty.get(), reopened.get(), Tray), 0.05) << "the tray is empty again";

    // The album tab opens a new album in the editor, whose upload tab comes back to the picker.
    const int editorShown = MarkCount("editor-panels");
    Tap(AlbumTab);
    ASSERT_TRUE(WaitForMarks("editor-panels", editorShown + 1)) << "the album tab opens the album editor";
    SettledScreenshot(WholeScreen, L"upload-picker-album-editor");
    Tap(UploadTab);
    ASSERT_TRUE(WaitForMarks("screen 7 ", 3)) << "the editor's upload tab opens the picker";
    SettledScreenshot(WholeScreen);

    // Two photos, then OK: the upload command comes with both.
    ASSERT_TRUE(TapTray(Card(1), 1));
    ASSERT_TRUE(TapTray(Card(2), 2));
    Tap(Ok);
    EXPECT_TRUE(WaitForMarks("upload 2", 1)) << "OK asks for the upload of the tray's two photos";
}

}  // namespace
