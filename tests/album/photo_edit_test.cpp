// The photo edit dialog: its rules as tables, and real dialogs over a test window, pressed by
// a script that runs inside the dialog's own loop the way a finger would.
#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "album/editor_state.h"
#include "album/album_test_support.h"
#include "album/photo_edit_dialog.h"
#include "album/photo_edit_geometry.h"
#include "foundation/dialog_seams.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "support/action_window.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"

using namespace PhotoEditGeometry;

namespace {

// RECT is a plain Windows struct that has no text form in this test, so a failed comparison would
// not show the numbers. The checks stream this text after SameRect to give the rectangle that was
// actually worked out, in the order left, top, right, bottom.
std::string Describe(const RECT& r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
}

// RECT has no == operator, so EXPECT_EQ cannot compare two of them. EqualRect compares the four
// edges and returns a BOOL, which is turned into a bool here for EXPECT_TRUE.
bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// 730 x 460, centred on (512, 300). Many of the expected numbers below follow from these two
// sizes, so a change of either area means working out the tables again.
constexpr RECT WideArea{147, 70, 877, 530};
// 399 x 540. The odd width shows how halves are rounded: a 2:1 photo fitted here is 399 x 199, not
// 199.5 high.
constexpr RECT UprightArea{317, 30, 716, 570};
// Turns a tool into an index for the arrays of ToolCount entries, such as the button sizes, the
// button places and the image names.
constexpr int Level(Tool tool) { return static_cast<int>(tool); }

}  // namespace

// ---- Rules ----------------------------------------------------------------------------------

TEST(PhotoEditLayout, TheSlotChoosesTheLayoutAndTheButtonsStandInIt)
{
    // The skin's sizes: OK and Close 56 x 56, the row's buttons 60 x 60; the track 450 x 100.
    std::array<SIZE, ToolCount> sizes{};
    sizes.fill(SIZE{60, 60});
    sizes[Level(Tool::Ok)] = sizes[Level(Tool::Close)] = SIZE{56, 56};
    // A slot is upright only when it is higher than wide: 300 x 301 is, while the square 300 x 300
    // and the empty slot take the wide layout. In the wide rows Close ends at the area's right
    // edge, 877, with OK directly left of it. The row of 60-pixel buttons stands on the bottom
    // edge, 530, and the slider ends where that row begins, at 470.
    const struct {
        RECT slot;
        Orientation orientation;
        RECT area, ok, close, turnLeft, contrast, slider;
    } rows[] = {
        {{0, 0, 300, 300}, Orientation::Wide, WideArea, {765, 70, 821, 126}, {821, 70, 877, 126},
         {362, 470, 422, 530}, {602, 470, 662, 530}, {287, 370, 737, 470}},
        {{10, 10, 301, 200}, Orientation::Wide, WideArea, {765, 70, 821, 126}, {821, 70, 877, 126},
         {362, 470, 422, 530}, {602, 470, 662, 530}, {287, 370, 737, 470}},
        {{0, 0, 0, 0}, Orientation::Wide, WideArea, {765, 70, 821, 126}, {821, 70, 877, 126},
         {362, 470, 422, 530}, {602, 470, 662, 530}, {287, 370, 737, 470}},
        {{0, 0, 300, 301}, Orientation::Upright, UprightArea, {604, 30, 660, 86}, {660, 30, 716, 86},
         {367, 510, 427, 570}, {607, 510, 667, 570}, {292, 410, 742, 510}},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        const auto& row = rows[i];
        const Orientation orientation = OrientationForSlot(row.slot);
        EXPECT_EQ(orientation, row.orientation);
        // The places are looked up from the orientation just returned, not from the expected one,
        // so a wrong orientation also shows up as wrong rectangles in the checks below.
        const LayoutPlaces& places = PlacesFor(orientation);
        EXPECT_TRUE(SameRect(places.photoArea, row.area)) << Describe(places.photoArea);
        const auto buttons = ToolButtonPlaces(places, sizes);
        EXPECT_TRUE(SameRect(buttons[Level(Tool::Ok)], row.ok)) << Describe(buttons[Level(Tool::Ok)]);
        EXPECT_TRUE(SameRect(buttons[Level(Tool::Close)], row.close)) << Describe(buttons[Level(Tool::Close)]);
        EXPECT_TRUE(SameRect(buttons[Level(Tool::TurnLeft)], row.turnLeft)) << Describe(buttons[Level(Tool::TurnLeft)]);
        EXPECT_TRUE(SameRect(buttons[Level(Tool::Contrast)], row.contrast)) << Describe(buttons[Level(Tool::Contrast)]);
        const RECT slider = SliderRect(places, SIZE{450, 100});
        EXPECT_TRUE(SameRect(slider, row.slider)) << Describe(slider);
        // Every button is found where it stands, and nothing between the two groups.
        for (int t = 0; t < ToolCount; ++t)
            EXPECT_EQ(ToolAt(buttons, POINT{buttons[t].left + 5, buttons[t].top + 5}), t);
        // The probe is near the top left corner of the photo area, (152, 75) in the wide layout.
        // That is level with OK and Close but far left of 765 where they begin, so no button is
        // hit and the answer is -1 instead of an index.
        EXPECT_EQ(ToolAt(buttons, POINT{places.photoArea.left + 5, places.photoArea.top + 5}), -1);
    }
}

TEST(PhotoEditLayout, TheKnobFollowsThePointerAndThePictureTakesAtMost127)
{
    // The middle of this track is x 512 and stands for contrast 0; one pixel is one step. The
    // shown value stops at 175 either way, the applied one at 127. For x 700 the distance is 188,
    // so 175 is shown and 127 applied. The knob is 150 wide and centred on 512 plus the shown
    // value: 687 gives 612 to 762.
    const RECT slider{287, 370, 737, 470};
    const struct {
        int x;
        int shown, applied;
        RECT knob, value;
    } rows[] = {
        {512, 0, 0, {437, 410, 587, 460}, {437, 385, 587, 415}},
        {600, 88, 88, {525, 410, 675, 460}, {525, 385, 675, 415}},
        {700, 175, 127, {612, 410, 762, 460}, {612, 385, 762, 415}},
        {2000, 175, 127, {612, 410, 762, 460}, {612, 385, 762, 415}},
        {300, -175, -127, {262, 410, 412, 460}, {262, 385, 412, 415}},
        {-5000, -175, -127, {262, 410, 412, 460}, {262, 385, 412, 415}},
        {390, -122, -122, {315, 410, 465, 460}, {315, 385, 465, 415}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "x " << row.x);
        const int shown = ContrastAtPointer(slider, row.x);
        EXPECT_EQ(shown, row.shown);
        // The applied value is worked out from the shown one, not from the pointer, so the knob
        // may travel on from 127 to 175 without changing the picture further.
        EXPECT_EQ(AppliedContrast(shown), row.applied);
        // Both boxes take the shown value. Given the applied one, the knob would stop at 127 while
        // the pointer moves on.
        EXPECT_TRUE(SameRect(KnobBox(slider, shown), row.knob)) << Describe(KnobBox(slider, shown));
        EXPECT_TRUE(SameRect(ValueBox(slider, shown), row.value)) << Describe(ValueBox(slider, shown));
    }
}

TEST(PhotoEditZoom, LevelsStepByOneAndTooSmallPicturesTakeTheNextLevel)
{
    // The levels 0 to 6 scale the fitted size by 1/5, 1/2, 4/5, 1, 3/2, 2 and 3, so level 3 is the
    // fitted picture itself. For 730 x 460, level 2 gives 584 x 368. The field takes is the level
    // really used, which differs from the one asked for when a side would come out at 50 or less
    // below level 3.
    const struct {
        SIZE fitted;
        int level;
        int takes;
        SIZE size;
    } rows[] = {
        {{730, 460}, 0, 0, {146, 92}},
        {{730, 460}, 1, 1, {365, 230}},
        {{730, 460}, 2, 2, {584, 368}},
        {{730, 460}, 3, 3, {730, 460}},
        {{730, 460}, 4, 4, {1095, 690}},
        {{730, 460}, 5, 5, {1460, 920}},
        {{730, 460}, 6, 6, {2190, 1380}},
        // Four fifths of 60 is 48: the picture stays fitted.
        {{60, 60}, 2, 3, {60, 60}},
        // A fifth of 300 x 200 is 60 x 40: one half instead.
        {{300, 200}, 0, 1, {150, 100}},
        // Exactly 50 is too small as well; 51 is not.
        {{250, 400}, 0, 1, {125, 200}},
        {{255, 400}, 0, 0, {51, 80}},
        // A falling level moves up one step only, and no side ever becomes 0.
        {{730, 1}, 1, 2, {584, 1}},
        {{730, 1}, 6, 6, {2190, 3}},
        // Levels outside 0..6 are taken as the nearest.
        {{730, 460}, 9, 6, {2190, 1380}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.fitted.cx << " x " << row.fitted.cy << " at level " << row.level);
        // The step returns the level together with the size because the two must stay in
        // agreement: 60 x 60 asked for at level 2 comes back as level 3, and the next zoom has to
        // count from there.
        const ZoomStep step = ZoomedSize(row.fitted, row.level);
        EXPECT_EQ(step.level, row.takes);
        EXPECT_EQ(step.size.cx, row.size.cx);
        EXPECT_EQ(step.size.cy, row.size.cy);
    }
    // The minus magnifier makes the picture smaller, the plus one larger, within 0..6.
    EXPECT_EQ(LevelAfter(Tool::ZoomOut, 3), 2);
    // At both ends of the range the level stays where it is instead of wrapping round or leaving
    // 0..6.
    EXPECT_EQ(LevelAfter(Tool::ZoomOut, 0), 0);
    EXPECT_EQ(LevelAfter(Tool::ZoomIn, 3), 4);
    EXPECT_EQ(LevelAfter(Tool::ZoomIn, 6), 6);
    // A tool that is not a magnifier leaves the level alone.
    EXPECT_EQ(LevelAfter(Tool::TurnLeft, 3), 3);
    // The image names are pinned next to the level rules so that the picture on a button and the
    // direction it zooms in cannot be swapped unnoticed.
    EXPECT_STREQ(ToolImageNames[Level(Tool::ZoomOut)].normal, L"Album_ZoomOut.png");
    EXPECT_STREQ(ToolImageNames[Level(Tool::ZoomIn)].normal, L"Album_ZoomIn.png");
}

TEST(PhotoEditZoom, FittingCentringAndWorkingSize)
{
    // Fitting keeps the proportions and also enlarges: 200 x 100 in the wide area is scaled by 730
    // / 200 to 730 x 365, with its top at 70 + (460 - 365) / 2 = 117. The working size never
    // enlarges; it only shrinks a photo whose longer side is above three times the area's longer
    // side, 2190 for the wide area and 1620 for the upright one.
    const struct {
        RECT area;
        SIZE photo;
        RECT fitted;
        SIZE working;
    } rows[] = {
        {WideArea, {400, 300}, {205, 70, 818, 530}, {400, 300}},
        {WideArea, {200, 100}, {147, 117, 877, 482}, {200, 100}},
        {UprightArea, {200, 100}, {317, 200, 716, 399}, {200, 100}},
        // A 12-megapixel photo is worked on no larger than three times the area's longer side.
        {WideArea, {4000, 3000}, {205, 70, 818, 530}, {2190, 1642}},
        {UprightArea, {3000, 4000}, {317, 34, 716, 566}, {1215, 1620}},
        // A line of a photo still shows one pixel thick.
        {WideArea, {10000, 1}, {147, 299, 877, 300}, {2190, 1}},
        {WideArea, {1, 10000}, {511, 70, 512, 530}, {1, 2190}},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        const RECT fitted = FittedPhotoRect(rows[i].area, rows[i].photo);
        EXPECT_TRUE(SameRect(fitted, rows[i].fitted)) << Describe(fitted);
        // The working size depends on the area's size, not on the fitted rectangle: 4000 x 3000
        // becomes 2190 x 1642 in the wide area although it is fitted at only 613 x 460.
        const SIZE working = WorkingPhotoSize(rows[i].photo, rows[i].area);
        EXPECT_EQ(working.cx, rows[i].working.cx);
        EXPECT_EQ(working.cy, rows[i].working.cy);
    }
}

TEST(PhotoEditZoom, PanningKeepsTheAreaCoveredAndMovesOnlyWhereThePictureIsLarger)
{
    // The fitted picture fills the whole wide area here, so the zoomed picture has the same
    // centre, (512, 300), whichever of the two it is centred on.
    const RECT fitted{147, 70, 877, 530};
    // image is the whole zoomed picture in dialog coordinates, visible its part inside the area,
    // and source that same part counted from the picture's own corner. Moving by 30, -20 shifts
    // the left edge from -218 to -188 and the top from -160 to -180, so source begins at 147 + 188
    // = 335 and 70 + 180 = 250.
    const struct {
        SIZE zoomed;
        int dx, dy;
        RECT image, visible, source;
        bool pannable;
    } rows[] = {
        // Twice the fitted size, centred; then pushed past each edge.
        {{1460, 920}, 0, 0, {-218, -160, 1242, 760}, WideArea, {365, 230, 1095, 690}, true},
        {{1460, 920}, 1000, 1000, {147, 70, 1607, 990}, WideArea, {0, 0, 730, 460}, true},
        {{1460, 920}, -1000, -1000, {-583, -390, 877, 530}, WideArea, {730, 460, 1460, 920}, true},
        {{1460, 920}, 30, -20, {-188, -180, 1272, 740}, WideArea, {335, 250, 1065, 710}, true},
        // Taller than the area but narrower: it moves only up and down.
        {{400, 920}, 50, 50, {312, -110, 712, 810}, {312, 70, 712, 530}, {0, 180, 400, 640}, true},
        // Smaller than the area: it stays where it is, whole.
        {{146, 92}, 50, 50, {439, 254, 585, 346}, {439, 254, 585, 346}, {0, 0, 146, 92}, false},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        const auto& row = rows[i];
        // The picture is centred afresh for this row, so dx and dy are measured from the centre
        // and do not add up over the table. A push of 1000 stops when the picture's edge meets the
        // area's edge, which leaves no empty strip.
        const ZoomPlacement placed = PanZoomed(CentreZoomed(WideArea, fitted, row.zoomed), WideArea, row.dx, row.dy);
        EXPECT_TRUE(SameRect(placed.image, row.image)) << Describe(placed.image);
        EXPECT_TRUE(SameRect(placed.visible, row.visible)) << Describe(placed.visible);
        EXPECT_TRUE(SameRect(placed.source, row.source)) << Describe(placed.source);
        EXPECT_EQ(placed.pannable, row.pannable);
    }
}

TEST(PhotoEditZoom, OkSavesTheVisiblePartOrTheSmallPictureInItsBorder)
{
    // From level 3 up, the saved picture is just the visible part and fills its canvas. Below
    // that, the canvas has the zoomed size and the photo is scaled by the level's factor once more
    // inside it. At level 2, 584 x 368 holds a photo of 467 x 294, placed at (584 - 467) / 2 = 58
    // and (368 - 294) / 2 = 37.
    const struct {
        int level;
        SIZE zoomed;
        RECT source;
        bool crop;
        SIZE canvas;
        RECT photo;
    } rows[] = {
        {3, {730, 460}, {0, 0, 730, 460}, true, {730, 460}, {0, 0, 730, 460}},
        {5, {1460, 920}, {365, 230, 1095, 690}, true, {730, 460}, {0, 0, 730, 460}},
        {6, {2190, 1380}, {0, 0, 730, 460}, true, {730, 460}, {0, 0, 730, 460}},
        {2, {584, 368}, {0, 0, 584, 368}, false, {584, 368}, {58, 37, 525, 331}},
        {1, {365, 230}, {0, 0, 365, 230}, false, {365, 230}, {91, 57, 273, 172}},
        {0, {146, 92}, {0, 0, 146, 92}, false, {146, 92}, {58, 37, 87, 55}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "level " << row.level);
        const SavedPicture saved = SavedPictureFor(row.level, row.zoomed, row.source);
        EXPECT_EQ(saved.crop, row.crop);
        EXPECT_EQ(saved.canvas.cx, row.canvas.cx);
        EXPECT_EQ(saved.canvas.cy, row.canvas.cy);
        EXPECT_TRUE(SameRect(saved.photoOnCanvas, row.photo)) << Describe(saved.photoOnCanvas);
        // The source is compared only where a part is cut out; for the small pictures this test
        // makes no demand on it.
        if (row.crop) {
            EXPECT_TRUE(SameRect(saved.source, row.source)) << Describe(saved.source);
        }
    }
}

// ---- Real dialogs -------------------------------------------------------------------------

namespace {

// Only the proportions of these slots matter to the tests: they choose the layout through
// OrientationForSlot.
constexpr RECT WideSlot{0, 0, 300, 200};
constexpr RECT UprightSlot{0, 0, 200, 300};
// Both colours are fully opaque and far apart, so a colour probe with a tolerance of 8 cannot take
// one for the other.
constexpr Gdiplus::ARGB Red = 0xFFE02020;
constexpr Gdiplus::ARGB Blue = 0xFF2040E0;

// A step of a script gets the open dialog (null while none is open) and says whether it is
// done; one that is not is tried again at the next tick.
using Step = std::function<bool(HWND dialog)>;

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The message is queued, not sent: the step returns at once and the dialog handles the input later
// in its own loop. The point is in client coordinates. A release carries no MK_LBUTTON, since by
// then the button is up.
void Post(HWND dialog, UINT message, POINT at)
{
    PostMessageW(dialog, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(at.x, at.y));
}

// Press and release go to the same point and in this order, because a button of the dialog acts
// when the finger is let go on it.
void Tap(HWND dialog, POINT at)
{
    Post(dialog, WM_LBUTTONDOWN, at);
    Post(dialog, WM_LBUTTONUP, at);
}

// The pop-up message box of this thread, or null.
HWND FindMessageBox()
{
    // Stays null when the enumeration ends without a match, which callers take as a sign to try
    // again at the next tick.
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            // A longer class name is cut to 15 characters, which cannot make it equal to the six
            // characters compared with below.
            wchar_t name[16] = {};
            GetClassNameW(window, name, ARRAYSIZE(name));
            // #32770 is the window class Windows gives to its standard dialogs, so the class alone
            // is not enough. The window must also be visible and have the button that the caller
            // is going to press.
            if (std::wcscmp(name, L"#32770") != 0 || !IsWindowVisible(window) ||
                !GetDlgItem(window, MessageBoxThirdButton))
                return TRUE;
            *reinterpret_cast<HWND*>(data) = window;
            // FALSE stops the enumeration, so the first match is kept.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Runs real dialogs against a real album. The fixture swaps the program's module, language and
// font globals for its own, puts a window under the dialog and works out where the buttons stand.
// A test then hands Run a photo, a slot and a list of steps, and looks at the result and the
// PhotoEdit globals after the dialog has closed.
class PhotoEditShown : public testing::Test {
protected:
    void SetUp() override
    {
        // The globals are saved before anything can fail. googletest calls TearDown even after a
        // failed ASSERT in SetUp, and it would otherwise restore values that were never taken.
        savedInstance_ = InstanceHandle;
        savedLanguage_ = LanguageModule;
        savedFace_ = SkinFontName;
        // The skin's face as Wine's GDI+ has it: the slider's value is written in it.
        SkinFontName = L"Arial";
        InstanceHandle = albumtest::ProgramModule();
        // Loaded for its resources only, so no code of the library runs. language_ owns the module
        // and LanguageModule merely borrows it; TearDown puts the old handle back before the
        // fixture's members are destroyed.
        language_.reset(LoadLibraryExW(L"" PICTOVA_BUILD_DIR L"\\Pictova0409.dll", nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        LanguageModule = language_.get();
        ASSERT_TRUE(InstanceHandle);
        ASSERT_TRUE(LanguageModule);
        // What the editor would be: a window across the screen under the dialog.
        under_.reset(CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP | WS_VISIBLE | SS_GRAYRECT, 0, 0, 1024,
                                     600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
        ASSERT_TRUE(under_);
        AlbumEditor.album = std::make_unique<CAlbum>(albumtest::ProgramModule());
        // A borrowed pointer. It is no longer valid once a test resets AlbumEditor.album to
        // provoke a failing save, so such a test must not use it afterwards.
        album_ = AlbumEditor.album.get();
        ASSERT_EQ(album_->CreateNew(temp_.Child(L"edit.album"), nullptr), 1);
        // The work folder is where OK saves. With an empty one, the prefix check on the saved path
        // would hold for any path.
        ASSERT_FALSE(album_->workFolder.empty());
        std::array<SIZE, ToolCount> sizes{};
        // The sizes come from the button images themselves, not from constants, so taps still hit
        // the buttons when an image changes size. A missing image stops the test here instead of
        // giving taps beside the buttons.
        for (int i = 0; i < ToolCount; ++i) {
            const BitmapPtr image = LoadImageResourceOrFile(ToolImageNames[i].normal, InstanceHandle);
            ASSERT_TRUE(image) << i;
            sizes[i] = BitmapSize(image.get());
        }
        // The orientation's numeric value is the index into buttons_, which has two entries; a
        // further orientation needs a larger array.
        for (const Orientation o : {Orientation::Wide, Orientation::Upright})
            buttons_[static_cast<int>(o)] = ToolButtonPlaces(PlacesFor(o), sizes);
    }
    void TearDown() override
    {
        // The album goes first, while the module handles it was set up with are still in place and
        // its folder in temp_ still exists.
        AlbumEditor.album.reset();
        album_ = nullptr;
        under_.reset();
        InstanceHandle = savedInstance_;
        LanguageModule = savedLanguage_;
        SkinFontName = savedFace_;
    }

    // A photo file: its left half red, its right half blue.
    std::wstring TwoTonePhoto(int width, int height)
    {
        // The colours change at width / 2. For 200 x 100, the columns 0 to 99 are red and 100 to
        // 199 blue, so a quarter turn can be read from which colour ends up at the top.
        const BitmapPtr photo = MakeTestBitmap(width, height, PixelFormat24bppRGB,
                                               [width](int x, int) { return x < width / 2 ? Red : Blue; });
        // The name is fixed, so a second call in the same test writes over the first photo.
        const std::wstring path = temp_.Child(L"photo.png");
        // This is EXPECT and not ASSERT because the fatal form returns without a value and so
        // compiles only in a function returning void.
        EXPECT_TRUE(albumtest::WriteBytes(path, albumtest::EncodePicture(photo.get(), L"image/png")));
        return path;
    }

    POINT Button(Orientation o, Tool tool) const { return Centre(buttons_[static_cast<int>(o)][Level(tool)]); }

    // Opens the dialog for the photo and runs the steps inside its loop, one per tick.
    int Run(const std::wstring& photo, const RECT& slot, std::vector<Step> steps)
    {
        // PhotoEditPath is both input and output: it names the photo to open and, after a
        // successful OK, the saved picture. It therefore has to be set anew for another run.
        PhotoEditPath = photo;
        steps_ = std::move(steps);
        next_ = 0;
        // The repeated action is set up before the dialog opens, because OpenPhotoEditDialog does
        // not return until the dialog has closed and the steps must run during that call.
        ActionWindow actions;
        EXPECT_TRUE(actions.ok());
        int ticks = 0;
        actions.Repeat([&] {
            // The window is read afresh at this tick, so a step sees null before the dialog opens
            // and after it closes. A step that returns false leaves next_ alone and keeps the
            // later ones waiting, which preserves their order.
            if (next_ < steps_.size() && steps_[next_](PhotoEditWindow))
                ++next_;
            // Never reached when the dialog works: ends a run that would otherwise never return.
            if (++ticks > 500 && PhotoEditWindow)
                PostMessageW(PhotoEditWindow, WM_CLOSE, 0, 0);
            return next_ == steps_.size();
        });
        return OpenPhotoEditDialog(under_.get(), slot);
    }
    // Tests assert this before they look at results: a dialog that closed early leaves steps
    // undone, and its result would then say nothing about them.
    bool Finished() const { return next_ == steps_.size(); }

    // Steps: a tap on a button once the dialog is open.
    Step TapOn(Orientation o, Tool tool) const
    {
        // The point is worked out now and captured by value, so the step does not depend on the
        // fixture or the arguments when it runs later.
        const POINT at = Button(o, tool);
        return [at](HWND dialog) {
            if (!dialog)
                return false;
            Tap(dialog, at);
            return true;
        };
    }

    TempFolder temp_;
    UniqueWindow under_;
    CAlbum* album_ = nullptr;  // the editor's
    std::array<std::array<RECT, ToolCount>, 2> buttons_{};
    std::vector<Step> steps_;
    size_t next_ = 0;

private:
    HINSTANCE savedInstance_ = nullptr;
    HMODULE savedLanguage_ = nullptr;
    std::wstring savedFace_;
    UniqueModule language_;
};

}  // namespace

TEST_F(PhotoEditShown, OkSavesThePictureAsShownIntoTheAlbumsWorkFolder)
{
    // A 200 x 100 photo fits the wide area at 730 x 365 and the upright one at 399 x 199.
    // Turned right it is 100 x 200, fitted 230 x 460; one zoom in makes it 345 x 690, of
    // which 345 x 460 shows. Three zooms out from the fitted level give 146 x 73 at level 0.
    const struct {
        const char* name;
        RECT slot;
        std::vector<Tool> tools;
        SIZE saved;
        // A colour of 0 means that edge is not probed, for instance where the boundary between red
        // and blue runs through its middle.
        Gdiplus::ARGB top, bottom, left, right;  // colours at the middles of the picture's edges
    } rows[] = {
        {"fitted", WideSlot, {}, {730, 365}, 0, 0, Red, Blue},
        {"upright layout", UprightSlot, {}, {399, 199}, 0, 0, Red, Blue},
        {"turned right and zoomed in", WideSlot, {Tool::TurnRight, Tool::ZoomIn}, {345, 460}, Red, Blue, 0, 0},
        {"turned left", WideSlot, {Tool::TurnLeft}, {230, 460}, Blue, Red, 0, 0},
        {"zoomed out to the smallest", WideSlot, {Tool::ZoomOut, Tool::ZoomOut, Tool::ZoomOut, Tool::ZoomOut},
         {146, 73}, 0, 0, 0, 0},
    };
    // The rows share one album and one work folder, so a later row saves beside the pictures of
    // the earlier ones.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Orientation o = OrientationForSlot(row.slot);
        std::vector<Step> steps;
        for (const Tool tool : row.tools)
            steps.push_back(TapOn(o, tool));
        // OK comes last in the script because it closes the dialog; a tap queued after it would
        // never find a window.
        steps.push_back(TapOn(o, Tool::Ok));
        const int result = Run(TwoTonePhoto(200, 100), row.slot, std::move(steps));

        ASSERT_TRUE(Finished());
        EXPECT_EQ(result, 1);
        EXPECT_EQ(PhotoEditSaved, 1);
        EXPECT_EQ(PhotoEditWindow, nullptr);
        // Comparing only the first workFolder.size() characters checks that the path begins with
        // the work folder and leaves the file's name open.
        EXPECT_EQ(PhotoEditPath.compare(0, album_->workFolder.size(), album_->workFolder), 0)
            << std::string(PhotoEditPath.begin(), PhotoEditPath.end());
        EXPECT_EQ(PhotoEditPath.substr(PhotoEditPath.size() - 4), L".png");
        // The crop covers the whole saved picture and starts at 0, 0, even when only a part of the
        // zoomed photo was saved. Zoomed in to 345 x 690, it is {0, 0, 345, 460}.
        EXPECT_TRUE(SameRect(PhotoEditCrop, RECT{0, 0, row.saved.cx, row.saved.cy})) << Describe(PhotoEditCrop);
        const BitmapPtr saved = albumtest::DecodePicture(albumtest::ReadBytes(PhotoEditPath));
        ASSERT_TRUE(saved);
        const SIZE size = BitmapSize(saved.get());
        EXPECT_EQ(size.cx, row.saved.cx);
        EXPECT_EQ(size.cy, row.saved.cy);
        const struct {
            Gdiplus::ARGB expected;
            // The probes stand two pixels inside the edges, where scaling may have blended the
            // outermost pixels.
            int x, y;
        } probes[] = {{row.top, size.cx / 2, 2},
                      {row.bottom, size.cx / 2, size.cy - 3},
                      {row.left, 2, size.cy / 2},
                      {row.right, size.cx - 3, size.cy / 2}};
        for (const auto& probe : probes) {
            if (probe.expected) {
                EXPECT_TRUE(NearColour(PixelAt(saved.get(), probe.x, probe.y), probe.expected, 8))
                    << probe.x << ", " << probe.y << ": " << std::hex << PixelAt(saved.get(), probe.x, probe.y);
            }
        }
        // Only the smallest picture is 146 wide. Its photo is a fifth of that again, 29 x 14,
        // standing at 58..87 by 29..43, so (73, 36) lies on it and (2, 2) in the border.
        if (row.saved.cx == 146) {
            // The photo in the middle fifth, a transparent border round it.
            EXPECT_EQ(PixelAt(saved.get(), 2, 2) >> 24, 0u) << std::hex << PixelAt(saved.get(), 2, 2);
            EXPECT_EQ(PixelAt(saved.get(), 73, 36) >> 24, 0xFFu);
        }
    }
}

TEST_F(PhotoEditShown, CloseAndAPressMovedOffItsButtonLeaveTheSlotAsItWas)
{
    const Orientation o = Orientation::Wide;
    const std::wstring photo = TwoTonePhoto(200, 100);
    // Starts false, so the check below holds only if the second step really saw an open dialog.
    bool stillOpen = false;
    const POINT ok = Button(o, Tool::Ok);
    const int result = Run(photo, WideSlot,
                           {
                               [&](HWND dialog) {
                                   if (!dialog)
                                       return false;
                                   Post(dialog, WM_LBUTTONDOWN, ok);
                                   // 100 pixels left and down from OK is clear of OK and Close at
                                   // the top and of the button row at the bottom, so the release
                                   // lands on no button at all.
                                   Post(dialog, WM_MOUSEMOVE, POINT{ok.x - 100, ok.y + 100});
                                   Post(dialog, WM_LBUTTONUP, POINT{ok.x - 100, ok.y + 100});
                                   return true;
                               },
                               [&](HWND dialog) {
                                   // Looked at one tick after the release. The step is done either
                                   // way, so that the script goes on to Close.
                                   stillOpen = dialog != nullptr;
                                   return true;
                               },
                               TapOn(o, Tool::Close),
                           });
    ASSERT_TRUE(Finished());
    EXPECT_TRUE(stillOpen) << "OK let go off its button does nothing";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(PhotoEditSaved, 0);
    // The path still names the original photo, so a caller that ignores the result does not lose
    // it.
    EXPECT_EQ(PhotoEditPath, photo);
    EXPECT_TRUE(SameRect(PhotoEditCrop, RECT{})) << Describe(PhotoEditCrop);
    EXPECT_EQ(PhotoEditWindow, nullptr);
    WIN32_FIND_DATAW found{};
    // The pattern is simply appended, which relies on workFolder ending in a separator.
    const UniqueFind files(FindFirstFileW((album_->workFolder + L"*.png").c_str(), &found));
    EXPECT_FALSE(files) << "nothing was saved";
}

TEST_F(PhotoEditShown, PhotosThatDoNotLoadCloseTheDialogAtOnce)
{
    const std::string jpeg = albumtest::SolidPicture(64, 48, 0xFF808080, L"image/jpeg");
    // A PNG whose header declares 60000 x 60000 pixels, far beyond the memory budget.
    std::string huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    huge += std::string("\0\0\xea\x60\0\0\xea\x60\x08\x06\0\0\0", 13) + std::string(4, '\0');
    huge += std::string(64, '\0');
    const struct {
        const wchar_t* name;
        std::string bytes;
    } rows[] = {
        {L"missing.jpg", ""},
        {L"damaged.jpg", std::string("\xff\xd8\xff\xe0 not a picture at all", 24)},
        {L"truncated.jpg", jpeg.substr(0, jpeg.size() / 2)},
        {L"huge.png", huge},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name, row.name + std::wcslen(row.name)));
        const std::wstring path = temp_.Child(row.name);
        // Empty bytes mean that no file is written, which makes the first row a missing photo and
        // not an empty file.
        if (!row.bytes.empty()) {
            ASSERT_TRUE(albumtest::WriteBytes(path, row.bytes));
        }
        bool opened = false;
        const int result = Run(path, WideSlot, {[&](HWND dialog) {
                                   // The step never reports itself done, so it looks at every tick
                                   // for a window that should not be there. If one does open, it
                                   // is closed at once so that the run can end, and opened
                                   // remembers it. Finished is not asked here for the same reason.
                                   opened = opened || dialog != nullptr;
                                   if (dialog)
                                       PostMessageW(dialog, WM_CLOSE, 0, 0);
                                   return false;
                               }});
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(opened);
        EXPECT_EQ(PhotoEditWindow, nullptr);
        EXPECT_TRUE(SameRect(PhotoEditCrop, RECT{}));
    }
}

TEST_F(PhotoEditShown, ASaveThatFailsIsToldAndGivesNothing)
{
    // This also leaves album_ dangling; the rest of the test does not touch it.
    AlbumEditor.album.reset();  // no album: no work folder to save into
    const Orientation o = Orientation::Wide;
    std::wstring told;
    const int result = Run(TwoTonePhoto(200, 100), WideSlot,
                           {
                               TapOn(o, Tool::Ok),
                               [&](HWND) {  // inside the box's own loop
                                   // The step gets the edit dialog as its argument but has to act
                                   // on the box, so it looks for the box itself and waits until it
                                   // is up.
                                   const HWND box = FindMessageBox();
                                   if (!box)
                                       return false;
                                   // Taken while the box is still open, before the tap that closes
                                   // it.
                                   told = MessageBoxText;
                                   const HWND button = GetDlgItem(box, MessageBoxThirdButton);
                                   // The message goes straight to the button's own window, so the
                                   // point is counted from the button's corner and not from the
                                   // dialog's.
                                   Tap(button, POINT{20, 20});
                                   return true;
                               },
                           });
    ASSERT_TRUE(Finished());
    // Without this, a missing text would make both sides of the next comparison empty and the
    // check would pass without proving anything.
    EXPECT_FALSE(LoadText(TextSaveFailed).empty());
    EXPECT_EQ(told, LoadText(TextSaveFailed));
    // No step closes the dialog after the box, so this return also shows that a failed save ends
    // the dialog by itself, with the result of a cancel.
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(SameRect(PhotoEditCrop, RECT{}));
    EXPECT_EQ(PhotoEditWindow, nullptr);
}

TEST_F(PhotoEditShown, TheDialogSeamsTableTakesTheScreenAndTheFailureInsteadOfTheSystem)
{
    // The dialog's screen capture and message box go through DialogCalls, which a test replaces.
    static int captures = 0;
    // These are static because the replacements below are lambdas without captures and can reach
    // only variables of static duration. They are reset next since they keep their values if the
    // test is run again in the same process.
    static std::wstring told;
    captures = 0;
    told.clear();
    // A copy of the whole table, so everything replaced below is undone by one assignment.
    const DialogSeams saved = DialogCalls;
    DialogCalls.captureScreen = [] {
        // Counting shows that the dialog takes the screen once when it opens and not again for the
        // failure message.
        ++captures;
        return CreateFilledBitmap(1024, 600, 0xFF00FF00);
    };
    DialogCalls.messageBox = [](const wchar_t* text, HWND, int) {
        told = text;
        // Answers as if the third button had been pressed, so no box opens and the script needs no
        // step to close one.
        return MessageBoxThirdButton;
    };
    AlbumEditor.album.reset();  // no album: the save fails and is told
    const int result = Run(TwoTonePhoto(200, 100), WideSlot, {TapOn(Orientation::Wide, Tool::Ok)});
    // Restored before the assertions, because a failed ASSERT leaves the function and would pass
    // the replacements on to later tests.
    DialogCalls = saved;
    ASSERT_TRUE(Finished());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(told, LoadText(TextSaveFailed)) << "told through the table, no box of the system's";
    EXPECT_EQ(PhotoEditWindow, nullptr);
}

TEST_F(PhotoEditShown, TheContrastIsAppliedOnReleaseAndKeptWhenAnotherToolClosesTheSlider)
{
    // Two greys that the strongest contrast takes to black and white.
    const BitmapPtr greys = MakeTestBitmap(200, 100, PixelFormat24bppRGB,
                                           [](int x, int) { return x < 100 ? 0xFF606060 : 0xFFA0A0A0; });
    const std::wstring photo = temp_.Child(L"greys.png");
    ASSERT_TRUE(albumtest::WriteBytes(photo, albumtest::EncodePicture(greys.get(), L"image/png")));
    const Orientation o = Orientation::Wide;
    const RECT slider = SliderRect(PlacesFor(o), SIZE{450, 100});
    // 65 below the slider's top is the middle of the knob's box, which spans 40 to 90, and the
    // middle of the track is where the knob stands at contrast 0. The press therefore takes hold
    // of the knob.
    const POINT knob{(slider.left + slider.right) / 2, slider.top + 65};
    bool shot = false;
    const int result = Run(photo, WideSlot,
                           {
                               TapOn(o, Tool::Contrast),
                               [&](HWND dialog) {
                                   // The dialog needs no null check here, since the step before it
                                   // was done only once the window existed.
                                   Post(dialog, WM_LBUTTONDOWN, knob);
                                   Post(dialog, WM_MOUSEMOVE, POINT{knob.x + 100, knob.y});
                                   // Two pixels from the right end is 223 from the middle, beyond
                                   // the knob's limit of 175, so the strongest contrast, 127, is
                                   // applied.
                                   Post(dialog, WM_MOUSEMOVE, POINT{slider.right - 2, knob.y});
                                   return true;
                               },
                               [&, waited = 0](HWND dialog) mutable {
                                   // The knob at the right end, not let go yet: how the dialog looks
                                   // once the display has caught up.
                                   if (++waited < 10)
                                       return false;
                                   // Reached at the tenth tick of this step. The screen is
                                   // captured between the last move and the release, the only time
                                   // the slider shows with its knob at the end.
                                   const BitmapPtr screen = CaptureScreenBitmap();
                                   std::wstring used;
                                   // The picture is kept for a person to look at; the test checks
                                   // only that it was captured and written, not what it shows.
                                   shot = screen && SaveImageToFile(screen.get(), FileKindPng,
                                                                    albumtest::ShotPath(L"photo_edit.png"), &used);
                                   // The release is what applies the contrast. OK in the next step
                                   // then closes the slider, and the saved picture must still have
                                   // it.
                                   Post(dialog, WM_LBUTTONUP, POINT{slider.right - 2, knob.y});
                                   return true;
                               },
                               TapOn(o, Tool::Ok),
                           });
    ASSERT_TRUE(Finished());
    EXPECT_TRUE(shot);
    ASSERT_EQ(result, 1);
    const BitmapPtr saved = albumtest::DecodePicture(albumtest::ReadBytes(PhotoEditPath));
    ASSERT_TRUE(saved);
    const SIZE size = BitmapSize(saved.get());
    // The probes stand 20 pixels in from the sides, well inside their halves: the picture is 730
    // wide and the greys meet near 365.
    EXPECT_TRUE(NearColour(PixelAt(saved.get(), 20, size.cy / 2), 0xFF000000, 8))
        << std::hex << PixelAt(saved.get(), 20, size.cy / 2);
    EXPECT_TRUE(NearColour(PixelAt(saved.get(), size.cx - 20, size.cy / 2), 0xFFFFFFFF, 8))
        << std::hex << PixelAt(saved.get(), size.cx - 20, size.cy / 2);
}
