// The rotate screen as a user drives it: Pictova.exe on a folder of three camera photos, touched
// through the X server's pointer; the outcome read from the files on disk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"
#include "foundation/image_helpers.h"
#include "support/peer_process.h"
#include "support/screen_driver.h"
#include "support/temp_folder.h"
#include "support/unix_tool.h"

namespace {

using namespace screen_driver;

constexpr wchar_t MainWindowClass[] = L"TAVO_Q58_PICTOVA";
constexpr int PhotoWidth = 640;
constexpr int PhotoHeight = 480;
constexpr char CameraMake[] = "PictovaTestCam";

// Screen points: the browse screen's rotate buttons, the rotate screen's cards of the top row,
// the tray's third thumbnail, OK, cancel and close.
constexpr POINT RotateLeftButton{448, 567};
constexpr POINT RotateRightButton{528, 567};
constexpr POINT Cards[] = {{150, 207}, {393, 207}, {635, 207}};
constexpr POINT ThirdTrayThumb{297, 557};
constexpr POINT OkButton{939, 552};
constexpr POINT CancelButton{779, 552};
constexpr POINT CloseButton{975, 20};
constexpr RECT CardBand{0, 101, 1024, 507};

// A 640 x 480 JPEG with EXIF (camera, date and pixel size), written by the host's Pillow.
bool MakeCameraPhoto(const std::wstring& path, int index)
{
    const std::string script =
        "import sys; from PIL import Image; e = Image.Exif(); e[0x010F] = '" + std::string(CameraMake) +
        "'; e[0x0112] = 1; e[0x8769] = {0x9003: '2025:06:0" + std::to_string(1 + index) +
        " 10:00:00', 0xA002: 640, 0xA003: 480}; "
        "Image.new('RGB', (640, 480), (40 * " + std::to_string(index) + ", 120, 200)).save(sys.argv[1], quality=90, exif=e)";
    return RunUnixTool("/usr/bin/python3 -c \"" + script + "\" '" + HostPath(path) + "'", 20000).status == 0;
}

SIZE PictureSize(const std::wstring& path)
{
    const BitmapPtr picture = LoadImageResourceOrFile(path.c_str(), nullptr);
    return picture ? BitmapSize(picture.get()) : SIZE{0, 0};
}

bool HasCameraExif(const std::string& bytes)
{
    const size_t exif = bytes.find(std::string("Exif\0\0", 6));
    return exif != std::string::npos && bytes.find(CameraMake, exif) != std::string::npos;
}

class RotateEndToEnd : public DrivenProgramTest {
protected:
    std::vector<std::string> Contents() const
    {
        std::vector<std::string> bytes;
        for (const std::wstring& path : photos_)
            bytes.push_back(TempFolder::ReadFileBytes(path));
        return bytes;
    }
    // The browse screen's rotate button, then the rotate screen once its cards settled.
    BitmapPtr OpenRotateScreen(POINT button, const std::wstring& name)
    {
        SettledScreenshot(CardBand);
        Tap(button);
        return SettledScreenshot(CardBand, name);
    }

    TempFolder folder_;
    std::vector<std::wstring> photos_;
};

TEST_F(RotateEndToEnd, TrayPhotosTurnOnOkAndCancelTurnsNone)
{
    for (int i = 0; i < 3; ++i) {
        photos_.push_back(folder_.Child(L"photo" + std::to_wstring(i) + L".jpg"));
        ASSERT_TRUE(MakeCameraPhoto(photos_.back(), i)) << i;
    }
    const std::wstring shownFolder = folder_.path() + L"\\";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, SettingsKeyPath, L"LastPath", REG_SZ, shownFolder.c_str(),
                              static_cast<DWORD>((shownFolder.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    PeerProcess program(L"" PICTOVA_EXE_PATH, L"");
    ASSERT_NE(WaitForVisibleWindow(MainWindowClass, program.id(), 60000), nullptr);
    ASSERT_TRUE(WaitForTitleBar(60000)) << "the browse screen is drawn";
    const std::vector<std::string> before = Contents();

    // Rotate right: three photos tapped into the tray, the last tapped out again, then OK.
    const BitmapPtr rotateScreen = OpenRotateScreen(RotateRightButton, L"rotate-empty-tray");
    for (const POINT card : Cards) {
        Tap(card);
        Sleep(1500);  // the tray takes no touch while its thumbnails slide
    }
    SettledScreenshot(CardBand, L"rotate-three-in-tray");
    Tap(ThirdTrayThumb);
    Sleep(1500);
    const BitmapPtr withTray = SettledScreenshot(CardBand, L"rotate-two-in-tray");
    EXPECT_GT(AreaDifference(rotateScreen.get(), withTray.get(), RECT{0, 507, 700, 600}), 0.05)
        << "the tray shows the photos";
    const int windows = VisibleWindowCount(program.id());
    Tap(OkButton);
    ASSERT_TRUE(WaitForBusyPopup(program.id(), windows)) << "the busy pop-up shows while the photos turn";

    const std::vector<std::string> after = Contents();
    int turned = 0;
    for (size_t i = 0; i < photos_.size(); ++i) {
        SCOPED_TRACE(i);
        if (after[i] == before[i])
            continue;
        ++turned;
        const SIZE size = PictureSize(photos_[i]);
        EXPECT_EQ(size.cx, PhotoHeight);
        EXPECT_EQ(size.cy, PhotoWidth);
        EXPECT_TRUE(HasCameraExif(after[i])) << "the EXIF block stays";
    }
    EXPECT_EQ(turned, 2) << "the two photos left in the tray turned, the third is byte for byte as it was";

    // Rotate left: a photo into the tray, then cancel: no file changes.
    OpenRotateScreen(RotateLeftButton, L"rotate-left");
    Tap(Cards[0]);
    Sleep(1500);  // its thumbnail slides into the tray
    SettledScreenshot(CardBand, L"rotate-left-one-in-tray");
    Tap(CancelButton);
    SettledScreenshot(CardBand);
    EXPECT_EQ(Contents(), after) << "cancel leaves every file as it was";

    Tap(CloseButton);
    EXPECT_TRUE(program.WaitForExit(60000)) << "the close button ends the program";
}

}  // namespace
