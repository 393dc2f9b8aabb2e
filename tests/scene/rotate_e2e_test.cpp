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

// The photos' colour, and the colour of their marked top-left quarter.
constexpr Gdiplus::ARGB PhotoColour(int index) { return 0xFF0078C8u + (static_cast<Gdiplus::ARGB>(40 * index) << 16); }
constexpr Gdiplus::ARGB MarkColour = 0xFFE61E1E;

// A 640 x 480 JPEG with EXIF (camera, date and pixel size) and its top-left quarter marked red,
// written by the host's Pillow.
bool MakeCameraPhoto(const std::wstring& path, int index)
{
    const std::string script =
        "import sys; from PIL import Image; e = Image.Exif(); e[0x010F] = '" + std::string(CameraMake) +
        "'; e[0x0112] = 1; e[0x8769] = {0x9003: '2025:06:0" + std::to_string(1 + index) +
        " 10:00:00', 0xA002: 640, 0xA003: 480}; "
        "im = Image.new('RGB', (640, 480), (40 * " + std::to_string(index) + ", 120, 200)); "
        "im.paste((230, 30, 30), (0, 0, 320, 240)); im.save(sys.argv[1], quality=90, exif=e)";
    return RunUnixTool("/usr/bin/python3 -c \"" + script + "\" '" + HostPath(path) + "'", 20000).status == 0;
}

SIZE PictureSize(const std::wstring& path)
{
    const BitmapPtr picture = LoadImageResourceOrFile(path.c_str(), nullptr);
    return picture ? BitmapSize(picture.get()) : SIZE{0, 0};
}

// Which quarter of a picture holds the mark, by the middles of its quarters: 0 top left,
// 1 top right, 2 bottom right, 3 bottom left; -1 when not exactly one does and the rest show the
// photo's colour.
int MarkedQuarter(const std::wstring& path, int index)
{
    const BitmapPtr picture = LoadImageResourceOrFile(path.c_str(), nullptr);
    if (!picture)
        return -1;
    const SIZE size = BitmapSize(picture.get());
    const POINT middles[] = {{size.cx / 4, size.cy / 4},
                             {size.cx * 3 / 4, size.cy / 4},
                             {size.cx * 3 / 4, size.cy * 3 / 4},
                             {size.cx / 4, size.cy * 3 / 4}};
    int marked = -1;
    for (int q = 0; q < 4; ++q) {
        const Gdiplus::ARGB pixel = PixelAt(picture.get(), middles[q].x, middles[q].y);
        if (NearColour(pixel, MarkColour, 40))
            marked = marked == -1 ? q : -2;
        else if (!NearColour(pixel, PhotoColour(index), 40))
            return -1;
    }
    return marked < 0 ? -1 : marked;
}

// The EXIF orientation and pixel size tags as the host's Pillow reads them: "1 480x640".
std::string ExifTurnTags(const std::wstring& path)
{
    const std::string script = "import sys; from PIL import Image; e = Image.open(sys.argv[1]).getexif(); "
                               "x = e.get_ifd(0x8769); print(e.get(0x0112), '%sx%s' % (x.get(0xA002), x.get(0xA003)))";
    const UnixToolResult read =
        RunUnixTool("/usr/bin/python3 -c \"" + script + "\" '" + HostPath(path) + "'", 20000);
    std::string tags = read.status == 0 ? read.output : "unreadable: " + read.output;
    while (!tags.empty() && (tags.back() == '\n' || tags.back() == '\r'))
        tags.pop_back();
    return tags;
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
        ASSERT_EQ(MarkedQuarter(photos_.back(), i), 0) << i;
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

    // The first two cards' photos turned a quarter to the right (the marked top-left quarter is
    // now top right), their EXIF telling the new size upright; the third, tapped back out of
    // the tray, is byte for byte as it was.
    const std::vector<std::string> after = Contents();
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(after[i], before[i]) << "turned";
        const SIZE size = PictureSize(photos_[i]);
        EXPECT_EQ(size.cx, PhotoHeight);
        EXPECT_EQ(size.cy, PhotoWidth);
        EXPECT_EQ(MarkedQuarter(photos_[i], static_cast<int>(i)), 1) << "the top left went to the top right";
        EXPECT_TRUE(HasCameraExif(after[i])) << "the EXIF block stays";
        EXPECT_EQ(ExifTurnTags(photos_[i]), "1 480x640") << "upright, 480 x 640";
    }
    EXPECT_EQ(after[2], before[2]) << "the photo tapped out of the tray is untouched";

    // Rotate left: a photo into the tray, then cancel: no file changes.
    OpenRotateScreen(RotateLeftButton, L"rotate-left");
    Tap(Cards[0]);
    Sleep(1500);  // its thumbnail slides into the tray
    SettledScreenshot(CardBand, L"rotate-left-one-in-tray");
    Tap(CancelButton);
    SettledScreenshot(CardBand);
    // A turn that came late would still show after a grace period.
    Sleep(3000);
    EXPECT_EQ(Contents(), after) << "cancel leaves every file as it was";

    Tap(CloseButton);
    EXPECT_TRUE(program.WaitForExit(60000)) << "the close button ends the program";
}

}  // namespace
