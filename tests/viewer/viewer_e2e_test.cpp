// The photo viewer and the slideshow as a user drives them: Pictova.exe on a folder of three
// real photos, touched through the X server's pointer; outcomes read from screenshots, in
// which the photos themselves are looked for where each step should have put them, and from
// the saved file.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <set>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "scene/render_window.h"
#include "scene/screen_table.h"
#include "support/mark_file.h"
#include "support/page_probes.h"
#include "support/peer_process.h"
#include "support/screen_driver.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "support/unix_tool.h"

namespace {

using namespace screen_driver;

constexpr wchar_t MainWindowClass[] = L"TAVO_Q58_PICTOVA";
constexpr int PhotoCount = 3;

// Screen points of what is touched: the browse screen's first card, then the viewer's controls.
constexpr POINT FirstCard{137, 220};
constexpr POINT PhotoMiddle{512, 300};
constexpr POINT NextArrow{1000, 298};
constexpr POINT SaveButton{70, 71};
constexpr POINT SaveAsButton{209, 71};
constexpr POINT PrintButton{349, 71};
// The save-as screen's name field and its save button.
constexpr POINT SaveAsNameField{400, 90};
constexpr POINT SaveAsSave{782, 564};
constexpr POINT WholeButton{159, 564};
constexpr POINT FitWidthButton{244, 564};
constexpr POINT FitHeightButton{329, 564};
constexpr POINT TurnLeftButton{414, 564};
constexpr POINT ZoomInButton{584, 564};
constexpr POINT PlayButton{754, 564};
constexpr POINT ContrastButton{839, 564};
constexpr POINT ContrastKnob{798, 444};
constexpr POINT CloseButton{975, 22};
// The print dialog's list of printers (five shown at a time, an arrow to the right) and its
// Print button.
constexpr POINT PrinterListRight{870, 81};
constexpr int PrinterSlotsShown = 5;
constexpr POINT PrintDialogPrint{787, 565};
// The slideshow's close button, on its toolbar.
constexpr POINT SlideshowStop{407, 564};

// Where the photo shows between the viewer's bars, clear of the side arrows.
constexpr RECT PhotoBand{60, 130, 964, 520};
// Nearly the whole screen, for the slideshow, whose toolbar hides while it plays.
constexpr RECT SlideBand{60, 4, 964, 596};
// Under the viewer's title bar.
constexpr RECT TopStrip{60, 4, 964, 40};

// A photo of the folder: the file, and the picture as the viewer shows it at fit height
// (the full screen height, centred), in screen pixels.
struct Photo {
    std::wstring path;
    SIZE fileSize{};
    BitmapPtr fitted;
};

// How the fitted picture stands on the screen: its scale from fit height, its shift from the
// centre and whether it is turned a quarter to the left.
struct Placement {
    double scale = 1;
    int shiftX = 0;
    bool turnedLeft = false;
};

// The share of the sample points of `area` where the screen shows the photo as placed.
// Points off the photo are not counted; an area with none on it compares nothing, which fails
// the test and answers not a number (no check on it can pass).
double PlacementMatch(GpBitmap* shot, const Photo& photo, Placement place, RECT area = PhotoBand)
{
    if (!shot || !photo.fitted)
        return 0;
    const SIZE size = BitmapSize(photo.fitted.get());
    int matching = 0, total = 0;
    for (LONG y = area.top; y < area.bottom; y += 8)
        for (LONG x = area.left; x < area.right; x += 8) {
            const double u = (x - 512 - place.shiftX) / place.scale;
            const double v = (y - 300) / place.scale;
            // A left turn brings the photo's right side up and its bottom to the right.
            const double a = place.turnedLeft ? -v : u;
            const double b = place.turnedLeft ? u : v;
            const int px = static_cast<int>(std::lround(size.cx / 2.0 + a));
            const int py = static_cast<int>(std::lround(size.cy / 2.0 + b));
            if (px < 2 || py < 2 || px >= size.cx - 2 || py >= size.cy - 2)
                continue;
            ++total;
            matching += NearColour(PixelAt(shot, x, y), PixelAt(photo.fitted.get(), px, py), 48) ? 1 : 0;
        }
    if (total == 0) {
        ADD_FAILURE() << "no point of the area lies on the photo at scale " << place.scale;
        return std::numeric_limits<double>::quiet_NaN();
    }
    return static_cast<double>(matching) / total;
}

// The photo of the list that the screen shows unmoved at fit height, or -1.
int ShownPhoto(GpBitmap* shot, const std::vector<Photo>& photos, RECT area = PhotoBand)
{
    for (size_t i = 0; i < photos.size(); ++i)
        if (PlacementMatch(shot, photos[i], {}, area) > 0.8)
            return static_cast<int>(i);
    return -1;
}

std::vector<Photo> MakePhotoFolder(const TempFolder& folder)
{
    const std::vector<std::string> host = HostPhotos(PhotoCount);
    std::vector<Photo> photos;
    for (int i = 0; i < PhotoCount; ++i) {
        Photo photo;
        photo.path = folder.Child(L"photo" + std::to_wstring(10 + i) + L".jpg");
        if (!MakePhoto(photo.path, host.size() == PhotoCount ? host[i] : std::string(), i))
            return {};
        const BitmapPtr loaded = LoadImageResourceOrFile(photo.path.c_str(), nullptr);
        photo.fileSize = BitmapSize(loaded.get());
        if (photo.fileSize.cy <= 0)
            return {};
        const int width = static_cast<int>(600.0 * photo.fileSize.cx / photo.fileSize.cy);
        photo.fitted = ScaleBitmap(width, loaded.get(), 600, 3, false, nullptr);
        photos.push_back(std::move(photo));
    }
    return photos;
}

bool SetSetting(const wchar_t* name, const std::wstring& text)
{
    return RegSetKeyValueW(HKEY_CURRENT_USER, SettingsKeyPath, name, REG_SZ, text.c_str(),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool SetSetting(const wchar_t* name, DWORD value)
{
    return RegSetKeyValueW(HKEY_CURRENT_USER, SettingsKeyPath, name, REG_DWORD, &value, sizeof value) ==
           ERROR_SUCCESS;
}

std::string FileBytes(const std::wstring& path) { return TempFolder::ReadFileBytes(path); }

class ViewerEndToEnd : public DrivenProgramTest {
protected:
    void SetUp() override
    {
        DrivenProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        photos_ = MakePhotoFolder(folder_);
        ASSERT_EQ(photos_.size(), static_cast<size_t>(PhotoCount));
        ASSERT_TRUE(SetSetting(L"LastPath", folder_.path() + L"\\"));
        marks_ = std::make_unique<MarkFile>(markFolder_.Child(L"marks.txt"));  // apart from the photos
    }
    void TearDown() override
    {
        program_.reset();
        marks_.reset();
        DrivenProgramTest::TearDown();
    }

    // Starts the program on the photo folder and opens the first card's photo in the viewer.
    // Returns which photo shows, or -1.
    int OpenViewer()
    {
        program_ = std::make_unique<PeerProcess>(L"" PICTOVA_EXE_PATH, L"");
        if (!WaitForMainWindow(MainWindowClass, program_->id(), 60000) || !WaitForTitleBar(60000))
            return -1;
        const BitmapPtr browse = SettledScreenshot(PhotoBand, L"viewer-e2e-browse");
        EXPECT_EQ(ShownPhoto(browse.get(), photos_), -1) << "the browse screen shows cards, no photo full screen";
        Tap(FirstCard);
        return WaitForShownPhoto(L"viewer-photo", 60000);
    }

    // The photo the band shows full screen once the screen has settled. A loaded machine may
    // take long to open one, and the screen stands still meanwhile: up to `ms` for one to show.
    int WaitForShownPhoto(const wchar_t* name, DWORD ms)
    {
        const ULONGLONG end = GetTickCount64() + ms;
        while (ShownPhoto(Screenshot().get(), photos_) < 0 && GetTickCount64() < end)
            Sleep(500);
        return ShownPhoto(SettledScreenshot(PhotoBand, name).get(), photos_);
    }

    bool CloseProgram()
    {
        Tap(CloseButton);
        return program_->WaitForExit(60000);
    }

    TempFolder folder_;
    std::vector<Photo> photos_;
    std::unique_ptr<PeerProcess> program_;
    TempFolder markFolder_;
    std::unique_ptr<MarkFile> marks_;
};

TEST_F(ViewerEndToEnd, PagesZoomsPansFitsTurnsAdjustsAndSaves)
{
    const int first = OpenViewer();
    ASSERT_GE(first, 0) << "the tapped photo fills the screen at fit height";
    const DWORD process = program_->id();
    const int windowsWithoutPopup = VisibleWindowCount(process);

    // Paging forward through the three photos comes back to the first.
    std::vector<int> seen{first};
    for (int step = 1; step <= PhotoCount; ++step) {
        Tap(NextArrow);
        seen.push_back(ShownPhoto(SettledScreenshot(PhotoBand).get(), photos_));
    }
    EXPECT_NE(seen[1], -1);
    EXPECT_NE(seen[2], -1);
    EXPECT_NE(seen[1], seen[0]) << "next shows another photo";
    EXPECT_NE(seen[2], seen[1]);
    EXPECT_NE(seen[2], seen[0]);
    EXPECT_EQ(seen[3], first) << "past the last photo comes the first";
    const Photo& photo = photos_[first];

    // Zoom in twice: 1.5 and then 2 times the fit, about the centre. A loaded machine may draw
    // the zoom well after the screen first stands still: each waits up to 30 s for it.
    const auto placedAt = [&](double scale) {
        return [&photo, scale](GpBitmap* shot) { return PlacementMatch(shot, photo, {scale}) > 0.8; };
    };
    Tap(ZoomInButton);
    const BitmapPtr zoomed15 = ScreenshotWhen(placedAt(1.5), 30000);
    EXPECT_GT(PlacementMatch(zoomed15.get(), photo, {1.5}), 0.8);
    Tap(ZoomInButton);
    const BitmapPtr zoomed = ScreenshotWhen(placedAt(2.0), 30000, L"viewer-zoomed");
    EXPECT_GT(PlacementMatch(zoomed.get(), photo, {2.0}), 0.8);
    EXPECT_LT(PlacementMatch(zoomed.get(), photo, {1.0}), 0.6) << "the zoom shows";

    // A drag pans the zoomed photo with the finger.
    Touch({650, 320}, {450, 320}, 4);
    const BitmapPtr panned = SettledScreenshot(PhotoBand, L"viewer-panned");
    EXPECT_GT(PlacementMatch(panned.get(), photo, {2.0, -200}), 0.8) << "the photo moved 200 pixels left";
    EXPECT_LT(PlacementMatch(panned.get(), photo, {2.0}), 0.6);

    // Fit width fills the width (the photos are less wide than the screen's 1024:600); fit height and whole
    // photo bring back the whole photo, centred.
    Tap(FitWidthButton);
    const BitmapPtr fitWidth = SettledScreenshot(PhotoBand, L"viewer-fit-width");
    const double widthScale = 1024.0 / BitmapSize(photo.fitted.get()).cx;
    EXPECT_GT(PlacementMatch(fitWidth.get(), photo, {widthScale}), 0.8);
    EXPECT_GT(PlacementMatch(fitWidth.get(), photo, {widthScale}, RECT{2, 130, 30, 520}), 0.8)
        << "the photo reaches the screen's left edge";
    Tap(WholeButton);
    EXPECT_EQ(ShownPhoto(SettledScreenshot(PhotoBand).get(), photos_), first);
    Tap(FitWidthButton);
    Sleep(1000);
    Tap(FitHeightButton);
    EXPECT_EQ(ShownPhoto(SettledScreenshot(PhotoBand, L"viewer-fit-height").get(), photos_), first);

    // A left turn stands the photo upright, its long side the screen's height.
    Tap(TurnLeftButton);
    const BitmapPtr turned = SettledScreenshot(PhotoBand, L"viewer-turned");
    const double turnedScale = 600.0 / BitmapSize(photo.fitted.get()).cx;
    EXPECT_GT(PlacementMatch(turned.get(), photo, {turnedScale, 0, true}), 0.8);

    // Contrast: the panel opens; dragging the knob 120 pixels to the right sets level 7 of 10,
    // and the turned photo shows with that contrast at once, with no busy pop-up in between.
    Tap(ContrastButton);
    Sleep(1500);
    Touch(ContrastKnob, {ContrastKnob.x + 120, ContrastKnob.y}, 6);
    Sleep(500);
    EXPECT_EQ(VisibleWindowCount(process), windowsWithoutPopup) << "no busy pop-up for a contrast step";
    const BitmapPtr adjusted = SettledScreenshot(PhotoBand, L"viewer-contrast");
    Photo contrasted;
    contrasted.fitted = AdjustContrast(CloneBitmap(photo.fitted.get()), 70);
    EXPECT_GT(PlacementMatch(adjusted.get(), contrasted, {turnedScale, 0, true}), 0.8);
    EXPECT_LT(PlacementMatch(adjusted.get(), photo, {turnedScale, 0, true}), 0.7) << "the contrast shows";

    // Save writes the turned and adjusted photo over its file, and shows it again from there.
    const std::string before = FileBytes(photo.path);
    Tap(SaveButton);
    EXPECT_TRUE(WaitForBusyPopup(process, windowsWithoutPopup)) << "the busy pop-up shows while saving";
    EXPECT_NE(FileBytes(photo.path), before);
    const BitmapPtr saved = LoadImageResourceOrFile(photo.path.c_str(), nullptr);
    const SIZE savedSize = BitmapSize(saved.get());
    EXPECT_EQ(savedSize.cx, photo.fileSize.cy) << "width and height swapped by the turn";
    EXPECT_EQ(savedSize.cy, photo.fileSize.cx);
    // The photo shows again from its file; a loaded machine may take a while to read it back.
    const BitmapPtr reloaded = ScreenshotWhen(
        [&](GpBitmap* shot) { return PlacementMatch(shot, contrasted, {turnedScale, 0, true}) > 0.8; }, 60000,
        L"viewer-saved");
    EXPECT_GT(PlacementMatch(reloaded.get(), contrasted, {turnedScale, 0, true}), 0.8);

    ASSERT_TRUE(CloseProgram()) << "the close button ends the program without a question";
}

TEST_F(ViewerEndToEnd, SaveAsWritesTheTurnedPhotoUnderANewNameAndKeepsTheOriginal)
{
    const int first = OpenViewer();
    ASSERT_GE(first, 0);
    const Photo& photo = photos_[first];
    const std::string original = FileBytes(photo.path);
    Tap(TurnLeftButton);
    SettledScreenshot(PhotoBand);

    // The save-as screen offers the photo's name; the name typed gets its extension.
    ASSERT_TRUE(TapUntilScreen(*marks_, SaveAsButton, ScreenSaveAs)) << "the save-as screen opens";
    SettledScreenshot(RECT{0, 0, 1024, 600}, L"viewer-save-as");
    const std::vector<HWND> windows = VisibleWindows(program_->id());
    ASSERT_FALSE(windows.empty());
    ASSERT_TRUE(TypeIntoField(GetWindowThreadProcessId(windows.front(), nullptr), SaveAsNameField, L"turned"))
        << "the name field takes the name";
    Screenshot(L"viewer-save-as-typing");
    const int windowsWithoutPopup = VisibleWindowCount(program_->id());
    Tap(SaveAsSave);
    const std::wstring target = folder_.Child(L"turned.jpg");
    for (int wait = 0; wait < 120 && FileBytes(target).empty(); ++wait)
        Sleep(500);
    const std::string written = FileBytes(target);
    ASSERT_FALSE(written.empty()) << "the photo was saved under the typed name";
    EXPECT_EQ(written.substr(0, 3), "\xFF\xD8\xFF") << "a JPEG by its name";
    const BitmapPtr saved = LoadImageResourceOrFile(target.c_str(), nullptr);
    EXPECT_EQ(BitmapSize(saved.get()).cx, photo.fileSize.cy) << "turned: width and height swapped";
    EXPECT_EQ(BitmapSize(saved.get()).cy, photo.fileSize.cx);
    EXPECT_EQ(FileBytes(photo.path), original) << "the original stays as it was";

    // Back in the viewer with the turned photo, once the pop-up's success picture has gone.
    EXPECT_TRUE(WaitUntil([&] { return VisibleWindowCount(program_->id()) <= windowsWithoutPopup; }, 60000))
        << "the busy pop-up goes once the photo is saved";
    const BitmapPtr back = SettledScreenshot(PhotoBand, L"viewer-after-save-as");
    const double turnedScale = 600.0 / BitmapSize(photo.fitted.get()).cx;
    EXPECT_GT(PlacementMatch(back.get(), photo, {turnedScale, 0, true}), 0.8);
    ASSERT_TRUE(CloseProgram()) << "saved: the close button asks nothing";
}

TEST_F(ViewerEndToEnd, SlideshowChangesSlidesAndReturnsToTheViewer)
{
    // The shortest delay (one second) and the cut.
    ASSERT_TRUE(SetSetting(L"LastDelayTime", 22));
    ASSERT_TRUE(SetSetting(L"LastEffect", 26));
    const int first = OpenViewer();
    ASSERT_GE(first, 0);

    Tap(PlayButton);
    Sleep(1500);
    // Slides come one a second: within a few seconds more than one photo shows.
    std::vector<int> shown;
    for (int shot = 0; shot < 8; ++shot) {
        const BitmapPtr screen = shot == 0 ? Screenshot(L"slideshow") : Screenshot();
        shown.push_back(ShownPhoto(screen.get(), photos_, SlideBand));
        Sleep(700);
    }
    int distinct = 0;
    for (size_t i = 0; i < photos_.size(); ++i)
        distinct += std::find(shown.begin(), shown.end(), static_cast<int>(i)) != shown.end() ? 1 : 0;
    EXPECT_GE(distinct, 2) << "the slides change, the whole screen shows each photo";

    // A tap brings the toolbar; its close button goes back to the viewer with its bars.
    Tap(PhotoMiddle);
    Sleep(1000);
    Tap(SlideshowStop);
    const BitmapPtr back = SettledScreenshot(PhotoBand, L"slideshow-back");
    const int backPhoto = ShownPhoto(back.get(), photos_);
    ASSERT_NE(backPhoto, -1) << "the viewer shows a photo of the show";
    EXPECT_LT(PlacementMatch(back.get(), photos_[backPhoto], {}, TopStrip), 0.5) << "the viewer's bars are back";

    ASSERT_TRUE(CloseProgram());
}

// The printers the system lists, in the order the print dialog shows them.
std::vector<std::wstring> SystemPrinters()
{
    DWORD needed = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    std::vector<std::wstring> names;
    if (needed && EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, buffer.data(), needed,
                                &needed, &count)) {
        const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
        for (DWORD i = 0; i < count; ++i)
            names.push_back(info[i].pPrinterName ? info[i].pPrinterName : L"");
    }
    return names;
}

// The files a folder holds, sub-folders left out.
int FilesIn(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int files = 0;
    do
        files += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
    while (FindNextFileW(find, &found));
    FindClose(find);
    return files;
}

// The mean colour of a picture's part, from about 10 x 10 points; `turn` 1 reads the picture
// turned a quarter to the right, -1 to the left (the part's place is in the turned picture).
Gdiplus::ARGB MeanColour(GpBitmap* picture, double left, double top, double right, double bottom, int turn = 0)
{
    const SIZE size = BitmapSize(picture);
    long sums[3] = {0, 0, 0};
    int count = 0;
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i) {
            double u = left + (right - left) * (i + 0.5) / 10, v = top + (bottom - top) * (j + 0.5) / 10;
            if (turn != 0) {
                const double across = u;
                u = turn > 0 ? v : 1 - v;
                v = turn > 0 ? 1 - across : across;
            }
            const Gdiplus::ARGB pixel = PixelAt(picture, std::min<int>(size.cx - 1, static_cast<int>(u * size.cx)),
                                                std::min<int>(size.cy - 1, static_cast<int>(v * size.cy)));
            for (int c = 0; c < 3; ++c)
                sums[c] += (pixel >> (16 - 8 * c)) & 0xFF;
            ++count;
        }
    return 0xFF000000u | static_cast<Gdiplus::ARGB>((sums[0] / count) << 16 | (sums[1] / count) << 8 | sums[2] / count);
}

// The share of 8 x 8 parts of the printed page's picture (its part that is not paper white)
// whose mean colours match the photo's same parts; the photo read turned a quarter either way
// when the picture stands the other way round on the paper.
double PrintMatch(GpBitmap* page, GpBitmap* photo)
{
    if (!page || !photo)
        return 0;
    const SIZE size = BitmapSize(page);
    RECT box{size.cx, size.cy, 0, 0};
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if (!NearColour(PixelAt(page, x, y), 0xFFFFFFFF, 20)) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    if (box.right - box.left < 16 || box.bottom - box.top < 16)
        return 0;
    const SIZE photoSize = BitmapSize(photo);
    const bool photoWide = photoSize.cx > photoSize.cy, boxWide = box.right - box.left > box.bottom - box.top;
    double best = 0;
    for (const int turn : photoWide == boxWide ? std::vector<int>{0} : std::vector<int>{1, -1}) {
        int matching = 0;
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) {
                const double l = i / 8.0, t = j / 8.0, r = (i + 1) / 8.0, b = (j + 1) / 8.0;
                const double w = box.right - box.left, h = box.bottom - box.top;
                const Gdiplus::ARGB printed =
                    MeanColour(page, (box.left + l * w) / size.cx, (box.top + t * h) / size.cy,
                               (box.left + r * w) / size.cx, (box.top + b * h) / size.cy);
                matching += NearColour(printed, MeanColour(photo, l, t, r, b, turn), 40) ? 1 : 0;
            }
        best = std::max(best, matching / 64.0);
    }
    return best;
}

TEST_F(ViewerEndToEnd, PrintsThePhotoAndRemovesItsPrintCopy)
{
    const char* queue = getenv("PICTOVA_VIEWER_PRINTER");
    const char* out = getenv("PICTOVA_VIEWER_PRINT_OUT");
    if (!queue || !out)
        GTEST_SKIP() << "no test printer (run through tools/test.sh)";
    const std::vector<std::wstring> printers = SystemPrinters();
    const auto listed = std::find(printers.begin(), printers.end(), std::wstring(queue, queue + strlen(queue)));
    ASSERT_NE(listed, printers.end()) << "Wine's spooler lists the test queue " << queue;
    const int index = static_cast<int>(listed - printers.begin());

    const int first = OpenViewer();
    ASSERT_GE(first, 0);
    wchar_t pictures[MAX_PATH] = L"";
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, pictures)));
    const std::wstring workFolder =
        std::wstring(pictures) + L"\\PictovaAlbumTemp\\" + std::to_wstring(program_->id()) + L"\\";
    const std::set<std::string> before = ListHostFolder(out);

    const int windowsBefore = VisibleWindowCount(program_->id());
    Tap(PrintButton);
    ASSERT_TRUE(WaitForAnotherWindow(program_->id(), windowsBefore, 60000)) << "the print dialog opens";
    Sleep(1500);
    EXPECT_EQ(FilesIn(workFolder), 1) << "the photo's full-size print copy waits in the work folder";
    // The list shows five printers; the arrow moves it by one.
    const int shift = std::min(index, std::max(0, static_cast<int>(printers.size()) - PrinterSlotsShown));
    for (int i = 0; i < shift; ++i) {
        Tap(PrinterListRight);
        Sleep(300);
    }
    Tap(POINT{255 + 130 * (index - shift), 81});
    Sleep(1000);
    SettledScreenshot(RECT{0, 0, 1024, 600}, L"viewer-print-dialog");
    Tap(PrintDialogPrint);

    const std::string pdf = WaitForNewHostFile(out, before, ".pdf", 120000);
    ASSERT_FALSE(pdf.empty()) << "the job reaches the queue's output folder";
    const UnixToolResult info = RunUnixTool("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.output.find("Pages:           1"), std::string::npos) << info.output;
    // The page shows the photo shown, not another, nor nothing.
    const std::vector<BitmapPtr> pages = page_probes::RenderPdfPages(pdf, 30);
    ASSERT_EQ(pages.size(), 1u);
    const double shown = PrintMatch(pages[0].get(), photos_[first].fitted.get());
    EXPECT_GT(shown, 0.7) << "the printed page shows the photo";
    for (size_t other = 0; other < photos_.size(); ++other) {
        if (static_cast<int>(other) == first)
            continue;
        EXPECT_GT(shown, PrintMatch(pages[0].get(), photos_[other].fitted.get())) << "more than photo " << other;
    }

    // Once the job is done the dialog is gone and so is the print copy.
    const ULONGLONG end = GetTickCount64() + 60000;
    while ((VisibleWindowCount(program_->id()) > windowsBefore || FilesIn(workFolder) > 0) && GetTickCount64() < end)
        Sleep(250);
    EXPECT_EQ(VisibleWindowCount(program_->id()), windowsBefore) << "the print dialog has closed";
    EXPECT_EQ(FilesIn(workFolder), 0) << "the print copy is removed";
    EXPECT_GE(ShownPhoto(SettledScreenshot(PhotoBand, L"viewer-after-print").get(), photos_), 0)
        << "the viewer shows the photo again";
    ASSERT_TRUE(CloseProgram());
}

}  // namespace
