// The album browser as a user drives it: Pictova.exe started on an album, the editor's menu
// Open, a sort tab, a damaged album (told, the browser stays) and an album that opens in the
// editor, touched through the X server's pointer and read from screenshots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "album/album_test_support.h"
#include "foundation/gdiplus_handles.h"
#include "foundation/skin_message_box.h"
#include "support/peer_process.h"
#include "support/screen_driver.h"
#include "support/temp_folder.h"

namespace {

using namespace screen_driver;

constexpr wchar_t MainWindowClass[] = L"TAVO_Q58_PICTOVA";

// The editor's places: its page area, the cover's half and the menu's Open.
constexpr RECT PageArea{144, 98, 880, 508};
constexpr RECT CoverHalf{514, 98, 845, 508};
constexpr POINT OpenMenu{209, 72};
// The browser's places: the cards' area, its size tab and the card of slot k (2 rows of 4).
constexpr RECT CardArea{0, 150, 1024, 528};
constexpr RECT NameTab{256, 99, 511, 150};
constexpr RECT SizeTabPlace{768, 99, 1023, 150};
constexpr POINT SizeTab{895, 125};
constexpr POINT CancelButton{940, 564};
constexpr POINT Card(int slot) { return POINT{150 + 243 * (slot % 4), 243 + 178 * (slot / 4)}; }
// The cover photos of Alpha and Beta.
constexpr Gdiplus::ARGB AlphaRed = 0xFFD02020;
constexpr Gdiplus::ARGB BetaBlue = 0xFF2040D0;

// The share of the sample points of `area` (every 6 pixels) near `colour`.
double ColourShare(GpBitmap* shot, RECT area, Gdiplus::ARGB colour)
{
    int alike = 0, total = 0;
    for (LONG y = area.top; shot && y < area.bottom; y += 6)
        for (LONG x = area.left; x < area.right; x += 6) {
            ++total;
            alike += NearColour(PixelAt(shot, x, y), colour, 40) ? 1 : 0;
        }
    return total ? static_cast<double>(alike) / total : 0;
}

class AlbumBrowserEndToEnd : public DrivenProgramTest {
protected:
    void SetUp() override
    {
        DrivenProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // By name: the folder, Alpha, Beta, Damaged, Start. By size: the folder, then Damaged
        // (the magic alone), Start (no photo), Alpha (a small photo), Beta (a larger one).
        albums_ = folder_.Child(L"albums");
        ASSERT_TRUE(TempFolder::MakeFolder(albums_));
        ASSERT_TRUE(TempFolder::MakeFolder(albums_ + L"\\Sub"));
        const std::string red = albumtest::SolidPicture(64, 64, AlphaRed, L"image/png");
        const std::string blue = albumtest::SolidPicture(400, 300, BetaBlue, L"image/bmp");
        ASSERT_TRUE(TempFolder::MakeFile(albums_ + L"\\Alpha.album", albumtest::Album({albumtest::CoverPage(red)})));
        ASSERT_TRUE(TempFolder::MakeFile(albums_ + L"\\Beta.album", albumtest::Album({albumtest::CoverPage(blue)})));
        ASSERT_TRUE(TempFolder::MakeFile(albums_ + L"\\Damaged.album", "TAVO_ALBUM"));
        startAlbum_ = albums_ + L"\\Start.album";
        ASSERT_TRUE(TempFolder::MakeFile(startAlbum_, albumtest::Album({albumtest::CoverPage()})));
        const std::wstring lastPath = albums_ + L"\\";
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, SettingsKeyPath, L"LastPath", REG_SZ, lastPath.c_str(),
                                  static_cast<DWORD>((lastPath.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        program_.reset();
        DrivenProgramTest::TearDown();
    }

    // Waits for the browser to be drawn (its tab row lit over the editor's page area), then for
    // its cards to settle.
    static BitmapPtr WaitForBrowser(const std::wstring& name)
    {
        const ULONGLONG end = GetTickCount64() + 60000;
        while (GetTickCount64() < end) {
            const BitmapPtr shot = Screenshot();
            const Gdiplus::ARGB tab = shot ? PixelAt(shot.get(), 700, 110) : 0;
            if (((tab >> 16) & 0xFF) > 150 && ((tab >> 8) & 0xFF) > 150 && (tab & 0xFF) > 150)
                break;
            Sleep(500);
        }
        return SettledScreenshot(CardArea, name);
    }

    // Taps OK of the one-button message box until it has gone.
    void ConfirmMessage(size_t windowsWithout)
    {
        MessageBoxSetup setup{};
        ASSERT_TRUE(MessageBoxSetupForType(MessageBoxOk, setup));
        const RECT ok = MessageBoxButtonRect(setup.layout, MessageBoxThirdButton);
        for (int tap = 0; tap < 3 && VisibleWindows(program_->id()).size() > windowsWithout; ++tap) {
            Tap(POINT{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2});
            Sleep(1000);
        }
    }

    TempFolder folder_;
    std::wstring albums_;
    std::wstring startAlbum_;
    std::unique_ptr<PeerProcess> program_;
};

TEST_F(AlbumBrowserEndToEnd, OpensTheAlbumChosenAndTellsOfADamagedOne)
{
    program_ = std::make_unique<PeerProcess>(L"" PICTOVA_EXE_PATH, L"\"" + startAlbum_ + L"\"");
    ASSERT_TRUE(WaitForMainWindow(MainWindowClass, program_->id(), 60000) && WaitForTitleBar(60000));
    const BitmapPtr editor = SettledScreenshot(PageArea, L"albrowser-editor-start");
    const std::vector<HWND> editorWindows = VisibleWindows(program_->id());

    // The menu's Open leads to the browser, sorted by name.
    Tap(OpenMenu);
    const BitmapPtr byName = WaitForBrowser(L"albrowser-by-name");
    EXPECT_GT(AreaDifference(editor.get(), byName.get(), PageArea), 0.3) << "the browser replaced the editor";
    const std::vector<HWND> browserWindows = VisibleWindows(program_->id());
    EXPECT_NE(browserWindows, editorWindows);

    // The size tab orders the albums by size: the damaged one comes first after the folder (a
    // tap on that card shows it came there).
    Tap(SizeTab);
    const BitmapPtr bySize = SettledScreenshot(CardArea, L"albrowser-by-size");
    for (const RECT tab : {NameTab, SizeTabPlace}) {
        const RECT changed = DifferenceBounds(byName.get(), bySize.get(), tab, 12);
        EXPECT_LT(changed.left, changed.right) << "the highlight left the name tab for the size tab";
    }

    // The damaged album is told; after OK the browser is as it was.
    Tap(Card(1));
    ASSERT_TRUE(WaitForAnotherWindow(program_->id(), static_cast<int>(browserWindows.size())))
        << "the message about the damaged album shows";
    Sleep(1000);
    Screenshot(L"albrowser-damaged-message");
    ConfirmMessage(browserWindows.size());
    const BitmapPtr afterMessage = SettledScreenshot(CardArea, L"albrowser-after-message");
    EXPECT_EQ(VisibleWindows(program_->id()), browserWindows) << "the editor stays hidden";
    EXPECT_LT(AreaDifference(bySize.get(), afterMessage.get(), CardArea), 0.05) << "the browser as before";

    // A press on one card released on another opens nothing; nor does a press on the name tab
    // dragged off the row down onto the damaged album's card, the card last tapped: the size
    // tab stays current.
    Touch(Card(1), Card(3), 4);
    Touch(POINT{383, 125}, Card(1), 4);
    Sleep(3000);
    const BitmapPtr afterSlides = SettledScreenshot(CardArea, L"albrowser-after-slides");
    EXPECT_EQ(VisibleWindows(program_->id()), browserWindows) << "no message, no editor";
    EXPECT_LT(AreaDifference(bySize.get(), afterSlides.get(), RECT{0, 99, 1024, 528}), 0.05)
        << "the browser as before, by size";

    // Alpha, with its red cover photo, opens in the editor.
    Tap(Card(3));
    const BitmapPtr opened = SettledScreenshot(PageArea, L"albrowser-opened-alpha");
    EXPECT_NE(VisibleWindows(program_->id()), browserWindows) << "the editor is back";
    EXPECT_GT(AreaDifference(editor.get(), opened.get(), CoverHalf), 0.1) << "it shows another cover";
    EXPECT_GT(ColourShare(opened.get(), CoverHalf, AlphaRed), 0.05) << "the cover shows Alpha's red photo";
    EXPECT_EQ(ColourShare(opened.get(), CoverHalf, BetaBlue), 0) << "not Beta's blue one";

    // Open again and cancel: the editor comes back with Alpha still in it.
    Tap(OpenMenu);
    const BitmapPtr again = WaitForBrowser(L"albrowser-again");
    EXPECT_LT(AreaDifference(bySize.get(), again.get(), RECT{0, 99, 1024, 528}), 0.05)
        << "the browser keeps its sort tab";
    Tap(CancelButton);
    // The editor's windows back are the sign the cancel was taken; an album opened late would
    // still show a grace period after.
    EXPECT_TRUE(WaitUntil([&] { return VisibleWindows(program_->id()) != browserWindows; }, 30000))
        << "the editor is back";
    Sleep(2000);
    const BitmapPtr cancelled = SettledScreenshot(PageArea, L"albrowser-cancelled");
    EXPECT_LT(AreaDifference(opened.get(), cancelled.get(), CoverHalf), 0.05) << "nothing else was opened";
}

}  // namespace
