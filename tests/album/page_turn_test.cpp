// The page turn: the fold geometry of both corners and the corner's animation as tables of
// drag points worked out by hand, then CPageTurn driven like the editor drives it, with the
// messages it sends its owner, and a mid-turn picture written to build/album-shots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "album/page_turn.h"
#include "album/album_test_support.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/path_helpers.h"
#include "foundation/shell_state.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"

using namespace albumtest;

namespace {

std::string Show(const FoldPoint* points, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "(" + std::to_string(points[i].x) + "," + std::to_string(points[i].y) + ")";
    return text;
}

// A book at (0, 0), 600 x 400: pages 300 wide, spine at x 300.
struct FoldCase {
    const char* what;
    int x;
    int y;
    int result;
    int count;
    int turned;
    int shade;
    std::vector<FoldPoint> flap;
    std::vector<FoldPoint> back;
};

void CheckFolds(const ControlPointsOnCorner& corner, const std::vector<FoldCase>& cases)
{
    for (const FoldCase& row : cases) {
        SCOPED_TRACE(row.what);
        CFoldState state;
        state.turned = 7;
        EXPECT_EQ(corner.ComputeFold(state, row.x, row.y), row.result);
        EXPECT_TRUE(state.drag == (FoldPoint{row.x, row.y})) << "the point is stored in every case";
        EXPECT_EQ(state.pointCount, row.count);
        if (row.result < 0)
            continue;
        EXPECT_EQ(state.turned, row.turned);
        EXPECT_EQ(state.shade, row.shade);
        EXPECT_EQ(Show(state.flap, state.pointCount), Show(row.flap.data(), static_cast<int>(row.flap.size())));
        EXPECT_EQ(Show(state.backMapping, 3), Show(row.back.data(), 3));
    }
}

TEST(PageFold, TheRightCornerFoldsAlongTheBisector)
{
    const ControlPointsOnRB rb(0, 0, 600, 400);
    CheckFolds(rb, {
        {"right of the corner", 700, 300, -1, 0, 0, 0, {}, {}},
        {"straight up the outer edge", 600, 300, -1, 0, 0, 0, {}, {}},
        {"past the reach from the spine", 300, 50, -1, 0, 0, 0, {}, {}},
        {"below the paper's reach", 100, 700, -1, 0, 0, 0, {}, {}},
        {"on the bottom edge: a straight fold half-way", 500, 400, 1, 5, 0, 64,
         {{500, 400}, {500, 0}, {550, 0}, {550, 400}, {500, 400}}, {{500, 0}, {800, 0}, {500, 400}}},
        {"on the bottom edge past the spine", 200, 400, 1, 5, 1, 64,
         {{200, 400}, {200, 0}, {400, 0}, {400, 400}, {200, 400}}, {{200, 0}, {500, 0}, {200, 400}}},
        {"the corner itself", 600, 400, 1, 5, 0, 64,
         {{600, 400}, {600, 0}, {600, 0}, {600, 400}, {600, 400}}, {{600, 0}, {900, 0}, {600, 400}}},
        {"near the book's left edge", 50, 400, 1, 5, 1, 32,
         {{50, 400}, {50, 0}, {325, 0}, {325, 400}, {50, 400}}, {{50, 0}, {350, 0}, {50, 400}}},
        {"up and left: the fold meets the outer edge", 550, 350, 1, 4, 0, 64,
         {{550, 350}, {550, 400}, {600, 350}, {550, 350}}, {{950, 350}, {950, 650}, {550, 350}}},
        {"far left and a little up: the fold meets the top", 400, 350, 1, 5, 0, 64,
         {{400, 350}, {588, -2}, {593, 0}, {493, 400}, {400, 350}}, {{588, -2}, {852, 138}, {400, 350}}},
    });
}

TEST(PageFold, TheLeftCornerIsItsMirrorImage)
{
    const ControlPointsOnLB lb(0, 0, 600, 400);
    CheckFolds(lb, {
        {"left of the corner", -10, 300, -1, 0, 0, 0, {}, {}},
        {"straight up the outer edge", 0, 300, -1, 0, 0, 0, {}, {}},
        {"on the bottom edge", 100, 400, 1, 5, 0, 64,
         {{100, 400}, {50, 400}, {50, 0}, {100, 0}, {100, 400}}, {{-200, 0}, {100, 0}, {-200, 400}}},
        {"on the bottom edge past the spine", 400, 400, 1, 5, 1, 64,
         {{400, 400}, {200, 400}, {200, 0}, {400, 0}, {400, 400}}, {{100, 0}, {400, 0}, {100, 400}}},
        {"up and right: the fold meets the outer edge", 50, 350, 1, 4, 0, 64,
         {{50, 350}, {50, 400}, {0, 350}, {50, 350}}, {{-350, 650}, {-350, 350}, {50, 650}}},
    });
}

TEST(PageFold, NoDragPointOverflowsOrDividesByZero)
{
    // Pointer positions of window messages reach 16 bits either way; the reach test squares them.
    const ControlPointsOnRB rb(213, 118, 601, 375);
    const ControlPointsOnLB lb(213, 118, 601, 375);
    for (const FoldPoint p : {FoldPoint{-32768, -32768}, FoldPoint{-32768, 32767}, FoldPoint{32767, -32768},
                              FoldPoint{814, 100000}, FoldPoint{213, -100000}}) {
        SCOPED_TRACE(Show(&p, 1));
        CFoldState state;
        EXPECT_EQ(rb.ComputeFold(state, p.x, p.y), -1);
        EXPECT_EQ(lb.ComputeFold(state, p.x, p.y), -1);
    }
}

TEST(PageFold, TheCornerAnimatesToItsTargetInSteps)
{
    struct Case {
        const char* what;
        FoldPoint from;
        FoldPoint fold;
        FoldPoint target;
        int step;
        std::vector<FoldPoint> path;
    };
    const Case cases[] = {
        {"home along the line", {500, 300}, {500, 300}, {600, 400}, 37, {{537, 337}, {574, 374}, {600, 400}}},
        {"to the far side, landing on the target", {100, 380}, {100, 380}, {0, 400}, 37, {{63, 387}, {26, 394}, {0, 400}}},
        // The fold's point straight above the target: the line has no slope, the corner is already
        // there and the turn ends at the first tick.
        {"fold point straight above the target", {600, 100}, {600, 100}, {600, 400}, 37, {}},
        {"drag point and fold point differ in x only", {500, 100}, {600, 100}, {600, 400}, 37,
         {{537, 400}, {574, 400}, {600, 400}}},
        {"a step of 0 still moves", {3, 0}, {3, 0}, {0, 0}, 0, {{2, 0}, {1, 0}, {0, 0}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        TurnAnimation animation = StartTurn(row.from, row.fold, row.target);
        std::vector<FoldPoint> path;
        while (StepTurn(animation, row.step) && path.size() < 100)
            path.push_back(FoldPoint{animation.x, animation.y});
        EXPECT_EQ(Show(path.data(), static_cast<int>(path.size())),
                  Show(row.path.data(), static_cast<int>(row.path.size())));
    }
    // A slope that would carry y past the 32-bit range is held at its end, not wrapped.
    TurnAnimation steep = StartTurn({-30000, 30000}, {32766, -32768}, {32767, 32767});
    ASSERT_TRUE(StepTurn(steep, 1));
    EXPECT_EQ(steep.y, INT32_MIN);

    const struct {
        int w, h, cx, cy;
    } hints[] = {{662, 410, 80, 50}, {601, 375, 80, 50}, {1200, 900, 100, 75}, {2000, 2000, 120, 80}};
    for (const auto& row : hints) {
        const FoldPoint size = CornerHintSize(row.w, row.h);
        EXPECT_EQ(size.x, row.cx) << row.w;
        EXPECT_EQ(size.y, row.cy) << row.h;
    }
}

// --- CPageTurn ------------------------------------------------------------------------------------

// The owner's side: records what the page turn sends and keeps the composed picture fresh.
struct Owner {
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        Owner* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (owner && message == WM_COMMAND && wParam == PageTurnRepaintCommand) {
            ++owner->repaints;
            owner->turn->Compose();
            return 0;
        }
        if (owner && message == MessagePageTurnEnded) {
            owner->ended.push_back(static_cast<int>(wParam));
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    Owner()
    {
        WNDCLASSW description{};
        description.lpfnWndProc = Proc;
        description.hInstance = GetModuleHandleW(nullptr);
        description.lpszClassName = L"PictovaTestPageTurnOwner";
        RegisterClassW(&description);
        window.reset(CreateWindowExW(0, description.lpszClassName, L"", WS_POPUP, 0, 0, 1024, 600, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr));
        SetWindowLongPtrW(window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }

    UniqueWindow window;
    CPageTurn* turn = nullptr;
    int repaints = 0;
    std::vector<int> ended;
};

class PageTurnTest : public testing::Test {
protected:
    void SetUp() override
    {
        savedFolder_ = ProgramFolder;
        savedInstance_ = InstanceHandle;
        ProgramFolder = temp.path() + L"\\";
        InstanceHandle = ProgramModule();
    }
    void TearDown() override
    {
        ProgramFolder = savedFolder_;
        InstanceHandle = savedInstance_;
    }
    // A blank page picture of the size in the program's folder.
    void PutBlank(int width, int height)
    {
        ASSERT_TRUE(WriteBytes(temp.Child(L"blank.bmp"), SolidPicture(width, height, 0xFFF0E8D8, L"image/bmp")));
    }
    static void Give(PageTurnImage& page, Gdiplus::ARGB colour)
    {
        page.image = MakeSolidBitmap(300, 375, colour);
    }

    TempFolder temp;

private:
    std::wstring savedFolder_;
    HINSTANCE savedInstance_ = nullptr;
};

TEST_F(PageTurnTest, BlankPagesComeFromTheProgramsFolderWithTheSpineShadow)
{
    PutBlank(400, 500);
    CPageTurn turn(213, 118, 601, 375);
    ASSERT_TRUE(turn.shownLeft.image);
    EXPECT_EQ(GetBitmapRect(turn.shownLeft.image.get()).right, 300);
    EXPECT_EQ(GetBitmapRect(turn.shownLeft.image.get()).bottom, 375);
    // Left page: dark at the spine (its right edge), paper at its outer edge; right page mirrored.
    EXPECT_TRUE(NearColour(PixelAt(turn.shownLeft.image.get(), 10, 100), 0xFFF0E8D8, 4));
    EXPECT_LT(PixelAt(turn.shownLeft.image.get(), 299, 100) & 0xFF, 0x70u);
    EXPECT_LT(PixelAt(turn.shownRight.image.get(), 0, 100) & 0xFF, 0x70u);
    EXPECT_TRUE(NearColour(PixelAt(turn.shownRight.image.get(), 290, 100), 0xFFF0E8D8, 4));

    ASSERT_TRUE(DeleteFileW(temp.Child(L"blank.bmp").c_str()));
    CPageTurn without(213, 118, 601, 375);
    EXPECT_FALSE(without.shownLeft.image) << "no blank page, no picture";
}

TEST_F(PageTurnTest, ADragPastTheSpineTurnsThePageAndOneBeforeItGoesBack)
{
    PutBlank(331, 410);
    Owner owner;
    ASSERT_TRUE(owner.window);
    for (const bool pastSpine : {true, false}) {
        SCOPED_TRACE(pastSpine ? "past the spine" : "before the spine");
        CPageTurn turn(213, 118, 601, 375);
        owner.turn = &turn;
        owner.ended.clear();
        turn.LoadBackground();
        turn.timerId = 105;
        turn.timerPeriod = 20;
        Give(turn.shownLeft, 0xFF101010);
        Give(turn.shownRight, 0xFF202020);
        Give(turn.nextLeft, 0xFFA0A0A0);
        Give(turn.nextRight, 0xFFB0B0B0);
        EXPECT_EQ(turn.BeginDrag(POINT{100, 300}, owner.window.get()), 0) << "outside both pages";
        ASSERT_EQ(turn.BeginDrag(POINT{800, 480}, owner.window.get()), 1);
        EXPECT_EQ(turn.BeginDrag(POINT{800, 480}, owner.window.get()), 0) << "one drag at a time";
        turn.DragTo(POINT{pastSpine ? 400 : 700, 470}, owner.window.get());
        EXPECT_EQ(turn.fold.turned, pastSpine ? 1 : 0);
        const int repaintsBefore = owner.repaints;
        turn.Release(owner.window.get());
        int ticks = 0;
        while (turn.Step(owner.window.get()) && ticks < 100)
            ++ticks;
        EXPECT_LE(ticks, 16) << "37 pixels a tick";
        EXPECT_GT(owner.repaints, repaintsBefore);
        EXPECT_EQ(owner.ended, std::vector<int>{pastSpine ? 1 : 0});
        EXPECT_EQ(turn.dragPoint.x, pastSpine ? 213 : 814);
        EXPECT_EQ(turn.dragPoint.y, 493);
        EXPECT_EQ(PixelAt(turn.shownLeft.image.get(), 5, 5), pastSpine ? 0xFFA0A0A0 : 0xFF101010);
        EXPECT_EQ(PixelAt(turn.shownRight.image.get(), 5, 5), pastSpine ? 0xFFB0B0B0 : 0xFF202020);
    }
}

// The still picture: flat pages on the background, an opaque page of the page's size as a copy
// of its rows and a see-through one drawn, both as GDI+ draws them there.
TEST_F(PageTurnTest, TheStillPictureShowsThePagesAsDrawingThemGives)
{
    PutBlank(331, 410);
    CPageTurn turn(213, 118, 601, 375);
    turn.LoadBackground();
    turn.shownLeft.image = MakeTestBitmap(300, 375, PixelFormat32bppARGB, [](int x, int y) {
        return 0xFF000000u | (x * 255u / 300u) << 16 | (y * 255u / 375u) << 8 | 0x40u;
    });
    turn.shownRight.image = MakeTestBitmap(300, 375, PixelFormat32bppARGB, [](int x, int y) {
        return (x + y) % 2 ? 0x8020A060u : 0xFF20A060u;
    });
    turn.ShowCornerHint(true);  // a corner is active, and then no drag point: the still picture
    turn.ShowCornerHint(false);
    GpBitmap* still = turn.Compose();
    ASSERT_TRUE(still);

    const BitmapPtr expected = LoadImageResourceOrFile(L"bg_panel_Photo_02.png", InstanceHandle);
    ASSERT_TRUE(expected);
    {
        GpGraphics* raw = nullptr;
        ASSERT_EQ(gp::GdipGetImageGraphicsContext(expected.get(), &raw), Gdiplus::Ok);
        const GraphicsPtr graphics(raw);
        gp::GdipSetPageUnit(raw, Gdiplus::UnitPixel);
        gp::GdipDrawImageRectI(raw, turn.shownLeft.image.get(), 213, 118, 300, 375);
        gp::GdipDrawImageRectI(raw, turn.shownRight.image.get(), 513, 118, 300, 375);
    }
    int differing = 0;
    for (int y = 118; y < 118 + 375; y += 2)
        for (int x = 213; x < 213 + 600; x += 2)
            differing += PixelAt(still, x, y) != PixelAt(expected.get(), x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

TEST_F(PageTurnTest, ComposedFramesShowTheFoldAndKeepTheLastGoodOne)
{
    PutBlank(331, 410);
    Owner owner;
    CPageTurn turn(213, 118, 601, 375);
    owner.turn = &turn;
    EXPECT_EQ(turn.Compose(), nullptr) << "nothing before a corner is active";
    turn.LoadBackground();
    Give(turn.shownLeft, 0xFF2060A0);
    Give(turn.shownRight, 0xFF20A060);
    Give(turn.nextLeft, 0xFFC04040);
    Give(turn.nextRight, 0xFFE0C040);
    // The corner hint of a 662 x 410 book sits 80 left of and 50 above its bottom-right corner.
    turn.width = 662;
    turn.height = 410;
    EXPECT_EQ(turn.ShowCornerHint(true), 118 + 410 - 50);
    EXPECT_EQ(turn.dragPoint.x, 213 + 662 - 80);
    turn.width = 601;
    turn.height = 375;
    EXPECT_EQ(turn.ShowCornerHint(false), -1);
    GpBitmap* still = turn.Compose();
    ASSERT_TRUE(still);
    EXPECT_EQ(PixelAt(still, 300, 300), 0xFF2060A0u);
    EXPECT_EQ(PixelAt(still, 700, 300), 0xFF20A060u);

    ASSERT_EQ(turn.BeginDrag(POINT{800, 480}, owner.window.get()), 1);
    turn.DragTo(POINT{560, 420}, owner.window.get());
    GpBitmap* frame = turn.Compose();
    ASSERT_TRUE(frame);
    ASSERT_EQ(turn.fold.pointCount > 0, true);
    // Left page untouched; the lifted corner shows the next right page; the flap shows the back
    // (the next left page) near the drag point.
    EXPECT_EQ(PixelAt(frame, 300, 300), 0xFF2060A0u);
    EXPECT_TRUE(NearColour(PixelAt(frame, 805, 485), 0xFFE0C040, 40)) << std::hex << PixelAt(frame, 805, 485);
    EXPECT_TRUE(NearColour(PixelAt(frame, 575, 420), 0xFFC04040, 60)) << std::hex << PixelAt(frame, 575, 420);
    EXPECT_TRUE(SaveImageToFile(frame, FileKindPng, ShotPath(L"mid-turn.png"), nullptr));

    // A point no fold reaches leaves the last good picture.
    const Gdiplus::ARGB before = PixelAt(frame, 700, 300);
    turn.DragTo(POINT{300, 130}, owner.window.get());
    EXPECT_EQ(turn.fold.pointCount, 0);
    EXPECT_EQ(turn.Compose(), frame);
    EXPECT_EQ(PixelAt(frame, 700, 300), before);
}

// An owner that gives every page and shares its background: no blank pages are made, and the
// corner hint's frame and the still picture are those of a turn with a background of its own.
TEST_F(PageTurnTest, ATurnOnTheOwnersBackgroundDrawsWhatOneWithItsOwnDoes)
{
    PutBlank(331, 410);
    Owner owner;
    const BitmapPtr background = LoadImageResourceOrFile(L"bg_panel_Photo_02.png", InstanceHandle);
    ASSERT_TRUE(background);
    CPageTurn shared(213, 118, 601, 375, TurnPages::Given);
    EXPECT_FALSE(shared.shownLeft.image) << "the owner gives the pages";
    EXPECT_FALSE(shared.nextRight.image);
    EXPECT_EQ(shared.nextRight.width, 300);
    shared.ShareBackground(background.get());
    CPageTurn own(213, 118, 601, 375);
    own.LoadBackground();
    for (CPageTurn* turn : {&shared, &own}) {
        turn->owner = owner.window.get();
        Give(turn->shownLeft, 0xFF2060A0);
        Give(turn->shownRight, 0xFF20A060);
        Give(turn->nextLeft, 0xFFC04040);
        Give(turn->nextRight, 0xFFE0C040);
    }
    for (const bool hint : {true, false}) {
        SCOPED_TRACE(hint ? "corner hint" : "still picture");
        shared.ShowCornerHint(hint);
        own.ShowCornerHint(hint);
        GpBitmap* const ours = shared.Compose();
        GpBitmap* const theirs = own.Compose();
        ASSERT_TRUE(ours && theirs);
        int differing = 0;
        for (int y = 0; y < 600; y += 3)
            for (int x = 0; x < 1024; x += 3)
                differing += PixelAt(ours, x, y) != PixelAt(theirs, x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(PixelAt(ours, 5, 5), PixelAt(background.get(), 5, 5));
    }
}

// The book's back under the flat pages, put first when opaque: on the closed book an opaque left
// page hides the back's left half, which is not drawn; on the open book the pages lie inside
// the back. Either way, for an opaque and a see-through left page, the still picture is what
// GDI+ gives drawing the back whole and the pages over it (the see-through right page's gaps
// showing the back), pixel for pixel.
TEST_F(PageTurnTest, TheBooksBackUnderThePagesIsWhatDrawingItWholeGives)
{
    const BitmapPtr background = LoadImageResourceOrFile(L"bg_panel_Photo_02.png", InstanceHandle);
    const BitmapPtr back = LoadImageResourceOrFile(L"album_backCover_00.PNG", InstanceHandle);
    ASSERT_TRUE(background && back);
    const RECT spread{183, 98, 845, 508};
    ASSERT_EQ(GetBitmapRect(back.get()).right, spread.right - spread.left) << "the back is drawn at its own size";
    struct Book {
        const char* what;
        RECT turn;  // x, y, width, height
    };
    const Book books[] = {{"closed book", {183, 98, 662, 410}}, {"open book", {213, 118, 601, 375}}};
    for (const Book& book : books) {
        for (const Gdiplus::ARGB leftAlpha : {0xFF000000u, 0x80000000u}) {
            SCOPED_TRACE(std::string(book.what) + (leftAlpha == 0xFF000000u ? ", opaque" : ", see-through"));
            const int pageWidth = book.turn.right / 2;
            const int pageHeight = book.turn.bottom;
            Owner owner;
            CPageTurn turn(book.turn.left, book.turn.top, book.turn.right, book.turn.bottom, TurnPages::Given);
            turn.owner = owner.window.get();
            turn.ShareBackground(background.get());
            turn.SetOverlay(spread, L"album_backCover_00.PNG");
            turn.shownLeft.image = MakeTestBitmap(pageWidth, pageHeight, PixelFormat32bppARGB, [&](int x, int y) {
                return leftAlpha | (x * 255u / pageWidth) << 16 | (y * 255u / pageHeight) << 8 | 0x40u;
            });
            turn.shownRight.image = MakeTestBitmap(pageWidth, pageHeight, PixelFormat32bppARGB, [](int x, int y) {
                return (x / 20 + y / 20) % 2 ? 0x00000000u : 0xFF20A060u;
            });
            turn.ShowFlatPages();
            GpBitmap* const still = turn.Compose();
            ASSERT_TRUE(still);

            const BitmapPtr expected = CloneBitmap(background.get());
            ASSERT_TRUE(expected);
            {
                GpGraphics* raw = nullptr;
                ASSERT_EQ(gp::GdipGetImageGraphicsContext(expected.get(), &raw), Gdiplus::Ok);
                const GraphicsPtr graphics(raw);
                gp::GdipSetPageUnit(raw, Gdiplus::UnitPixel);
                gp::GdipDrawImageRectI(raw, back.get(), spread.left, spread.top, 662, 410);
                gp::GdipDrawImageRectI(raw, turn.shownLeft.image.get(), book.turn.left, book.turn.top, pageWidth,
                                       pageHeight);
                gp::GdipDrawImageRectI(raw, turn.shownRight.image.get(), book.turn.left + pageWidth, book.turn.top,
                                       pageWidth, pageHeight);
            }
            int differing = 0;
            for (int y = spread.top; y < spread.bottom; ++y)
                for (int x = spread.left; x < spread.right; ++x)
                    differing += PixelAt(still, x, y) != PixelAt(expected.get(), x, y) ? 1 : 0;
            EXPECT_EQ(differing, 0);
        }
    }
}

}  // namespace
