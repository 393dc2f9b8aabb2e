// Saving an edited photo: written whole or not at all, turned as shown, and never dropped
// without asking; the copies handed to the save-as screen and to printing.
#include "viewer_fixture.h"

#include <utility>
#include <vector>

#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/scaled_jpeg.h"
#include "foundation/screen_handover.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "scene/render_window.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "support/unix_tool.h"

using namespace ViewerScreen;

namespace {

constexpr Gdiplus::ARGB Red = 0xFFFF0000;
constexpr Gdiplus::ARGB Blue = 0xFF0000FF;

// Red in the top-left quarter, blue elsewhere: every turn puts the red somewhere else.
BitmapPtr MarkedPhoto(int w, int h)
{
    return MakeTestBitmap(w, h, PixelFormat32bppARGB,
                          [w, h](int x, int y) { return x < w / 2 && y < h / 2 ? Red : Blue; });
}

std::vector<BYTE> Bytes(const std::wstring& path)
{
    std::vector<BYTE> bytes;
    ReadWholeFile(bytes, path);
    return bytes;
}

void TurnPhoto(int leftTurns)
{
    SceneTransform key = Viewer.photoItem.keys.front().transform;
    for (int i = 0; i < leftTurns; ++i)
        key.rotation = RestRotation(key.rotation + ViewerGeometry::QuarterTurn);
    Viewer.photoItem.SetKey(key);
    Viewer.state.rotationChanged = 1;
}

// The contrast panel standing open, its knob at rest.
void OpenPanelAtOnce()
{
    for (int k : {ContrastKnob, ContrastPanel})
        Viewer.controlItems[k].SetKey(ViewerGeometry::ControlTransforms(k, Controls[k].rect).shown);
    Viewer.state.contrastPanelShown = 1;
}

// A photo file of the list, shown with its bitmap.
std::wstring ShowPhotoFile(const TempFolder& folder, int w, int h)
{
    const std::wstring path = folder.Child(L"photo.png");
    const BitmapPtr photo = MarkedPhoto(w, h);
    EXPECT_TRUE(SaveImageToFile(photo.get(), FileKindPng, path, nullptr));
    ViewerTest::ShowFile(path, LoadImageResourceOrFile(path.c_str(), nullptr));
    return path;
}

}  // namespace

TEST(MakeRotatedBitmap, TurnsClockwiseAndTrimsOddSidesOnlyWhenItTurns)
{
    struct Row {
        int w, h, degrees, outW, outH;
    } rows[] = {
        {1001, 750, 0, 1001, 750}, {1001, 750, 90, 750, 1000}, {1001, 750, 270, 750, 1000},
        {1001, 750, 180, 1000, 750}, {64, 48, 180, 64, 48},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.w << " x " << row.h << " by " << row.degrees);
        const BitmapPtr source = MakeSolidBitmap(row.w, row.h, Blue);
        const BitmapPtr turned = MakeRotatedBitmap(source.get(), row.degrees);
        ASSERT_TRUE(turned);
        const SIZE size = BitmapSize(turned.get());
        EXPECT_EQ(size.cx, row.outW);
        EXPECT_EQ(size.cy, row.outH);
    }
    EXPECT_FALSE(MakeRotatedBitmap(nullptr, 90));
}

TEST_F(ViewerTest, TwoLeftTurnsSaveThePhotoUpsideDown)
{
    TempFolder folder;
    const std::wstring path = ShowPhotoFile(folder, 64, 48);
    TurnPhoto(2);
    ASSERT_EQ(GetRotationDegrees(), 180);
    ScriptedAnswers::answer = MessageBoxFirstButton;
    EXPECT_EQ(AskSaveChanges(nullptr, 0, 0), SaveAnswer::Saved);
    EXPECT_EQ(ScriptedAnswers::asked, 1);
    EXPECT_FALSE(IsModified());
    const BitmapPtr saved = LoadImageResourceOrFile(path.c_str(), nullptr);
    ASSERT_TRUE(saved);
    EXPECT_EQ(BitmapSize(saved.get()).cx, 64);
    EXPECT_EQ(PixelAt(saved.get(), 60, 44), Red);  // the red corner went to the bottom right
    EXPECT_EQ(PixelAt(saved.get(), 2, 2), Blue);
}

TEST_F(ViewerTest, OneLeftTurnSavesTurnedThreeQuartersClockwise)
{
    TempFolder folder;
    const std::wstring path = ShowPhotoFile(folder, 64, 48);
    TurnPhoto(1);
    ScriptedAnswers::answer = MessageBoxFirstButton;
    ASSERT_EQ(AskSaveChanges(nullptr, 0, 0), SaveAnswer::Saved);
    const BitmapPtr saved = LoadImageResourceOrFile(path.c_str(), nullptr);
    ASSERT_TRUE(saved);
    EXPECT_EQ(BitmapSize(saved.get()).cx, 48);
    EXPECT_EQ(PixelAt(saved.get(), 2, 60), Red);  // turned left: the top-left corner is now bottom left
}

TEST_F(ViewerTest, FailedWriteLeavesTheFileAsItWasAndKeepsTheEdits)
{
    TempFolder folder;
    const std::wstring path = ShowPhotoFile(folder, 64, 48);
    const std::vector<BYTE> before = Bytes(path);
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    TurnPhoto(1);

    // From the prompt: the user stays with the photo, nothing is lost.
    ScriptedAnswers::answer = MessageBoxFirstButton;
    EXPECT_EQ(AskSaveChanges(nullptr, 0, 0), SaveAnswer::Stay);
    EXPECT_EQ(Bytes(path), before);
    EXPECT_TRUE(IsModified());
    EXPECT_EQ(Viewer.state.rotationChanged, 1);

    // From the save button: the same, and the save button still offers to save.
    SetControlState(LookNormal, SaveButton);
    OnSaveClick(nullptr, WM_LBUTTONUP, 0, 0);  // the release that clicks
    EXPECT_EQ(Bytes(path), before);
    EXPECT_TRUE(IsModified());
    EXPECT_TRUE(IsControlEnabled(SaveButton));
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(ViewerTest, PromptAnswersAndAVanishedFile)
{
    TempFolder folder;
    const std::wstring path = ShowPhotoFile(folder, 64, 48);
    const std::vector<BYTE> before = Bytes(path);
    struct Row {
        bool modified;
        int answer;  // the message box's button
        SaveAnswer result;
        int asked;
        bool fileChanged;
    } rows[] = {
        {false, MessageBoxFirstButton, SaveAnswer::Discard, 0, false},  // nothing to save: no question
        {true, MessageBoxThirdButton, SaveAnswer::Stay, 1, false},
        {true, MessageBoxSecondButton, SaveAnswer::Discard, 1, false},
        {true, MessageBoxFirstButton, SaveAnswer::Saved, 1, true},
        {true, 0, SaveAnswer::Stay, 1, false},  // the box could not open: the edits are kept
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "modified " << row.modified << " answer " << row.answer);
        TempFolder::MakeFile(path, std::string(before.begin(), before.end()));
        ClearEditFlags();
        if (row.modified)
            TurnPhoto(1);
        ScriptedAnswers::asked = 0;
        ScriptedAnswers::answer = row.answer;
        EXPECT_EQ(AskSaveChanges(nullptr, 0, 0), row.result);
        EXPECT_EQ(ScriptedAnswers::asked, row.asked);
        EXPECT_EQ(Bytes(path) != before, row.fileChanged);
        Viewer.photoItem.SetKey(SceneTransform{0, 0, SceneDepth});
    }
    // The file is gone: stay, whatever the edits.
    DeleteFileW(path.c_str());
    TurnPhoto(1);
    EXPECT_EQ(AskSaveChanges(nullptr, 0, 0), SaveAnswer::Stay);
}

TEST_F(ViewerTest, ContrastEditsAskBeforeTheyAreDropped)
{
    TempFolder folder;
    const std::wstring path = ShowPhotoFile(folder, 64, 48);
    const std::vector<BYTE> before = Bytes(path);
    const auto at = [](int x, int y) { return static_cast<LPARAM>(MAKELONG(x, y)); };
    const int rest = 512 + static_cast<int>(ViewerGeometry::KnobRestX);
    OpenPanelAtOnce();

    // A tap on the slider bar five steps right of rest, then its release: applied and pending.
    OnContrastDrag(nullptr, WM_LBUTTONDOWN, 0, at(rest + 5 * 17 + 3, 444));
    EXPECT_EQ(Viewer.state.contrastValue, 5);
    OnContrastDrag(nullptr, WM_LBUTTONUP, 0, at(rest + 5 * 17 + 3, 444));
    EXPECT_EQ(Viewer.state.appliedContrastValue, 5);
    ASSERT_TRUE(Viewer.state.editedBitmap);
    EXPECT_TRUE(IsModified());
    EXPECT_TRUE(IsControlEnabled(SaveButton));

    // Dragging the knob to another value after that tap keeps the edit pending.
    const float knobX = Viewer.controlItems[ContrastKnob].keys.front().transform.x;
    const int knobScreenX = static_cast<int>(knobX) + 512;
    OnContrastDrag(nullptr, WM_LBUTTONDOWN, 0, at(knobScreenX, 444));
    ASSERT_EQ(Viewer.state.draggingContrastKnob, 1);
    OnContrastDrag(nullptr, WM_MOUSEMOVE, 0, at(knobScreenX + 34, 444));
    EXPECT_EQ(Viewer.state.contrastValue, 7);
    EndKnobDrag(nullptr);  // the screen's own release step
    OnContrastDrag(nullptr, WM_LBUTTONUP, 0, at(knobScreenX + 34, 444));
    EXPECT_EQ(Viewer.state.appliedContrastValue, 7);
    EXPECT_TRUE(IsModified());

    // Leaving asks; going on without saving leaves the file alone.
    ScriptedAnswers::answer = MessageBoxSecondButton;
    EXPECT_EQ(AskSaveChanges(nullptr, 0, 0), SaveAnswer::Discard);
    EXPECT_EQ(ScriptedAnswers::asked, 1);
    EXPECT_EQ(Bytes(path), before);
}

TEST_F(ViewerTest, KnobBackAtRestLeavesNothingToSave)
{
    TempFolder folder;
    ShowPhotoFile(folder, 64, 48);
    const auto at = [](int x, int y) { return static_cast<LPARAM>(MAKELONG(x, y)); };
    const int rest = 512 + static_cast<int>(ViewerGeometry::KnobRestX);
    OpenPanelAtOnce();
    OnContrastDrag(nullptr, WM_LBUTTONDOWN, 0, at(rest + 40, 444));
    OnContrastDrag(nullptr, WM_LBUTTONUP, 0, at(rest + 40, 444));
    ASSERT_TRUE(IsModified());
    OnContrastDrag(nullptr, WM_LBUTTONDOWN, 0, at(rest, 444));
    OnContrastDrag(nullptr, WM_LBUTTONUP, 0, at(rest, 444));
    EXPECT_EQ(Viewer.state.appliedContrastValue, 0);
    EXPECT_FALSE(IsModified());
    EXPECT_FALSE(IsControlEnabled(SaveButton));
}

TEST_F(ViewerTest, PrintWritesTheEditedCopyAndPostsThePrintCommand)
{
    TempFolder folder;
    ShowPhotoFile(folder, 64, 48);
    TurnPhoto(1);
    AlbumWorkFolder = folder.Child(L"work\\");
    // The command goes to the parent of the window the press came to.
    const HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr);
    ASSERT_TRUE(PrintCopy(child));
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, parent, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(message.wParam, static_cast<WPARAM>(CommandPrintWorkFile));
    EXPECT_EQ(message.lParam, reinterpret_cast<LPARAM>(child));
    EXPECT_EQ(Handover.EditorPath, Viewer.state.printCopyPath);
    const BitmapPtr copy = LoadImageResourceOrFile(Handover.EditorPath.c_str(), nullptr);
    ASSERT_TRUE(copy);
    EXPECT_EQ(BitmapSize(copy.get()).cx, 48);  // turned as shown
    EXPECT_TRUE(IsModified());                  // printing keeps the edits
    DestroyWindow(parent);
    AlbumWorkFolder.clear();
}

TEST_F(ViewerTest, SaveAsHandsTheTurnedCopyToTheSaveAsScreen)
{
    TempFolder folder;
    const std::wstring path = ShowPhotoFile(folder, 64, 48);
    TurnPhoto(1);
    static int switchedTo = -1;
    SceneHooks.switchScreen = [](int screen) { switchedTo = screen; };
    StartSaveAs();
    SceneHooks.switchScreen = nullptr;
    EXPECT_EQ(switchedTo, ScreenSaveAs);
    EXPECT_EQ(Handover.SaveAsKind, SaveAsContent::ViewerPhoto);
    EXPECT_EQ(Handover.SaveAsSourcePath, path);
    ASSERT_TRUE(Handover.SaveAsPhoto) << "the save-as screen gets the copy";
    EXPECT_FALSE(Viewer.state.saveAsBitmap) << "the viewer keeps no second copy";
    EXPECT_EQ(BitmapSize(Handover.SaveAsPhoto.get()).cx, 48);
    EXPECT_NE(Handover.SaveAsDegrees % 360, 0) << "the turn goes with it";
    EXPECT_TRUE(IsModified());  // until the save-as screen has written it
    Handover.SaveAsPhoto.reset();
}

// The chrome's clicks are the screen kit's; the viewer's hook asks before a tab or close leaves
// an edited photo, and staying puts the tabs back.
TEST_F(ViewerTest, LeavingThroughTheChromeAsksAboutUnsavedEdits)
{
    const ScreenTableSlots savedSlots = ScreenTable;
    const ScreenControlTable savedControls = ScreenControlTables[ScreenViewer];
    const HWND savedMain = MainWindow;
    const SceneHookTable savedHooks = SceneHooks;
    const HWND savedRenderWindow = std::exchange(RenderWindow, nullptr);  // close posts to the main window
    InstallViewerScreen();  // registers the viewer's kit
    MainWindow = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    static int switchedTo = -1;
    SceneHooks.switchScreen = [](int screen) { switchedTo = screen; };
    TempFolder folder;
    const std::wstring path = ShowPhotoFile(folder, 64, 48);
    TurnPhoto(1);

    const struct {
        const char* what;
        ClickHandlerFn click;
        int tab;       // pressed before the click, -1 for none
        int answer;    // the save prompt's button: the third stays, the second goes on
        UINT command;  // posted to the main window, 0 for none
        int screen;    // switched to, -1 for none
    } rows[] = {
        {"close, stay", OnCloseClick, -1, MessageBoxThirdButton, 0, -1},
        {"close, go on without saving", OnCloseClick, -1, MessageBoxSecondButton, CommandExit, -1},
        {"album tab, stay", OnAlbumTabClick, AlbumTab, MessageBoxThirdButton, 0, -1},
        {"album tab, go on", OnAlbumTabClick, AlbumTab, MessageBoxSecondButton, CommandOpenInEditor, -1},
        {"upload tab, stay", OnUploadTabClick, UploadTab, MessageBoxThirdButton, 0, -1},
        {"upload tab, go on", OnUploadTabClick, UploadTab, MessageBoxSecondButton, 0, ScreenUploadPicker},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ScriptedAnswers::asked = 0;
        ScriptedAnswers::answer = row.answer;
        switchedTo = -1;
        if (row.tab >= 0) {
            SetControlState(LookPressed, row.tab);
            SetControlState(LookNormal, ViewerTab);
        }
        row.click(MainWindow, WM_LBUTTONUP, 0, 0);
        EXPECT_EQ(ScriptedAnswers::asked, 1);
        MSG message{};
        UINT command = 0;
        while (PeekMessageW(&message, MainWindow, 0, 0, PM_REMOVE))
            if (message.message == WM_COMMAND)
                command = static_cast<UINT>(message.wParam);
        EXPECT_EQ(command, row.command);
        EXPECT_EQ(switchedTo, row.screen);
        if (row.command == CommandOpenInEditor) {
            EXPECT_EQ(Handover.EditorPath, path) << "the album tab opens the photo shown";
        }
        if (row.tab >= 0 && row.answer == MessageBoxThirdButton) {
            EXPECT_TRUE(Viewer.controlItems[row.tab].visible) << "the tab is up again";
            EXPECT_TRUE(Viewer.controlItems[FirstPressedLook + ViewerTab].visible) << "the viewer's tab is down";
        }
    }
    EXPECT_TRUE(IsModified()) << "going on without saving leaves the edits to whoever shows the photo next";

    DestroyWindow(MainWindow);
    MainWindow = savedMain;
    RenderWindow = savedRenderWindow;
    SceneHooks = savedHooks;
    ScreenTable = savedSlots;
    ScreenControlTables[ScreenViewer] = savedControls;
}

// A GIF of two frames shows its first; saving over it would drop the second, so the save is
// refused with a message and the file and the edits stay as they were.
TEST_F(ViewerTest, AFileOfSeveralFramesIsNeverSavedOver)
{
    TempFolder folder;
    const std::wstring path = folder.Child(L"moving.gif");
    const std::string frame("\x21\xF9\x04\x00\x0A\x00\x00\x00\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00",
                            23);
    const std::string gif = std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF", 19) + frame +
                            frame + "\x3B";
    ASSERT_TRUE(TempFolder::MakeFile(path, gif));
    ViewerTest::ShowFile(path, LoadImageResourceOrFile(path.c_str(), nullptr));
    TurnPhoto(1);

    SetControlState(LookNormal, SaveButton);
    OnSaveClick(nullptr, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(ScriptedAnswers::asked, 1);
    EXPECT_EQ(ScriptedAnswers::lastText, LoadText(TextSaveLosesFrames));
    EXPECT_EQ(TempFolder::ReadFileBytes(path), gif);
    EXPECT_TRUE(IsModified());

    ScriptedAnswers::answer = MessageBoxFirstButton;  // "save" at the prompt: the user stays
    EXPECT_EQ(AskSaveChanges(nullptr, 0, 0), SaveAnswer::Stay);
    EXPECT_EQ(ScriptedAnswers::asked, 3);
    EXPECT_EQ(TempFolder::ReadFileBytes(path), gif);
    EXPECT_TRUE(IsModified());
}

// The knob's value shows at once on the screen-sized picture; the file gets it at full size.
TEST_F(ViewerTest, ContrastShowsOnTheScreenPictureAndIsSavedAtFullSize)
{
    TempFolder folder;
    const std::wstring path = folder.Child(L"grey.png");
    const BitmapPtr photo = MakeSolidBitmap(2000, 1200, 0xFF646464);  // channels at 100
    ASSERT_TRUE(SaveImageToFile(photo.get(), FileKindPng, path, nullptr));
    ViewerTest::ShowFile(path, CloneBitmap(photo.get()));
    Viewer.state.contrastValue = 5;  // level 50: 100 becomes (100 - 50) x 255 / 155 = 82
    ASSERT_EQ(ApplyContrast(nullptr), ContrastResult::Shown);
    Viewer.state.contrastChanged = 1;
    ASSERT_TRUE(Viewer.state.editedBitmap);
    EXPECT_EQ(BitmapSize(Viewer.state.editedBitmap.get()).cx, 1000);
    EXPECT_EQ(BitmapSize(Viewer.state.editedBitmap.get()).cy, 600);
    EXPECT_EQ(PixelAt(Viewer.state.editedBitmap.get(), 500, 300), 0xFF525252u);
    EXPECT_EQ(PixelAt(Viewer.state.photoBitmap.get(), 0, 0), 0xFF646464u) << "the photo itself is left alone";

    ScriptedAnswers::answer = MessageBoxFirstButton;
    ASSERT_EQ(AskSaveChanges(nullptr, 0, 0), SaveAnswer::Saved);
    const BitmapPtr saved = LoadImageResourceOrFile(path.c_str(), nullptr);
    ASSERT_TRUE(saved);
    EXPECT_EQ(BitmapSize(saved.get()).cx, 2000);
    EXPECT_EQ(PixelAt(saved.get(), 1999, 1199), 0xFF525252u);
}

// A JPEG turned in the viewer keeps what the file carried besides its pixels.
TEST_F(ViewerTest, ATurnedJpegKeepsItsMetadata)
{
    TempFolder folder;
    const std::wstring path = folder.Child(L"photo.jpg");
    ASSERT_TRUE(SaveImageToFile(MarkedPhoto(64, 48).get(), FileKindJpeg, path, nullptr));
    std::string bytes = TempFolder::ReadFileBytes(path);
    const std::string comment("\xFF\xFE\x00\x0D" "taken by me", 15);
    bytes.insert(2, comment);
    ASSERT_TRUE(TempFolder::MakeFile(path, bytes));
    ViewerTest::ShowFile(path, LoadImageResourceOrFile(path.c_str(), nullptr));
    TurnPhoto(3);  // a quarter turn clockwise
    ScriptedAnswers::answer = MessageBoxFirstButton;
    ASSERT_EQ(AskSaveChanges(nullptr, 0, 0), SaveAnswer::Saved);
    const BitmapPtr saved = LoadImageResourceOrFile(path.c_str(), nullptr);
    ASSERT_TRUE(saved);
    EXPECT_EQ(BitmapSize(saved.get()).cx, 48);
    EXPECT_TRUE(NearColour(PixelAt(saved.get(), 40, 8), Red, 48)) << "the red corner went to the top right";
    EXPECT_NE(TempFolder::ReadFileBytes(path).find("taken by me"), std::string::npos);
}

// Quarter turns alone of a real photograph (a 2560 x 1600 camera JPEG of 4:2:0 blocks) are saved
// as the lossless transform: the pixels jpegtran's transform gives, in a file no larger than its;
// turns that add up to none leave the file as it was.
TEST_F(ViewerTest, QuarterTurnsOfAPhotographSaveAsTheLosslessTransform)
{
    const std::wstring photograph = L"Z:\\usr\\share\\wallpapers\\BytheWater\\contents\\images\\2560x1600.jpg";
    ASSERT_TRUE(PathExists(photograph)) << "tools/setup.sh installs plasma-workspace-wallpapers";
    TempFolder folder;
    const std::wstring path = folder.Child(L"photo.jpg");
    const std::wstring reference = folder.Child(L"jpegtran.jpg");
    const std::wstring optimised = folder.Child(L"jpegtran-optimised.jpg");
    struct Row {
        int leftTurns;
        int degrees;  // clockwise, as jpegtran takes them
    } rows[] = {{3, 90}, {2, 180}, {1, 270}, {4, 0}};
    const std::vector<BYTE> original = Bytes(photograph);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.degrees << " degrees");
        ASSERT_TRUE(CopyFileW(photograph.c_str(), path.c_str(), FALSE));
        ViewerTest::ShowFile(path, nullptr);
        PlacePhoto(1024, 600, 1.0f);  // not turned
        TurnPhoto(row.leftTurns);
        ScriptedAnswers::answer = MessageBoxFirstButton;
        ASSERT_EQ(AskSaveChanges(nullptr, 0, 0), SaveAnswer::Saved);
        if (row.degrees == 0) {
            EXPECT_TRUE(Bytes(path) == original) << "the file is left as it was";
            continue;
        }

        const std::string turn = "jpegtran -rotate " + std::to_string(row.degrees) + " -copy all ";
        const std::string source = "'" + HostPath(photograph) + "'";
        ASSERT_EQ(RunUnixTool(turn + source + " > '" + HostPath(reference) + "'").status, 0);
        ASSERT_EQ(RunUnixTool(turn + "-optimize " + source + " > '" + HostPath(optimised) + "'").status, 0);
        const std::vector<BYTE> saved = Bytes(path);
        const std::vector<BYTE> turned = Bytes(reference);
        constexpr int FullSize = 4096;  // more than either side: decoded at full size
        ScaledJpeg ours, theirs;
        ASSERT_EQ(DecodeJpegScaled(saved.data(), saved.size(), FullSize, FullSize, MaxImagePixels, ours), JpegDecodeResult::Decoded);
        ASSERT_EQ(DecodeJpegScaled(turned.data(), turned.size(), FullSize, FullSize, MaxImagePixels, theirs),
                  JpegDecodeResult::Decoded);
        EXPECT_EQ(ours.width, row.degrees == 180 ? 2560 : 1600);
        EXPECT_EQ(ours.width, theirs.width);
        EXPECT_EQ(ours.height, theirs.height);
        EXPECT_TRUE(ours.pixels == theirs.pixels) << "the same pixels as jpegtran's";
        // Its entropy coding is optimised as with jpegtran -optimize: within 1 % of that, and no
        // larger than jpegtran's default coding.
        const double optimisedSize = static_cast<double>(Bytes(optimised).size());
        EXPECT_NEAR(static_cast<double>(saved.size()), optimisedSize, 0.01 * optimisedSize);
        EXPECT_LE(saved.size(), turned.size());
    }
}
