// The browse screen as a user drives it: Pictova.exe on a folder of real photos, touched through
// the X server's pointer; outcomes read from screenshots, the registry and the launcher's log.
#include <gtest/gtest.h>

#include <string>

#include "foundation/gdiplus_handles.h"
#include "foundation/image_helpers.h"
#include "scene/render_window.h"
#include "stubs/glidedeck_stub.h"
#include "support/peer_process.h"
#include "support/screen_driver.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "support/unix_tool.h"

namespace {

using namespace screen_driver;

constexpr wchar_t MainWindowClass[] = L"TAVO_Q58_PICTOVA";
constexpr wchar_t LauncherClass[] = L"{2D7DBF7F-6121-43cd-A8EC-F41CA66EECDB}";
constexpr int PhotoCount = 12;  // a full first page and a second one of four

// Screen points of the controls and cards touched.
constexpr POINT FirstScatteredCard{137, 220};
constexpr POINT FirstPathTab{150, 72};
constexpr POINT PathBarLeftArrow{25, 72};
constexpr POINT ArrangeButton{262, 565};
constexpr POINT ZoomInButton{607, 565};
constexpr POINT LauncherButton{832, 19};
constexpr POINT CloseButton{975, 20};

// The card band, between the path bar and the bottom bar.
constexpr RECT CardBand{0, 101, 1024, 535};

// The share of the card band that differs.
double BandDifference(GpBitmap* a, GpBitmap* b) { return AreaDifference(a, b, CardBand); }

// Waits for the band to settle after a touch (cards slide, and their pictures arrive from the
// loader one by one).
BitmapPtr SettledScreenshot(const std::wstring& name = L"") { return screen_driver::SettledScreenshot(CardBand, name); }

HWND WaitForMainWindow(DWORD processId, DWORD ms) { return WaitForVisibleWindow(MainWindowClass, processId, ms); }

bool WaitForLogLine(const std::wstring& log, const std::string& text, DWORD ms)
{
    const ULONGLONG end = GetTickCount64() + ms;
    do {
        if (TempFolder::ReadFileBytes(log).find(text) != std::string::npos)
            return true;
        Sleep(100);
    } while (GetTickCount64() < end);
    return false;
}

// Puts the launcher's stand-in where the program starts it, and removes it again.
class InstalledLauncher {
public:
    InstalledLauncher()
    {
        wchar_t programFiles[MAX_PATH] = L"";
        GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH);
        folder_ = std::wstring(programFiles) + L"\\Tavo\\GlideDeck";
        CreateDirectoryW((std::wstring(programFiles) + L"\\Tavo").c_str(), nullptr);
        CreateDirectoryW(folder_.c_str(), nullptr);
        installed_ = CopyFileW(StubPath(L"GlideDeck.exe").c_str(), (folder_ + L"\\GlideDeck.exe").c_str(), FALSE) != 0;
    }
    ~InstalledLauncher()
    {
        for (HWND window = FindWindowW(LauncherClass, nullptr); window; window = FindWindowW(LauncherClass, nullptr)) {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            const UniqueHandle handle(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, process));
            PostMessageW(window, WM_CLOSE, 0, 0);
            if (handle && WaitForSingleObject(handle.get(), 5000) != WAIT_OBJECT_0)
                TerminateProcess(handle.get(), 1);
        }
        DeleteFileW((folder_ + L"\\GlideDeck.exe").c_str());
    }
    bool installed() const { return installed_; }

private:
    std::wstring folder_;
    bool installed_ = false;
};

class BrowseEndToEnd : public DrivenProgramTest {};

TEST_F(BrowseEndToEnd, PagesFoldersButtonsLauncherAndClose)
{
    // A folder whose only entry is a folder of photos.
    TempFolder root;
    const std::wstring photos = root.Child(L"Holiday");
    ASSERT_TRUE(TempFolder::MakeFolder(photos));
    // The photographs tools/sample-photos.sh lists, when the host has them.
    const std::vector<std::string> hostPhotos = HostPhotos(12);
    for (int i = 0; i < PhotoCount; ++i) {
        const std::string host = hostPhotos.empty() ? std::string() : hostPhotos[i % hostPhotos.size()];
        ASSERT_TRUE(MakePhoto(photos + L"\\photo" + std::to_wstring(10 + i) + L".jpg", host, i)) << i;
    }
    const std::wstring shownFolder = root.path() + L"\\";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, SettingsKeyPath, L"LastPath", REG_SZ, shownFolder.c_str(),
                              static_cast<DWORD>((shownFolder.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    const InstalledLauncher launcher;
    ASSERT_TRUE(launcher.installed());
    const std::wstring log = root.Child(L"glidedeck.log");
    SetEnvironmentVariableW(GlideDeckLogVariable, log.c_str());
    PeerProcess program(L"" PICTOVA_EXE_PATH, L"");
    SetEnvironmentVariableW(GlideDeckLogVariable, nullptr);
    const HWND mainWindow = WaitForMainWindow(program.id(), 60000);
    ASSERT_NE(mainWindow, nullptr);
    ASSERT_TRUE(WaitForTitleBar(60000)) << "the browse screen is drawn";

    // The folder level: one folder card.
    const BitmapPtr folderLevel = SettledScreenshot(L"browse-folder");
    ASSERT_NE(folderLevel, nullptr);

    // Into the folder: a page of photo cards.
    Tap(FirstScatteredCard);
    const BitmapPtr firstPage = SettledScreenshot(L"browse-first-page");
    EXPECT_GT(BandDifference(folderLevel.get(), firstPage.get()), 0.2) << "the photos of the folder appear";

    // The straight grid, where a flick may start on a card.
    Tap(ArrangeButton);
    const BitmapPtr straight = SettledScreenshot();
    EXPECT_GT(BandDifference(firstPage.get(), straight.get()), 0.1) << "the cards line up";

    Touch({700, 330}, {480, 330});
    const BitmapPtr turned = SettledScreenshot(L"browse-turned-page");
    EXPECT_GT(BandDifference(straight.get(), turned.get()), 0.1) << "the second page shows";
    Touch({480, 330}, {700, 330});
    const BitmapPtr back = SettledScreenshot();
    EXPECT_LT(BandDifference(straight.get(), back.get()), 0.05) << "the first page is back";

    Tap(ZoomInButton);
    const BitmapPtr zoomed = SettledScreenshot();
    EXPECT_GT(BandDifference(back.get(), zoomed.get()), 0.05) << "the cards come nearer";

    // The path bar's first tab: the drives and special folders. The temporary folder lies
    // deep, so its first tabs are scrolled out to the left: the left arrow brings them back.
    for (int i = 0; i < 8; ++i) {
        Tap(PathBarLeftArrow);
        Sleep(700);
    }
    Tap(FirstPathTab);
    const BitmapPtr drives = SettledScreenshot(L"browse-drives");
    EXPECT_GT(BandDifference(zoomed.get(), drives.get()), 0.1) << "the top level shows";

    // The launcher button hands over to GlideDeck.
    Tap(LauncherButton);
    EXPECT_TRUE(WaitForLogLine(log, "start pid=", 20000)) << "the launcher was started";
    const std::string logged = TempFolder::ReadFileBytes(log);
    EXPECT_EQ(logged.find("-stop"), std::string::npos) << logged;

    // Back in front (a second start wakes the first), then the close button.
    {
        PeerProcess second(L"" PICTOVA_EXE_PATH, L"");
        EXPECT_TRUE(second.WaitForExit(20000));
    }
    Sleep(1500);
    Tap(CloseButton);
    ASSERT_TRUE(program.WaitForExit(60000)) << "the close button ends the program";
    wchar_t lastPath[MAX_PATH] = L"?";
    DWORD size = sizeof lastPath;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, SettingsKeyPath, L"LastPath", RRF_RT_REG_SZ, nullptr, lastPath, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(lastPath), L"") << "the top level was shown last";
}

}  // namespace
